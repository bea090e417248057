// The transfer time dialog: how fast must a transfer be to move a data size
// in a given time. The seven time fields stay consistent while the user
// types: once a larger unit holds a value, every smaller one is capped.
// Each field takes a fraction, which counts exactly (0.5 hours are 30
// minutes).
#pragma once

#include "core/Estimate.h"
#include "forms/Controls.h"

#include <array>

namespace zovorad {

class TTimeDialog : public TForm {
public:
    // The text of the message that a computation beyond the 64-bit range
    // shows; the dialog then stays open.
    static constexpr const char* RangeErrorText =
        "Range error occurs. Please use smaller data size and/or shorter period.";
    // The hint of the years and months: they are the calendar's, not the
    // ETA's.
    static constexpr const char* CalendarHint =
        "A year here is the calendar's, 365.24 days, and a month one twelfth of it, 30.44 days; "
        "the ETA counts years of 365 days and months of 30.";

    // Opens pre-filled with a data size and its unit, both read, like the
    // speed, in the given multiples. Locale and Boxes must outlive the
    // dialog.
    TTimeDialog(IModalHost& Host, IMessageBoxes& Boxes, const TLocaleSeparators& Locale,
                Extended AValue, TSizeUnit AUnit, TMultiples Multiples = TMultiples::Binary);

    // After a true Execute: the speed that moves the dialog's data size in
    // the chosen time. Otherwise the empty record.
    const TTransferSpeed& Speed() const { return FSpeed; }
    // After a true Execute: the user changed the size or its unit and kept
    // "Use new data size in estimator" checked.
    bool SizeChanged() const { return FSizeChanged; }
    // After a true Execute the dialog's data size; otherwise the
    // constructor's.
    Extended Value() const { return FValue; }
    TSizeUnit Unit() const { return FUnit; }

    // --- Controls -----------------------------------------------------------

    TListed<TLabel> lblDataSize{FControls};
    TListed<TNumericField> edtDataSize;
    TListed<TComboBox> cbSizeUnit{FControls};
    TListed<TCheckBox> chkUseNewSize{FControls};
    TListed<TGroupBox> grpTime{
        FControls, FControls}; // the group box around the time fields; Caption is its title
    TListed<TLabel> lblYears{grpTime.Inside};
    TListed<TNumericField> edtYears;
    TListed<TLabel> lblMonths{grpTime.Inside};
    TListed<TNumericField> edtMonths;
    TListed<TLabel> lblWeeks{grpTime.Inside};
    TListed<TNumericField> edtWeeks;
    TListed<TLabel> lblDays{grpTime.Inside};
    TListed<TNumericField> edtDays;
    TListed<TLabel> lblHours{grpTime.Inside};
    TListed<TNumericField> edtHours;
    TListed<TLabel> lblMinutes{grpTime.Inside};
    TListed<TNumericField> edtMinutes;
    TListed<TLabel> lblSeconds{grpTime.Inside};
    TListed<TNumericField> edtSeconds;
    TListed<TButton> btnOk{FControls, this};
    TListed<TButton> btnCancel{FControls, this};

    // The seven time fields from years down to seconds.
    std::array<TNumericField*, 7> TimeFields();

    // --- Handlers -----------------------------------------------------------

    void cbSizeUnitChange();
    void DataChange();
    void btnOkClick();

    // Upper limit of each time field once a larger unit leads (years: none).
    static constexpr std::array<int, 7> TimeCaps = {0, 11, 3, 30, 23, 59, 59};

private:
    void ApplyTimeLimits();

    IMessageBoxes& FBoxes;
    TMultiples FMultiples;
    Extended FValue = 0;
    TSizeUnit FUnit = suBytes;
    TTransferSpeed FSpeed;
    bool FSizeChanged = false;
};

} // namespace zovorad
