// The size of a directory tree on Linux.
#pragma once

#include "sizesources/FileInfo.h"

#include <atomic>
#include <chrono>
#include <cstddef>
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

// Folder handles a walk keeps open at most at any moment, whatever its
// threads and the depth of the tree.
inline constexpr std::size_t WalkHandleLimit = 320;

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
    bool Batched = true;
    // With Batched, the sizes of one listing buffer go in a batch only when
    // reading the first of them took at least this long, that is when the
    // disk had to be asked: a batch keeps many reads in flight, but from the
    // cache it costs more than reading one by one. Zero: always in batches.
    std::chrono::microseconds BatchAfter{20};
};

// The sum of the sizes of the files under Directory, at any depth, whose
// names match Mask (see TFileMasks), with their number and their sizes in a
// histogram.
//
// - Directory itself may be a link to a directory; below it no link is
//   followed: a link is measured as the entry itself.
// - A directory that cannot be opened or read counts 0 and the walk goes on;
//   the result counts those folders and names the first. A folder or file
//   that vanished during the walk adds nothing and is not counted so. A
//   Directory that cannot be read (missing, no directory, denied) yields 0,
//   not Readable.
// - A directory that is one of its own ancestors (a bind mount looping back)
//   is entered only once. Kernel pseudo file systems mounted below Directory
//   (proc, sysfs, cgroup and the like) are not entered: their sizes are no
//   data.
// - Depth and path length are unlimited: every directory is opened relative
//   to its parent's handle, and sizes are read relative to the handle of
//   their directory. At most WalkHandleLimit folder handles are open at once.
// - Raises EInvalidMask at the first file tested when Mask is invalid (a
//   tree without files returns normally), and EAbort soon after
//   *Options.Cancel becomes true.
TDirectorySize LinuxDirectorySize(const std::string& Directory, const std::string& Mask,
                                  const TWalkOptions& Options = {});

// The plain synchronous measure: runs the walk on the calling thread (with
// its helper threads), without progress or cancellation.
class TLinuxDirectoryMeasure : public IDirectoryMeasure {
public:
    TDirectorySize DirectorySize(const std::string& Directory, const std::string& Mask,
                                 TMultiples /*ProgressMultiples*/) override {
        return LinuxDirectorySize(Directory, Mask);
    }
};

} // namespace zovorad
