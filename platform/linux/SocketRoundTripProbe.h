// The round-trip probe on plain TCP sockets: a non-blocking connect timed
// until the handshake completes.
#pragma once

#include "core/RoundTripProbe.h"

namespace zovorad {

class TSocketRoundTripProbe : public TTimedRoundTripProbe {
public:
    using TTimedRoundTripProbe::TTimedRoundTripProbe;

    double Handshake(const std::string& Host, std::uint16_t Port,
                     const std::atomic<bool>& Cancel) override;
};

} // namespace zovorad
