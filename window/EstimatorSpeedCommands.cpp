// The bandwidth and transfer speed commands of the main window: a preset, a
// network card's link speed or current rate, the speed computed from a size
// and a time, or the speed of a download; the round trip, from a download's
// handshake or from handshakes of their own; and the efficiency that the
// link's protocols leave.
#include "speedsources/AdaptersDlg.h"
#include "speedsources/MeasureDlg.h"
#include "speedsources/PresetsDlg.h"
#include "speedsources/ProtocolOverheadDlg.h"
#include "speedsources/RoundTripDlg.h"
#include "speedsources/SpeedSources.h"
#include "speedsources/TimeDlg.h"
#include "window/EstimatorForm.h"

#include <memory>

namespace zovorad {

// Each command frees its dialog in every case: the unique_ptr does it when
// the command returns or an error leaves it.

void TEstimatorForm::miPresetsClick() {
    if (FServices.SpeedSources == nullptr) {
        return;
    }
    std::unique_ptr<TPresetsDialog> Dialog = FServices.SpeedSources->CreatePresetsDialog();
    if (Dialog->Execute()) {
        ApplyBandwidthPreset(Dialog->Preset());
    }
}

void TEstimatorForm::miAdaptersClick() {
    if (FServices.SpeedSources == nullptr) {
        return;
    }
    std::unique_ptr<TAdaptersDialog> Dialog = FServices.SpeedSources->CreateAdaptersDialog(Multiples());
    if (!Dialog->Execute()) {
        return;
    }
    if (Dialog->RateChosen()) {
        // What the card moves right now: the pace of a running transfer.
        ApplyTransferSpeed(MakeTransferSpeed(Dialog->RateBytesPerSecond(), Multiples()));
        return;
    }
    // A card reports its link speed in steps of 1000, whatever the
    // multiples in force: with decimal units 1 Gbps is then its rate. The
    // dialog closes with OK only for a card whose speed is known.
    ApplyBandwidthPreset(MakeBandwidth(0, static_cast<Extended>(*Dialog->Card().LinkSpeed)));
}

void TEstimatorForm::miTimetoSpeedClick() {
    if (FServices.SpeedSources == nullptr) {
        return;
    }
    const int SizeIndex = cbSizeUnit.ItemIndex();
    std::unique_ptr<TTimeDialog> Dialog = FServices.SpeedSources->CreateTimeDialog(
        edtDataSize.Value(), static_cast<TSizeUnit>(SizeIndex < 0 ? 0 : SizeIndex), Multiples());
    if (!Dialog->Execute()) {
        return;
    }
    // The window recalculates once, from the final size and speed: on the
    // way the new size unit holds the old number for a moment (1 EB taken
    // into a window that showed 700 MB passes through 700 EB), which must
    // not show a range message for inputs that are fine in the end.
    WithOneCalculation([&] {
        if (Dialog->SizeChanged()) {
            cbSizeUnit.SetItemIndex(Dialog->Unit());
            cbSizeUnitChange();
            edtDataSize.SetValue(Dialog->Value());
        }

        ApplyTransferSpeed(Dialog->Speed());
    });
}

void TEstimatorForm::ApplyTransferSpeed(const TTransferSpeed& Speed) {
    cbTransferUnit.SetItemIndex(Speed.Unit);
    // The speed field takes the decimals of its new unit, as when the user
    // chooses a unit, and only then is the speed written, so that it is not
    // cut to the old unit's decimals first: 1.337 MB/s does not read as
    // 1 MB/s because the field held whole B/s before. (Applying the decimals
    // may round the old number and convert it in passing, as choosing the
    // unit by hand does; the new speed then converts again.) The speed is
    // used as computed, not as its unit's decimals show it: 700 MB in one
    // day is 8.296... KB/s, shown as 8.30, and the estimate then reads one
    // day, not 23 hours and 59 minutes.
    edtTransferSpeed.SetDecimals(TransferDecimals(Speed.Unit));
    edtTransferSpeed.SetExactValue(Speed.Value);
    edtTransferSpeedChange();
}

void TEstimatorForm::miMeasureSpeedClick() {
    if (FServices.SpeedSources == nullptr) {
        return;
    }
    std::unique_ptr<TMeasureDialog> Dialog = FServices.SpeedSources->CreateMeasureDialog();
    Dialog->SetMultiples(Multiples());
    // The last address confirmed in this run (never stored), and the
    // seconds kept with the choices.
    Dialog->edtUrl.SetText(FMeasureUrl);
    Dialog->edtSeconds.SetValue(FDialogChoices.MeasureSeconds);
    const bool Ok = Dialog->Execute();
    if (!Dialog->ConfirmedUrl().empty()) {
        FMeasureUrl = Dialog->ConfirmedUrl();
        FDialogChoices.MeasureSeconds = static_cast<int>(Dialog->edtSeconds.AsInteger());
        SaveChoices();
    }
    if (Ok) {
        ApplyTransferSpeed(MakeTransferSpeed(Dialog->BytesPerSecond(), Multiples()));
        // The handshake took one round trip to the server. Through a proxy
        // or after a redirect it is not known, and the round trip stays.
        if (Dialog->HandshakeSeconds()) {
            Details.SetRoundTripMilliseconds(*Dialog->HandshakeSeconds() * 1000);
        }
    }
}

void TEstimatorForm::btnMeasureRoundTripClick() {
    if (FServices.SpeedSources == nullptr) {
        return;
    }
    std::unique_ptr<TRoundTripDialog> Dialog = FServices.SpeedSources->CreateRoundTripDialog();
    if (Dialog->Execute()) {
        Details.SetRoundTripMilliseconds(Dialog->Milliseconds());
    }
}

void TEstimatorForm::miProtocolOverheadClick() {
    if (FServices.SpeedSources == nullptr) {
        return;
    }
    std::unique_ptr<TProtocolOverheadDialog> Dialog =
        FServices.SpeedSources->CreateProtocolOverheadDialog();
    // The dialog opens with the link that OK took last, in this run or an
    // earlier one.
    if (const auto Link = LinkFramingFromText(FDialogChoices.LinkFraming)) {
        Dialog->SetLink(*Link);
    }
    if (Dialog->Execute()) {
        edtNetworkEfficiency.SetValue(Dialog->WholePercent());
        FDialogChoices.LinkFraming = LinkFramingText(Dialog->Link());
    }
}

} // namespace zovorad
