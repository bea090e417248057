// The round-trip probe on plain TCP sockets: a non-blocking connect timed
// until the handshake completes.
#pragma once

#include "core/RoundTripProbe.h"

#include <chrono>

namespace zovorad {

class TSocketRoundTripProbe : public IRoundTripProbe {
public:
    static constexpr std::chrono::milliseconds DefaultTimeout{5000};

    // Timeout: how long one address may take to answer a connect.
    explicit TSocketRoundTripProbe(std::chrono::milliseconds Timeout = DefaultTimeout)
        : FTimeout(Timeout) {}

    double Handshake(const std::string& Host, std::uint16_t Port,
                     const std::atomic<bool>& Cancel) override;

private:
    std::chrono::milliseconds FTimeout;
};

} // namespace zovorad
