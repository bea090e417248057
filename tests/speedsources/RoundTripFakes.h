// A substitute for the round-trip probe.
#pragma once

#include "core/Errors.h"
#include "speedsources/RoundTripDlg.h"

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zovorad::test {

// Answers each handshake from a script: the seconds it took, or a failure.
class TFakeProbe : public IRoundTripProbe {
public:
    struct TAnswer {
        double Seconds = 0;
        std::optional<EProbeError> Failure;
    };
    static TAnswer Took(double Seconds) { return {Seconds, std::nullopt}; }
    static TAnswer Fails(TProbeFailure Kind, const std::string& Text) {
        return {0, EProbeError(Kind, Text)};
    }

    double Handshake(const std::string& Host, std::uint16_t Port,
                     const std::atomic<bool>& Cancel) override {
        Calls.push_back(TProbeTarget{Host, Port});
        if (OnCall) {
            OnCall(static_cast<int>(Calls.size()));
        }
        if (Cancel) {
            throw EAbort();
        }
        if (Answers.empty()) {
            throw std::logic_error("no more handshakes expected");
        }
        const TAnswer Answer = Answers.front();
        Answers.erase(Answers.begin());
        if (Answer.Failure) {
            throw *Answer.Failure;
        }
        return Answer.Seconds;
    }

    std::vector<TAnswer> Answers;
    std::vector<TProbeTarget> Calls;
    std::function<void(int Call)> OnCall; // before the answer, as it connects
};

} // namespace zovorad::test
