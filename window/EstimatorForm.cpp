// The estimator window's model: its controls and menus, the estimate
// computed from them, the unit conversions and the remembered choices.
#include "window/EstimatorForm.h"

#include "core/ByteSizeTexts.h"
#include "window/ButtonPictures.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zovorad {

namespace {

constexpr int DefaultSizeUnit = suMegabytes;
constexpr int DefaultTransferUnit = tuKBps;
constexpr int DefaultBandwidthUnit = buMbps;
constexpr int DefaultEfficiency = 95;
constexpr int MaximumEfficiency = 100;

// A converted bandwidth is at most a 3-decimal speed divided by 128 (one
// step of 1024 over eight bits), which needs 10 decimals; a step of 1000
// needs fewer.
constexpr int MaxConvertedDecimals = 10;

// The selected entry of a unit list as an ordinal; the lists are filled at
// start-up and always have a selection afterwards.
int UnitOf(const TComboBox& List) {
    return std::max(List.ItemIndex(), 0);
}

void SetupItem(TMenuItem& Item, const char* Name, const char* Caption) {
    Item.Name = Name;
    Item.Caption = Caption;
}

} // namespace

TEstimatorForm::TEstimatorForm(const TEstimatorServices& Services)
    : TForm(Services.Host), FServices(Services) {
    SetupControls();
    SetupDetails();
    BindEvents();
    BindDetails();
    FormCreate();
}

// ---------------------------------------------------------------------------
// Design settings

