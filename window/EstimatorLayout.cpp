// The design settings of the estimator window: the place, size, captions
// and focus order of its controls and the items of its menus, a group of
// controls at a time, top to bottom.
#include "window/ButtonPictures.h"
#include "window/EstimatorForm.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace zovorad {

namespace {

// The reference layout: a row of 21 pixels, the details' rows one every 27.
constexpr int RowHeight = 21;
// Leaves 6 pixels between rows of 21: the rows after the one at 8 start at 35, 62 and 89, and the
// fixed positions below keep to that step.
constexpr int RowStep = 27;
constexpr int LeftEdge = 8;
constexpr int RightEdge = 355;
constexpr int ButtonWidth = 75;

void SetupItem(TMenuItem& Item, const char* Name, const char* Caption) {
    Item.Name = Name;
    Item.Caption = Caption;
}

} // namespace

// The four numbers in these calls are left, top, width and height, and a fifth is the place in the
// focus order, which runs on from row to row. A label sits 3 pixels below the top of its field and
// is given that field, so the letter after & leads to it.
void TEstimatorForm::SetupSizeRow() {
    Caption = ApplicationTitle;
    ClientWidth = 363;
    // The bottom row ends at 188 + 21 = 209, which leaves 8 pixels below it. PlaceDetails adds to
    // this height, so it must be set first.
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
}

void TEstimatorForm::SetupTransferRow() {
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
}

void TEstimatorForm::SetupBandwidthRow() {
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
}

void TEstimatorForm::SetupEfficiencyRow() {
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
    // Each button starts 27 pixels after the one before it; the last ends at 317 + 21 = 338, just
    // short of the percent sign at 344.
    const TPercentButton PercentButtons[] = {
        {btn50, "btn50", 50, 209}, {btn80, "btn80", 80, 236}, {btn85, "btn85", 85, 263},
        {btn90, "btn90", 90, 290}, {btn95, "btn95", 95, 317},
    };
    // The five buttons take places 10 to 14 and the results start at 15, so a sixth button needs
    // the later numbers moved up.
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

    // A place of -1 keeps the line out of the list that TabOrder builds.
    SetupControl(lineInputs, "lineInputs", 8, 116, 347, 3, -1);
}

void TEstimatorForm::SetupResults() {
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

    // SetupDetails puts its toggle at this line's top, and PlaceDetails measures from the line how
    // far the bottom has to move.
    SetupControl(lineResults, "lineResults", 8, 179, 347, 3, -1);
}

// The places 19 to 22 hold only until SetupDetails moves them behind the details. The check box is
// 17 pixels high and starts 2 lower than the buttons of 21, which centres it on them.
void TEstimatorForm::SetupBottomRow() {
    SetupCaptioned(btnHelp, "btnHelp", "&Help", 8, 188, 75, 21, 19);
    btnHelp.Picture = bpHelp;
    SetupCaptioned(btnAbout, "btnAbout", "&About", 89, 188, 75, 21, 20);
    btnAbout.Picture = bpAbout;
    SetupCaptioned(chkDecimalUnits, "chkDecimalUnits", "Decimal &units", 172, 190, 102, 17, 21);
    chkDecimalUnits.SetHint("1 KB = 1000 bytes, 1 Mbps = 1,000,000 bit/s");
    SetupCaptioned(btnClear, "btnClear", "&Clear", 280, 188, 75, 21, 22);
    btnClear.Picture = bpClear;
    btnClear.SetHint("Null inputs and set default units");
}

// Must run after SetupResults and SetupBottomRow, because it reads the top of lineResults and the
// focus place of btnHelp, and only once, because it adds to the places already set.
void TEstimatorForm::SetupDetails() {
    // The toggle takes the place of the line below the results; the part
    // opens below it, and the bottom rows move down (PlaceDetails).
    SetupCaptioned(btnDetails, "btnDetails", "Deta&ils", LeftEdge, lineResults.Top, ButtonWidth,
                   RowHeight);
    btnDetails.Flat = true;
    Details.pnlDetails.Toggle = &btnDetails;
    btnDetails.AccessibleDescription =
        "Show or hide the number of files, the round trip and the way the data moves";

    // In the focus order between the ETA and the bottom row.
    const int First = btnHelp.TabOrder;
    btnDetails.TabOrder = First;
    // Setup numbers its controls from First + 1 and returns the next free place. With First at 19
    // the toggle takes 19 and the details start at 20; were 30 returned, the four bottom controls
    // would move up by 11, to 30 to 33.
    const int Next =
        Details.Setup(LeftEdge, btnDetails.Top + RowStep, RightEdge - LeftEdge, First + 1);
    for (TControl* Control :
         std::initializer_list<TControl*>{&btnHelp, &btnAbout, &chkDecimalUnits, &btnClear}) {
        Control->TabOrder += Next - First;
    }
    PlaceDetails();
}

