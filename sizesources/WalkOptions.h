// How a directory walk of the platform layer reports and is stopped: what
// the front end's progress window gives the walk of its system.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace zovorad {

// What a walk has done so far.
struct TWalkProgress {
    std::string Folder;     // the folder being read
    std::int64_t Files = 0; // matching files counted
    std::int64_t Bytes = 0; // their bytes
};

// The most threads a walk runs.
inline constexpr int MaxWalkThreads = 32;

struct TWalkOptions {
    // Called on the calling thread, at most once per ProgressInterval.
    std::function<void(const TWalkProgress&)> OnProgress;
    std::chrono::milliseconds ProgressInterval{100};
    // Set from any thread to end the walk; the walk then raises EAbort.
    const std::atomic<bool>* Cancel = nullptr;
    // Threads that read folders, the calling one included (at most
    // MaxWalkThreads); 0 takes the default. More threads than processors keep
    // more reads in flight while the disk is what the walk waits for. The
    // result does not depend on it.
    int Threads = 0;
    // Reads the sizes of a folder's matching files in batches (io_uring)
    // where the system allows it, else one by one. Same result either way.
    // (A Windows listing carries the sizes: there is nothing to batch.)
    bool Batched = true;
    // With Batched, the sizes of one listing buffer go in a batch only when
    // reading the first of them took at least this long, that is when the
    // disk had to be asked: a batch keeps many reads in flight, but from the
    // cache it costs more than reading one by one. Zero: always in batches.
    std::chrono::microseconds BatchAfter{20};
};

} // namespace zovorad
