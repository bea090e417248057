// The details part of the main window: the number of files, the round trip
// and the way the data moves, which turn the data's time into the whole
// transfer's time.
#include "core/ByteSizeTexts.h"
#include "window/EstimatorForm.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace zovorad {

namespace {

// The reference layout: one row of 21 pixels every 27.
constexpr int RowHeight = 21;
constexpr int RowStep = 27;
constexpr int LabelLeft = 8;
constexpr int LabelWidth = 93;
constexpr int FieldLeft = 108;
constexpr int FieldWidth = 95;
constexpr int UnitLeft = 209;
constexpr int UnitWidth = 20;
constexpr int RightEdge = 355;
constexpr int ButtonWidth = 75;
constexpr int DetailsRows = 9;
constexpr int DetailsHeight = DetailsRows * RowStep - (RowStep - RowHeight);

constexpr Extended MillisecondsPerSecond = 1000;
constexpr Extended NanosecondsPerSecond = 1e9L;
constexpr Extended TwoPow64 = 18446744073709551616.0L;

const std::array<const char*, TransferWayCount> TransferWayCaptions = {
    "Data only",
    "tar stream",
    "rsync",
    "rsync or scp over SSH",
    "HTTP, one connection",
    "HTTP, a connection per file",
    "Custom",
};

// A row of the part: a label, its field, and a unit after the field.
void SetupRow(TLabel& Label, const char* LabelName, const char* Caption, TControl& Field,
              const char* FieldName, int Top, int Width, int TabOrder) {
    SetupLabel(Label, LabelName, Caption, LabelLeft, Top + 3, LabelWidth, 13, &Field);
    SetupControl(Field, FieldName, FieldLeft, Top, Width, RowHeight, TabOrder);
}

void SetupUnit(TLabel& Unit, const char* Name, const char* Caption, int Top) {
    SetupLabel(Unit, Name, Caption, UnitLeft, Top + 3, UnitWidth, 13);
}

} // namespace

std::string TEstimatorForm::TransferWayCaption(TTransferWay Way) {
    return TransferWayCaptions.at(static_cast<std::size_t>(Way));
}

