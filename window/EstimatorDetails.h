// The details part of the estimator window: the number of files, the round
// trip and the way the data moves, which turn the data's time into the whole
// transfer's time. It sits in a panel below the results and opens and closes
// with the window's toggle.
#pragma once

#include "core/TransferPlan.h"
#include "forms/Controls.h"
#include "window/EstimatorInputs.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zovorad {

class TEstimatorDetails {
    // Made before the controls: each control below adds itself to the
    // panel's list as it is made, and so to the window's list too; the
    // panel is in the window's list alone.
    TControlList& FWindow;
    const TLocaleSeparators& FLocale;
    TForm* FOwner;

public:
    // Window: the list of the window's controls. Owner: the window, which
    // the buttons report their clicks to.
    TEstimatorDetails(TControlList& Window, const TLocaleSeparators& Locale, TForm* Owner);

    TListed<TPanel> pnlDetails{FWindow, FWindow};
    TListed<TLabel> lblFiles{pnlDetails.Inside};
    TListed<TNumericField> edtFiles{pnlDetails.Inside, FLocale, TValueKind::Whole, 0};
    TListed<TLabel> lblRoundTrip{pnlDetails.Inside};
    // In milliseconds.
    TListed<TNumericField> edtRoundTrip{pnlDetails.Inside, FLocale, TValueKind::Real, 1};
    TListed<TLabel> lblRoundTripUnit{pnlDetails.Inside};
    TListed<TButton> btnMeasureRoundTrip{pnlDetails.Inside, FOwner};
    TListed<TLabel> lblTransferMethod{pnlDetails.Inside};
    TListed<TComboBox> cbTransferMethod{pnlDetails.Inside}; // the ways in the order of TTransferWay
    TListed<TLabel> lblRoundTripsPerFile{pnlDetails.Inside};
    TListed<TNumericField> edtRoundTripsPerFile{pnlDetails.Inside, FLocale, TValueKind::Whole, 0};
    TListed<TLabel> lblPerFileTime{pnlDetails.Inside};
    // In milliseconds.
    TListed<TNumericField> edtPerFileTime{pnlDetails.Inside, FLocale, TValueKind::Real, 2};
    TListed<TLabel> lblPerFileTimeUnit{pnlDetails.Inside};
    TListed<TLabel> lblFramingBytes{pnlDetails.Inside};
    TListed<TNumericField> edtFramingBytes{pnlDetails.Inside, FLocale, TValueKind::Whole, 0};
    TListed<TLabel> lblSetupTime{pnlDetails.Inside};
    // In seconds, to the millisecond.
    TListed<TNumericField> edtSetupTime{pnlDetails.Inside, FLocale, TValueKind::Real, 3};
    TListed<TLabel> lblSetupTimeUnit{pnlDetails.Inside};
    TListed<TLabel> lblSetupRoundTrips{pnlDetails.Inside};
    // May hold a half: a last byte's way there.
    TListed<TNumericField> edtSetupRoundTrips{pnlDetails.Inside, FLocale, TValueKind::Real, 1};
    TListed<TLabel> lblWorkPerByte{pnlDetails.Inside};
    // In nanoseconds.
    TListed<TNumericField> edtWorkPerByte{pnlDetails.Inside, FLocale, TValueKind::Real, 1};
    TListed<TLabel> lblWorkPerByteUnit{pnlDetails.Inside};

    // The controls inside pnlDetails, in the order declared above.
    const std::vector<TControl*>& Controls() const { return pnlDetails.Inside.Controls(); }

    // A detail refused a number or a word: the message to show.
    std::function<void(const std::string& Message)> OnInputError;
    // A detail changed: the window recalculates.
    std::function<void()> OnChange;
    // The user chose a way in the list, to be remembered.
    std::function<void()> OnWayChosen;
    // The user changed a number of "Custom", to be remembered.
    std::function<void()> OnCustomChanged;
    // Runs the steps with the window's recalculation held back, then
    // recalculates once if any was asked for.
    std::function<void(const std::function<void()>& Steps)> WithOneCalculation;

    // Places the panel at Left and Top, Width wide, with its rows, and
    // binds their events; the fields take the focus order from Tab on.
    // Returns the next free place in the focus order.
    int Setup(int Left, int Top, int Width, int Tab);
    // The panel's height.
    static int Height();

    bool Open() const { return pnlDetails.Visible(); }
    void SetOpen(bool Value) { pnlDetails.SetVisible(Value); }

    // The details as plain values.
    TDetailsInputs Inputs() const;

    // The remembered way, selected with its numbers.
    // The remembered way, and before it the numbers that "Custom" shows.
    void TakeChosenWay(TTransferWay Way, const TCustomWay& Custom = {});
    TTransferWay ChosenWay() const { return FChosenWay; }
    // The way the list shows.
    TTransferWay TransferWay() const;
    // The caption of a way in the list.
    static std::string TransferWayCaption(TTransferWay Way);

    // The user chose a way: its numbers fill the six fields.
    void cbTransferMethodChange();
    // The user changed one of the way's numbers: the way becomes "Custom".
    void TransferNumberChange();

    // Puts a round trip in milliseconds into edtRoundTrip.
    void SetRoundTripMilliseconds(Extended Ms);
    // A source's number of files and, when it knows them, their sizes.
    void SetFiles(std::uint64_t Files, const std::optional<TFileSizeHistogram>& Sizes);
    // The data size changed: sizes from a walk describe the walk's bytes
    // only.
    void ForgetFileSizes() { FFileSizes.reset(); }
    // Back to the start-up state: one file, no round trip, the remembered
    // way with its numbers, with one recalculation.
    void Clear();

    // The parts of a time as the ETA's hint lists them: "Data: 4 seconds;
    // files: 12 seconds (2,000 × 6 milliseconds); ..."; empty when all
    // but the data are 0.
    std::string TimePartsText(const TTransferTime& Time, const TTransferPlan& Plan) const;

private:
    void BindEvents();
    // Selects Way in the list and fills its numbers, with one recalculation.
    void ShowTransferWay(TTransferWay Way);
    void Changed();
    void InputError(const std::string& Message);

    // The sizes of the files from the last walk, until the size changes.
    std::optional<TFileSizeHistogram> FFileSizes;
    // The way last chosen in the list (or remembered): "Custom" reached by
    // editing a number is not the way chosen, though its numbers are kept.
    TTransferWay FChosenWay = TTransferWay::DataOnly;
    // The numbers "Custom" had last: they come back when it is chosen
    // again or on the next run.
    TCustomWay FCustom;
    // The padding of the way whose numbers the fields hold; a way made
    // "Custom" by an edit keeps it.
    std::uint32_t FPadToBlock = 0;
    // Set while the fields take a way's numbers: their changes are the
    // way's, not the user's.
    bool FFillingWay = false;
};

} // namespace zovorad