void TEstimatorForm::SetupControls() {
    Caption = ApplicationTitle;
    ClientWidth = 363;
    ClientHeight = 217;

    // Alt+U stays free for a check box of the bottom row.
    SetupLabel(lblDataSize, "lblDataSize", "&Data size:", 8, 11, 48, 13, &edtDataSize);
    SetupControl(edtDataSize, "edtDataSize", 108, 8, 122, 21, 0);
    SetupControl(cbSizeUnit, "cbSizeUnit", 236, 8, 75, 21, 1);
    cbSizeUnit.DropDownCount = 9;
    cbSizeUnit.AccessibleName = "Data size unit";
    SetupControl(btnDataSize, "btnDataSize", 317, 8, 38, 21, 2);
    btnDataSize.Picture = bpDataSize;
    btnDataSize.SetHint("Get data size");
    btnDataSize.DropdownMenu = &SizeMenu;
    btnDataSize.AccessibleName = "Get data size";
    btnDataSize.AccessibleDescription =
        "Menu: the size of a local file, a remote file, a volume or a directory";

    SetupLabel(lblTransferSpeed, "lblTransferSpeed", "&Transfer speed:", 8, 38, 77, 13,
               &edtTransferSpeed);
    SetupControl(edtTransferSpeed, "edtTransferSpeed", 108, 35, 122, 21, 3);
    SetupControl(cbTransferUnit, "cbTransferUnit", 236, 35, 75, 21, 4);
    cbTransferUnit.AccessibleName = "Transfer speed unit";
    SetupControl(btnTransferCalc, "btnTransferCalc", 317, 35, 38, 21, 5);
    btnTransferCalc.Picture = bpTransferCalc;
    btnTransferCalc.SetHint("Convert transfer speed to bandwidth");
    btnTransferCalc.DropdownMenu = &TransferMenu;
    btnTransferCalc.AccessibleName = "Transfer speed converter";
    btnTransferCalc.AccessibleDescription =
        "Menu: convert the transfer speed to bandwidth, compute it from a transfer time, "
        "and the converter's options";

    SetupLabel(lblBandwidth, "lblBandwidth", "&Bandwidth:", 9, 65, 54, 13, &edtBandwidth);
    SetupControl(edtBandwidth, "edtBandwidth", 108, 62, 122, 21, 6);
    SetupControl(cbBandwidthUnit, "cbBandwidthUnit", 236, 62, 75, 21, 7);
    cbBandwidthUnit.AccessibleName = "Bandwidth unit";
    SetupControl(btnPresets, "btnPresets", 317, 62, 38, 21, 8);
    btnPresets.Picture = bpPresets;
    btnPresets.SetHint("Load bandwidth amount");
    btnPresets.DropdownMenu = &BandwidthMenu;
    btnPresets.AccessibleName = "Load bandwidth";
    btnPresets.AccessibleDescription =
        "Menu: a bandwidth preset or the link speed of a network card";

    SetupLabel(lblEfficiency, "lblEfficiency", "&Network efficiency:", 9, 92, 93, 13,
               &edtNetworkEfficiency);
    SetupControl(edtNetworkEfficiency, "edtNetworkEfficiency", 108, 89, 64, 21, 9);
    edtNetworkEfficiency.SetMinValue(0);
    edtNetworkEfficiency.SetMaxValue(MaximumEfficiency);
    edtNetworkEfficiency.Increment = 1;
    edtNetworkEfficiency.SetValue(DefaultEfficiency);
    // Right after the field in the focus order: the same number, and
    // listed after it.
    SetupCaptioned(btnEfficiency, "btnEfficiency", "...", 176, 89, 27, 21, 9);
    btnEfficiency.SetHint("Efficiency from the link");
    btnEfficiency.DropdownMenu = &EfficiencyMenu;
    btnEfficiency.AccessibleName = "Efficiency from the link";
    btnEfficiency.AccessibleDescription =
        "Menu: the share of the bandwidth that the link's protocols leave for data";

    struct TPercentButton {
        TButton& Button;
        const char* Name;
        int Percent;
        int Left;
    };
    const TPercentButton PercentButtons[] = {
        {btn50, "btn50", 50, 209}, {btn80, "btn80", 80, 236}, {btn85, "btn85", 85, 263},
        {btn90, "btn90", 90, 290}, {btn95, "btn95", 95, 317},
    };
    int Tab = 10;
    for (const auto& P : PercentButtons) {
        SetupControl(P.Button, P.Name, P.Left, 89, 21, 21, Tab++);
        P.Button.Caption = std::to_string(P.Percent);
        P.Button.Tag = P.Percent;
        P.Button.AccessibleName = std::to_string(P.Percent) + " %";
        P.Button.AccessibleDescription =
            "Set the network efficiency to " + std::to_string(P.Percent) + " %";
    }
    SetupLabel(lblPercent, "lblPercent", "%", 344, 92, 11, 13);

    SetupControl(lineInputs, "lineInputs", 8, 116, 347, 3, -1);

    SetupLabel(lblActualSpeed, "lblActualSpeed", "Actual &speed:", 9, 128, 66, 13, &edtActualSpeed);
    SetupControl(edtActualSpeed, "edtActualSpeed", 81, 125, 97, 21, 15);
    edtActualSpeed.AccessibleDescription = "The transfer speed that the efficiency leaves";
    SetupLabel(lblLength, "lblLength", "&Length:", 184, 128, 37, 13, &edtContentLength);
    SetupControl(edtContentLength, "edtContentLength", 227, 125, 128, 21, 16);
    edtContentLength.ShowHint = true;
    edtContentLength.AccessibleDescription = "The data size in bytes";
    SetupCaptioned(btnEta, "btnEta", "&ETA:", 8, 152, 27, 21, 17);
    btnEta.AccessibleName = "Short ETA format";
    btnEta.Flat = true;
    btnEta.SetHint("Press to change ETA format");
    SetupControl(edtEstimatedTime, "edtEstimatedTime", 41, 152, 314, 21, 18);
    edtEstimatedTime.ShowHint = true;
    edtEstimatedTime.AccessibleName = "Estimated time of arrival";
    edtEstimatedTime.AccessibleDescription = "How long the transfer takes";

    SetupControl(lineResults, "lineResults", 8, 179, 347, 3, -1);

    SetupCaptioned(btnHelp, "btnHelp", "&Help", 8, 188, 75, 21, 19);
    btnHelp.Picture = bpHelp;
    SetupCaptioned(btnAbout, "btnAbout", "&About", 89, 188, 75, 21, 20);
    btnAbout.Picture = bpAbout;
    SetupCaptioned(chkDecimalUnits, "chkDecimalUnits", "Decimal &units", 172, 190, 102, 17, 21);
    chkDecimalUnits.SetHint("1 KB = 1000 bytes, 1 Mbps = 1,000,000 bit/s");
    SetupCaptioned(btnClear, "btnClear", "&Clear", 280, 188, 75, 21, 22);
    btnClear.Picture = bpClear;
    btnClear.SetHint("Null inputs and set default units");

    SizeMenu.Name = "SizeMenu";
    SetupItem(miLocalFile, "miLocalFile", "Local file...");
    SetupItem(miRemoteFile, "miRemoteFile", "Remote file...");
    SetupItem(sepFiles, "sepFiles", "-");
    SetupItem(miVolume, "miVolume", "Volume...");
    SetupItem(miDirectory, "miDirectory", "Directory...");
    SizeMenu.Items = {&miLocalFile, &miRemoteFile, &sepFiles, &miVolume, &miDirectory};

    TransferMenu.Name = "TransferMenu";
    SetupItem(miConvertToBandwidth, "miConvertToBandwidth", "Convert to bandwidth");
    SetupItem(sepConvert, "sepConvert", "-");
    SetupItem(miTimetoSpeed, "miTimetoSpeed", "Time to speed...");
    SetupItem(sepChoices, "sepChoices", "-");
    SetupItem(miConvertAutomatically, "miConvertAutomatically", "Convert automatically");
    SetupItem(miUseTheSameMultiple, "miUseTheSameMultiple", "Use the same multiple");
    SetupItem(miSetMaximumEfficiency, "miSetMaximumEfficiency", "Set maximum efficiency");
    for (TMenuItem* Option :
         {&miConvertAutomatically, &miUseTheSameMultiple, &miSetMaximumEfficiency}) {
        Option->AutoCheck = true;
        Option->SetChecked(true);
    }
    TransferMenu.Items = {
        &miConvertToBandwidth,   &sepConvert,           &miTimetoSpeed,         &sepChoices,
        &miConvertAutomatically, &miUseTheSameMultiple, &miSetMaximumEfficiency};

    BandwidthMenu.Name = "BandwidthMenu";
    SetupItem(miPresets, "miPresets", "Presets...");
    SetupItem(miAdapters, "miAdapters", "Adapters...");
    SetupItem(miMeasureSpeed, "miMeasureSpeed", "Measure download speed...");
    BandwidthMenu.Items = {&miPresets, &miAdapters, &miMeasureSpeed};

    EfficiencyMenu.Name = "EfficiencyMenu";
    SetupItem(miProtocolOverhead, "miProtocolOverhead", "&Protocol overhead...");
    EfficiencyMenu.Items = {&miProtocolOverhead};
}

