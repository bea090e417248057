// A substitute for the operating system's adapter facts: recorded adapters
// and interface rows, handed out as the system would.
#pragma once

#include "speedsources/IpHlpAPI.h"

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

    // Adds an adapter with one address and, unless Speed is NoRow, its
    // interface row.
    static constexpr std::optional<std::uint32_t> NoRow = std::nullopt;
    TRawAdapterInfo& Add(const std::string& Name, const std::string& Description,
                         std::optional<std::uint32_t> Speed, std::uint32_t Type = 6) {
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
    int ListCalls = 0;
};

} // namespace zovorad::test
