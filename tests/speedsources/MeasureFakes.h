// Substitutes for the measuring window of the download speed dialog and for
// the downloads it runs.
#pragma once

#include "speedsources/MeasureDlg.h"
#include "tests/forms/WorkFakes.h"
#include "tests/sizesources/RemoteFakes.h"
#include "tests/speedsources/RecordedAdapters.h"

#include <cstdint>
#include <functional>

namespace zovorad::test {

// Stands for the measuring window (and the window of other work): runs the
// work at once on the calling thread, and keeps the meter of the last
// measurement.
class TFakeMeasureRunner : public TFakeWorkRunner {
public:
    void Run(const TWorkView& View, const std::function<void(TWorkContext&)>& Work) override {
        if (const auto* Measure = dynamic_cast<const TMeasureView*>(&View)) {
            LastMeter = &Measure->Meter;
            LastMultiples = Measure->Meter.Multiples();
        }
        TFakeWorkRunner::Run(View, Work);
    }
    TRateMeter* LastMeter = nullptr;
    TMultiples LastMultiples = TMultiples::Binary;
};

// A download that sends Chunk bytes every Interval seconds of the clock,
// after Setup seconds of connecting, until Count chunks have gone (0: no
// end) or the sink has had enough. OnChunk runs after each chunk.
struct TPacedBody {
    TManualClock& Clock;
    double Setup = 0;
    std::size_t Chunk = 64 * 1024;
    double Interval = 0.1;
    int Count = 0;
    std::function<void(int Sent)> OnChunk;

    TGetResult operator()(const std::string&, IHttpBodySink& Sink,
                          const std::atomic<bool>* Cancel) const {
        Clock.Advance(Setup);
        for (int Sent = 0; Count == 0 || Sent < Count; ++Sent) {
            if (Sent > 0) {
                Clock.Advance(Interval);
            }
            if (Cancel && *Cancel) {
                throw EAbort();
            }
            if (!Sink.Continue()) {
                return {200, true, std::nullopt};
            }
            const bool More = Sink.Received(Chunk);
            if (OnChunk) {
                OnChunk(Sent + 1);
            }
            if (!More) {
                return {200, true, std::nullopt};
            }
        }
        return {200, false, std::nullopt};
    }
};

} // namespace zovorad::test
