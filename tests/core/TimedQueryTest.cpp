// Queries that may hang, run on threads of their own with a time limit.
#include "core/TimedQuery.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>

namespace zovorad {
namespace {

// A query that hangs until released.
struct TLatch {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Released = false;
    std::atomic<int> Calls{0};

    void Release() {
        std::lock_guard<std::mutex> Guard(Lock);
        Released = true;
        Changed.notify_all();
    }
};

TEST(TimedQueriesTest, AHangingKeyIsNotAskedAgainUntilItsQueryReturns) {
    using namespace std::chrono_literals;
    TTimedQueries<std::string, int> Queries;
    auto Latch = std::make_shared<TLatch>();
    const auto Hanging = [Latch] {
        ++Latch->Calls;
        std::unique_lock<std::mutex> Guard(Latch->Lock);
        Latch->Changed.wait(Guard, [&] { return Latch->Released; });
        return 1;
    };
    EXPECT_EQ(Queries.Run("net", 20ms, Hanging), std::nullopt);
    // Refused at once while the first one hangs; other keys go on.
    EXPECT_EQ(Queries.Run("net", 10s, Hanging), std::nullopt);
    EXPECT_EQ(Latch->Calls, 1);
    EXPECT_EQ(Queries.Run("local", 10s, [] { return 2; }), 2);

    Latch->Release();
    std::optional<int> Answer;
    for (int I = 0; I < 500 && !Answer; ++I) {
        Answer = Queries.Run("net", 10s, Hanging);
        if (!Answer) {
            std::this_thread::sleep_for(10ms);
        }
    }
    EXPECT_EQ(Answer, 1);
    EXPECT_EQ(Latch->Calls, 2);
}

} // namespace
} // namespace zovorad
