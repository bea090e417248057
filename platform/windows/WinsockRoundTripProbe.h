// The round-trip probe on Winsock: a non-blocking connect timed until the
// handshake completes, with the failures told in the words of the Linux
// probe.
#pragma once

#include "core/RoundTripProbe.h"

namespace zovorad {

class TWinsockRoundTripProbe : public TTimedRoundTripProbe {
public:
    using TTimedRoundTripProbe::TTimedRoundTripProbe;

    // A port that nothing listens on is told as refused; Windows itself
    // retries such a connect for about two seconds before it says so.
    double Handshake(const std::string& Host, std::uint16_t Port,
                     const std::atomic<bool>& Cancel) override;
};

} // namespace zovorad