void TEstimatorForm::SetupDetails() {
    // The toggle takes the place of the line below the results; the part
    // opens below it, and the bottom rows move down (PlaceDetails).
    SetupCaptioned(btnDetails, "btnDetails", "Deta&ils", LabelLeft, lineResults.Top, ButtonWidth,
                   RowHeight);
    btnDetails.Flat = true;
    btnDetails.AccessibleDescription =
        "Show or hide the number of files, the round trip and the way the data moves";
    SetupControl(pnlDetails, "pnlDetails", LabelLeft, btnDetails.Top + RowStep,
                 RightEdge - LabelLeft, DetailsHeight);
    pnlDetails.SetVisible(false);

    // In the focus order between the ETA and the bottom row.
    int Tab = btnHelp.TabOrder;
    btnDetails.TabOrder = Tab++;
    int Top = pnlDetails.Top;
    SetupRow(lblFiles, "lblFiles", "&Files:", edtFiles, "edtFiles", Top, FieldWidth, Tab++);
    edtFiles.SetMinValue(1);
    edtFiles.AccessibleDescription = "The number of files the data is made of";

    Top += RowStep;
    SetupRow(lblRoundTrip, "lblRoundTrip", "&Round trip:", edtRoundTrip, "edtRoundTrip", Top,
             FieldWidth, Tab++);
    edtRoundTrip.AccessibleName = "Round trip in milliseconds";
    SetupUnit(lblRoundTripUnit, "lblRoundTripUnit", "ms", Top);
    SetupCaptioned(btnMeasureRoundTrip, "btnMeasureRoundTrip", "&Measure...",
                   RightEdge - ButtonWidth, Top, ButtonWidth, RowHeight, Tab++);
    btnMeasureRoundTrip.AccessibleName = "Measure the round trip";

    Top += RowStep;
    SetupRow(lblTransferMethod, "lblTransferMethod", "Mo&ved as:", cbTransferMethod,
             "cbTransferMethod", Top, RightEdge - FieldLeft, Tab++);
    for (const char* Caption : TransferWayCaptions) {
        cbTransferMethod.AddItem(Caption);
    }
    cbTransferMethod.DropDownCount = TransferWayCount;
    cbTransferMethod.AccessibleName = "Moved as";
    cbTransferMethod.AccessibleDescription = "The way the data moves";
    cbTransferMethod.SetItemIndex(static_cast<int>(TTransferWay::DataOnly));

    Top += RowStep;
    // Short enough for the label column of the inputs above.
    SetupRow(lblRoundTripsPerFile, "lblRoundTripsPerFile",
             "R&ound trips/file:", edtRoundTripsPerFile, "edtRoundTripsPerFile", Top, FieldWidth,
             Tab++);
    edtRoundTripsPerFile.AccessibleName = "Round trips per file";
    Top += RowStep;
    SetupRow(lblPerFileTime, "lblPerFileTime", "&Per-file time:", edtPerFileTime, "edtPerFileTime",
             Top, FieldWidth, Tab++);
    edtPerFileTime.AccessibleName = "Per-file time in milliseconds";
    SetupUnit(lblPerFileTimeUnit, "lblPerFileTimeUnit", "ms", Top);
    Top += RowStep;
    SetupRow(lblFramingBytes, "lblFramingBytes", "Framin&g bytes:", edtFramingBytes,
             "edtFramingBytes", Top, FieldWidth, Tab++);
    edtFramingBytes.AccessibleDescription = "Bytes sent with every file beside its data";
    Top += RowStep;
    SetupRow(lblSetupTime, "lblSetupTime", "Set-up dela&y:", edtSetupTime, "edtSetupTime", Top,
             FieldWidth, Tab++);
    edtSetupTime.AccessibleName = "Set-up delay in seconds";
    SetupUnit(lblSetupTimeUnit, "lblSetupTimeUnit", "s", Top);
    Top += RowStep;
    // The other letters of "set-up round trips" are taken.
    SetupRow(lblSetupRoundTrips, "lblSetupRoundTrips", "Set-up e&xchanges:", edtSetupRoundTrips,
             "edtSetupRoundTrips", Top, FieldWidth, Tab++);
    edtSetupRoundTrips.AccessibleName = "Set-up round trips";
    edtSetupRoundTrips.AccessibleDescription =
        "Round trips that the set-up waits for before the data flows: a connection's "
        "handshake, a protocol's greeting, logging in";
    Top += RowStep;
    SetupRow(lblWorkPerByte, "lblWorkPerByte", "&Work per byte:", edtWorkPerByte,
             "edtWorkPerByte", Top, FieldWidth, Tab++);
    edtWorkPerByte.AccessibleName = "Work per byte in nanoseconds";
    edtWorkPerByte.AccessibleDescription =
        "The processors' time for every byte beside the link's: a cipher and its checks";
    SetupUnit(lblWorkPerByteUnit, "lblWorkPerByteUnit", "ns", Top);

    const int Added = Tab - btnHelp.TabOrder;
    for (TControl* Control :
         std::initializer_list<TControl*>{&btnHelp, &btnAbout, &chkDecimalUnits, &btnClear}) {
        Control->TabOrder += Added;
    }
    PlaceDetails();
}

void TEstimatorForm::BindDetails() {
    btnDetails.OnClick = [this] { btnDetailsClick(); };
    // A count typed by hand no longer belongs to the walk's sizes.
    edtFiles.OnChange = [this] {
        FFileSizes.reset();
        Calculate();
    };
    edtRoundTrip.OnChange = [this] { Calculate(); };
    btnMeasureRoundTrip.OnClick = [this] { btnMeasureRoundTripClick(); };
    cbTransferMethod.OnChange = [this] { cbTransferMethodChange(); };
    for (TNumericField* Number :
         {&edtRoundTripsPerFile, &edtPerFileTime, &edtFramingBytes, &edtSetupTime,
          &edtSetupRoundTrips, &edtWorkPerByte}) {
        Number->OnChange = [this] { TransferNumberChange(); };
    }
}

