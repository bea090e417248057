#include "speedsources/Throughput.h"

#include <algorithm>

namespace zovorad {

Extended SecondsBetween(TTimePoint From, TTimePoint To) {
    return std::chrono::duration<Extended>(To - From).count();
}

// ---------------------------------------------------------------------------
// TCounterRates

std::optional<TCardRate> TCounterRates::Update(const std::string& Name, TTimePoint Now,
                                               const std::optional<TCardCounters>& Reading) {
    if (!Reading) {
        // The card is gone (or hides its counters): no rate, and no old
        // reading to measure a returning card against.
        FCards.erase(Name);
        return std::nullopt;
    }
    const auto Found = FCards.find(Name);
    if (Found == FCards.end()) {
        FCards[Name] = TCard{Now, *Reading, {}};
        return std::nullopt;
    }
    TCard& Card = Found->second;
    const Extended Seconds = SecondsBetween(Card.Time, Now);
    if (Seconds <= 0) {
        return Rate(Name); // read twice at one moment: nothing new to tell
    }
    // A counter below its previous reading has wrapped or was reset with
    // the card: how much moved in between is unknown, so the interval counts
    // as idle rather than as a negative or enormous rate.
    const auto Moved = [](std::uint64_t Before, std::uint64_t After) -> Extended {
        return After < Before ? 0 : static_cast<Extended>(After - Before);
    };
    Card.Recent.push_back({Seconds, Moved(Card.Counters.Received, Reading->Received),
                           Moved(Card.Counters.Sent, Reading->Sent)});
    // The oldest interval goes once the others cover the average's time,
    // give or take the half second by which a timer's readings wander.
    Extended Covered = 0;
    for (const TInterval& Interval : Card.Recent) {
        Covered += Interval.Seconds;
    }
    constexpr Extended Slack = 0.5;
    while (Card.Recent.size() > 1 &&
           Covered - Card.Recent.front().Seconds > AverageSeconds - Slack) {
        Covered -= Card.Recent.front().Seconds;
        Card.Recent.erase(Card.Recent.begin());
    }
    Card.Time = Now;
    Card.Counters = *Reading;
    return Rate(Name);
}

std::optional<TCardRate> TCounterRates::Rate(const std::string& Name) const {
    const auto Found = FCards.find(Name);
    if (Found == FCards.end() || Found->second.Recent.empty()) {
        return std::nullopt;
    }
    const TInterval& Last = Found->second.Recent.back();
    return TCardRate{Last.Received / Last.Seconds, Last.Sent / Last.Seconds};
}

std::optional<TCounterRates::TAverage> TCounterRates::Average(const std::string& Name) const {
    const auto Found = FCards.find(Name);
    if (Found == FCards.end() || Found->second.Recent.empty()) {
        return std::nullopt;
    }
    TInterval Sum;
    for (const TInterval& Interval : Found->second.Recent) {
        Sum.Seconds += Interval.Seconds;
        Sum.Received += Interval.Received;
        Sum.Sent += Interval.Sent;
    }
    return TAverage{{Sum.Received / Sum.Seconds, Sum.Sent / Sum.Seconds}, Sum.Seconds};
}

// ---------------------------------------------------------------------------
// TRateMeter

TRateMeter::TRateMeter(ISteadyClock& Clock, TMultiples Multiples)
    : FClock(Clock), FMultiples(Multiples) {}

void TRateMeter::Start() {
    std::lock_guard Lock(FMutex);
    FStart = FClock.Now();
    FStarted = true;
    FBytes = 0;
    FFirst.reset();
    FFirstCount = 0;
    FBuckets.clear();
    FRecent.clear();
}

void TRateMeter::Add(std::uint64_t Count) {
    if (Count == 0) {
        return;
    }
    std::lock_guard Lock(FMutex);
    const TTimePoint Now = FClock.Now();
    if (!FFirst) {
        FFirst = Now;
        FFirstCount = Count;
    }
    FLast = Now;
    FBytes += Count;
    const auto Bucket = static_cast<std::size_t>(SecondsBetween(*FFirst, Now) / SampleSeconds);
    if (FBuckets.size() <= Bucket) {
        FBuckets.resize(Bucket + 1, 0);
    }
    FBuckets[Bucket] += Count;
    FRecent.push_back({Now, Count});
    const auto Old = std::find_if(FRecent.begin(), FRecent.end(), [&](const TArrival& A) {
        return SecondsBetween(A.Time, Now) < CurrentSeconds;
    });
    FRecent.erase(FRecent.begin(), Old);
}

Extended TRateMeter::Elapsed() {
    std::lock_guard Lock(FMutex);
    return FStarted ? SecondsBetween(FStart, FClock.Now()) : 0;
}

TRateSnapshot TRateMeter::Snapshot() {
    std::lock_guard Lock(FMutex);
    const TTimePoint Now = FClock.Now();
    TRateSnapshot Result;
    Result.Bytes = FBytes;
    Result.Elapsed = FStarted ? SecondsBetween(FStart, Now) : 0;
    if (!FFirst) {
        return Result;
    }
    Result.BodySeconds = SecondsBetween(*FFirst, FLast);
    // Up to now, not to the latest bytes: a server that stalls lowers the
    // average while it sends nothing.
    if (const Extended SinceFirst = SecondsBetween(*FFirst, Now); SinceFirst > 0) {
        // The bytes of the first arrival came before the clock of the body
        // started: they took the time up to the first byte, which is not
        // counted. Only what followed them counts against the time.
        Result.AverageRate = static_cast<Extended>(FBytes - FFirstCount) / SinceFirst;
    }
    std::uint64_t Recent = 0;
    for (const TArrival& Arrival : FRecent) {
        if (SecondsBetween(Arrival.Time, Now) < CurrentSeconds) {
            Recent += Arrival.Count;
        }
    }
    Result.CurrentRate = static_cast<Extended>(Recent) / CurrentSeconds;
    // Every quarter second that has passed in full since the first byte,
    // the silent ones included; the one still running is not shown yet.
    const auto Complete = static_cast<std::size_t>(SecondsBetween(*FFirst, Now) / SampleSeconds);
    Result.Samples.reserve(Complete);
    for (std::size_t I = 0; I < Complete; ++I) {
        const std::uint64_t Count = I < FBuckets.size() ? FBuckets[I] : 0;
        Result.Samples.push_back(static_cast<Extended>(Count) / SampleSeconds);
    }
    return Result;
}

} // namespace zovorad
