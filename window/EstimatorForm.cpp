// The estimator window's model: its events, the estimate recomputed from its
// inputs, and the moves of the inputs between the controls and their plain
// values.
#include "window/EstimatorForm.h"

#include "core/ByteSizeTexts.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zovorad {

namespace {

// The byte counts that the estimate takes are below 2^63.
constexpr Extended MaxByteCount = 9223372036854775807.0L;

// The selected entry of a unit list as an ordinal; the lists are filled at
// start-up and always have a selection afterwards.
int UnitOf(const TComboBox& List) {
    return std::max(List.ItemIndex(), 0);
}

// Fills a unit list with the names of its Count units.
template <class TUnit> void FillUnits(TComboBox& List, int Count, std::string (*Name)(TUnit)) {
    List.ClearItems();
    for (int I = 0; I < Count; ++I) {
        List.AddItem(Name(static_cast<TUnit>(I)));
    }
}

} // namespace

TEstimatorForm::TEstimatorForm(const TEstimatorServices& Services)
    : TForm(Services.Host), FServices(Services) {
    SetupSizeRow();
    SetupTransferRow();
    SetupBandwidthRow();
    SetupEfficiencyRow();
    SetupResults();
    SetupBottomRow();
    SetupDetails();
    SetupSizeMenu();
    SetupTransferMenu();
    SetupBandwidthMenu();
    SetupEfficiencyMenu();
    BindEvents();
    FormCreate();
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
    // A number or a unit that a field cannot take is refused with a message
    // that names the field.
    edtDataSize.InRange = [this](Extended Value, int Unit) {
        FRefusedSizeUnit = std::max(Unit, 0);
        return SizeInRange(Value, Unit);
    };
    edtDataSize.OnOutOfRange = [this] {
        const Extended Max = MaxByteCount / UnitMultiple(FRefusedSizeUnit, Multiples());
        ShowInputError(AtMostText("Data size", Max,
                                  SizeUnitName(static_cast<TSizeUnit>(FRefusedSizeUnit)),
                                  FServices.Locale.Thousands));
    };
    for (auto [Field, Subject] :
         {std::pair{&edtDataSize, "Data size"}, std::pair{&edtTransferSpeed, "Transfer speed"},
          std::pair{&edtBandwidth, "Bandwidth"}}) {
        Field->OnUnknownUnit = [this, Field, Subject](const std::string& Word) {
            std::string Units;
            for (const std::string& Item : Field->UnitList->Items()) {
                Units += (Units.empty() ? "" : ", ") + Item;
            }
            ShowInputError(NotAUnitText(Subject, Word, Units));
        };
    }
    edtNetworkEfficiency.OnUnknownUnit = [this](const std::string& Word) {
        ShowInputError(NotAUnitText("Network efficiency", Word, "%"));
    };
    Details.OnInputError = [this](const std::string& Message) { ShowInputError(Message); };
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

    btnDetails.OnClick = [this] { btnDetailsClick(); };
    Details.btnMeasureRoundTrip.OnClick = [this] { btnMeasureRoundTripClick(); };
    Details.OnChange = [this] { Calculate(); };
    Details.OnWayChosen = [this] { SaveChoices(); };
    Details.OnCustomChanged = [this] { SaveChoices(); };
    Details.WithOneCalculation = [this](const std::function<void()>& Steps) {
        WithOneCalculation(Steps);
    };

    btnHelp.OnClick = [this] { btnHelpClick(); };
    btnAbout.OnClick = [this] { btnAboutClick(); };
    btnClear.OnClick = [this] { btnClearClick(); };
}

// ---------------------------------------------------------------------------
// The inputs between the controls and their values