void TEstimatorForm::PlaceDetails() {
    const int Below = btnDetails.Top + RowStep + (btnDetails.Pressed() ? DetailsHeight + 6 : 0);
    const int Shift = Below - lineResults.Top;
    for (TControl* Control : std::initializer_list<TControl*>{&lineResults, &btnHelp, &btnAbout,
                                                              &chkDecimalUnits, &btnClear}) {
        Control->Top += Shift;
    }
    ClientHeight += Shift;
}

void TEstimatorForm::btnDetailsClick() {
    btnDetails.SetPressed(!btnDetails.Pressed());
    pnlDetails.SetVisible(btnDetails.Pressed());
    PlaceDetails();
    SaveChoices();
    Calculate();
}

TTransferWay TEstimatorForm::TransferWay() const {
    const int Index = cbTransferMethod.ItemIndex();
    return Index >= 0 && Index < TransferWayCount ? static_cast<TTransferWay>(Index)
                                                  : TTransferWay::DataOnly;
}

void TEstimatorForm::ShowTransferWay(TTransferWay Way) {
    cbTransferMethod.SetItemIndex(static_cast<int>(Way));
    const TTransferMethod M = TransferWayMethod(Way);
    const bool PaddingChanged = FPadToBlock != M.PadToBlock;
    FPadToBlock = M.PadToBlock;
    FFillingWay = true;
    try {
        // Once when a number or the padding changed, else not at all.
        WithOneCalculation([&] {
            edtRoundTripsPerFile.SetValue(M.RoundTripsPerFile);
            edtPerFileTime.SetValue(M.PerFileSeconds * MillisecondsPerSecond);
            edtFramingBytes.SetValue(M.FramingBytesPerFile);
            edtSetupTime.SetValue(M.SetupSeconds);
            edtSetupRoundTrips.SetValue(M.SetupRoundTrips);
            edtWorkPerByte.SetValue(M.PerByteSeconds * NanosecondsPerSecond);
            if (PaddingChanged) {
                Calculate();
            }
        });
    } catch (...) {
        FFillingWay = false;
        throw;
    }
    FFillingWay = false;
}

void TEstimatorForm::cbTransferMethodChange() {
    FChosenWay = TransferWay();
    SaveChoices();
    // "Custom" starts from the numbers as they are.
    if (FChosenWay == TTransferWay::Custom) {
        Calculate();
    } else {
        ShowTransferWay(FChosenWay);
    }
}

void TEstimatorForm::TransferNumberChange() {
    if (!FFillingWay) {
        cbTransferMethod.SetItemIndex(static_cast<int>(TTransferWay::Custom));
    }
    Calculate();
}

void TEstimatorForm::SetRoundTripMilliseconds(Extended Ms) {
    edtRoundTrip.SetValue(Ms);
}

void TEstimatorForm::SetSourceSize(Extended Bytes, std::optional<std::uint64_t> Files,
                                   const std::optional<TFileSizeHistogram>& Sizes) {
    WithOneCalculation([&] {
        SetSizeInBytes(Bytes);
        if (Files) {
            edtFiles.SetValue(static_cast<Extended>(*Files));
            FFileSizes = Sizes;
        }
    });
}

void TEstimatorForm::edtDataSizeChange() {
    // Sizes from a walk describe the walk's bytes only.
    FFileSizes.reset();
    Calculate();
}

void TEstimatorForm::ClearDetails() {
    WithOneCalculation([&] {
        edtFiles.SetValue(1);
        FFileSizes.reset();
        edtRoundTrip.SetValue(0);
        ShowTransferWay(FChosenWay);
    });
}

