// The part of a directory walk that no file system shapes: the threads, the
// queue of folders waiting for a walker, the running totals and the progress
// reports, cancellation, the first failure, and the result. The system's
// walk supplies the job (what names a folder waiting to be read) and the
// walker that measures one job.
#pragma once

#include "core/Errors.h"
#include "core/Numeric.h"
#include "sizesources/FileInfo.h"
#include "sizesources/WalkOptions.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace zovorad {

inline std::int64_t ClampToSigned(std::uint64_t Value) {
    constexpr auto Max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(std::min(Value, Max));
}

// What every walker of one walk sees, whatever its jobs.
struct TWalkState {
    TWalkState(const TFileMasks& AMask, const TWalkOptions& AOptions)
        : Mask(AMask), Options(AOptions) {}
    TWalkState(const TWalkState&) = delete;
    TWalkState& operator=(const TWalkState&) = delete;

    const TFileMasks& Mask;
    const TWalkOptions& Options;
    // Running totals for the progress report.
    std::atomic<std::int64_t> Files{0};
    std::atomic<std::uint64_t> Bytes{0};
    // Set when a walker failed: the others end.
    std::atomic<bool> Stop{false};
    // Set when the folder the user named cannot be read.
    std::atomic<bool> TopUnreadable{false};
};

// Raised inside a walker that ends because another one failed; never
// leaves the walk.
struct TWalkStopped {};

// One walker's counts, and its looks at the cancel flag; the reporter's also
// give the progress reports. Used by one thread only.
class TWalkWorker {
public:
    // Entries between two looks at the cancel flag and the clock.
    static constexpr unsigned PollEvery = 256;

    // Folder: what the reporter shows until its walker reads one.
    TWalkWorker(TWalkState& State, bool Reporter, std::string Folder);
    TWalkWorker(const TWalkWorker&) = delete;
    TWalkWorker& operator=(const TWalkWorker&) = delete;

    bool Reporter() const { return FReporter; }
    const TFileMasks& Mask() const { return FState.Mask; }
    const TWalkOptions& Options() const { return FState.Options; }

    // The folder the walker reads, for the reports: read at each report
    // while it is not empty.
    void ShowFolder(const std::string* Folder) { FCurrent = Folder; }

    // One entry read; every PollEvery entries a Poll.
    void Entry() {
        if (++FSincePoll >= PollEvery) {
            Poll();
        }
    }
    // Reports progress and looks at the cancel and stop flags: raises EAbort
    // when the walk is cancelled, TWalkStopped when another walker failed.
    void Poll();

    // A matching file of Size bytes.
    void Add(std::uint64_t Size) {
        FBytes = SaturatingAdd(FBytes, Size);
        ++FFiles;
        FSizes.Add(Size);
    }
    // A folder that could not be read in full; the named one is not counted
    // so: it makes the whole walk unreadable.
    void Unreadable(const std::string& Path, bool Top) {
        if (Top) {
            FState.TopUnreadable = true;
            return;
        }
        ++FLeftOut;
        if (FFirstLeftOut.empty() || Path < FFirstLeftOut) {
            FFirstLeftOut = Path;
        }
    }
    // Hands the counts since the last flush to the running totals.
    void Flush() {
        FState.Files += FFiles - FFlushedFiles;
        FState.Bytes += FBytes - FFlushedBytes;
        FFlushedFiles = FFiles;
        FFlushedBytes = FBytes;
    }
    // Adds this walker's counts to Result.
    void AddTo(TDirectorySize& Result, std::uint64_t& Bytes) const;

private:
    TWalkState& FState;
    const bool FReporter;
    std::string FShown;
    const std::string* FCurrent = nullptr;
    std::uint64_t FBytes = 0;
    std::int64_t FFiles = 0;
    TFileSizeHistogram FSizes;
    std::uint64_t FFlushedBytes = 0;
    std::int64_t FFlushedFiles = 0;
    std::int64_t FLeftOut = 0;
    std::string FFirstLeftOut;
    unsigned FSincePoll = 0;
    std::chrono::steady_clock::time_point FLastReport;
};

// Which waiting job a free walker takes.
enum class TWalkOrder : std::uint8_t {
    OldestFirst, // the first given: handed-over sub-trees, the largest first
    NewestFirst, // the last given: depth first, so that the queue stays short
};

// The threads of one walk and the jobs they share. TJob names a folder
// waiting to be read (movable; it may own a handle). Each thread runs a
// walker of the system's, whose Walk(TJob&) measures one job through its
// TWalkWorker and may give more jobs to the scheduler.
template <class TJob>
class TWalkScheduler {
public:
    // Threads: Options.Threads, or DefaultThreads when it names none, at
    // most MaxWalkThreads.
    TWalkScheduler(const TFileMasks& Mask, const TWalkOptions& Options, int DefaultThreads,
                   TWalkOrder Order)
        : FState(Mask, Options), FOrder(Order),
          FThreads(static_cast<std::size_t>(std::clamp(
              Options.Threads > 0 ? Options.Threads : DefaultThreads, 1, MaxWalkThreads))) {}
    TWalkScheduler(const TWalkScheduler&) = delete;
    TWalkScheduler& operator=(const TWalkScheduler&) = delete;

    std::size_t Threads() const { return FThreads; }

