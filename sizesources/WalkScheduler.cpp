/*
 * Holds one walker's periodic check and the merging of its counts. Poll looks at the flags, then
 * flushes into the shared atomics, which the reporter reads, so a report covers what the other
 * walkers have flushed too. AddTo takes the worker's own totals instead, so the result does not
 * depend on what was flushed.
 */
#include "sizesources/WalkScheduler.h"

namespace zovorad {

TWalkWorker::TWalkWorker(TWalkState& State, bool Reporter, std::string Folder)
    : FState(State), FReporter(Reporter), FShown(std::move(Folder)),
      FLastReport(std::chrono::steady_clock::now()) {}

void TWalkWorker::Poll() {
    FSincePoll = 0;
    const TWalkOptions& Options = FState.Options;
    if (Options.Cancel && Options.Cancel->load(std::memory_order_relaxed)) {
        throw EAbort();
    }
    if (FState.Stop.load(std::memory_order_relaxed)) {
        throw TWalkStopped();
    }
    Flush();
    if (FReporter && Options.OnProgress) {
        const auto Now = std::chrono::steady_clock::now();
        if (Now - FLastReport >= Options.ProgressInterval) {
            FLastReport = Now;
            if (FCurrent && !FCurrent->empty()) {
                FShown = *FCurrent; // while waiting for a job, the last one
            }
            TWalkProgress Progress;
            Progress.Folder = FShown;
            Progress.Files = FState.Files.load();
            Progress.Bytes = ClampToSigned(FState.Bytes.load());
            Options.OnProgress(Progress);
        }
    }
}

void TWalkWorker::AddTo(TDirectorySize& Result, std::uint64_t& Bytes) const {
    Bytes = SaturatingAdd(Bytes, FBytes);
    Result.Files += FFiles;
    Result.Sizes.Merge(FSizes);
    Result.LeftOutFolders += FLeftOut;
    // The smallest path wins, so the folder named does not depend on which walker met it.
    if (!FFirstLeftOut.empty() &&
        (Result.FirstLeftOut.empty() || FFirstLeftOut < Result.FirstLeftOut)) {
        Result.FirstLeftOut = FFirstLeftOut;
    }
}

} // namespace zovorad
