// The estimate of a transfer as a user makes it in the program, without its
// window, for bench/eta_accuracy.sh:
//
//   zovorad_eta_driver measure URL SECONDS
//       The download measurement of the program (its dialog's code, with
//       URL and SECONDS typed in), then its round-trip measurement with the
//       URL's host and port (the "Measure..." beside the round trip):
//       prints "rate BYTES_PER_SECOND", "round-trip SECONDS" (the median
//       handshake) and "handshakes MS..." (each one, in milliseconds).
//   zovorad_eta_driver estimate DIRECTORY WAY RATE ROUND_TRIP [NAME=VALUE...]
//       Walks DIRECTORY as the Directory... source does (mask "*") and
//       prints the estimate of moving it the way named (data, tar, rsync,
//       rsync-ssh, http-kept, http-per-file) at RATE bytes per second
//       (efficiency 100 %: a measured rate is what the data gets) with a
//       round trip of ROUND_TRIP seconds: "files", "bytes", then "total",
//       "data", "per-file", "slow-start", "setup" and "processing" in
//       seconds, and the way's "framing-bytes". NAME=VALUE replaces one of
//       the way's numbers: round-trips-per-file, per-file-ms, framing-bytes,
//       setup-s, setup-round-trips, per-byte-ns.
#include "core/Errors.h"
#include "core/TransferPlan.h"
#include "forms/Controls.h"
#include "platform/linux/CurlHttpClient.h"
#include "platform/linux/DirectoryWalk.h"
#include "platform/linux/SocketRoundTripProbe.h"
#include "speedsources/MeasureDlg.h"
#include "speedsources/RoundTripDlg.h"
#include "speedsources/Throughput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace zovorad;

// No window: a dialog is never shown, its messages go to the error output.
class TNoWindow : public IModalHost, public IMessageBoxes {
public:
    TModalResult ShowModal(TForm&) override { return TModalResult::Cancel; }
    void MessageBox(const std::string& Text, const std::string&, TMsgIcon) override {
        std::fprintf(stderr, "%s\n", Text.c_str());
    }
    void ShowInformation(const std::string&, const std::string& Message,
                         const std::string&) override {
        std::fprintf(stderr, "%s\n", Message.c_str());
    }
};

int Measure(const std::string& Url, const std::string& Seconds) {
    HttpGlobalInit();
    TNoWindow Window;
    THttpClientOptions Options;
    Options.NoProxy = true;
    TCurlHttpClientFactory Http(Options);
    TInlineWorkRunner Runner; // nobody presses Stop or Cancel
    TSteadyClock Clock;
    TMeasureDialog Dialog(Window, Window, TLocaleSeparators{}, Http, Runner, Clock);
    Dialog.edtUrl.UserEdit(Url);
    Dialog.edtSeconds.SetValue(std::strtod(Seconds.c_str(), nullptr));
    Dialog.btnOkClick();
    if (Dialog.ModalResult != TModalResult::Ok) {
        return 1;
    }
    std::printf("rate %.3Lf\n", Dialog.BytesPerSecond());

    TSocketRoundTripProbe Probe;
    TRoundTripDialog RoundTrip(Window, Window, Probe, Runner);
    RoundTrip.edtHost.UserEdit(Url);
    RoundTrip.btnOkClick();
    if (RoundTrip.ModalResult != TModalResult::Ok) {
        return 1;
    }
    std::printf("round-trip %.6Lf\nhandshakes", RoundTrip.Milliseconds() / 1000);
    for (const Extended Ms : RoundTrip.Handshakes()) {
        std::printf(" %.3Lf", Ms);
    }
    std::printf("\n");
    return 0;
}

const std::map<std::string, TTransferWay>& WayNames() {
    static const std::map<std::string, TTransferWay> Names{
        {"data", TTransferWay::DataOnly},
        {"tar", TTransferWay::TarStream},
        {"rsync", TTransferWay::Rsync},
        {"rsync-ssh", TTransferWay::RsyncOverSsh},
        {"http-kept", TTransferWay::HttpOneConnection},
        {"http-per-file", TTransferWay::HttpConnectionPerFile},
    };
    return Names;
}

Extended Number(const std::string& Text) {
    char* End = nullptr;
    const long double Value = std::strtold(Text.c_str(), &End);
    if (Text.empty() || *End != '\0') {
        throw std::invalid_argument("not a number: " + Text);
    }
    return Value;
}

int Estimate(const std::vector<std::string>& Args) {
    const auto Way = WayNames().find(Args[1]);
    if (Way == WayNames().end()) {
        throw std::invalid_argument("unknown way: " + Args[1]);
    }
    TTransferMethod Method = TransferWayMethod(Way->second);
    for (std::size_t I = 4; I < Args.size(); ++I) {
        const std::size_t Equals = Args[I].find('=');
        const std::string Name = Args[I].substr(0, Equals);
        const Extended Value =
            Number(Equals == std::string::npos ? "" : Args[I].substr(Equals + 1));
        if (Name == "round-trips-per-file") {
            Method.RoundTripsPerFile = Value;
        } else if (Name == "per-file-ms") {
            Method.PerFileSeconds = Value / 1000;
        } else if (Name == "framing-bytes") {
            Method.FramingBytesPerFile = Value;
        } else if (Name == "setup-s") {
            Method.SetupSeconds = Value;
        } else if (Name == "setup-round-trips") {
            Method.SetupRoundTrips = Value;
        } else if (Name == "per-byte-ns") {
            Method.PerByteSeconds = Value / 1e9L;
        } else {
            throw std::invalid_argument("unknown number: " + Name);
        }
    }

    const TDirectorySize Size = LinuxDirectorySize(Args[0], "*");
    if (!Size.Readable || Size.LeftOutFolders > 0) {
        throw std::runtime_error("cannot read all of " + Args[0]);
    }
    TTransferPlan Plan;
    Plan.Bytes = static_cast<std::uint64_t>(Size.Bytes);
    Plan.Files = static_cast<std::uint64_t>(std::max<std::uint64_t>(Size.Files, 1));
    Plan.Histogram = Size.Sizes;
    const Extended Efficiency = 1; // 100 %: a measured rate is what the data gets
    Plan.BytesPerSecond = Number(Args[2]) * Efficiency;
    Plan.RoundTripSeconds = Number(Args[3]);
    Plan.Method = Method;
    const TTransferTime Time = EstimateTransferTime(Plan);
    std::printf("files %llu\nbytes %llu\n", static_cast<unsigned long long>(Plan.Files),
                static_cast<unsigned long long>(Plan.Bytes));
    std::printf("total %.6Lf\ndata %.6Lf\nper-file %.6Lf\nslow-start %.6Lf\nsetup %.6Lf\n"
                "processing %.6Lf\n",
                Time.Total, Time.Data, Time.Files, Time.SlowStart, Time.Setup, Time.Processing);
    std::printf("framing-bytes %.1Lf\n", Method.FramingBytesPerFile);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> Args(argv + 1, argv + argc);
    try {
        if (Args.size() == 3 && Args[0] == "measure") {
            return Measure(Args[1], Args[2]);
        }
        if (Args.size() >= 5 && Args[0] == "estimate") {
            return Estimate({Args.begin() + 1, Args.end()});
        }
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "zovorad_eta_driver: %s\n", Error.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: %s measure URL SECONDS\n"
                 "       %s estimate DIRECTORY WAY RATE ROUND_TRIP [NAME=VALUE...]\n",
                 argv[0], argv[0]);
    return 2;
}