TEstimatorInputs TEstimatorForm::Inputs() const {
    TEstimatorInputs In;
    In.DataSize = {edtDataSize.Value(), UnitOf(cbSizeUnit)};
    In.TransferSpeed = {edtTransferSpeed.Value(), UnitOf(cbTransferUnit)};
    In.Bandwidth = {edtBandwidth.Value(), UnitOf(cbBandwidthUnit)};
    In.Efficiency = static_cast<Extended>(edtNetworkEfficiency.AsInteger());
    In.DecimalUnits = chkDecimalUnits.Checked();
    In.ShortEta = btnEta.Pressed();
    In.Converter = {miConvertAutomatically.Checked(), miUseTheSameMultiple.Checked(),
                    miSetMaximumEfficiency.Checked()};
    In.Details = Details.Inputs();
    return In;
}

TMultiples TEstimatorForm::Multiples() const {
    return Inputs().Multiples();
}

TChoices TEstimatorForm::Choices() const {
    return Inputs().Choices(FDialogChoices);
}

void TEstimatorForm::ApplyChoices(const TChoices& Choices) {
    FDialogChoices = Choices;
    TEstimatorInputs In = Inputs();
    In.TakeChoices(Choices);
    chkDecimalUnits.SetChecked(In.DecimalUnits);
    btnEta.SetPressed(In.ShortEta);
    miConvertAutomatically.SetChecked(In.Converter.Automatically);
    miUseTheSameMultiple.SetChecked(In.Converter.SameMultiple);
    miSetMaximumEfficiency.SetChecked(In.Converter.MaximumEfficiency);
    btnDetails.SetPressed(In.Details.Open);
    Details.SetOpen(In.Details.Open);
    PlaceDetails();
    Details.TakeChosenWay(In.Details.ChosenWay, In.Details.Custom);
}

void TEstimatorForm::SaveChoices() {
    if (FServices.Settings != nullptr) {
        FServices.Settings->Save(Choices());
    }
}

void TEstimatorForm::ShowConversion(const TEstimatorInputs& Converted,
                                    const TBandwidthConversion& C) {
    // The bandwidth field ends with the conversion's decimals. It first
    // shows enough decimals for both its old and its new number, so that
    // neither is rounded on the way; the value is written before the unit is
    // selected, and the decimals are settled once the unit is in place.
    //
    // The bandwidth is used exactly as converted, whatever its decimals show:
    // a speed computed from a size and a time has more decimals than any
    // field shows, and the estimate must give that time back.
    edtBandwidth.SetDecimals(std::max(edtBandwidth.Decimals(), C.Decimals));
    edtBandwidth.SetExactValue(Converted.Bandwidth.Value);
    cbBandwidthUnit.SetItemIndex(Converted.Bandwidth.Unit);
    edtBandwidth.SetDecimals(C.Decimals);
    if (Converted.Converter.MaximumEfficiency) {
        edtNetworkEfficiency.SetValue(Converted.Efficiency);
    }
}

// ---------------------------------------------------------------------------
// Start-up and the bottom row

void TEstimatorForm::FormCreate() {
    if (FServices.Settings != nullptr) {
        ApplyChoices(FServices.Settings->Load());
    }
    const TEstimatorInputs Start;
    FillUnits(cbSizeUnit, SizeUnitCount, SizeUnitName);
    cbSizeUnit.SetItemIndex(Start.DataSize.Unit);
    FillUnits(cbTransferUnit, TransferUnitCount, TransferUnitName);
    cbTransferUnit.SetItemIndex(Start.TransferSpeed.Unit);
    FillUnits(cbBandwidthUnit, BandwidthUnitCount, BandwidthUnitName);
    cbBandwidthUnit.SetItemIndex(Start.Bandwidth.Unit);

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
    const TEstimatorInputs Start;
    edtDataSize.SetValue(Start.DataSize.Value);
    cbSizeUnit.SetItemIndex(Start.DataSize.Unit);
    edtDataSize.SetDecimals(SizeDecimals(Start.DataSize.Unit));

    edtTransferSpeed.SetValue(Start.TransferSpeed.Value);
    cbTransferUnit.SetItemIndex(Start.TransferSpeed.Unit);
    edtTransferSpeed.SetDecimals(TransferDecimals(Start.TransferSpeed.Unit));

    edtBandwidth.SetValue(Start.Bandwidth.Value);
    cbBandwidthUnit.SetItemIndex(Start.Bandwidth.Unit);
    edtBandwidth.SetDecimals(BandwidthDecimals(Start.Bandwidth.Unit));

    edtNetworkEfficiency.SetValue(Start.Efficiency);
    Details.Clear();
}