    // True when more walkers wait than jobs are queued.
    bool Hungry() const {
        return FWaiting.load(std::memory_order_relaxed) > FQueued.load(std::memory_order_relaxed);
    }
    void Give(TJob&& Job) {
        {
            std::lock_guard<std::mutex> Guard(FLock);
            FJobs.push_back(std::move(Job));
            FQueued = FJobs.size();
        }
        FChanged.notify_one();
    }
    // Gives every job of Jobs, the first to be taken first, and empties it.
    void Give(std::vector<TJob>& Jobs) {
        if (Jobs.empty()) {
            return;
        }
        {
            std::lock_guard<std::mutex> Guard(FLock);
            if (FOrder == TWalkOrder::NewestFirst) {
                std::move(Jobs.rbegin(), Jobs.rend(), std::back_inserter(FJobs));
            } else {
                std::move(Jobs.begin(), Jobs.end(), std::back_inserter(FJobs));
            }
            FQueued = FJobs.size();
        }
        Jobs.clear();
        FChanged.notify_all();
    }

    // Walks the tree from Top, shown as Folder: one walker per thread, made
    // by MakeWalker(TWalkWorker&) (a std::unique_ptr to a class with
    // Walk(TJob&)); the calling thread's walker reports progress and watches
    // the cancel flag. Raises the first failure of any walker, EAbort when
    // cancelled.
    template <class TMakeWalker>
    TDirectorySize Run(TJob&& Top, const std::string& Folder, TMakeWalker MakeWalker);

private:
    // Waits for a job; false when the tree is done or the walk stopped. The
    // reporter keeps polling while it waits.
    bool Take(TJob& Job, TWalkWorker& Worker);
    void Finish() {
        std::lock_guard<std::mutex> Guard(FLock);
        if (--FBusy == 0 && FJobs.empty()) {
            FChanged.notify_all();
        }
    }
    void Fail(std::exception_ptr Error) {
        std::lock_guard<std::mutex> Guard(FLock);
        if (!FError) {
            FError = std::move(Error);
        }
        FState.Stop = true;
        FChanged.notify_all();
    }
    template <class TWalker>
    void RunWalker(TWalkWorker& Worker, TWalker& Walker);

    TWalkState FState;
    const TWalkOrder FOrder;
    const std::size_t FThreads;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<TJob> FJobs;
    std::size_t FBusy = 0; // walkers holding a job
    std::atomic<std::size_t> FWaiting{0};
    std::atomic<std::size_t> FQueued{0};
    std::exception_ptr FError;
};

template <class TJob>
bool TWalkScheduler<TJob>::Take(TJob& Job, TWalkWorker& Worker) {
    std::unique_lock<std::mutex> Guard(FLock);
    ++FWaiting;
    struct TDone {
        std::atomic<std::size_t>& Waiting;
        ~TDone() { --Waiting; }
    } Done{FWaiting};
    for (;;) {
        if (FState.Stop) {
            return false;
        }
        if (!FJobs.empty()) {
            if (FOrder == TWalkOrder::NewestFirst) {
                Job = std::move(FJobs.back());
                FJobs.pop_back();
            } else {
                Job = std::move(FJobs.front());
                FJobs.pop_front();
            }
            FQueued = FJobs.size();
            ++FBusy;
            return true;
        }
        if (FBusy == 0) {
            return false; // nobody holds a job that could give more
        }
        if (Worker.Reporter()) {
            FChanged.wait_for(Guard, std::chrono::milliseconds(5));
            Guard.unlock();
            Worker.Poll();
            Guard.lock();
        } else {
            FChanged.wait(Guard);
        }
    }
}

template <class TJob>
template <class TWalker>
void TWalkScheduler<TJob>::RunWalker(TWalkWorker& Worker, TWalker& Walker) {
    try {
        TJob Job;
        while (Take(Job, Worker)) {
            Walker.Walk(Job);
            Finish();
        }
        Worker.Flush();
    } catch (const TWalkStopped&) {
    } catch (...) {
        Fail(std::current_exception());
    }
}

template <class TJob>
template <class TMakeWalker>
TDirectorySize TWalkScheduler<TJob>::Run(TJob&& Top, const std::string& Folder,
                                         TMakeWalker MakeWalker) {
    Give(std::move(Top));
    std::vector<std::unique_ptr<TWalkWorker>> Workers;
    using TWalkerPtr = decltype(MakeWalker(std::declval<TWalkWorker&>()));
    std::vector<TWalkerPtr> Walkers;
    for (std::size_t I = 0; I < FThreads; ++I) {
        Workers.push_back(std::make_unique<TWalkWorker>(FState, I == 0, Folder));
        Walkers.push_back(MakeWalker(*Workers.back()));
    }
    Workers[0]->Poll(); // the first report, and a walk cancelled already
    std::vector<std::thread> Helpers;
    for (std::size_t I = 1; I < FThreads; ++I) {
        try {
            Helpers.emplace_back(
                [this, &Worker = *Workers[I], &Walker = *Walkers[I]] { RunWalker(Worker, Walker); });
        } catch (const std::system_error&) {
            break; // no thread: the others take its share
        }
    }
    RunWalker(*Workers[0], *Walkers[0]);
    for (std::thread& Helper : Helpers) {
        Helper.join();
    }
    {
        std::lock_guard<std::mutex> Guard(FLock);
        if (FError) {
            std::rethrow_exception(FError);
        }
    }
    // Cancelled while the other walkers finished the tree: no result either.
    if (FState.Options.Cancel && FState.Options.Cancel->load()) {
        throw EAbort();
    }
    TDirectorySize Result;
    if (FState.TopUnreadable) {
        Result.Readable = false;
        return Result;
    }
    std::uint64_t Bytes = 0;
    for (const auto& Worker : Workers) {
        Worker->AddTo(Result, Bytes);
    }
    Result.Bytes = ClampToSigned(Bytes);
    return Result;
}

} // namespace zovorad
