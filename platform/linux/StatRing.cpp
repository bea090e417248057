/*
 * Reads the type and size of many folder entries through io_uring, a pair of queues shared with
 * the kernel. The constructor sets the ring up and maps its memory; a failure there leaves Ready()
 * false. Stat works in batches of at most FEntries: it fills submission slots, publishes the tail,
 * enters the kernel and collects completions until the batch is done. Nothing here locks the
 * queues, so calls on one object must not overlap. A hard error closes the ring for good, and
 * later Stat calls return false.
 */
#include "platform/linux/StatRing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/io_uring.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zovorad {

namespace {

int RingSetup(unsigned Entries, io_uring_params& Params) {
    return static_cast<int>(syscall(__NR_io_uring_setup, Entries, &Params));
}

int RingEnter(int Fd, unsigned ToSubmit, unsigned MinComplete) {
    return static_cast<int>(syscall(__NR_io_uring_enter, Fd, ToSubmit, MinComplete,
                                    IORING_ENTER_GETEVENTS, nullptr, 0));
}

template <class T> T* At(void* Base, std::uint32_t Offset) {
    return reinterpret_cast<T*>(static_cast<char*>(Base) + Offset);
}

void* MapRing(int Fd, std::size_t Size, off_t Offset) {
    void* Address =
        mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, Fd, Offset);
    return Address == MAP_FAILED ? nullptr : Address;
}

} // namespace

TStatRing::TStatRing(unsigned Entries) {
    io_uring_params Params;
    std::memset(&Params, 0, sizeof Params);
    FFd = RingSetup(Entries, Params);
    if (FFd < 0) {
        FFd = -1;
        return;
    }
    // The kernel may round the requested count up, 200 to 256 for instance, so its own figure is
    // used from here on.
    FEntries = Params.sq_entries;
    FSqRingSize = Params.sq_off.array + Params.sq_entries * sizeof(unsigned);
    FCqRingSize = Params.cq_off.cqes + Params.cq_entries * sizeof(io_uring_cqe);
    const bool SingleMap = (Params.features & IORING_FEAT_SINGLE_MMAP) != 0;
    if (SingleMap) {
        // One mapping then holds both queues and must be as long as the larger one needs.
        FSqRingSize = FCqRingSize = std::max(FSqRingSize, FCqRingSize);
    }
    FSqRing = MapRing(FFd, FSqRingSize, IORING_OFF_SQ_RING);
    FCqRing = SingleMap ? FSqRing : MapRing(FFd, FCqRingSize, IORING_OFF_CQ_RING);
    FSqesSize = Params.sq_entries * sizeof(io_uring_sqe);
    FSqes = MapRing(FFd, FSqesSize, IORING_OFF_SQES);
    // A partial set of mappings is of no use; Close releases those that succeeded.
    if (!FSqRing || !FCqRing || !FSqes) {
        Close();
        return;
    }
    FSqHead = At<unsigned>(FSqRing, Params.sq_off.head);
    FSqTail = At<unsigned>(FSqRing, Params.sq_off.tail);
    FSqMask = At<unsigned>(FSqRing, Params.sq_off.ring_mask);
    FSqArray = At<unsigned>(FSqRing, Params.sq_off.array);
    FCqHead = At<unsigned>(FCqRing, Params.cq_off.head);
    FCqTail = At<unsigned>(FCqRing, Params.cq_off.tail);
    FCqMask = At<unsigned>(FCqRing, Params.cq_off.ring_mask);
    FCqes = At<io_uring_cqe>(FCqRing, Params.cq_off.cqes);
    FBuffers.resize(FEntries);
}

TStatRing::~TStatRing() {
    Close();
}

void TStatRing::Close() {
    if (FSqes) {
        munmap(FSqes, FSqesSize);
    }
    // With a single map both pointers are equal, and the range may be unmapped only once.
    if (FCqRing && FCqRing != FSqRing) {
        munmap(FCqRing, FCqRingSize);
    }
    if (FSqRing) {
        munmap(FSqRing, FSqRingSize);
    }
    FSqes = FCqRing = FSqRing = nullptr;
    if (FFd >= 0) {
        close(FFd);
        FFd = -1;
    }
}

bool TStatRing::Stat(int DirFd, const std::vector<const char*>& Names,
                     std::vector<TResult>& Results) {
    Results.assign(Names.size(), TResult{});
    auto* Sqes = static_cast<io_uring_sqe*>(FSqes);
    auto* Cqes = static_cast<io_uring_cqe*>(FCqes);
    // With 256 entries, 600 names go as 256, 256 and 88. The Ready() test also keeps a ring that
    // was never set up, whose FEntries is 0, from looping forever.
    for (std::size_t First = 0; First < Names.size() && Ready(); First += FEntries) {
        const auto Count =
            static_cast<unsigned>(std::min<std::size_t>(FEntries, Names.size() - First));
        unsigned Tail = *FSqTail;
        for (unsigned I = 0; I < Count; ++I) {
            // The tail runs on past the ring size and the mask gives the slot: tail 300 with mask
            // 255 is slot 44.
            const unsigned Index = Tail & *FSqMask;
            io_uring_sqe& Sqe = Sqes[Index];
            std::memset(&Sqe, 0, sizeof Sqe);
            Sqe.opcode = IORING_OP_STATX;
            Sqe.fd = DirFd;
            Sqe.addr = reinterpret_cast<std::uintptr_t>(Names[First + I]);
            Sqe.len = STATX_TYPE | STATX_SIZE;
            Sqe.statx_flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;
            Sqe.addr2 = reinterpret_cast<std::uintptr_t>(&FBuffers[I]);
            // Completions may arrive in any order; this number leads back to the name and its
            // buffer.
            Sqe.user_data = I;
            FSqArray[Index] = Index;
            ++Tail;
        }
        // Release order makes the filled slots visible to the kernel before the new tail.
        __atomic_store_n(FSqTail, Tail, __ATOMIC_RELEASE);

        unsigned Submitted = 0;
        unsigned Completed = 0;
        while (Completed < Count) {
            // Offers what the kernel has not taken yet and waits for the rest of the batch: after
            // it took 100 of 256, the next call offers 156.
            const int Done = RingEnter(FFd, Count - Submitted, Count - Completed);
            if (Done < 0 && errno != EINTR) {
                // Requests may still be under way: their buffers must stay.
                new std::vector<struct statx>(std::move(FBuffers));
                Close();
                return false;
            }
            if (Done > 0) {
                Submitted += static_cast<unsigned>(Done);
            }
            unsigned Head = *FCqHead;
            // Acquire order makes the entries up to this tail readable once the tail is seen.
            const unsigned CqTail = __atomic_load_n(FCqTail, __ATOMIC_ACQUIRE);
            for (; Head != CqTail; ++Head) {
                const io_uring_cqe& Cqe = Cqes[Head & *FCqMask];
                const auto I = static_cast<unsigned>(Cqe.user_data);
                // A failed request carries a negated errno in res: -2 is stored as 2.
                if (I < Count && Cqe.res < 0) {
                    Results[First + I].Error = -Cqe.res;
                } else if (I < Count) {
                    TResult& Result = Results[First + I];
                    Result.Ok = true;
                    Result.IsDirectory = S_ISDIR(FBuffers[I].stx_mode);
                    Result.Size = FBuffers[I].stx_size;
                }
                ++Completed;
            }
            // Gives the slots back to the kernel, so it must come after the last read of the
            // entries.
            __atomic_store_n(FCqHead, Head, __ATOMIC_RELEASE);
        }
    }
    return Ready();
}

} // namespace zovorad
