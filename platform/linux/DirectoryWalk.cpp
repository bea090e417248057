#include "platform/linux/DirectoryWalk.h"

#include "core/Errors.h"
#include "platform/linux/StatRing.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <limits>
#include <linux/magic.h>
#include <memory>
#include <mutex>
#include <sched.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zovorad {

namespace {

constexpr int OpenDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

// Threads when the caller names none; see TWalkOptions::Threads. Measured on
// two cores and a virtual disk, with cold caches: 200,000 files took 7.5 s
// with two threads, 5.6 s with four, 3.1 s with eight and no less with 16 or
// 32. With warm caches the processor time is the same for any count.
constexpr int DefaultThreads = 8;

// Entries between two looks at the cancel flag and the clock.
constexpr unsigned PollEvery = 256;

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

std::uint64_t SaturatingAdd(std::uint64_t A, std::uint64_t B) {
    std::uint64_t Sum;
    return __builtin_add_overflow(A, B, &Sum) ? std::numeric_limits<std::uint64_t>::max() : Sum;
}

std::int64_t ClampToSigned(std::uint64_t Value) {
    constexpr auto Max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(std::min(Value, Max));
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

// Ends a walker because another one failed; never leaves the walk.
struct TStopped {};

// A folder that one walker measures with everything below it.
struct TJob {
    int Fd = -1; // owned by the job
    TDirId Id{};
    std::vector<TDirId> Ancestors; // from the top folder down to its parent
    std::string Path;
    bool Top = false; // the folder the user named
};

class TWalker;

// What the walkers of one measurement share: the queue of folders waiting
// for a walker, the running totals and the first failure.
//
// A walker that sees others waiting hands them sub-folders it has not
// entered yet, so that every thread keeps a read in flight until the tree is
// done. The queue never holds more jobs than twice the walkers.
struct TShared {
    TShared(const TFileMasks& AMask, const TWalkOptions& AOptions, std::size_t Threads)
        : Mask(AMask), Options(AOptions),
          // Each walker holds its job's handle, OpenLevels more and up to two
          // while it reopens a folder; the queue up to two per walker.
          OpenLevels(std::max<std::size_t>(4, WalkHandleLimit / Threads - 5)) {}
    TShared(const TShared&) = delete;
    TShared& operator=(const TShared&) = delete;
    ~TShared() {
        for (TJob& Job : Jobs) {
            CloseFd(Job.Fd);
        }
    }

    const TFileMasks& Mask;
    const TWalkOptions& Options;
    const std::size_t OpenLevels; // handles a walker keeps open below its job's folder

    // Running totals for the progress report.
    std::atomic<std::int64_t> Files{0};
    std::atomic<std::uint64_t> Bytes{0};

    std::atomic<bool> Stop{false};
    // Set by the walker of the top folder when it cannot read it.
    std::atomic<bool> TopUnreadable{false};

    bool Hungry() const {
        return Waiting.load(std::memory_order_relaxed) > Queued.load(std::memory_order_relaxed);
    }

    void Give(TJob&& Job) {
        {
            std::lock_guard<std::mutex> Guard(Lock);
            Jobs.push_back(std::move(Job));
            Queued = Jobs.size();
        }
        Changed.notify_one();
    }

    // Waits for a job; false when the tree is done or the walk stopped. The
    // reporter keeps polling while it waits.
    bool Take(TJob& Job, TWalker* Reporter);

    void Finish() {
        std::lock_guard<std::mutex> Guard(Lock);
        if (--Busy == 0 && Jobs.empty()) {
            Changed.notify_all();
        }
    }

    void Fail(std::exception_ptr E) {
        std::lock_guard<std::mutex> Guard(Lock);
        if (!Error) {
            Error = std::move(E);
        }
        Stop = true;
        Changed.notify_all();
    }

    std::exception_ptr FirstError() {
        std::lock_guard<std::mutex> Guard(Lock);
        return Error;
    }

private:
    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<TJob> Jobs;
    std::size_t Busy = 0; // walkers holding a job
    std::atomic<std::size_t> Waiting{0};
    std::atomic<std::size_t> Queued{0};
    std::exception_ptr Error;
};

class TWalker {
public:
    // Folder: what the reporter shows until it reads a folder.
    TWalker(TShared& Shared, bool Reporter, std::string Folder)
        : FShared(Shared), FReporter(Reporter), FShownFolder(std::move(Folder)),
          FBuffer(std::make_unique<std::uint64_t[]>(ListingBufferBytes / sizeof(std::uint64_t))),
          FLastReport(std::chrono::steady_clock::now()) {}
    TWalker(const TWalker&) = delete;
    TWalker& operator=(const TWalker&) = delete;
    ~TWalker() {
        for (TLevel& Level : FStack) {
            CloseFd(Level.Fd);
        }
    }

    std::uint64_t Bytes() const { return FBytes; }
    const TFileSizeHistogram& Sizes() const { return FSizes; }
    std::int64_t LeftOutFolders() const { return FLeftOut; }
    const std::string& FirstLeftOut() const { return FFirstLeftOut; }

    // Takes jobs until the tree is done; a failure stops every walker and is
    // kept for the caller. A walker on a thread of its own gives itself a
    // working folder of its own first (see StatFolder); the reporter runs on
    // the calling thread, whose working folder stays the process's.
    void Run() {
        FOwnWorkingFolder = !FReporter && unshare(CLONE_FS) == 0;
        try {
            TJob Job;
            while (FShared.Take(Job, FReporter ? this : nullptr)) {
                WalkJob(Job);
                FShared.Finish();
            }
            Flush();
        } catch (const TStopped&) {
        } catch (...) {
            FShared.Fail(std::current_exception());
        }
    }

    // Reports progress and looks at the cancel and stop flags.
    void Poll();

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
    void LeaveOut(std::string Path) {
        ++FLeftOut;
        if (FFirstLeftOut.empty() || Path < FFirstLeftOut) {
            FFirstLeftOut = std::move(Path);
        }
    }
    void Add(off_t Size) {
        const std::uint64_t Bytes = Size > 0 ? static_cast<std::uint64_t>(Size) : 0;
        FBytes = SaturatingAdd(FBytes, Bytes);
        ++FFiles;
        FSizes.Add(Bytes);
    }
    void Flush() {
        FShared.Files += FFiles - FFlushedFiles;
        FShared.Bytes += FBytes - FFlushedBytes;
        FFlushedFiles = FFiles;
        FFlushedBytes = FBytes;
    }

    TShared& FShared;
    const bool FReporter;
    bool FOwnWorkingFolder = false; // this thread's working folder is its own
    int FStatFolder = -1;           // what sizes are read relative to; -1: not chosen yet
    std::string FPath;              // the folder being read
    std::string FShownFolder;
    std::vector<TDirId> FJobAncestors; // of the job's folder
    std::vector<TLevel> FStack;        // the job's folder at the bottom
    std::size_t FFirstOpen = 1;        // levels from 1 up to it are parked
    std::unique_ptr<std::uint64_t[]> FBuffer;
    std::unique_ptr<TStatRing> FRing;
    bool FRingTried = false;
    std::vector<const char*> FPending; // matching entries of the listing buffer
    std::vector<TStatRing::TResult> FResults;
    std::uint64_t FBytes = 0;
    std::int64_t FFiles = 0;
    TFileSizeHistogram FSizes; // of the files counted
    std::uint64_t FFlushedBytes = 0;
    std::int64_t FFlushedFiles = 0;
    std::int64_t FLeftOut = 0;
    std::string FFirstLeftOut;
    unsigned FSincePoll = 0;
    std::chrono::steady_clock::time_point FLastReport;
};

bool TShared::Take(TJob& Job, TWalker* Reporter) {
    std::unique_lock<std::mutex> Guard(Lock);
    ++Waiting;
    struct TDone {
        std::atomic<std::size_t>& Waiting;
        ~TDone() { --Waiting; }
    } Done{Waiting};
    for (;;) {
        if (Stop) {
            return false;
        }
        if (!Jobs.empty()) {
            Job = std::move(Jobs.front());
            Jobs.pop_front();
            Queued = Jobs.size();
            ++Busy;
            return true;
        }
        if (Busy == 0) {
            return false; // nobody holds a job that could give more
        }
        if (Reporter) {
            Changed.wait_for(Guard, std::chrono::milliseconds(5));
            Guard.unlock();
            Reporter->Poll();
            Guard.lock();
        } else {
            Changed.wait(Guard);
        }
    }
}

void TWalker::Poll() {
    FSincePoll = 0;
    if (FShared.Options.Cancel && FShared.Options.Cancel->load(std::memory_order_relaxed)) {
        throw EAbort();
    }
    if (FShared.Stop.load(std::memory_order_relaxed)) {
        throw TStopped();
    }
    Flush();
    if (FReporter && FShared.Options.OnProgress) {
        const auto Now = std::chrono::steady_clock::now();
        if (Now - FLastReport >= FShared.Options.ProgressInterval) {
            FLastReport = Now;
            if (!FPath.empty()) {
                FShownFolder = FPath; // while waiting for a job, the last one
            }
            TWalkProgress Progress;
            Progress.Folder = FShownFolder;
            Progress.Files = FShared.Files.load();
            Progress.Bytes = ClampToSigned(FShared.Bytes.load());
            FShared.Options.OnProgress(Progress);
        }
    }
}

// Measures the files of the folder Fd and appends the names of its
// sub-folders to SubDirs, each ended by a NUL. False when the folder could
// not be read in full: its listing failed, or the sizes of its entries
// could not be read.
bool TWalker::ReadDirectory(int Fd, std::string& SubDirs) {
    const TFileMasks& Mask = FShared.Mask;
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
            if (++FSincePoll >= PollEvery) {
                Poll();
            }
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
    bool Batch = FShared.Options.Batched && FPending.size() >= MinBatch;
    if (Batch && FShared.Options.BatchAfter.count() > 0) {
        // The first size tells whether the records are cached.
        const auto Start = std::chrono::steady_clock::now();
        StatOne(FPending[First++]);
        Batch = std::chrono::steady_clock::now() - Start >= FShared.Options.BatchAfter;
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
            LeaveOut(JoinPath(FPath.substr(0, Level.PathEnd), Name));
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
    Poll();
    if (!ReadDirectory(FStack[0].Fd, FStack[0].SubDirs)) {
        if (Job.Top) {
            FShared.TopUnreadable = true;
        } else {
            LeaveOut(FPath);
        }
    }
    while (!FStack.empty()) {
        if (FShared.Hungry()) {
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
    Poll();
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
    while (FStack.size() - FFirstOpen > FShared.OpenLevels) {
        CloseFd(FStack[FFirstOpen].Fd); // parked: opened again on the way back
        ++FFirstOpen;
    }
    if (!ReadDirectory(FStack.back().Fd, FStack.back().SubDirs)) {
        LeaveOut(FPath);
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
            if (!FShared.Hungry()) {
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
            FShared.Give(std::move(Job));
        }
    }
}

} // namespace

TDirectorySize LinuxDirectorySize(const std::string& Directory, const std::string& Mask,
                                  const TWalkOptions& Options) {
    const TFileMasks FileMask(Mask);
    TDirectorySize Result;
    // The named folder may be a link to a folder: it is what the user chose.
    TJob Top;
    Top.Top = true;
    Top.Fd = open(Directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (Top.Fd < 0 || !IdentityOf(Top.Fd, Top.Id)) {
        CloseFd(Top.Fd);
        Result.Readable = false;
        return Result;
    }
    Top.Path = Directory;
    while (Top.Path.size() > 1 && Top.Path.back() == '/') {
        Top.Path.pop_back();
    }

    const std::size_t Threads = static_cast<std::size_t>(
        std::clamp(Options.Threads > 0 ? Options.Threads : DefaultThreads, 1, MaxWalkThreads));
    TShared Shared(FileMask, Options, Threads);
    const std::string TopPath = Top.Path;
    Shared.Give(std::move(Top));

    // Every walker takes folders from the shared queue; the calling thread's
    // one also reports progress and watches the cancel flag.
    std::vector<std::unique_ptr<TWalker>> Walkers;
    for (std::size_t I = 0; I < Threads; ++I) {
        Walkers.push_back(std::make_unique<TWalker>(Shared, I == 0, TopPath));
    }
    Walkers[0]->Poll(); // the first report, and a walk cancelled already
    std::vector<std::thread> Helpers;
    for (std::size_t I = 1; I < Threads; ++I) {
        try {
            Helpers.emplace_back([&Walker = *Walkers[I]] { Walker.Run(); });
        } catch (const std::system_error&) {
            break; // no thread: the others take its share
        }
    }
    Walkers[0]->Run();
    for (std::thread& Helper : Helpers) {
        Helper.join();
    }
    if (const std::exception_ptr Error = Shared.FirstError()) {
        std::rethrow_exception(Error);
    }
    // Cancelled while the other walkers finished the tree: no result either.
    if (Options.Cancel && Options.Cancel->load()) {
        throw EAbort();
    }
    if (Shared.TopUnreadable) {
        Result.Readable = false;
        return Result;
    }
    std::uint64_t Total = 0;
    for (const auto& Walker : Walkers) {
        Total = SaturatingAdd(Total, Walker->Bytes());
        Result.Sizes.Merge(Walker->Sizes());
        Result.LeftOutFolders += Walker->LeftOutFolders();
        const std::string& First = Walker->FirstLeftOut();
        if (!First.empty() && (Result.FirstLeftOut.empty() || First < Result.FirstLeftOut)) {
            Result.FirstLeftOut = First;
        }
    }
    Result.Bytes = ClampToSigned(Total);
    Result.Files = Shared.Files.load();
    return Result;
}

} // namespace zovorad