void TEstimatorForm::BindEvents() {
    edtDataSize.OnChange = [this] { edtDataSizeChange(); };
    edtBandwidth.OnChange = [this] { Calculate(); };
    cbSizeUnit.OnChange = [this] { cbSizeUnitChange(); };
    cbBandwidthUnit.OnChange = [this] { cbBandwidthUnitChange(); };
    edtNetworkEfficiency.OnChange = [this] { edtNetworkEfficiencyChange(); };
    for (TButton* Button : {&btn50, &btn80, &btn85, &btn90, &btn95}) {
        Button->OnClick = [this, Button] { SetPercentClick(*Button); };
    }
    btnEta.OnClick = [this] { btnEtaClick(); };
    chkDecimalUnits.OnClick = [this] { chkDecimalUnitsClick(); };

    edtTransferSpeed.OnChange = [this] { edtTransferSpeedChange(); };
    // A paste such as "1.5 GB" chooses the unit and writes the number, and
    // the window recalculates once both are in; a typed or pasted size whose
    // byte count is out of range is refused with the range message.
    for (auto [Field, Units] :
         {std::pair{&edtDataSize, &cbSizeUnit}, std::pair{&edtTransferSpeed, &cbTransferUnit},
          std::pair{&edtBandwidth, &cbBandwidthUnit}}) {
        Field->UnitList = Units;
        Field->OnUnitAndValue = [this](const std::function<void()>& Steps) {
            WithOneCalculation(Steps);
        };
    }
    edtDataSize.InRange = [this](Extended Value, int Unit) { return SizeInRange(Value, Unit); };
    edtDataSize.OnOutOfRange = [this] { ShowRangeError(); };
    cbTransferUnit.OnChange = [this] { cbTransferUnitChange(); };
    TransferMenu.OnPopup = [this] { TransferMenuPopup(); };
    miConvertToBandwidth.OnClick = [this] { miConvertToBandwidthClick(); };
    miTimetoSpeed.OnClick = [this] { miTimetoSpeedClick(); };
    miConvertAutomatically.OnClick = [this] { ConvertAutomaticallyClick(); };
    miUseTheSameMultiple.OnClick = [this] { ConvertAutomaticallyClick(); };
    miSetMaximumEfficiency.OnClick = [this] { ConvertAutomaticallyClick(); };

    miLocalFile.OnClick = [this] { miLocalFileClick(); };
    miRemoteFile.OnClick = [this] { miRemoteFileClick(); };
    miVolume.OnClick = [this] { miVolumeClick(); };
    miDirectory.OnClick = [this] { miDirectoryClick(); };
    miPresets.OnClick = [this] { miPresetsClick(); };
    miAdapters.OnClick = [this] { miAdaptersClick(); };
    miMeasureSpeed.OnClick = [this] { miMeasureSpeedClick(); };
    miProtocolOverhead.OnClick = [this] { miProtocolOverheadClick(); };

    btnHelp.OnClick = [this] { btnHelpClick(); };
    btnAbout.OnClick = [this] { btnAboutClick(); };
    btnClear.OnClick = [this] { btnClearClick(); };
}

