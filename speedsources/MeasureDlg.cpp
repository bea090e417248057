/*
 * Times a download to find the speed of a link. A press of OK checks the address, then Measure
 * runs the HTTP request through the work runner, where TMeterSink adds the body's bytes to a
 * TRateMeter and ends the transfer at Stop or at the time limit. The measuring window draws its
 * figures from snapshots of that same meter. After the run, btnOkClick takes a last snapshot and
 * either stores the rate and closes the dialog or explains why there is none. The meter is a local
 * of btnOkClick, so the view, window and sink that refer to it must not outlast that call.
 */
#include "speedsources/MeasureDlg.h"

#include "core/ByteSizeTexts.h"
#include "core/NumberTexts.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace zovorad {

namespace {

// Counts the body into the meter and ends the download at Stop or when the
// time is up.
class TMeterSink : public IHttpBodySink {
public:
    TMeterSink(TRateMeter& Meter, const TWorkContext& Context, Extended Limit)
        : FMeter(Meter), FContext(Context), FLimit(Limit) {}

    // Counts before asking whether to go on, so the piece that arrives as the limit passes or Stop
    // is pressed still enters the rate.
    bool Received(std::size_t Count) override {
        FMeter.Add(Count);
        return Continue();
    }
    // The limit itself is excluded: with 10 seconds, an elapsed time of exactly 10 already ends
    // the download.
    bool Continue() override { return !FContext.Stopped() && FMeter.Elapsed() < FLimit; }

private:
    TRateMeter& FMeter;
    const TWorkContext& FContext;
    Extended FLimit;
};

} // namespace

TMeasureFigures MeasureFigures(const TRateSnapshot& Snapshot, TMultiples Multiples) {
    TMeasureFigures Figures;
    Figures.Received = FormatByteSize(Snapshot.Bytes, 2, Multiples);
    Figures.Elapsed = FormatFixed(Snapshot.Elapsed, 1) + " s";
    // Until a second of body has passed, the last second also holds the
    // wait for the first byte: no rate yet.
    const bool FullSecond = Snapshot.Bytes > 0 && Snapshot.Samples.size() >= 4;
    // Samples cover a quarter second each, so four of them make the full second that the current
    // rate needs.
    Figures.CurrentRate = FullSecond
                              ? MakeTransferSpeed(Snapshot.CurrentRate, Multiples).Description
                              : std::string("-");
    // Uses the same test as btnOkClick: a body spread over 0.4 s shows "-", one over 0.5 s shows a
    // rate, so the window shows no average that the dialog would then refuse as a burst.
    Figures.AverageRate = !TMeasureDialog::OneBurst(Snapshot)
                              ? MakeTransferSpeed(Snapshot.AverageRate, Multiples).Description
                              : std::string("-");
    return Figures;
}

std::unique_ptr<TWorkWindow> TMeasureView::MakeWindow(TWorkContext& Context,
                                                      const std::string& /*OwnerTitle*/,
                                                      int RefreshInterval) const {
    // The window gets the meter itself, not this view, so it depends on the meter's lifetime
    // alone.
    return std::make_unique<TMeasureWindow>(Meter, Context, RefreshInterval);
}

TMeasureWindow::TMeasureWindow(TRateMeter& Meter, TWorkContext& Context, int RefreshInterval)
    : TWorkWindow(Context, true, RefreshInterval), FMeter(Meter) {
    Name = "MeasureWindow";
    Caption = "Measuring download speed";
    ClientWidth = 318;
    // Refresh fills these rows by position, so their order must match its Texts array.
    AddRows({{.Name = "lblReceived", .Caption = "Received:", .IsPath = false},
             {.Name = "lblElapsed", .Caption = "Elapsed:", .IsPath = false},
             {.Name = "lblCurrentRate", .Caption = "Current rate:", .IsPath = false},
             {.Name = "lblAverageRate", .Caption = "Average rate:", .IsPath = false}},
            8);
    SetupControl(chtRate, "RateChart", 8, 76, 302, 100);
    PlaceButtons(184);
    btnStop.Default = true;
    btnStop.SetHint("End the measurement now and keep its rate");
}

std::string TMeasureWindow::ChartScale(const std::vector<Extended>& Samples, TMultiples Multiples) {
    // max_element returns the end iterator for an empty range, which must not be dereferenced;
    // hence the separate case before the first sample.
    const Extended Top = Samples.empty() ? 0 : *std::max_element(Samples.begin(), Samples.end());
    return Top > 0 ? MakeTransferSpeed(Top, Multiples).Description : std::string("0 B/s");
}

void TMeasureWindow::Refresh() {
    // One snapshot feeds both the texts and the chart, so they describe the same moment.
    TRateSnapshot Snapshot = FMeter.Snapshot();
    const TMeasureFigures Figures = MeasureFigures(Snapshot, FMeter.Multiples());
    const std::string* Texts[] = {&Figures.Received, &Figures.Elapsed, &Figures.CurrentRate,
                                  &Figures.AverageRate};
    for (std::size_t I = 0; I < std::size(Texts); ++I) {
        SetRow(I, *Texts[I]);
    }
    // The scale must be taken before the next line moves the samples out of the snapshot.
    std::string Scale = ChartScale(Snapshot.Samples, FMeter.Multiples());
    chtRate.SetSamples(std::move(Snapshot.Samples), std::move(Scale));
}

