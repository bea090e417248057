// The details part of the estimator window: its rows, the way and its
// numbers, and the parts of the time in the ETA's hint.
#include "window/EstimatorDetails.h"

#include "core/ByteSizeTexts.h"
#include "forms/ScopedFlag.h"

#include <array>

namespace zovorad {

namespace {

// The reference layout: one row of 21 pixels every 27.
constexpr int RowHeight = 21;
constexpr int RowStep = 27;
constexpr int LabelWidth = 93;
constexpr int FieldColumn = 100; // from the panel's left edge
constexpr int FieldWidth = 95;
constexpr int UnitColumn = 201;
constexpr int UnitWidth = 20;
constexpr int ButtonWidth = 75;
// Has to equal the number of rows that Setup lays out, because Height is worked out from it and
// not from the controls.
constexpr int DetailsRows = 9;

constexpr Extended MillisecondsPerSecond = 1000;
constexpr int DetailMaxDecimals = 6;
constexpr Extended MaxFiles = 18446744073709551615.0L;
constexpr Extended MaxDetail = 1e15L;

// Indexed by the value of TTransferWay, so the entries must stand in the order of its values.
// TransferWayCaption looks a caption up by value, and TransferWay turns the list's index straight
// back into a way.
const std::array<const char*, TransferWayCount> TransferWayCaptions = {
    "Data only",
    "tar stream",
    "rsync",
    "rsync or scp over SSH",
    "HTTP, one connection",
    "HTTP, a connection per file",
    "Custom",
};

// The rows of the panel, top to bottom, and their places in the focus
// order.
struct TRows {
    // Left and Right are the panel's edges and stay put, Top is the current row, and Tab is the
    // next free place in the focus order.
    int Left;
    int Top;
    int Right;
    int Tab;