void TEstimatorForm::btnHelpClick() {
    FServices.Boxes.MessageBox(HelpText(Multiples(), FServices.Locale), "Help",
                               TMsgIcon::Information);
}

void TEstimatorForm::btnAboutClick() {
    FServices.Boxes.ShowInformation("About", AboutText(), "&OK");
}

// ---------------------------------------------------------------------------
// Recalculation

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
    try {
        const TEstimatorInputs In = Inputs();
        const std::optional<TEstimatorInputs::TResult> R = In.Estimate();
        if (!R) {
            // Without a time, the size in bytes is still known.
            ClearResults();
            if (const std::optional<std::uint64_t> Bytes = In.Length()) {
                ShowLength(In, *Bytes);
            }
            return;
        }
        ShowResults(In, *R);
    } catch (const ERangeError&) {
        ClearResults();
        ShowRangeError();
    } catch (...) {
        ClearResults();
        throw;
    }
}

void TEstimatorForm::ShowResults(const TEstimatorInputs& In, const TEstimatorInputs::TResult& R) {
    const TTransferEstimate& E = R.Estimate;
    edtActualSpeed.SetText(MakeTransferSpeed(E.Speed, In.Multiples()).Description);

    ShowLength(In, E.Size);

    const Extended T = E.Period.TotalSeconds;
    std::string Eta;
    // A time just under a second whose hundredths round up to 1.00 reads as
    // one second, not as "0 milliseconds".
    if (T >= 1 || E.Period.Seconds >= 1) {
        Eta = FormatDuration(E.Period, !In.ShortEta);
    } else if (T > 0) {
        // One rule below a second, in both forms: the milliseconds of the
        // whole time, or less than one.
        const long long Ms = std::llround(T * 1000);
        Eta = Ms == 0 ? std::string("less than one millisecond")
                      : "less than one second (" + std::to_string(Ms) +
                            (Ms == 1 ? " millisecond)" : " milliseconds)");
    } else {
        Eta = E.Speed > 0 ? "immediately" : "never";
    }
    edtEstimatedTime.SetText(Eta);
    const std::string TimeParts = R.Plan ? Details.TimePartsText(R.Time, *R.Plan) : std::string();
    edtEstimatedTime.SetHint(EstimatedTimeHint(Eta, E, TimeParts));
}

void TEstimatorForm::ShowLength(const TEstimatorInputs& In, std::uint64_t Bytes) {
    const std::string Length = FormatGroupedCount(Bytes, FServices.Locale.Thousands) + " Bytes";
    edtContentLength.SetText(Length);
    // A short size from one KB on: 1024 or 1000 bytes. A count wider than
    // its box is written whole in the hint too.
    const bool OneKilobyte = static_cast<Extended>(Bytes) >= UnitMultiple(1, In.Multiples());
    std::string LengthHint = OneKilobyte ? FormatByteSize(Bytes, -1, In.Multiples()) : "";
    if (FServices.Measure.TextWidth(Length) > FServices.Measure.FieldInnerWidth(edtContentLength)) {
        LengthHint = Length + (LengthHint.empty() ? "" : "\n" + LengthHint);
    }
    edtContentLength.SetHint(LengthHint);
}

