// A substitute for the operating system's adapter facts: recorded adapters,
// interface rows and byte counters, handed out as the system would; and a
// clock that the test moves by hand.
#pragma once

#include "speedsources/IpHlpAPI.h"
#include "speedsources/Throughput.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zovorad::test {

class TRecordedAdapterSource : public IAdapterSource {
public:
    bool ListAdapters(std::vector<TRawAdapterInfo>& Out) override {
        ++ListCalls;
        if (!Available) {
            return false;
        }
        Out = Adapters;
        return true;
    }
    bool GetIfEntry(std::uint32_t Index, TIfRow& Row) override {
        auto Found = Rows.find(Index);
        if (Found == Rows.end()) {
            return false; // the system did not deliver this interface's row
        }
        Row = Found->second;
        return true;
    }
    bool GetIfCounters(const std::string& Name, TIfCounters& Out) override {
        auto Found = Counters.find(Name);
        if (Found == Counters.end()) {
            return false; // gone, or no counters kept
        }
        Out = Found->second;
        return true;
    }

    // Adds an adapter with one address and, unless Speed is NoRow, its
    // interface row.
    static constexpr std::optional<std::uint64_t> NoRow = std::nullopt;
    TRawAdapterInfo& Add(const std::string& Name, const std::string& Description,
                         std::optional<std::uint64_t> Speed, std::uint32_t Type = 6) {
        TRawAdapterInfo Info;
        Info.AdapterName = Name;
        Info.Description = Description;
        Info.Index = static_cast<std::uint32_t>(Adapters.size() + 1);
        Info.Type = Type;
        Info.IpAddressList.Nodes = {{"192.0.2.10", "255.255.255.0", TIpAddrString::NoLink}};
        if (Speed) {
            Rows[Info.Index] = {Info.Index, *Speed, 1500, 1, 1};
        }
        Adapters.push_back(Info);
        return Adapters.back();
    }

    bool Available = true;
    std::vector<TRawAdapterInfo> Adapters;
    std::map<std::uint32_t, TIfRow> Rows;
    std::map<std::string, TIfCounters> Counters; // by adapter name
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
