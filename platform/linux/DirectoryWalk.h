// The size of a directory tree on Linux.
#pragma once

#include "sizesources/FileInfo.h"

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

struct TWalkOptions {
    // Called on the calling thread, at most once per ProgressInterval.
    std::function<void(const TWalkProgress&)> OnProgress;
    std::chrono::milliseconds ProgressInterval{100};
    // Set from any thread to end the walk; the walk then raises EAbort.
    const std::atomic<bool>* Cancel = nullptr;
    // Threads that share the top folder's sub-folders: 0 lets the walk use
    // up to two, as the processors allow. The result does not depend on it.
    int Threads = 0;
    // Reads the sizes of a folder's matching files in batches (io_uring)
    // where the system allows it, else one by one. Same result either way.
    bool Batched = true;
};

// The sum of the sizes of the files under Directory, at any depth, whose
// names match Mask (see TFileMask).
//
// - Directory itself may be a link to a directory; below it no link is
//   followed: a link is measured as the entry itself.
// - A directory that cannot be opened or read counts 0 and the walk goes on;
//   so does a file that vanished before its size was read. A missing
//   Directory yields 0.
// - A directory that is one of its own ancestors (a bind mount looping back)
//   is entered only once. Kernel pseudo file systems mounted below Directory
//   (proc, sysfs, cgroup and the like) are not entered: their sizes are no
//   data.
// - Depth and path length are unlimited: every directory is opened relative
//   to its parent's handle, and sizes are read relative to the handle of
//   their directory.
// - Raises EInvalidMask at the first file tested when Mask is invalid (a
//   tree without files returns normally), and EAbort soon after
//   *Options.Cancel becomes true.
std::int64_t LinuxDirectorySize(const std::string& Directory, const std::string& Mask,
                                const TWalkOptions& Options = {});

// The plain synchronous measure: runs the walk on the calling thread (with
// its helper threads), without progress or cancellation.
class TLinuxDirectoryMeasure : public IDirectoryMeasure {
public:
    std::int64_t DirectorySize(const std::string& Directory, const std::string& Mask) override {
        return LinuxDirectorySize(Directory, Mask);
    }
};

} // namespace zovorad
