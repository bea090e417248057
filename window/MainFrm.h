// The estimator window: data size, transfer speed, bandwidth and network
// efficiency in, actual speed, size in bytes and estimated time of arrival
// out, recomputed on every change of an input.
#pragma once

#include "core/TransferUtils.h"
#include "forms/Controls.h"
#include "window/ArrivalTime.h"
#include "window/Settings.h"

#include <functional>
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
    // Inner width in pixels of edtEstimatedTime, where its text is drawn.
    virtual int EstimatedTimeInnerWidth() = 0;
};

// What the window needs from the outside world. Everything referred to must
// outlive the window.
struct TMainFormServices {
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

class TMainForm : public TForm {
public:
    // The error shown when a result or an input is out of range.
    static constexpr const char* RangeErrorText =
        "Range error occurs. Please use smaller size value.";

    // Builds every control with its design settings, binds the events and
    // runs FormCreate.
    explicit TMainForm(const TMainFormServices& Services);

    // --- Controls, top to bottom --------------------------------------------

    TLabel lblDataSize;
    TNumericField edtDataSize;
    TComboBox cbSizeUnit;
    TButton btnDataSize;

    TLabel lblTransferSpeed;
    TNumericField edtTransferSpeed;
    TComboBox cbTransferUnit;
    TButton btnTransferCalc;

    TLabel lblBandwidth;
    TNumericField edtBandwidth;
    TComboBox cbBandwidthUnit;
    TButton btnPresets;

    TLabel lblEfficiency;
    TNumericField edtNetworkEfficiency;
    TButton btn50;
    TButton btn80;
    TButton btn85;
    TButton btn90;
    TButton btn95;
    TLabel Label4;

    TControl Bevel1; // a horizontal line along its top edge

    TLabel Label5;
    TResultField edtActualSpeed;
    TLabel Label6;
    TResultField edtContentLength;
    TButton btnEta;
    TResultField edtEstimatedTime;

    TControl Bevel2; // a horizontal line along its top edge

    TButton btnHelp;
    TButton btnAbout;
    TCheckBox chkDecimalUnits;
    TButton btnClear;

    // --- Pop-up menus -------------------------------------------------------

    TPopupMenu SizeMenu;
    TMenuItem miLocalFile;
    TMenuItem miRemoteFile;
    TMenuItem N2;
    TMenuItem miVolume;
    TMenuItem miDirectory;

    TPopupMenu TransferMenu;
    TMenuItem miConvertToBandwidth;
    TMenuItem N1;
    TMenuItem miTimetoSpeed;
    TMenuItem N3;
    TMenuItem miConvertAutomatically;
    TMenuItem miUseTheSameMultiple;
    TMenuItem miSetMaximumEfficiency;

    TPopupMenu BandwidthMenu;
    TMenuItem miPresets;
    TMenuItem miAdapters;
    TMenuItem miMeasureSpeed;

    // Every control, menu and menu item, in the order declared above.
    std::vector<TControl*> Controls();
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
    void ShowInformation(const std::string& Title, const std::string& Message,
                         const std::string& ButtonCaption);

    // The estimate as one line, e.g. "4.70 GB at 100.000 Mbps, 95 % efficiency:
    // 11.88 MB/s, 6 minutes, 45 seconds"; empty while there is no result.
    std::string SummaryText() const;

    // --- Recalculation --------------------------------------------------------

    // Virtual so that a derived window can watch every recalculation.
    virtual void Calculate();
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

    // --- Remembered choices ---------------------------------------------------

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

    // The texts of the Help and About boxes; Help names the multiples in
    // force.
    static std::string HelpText(TMultiples Multiples = TMultiples::Binary);
    static std::string AboutText();

    // Decimals that the size, transfer speed and bandwidth fields show and
    // accept for the unit of that ordinal.
    static int SizeDecimals(int UnitIndex);
    static int TransferDecimals(int UnitIndex);
    static int BandwidthDecimals(int UnitIndex);

private:
    void SetupControls();
    void BindEvents();
    void ShowRangeError();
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
    std::string EstimatedTimeHint(const std::string& Eta, const TTransferEstimate& E);

    TMainFormServices FServices;
    // What the source dialogs open with: the folder, mask and seconds kept
    // with the choices, and the addresses of this run only.
    TChoices FDialogChoices;
    std::string FRemoteUrl;
    std::string FMeasureUrl;
    int FCalculationsHeld = 0;
    bool FCalculationDue = false;
};

} // namespace zovorad
