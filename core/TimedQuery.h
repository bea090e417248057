// Queries of the system that may hang for good (the space of a network
// volume whose server has gone away) run on a thread of their own while the
// caller waits a limited time. Toolkit-free and system-free.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

namespace zovorad {

// One query per key at a time: while the query for a key still runs (a
// caller gave up waiting for it), a new one for that key fails at once, so
// hanging queries never pile up. Queries of other keys go on as usual.
template <class TKey, class TResult> class TTimedQueries {
public:
    // The result of Query, run on a thread of its own; nothing when it did
    // not end within Limit, when the last query for Key still runs, or when
    // no thread could be started. Query may outlive the call, so it holds
    // what it needs by value.
    std::optional<TResult> Run(const TKey& Key, std::chrono::milliseconds Limit,
                               std::function<TResult()> Query) {
        {
            std::lock_guard<std::mutex> Guard(FRunning->Lock);
            if (!FRunning->Keys.insert(Key).second) {
                return std::nullopt;
            }
        }
        struct TCall {
            std::mutex Lock;
            std::condition_variable Done;
            std::optional<TResult> Result;
        };
        auto Call = std::make_shared<TCall>();
        try {
            std::thread([Call, Running = FRunning, Key, Query = std::move(Query)] {
                TResult Result = Query();
                {
                    std::lock_guard<std::mutex> Guard(Running->Lock);
                    Running->Keys.erase(Key);
                }
                std::lock_guard<std::mutex> Guard(Call->Lock);
                Call->Result = std::move(Result);
                Call->Done.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            std::lock_guard<std::mutex> Guard(FRunning->Lock);
            FRunning->Keys.erase(Key);
            return std::nullopt;
        }
        std::unique_lock<std::mutex> Guard(Call->Lock);
        if (!Call->Done.wait_for(Guard, Limit, [&] { return Call->Result.has_value(); })) {
            return std::nullopt;
        }
        return std::move(Call->Result);
    }

private:
    struct TRunning {
        std::mutex Lock;
        std::set<TKey> Keys;
    };
    // Shared with the threads, which may outlive this object.
    std::shared_ptr<TRunning> FRunning = std::make_shared<TRunning>();
};

} // namespace zovorad
