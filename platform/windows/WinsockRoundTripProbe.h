// The round-trip probe on Winsock: a non-blocking connect timed until the
// handshake completes, with the failures told in the words of the Linux
// probe.
#pragma once

#include "core/RoundTripProbe.h"

#include <chrono>

namespace zovorad {

class TWinsockRoundTripProbe : public IRoundTripProbe {
public:
    static constexpr std::chrono::milliseconds DefaultTimeout{5000};

    // Timeout: how long one address may take to answer a connect.
    explicit TWinsockRoundTripProbe(std::chrono::milliseconds Timeout = DefaultTimeout)
        : FTimeout(Timeout) {}

    // A port that nothing listens on is told as refused; Windows itself
    // retries such a connect for about two seconds before it says so.
    double Handshake(const std::string& Host, std::uint16_t Port,
                     const std::atomic<bool>& Cancel) override;

private:
    std::chrono::milliseconds FTimeout;
};

} // namespace zovorad