TTransferPlan TEstimatorForm::TransferPlan(std::uint64_t Bytes, Extended BytesPerSecond) const {
    TTransferPlan Plan;
    Plan.Bytes = Bytes;
    Plan.BytesPerSecond = BytesPerSecond;
    // A count that 64 bits cannot hold is out of range like any other.
    const Extended Files = std::nearbyint(edtFiles.Value());
    if (!(Files < TwoPow64)) {
        throw ERangeError();
    }
    Plan.Files = static_cast<std::uint64_t>(std::max<Extended>(Files, 1));
    Plan.Histogram = FFileSizes;
    Plan.RoundTripSeconds = edtRoundTrip.Value() / MillisecondsPerSecond;
    Plan.Method.RoundTripsPerFile = std::nearbyint(edtRoundTripsPerFile.Value());
    Plan.Method.PerFileSeconds = edtPerFileTime.Value() / MillisecondsPerSecond;
    Plan.Method.FramingBytesPerFile = std::nearbyint(edtFramingBytes.Value());
    Plan.Method.SetupSeconds = edtSetupTime.Value();
    Plan.Method.PadToBlock = FPadToBlock;
    Plan.Method.SetupRoundTrips = edtSetupRoundTrips.Value();
    Plan.Method.PerByteSeconds = edtWorkPerByte.Value() / NanosecondsPerSecond;
    return Plan;
}

void TEstimatorForm::ApplyDetails(TTransferEstimate& E) {
    FTimeParts.clear();
    if (!btnDetails.Pressed()) {
        return;
    }
    const TTransferPlan Plan = TransferPlan(E.Size, E.Speed);
    const TTransferTime Time = EstimateTransferTime(Plan);
    E.Period = BreakDownPeriod(Time.Total, btnEta.Pressed());
    FTimeParts = TimePartsText(Time, Plan);
}

namespace {

// A part of the time: days at most, seconds to hundredths.
std::string PartText(Extended Seconds) {
    if (Seconds > 0 && Seconds < 0.005L) {
        return "less than 0.01 seconds";
    }
    const std::string Text = FormatDuration(BreakDownPeriod(Seconds, true), false);
    return Text.empty() ? "0 seconds" : Text;
}

std::string MillisecondsText(Extended Ms) {
    const std::string Number = FormatFixed(Ms, DisplayDecimals(Ms));
    return Number + (Number == "1" ? " millisecond" : " milliseconds");
}

// The set-up's round trips beside its fixed time, when it waits for any:
// " (1.4 seconds + 11 round trips)".
std::string SetupRoundTripsText(const TTransferPlan& Plan) {
    const TTransferMethod& M = Plan.Method;
    if (!(M.SetupRoundTrips > 0 && Plan.RoundTripSeconds > 0)) {
        return {};
    }
    const std::string Count = FormatFixed(M.SetupRoundTrips, DisplayDecimals(M.SetupRoundTrips));
    const std::string Waits = Count + (Count == "1" ? " round trip" : " round trips");
    return " (" + (M.SetupSeconds > 0 ? PartText(M.SetupSeconds) + " + " : std::string()) +
           Waits + ")";
}

} // namespace

std::string TEstimatorForm::TimePartsText(const TTransferTime& Time,
                                          const TTransferPlan& Plan) const {
    if (Time.Files == 0 && Time.SlowStart == 0 && Time.Setup == 0 && Time.Processing == 0) {
        return {};
    }
    std::string Text = "Data: " + PartText(Time.Data);
    if (Time.Files != 0) {
        const Extended PerFile = Time.Files / static_cast<Extended>(Plan.Files);
        Text += "; files: " + PartText(Time.Files) + " (" +
                FormatGroupedCount(Plan.Files, FServices.Locale.Thousands) + " \u00d7 " +
                MillisecondsText(PerFile * MillisecondsPerSecond) +
                (FilesOverlapData(Plan.Method) ? ", alongside the data)" : ")");
    }
    if (Time.Processing != 0) {
        Text += "; work on the bytes: " + PartText(Time.Processing);
    }
    if (Time.SlowStart != 0) {
        Text += "; slow start: " + PartText(Time.SlowStart);
    }
    if (Time.Setup != 0) {
        Text += "; set-up: " + PartText(Time.Setup) + SetupRoundTripsText(Plan);
    }
    return Text;
}

} // namespace zovorad