TMeasureDialog::TMeasureDialog(IModalHost& Host, IMessageBoxes& Boxes,
                               const TLocaleSeparators& Locale, IHttpClientFactory& Http,
                               IWorkRunner& Runner, ISteadyClock& Clock)
    : TForm(Host), edtSeconds(FControls, Locale, TValueKind::Whole, 0), FBoxes(Boxes), FHttp(Http),
      FRunner(Runner), FClock(Clock) {
    Caption = "Measure download speed";
    ClientWidth = 282;
    ClientHeight = 136;

    SetupLabel(lblUrl, "lblUrl", "Type &URL of a file to download (HTTP/HTTPS):", 8, 8, 266, 13,
               &edtUrl);
    SetupControl(edtUrl, "edtUrl", 8, 24, 266, 21, 0);
    edtUrl.OnChange = [this] { edtUrlChange(); };

    SetupLabel(lblSeconds, "lblSeconds", "&Measure for at most (seconds):", 8, 56, 180, 13,
               &edtSeconds);
    SetupControl(edtSeconds, "edtSeconds", 199, 53, 75, 21, 1);
    edtSeconds.SetMinValue(1);
    edtSeconds.SetMaxValue(600);
    edtSeconds.Increment = 1;
    edtSeconds.SetValue(10);

    // OK closes the dialog only when its click has measured a rate.
    SetupDialogButtons(btnOk, btnCancel, 105, TModalResult::None);
    btnOk.TabOrder = 2;
    btnOk.OnClick = [this] { btnOkClick(); };
    btnCancel.TabOrder = 3;

    // Runs the handler once by hand so that OK starts disabled while the address is still empty.
    edtUrlChange();
}

void TMeasureDialog::edtUrlChange() {
    // Tests for emptiness only; whether the address can be used is decided in btnOkClick, which
    // can explain a refusal.
    btnOk.SetEnabled(!edtUrl.Text().empty());
}

std::string TMeasureDialog::FailureText(const THttpFailure& Failure, const std::string& Url) {
    return HttpFailureMessage(FailureLead, Failure, Url);
}

std::string TMeasureDialog::BurstText(std::uint64_t Bytes, TMultiples Multiples) {
    return "Nothing was measured: all " + FormatByteSize(Bytes, -1, Multiples) +
           " of the download arrived in one burst, within half a second, which shows the "
           "buffers on the way, not the speed of the link. No rate was taken; please choose a "
           "larger file or another server.";
}

std::string TMeasureDialog::NothingReceivedText(Extended Seconds) {
    // The singular is chosen from the rounded text, not from the number: 1.2 seconds reads "1
    // second", and 0 reads "0 seconds".
    const std::string Whole = FormatFixed(Seconds, 0);
    return "No data of the file arrived in " + Whole + (Whole == "1" ? " second" : " seconds") +
           ": the file may be empty, or the server too busy. Try another address, or try again "
           "later.";
}

// The client is created before the run and released after it, so it outlives the work that uses
// it. The lambda writes Result by reference, and an EAbort from the run passes through to
// btnOkClick without a result.
TGetResult TMeasureDialog::Measure(const std::string& Url, Extended Seconds, TRateMeter& Meter) {
    const std::unique_ptr<IHttpClient> Client = FHttp.CreateHttpClient();
    Client->SetUserAgent(HttpUserAgent);
    Client->SetFollowRedirects(true);
    TGetResult Result;
    FRunner.Run(TMeasureView(Meter), [&](TWorkContext& Context) {
        TMeterSink Sink(Meter, Context, Seconds);
        // Started inside the work, just before the request, so that setting up the client and the
        // view does not use up the time limit.
        Meter.Start();
        Result = Client->Get(Url, Sink, &Context.CancelFlag());
    });
    return Result;
}

void TMeasureDialog::btnOkClick() {
    // Clears the result of an earlier press, so each early return below leaves the dialog open.
    ModalResult = TModalResult::None;
    const std::string Text = edtUrl.Text();
    // Stored before the checks, so an address that is refused or fails to download is remembered
    // too.
    FConfirmedUrl = Text;
    if (const std::string Refusal = UnsupportedAddressText(Text); !Refusal.empty()) {
        ShowDefaultError(FBoxes, Refusal);
        return;
    }
    // A new meter for each press keeps bytes and times of an earlier attempt out of this one.
    TRateMeter Meter(FClock, FMultiples);
    const std::string Url = HttpRequestUrl(Text);
    std::optional<THttpFailure> Failure;
    TGetResult Download;
    try {
        Failure = HttpFailureOf(
            [&] { Download = Measure(Url, static_cast<Extended>(edtSeconds.AsInteger()), Meter); });
    } catch (const EAbort&) {
        return; // cancelled: nothing changes, nothing to explain
    }
    const TRateSnapshot Result = Meter.Snapshot();
    // The order matters: a failed download is reported as such even if some bytes arrived, and an
    // empty one gets its own text before the burst test, whose message would speak of data that
    // never came.
    if (Failure) {
        FBoxes.MessageBox(FailureText(*Failure, Url), ApplicationTitle, TMsgIcon::Error);
    } else if (Result.Bytes == 0) {
        FBoxes.MessageBox(NothingReceivedText(Result.Elapsed), ApplicationTitle, TMsgIcon::Error);
    } else if (OneBurst(Result)) {
        FBoxes.MessageBox(BurstText(Result.Bytes, FMultiples), ApplicationTitle, TMsgIcon::Error);
    } else {
        FBytesPerSecond = Result.AverageRate;
        FSpeed = MakeTransferSpeed(FBytesPerSecond, FMultiples);
        // Cleared first, so that a download without a handshake time does not keep the one from an
        // earlier measurement.
        FHandshakeSeconds.reset();
        if (Download.HandshakeSeconds) {
            FHandshakeSeconds = static_cast<Extended>(*Download.HandshakeSeconds);
        }
        ModalResult = TModalResult::Ok;
    }
}

} // namespace zovorad