std::vector<TControl*> TEstimatorForm::TabOrder() {
    std::vector<TControl*> Result;
    for (TControl* Control : Controls()) {
        if (Control->TabOrder >= 0) {
            Result.push_back(Control);
        }
    }
    std::stable_sort(Result.begin(), Result.end(), [](const TControl* A, const TControl* B) {
        return A->TabOrder < B->TabOrder;
    });
    return Result;
}

TControl* TEstimatorForm::FindControl(const std::string& Name) {
    for (TControl* Control : Controls()) {
        if (Control->Name == Name) {
            return Control;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Start-up and the bottom row

void TEstimatorForm::FormCreate() {
    if (FServices.Settings != nullptr) {
        ApplyChoices(FServices.Settings->Load());
    }

    cbSizeUnit.ClearItems();
    for (int I = 0; I < SizeUnitCount; ++I) {
        cbSizeUnit.AddItem(SizeUnitName(static_cast<TSizeUnit>(I)));
    }
    cbSizeUnit.SetItemIndex(DefaultSizeUnit);

    cbTransferUnit.ClearItems();
    for (int I = 0; I < TransferUnitCount; ++I) {
        cbTransferUnit.AddItem(TransferUnitName(static_cast<TTransferUnit>(I)));
    }
    cbTransferUnit.SetItemIndex(DefaultTransferUnit);

    cbBandwidthUnit.ClearItems();
    for (int I = 0; I < BandwidthUnitCount; ++I) {
        cbBandwidthUnit.AddItem(BandwidthUnitName(static_cast<TBandwidthUnit>(I)));
    }
    cbBandwidthUnit.SetItemIndex(DefaultBandwidthUnit);

    edtTransferSpeedChange();
    cbTransferUnitChange();
    edtNetworkEfficiencyChange();
}

void TEstimatorForm::btnClearClick() {
    // Each field also gets the decimals of its default unit, so that Clear
    // brings back the start-up state in full: a size field left with the 0
    // decimals of "B" would otherwise refuse "1.5" typed in "MB". With the
    // value already 0, showing other decimals changes no value and so raises
    // no change event.
    edtDataSize.SetValue(0);
    cbSizeUnit.SetItemIndex(DefaultSizeUnit);
    edtDataSize.SetDecimals(SizeDecimals(DefaultSizeUnit));

    edtTransferSpeed.SetValue(0);
    cbTransferUnit.SetItemIndex(DefaultTransferUnit);
    edtTransferSpeed.SetDecimals(TransferDecimals(DefaultTransferUnit));

    edtBandwidth.SetValue(0);
    cbBandwidthUnit.SetItemIndex(DefaultBandwidthUnit);
    edtBandwidth.SetDecimals(BandwidthDecimals(DefaultBandwidthUnit));

    edtNetworkEfficiency.SetValue(DefaultEfficiency);
    ClearDetails();
}

std::string TEstimatorForm::HelpText(TMultiples Multiples) {
    const char* const UnitsParagraph =
        Multiples == TMultiples::Decimal
            ? "Decimal units are on: 1 KB is 1000 bytes and 1 Mbps is 1,000,000 bits per second, "
              "the units in which network links, cards and disks are rated. Uncheck \"Decimal "
              "units\" for binary units (1 KB = 1024 bytes). Every size and rate shown follows "
              "this choice, and the copied summary says so."
            : "Binary units are on: 1 KB is 1024 bytes and 1 Mbps is 1,048,576 bits per second. "
              "Network links, cards and disks are rated in decimal units (1 KB = 1000 bytes): "
              "check \"Decimal units\" to use them. Every size and rate shown follows this "
              "choice.";
    const char* const Paragraphs[] = {
        "Zovorad estimates how long a transfer of data over a network takes.",

        "Data size: type it, or take it from the button beside it: a local file, a remote file "
        "(the size that an HTTP or HTTPS server announces), a volume (its total, free or used "
        "space) or a directory (the files whose names match a mask such as *.iso; separate "
        "several masks with \";\").",

        "Bandwidth: type the speed of the link, choose a preset, or take the link speed of a "
        "network card. Network efficiency is the share of the bandwidth left for your data; the "
        "buttons beside it set common values, and \"Protocol overhead...\" works it out from "
        "the link's packet size, IP version and tunnel.",

        "Transfer speed: type a speed you have seen, work it out from a size and a time (\"Time "
        "to speed...\"), take the rate a network card moves right now, or measure the download "
        "of a file (\"Measure download speed...\"). The speed is converted to a bandwidth, "
        "automatically or on request; the menu of its button sets how.",

        "Results: the actual speed, the size in bytes and the estimated time of arrival (ETA) "
        "follow every change at once. Press \"ETA:\" to switch between the long form (years, "
        "months, weeks) and the short form (days at most, seconds with decimals). Point at the "
        "ETA to see when the transfer finishes by your clock.",

        "Details: Files is the number of files, Round trip the time a message takes to the other "
        "end and back (\"Measure...\" takes the median handshake of a second's worth of "
        "connections to a host; a download measurement sets it too), and Moved as the way the "
        "files travel: a tar stream, rsync, rsync or scp over SSH, HTTP on one connection or a "
        "connection per file. Each way is six numbers, which you can change: round trips per "
        "file, time per file, framing bytes per file, set-up time, the round trips the set-up "
        "waits for (set-up exchanges) and the processors' work per byte. The ETA then adds the "
        "time per file, TCP slow start, the set-up and the work on the bytes to the time of the "
        "data itself, and its hint shows each part.",

        UnitsParagraph,

        "Copy summary (Ctrl+Shift+C, or the menu of a result field) copies the estimate as one "
        "line of text.",

        "The estimate assumes that the speed stays the same for the whole transfer. Real "
        "transfers speed up and slow down, so the real time may be somewhat longer or shorter."};
    std::string Text;
    for (const char* Paragraph : Paragraphs) {
        Text += (Text.empty() ? "" : "\r\n\r\n") + std::string(Paragraph);
    }
    return Text;
}

std::string TEstimatorForm::AboutText() {
    return "Zovorad\r\n"
           "Version 1.2\r\n"
           "\r\n"
           "Copyright (C) Dazuvi\r\n"
           "All rights reserved.\r\n"
           "\r\n"
           "https://www.dazuvi.com";
}

void TEstimatorForm::btnHelpClick() {
    FServices.Boxes.MessageBox(HelpText(Multiples()), "Help", TMsgIcon::Information);
}

void TEstimatorForm::btnAboutClick() {
    FServices.Boxes.ShowInformation("About", AboutText(), "&OK");
}

// ---------------------------------------------------------------------------
// Recalculation

int TEstimatorForm::SizeDecimals(int UnitIndex) {
    return UnitIndex == suBytes ? 0 : 2;
}

int TEstimatorForm::TransferDecimals(int UnitIndex) {
    return UnitIndex == tuBps ? 0 : UnitIndex == tuKBps ? 2 : 3;
}

int TEstimatorForm::BandwidthDecimals(int UnitIndex) {
    return UnitIndex == buBps ? 0 : UnitIndex == buKbps ? 2 : 3;
}

void TEstimatorForm::WithOneCalculation(const std::function<void()>& Writes) {
    ++FCalculationsHeld;
    try {
        Writes();
    } catch (...) {
        --FCalculationsHeld;
        FCalculationDue = false;
        ClearResults(); // the inputs may be half written
        throw;
    }
    if (--FCalculationsHeld == 0 && std::exchange(FCalculationDue, false)) {
        Calculate();
    }
}

void TEstimatorForm::Calculate() {
    if (OnCalculate) {
        OnCalculate();
    }
    if (FCalculationsHeld > 0) {
        FCalculationDue = true;
        return;
    }
    if (!(edtDataSize.Value() > 0) || !(edtBandwidth.Value() > 0)) {
        ClearResults();
        return;
    }
    try {
        TTransferEstimate E = EstimateTransfer(
            edtDataSize.Value(), static_cast<TSizeUnit>(UnitOf(cbSizeUnit)), edtBandwidth.Value(),
            static_cast<TBandwidthUnit>(UnitOf(cbBandwidthUnit)),
            static_cast<std::uint8_t>(
                std::clamp<std::int64_t>(edtNetworkEfficiency.AsInteger(), 0, MaximumEfficiency)),
            btnEta.Pressed(), Multiples());
        ApplyDetails(E);

        edtActualSpeed.SetText(MakeTransferSpeed(E.Speed, Multiples()).Description);

        const std::string Length =
            FormatGroupedCount(E.Size, FServices.Locale.Thousands) + " Bytes";
        edtContentLength.SetText(Length);
        // A short size from one KB on: 1024 or 1000 bytes. A count wider
        // than its box is written whole in the hint too.
        const bool OneKilobyte = static_cast<Extended>(E.Size) >= UnitMultiple(1, Multiples());
        std::string LengthHint = OneKilobyte ? FormatByteSize(E.Size, -1, Multiples()) : "";
        if (FServices.Measure.TextWidth(Length) > FServices.Measure.ContentLengthInnerWidth()) {
            LengthHint = Length + (LengthHint.empty() ? "" : "\n" + LengthHint);
        }
        edtContentLength.SetHint(LengthHint);

        const Extended T = E.Period.TotalSeconds;
        std::string Eta;
        // A time just under a second whose hundredths round up to 1.00 reads
        // as one second, not as "0 milliseconds".
        if (T >= 1 || E.Period.Seconds >= 1) {
            Eta = FormatDuration(E.Period, !btnEta.Pressed());
        } else if (T > 0) {
            // One rule below a second, in both forms: the milliseconds of
            // the whole time, or less than one.
            const long long Ms = std::llround(T * 1000);
            Eta = Ms == 0 ? std::string("less than one millisecond")
                          : "less than one second (" + std::to_string(Ms) +
                                (Ms == 1 ? " millisecond)" : " milliseconds)");
        } else {
            Eta = E.Speed > 0 ? "immediately" : "never";
        }
        edtEstimatedTime.SetText(Eta);
        edtEstimatedTime.SetHint(EstimatedTimeHint(Eta, E));
    } catch (const ERangeError&) {
        ClearResults();
        ShowRangeError();
    } catch (...) {
        ClearResults();
        throw;
    }
}

std::string TEstimatorForm::EstimatedTimeHint(const std::string& Eta, const TTransferEstimate& E) {
    std::string Hint;
    if (FServices.Measure.TextWidth(Eta) > FServices.Measure.EstimatedTimeInnerWidth()) {
        Hint = Eta;
    }
    if (!FTimeParts.empty()) {
        Hint += (Hint.empty() ? "" : "\n") + FTimeParts;
    }
    // A transfer that never ends has no arrival time.
    if (E.Speed > 0 && FServices.Clock != nullptr && FServices.Calendar != nullptr) {
        const std::string Arrival =
            ArrivalText(E.Period.TotalSeconds, *FServices.Clock, *FServices.Calendar);
        if (!Arrival.empty()) {
            Hint += (Hint.empty() ? "" : "\n") + Arrival;
        }
    }
    return Hint;
}

std::string TEstimatorForm::SummaryText() const {
    if (edtEstimatedTime.Text().empty()) {
        return {};
    }
    // The inputs as the fields show them, with a full stop as the decimal
    // separator like every computed text, whatever the locale.
    return FormatFixed(edtDataSize.Value(), edtDataSize.Decimals()) + " " +
           SizeUnitName(static_cast<TSizeUnit>(UnitOf(cbSizeUnit))) + " at " +
           FormatFixed(edtBandwidth.Value(), edtBandwidth.Decimals()) + " " +
           BandwidthUnitName(static_cast<TBandwidthUnit>(UnitOf(cbBandwidthUnit))) + ", " +
           std::to_string(edtNetworkEfficiency.AsInteger()) + " % efficiency" +
           // Read in binary units, a decimal estimate would mislead.
           (Multiples() == TMultiples::Decimal ? ", decimal units (1 KB = 1000 bytes)" : "") +
           ": " + edtActualSpeed.Text() + ", " + edtEstimatedTime.Text();
}

void TEstimatorForm::ShowRangeError() {
    FServices.Boxes.MessageBox(RangeErrorText, ApplicationTitle, TMsgIcon::Error);
}

bool TEstimatorForm::SizeInRange(Extended Value, int Unit) const {
    try {
        return RoundToInt64(Value * UnitMultiple(std::max(Unit, 0), Multiples())) >= 0;
    } catch (const ERangeError&) {
        return false;
    }
}

void TEstimatorForm::ClearResults() {
    edtActualSpeed.SetText({});
    edtContentLength.SetText({});
    edtEstimatedTime.SetText({});
    edtContentLength.SetHint({});
    edtEstimatedTime.SetHint({});
}

void TEstimatorForm::cbSizeUnitChange() {
    edtDataSize.SetDecimals(SizeDecimals(UnitOf(cbSizeUnit)));
    Calculate();
}

void TEstimatorForm::cbBandwidthUnitChange() {
    edtBandwidth.SetDecimals(BandwidthDecimals(UnitOf(cbBandwidthUnit)));
    Calculate();
}

void TEstimatorForm::edtNetworkEfficiencyChange() {
    const std::int64_t Percent = edtNetworkEfficiency.AsInteger();
    for (TButton* Button : {&btn50, &btn80, &btn85, &btn90, &btn95}) {
        Button->SetEnabled(Percent != Button->Tag);
    }
    Calculate();
}

void TEstimatorForm::SetPercentClick(TButton& Sender) {
    edtNetworkEfficiency.SetValue(Sender.Tag);
}

void TEstimatorForm::btnEtaClick() {
    btnEta.SetPressed(!btnEta.Pressed());
    SaveChoices();
    Calculate();
}

void TEstimatorForm::chkDecimalUnitsClick() {
    // The inputs stay as they are, also a bandwidth converted earlier from
    // the transfer speed: it may have been typed over since.
    SaveChoices();
    Calculate();
}

TMultiples TEstimatorForm::Multiples() const {
    return chkDecimalUnits.Checked() ? TMultiples::Decimal : TMultiples::Binary;
}

// ---------------------------------------------------------------------------
// Remembered choices

TChoices TEstimatorForm::Choices() const {
    TChoices C;
    C.DecimalUnits = chkDecimalUnits.Checked();
    C.ShortEta = btnEta.Pressed();
    C.ConvertAutomatically = miConvertAutomatically.Checked();
    C.UseTheSameMultiple = miUseTheSameMultiple.Checked();
    C.SetMaximumEfficiency = miSetMaximumEfficiency.Checked();
    C.Folder = FDialogChoices.Folder;
    C.Mask = FDialogChoices.Mask;
    C.MeasureSeconds = FDialogChoices.MeasureSeconds;
    C.DetailsOpen = btnDetails.Pressed();
    C.TransferWay = FChosenWay;
    return C;
}

void TEstimatorForm::ApplyChoices(const TChoices& Choices) {
    chkDecimalUnits.SetChecked(Choices.DecimalUnits);
    btnEta.SetPressed(Choices.ShortEta);
    miConvertAutomatically.SetChecked(Choices.ConvertAutomatically);
    miUseTheSameMultiple.SetChecked(Choices.UseTheSameMultiple);
    miSetMaximumEfficiency.SetChecked(Choices.SetMaximumEfficiency);
    FDialogChoices = Choices;
    btnDetails.SetPressed(Choices.DetailsOpen);
    pnlDetails.SetVisible(Choices.DetailsOpen);
    PlaceDetails();
    FChosenWay = Choices.TransferWay;
    ShowTransferWay(FChosenWay);
}

void TEstimatorForm::SaveChoices() {
    if (FServices.Settings != nullptr) {
        FServices.Settings->Save(Choices());
    }
}

// ---------------------------------------------------------------------------
// Transfer-speed converter

void TEstimatorForm::edtTransferSpeedChange() {
    if (edtTransferSpeed.Value() > 0) {
        miConvertToBandwidth.SetEnabled(true);
        if (miConvertAutomatically.Checked()) {
            miConvertToBandwidthClick();
        }
    } else {
        miConvertToBandwidth.SetEnabled(false);
    }
}

void TEstimatorForm::cbTransferUnitChange() {
    edtTransferSpeed.SetDecimals(TransferDecimals(UnitOf(cbTransferUnit)));
    if (miConvertAutomatically.Checked()) {
        miConvertToBandwidthClick();
    }
}

void TEstimatorForm::TransferMenuPopup() {
    miConvertToBandwidth.SetVisible(miConvertToBandwidth.Enabled() &&
                                    !miConvertAutomatically.Checked());
}

void TEstimatorForm::ConvertAutomaticallyClick() {
    SaveChoices();
    if (miConvertAutomatically.Checked()) {
        miConvertToBandwidthClick();
    }
}

void TEstimatorForm::miConvertToBandwidthClick() {
    const Extended Speed = edtTransferSpeed.Value();
    if (!(Speed > 0)) {
        return;
    }
    const int TransferUnit = UnitOf(cbTransferUnit);
    // A speed beyond every bandwidth the extended format holds has no
    // conversion: say so, as the recalculation does for speeds out of range,
    // and leave the inputs as they are.
    if (!std::isfinite(Speed * 8 * UnitMultiple(TransferUnit, Multiples()))) {
        ShowRangeError();
        return;
    }
    Extended Value = 0;
    int Unit = 0;
    if (miUseTheSameMultiple.Checked()) {
        Value = Speed * 8;
        Unit = TransferUnit;
    } else {
        const TBandwidthPreset P =
            SpeedToBandwidth(Speed, static_cast<TTransferUnit>(TransferUnit), Multiples());
        Value = P.Value;
        Unit = P.Unit;
    }

    // The bandwidth field ends with the decimals of its new unit, raised to
    // what the converted number needs, so that the bandwidth shows and uses
    // exactly the transfer speed converted: 200 B/s is 1.5625 Kbps, not
    // 1.56, and 0.1 KB/s is 819.2 bps, not 819. The field first shows
    // enough decimals for both its old and its new number, so that neither
    // is rounded on the way; the value is written before the unit is
    // selected, and the decimals are settled once the unit is in place.
    //
    // The bandwidth is used exactly as converted, whatever its decimals show:
    // a speed computed from a size and a time has more decimals than any
    // field shows, and the estimate must give that time back.
    const int Needed = CountDecimals(Value);
    const int Decimals =
        std::max(BandwidthDecimals(Unit), Needed <= MaxConvertedDecimals ? Needed : 0);
    edtBandwidth.SetDecimals(std::max(edtBandwidth.Decimals(), Decimals));
    edtBandwidth.SetExactValue(Value);
    cbBandwidthUnit.SetItemIndex(Unit);
    edtBandwidth.SetDecimals(Decimals);

    if (miSetMaximumEfficiency.Checked()) {
        edtNetworkEfficiency.SetValue(MaximumEfficiency);
    }
    Calculate();
}

// ---------------------------------------------------------------------------
// Shared steps of the source commands

void TEstimatorForm::SetSizeInBytes(Extended Count) {
    cbSizeUnit.SetItemIndex(suBytes);
    edtDataSize.SetValue(Count);
    cbSizeUnitChange();
}

void TEstimatorForm::ApplyBandwidthPreset(const TBandwidthPreset& Preset) {
    cbBandwidthUnit.SetItemIndex(Preset.Unit);
    cbBandwidthUnitChange();
    edtBandwidth.SetValue(Preset.Value);
}

} // namespace zovorad