// Moves what lies below the toggle to fit the open or closed details. The shift is the distance
// from where the line is now to where it belongs, so a second call with nothing changed moves
// nothing. On the first call with the details closed the line goes from 179 to 179 + 27 = 206, and
// the bottom buttons from 188 to 215.
void TEstimatorForm::PlaceDetails() {
    const int Below =
        btnDetails.Top + RowStep + (Details.Open() ? TEstimatorDetails::Height() + 6 : 0);
    const int Shift = Below - lineResults.Top;
    // lineResults is itself in this list, so Shift has to be worked out before the loop.
    for (TControl* Control : std::initializer_list<TControl*>{&lineResults, &btnHelp, &btnAbout,
                                                              &chkDecimalUnits, &btnClear}) {
        Control->Top += Shift;
    }
    // The window grows or shrinks by the same amount, which keeps the margin below the bottom row:
    // 217 becomes 244 on that first call.
    ClientHeight += Shift;
}

void TEstimatorForm::SetupSizeMenu() {
    SizeMenu.Name = "SizeMenu";
    SetupItem(miLocalFile, "miLocalFile", "Local file...");
    SetupItem(miRemoteFile, "miRemoteFile", "Remote file...");
    SetupItem(sepFiles, "sepFiles", "-");
    SetupItem(miVolume, "miVolume", "Volume...");
    SetupItem(miDirectory, "miDirectory", "Directory...");
    // The menu holds pointers to the items, so those must outlive it; this list, not the calls
    // above, sets the order.
    SizeMenu.Items = {&miLocalFile, &miRemoteFile, &sepFiles, &miVolume, &miDirectory};
}

void TEstimatorForm::SetupTransferMenu() {
    TransferMenu.Name = "TransferMenu";
    SetupItem(miConvertToBandwidth, "miConvertToBandwidth", "Convert to bandwidth");
    SetupItem(sepConvert, "sepConvert", "-");
    SetupItem(miTimetoSpeed, "miTimetoSpeed", "Time to speed...");
    SetupItem(sepChoices, "sepChoices", "-");
    SetupItem(miConvertAutomatically, "miConvertAutomatically", "Convert automatically");
    SetupItem(miUseTheSameMultiple, "miUseTheSameMultiple", "Use the same multiple");
    SetupItem(miSetMaximumEfficiency, "miSetMaximumEfficiency", "Set maximum efficiency");
    // These three start checked, which matches the defaults of TConverterOptions; a change to one
    // needs the other.
    for (TMenuItem* Option :
         {&miConvertAutomatically, &miUseTheSameMultiple, &miSetMaximumEfficiency}) {
        Option->AutoCheck = true;
        Option->SetChecked(true);
    }
    TransferMenu.Items = {
        &miConvertToBandwidth,   &sepConvert,           &miTimetoSpeed,         &sepChoices,
        &miConvertAutomatically, &miUseTheSameMultiple, &miSetMaximumEfficiency};
}

void TEstimatorForm::SetupBandwidthMenu() {
    BandwidthMenu.Name = "BandwidthMenu";
    SetupItem(miPresets, "miPresets", "Presets...");
    SetupItem(miAdapters, "miAdapters", "Adapters...");
    SetupItem(miMeasureSpeed, "miMeasureSpeed", "Measure download speed...");
    BandwidthMenu.Items = {&miPresets, &miAdapters, &miMeasureSpeed};
}

void TEstimatorForm::SetupEfficiencyMenu() {
    EfficiencyMenu.Name = "EfficiencyMenu";
    SetupItem(miProtocolOverhead, "miProtocolOverhead", "&Protocol overhead...");
    EfficiencyMenu.Items = {&miProtocolOverhead};
}

// Collects the controls that take part in the focus order and sorts them by place; a negative
// place, as on the dividing lines, leaves a control out.
std::vector<TControl*> TEstimatorForm::TabOrder() {
    std::vector<TControl*> Result;
    for (TControl* Control : Controls()) {
        if (Control->TabOrder >= 0) {
            Result.push_back(Control);
        }
    }
    // The sort has to be stable: edtNetworkEfficiency and btnEfficiency share place 9, and only
    // their order in Controls() decides which comes first.
    std::stable_sort(Result.begin(), Result.end(), [](const TControl* A, const TControl* B) {
        return A->TabOrder < B->TabOrder;
    });
    return Result;
}

// Compares exact names and returns the first match, or nullptr when none fits, so the result needs
// a check before use.
TControl* TEstimatorForm::FindControl(const std::string& Name) {
    for (TControl* Control : Controls()) {
        if (Control->Name == Name) {
            return Control;
        }
    }
    return nullptr;
}

} // namespace zovorad