    // A row: a label and its field, Width wide.
    void Add(TLabel& Label, const char* LabelName, const char* Caption, TControl& Field,
             const char* FieldName, int Width = FieldWidth) {
        SetupLabel(Label, LabelName, Caption, Left, Top + 3, LabelWidth, 13, &Field);
        // Each field uses up one place in the focus order, so the order of the Add calls is the
        // order in which the Tab key visits the fields.
        SetupControl(Field, FieldName, Left + FieldColumn, Top, Width, RowHeight, Tab++);
    }
    // The unit after the row's field.
    void Unit(TLabel& Unit, const char* Name, const char* Caption) const {
        SetupLabel(Unit, Name, Caption, Left + UnitColumn, Top + 3, UnitWidth, 13);
    }
    void Next() { Top += RowStep; }
};

} // namespace

TEstimatorDetails::TEstimatorDetails(TControlList& Window, const TLocaleSeparators& Locale,
                                     TForm* Owner)
    : FWindow(Window), FLocale(Locale), FOwner(Owner) {}

int TEstimatorDetails::Height() {
    // The gap under the last row is left off: 9 * 27 - (27 - 21) = 237 pixels.
    return DetailsRows * RowStep - (RowStep - RowHeight);
}

std::string TEstimatorDetails::TransferWayCaption(TTransferWay Way) {
    // at() throws std::out_of_range for a value that has no caption.
    return TransferWayCaptions.at(static_cast<std::size_t>(Way));
}

// Lays out the rows from top to bottom, then binds the events, and returns the first focus place
// that is still free. Nine fields and the measure button take ten places, so a Tab of 5 comes back
// as 15.
int TEstimatorDetails::Setup(int Left, int Top, int Width, int Tab) {
    SetupControl(pnlDetails, "pnlDetails", Left, Top, Width, Height());
    pnlDetails.SetVisible(false);

    TRows Rows{Left, Top, Left + Width, Tab};
    Rows.Add(lblFiles, "lblFiles", "&Files:", edtFiles, "edtFiles");
    edtFiles.SetMinValue(1);
    edtFiles.AccessibleDescription = "The number of files the data is made of";

    Rows.Next();
    Rows.Add(lblRoundTrip, "lblRoundTrip", "&Round trip:", edtRoundTrip, "edtRoundTrip");
    edtRoundTrip.AccessibleName = "Round trip in milliseconds";
    Rows.Unit(lblRoundTripUnit, "lblRoundTripUnit", "ms");
    // Placed by the panel's right edge and numbered right after the round trip's field, so the
    // focus goes from the field to its button before the next row.
    SetupCaptioned(btnMeasureRoundTrip, "btnMeasureRoundTrip", "&Measure...",
                   Rows.Right - ButtonWidth, Rows.Top, ButtonWidth, RowHeight, Rows.Tab++);
    btnMeasureRoundTrip.AccessibleName = "Measure the round trip";

    Rows.Next();
    // This field has neither unit nor button beside it, so it runs from the field column to the
    // panel's right edge.
    Rows.Add(lblTransferMethod, "lblTransferMethod", "Mo&ved as:", cbTransferMethod,
             "cbTransferMethod", Width - FieldColumn);
    // The captions go in by their order in the table, which makes an item's index equal to the
    // value of its way.
    for (const char* Caption : TransferWayCaptions) {
        cbTransferMethod.AddItem(Caption);
    }
    cbTransferMethod.DropDownCount = TransferWayCount;
    cbTransferMethod.AccessibleName = "Moved as";
    cbTransferMethod.AccessibleDescription = "The way the data moves";
    cbTransferMethod.SetItemIndex(static_cast<int>(TTransferWay::DataOnly));

    Rows.Next();
    // Short enough for the label column of the inputs above.
    Rows.Add(lblRoundTripsPerFile, "lblRoundTripsPerFile",
             "R&ound trips/file:", edtRoundTripsPerFile, "edtRoundTripsPerFile");
    edtRoundTripsPerFile.AccessibleName = "Round trips per file";
    Rows.Next();
    Rows.Add(lblPerFileTime, "lblPerFileTime", "&Per-file time:", edtPerFileTime, "edtPerFileTime");
    edtPerFileTime.AccessibleName = "Per-file time in milliseconds";
    Rows.Unit(lblPerFileTimeUnit, "lblPerFileTimeUnit", "ms");
    Rows.Next();
    Rows.Add(lblFramingBytes, "lblFramingBytes", "Framin&g bytes:", edtFramingBytes,
             "edtFramingBytes");
    edtFramingBytes.AccessibleDescription = "Bytes sent with every file beside its data";
    Rows.Next();
    Rows.Add(lblSetupTime, "lblSetupTime", "Set-up dela&y:", edtSetupTime, "edtSetupTime");
    edtSetupTime.AccessibleName = "Set-up delay in seconds";
    Rows.Unit(lblSetupTimeUnit, "lblSetupTimeUnit", "s");
    Rows.Next();
    // The other letters of "set-up round trips" are taken.
    Rows.Add(lblSetupRoundTrips, "lblSetupRoundTrips", "Set-up e&xchanges:", edtSetupRoundTrips,
             "edtSetupRoundTrips");
    edtSetupRoundTrips.AccessibleName = "Set-up round trips";
    edtSetupRoundTrips.AccessibleDescription =
        "Round trips that the set-up waits for before the data flows: a connection's "
        "handshake, a protocol's greeting, logging in";
    Rows.Next();
    Rows.Add(lblWorkPerByte, "lblWorkPerByte", "&Work per byte:", edtWorkPerByte, "edtWorkPerByte");
    edtWorkPerByte.AccessibleName = "Work per byte in nanoseconds";
    edtWorkPerByte.AccessibleDescription =
        "The processors' time for every byte beside the link's: a cipher and its checks";
    Rows.Unit(lblWorkPerByteUnit, "lblWorkPerByteUnit", "ns");
    // A number keeps the digits it was typed or measured with, down to a
    // millionth: a round trip on the loopback takes some hundredths of a
    // millisecond.
    for (TNumericField* Number :
         {&edtRoundTrip, &edtPerFileTime, &edtSetupTime, &edtSetupRoundTrips, &edtWorkPerByte}) {
        Number->SetMaxDecimals(DetailMaxDecimals);
    }
    // Bound last, so none of these handlers can run while the rows are still being filled.
    BindEvents();
    return Rows.Tab;
}

// Gives every number field its limit, unit and messages, then its change handler. The handlers
// keep a pointer to this object, so it has to stay where it is for as long as they can run.
void TEstimatorDetails::BindEvents() {
    // The largest number each field takes, its unit and its name in a
    // message: a count of files up to what 64 bits hold, every other detail
    // up to 10^15, which its field shows to the digit.
    const struct {
        TNumericField& Field;
        const char* Subject;
        Extended Max;
        const char* Unit;
    } Limits[] = {
        {edtFiles, "Files", MaxFiles, "files"},
        {edtRoundTrip, "Round trip", MaxDetail, "ms"},
        {edtRoundTripsPerFile, "Round trips per file", MaxDetail, ""},
        {edtPerFileTime, "Per-file time", MaxDetail, "ms"},
        {edtFramingBytes, "Framing bytes", MaxDetail, "bytes"},
        {edtSetupTime, "Set-up delay", MaxDetail, "s"},
        {edtSetupRoundTrips, "Set-up exchanges", MaxDetail, ""},
        {edtWorkPerByte, "Work per byte", MaxDetail, "ns"},
    };
    for (const auto& L : Limits) {
        // The handlers outlive Limits, which is local to this method, so they capture copies of
        // the texts and the maximum and not the entry L.
        TNumericField* Field = &L.Field;
        const std::string Subject = L.Subject;
        const std::string Unit = L.Unit;
        const Extended Max = L.Max;
        Field->UnitName = Unit;
        // Only the upper end is checked here; the smallest number of files is set by SetMinValue
        // in Setup.
        Field->InRange = [Max](Extended Value, int) { return Value <= Max; };
        Field->OnOutOfRange = [this, Subject, Max, Unit] {
            InputError(AtMostText(Subject, Max, Unit, FLocale.Thousands));
        };
        Field->OnUnknownUnit = [this, Subject, Unit](const std::string& Word) {
            InputError(NotAUnitText(Subject, Word, Unit.empty() ? "none" : Unit));
        };
    }

    // A count typed by hand no longer belongs to the walk's sizes.
    edtFiles.OnChange = [this] {
        FFileSizes.reset();
        Changed();
    };
    // The round trip is no part of a way's numbers, so changing it recalculates but leaves the
    // chosen way as it is.
    edtRoundTrip.OnChange = [this] { Changed(); };
    cbTransferMethod.OnChange = [this] { cbTransferMethodChange(); };
    for (TNumericField* Number : {&edtRoundTripsPerFile, &edtPerFileTime, &edtFramingBytes,
                                  &edtSetupTime, &edtSetupRoundTrips, &edtWorkPerByte}) {
        Number->OnChange = [this] { TransferNumberChange(); };
    }
}

// The callbacks may be left unset, and calling an empty std::function would throw, so each is
// tested before its call.
void TEstimatorDetails::InputError(const std::string& Message) {
    if (OnInputError) {
        OnInputError(Message);
    }
}

void TEstimatorDetails::Changed() {
    if (OnChange) {
        OnChange();
    }
}

TDetailsInputs TEstimatorDetails::Inputs() const {
    TDetailsInputs D;
    D.Open = Open();
    D.Files = edtFiles.Value();
    D.FileSizes = FFileSizes;
    D.RoundTripMilliseconds = edtRoundTrip.Value();
    D.Way = TransferWay();
    // Way is what the list shows and ChosenWay what was last picked or handed in. They differ once
    // a number typed by hand has moved the list to "Custom".
    D.ChosenWay = FChosenWay;
    // The values are matched by position, so their order must follow TWayNumbers.
    D.Numbers = {edtRoundTripsPerFile.Value(), edtPerFileTime.Value(),     edtFramingBytes.Value(),
                 edtSetupTime.Value(),         edtSetupRoundTrips.Value(), edtWorkPerByte.Value()};
    D.PadToBlock = FPadToBlock;
    // While "Custom" is showing, the fields themselves are the custom numbers; under another way
    // the remembered ones are passed on, so they are not lost.
    D.Custom = D.Way == TTransferWay::Custom ? TCustomWay{D.Numbers, FPadToBlock} : FCustom;
    return D;
}

TTransferWay TEstimatorDetails::TransferWay() const {
    const int Index = cbTransferMethod.ItemIndex();
    // An index outside the list, such as -1 for no selection, counts as data only.
    return Index >= 0 && Index < TransferWayCount ? static_cast<TTransferWay>(Index)
                                                  : TTransferWay::DataOnly;
}

// Takes over a way from the caller without calling OnWayChosen. FCustom has to be set first,
// because ShowTransferWay reads the numbers of "Custom" from it.
void TEstimatorDetails::TakeChosenWay(TTransferWay Way, const TCustomWay& Custom) {
    FChosenWay = Way;
    FCustom = Custom;
    ShowTransferWay(Way);
}

// Shows a way and fills the six fields with its numbers, taken from FCustom for "Custom" and from
// the way's method otherwise. The round trip and the number of files are left alone.
void TEstimatorDetails::ShowTransferWay(TTransferWay Way) {
    cbTransferMethod.SetItemIndex(static_cast<int>(Way));
    const TTransferMethod M = TransferWayMethod(Way);
    const bool Custom = Way == TTransferWay::Custom;
    const TWayNumbers N = Custom ? FCustom.Numbers : TWayNumbers::Of(M);
    const std::uint32_t Pad = Custom ? FCustom.PadToBlock : M.PadToBlock;
    // Compared before FPadToBlock is overwritten, and that is overwritten before the fields
    // change, so a handler that calls Inputs sees the new padding.
    const bool PaddingChanged = FPadToBlock != Pad;
    FPadToBlock = Pad;
    // While this flag is up, TransferNumberChange takes the new numbers as part of the way.
    // Without it the first changed field would switch the list to "Custom" and overwrite FCustom
    // with a mixture of two ways. It has to outlast the whole filling below.
    const TScopedFlag Filling(FFillingWay);
    // Once when a number or the padding changed, else not at all.
    WithOneCalculation([&] {
        edtRoundTripsPerFile.SetValue(N.RoundTripsPerFile);
        edtPerFileTime.SetValue(N.PerFileMilliseconds);
        edtFramingBytes.SetValue(N.FramingBytes);
        edtSetupTime.SetValue(N.SetupSeconds);
        edtSetupRoundTrips.SetValue(N.SetupRoundTrips);
        edtWorkPerByte.SetValue(N.WorkPerByteNanoseconds);
        // The padding has no field of its own here, so no change handler would report it.
        if (PaddingChanged) {
            Changed();
        }
    });
}

void TEstimatorDetails::cbTransferMethodChange() {
    FChosenWay = TransferWay();
    // "Custom" brings back its last numbers; the first time, it starts from
    // the numbers as they are.
    if (FChosenWay == TTransferWay::Custom && FCustom == TCustomWay{}) {
        // The list already shows "Custom", so Inputs reads the fields as they stand: going from
        // "rsync" to "Custom" starts with the numbers and padding of rsync. No field changes on
        // this path, hence the explicit Changed.
        FCustom = Inputs().Custom;
        Changed();
    } else {
        ShowTransferWay(FChosenWay);
    }
    // Remembered with the numbers it shows.
    if (OnWayChosen) {
        OnWayChosen();
    }
}

// Shared by the six numbers that make up a way. An edit turns the way into "Custom"; a fill by
// ShowTransferWay only passes the change on.
void TEstimatorDetails::TransferNumberChange() {
    if (!FFillingWay) {
        // The list has to move first, because Inputs takes Custom from the fields only while
        // "Custom" is showing. FChosenWay is not assigned here, so Clear can return to the way
        // picked before the edit.
        cbTransferMethod.SetItemIndex(static_cast<int>(TTransferWay::Custom));
        FCustom = Inputs().Custom;
        if (OnCustomChanged) {
            OnCustomChanged();
        }
    }
    Changed();
}

void TEstimatorDetails::SetRoundTripMilliseconds(Extended Ms) {
    edtRoundTrip.SetValue(Ms);
}

void TEstimatorDetails::SetFiles(std::uint64_t Files,
                                 const std::optional<TFileSizeHistogram>& Sizes) {
    // The count goes first: its change handler drops FFileSizes, so sizes stored before it would
    // be lost.
    edtFiles.SetValue(static_cast<Extended>(Files));
    FFileSizes = Sizes;
}

// Goes back to one file, no round trip and the way last chosen, with that way's own numbers. After
// "rsync" was picked and a number edited, the list returns to "rsync", while the edited numbers
// stay in FCustom for the next choice of "Custom".
void TEstimatorDetails::Clear() {
    WithOneCalculation([&] {
        edtFiles.SetValue(1);
        // Dropped here as well, so that it does not depend on the count changing: it may have been
        // 1 already.
        FFileSizes.reset();
        edtRoundTrip.SetValue(0);
        ShowTransferWay(FChosenWay);
    });
}

namespace {

// A part of the time: days at most, seconds to hundredths.
std::string PartText(Extended Seconds) {
    // Anything under half a hundredth would round to 0.00, so 0.004 reads "less than 0.01
    // seconds", while a true 0 goes on to the text below.
    if (Seconds > 0 && Seconds < 0.005L) {
        return "less than 0.01 seconds";
    }
    const std::string Text = FormatDuration(BreakDownPeriod(Seconds, true), false);
    return Text.empty() ? "0 seconds" : Text;
}

std::string MillisecondsText(Extended Ms) {
    const std::string Number = FormatFixed(Ms, DisplayDecimals(Ms));
    // The singular is decided by the text shown and not by the value, so number and word agree
    // after rounding.
    return Number + (Number == "1" ? " millisecond" : " milliseconds");
}

// The set-up's round trips beside its fixed time, when it waits for any:
// " (1.4 seconds + 11 round trips)".
std::string SetupRoundTripsText(const TTransferPlan& Plan) {
    const TTransferMethod& M = Plan.Method;
    // Round trips that take no time are not worth naming, so with a round trip of 0 the set-up
    // stands without brackets.
    if (!(M.SetupRoundTrips > 0 && Plan.RoundTripSeconds > 0)) {
        return {};
    }
    const std::string Count = FormatFixed(M.SetupRoundTrips, DisplayDecimals(M.SetupRoundTrips));
    const std::string Waits = Count + (Count == "1" ? " round trip" : " round trips");
    // Without a fixed time the sum shrinks to the round trips alone, as in " (11 round trips)".
    return " (" + (M.SetupSeconds > 0 ? PartText(M.SetupSeconds) + " + " : std::string()) + Waits +
           ")";
}

} // namespace

// Builds the hint's list of parts, leaving out those that are zero. Plan must be the one that Time
// was worked out from, since the number of files and the set-up's round trips come from it.
std::string TEstimatorDetails::TimePartsText(const TTransferTime& Time,
                                             const TTransferPlan& Plan) const {
    // When the data is the only part, a breakdown would just repeat the whole time, so the text
    // stays empty.
    if (Time.Files == 0 && Time.SlowStart == 0 && Time.Setup == 0 && Time.Processing == 0) {
        return {};
    }
    std::string Text = "Data: " + PartText(Time.Data);
    if (Time.Files != 0) {
        // The mean time of one file in seconds: 20 seconds over 1000 files give 0.02, shown as 20
        // milliseconds. The bracket adds "alongside the data" when the two overlap, since the
        // parts then do not simply add up.
        const Extended PerFile = Time.Files / static_cast<Extended>(Plan.Files);
        Text += "; files: " + PartText(Time.Files) + " (" +
                FormatGroupedCount(Plan.Files, FLocale.Thousands) + " \u00d7 " +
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
