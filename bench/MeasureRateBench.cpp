// The download measurement's rate against a paced server of its own on
// 127.0.0.1 whose answer waits a while before the body, as a far server's
// does: prints, for each measuring time, the error of the rate counted from
// the first byte of the body (the program's) and of the rate counted from
// the request, against the server's true pace.
//   zovorad_measure_rate_bench [WAIT_MS] [BYTES_PER_SECOND]
#include "platform/linux/CurlHttpClient.h"
#include "speedsources/MeasureDlg.h"
#include "tests/platform/HttpTestServer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

using namespace zovorad;

namespace {

// Runs the work at once on this thread, nothing stops it early; keeps the
// bytes and the whole time from the request, for the rate from the request.
class TInlineMeasureRunner : public IWorkRunner {
public:
    void Run(const TWorkView& View, const std::function<void(TWorkContext&)>& Work) override {
        TWorkContext Context;
        Work(Context);
        const TRateSnapshot Last = dynamic_cast<const TMeasureView&>(View).Meter.Snapshot();
        FromRequest = static_cast<double>(Last.Bytes) / static_cast<double>(Last.Elapsed);
        WithFirstArrival = static_cast<double>(Last.Bytes) / static_cast<double>(Last.BodySeconds);
    }
    double FromRequest = 0;
    // From the first byte, with the bytes of the first arrival counted
    // against the time after it.
    double WithFirstArrival = 0;
};

class TNoHost : public IModalHost {
public:
    TModalResult ShowModal(TForm&) override { return TModalResult::Cancel; }
};

class TPrintingBoxes : public IMessageBoxes {
public:
    void MessageBox(const std::string& Text, const std::string&, TMsgIcon) override {
        std::fprintf(stderr, "%s\n", Text.c_str());
    }
    void ShowInformation(const std::string&, const std::string&, const std::string&) override {}
};

} // namespace

int main(int argc, char** argv) {
    const int WaitMs = argc > 1 ? std::atoi(argv[1]) : 160; // two round trips of 80 ms
    const std::uint64_t Pace = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 655360; // 5 Mbit/s
    HttpGlobalInit();
    test::THttpTestServer Server([&](const test::TRecordedRequest&) {
        const test::TBodyWriter Paced = test::PacedBody(Pace, 0);
        return test::TReply{test::Response("200 OK", {}),
                            [Paced, WaitMs](const std::function<bool(const std::string&)>& Send) {
                                std::this_thread::sleep_for(std::chrono::milliseconds(WaitMs));
                                Paced(Send);
                            }};
    });
    THttpClientOptions Options;
    Options.NoProxy = true;
    TCurlHttpClientFactory Http(Options);
    TInlineMeasureRunner Runner;
    TSteadyClock Clock;
    TNoHost Host;
    TPrintingBoxes Boxes;
    const TLocaleSeparators Locale;
    std::printf("pace %llu B/s, %d ms before the body\n", static_cast<unsigned long long>(Pace),
                WaitMs);
    std::printf("seconds  from first byte  first arrival counted  from request\n");
    for (const int Seconds : {1, 2, 4}) {
        TMeasureDialog Dialog(Host, Boxes, Locale, Http, Runner, Clock);
        Dialog.edtUrl.UserEdit(Server.Url("/paced"));
        Dialog.edtSeconds.SetValue(Seconds);
        Dialog.btnOkClick();
        if (Dialog.ModalResult != TModalResult::Ok) {
            return 1;
        }
        const double FirstByte = static_cast<double>(Dialog.BytesPerSecond()) / Pace - 1;
        const double FromRequest = Runner.FromRequest / Pace - 1;
        const double WithFirst = Runner.WithFirstArrival / Pace - 1;
        std::printf("%7d  %+14.1f %%  %+20.1f %%  %+11.1f %%\n", Seconds, FirstByte * 100,
                    WithFirst * 100, FromRequest * 100);
    }
    return 0;
}
