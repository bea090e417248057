// Substitutes for the measuring window of the download speed dialog and for
// the downloads it runs.
#pragma once

#include "speedsources/MeasureDlg.h"
#include "tests/sizesources/RemoteFakes.h"
#include "tests/speedsources/RecordedAdapters.h"

#include <cstdint>
#include <functional>

namespace zovorad::test {

// The flags behind a measuring window's buttons.
struct TMeasureControl {
    std::atomic<bool> Stop{false};
    std::atomic<bool> Cancel{false};
};

// Stands for the measuring window: runs the work at once on the calling
// thread. The download can play the user pressing Stop or Cancel through
// Control.
class TFakeMeasureRunner : public IMeasureRunner {
public:
    void Run(TRateMeter& Meter, const std::function<void(const TMeasureFlags&)>& Work) override {
        ++Runs;
        TMeasureControl Own;
        Control = &Own;
        LastMeter = &Meter;
        LastMultiples = Meter.Multiples();
        Work(TMeasureFlags{Own.Stop, Own.Cancel});
        Control = nullptr;
        if (Own.Cancel) {
            throw EAbort();
        }
    }
    TMeasureControl* Control = nullptr;
    TRateMeter* LastMeter = nullptr;
    TMultiples LastMultiples = TMultiples::Binary;
    int Runs = 0;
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
                return {200, true};
            }
            const bool More = Sink.Received(Chunk);
            if (OnChunk) {
                OnChunk(Sent + 1);
            }
            if (!More) {
                return {200, true};
            }
        }
        return {200, false};
    }
};

} // namespace zovorad::test