std::string TEstimatorForm::EstimatedTimeHint(const std::string& Eta, const TTransferEstimate& E,
                                              const std::string& TimeParts) {
    std::string Hint;
    if (FServices.Measure.TextWidth(Eta) > FServices.Measure.FieldInnerWidth(edtEstimatedTime)) {
        Hint = Eta;
    }
    if (!TimeParts.empty()) {
        Hint += (Hint.empty() ? "" : "\n") + TimeParts;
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
    const TEstimatorInputs In = Inputs();
    // The details, when they count: the files, the round trip, the way and
    // the parts of the time.
    std::string Way;
    std::string Parts;
    if (const std::optional<TEstimatorInputs::TResult> R = In.Estimate(); R && R->Plan) {
        Parts = Details.TimePartsText(R->Time, *R->Plan);
        if (!Parts.empty()) {
            const Extended Ms = In.Details.RoundTripMilliseconds;
            Way = ", " + FormatGroupedCount(R->Plan->Files, FServices.Locale.Thousands) +
                  (R->Plan->Files == 1 ? " file, " : " files, ") +
                  FormatFixed(Ms, std::clamp(CountDecimals(Ms), 0, 6)) + " ms round trip, " +
                  TEstimatorDetails::TransferWayCaption(In.Details.Way);
            Parts = " (" + Parts + ")";
        }
    }
    return FormatFixed(In.DataSize.Value, edtDataSize.Decimals()) + " " +
           SizeUnitName(static_cast<TSizeUnit>(In.DataSize.Unit)) + " at " +
           FormatFixed(In.Bandwidth.Value, edtBandwidth.Decimals()) + " " +
           BandwidthUnitName(static_cast<TBandwidthUnit>(In.Bandwidth.Unit)) + ", " +
           FormatFixed(In.Efficiency, 0) + " % efficiency" +
           // Read in binary units, a decimal estimate would mislead.
           (In.Multiples() == TMultiples::Decimal ? ", decimal units (1 KB = 1000 bytes)" : "") +
           Way + ": " + edtActualSpeed.Text() + ", " + edtEstimatedTime.Text() + Parts;
}

void TEstimatorForm::ShowRangeError() {
    ShowInputError(RangeErrorText);
}

void TEstimatorForm::ShowInputError(const std::string& Message) {
    FServices.Boxes.MessageBox(Message, ApplicationTitle, TMsgIcon::Error);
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

// ---------------------------------------------------------------------------
// Transfer-speed converter

void TEstimatorForm::edtTransferSpeedChange() {
    const TEstimatorInputs In = Inputs();
    miConvertToBandwidth.SetEnabled(In.TransferSpeed.Value > 0);
    if (In.TransferSpeed.Value > 0 && In.Converter.Automatically) {
        miConvertToBandwidthClick();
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
    TEstimatorInputs In = Inputs();
    std::optional<TBandwidthConversion> Conversion;
    try {
        Conversion = ConvertToBandwidth(In);
    } catch (const ERangeError&) {
        // Said as the recalculation says it for speeds out of range; the
        // inputs stay as they are.
        ShowRangeError();
        return;
    }
    if (Conversion) {
        ShowConversion(In, *Conversion);
        Calculate();
    }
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

// ---------------------------------------------------------------------------
// The details part

void TEstimatorForm::btnDetailsClick() {
    btnDetails.SetPressed(!btnDetails.Pressed());
    Details.SetOpen(btnDetails.Pressed());
    PlaceDetails();
    SaveChoices();
    Calculate();
}

void TEstimatorForm::SetSourceSize(Extended Bytes, std::optional<std::uint64_t> Files,
                                   const std::optional<TFileSizeHistogram>& Sizes) {
    WithOneCalculation([&] {
        SetSizeInBytes(Bytes);
        if (Files) {
            Details.SetFiles(*Files, Sizes);
        }
    });
}

void TEstimatorForm::edtDataSizeChange() {
    // Sizes from a walk describe the walk's bytes only.
    Details.ForgetFileSizes();
    Calculate();
}

} // namespace zovorad
