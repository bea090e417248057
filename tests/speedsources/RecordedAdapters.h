// A substitute for the operating system's network cards: recorded cards and
// byte counters, handed out as the system would; and a clock that the test
// moves by hand.
#pragma once

#include "speedsources/NetworkCards.h"
#include "speedsources/Throughput.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zovorad::test {

class TRecordedAdapterSource : public INetworkCardSource {
public:
    std::vector<TNetworkCard> ListCards() override {
        ++ListCalls;
        return Available ? Adapters : std::vector<TNetworkCard>{};
    }
    std::optional<TCardCounters> ReadCounters(const std::string& Name) override {
        const auto Found = Counters.find(Name);
        if (Found == Counters.end()) {
            return std::nullopt; // gone, or no counters kept
        }
        return Found->second;
    }

    // Adds a card; UnknownSpeed: the system does not know its link speed.
    static constexpr std::optional<std::uint64_t> UnknownSpeed = std::nullopt;
    TNetworkCard& Add(const std::string& Name, const std::string& Description,
                      std::optional<std::uint64_t> Speed) {
        Adapters.push_back({Name, Description, Speed});
        return Adapters.back();
    }

    bool Available = true; // false: the system lists no card
    std::vector<TNetworkCard> Adapters;
    std::map<std::string, TCardCounters> Counters; // by card name
    int ListCalls = 0;
};

class TManualClock : public ISteadyClock {
public:
    TTimePoint Now() override { return FNow; }
    void Advance(double Seconds) {
        FNow += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(Seconds));
    }

private:
    TTimePoint FNow{std::chrono::hours(1)};
};

} // namespace zovorad::test
