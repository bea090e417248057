// The estimator window: data size, transfer speed, bandwidth and network
// efficiency in, actual speed, size in bytes and estimated time of arrival
// out, recomputed on every change of an input. The window is its controls
// and their events; the rules work on the inputs as plain values
// (TEstimatorInputs), which Inputs() takes from the controls.
#pragma once

#include "core/TransferPlan.h"
#include "core/Estimate.h"
#include "core/NumberTexts.h"
#include "forms/Controls.h"
#include "window/ArrivalTime.h"
#include "window/EstimatorDetails.h"
#include "window/EstimatorInputs.h"
#include "window/Settings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zovorad {

class ISizeSources;
class ISpeedSources;

// Measures texts as the front end draws them.
class ITextMeasure {
public:
    virtual ~ITextMeasure() = default;
    // Width in pixels of Text in the font of the result fields.
    virtual int TextWidth(const std::string& Text) = 0;
    // Inner width in pixels of a result field, where its text is drawn.
    virtual int FieldInnerWidth(const TControl& Field) = 0;
};

// What the window needs from the outside world. Everything referred to must
// outlive the window.
struct TEstimatorServices {
    IMessageBoxes& Boxes;
    ITextMeasure& Measure;
    const TLocaleSeparators& Locale;
    IModalHost& Host;
    ISizeSources* SizeSources = nullptr;   // the data size commands
    ISpeedSources* SpeedSources = nullptr; // the bandwidth and transfer speed commands
    ISettings* Settings = nullptr;         // the remembered choices; nullptr: none
    // The clock and calendar of the arrival time; without both, the ETA's
    // hint tells no arrival time.
    IClock* Clock = nullptr;
    ILocalCalendar* Calendar = nullptr;
};

class TEstimatorForm : public TForm {
    // Made before the controls, which take the locale as they are made:
    // every control, menu and menu item below adds itself to the form's
    // list, and so do those of the details part.
    TEstimatorServices FServices;

public:
    // The error shown when a result or an input is out of range.
    static constexpr const char* RangeErrorText =
        "Range error occurs. Please use smaller size value.";

    // Builds every control with its design settings, binds the events and
    // runs FormCreate.
    explicit TEstimatorForm(const TEstimatorServices& Services);

    // --- Controls, top to bottom --------------------------------------------

    TListed<TLabel> lblDataSize{FControls};
    TListed<TNumericField> edtDataSize{FControls, FServices.Locale, TValueKind::Real, 2};
    TListed<TComboBox> cbSizeUnit{FControls};
    TListed<TButton> btnDataSize{FControls, this};

    TListed<TLabel> lblTransferSpeed{FControls};
    TListed<TNumericField> edtTransferSpeed{FControls, FServices.Locale, TValueKind::Real, 3};
    TListed<TComboBox> cbTransferUnit{FControls};
    TListed<TButton> btnTransferCalc{FControls, this};

    TListed<TLabel> lblBandwidth{FControls};
    TListed<TNumericField> edtBandwidth{FControls, FServices.Locale, TValueKind::Real, 3};
    TListed<TComboBox> cbBandwidthUnit{FControls};
    TListed<TButton> btnPresets{FControls, this};

    TListed<TLabel> lblEfficiency{FControls};
    TListed<TNumericField> edtNetworkEfficiency{FControls, FServices.Locale, TValueKind::Whole, 0};
    TListed<TButton> btnEfficiency{FControls, this}; // menu button: the efficiency from the link
    TListed<TButton> btn50{FControls, this};
    TListed<TButton> btn80{FControls, this};
    TListed<TButton> btn85{FControls, this};
    TListed<TButton> btn90{FControls, this};
    TListed<TButton> btn95{FControls, this};
    TListed<TLabel> lblPercent{FControls};

    TListed<TControl> lineInputs{FControls}; // a horizontal line along its top edge

    TListed<TLabel> lblActualSpeed{FControls};
    TListed<TResultField> edtActualSpeed{FControls};
    TListed<TLabel> lblLength{FControls};
    TListed<TResultField> edtContentLength{FControls};
    TListed<TButton> btnEta{FControls, this};
    TListed<TResultField> edtEstimatedTime{FControls};

