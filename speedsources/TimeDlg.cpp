/*
 * Builds the transfer time dialog and turns its data size and duration into the speed needed. The
 * size field, the seven time fields and the unit box all report to DataChange, which first has
 * ApplyTimeLimits cap the smaller time units and then enables or disables the check box and OK.
 * FValue and FUnit hold the size and unit the dialog opened with, the yardstick for "changed",
 * until btnOkClick replaces them with the chosen ones. The handlers also run while the constructor
 * fills the controls, so the order of its steps matters.
 */
#include "speedsources/TimeDlg.h"

#include "core/CalendarPeriod.h"

#include <utility>

namespace zovorad {

// Members are built in the order of their declaration, not of this list: grpTime stands before the
// time fields in the class, so grpTime.Inside exists when they are given it.
TTimeDialog::TTimeDialog(IModalHost& Host, IMessageBoxes& Boxes, const TLocaleSeparators& Locale,
                         Extended AValue, TSizeUnit AUnit, TMultiples Multiples)
    : TForm(Host), edtDataSize(FControls, Locale, TValueKind::Real, 2),
      edtYears(grpTime.Inside, Locale, TValueKind::Real, 2),
      edtMonths(grpTime.Inside, Locale, TValueKind::Real, 2),
      edtWeeks(grpTime.Inside, Locale, TValueKind::Real, 2),
      edtDays(grpTime.Inside, Locale, TValueKind::Real, 2),
      edtHours(grpTime.Inside, Locale, TValueKind::Real, 2),
      edtMinutes(grpTime.Inside, Locale, TValueKind::Real, 2),
      edtSeconds(grpTime.Inside, Locale, TValueKind::Real, 2), FBoxes(Boxes),
      FMultiples(Multiples) {
    // 1. The window and its controls; its created event runs DataChange.
    Caption = "Transfer time";
    ClientWidth = 282;
    ClientHeight = 210;

    // The seven time fields and their labels are placed within grpTime.
    SetupLabel(lblDataSize, "lblDataSize", "&Data size:", 8, 11, 48, 13, &edtDataSize);
    SetupControl(edtDataSize, "edtDataSize", 71, 8, 122, 21);
    SetupControl(cbSizeUnit, "cbSizeUnit", 199, 8, 75, 21);
    cbSizeUnit.DropDownCount = 9;
    cbSizeUnit.AccessibleName = "Data size unit";
    SetupCaptioned(chkUseNewSize, "chkUseNewSize", "&Use new data size in estimator", 71, 35, 203,
                   17);
    chkUseNewSize.SetChecked(true);
    SetupLabel(grpTime, "grpTime", "Time", 8, 58, 266, 115);
    SetupLabel(lblYears, "lblYears", "&Y:", 16, 23, 10, 13, &edtYears);
    SetupControl(edtYears, "edtYears", 32, 20, 41, 21);
    SetupLabel(lblMonths, "lblMonths", "&M:", 101, 23, 12, 13, &edtMonths);
    SetupControl(edtMonths, "edtMonths", 119, 20, 41, 21);
    SetupLabel(lblWeeks, "lblWeeks", "&W:", 189, 23, 14, 13, &edtWeeks);
    SetupControl(edtWeeks, "edtWeeks", 209, 20, 41, 21);
    SetupLabel(lblDays, "lblDays", "D&ays:", 16, 58, 28, 13, &edtDays);
    SetupControl(edtDays, "edtDays", 63, 55, 56, 21);
    SetupLabel(lblHours, "lblHours", "&Hours:", 144, 58, 32, 13, &edtHours);
    SetupControl(edtHours, "edtHours", 194, 55, 56, 21);
    SetupLabel(lblMinutes, "lblMinutes", "Mi&nutes:", 16, 85, 41, 13, &edtMinutes);
    SetupControl(edtMinutes, "edtMinutes", 63, 82, 56, 21);
    SetupLabel(lblSeconds, "lblSeconds", "&Seconds:", 144, 85, 44, 13, &edtSeconds);
    SetupControl(edtSeconds, "edtSeconds", 194, 82, 56, 21);
    // The one-letter captions get spoken names.
    edtYears.AccessibleName = "Years";
    edtMonths.AccessibleName = "Months";
    edtWeeks.AccessibleName = "Weeks";
    edtYears.SetHint(CalendarHint);
    edtMonths.SetHint(CalendarHint);

    SetupDialogButtons(btnOk, btnCancel, 179);
    btnOk.OnClick = [this] { btnOkClick(); };

    // All eight fields enforce the lower limit 0 from the start.
    edtDataSize.SetMinValue(0);
    edtDataSize.OnChange = [this] { DataChange(); };
    for (TNumericField* Field : TimeFields()) {
        Field->SetMinValue(0);
        Field->OnChange = [this] { DataChange(); };
    }
    cbSizeUnit.OnChange = [this] { cbSizeUnitChange(); };
    edtDataSize.UnitList = &cbSizeUnit; // a pasted "1.5 GB" chooses GB

    // The unit list is still empty and the opening size not yet stored, so the states set here are
    // provisional; cbSizeUnitChange below runs DataChange again.
    DataChange();

    // 2. to 6.
    FValue = AValue;
    FUnit = AUnit;
    for (int I = 0; I <= suExabytes; ++I) {
        cbSizeUnit.AddItem(SizeUnitName(static_cast<TSizeUnit>(I)));
    }
    cbSizeUnit.SetItemIndex(AUnit);
    // Sets the decimals for the opening unit before the value goes in, so that the field receives
    // AValue with the right precision.
    cbSizeUnitChange();
    edtDataSize.SetValue(AValue);
}

// Largest unit first: ApplyTimeLimits takes the first positive field as the leading one and uses
// the same index for TimeCaps.
std::array<TNumericField*, 7> TTimeDialog::TimeFields() {
    return {&edtYears, &edtMonths, &edtWeeks, &edtDays, &edtHours, &edtMinutes, &edtSeconds};
}

// Bytes are entered whole, larger units with two decimals. DataChange follows because a new unit
// alone already counts as a changed size.
void TTimeDialog::cbSizeUnitChange() {
    edtDataSize.SetDecimals(cbSizeUnit.ItemIndex() == suBytes ? 0 : 2);
    DataChange();
}

// Finds the largest unit above zero, frees it and the larger ones, and caps the smaller ones. With
// 2 in the days, years to days have no maximum, while hours stop at 23 and minutes and seconds at
// 59. With all fields zero, Leading stays 7 and the maxima are left as they are.
void TTimeDialog::ApplyTimeLimits() {
    const auto Fields = TimeFields();
    std::size_t Leading = Fields.size();
    for (std::size_t I = 0; I < Fields.size(); ++I) {
        if (Fields[I]->Value() > 0) {
            Leading = I;
            break;
        }
    }
    if (Leading < Fields.size()) {
        for (std::size_t I = 0; I < Fields.size(); ++I) {
            // Units larger than the leading one are zero but stay free, so that one of them can
            // take the lead next. The years thus never reach the else branch, and their 0 in
            // TimeCaps is never set as a cap.
            if (I <= Leading) {
                Fields[I]->ClearMaxValue();
            } else {
                // A value above the cap drops to it at once; its change event
                // runs DataChange again, which finds the same leading field.
                Fields[I]->SetMaxValue(TimeCaps[I]);
            }
        }
    }
    for (TNumericField* Field : Fields) {
        Field->SetMinValue(0);
    }
}

// The limits come first, so that the values read below are already the capped ones.
void TTimeDialog::DataChange() {
    ApplyTimeLimits();

    const Extended Size = edtDataSize.Value();
    chkUseNewSize.SetEnabled(Size != FValue || cbSizeUnit.ItemIndex() != FUnit);

    // This adds years to seconds as bare numbers and is no duration: it only tells whether any
    // field is above zero.
    Extended Period = 0;
    for (TNumericField* Field : TimeFields()) {
        Period += Field->Value();
    }
    btnOk.SetEnabled(Size > 0 && Period > 0);
}

void TTimeDialog::btnOkClick() {
    // The dialog stays open unless the computation succeeds.
    ModalResult = TModalResult::None;
    try {
        // Every field counts with its fraction: half an hour is 1800 s.
        TTransferPeriod Period;
        Period.Seconds = CalendarSeconds({edtYears.Value(), edtMonths.Value(), edtWeeks.Value(),
                                          edtDays.Value(), edtHours.Value(), edtMinutes.Value(),
                                          edtSeconds.Value()});

        const int UnitIndex = cbSizeUnit.ItemIndex();
        // With no unit selected the index is negative, and the first unit of the list is taken.
        const auto SizeUnit = static_cast<TSizeUnit>(UnitIndex < 0 ? 0 : UnitIndex);
        const TTransferSpeed Speed = TimeToSpeed(edtDataSize.Value(), SizeUnit, Period, FMultiples);

        // Results are stored only after TimeToSpeed has returned: when it throws ERangeError, the
        // speed, size and unit keep their former values and ModalResult stays None.
        FSpeed = Speed;
        // The box starts checked and may stay so while disabled, hence both tests: an unchanged
        // size must not be reported as changed.
        FSizeChanged = chkUseNewSize.Enabled() && chkUseNewSize.Checked();
        FValue = edtDataSize.Value();
        FUnit = SizeUnit;
        ModalResult = TModalResult::Ok;
    } catch (const ERangeError&) {
        FBoxes.MessageBox(RangeErrorText, ApplicationTitle, TMsgIcon::Error);
    }
}

} // namespace zovorad
