#include "platform/linux/DirectoryWalk.h"

#include "platform/linux/StatRing.h"
#include "sizesources/WalkScheduler.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <linux/magic.h>
#include <memory>
#include <sched.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zovorad {

namespace {

constexpr int OpenDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

// Threads when the caller names none; see TWalkOptions::Threads. Measured on
// two cores and a virtual disk, with cold caches: 200,000 files took 7.5 s
// with two threads, 5.6 s with four, 3.1 s with eight and no less with 16 or
// 32. With warm caches the processor time is the same for any count.
constexpr int DefaultThreads = 8;

constexpr std::size_t ListingBufferBytes = 64 * 1024;

// Fewer matching entries than this in one listing buffer are read one by one:
// a batch costs a hand-over to the kernel's workers.
constexpr std::size_t MinBatch = 4;

struct TDirId {
    dev_t Dev;
    ino_t Ino;
    bool operator==(const TDirId&) const = default;
};

bool IdentityOf(int Fd, TDirId& Id) {
    struct stat S;
    if (fstat(Fd, &S) != 0) {
        return false;
    }
    Id = {S.st_dev, S.st_ino};
    return true;
}

void CloseFd(int& Fd) {
    if (Fd >= 0) {
        close(Fd);
        Fd = -1;
    }
}

// Kernel file systems whose entries describe the running system, not data.
bool IsPseudoFileSystem(int Fd) {
    struct statfs S;
    if (fstatfs(Fd, &S) != 0) {
        return false;
    }
    switch (static_cast<unsigned long>(S.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
    case 0x62656570UL: // configfs
    case 0x65735543UL: // fusectl
    case 0x19800202UL: // mqueue
    case BINFMTFS_MAGIC:
    case EFIVARFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case NSFS_MAGIC:
        return true;
    default:
        return false;
    }
}

// A folder gone or replaced during the walk, rather than one that cannot be
// read.
bool Vanished(int Error) {
    return Error == ENOENT || Error == ENOTDIR || Error == ELOOP;
}

std::string JoinPath(const std::string& Folder, std::string_view Name) {
    std::string Path = Folder;
    if (Path.empty() || Path.back() != '/') {
        Path += '/';
    }
    Path += Name;
    return Path;
}

// A folder that one walker measures with everything below it.
struct TJob {
    int Fd = -1; // owned by the job
    TDirId Id{};
    std::vector<TDirId> Ancestors; // from the top folder down to its parent
    std::string Path;
    bool Top = false; // the folder the user named

    TJob() = default;
    TJob(TJob&& Other) noexcept
        : Fd(std::exchange(Other.Fd, -1)), Id(Other.Id), Ancestors(std::move(Other.Ancestors)),
          Path(std::move(Other.Path)), Top(Other.Top) {}
    TJob& operator=(TJob&& Other) noexcept {
        if (this != &Other) {
            CloseFd(Fd);
            Fd = std::exchange(Other.Fd, -1);
            Id = Other.Id;
            Ancestors = std::move(Other.Ancestors);
            Path = std::move(Other.Path);
            Top = Other.Top;
        }
        return *this;
    }
    ~TJob() { CloseFd(Fd); }
};

using TScheduler = TWalkScheduler<TJob>;

// Walks a job's folder depth first. A walker that sees others waiting hands
// them sub-folders it has not entered yet, from the shallowest open level
// (their sub-trees are the largest), so that every thread keeps a read in
// flight until the tree is done. The queue never holds more jobs than twice
// the walkers.
class TWalker {
public:
    // OpenLevels: handles the walker keeps open below its job's folder.
    TWalker(TScheduler& Scheduler, TWalkWorker& Worker, std::size_t OpenLevels)
        : FScheduler(Scheduler), FWorker(Worker), FOpenLevels(OpenLevels),
          FBuffer(std::make_unique<std::uint64_t[]>(ListingBufferBytes / sizeof(std::uint64_t))) {
        FWorker.ShowFolder(&FPath);
    }
    TWalker(const TWalker&) = delete;
    TWalker& operator=(const TWalker&) = delete;
    ~TWalker() {
        for (TLevel& Level : FStack) {
            CloseFd(Level.Fd);
        }
    }

    // Measures the job's folder with everything below it. A walker on a
    // thread of its own gives itself a working folder of its own first (see
    // StatFolder); the reporter runs on the calling thread, whose working
    // folder stays the process's.
    void Walk(TJob& Job) {
        if (!FStarted) {
            FStarted = true;
            FOwnWorkingFolder = !FWorker.Reporter() && unshare(CLONE_FS) == 0;
        }
        WalkJob(Job);
    }

private:
    struct TLevel {
        int Fd = -1; // -1 while parked (or given up)
        TDirId Id{};
        std::string Name;    // its name in its parent
        std::string SubDirs; // NUL-ended names still to enter from Next on
        std::size_t Next = 0;
        std::size_t PathLength = 0; // FPath's length before this level's name
        std::size_t PathEnd = 0;    // and with it
        bool HasWork() const { return Next < SubDirs.size(); }
        std::string TakeName() {
            const std::size_t End = SubDirs.find('\0', Next);
            std::string Name = SubDirs.substr(Next, End - Next);
            Next = End + 1;
            return Name;
        }
    };

    void WalkJob(TJob& Job);
    bool ReadDirectory(int Fd, std::string& SubDirs);
    int StatFolder(int Fd);
    int StatEntry(int Fd, const char* Name, struct stat& S) {
        return fstatat(StatFolder(Fd), Name, &S, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT);
    }
    bool StatPending(int Fd);
    bool OpenChild(std::size_t Parent, const std::string& Name, int& Fd, TDirId& Id);
    bool IsAncestor(std::size_t Parent, const TDirId& Id) const;
    void Enter(const std::string& Name);
    void Leave();
    void Reopen(std::size_t Index, int ChildFd);
    void Donate();
    void Add(off_t Size) { FWorker.Add(Size > 0 ? static_cast<std::uint64_t>(Size) : 0); }

    TScheduler& FScheduler;
    TWalkWorker& FWorker;
    const std::size_t FOpenLevels;
    bool FStarted = false;
    bool FOwnWorkingFolder = false; // this thread's working folder is its own
    int FStatFolder = -1;           // what sizes are read relative to; -1: not chosen yet
    std::string FPath;              // the folder being read
    std::vector<TDirId> FJobAncestors; // of the job's folder
    std::vector<TLevel> FStack;        // the job's folder at the bottom
    std::size_t FFirstOpen = 1;        // levels from 1 up to it are parked
    std::unique_ptr<std::uint64_t[]> FBuffer;
    std::unique_ptr<TStatRing> FRing;
    bool FRingTried = false;
    std::vector<const char*> FPending; // matching entries of the listing buffer
    std::vector<TStatRing::TResult> FResults;
};

// Measures the files of the folder Fd and appends the names of its
// sub-folders to SubDirs, each ended by a NUL. False when the folder could
// not be read in full: its listing failed, or the sizes of its entries
// could not be read.
bool TWalker::ReadDirectory(int Fd, std::string& SubDirs) {
    const TFileMasks& Mask = FWorker.Mask();
    char* const Buffer = reinterpret_cast<char*>(FBuffer.get());
    bool Complete = true;
    FStatFolder = -1;
    for (;;) {
        FPending.clear();
        const ssize_t Length = getdents64(Fd, Buffer, ListingBufferBytes);
        if (Length == 0) {
            break;
        }
        if (Length < 0) {
            if (errno == EINTR) {
                continue;
            }
            // What was read so far counts; a folder deleted while it was
            // read is gone, not unreadable.
            return Complete && Vanished(errno);
        }
        for (ssize_t Offset = 0; Offset < Length;) {
            const auto* Entry = reinterpret_cast<const struct dirent64*>(Buffer + Offset);
            Offset += Entry->d_reclen;
            const char* Name = Entry->d_name;
            if (Name[0] == '.' && (Name[1] == 0 || (Name[1] == '.' && Name[2] == 0))) {
                continue;
            }
            FWorker.Entry();
            const std::size_t NameLength = std::strlen(Name);
            struct stat S;
            if (Entry->d_type == DT_DIR) {
                SubDirs.append(Name, NameLength + 1);
                continue;
            }
            if (Entry->d_type == DT_UNKNOWN) {
                // The file system does not give the type: ask the entry.
                if (StatEntry(Fd, Name, S) != 0) {
                    Complete = Complete && Vanished(errno);
                    continue;
                }
                if (S_ISDIR(S.st_mode)) {
                    SubDirs.append(Name, NameLength + 1);
                } else if (Mask.Matches(std::string_view(Name, NameLength))) {
                    Add(S.st_size);
                }
                continue;
            }
            // A file, a link, a device...: the name first, the size only
            // for a match, read with the other matches of this buffer.
            if (Mask.Matches(std::string_view(Name, NameLength))) {
                FPending.push_back(Name);
            }
        }
        // Before the next listing call reuses the buffer.
        Complete = StatPending(Fd) && Complete;
    }
    return Complete;
}

// The folder to read the sizes of Fd's entries relative to. A walker
// with a working folder of its own moves into Fd and reads them relative to
// it: a name looked up from the working folder does not touch the handle
// table, which every thread of the process shares, so the threads do not
// contend for its reference counts as they do through a handle (about 7 %
// less processor time for a tree in the cache). Otherwise Fd itself.
int TWalker::StatFolder(int Fd) {
    if (FStatFolder == -1) {
        FStatFolder = FOwnWorkingFolder && fchdir(Fd) == 0 ? AT_FDCWD : Fd;
    }
    return FStatFolder;
}

// Reads the sizes of the pending entries of the folder Fd; an entry that
// vanished meanwhile, or became a folder, adds nothing. False when a size
// could not be read for another reason (no right to search the folder).
bool TWalker::StatPending(int Fd) {
    bool Complete = true;
    const auto StatOne = [&](const char* Name) {
        struct stat S;
        if (StatEntry(Fd, Name, S) != 0) {
            Complete = Complete && Vanished(errno);
        } else if (!S_ISDIR(S.st_mode)) {
            Add(S.st_size);
        }
    };
    std::size_t First = 0;
    bool Batch = FWorker.Options().Batched && FPending.size() >= MinBatch;
    if (Batch && FWorker.Options().BatchAfter.count() > 0) {
        // The first size tells whether the records are cached.
        const auto Start = std::chrono::steady_clock::now();
        StatOne(FPending[First++]);
        Batch = std::chrono::steady_clock::now() - Start >= FWorker.Options().BatchAfter;
    }
    if (Batch && !FRingTried) {
        FRingTried = true;
        FRing = std::make_unique<TStatRing>();
    }
    if (Batch && FRing->Ready()) {
        FPending.erase(FPending.begin(), FPending.begin() + static_cast<std::ptrdiff_t>(First));
        First = 0;
        if (FRing->Stat(Fd, FPending, FResults)) {
            for (const TStatRing::TResult& Result : FResults) {
                if (Result.Ok && !Result.IsDirectory) {
                    Add(static_cast<off_t>(
                        std::min<std::uint64_t>(Result.Size, std::numeric_limits<off_t>::max())));
                } else if (!Result.Ok && !Vanished(Result.Error)) {
                    Complete = false;
                }
            }
            First = FPending.size();
        }
    }
    for (; First < FPending.size(); ++First) {
        StatOne(FPending[First]);
    }
    FPending.clear();
    return Complete;
}

bool TWalker::IsAncestor(std::size_t Parent, const TDirId& Id) const {
    for (std::size_t I = 0; I <= Parent; ++I) {
        if (FStack[I].Id == Id) {
            return true;
        }
    }
    return std::find(FJobAncestors.begin(), FJobAncestors.end(), Id) != FJobAncestors.end();
}

// Opens the sub-folder Name of the open level Parent. False when it is not
// to be entered: it cannot be opened (reported unless it vanished), it is
// one of its own ancestors, or it is a kernel pseudo file system.
bool TWalker::OpenChild(std::size_t Parent, const std::string& Name, int& Fd, TDirId& Id) {
    const TLevel& Level = FStack[Parent];
    Fd = openat(Level.Fd, Name.c_str(), OpenDirFlags);
    if (Fd < 0) {
        if (!Vanished(errno)) {
            FWorker.Unreadable(JoinPath(FPath.substr(0, Level.PathEnd), Name), false);
        }
        return false;
    }
    if (!IdentityOf(Fd, Id) || IsAncestor(Parent, Id) ||
        (Id.Dev != Level.Id.Dev && IsPseudoFileSystem(Fd))) {
        CloseFd(Fd);
        return false;
    }
    return true;
}

void TWalker::WalkJob(TJob& Job) {
    FJobAncestors = std::move(Job.Ancestors);
    FPath = std::move(Job.Path);
    TLevel Level;
    Level.Fd = Job.Fd;
    Job.Fd = -1;
    Level.Id = Job.Id;
    Level.PathEnd = FPath.size();
    FStack.push_back(std::move(Level));
    FFirstOpen = 1;
    FWorker.Poll();
    if (!ReadDirectory(FStack[0].Fd, FStack[0].SubDirs)) {
        FWorker.Unreadable(FPath, Job.Top);
    }
    while (!FStack.empty()) {
        if (FScheduler.Hungry()) {
            Donate();
        }
        TLevel& Top = FStack.back();
        if (Top.Fd >= 0 && Top.HasWork()) {
            Enter(Top.TakeName()); // may grow FStack: Top is stale after it
        } else {
            Leave();
        }
    }
}

void TWalker::Enter(const std::string& Name) {
    FWorker.Poll();
    int Fd;
    TDirId Id;
    if (!OpenChild(FStack.size() - 1, Name, Fd, Id)) {
        return;
    }
    TLevel Level;
    Level.Fd = Fd;
    Level.Id = Id;
    Level.Name = Name;
    Level.PathLength = FPath.size();
    FPath = JoinPath(FPath, Name);
    Level.PathEnd = FPath.size();
    FStack.push_back(std::move(Level));
    while (FStack.size() - FFirstOpen > FOpenLevels) {
        CloseFd(FStack[FFirstOpen].Fd); // parked: opened again on the way back
        ++FFirstOpen;
    }
    if (!ReadDirectory(FStack.back().Fd, FStack.back().SubDirs)) {
        FWorker.Unreadable(FPath, false);
    }
}

void TWalker::Leave() {
    const std::size_t Index = FStack.size() - 1;
    TLevel& Top = FStack.back();
    FPath.resize(Top.PathLength);
    if (Index >= 2 && FFirstOpen > Index - 1) {
        FFirstOpen = Index - 1;
        if (FStack[Index - 1].Fd < 0 && FStack[Index - 1].HasWork()) {
            Reopen(Index - 1, Top.Fd);
        }
    }
    CloseFd(FStack.back().Fd);
    FStack.pop_back();
}

// Opens a parked level again: through ".." of its child when that still
// leads to it, otherwise by names from the job's folder. Each step must find
// the folder it left; if the tree changed meanwhile, the rest of that folder
// is given up (it counts 0, like a folder that vanished).
void TWalker::Reopen(std::size_t Index, int ChildFd) {
    TLevel& Level = FStack[Index];
    TDirId Id;
    if (ChildFd >= 0) {
        int Fd = openat(ChildFd, "..", OpenDirFlags);
        if (Fd >= 0 && IdentityOf(Fd, Id) && Id == Level.Id) {
            Level.Fd = Fd;
            return;
        }
        CloseFd(Fd);
    }
    int Fd = -1;
    for (std::size_t I = 1; I <= Index; ++I) {
        const int Parent = I == 1 ? FStack[0].Fd : Fd;
        const int Next = openat(Parent, FStack[I].Name.c_str(), OpenDirFlags);
        CloseFd(Fd);
        Fd = Next;
        if (Fd < 0 || !IdentityOf(Fd, Id) || !(Id == FStack[I].Id)) {
            CloseFd(Fd);
            Level.Next = Level.SubDirs.size();
            return;
        }
    }
    Level.Fd = Fd;
}

// Hands sub-folders not entered yet to the walkers that wait, from the
// shallowest open level: their sub-trees are the largest.
void TWalker::Donate() {
    for (std::size_t I = 0; I < FStack.size(); ++I) {
        TLevel& Level = FStack[I];
        while (Level.Fd >= 0 && Level.HasWork()) {
            if (!FScheduler.Hungry()) {
                return;
            }
            TJob Job;
            const std::string Name = Level.TakeName();
            if (!OpenChild(I, Name, Job.Fd, Job.Id)) {
                continue;
            }
            Job.Ancestors = FJobAncestors;
            for (std::size_t J = 0; J <= I; ++J) {
                Job.Ancestors.push_back(FStack[J].Id);
            }
            Job.Path = JoinPath(FPath.substr(0, Level.PathEnd), Name);
            FScheduler.Give(std::move(Job));
        }
    }
}

} // namespace

TDirectorySize LinuxDirectorySize(const std::string& Directory, const std::string& Mask,
                                  const TWalkOptions& Options) {
    const TFileMasks FileMask(Mask);
    // The named folder may be a link to a folder: it is what the user chose.
    TJob Top;
    Top.Top = true;
    Top.Fd = open(Directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (Top.Fd < 0 || !IdentityOf(Top.Fd, Top.Id)) {
        TDirectorySize Unreadable;
        Unreadable.Readable = false;
        return Unreadable;
    }
    Top.Path = Directory;
    while (Top.Path.size() > 1 && Top.Path.back() == '/') {
        Top.Path.pop_back();
    }
    const std::string TopPath = Top.Path;

    TScheduler Scheduler(FileMask, Options, DefaultThreads, TWalkOrder::OldestFirst);
    // Each walker holds its job's handle, OpenLevels more and up to two while
    // it reopens a folder; the queue up to two per walker.
    const std::size_t OpenLevels =
        std::max<std::size_t>(4, WalkHandleLimit / Scheduler.Threads() - 5);
    return Scheduler.Run(std::move(Top), TopPath, [&](TWalkWorker& Worker) {
        return std::make_unique<TWalker>(Scheduler, Worker, OpenLevels);
    });
}

} // namespace zovorad
