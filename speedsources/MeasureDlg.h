// The download speed dialog: the user names a file on an HTTP or HTTPS
// server and the longest time to spend; OK downloads the file, counting its
// body and throwing it away, and offers the average rate of the body's
// transfer as Speed.
#pragma once

#include "core/HttpClient.h"
#include "forms/Controls.h"
#include "forms/WorkRunner.h"
#include "forms/WorkWindows.h"
#include "speedsources/Throughput.h"

#include <optional>
#include <string>

namespace zovorad {

// A measurement as the runner shows it: the measuring window, with Meter's
// live figures, "Stop" (keep what was measured) and Cancel (keep nothing).
class TMeasureView : public TWorkView {
public:
    explicit TMeasureView(TRateMeter& AMeter) : Meter(AMeter) { CanStop = true; }
    TRateMeter& Meter;
    std::unique_ptr<TWorkWindow> MakeWindow(TWorkContext& Context, const std::string& OwnerTitle,
                                            int RefreshInterval) const override;
};

// The live figures of a measurement as the measuring window shows them.
struct TMeasureFigures {
    std::string Received;    // "12.50 MB"
    std::string Elapsed;     // "3.2 s"
    std::string CurrentRate; // "1.95 MB/s"; "-" before the first second of body
    std::string AverageRate; // "2.01 MB/s"; "-" while the data is one burst
    bool operator==(const TMeasureFigures&) const = default;
};
TMeasureFigures MeasureFigures(const TRateSnapshot& Snapshot,
                               TMultiples Multiples = TMultiples::Binary);

// The measuring window: the meter's figures (bytes received, elapsed time,
// current and average rate) and a chart of the rate per quarter second,
// with Stop (the default button: keep what was measured) and Cancel (keep
// nothing).
class TMeasureWindow : public TWorkWindow {
public:
    TMeasureWindow(TRateMeter& Meter, TWorkContext& Context, int RefreshInterval);

    TListed<TChart> chtRate{FControls};

    void Refresh() override;
    // The chart's scale: the highest rate so far.
    static std::string ChartScale(const std::vector<Extended>& Samples, TMultiples Multiples);

private:
    TRateMeter& FMeter;
};

class TMeasureDialog : public TForm {
public:
    // Data that all came within this time of its first byte came in one
    // burst: a file that fits into a buffer somewhere on the way, or a
    // server that sent one piece and stalled. A burst measures nothing;
    // data spread over longer is a measurement, however slow.
    static constexpr Extended MinimumSeconds = 0.5;
    static bool OneBurst(const TRateSnapshot& Snapshot) {
        return Snapshot.BodySeconds < MinimumSeconds;
    }

    // Http makes one client per press of OK; Runner shows the measurement;
    // Clock times it. Everything must outlive the dialog.
    TMeasureDialog(IModalHost& Host, IMessageBoxes& Boxes, const TLocaleSeparators& Locale,
                   IHttpClientFactory& Http, IWorkRunner& Runner, ISteadyClock& Clock);

    TListed<TLabel> lblUrl{FControls};
    TListed<TEdit> edtUrl{FControls};
    TListed<TLabel> lblSeconds{FControls};
    TListed<TNumericField> edtSeconds;       // the longest measuring time, 1 to 600 seconds
    TListed<TButton> btnOk{FControls, this}; // default (Enter); closes only after a measurement
    TListed<TButton> btnCancel{FControls, this};

    // After a true Execute: the measured rate in bytes per second, and as a
    // transfer speed in the unit that fits it. Otherwise 0 and the empty
    // record.
    Extended BytesPerSecond() const { return FBytesPerSecond; }
    const TTransferSpeed& Speed() const { return FSpeed; }
    // After a true Execute: the seconds that the TCP handshake with the
    // server took, when the download opened a new connection straight to it
    // (not through a proxy); otherwise nothing.
    const std::optional<Extended>& HandshakeSeconds() const { return FHandshakeSeconds; }
    // The address as typed at the last press of OK; empty until then.
    const std::string& ConfirmedUrl() const { return FConfirmedUrl; }
    // Sizes and rates show in these multiples; binary until set.
    void SetMultiples(TMultiples Multiples) { FMultiples = Multiples; }

    // OK is enabled exactly while the address is not empty.
    void edtUrlChange();
    // Measures the address; closes the dialog with OK when the download gave
    // an honest rate, otherwise explains why not and stays open.
    void btnOkClick();

    // The message shown for a failed download of Url.
    static constexpr const char* FailureLead = "Cannot measure the download speed.";
    static std::string FailureText(const THttpFailure& Failure, const std::string& Url);
    // The message shown when the data came in one burst.
    static std::string BurstText(std::uint64_t Bytes, TMultiples Multiples = TMultiples::Binary);
    // The message shown when the server sent no byte of the file in the
    // Seconds the measurement waited.
    static std::string NothingReceivedText(Extended Seconds);

private:
    // Runs the download of Url with a time limit of Seconds; the meter has
    // counted its body when it returns. Returns how the download ended.
    TGetResult Measure(const std::string& Url, Extended Seconds, TRateMeter& Meter);

    IMessageBoxes& FBoxes;
    IHttpClientFactory& FHttp;
    IWorkRunner& FRunner;
    ISteadyClock& FClock;
    Extended FBytesPerSecond = 0;
    TTransferSpeed FSpeed;
    std::optional<Extended> FHandshakeSeconds;
    std::string FConfirmedUrl;
    TMultiples FMultiples = TMultiples::Binary;
};

} // namespace zovorad