    TListed<TControl> lineResults{FControls}; // a horizontal line along its top edge

    TListed<TButton> btnHelp{FControls, this};
    TListed<TButton> btnAbout{FControls, this};
    TListed<TCheckBox> chkDecimalUnits{FControls};
    TListed<TButton> btnClear{FControls, this};

    // --- Pop-up menus -------------------------------------------------------

    TListed<TPopupMenu> SizeMenu{FControls};
    TListed<TMenuItem> miLocalFile{FControls};
    TListed<TMenuItem> miRemoteFile{FControls};
    TListed<TMenuItem> sepFiles{FControls};
    TListed<TMenuItem> miVolume{FControls};
    TListed<TMenuItem> miDirectory{FControls};

    TListed<TPopupMenu> TransferMenu{FControls};
    TListed<TMenuItem> miConvertToBandwidth{FControls};
    TListed<TMenuItem> sepConvert{FControls};
    TListed<TMenuItem> miTimetoSpeed{FControls};
    TListed<TMenuItem> sepChoices{FControls};
    TListed<TMenuItem> miConvertAutomatically{FControls};
    TListed<TMenuItem> miUseTheSameMultiple{FControls};
    TListed<TMenuItem> miSetMaximumEfficiency{FControls};

    TListed<TPopupMenu> BandwidthMenu{FControls};
    TListed<TMenuItem> miPresets{FControls};
    TListed<TMenuItem> miAdapters{FControls};
    TListed<TMenuItem> miMeasureSpeed{FControls};

    TListed<TPopupMenu> EfficiencyMenu{FControls};
    TListed<TMenuItem> miProtocolOverhead{FControls};

    // --- Details: the files, the round trip and the way the data moves -------
    // Below the results; the part opens and closes with btnDetails.

    TListed<TButton> btnDetails{FControls, this}; // pressed while the part is open
    // The panel and its controls, which add themselves to FControls too.
    TEstimatorDetails Details{FControls, FServices.Locale, this};

    // The controls inside the details' panel, in the order declared.
    const std::vector<TControl*>& DetailsControls() const { return Details.Controls(); }

    // --- What the front ends add to the controls ------------------------------

    // The button that F1 presses.
    TButton& HelpButton() { return btnHelp; }
    // The result fields whose context menus offer "Copy summary"
    // (SummaryText, Ctrl+Shift+C) after their own entries.
    std::vector<TResultField*> SummaryFields() {
        return {&edtActualSpeed, &edtContentLength, &edtEstimatedTime};
    }
    // The controls that take the keyboard focus, in focus order.
    std::vector<TControl*> TabOrder();
    // The control, menu or menu item of that name, or nullptr.
    TControl* FindControl(const std::string& Name);

    // --- Start-up and the bottom row -----------------------------------------

    // Takes up the remembered choices, then fills the unit lists and sets
    // every control to its start-up state.
    void FormCreate();
    void btnClearClick();
    void btnHelpClick();
    void btnAboutClick();

    // The estimate as one line, e.g. "4.70 GB at 100.000 Mbps, 95 % efficiency:
    // 11.88 MB/s, 6 minutes, 45 seconds"; empty while there is no result.
    std::string SummaryText() const;

    // --- Recalculation --------------------------------------------------------

    void Calculate();
    // Runs at every call of Calculate, held or not.
    std::function<void()> OnCalculate;
    void ClearResults();
    void cbSizeUnitChange();
    void cbBandwidthUnitChange();
    void edtNetworkEfficiencyChange();
    void SetPercentClick(TButton& Sender);
    void btnEtaClick();
    // The user switched decimal units on or off: every input keeps its
    // number, which now reads in the other multiples.
    void chkDecimalUnitsClick();

    // The multiples in force: decimal while "Decimal units" is checked.
    TMultiples Multiples() const;

    // --- Inputs and remembered choices ------------------------------------------

    // The inputs as the controls hold them.
    TEstimatorInputs Inputs() const;
    // The user's standing choices as the controls show them.
    TChoices Choices() const;

    // --- Transfer-speed converter ---------------------------------------------

    void edtTransferSpeedChange();
    void cbTransferUnitChange();
    void TransferMenuPopup();
    void ConvertAutomaticallyClick();
    void miConvertToBandwidthClick();

