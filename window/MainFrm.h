// The estimator window: data size, transfer speed, bandwidth and network
// efficiency in, actual speed, size in bytes and estimated time of arrival
// out, recomputed on every change of an input.
#pragma once

#include "core/TransferUtils.h"
#include "forms/Controls.h"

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
};

class TMainForm : public TForm {
public:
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

    // Every control, menu and menu item, in the order declared above.
    std::vector<TControl*> Controls();
    // The controls that take the keyboard focus, in focus order.
    std::vector<TControl*> TabOrder();
    // The control, menu or menu item of that name, or nullptr.
    TControl* FindControl(const std::string& Name);

    // --- Start-up and the bottom row -----------------------------------------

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

    void miLocalFileClick();
    void miRemoteFileClick();
    void miVolumeClick();
    void miDirectoryClick();
    void miPresetsClick();
    void miAdaptersClick();
    void miTimetoSpeedClick();

    // The texts of the Help and About boxes.
    static std::string HelpText();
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

    TMainFormServices FServices;
};

} // namespace zovorad
