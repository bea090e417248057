// Measured speeds: the rate at which a network card moves bytes, from its
// byte counters read again and again, and the rate of one download, from the
// body bytes as they arrive.
#pragma once

#include "core/Units.h"
#include "speedsources/NetworkCards.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zovorad {

using TTimePoint = std::chrono::steady_clock::time_point;

// The monotonic time of the measurements; tests substitute a clock they
// move by hand.
class ISteadyClock {
public:
    virtual ~ISteadyClock() = default;
    virtual TTimePoint Now() = 0;
};

class TSteadyClock : public ISteadyClock {
public:
    TTimePoint Now() override { return std::chrono::steady_clock::now(); }
};

// Seconds from From to To.
Extended SecondsBetween(TTimePoint From, TTimePoint To);

// A card's current rates, in bytes per second.
struct TCardRate {
    Extended Received = 0;
    Extended Sent = 0;
};

// The rates of the cards from successive readings of their counters, each
// card by name. A rate needs two readings; a counter that went backwards
// (it wrapped, or the card was reset) gives the rate 0 for that interval,
// and a card that could not be read loses its rate until it has been read
// twice again.
class TCounterRates {
public:
    // The time that a card's average covers once it has been read for that
    // long: a second's rate of bursty traffic can be anything from nothing
    // to the link's speed.
    static constexpr Extended AverageSeconds = 5;

    // Takes the reading of the card Name made at Now (nullopt: it could not
    // be read) and returns the card's rate since its previous reading, or
    // nullopt while there is none.
    std::optional<TCardRate> Update(const std::string& Name, TTimePoint Now,
                                    const std::optional<TCardCounters>& Reading);
    // The rate last returned for the card, or nullopt.
    std::optional<TCardRate> Rate(const std::string& Name) const;
    // The card's rate over its readings of the last AverageSeconds (over
    // all of them while it has been read for less), and the seconds that
    // covers; nullopt while there is no rate.
    struct TAverage {
        TCardRate Rate;
        Extended Seconds = 0;
    };
    std::optional<TAverage> Average(const std::string& Name) const;

private:
    struct TInterval {
        Extended Seconds = 0;
        Extended Received = 0; // bytes moved in it (0 where a counter went back)
        Extended Sent = 0;
    };
    struct TCard {
        TTimePoint Time;
        TCardCounters Counters;
        std::vector<TInterval> Recent; // oldest first, about AverageSeconds of them
    };
    std::map<std::string, TCard> FCards;
};

// What a download measurement has seen so far.
struct TRateSnapshot {
    std::uint64_t Bytes = 0;       // body bytes received
    Extended Elapsed = 0;          // seconds since the measurement started
    Extended BodySeconds = 0;      // from the first body byte to the latest one
    Extended CurrentRate = 0;      // bytes per second over the last second
    // The bytes that followed the first arrival over the time from it up
    // to now, a stall at the end included; 0 before the first byte.
    Extended AverageRate = 0;
    std::vector<Extended> Samples; // bytes per second in each quarter second of the body
};

// The live figures of one download: body bytes counted as they arrive on
// the worker thread, read by the window on its own thread. Only counts are
// kept, never the bytes.
class TRateMeter {
public:
    // The width of one chart sample and of the current-rate window.
    static constexpr Extended SampleSeconds = 0.25;
    static constexpr Extended CurrentSeconds = 1;

    // Multiples: those its figures are shown in.
    explicit TRateMeter(ISteadyClock& Clock, TMultiples Multiples = TMultiples::Binary);
    TMultiples Multiples() const { return FMultiples; }

    // The measurement starts (the request is about to go out).
    void Start();
    // Count body bytes arrived now.
    void Add(std::uint64_t Count);
    // Seconds since Start.
    Extended Elapsed();
    TRateSnapshot Snapshot();

private:
    struct TArrival {
        TTimePoint Time;
        std::uint64_t Count;
    };

    ISteadyClock& FClock;
    TMultiples FMultiples;
    std::mutex FMutex;
    TTimePoint FStart{};
    bool FStarted = false;
    std::uint64_t FBytes = 0;
    std::optional<TTimePoint> FFirst;    // the first body byte
    std::uint64_t FFirstCount = 0;       // the bytes that arrived with it
    TTimePoint FLast{};                  // the latest body bytes
    std::vector<std::uint64_t> FBuckets; // bytes per quarter second from FFirst
    std::vector<TArrival> FRecent;       // arrivals of the last second
};

} // namespace zovorad