    // --- Size and speed sources -----------------------------------------------

    // Puts a byte count into the data size, in "B".
    void SetSizeInBytes(Extended Count);
    // Puts a bandwidth with its unit into the bandwidth input.
    void ApplyBandwidthPreset(const TBandwidthPreset& Preset);
    // Puts a transfer speed with its unit into the transfer speed input, in
    // that unit's decimals, and lets the converter follow.
    void ApplyTransferSpeed(const TTransferSpeed& Speed);

    void miLocalFileClick();
    void miRemoteFileClick();
    void miVolumeClick();
    void miDirectoryClick();
    void miPresetsClick();
    void miAdaptersClick();
    void miTimetoSpeedClick();
    void miMeasureSpeedClick();
    // Puts the share of the bandwidth that the link's protocols leave for
    // data into the efficiency, in whole percent.
    void miProtocolOverheadClick();

    // --- Details ---------------------------------------------------------------

    // Opens or closes the part. While it is closed the estimate is the data
    // alone, as if every detail had its start value.
    void btnDetailsClick();
    void btnMeasureRoundTripClick();
    // A source's byte count into the data size, as SetSizeInBytes puts it,
    // with its number of files (when it knows it: otherwise edtFiles stays)
    // and their sizes (when it knows them), with one recalculation.
    void SetSourceSize(Extended Bytes, std::optional<std::uint64_t> Files,
                       const std::optional<TFileSizeHistogram>& Sizes = std::nullopt);

    // The texts of the Help and About boxes; Help names the multiples in
    // force and the locale's decimal mark and group separator.
    static std::string HelpText(TMultiples Multiples = TMultiples::Binary,
                                const TLocaleSeparators& Locale = {});
    static std::string AboutText();

private:
    // The design settings, a group of controls each, top to bottom.
    void SetupSizeRow();
    void SetupTransferRow();
    void SetupBandwidthRow();
    void SetupEfficiencyRow();
    void SetupResults();
    void SetupBottomRow();
    void SetupDetails();
    void SetupSizeMenu();
    void SetupTransferMenu();
    void SetupBandwidthMenu();
    void SetupEfficiencyMenu();
    void BindEvents();
    // Places the details part, and the rows below it, for its open state.
    void PlaceDetails();
    void edtDataSizeChange();
    // Shows the results of an estimate, and the parts of its time in the
    // ETA's hint.
    void ShowResults(const TEstimatorInputs& In, const TEstimatorInputs::TResult& R);
    // Shows the size in bytes, with its hint.
    void ShowLength(const TEstimatorInputs& In, std::uint64_t Bytes);
    // Shows a converted bandwidth and the efficiency that goes with it.
    void ShowConversion(const TEstimatorInputs& Converted, const TBandwidthConversion& C);
    void ShowRangeError();
    // A field refused what the user typed or pasted: Message says why.
    void ShowInputError(const std::string& Message);
    // Whether a data size of Value in the size unit of that ordinal is a
    // byte count that the estimate can take (below 2^63).
    bool SizeInRange(Extended Value, int Unit) const;
    // Runs Writes with every recalculation held back, then recalculates
    // once if any was asked for: the results, and a range message, come
    // from the final inputs alone and not from a mix of new and old ones
    // on the way (a new unit with the old number).
    void WithOneCalculation(const std::function<void()>& Writes);
    void ApplyChoices(const TChoices& Choices);
    // Stores the choices of the moment, after the user changed one.
    void SaveChoices();
    // The hint of edtEstimatedTime: Eta itself when it does not fit the box,
    // then the arrival time when the clock is known.
    std::string EstimatedTimeHint(const std::string& Eta, const TTransferEstimate& E,
                                  const std::string& TimeParts);

    // What the source dialogs open with: the folder, mask and seconds kept
    // with the choices, and the addresses of this run only.
    TChoices FDialogChoices;
    std::string FRemoteUrl;
    std::string FMeasureUrl;
    // The size unit of the number last judged by edtDataSize's range.
    int FRefusedSizeUnit = 0;
    int FCalculationsHeld = 0;
    bool FCalculationDue = false;
};

} // namespace zovorad
