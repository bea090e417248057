// Batched statx through io_uring: the sizes of many entries of one folder
// for one system call instead of one call each.
#pragma once

#include <cstdint>
#include <sys/stat.h>
#include <vector>

namespace zovorad {

class TStatRing {
public:
    // Sets a ring up; Ready() is false where io_uring is missing or not
    // allowed, and callers then stat one entry at a time.
    explicit TStatRing(unsigned Entries = 256);
    TStatRing(const TStatRing&) = delete;
    TStatRing& operator=(const TStatRing&) = delete;
    ~TStatRing();

    bool Ready() const { return FFd >= 0; }

    // What one entry gave: Ok false when it could not be read, with the
    // system's error number in Error.
    struct TResult {
        bool Ok = false;
        int Error = 0;
        bool IsDirectory = false;
        std::uint64_t Size = 0;
    };

    // Reads the records of Names, relative to the folder DirFd, without
    // following links. False when the ring failed; it is then closed and the
    // caller must stat the names itself (Results is not to be used).
    bool Stat(int DirFd, const std::vector<const char*>& Names, std::vector<TResult>& Results);

private:
    void Close();

    int FFd = -1;
    unsigned FEntries = 0;
    void* FSqRing = nullptr;
    void* FCqRing = nullptr;
    void* FSqes = nullptr;
    std::size_t FSqRingSize = 0;
    std::size_t FCqRingSize = 0;
    std::size_t FSqesSize = 0;
    unsigned* FSqHead = nullptr;
    unsigned* FSqTail = nullptr;
    unsigned* FSqMask = nullptr;
    unsigned* FSqArray = nullptr;
    unsigned* FCqHead = nullptr;
    unsigned* FCqTail = nullptr;
    unsigned* FCqMask = nullptr;
    void* FCqes = nullptr;
    std::vector<struct statx> FBuffers;
};

} // namespace zovorad
