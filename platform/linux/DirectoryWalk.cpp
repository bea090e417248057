#include "platform/linux/DirectoryWalk.h"

#include "platform/linux/StatRing.h"
#include "core/Errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <limits>
#include <linux/magic.h>
#include <memory>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace zovorad {

namespace {

constexpr int OpenDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

// Handles a walker keeps open at most, besides the top folder's: deeper
// folders close their ancestors' handles and open them again on the way back.
constexpr std::size_t MaxOpenLevels = 48;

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

struct TDirIdHash {
    std::size_t operator()(const TDirId& Id) const {
        return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(Id.Ino) *
                                              0x9E3779B97F4A7C15ull ^
                                          static_cast<std::uint64_t>(Id.Dev));
    }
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

// Ends a walker because another one failed; never leaves the walk.
struct TStopped {};

// What the walkers of one measurement share.
struct TShared {
    TShared(const TFileMask& AMask, const TWalkOptions& AOptions)
        : Mask(AMask), Options(AOptions) {}

    const TFileMask& Mask;
    const TWalkOptions& Options;

    // The top folder and the queue of its sub-folders.
    int RootFd = -1;
    TDirId RootId{};
    std::vector<std::string> RootSubDirs;
    std::atomic<std::size_t> NextRootSubDir{0};

    // Running totals for the progress report.
    std::atomic<std::int64_t> Files{0};
    std::atomic<std::uint64_t> Bytes{0};

    std::atomic<bool> Stop{false};
    std::mutex ErrorLock;
    std::exception_ptr Error;

    void Fail(std::exception_ptr E) {
        {
            std::lock_guard<std::mutex> Lock(ErrorLock);
            if (!Error) {
                Error = std::move(E);
            }
        }
        Stop = true;
    }
};

class TWalker {
public:
    TWalker(TShared& Shared, bool Reporter, std::string Path)
        : FShared(Shared), FReporter(Reporter), FPath(std::move(Path)),
          FBuffer(std::make_unique<std::uint64_t[]>(ListingBufferBytes / sizeof(std::uint64_t))),
          FLastReport(std::chrono::steady_clock::now()) {
        FAncestors.insert(Shared.RootId);
        if (Shared.Options.Batched) {
            FRing = std::make_unique<TStatRing>();
        }
    }
    TWalker(const TWalker&) = delete;
    TWalker& operator=(const TWalker&) = delete;
    ~TWalker() {
        for (TLevel& Level : FStack) {
            CloseFd(Level.Fd);
        }
    }

    std::uint64_t Bytes() const { return FBytes; }

    // Measures the files of the folder Fd and appends the names of its
    // sub-folders to SubDirs, each ended by a NUL.
    void ReadDirectory(int Fd, std::string& SubDirs);

    // Walks sub-folders of the top folder taken from the shared queue until
    // it is empty.
    void WalkRootSubDirs() {
        for (;;) {
            const std::size_t I = FShared.NextRootSubDir++;
            if (I >= FShared.RootSubDirs.size()) {
                break;
            }
            WalkSubtree(FShared.RootSubDirs[I]);
        }
        Flush();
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
        bool HasWork() const { return Next < SubDirs.size(); }
    };

    void WalkSubtree(const std::string& Name);
    void Enter(int ParentFd, dev_t ParentDev, const std::string& Name);
    void Leave();
    void Reopen(std::size_t Index, int ChildFd);
    void StatPending(int Fd);
    void Add(off_t Size) {
        FBytes = SaturatingAdd(FBytes, Size > 0 ? static_cast<std::uint64_t>(Size) : 0);
        ++FFiles;
    }
    void Flush() {
        FShared.Files += FFiles - FFlushedFiles;
        FShared.Bytes += FBytes - FFlushedBytes;
        FFlushedFiles = FFiles;
        FFlushedBytes = FBytes;
    }

    TShared& FShared;
    const bool FReporter;
    std::string FPath; // the folder being read, for the progress report
    std::vector<TLevel> FStack;
    std::size_t FFirstOpen = 0; // levels below it are parked
    std::unordered_set<TDirId, TDirIdHash> FAncestors;
    std::unique_ptr<std::uint64_t[]> FBuffer;
    std::unique_ptr<TStatRing> FRing;
    std::vector<const char*> FPending; // matching entries of the listing buffer
    std::vector<TStatRing::TResult> FResults;
    std::uint64_t FBytes = 0;
    std::int64_t FFiles = 0;
    std::uint64_t FFlushedBytes = 0;
    std::int64_t FFlushedFiles = 0;
    unsigned FSincePoll = 0;
    std::chrono::steady_clock::time_point FLastReport;
};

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
            TWalkProgress Progress;
            Progress.Folder = FPath;
            Progress.Files = FShared.Files.load();
            Progress.Bytes = ClampToSigned(FShared.Bytes.load());
            FShared.Options.OnProgress(Progress);
        }
    }
}

void TWalker::ReadDirectory(int Fd, std::string& SubDirs) {
    const TFileMask& Mask = FShared.Mask;
    char* const Buffer = reinterpret_cast<char*>(FBuffer.get());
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
            break; // what was read so far counts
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
                if (fstatat(Fd, Name, &S, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0) {
                    continue; // vanished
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
        StatPending(Fd); // before the next listing call reuses the buffer
    }
}

// Reads the sizes of the pending entries of the folder Fd; an entry that
// vanished meanwhile, or became a folder, adds nothing.
void TWalker::StatPending(int Fd) {
    if (FPending.empty()) {
        return;
    }
    if (FRing && FRing->Ready() && FPending.size() >= MinBatch &&
        FRing->Stat(Fd, FPending, FResults)) {
        for (const TStatRing::TResult& Result : FResults) {
            if (Result.Ok && !Result.IsDirectory) {
                Add(static_cast<off_t>(
                    std::min<std::uint64_t>(Result.Size, std::numeric_limits<off_t>::max())));
            }
        }
    } else {
        for (const char* Name : FPending) {
            struct stat S;
            if (fstatat(Fd, Name, &S, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) == 0 &&
                !S_ISDIR(S.st_mode)) {
                Add(S.st_size);
            }
        }
    }
    FPending.clear();
}

void TWalker::WalkSubtree(const std::string& Name) {
    Enter(FShared.RootFd, FShared.RootId.Dev, Name);
    while (!FStack.empty()) {
        TLevel& Top = FStack.back();
        if (Top.Fd >= 0 && Top.HasWork()) {
            const std::size_t End = Top.SubDirs.find('\0', Top.Next);
            std::string Child = Top.SubDirs.substr(Top.Next, End - Top.Next);
            Top.Next = End + 1;
            Enter(Top.Fd, Top.Id.Dev, Child); // may grow FStack: Top is stale after it
        } else {
            Leave();
        }
    }
}

void TWalker::Enter(int ParentFd, dev_t ParentDev, const std::string& Name) {
    Poll();
    int Fd = openat(ParentFd, Name.c_str(), OpenDirFlags);
    if (Fd < 0) {
        return; // unreadable or vanished: counts 0
    }
    TDirId Id;
    if (!IdentityOf(Fd, Id) || FAncestors.count(Id) != 0 ||
        (Id.Dev != ParentDev && IsPseudoFileSystem(Fd))) {
        CloseFd(Fd);
        return;
    }
    TLevel Level;
    Level.Fd = Fd;
    Level.Id = Id;
    Level.Name = Name;
    Level.PathLength = FPath.size();
    FStack.push_back(std::move(Level));
    FAncestors.insert(Id);
    if (FPath.empty() || FPath.back() != '/') {
        FPath += '/';
    }
    FPath += Name;
    while (FStack.size() - FFirstOpen > MaxOpenLevels) {
        CloseFd(FStack[FFirstOpen].Fd); // parked: opened again on the way back
        ++FFirstOpen;
    }
    ReadDirectory(FStack.back().Fd, FStack.back().SubDirs);
}

void TWalker::Leave() {
    TLevel& Top = FStack.back();
    const std::size_t Index = FStack.size() - 1;
    FAncestors.erase(Top.Id);
    FPath.resize(Top.PathLength);
    if (Index > 0 && FFirstOpen > Index - 1) {
        FFirstOpen = Index - 1;
        if (FStack[Index - 1].Fd < 0 && FStack[Index - 1].HasWork()) {
            Reopen(Index - 1, Top.Fd);
        }
    }
    CloseFd(FStack.back().Fd);
    FStack.pop_back();
    if (FFirstOpen > FStack.size()) {
        FFirstOpen = FStack.size();
    }
}

// Opens a parked level again: through ".." of its child when that still
// leads to it, otherwise by names from the top folder. Each step must find
// the folder it left; if the tree changed meanwhile, the rest of that
// folder is given up (it counts 0, like a folder that cannot be read).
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
    for (std::size_t I = 0; I <= Index; ++I) {
        const int Parent = I == 0 ? FShared.RootFd : Fd;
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

unsigned DefaultThreads() {
    const unsigned Cores = std::thread::hardware_concurrency();
    return std::clamp(Cores, 1u, 2u);
}

} // namespace

std::int64_t LinuxDirectorySize(const std::string& Directory, const std::string& Mask,
                                const TWalkOptions& Options) {
    const TFileMask FileMask(Mask);
    TShared Shared(FileMask, Options);
    // The named folder may be a link to a folder: it is what the user chose.
    Shared.RootFd = open(Directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (Shared.RootFd < 0) {
        return 0;
    }
    struct TCloseRoot {
        int& Fd;
        ~TCloseRoot() { CloseFd(Fd); }
    } CloseRoot{Shared.RootFd};
    if (!IdentityOf(Shared.RootFd, Shared.RootId)) {
        return 0;
    }

    std::string RootPath = Directory;
    while (RootPath.size() > 1 && RootPath.back() == '/') {
        RootPath.pop_back();
    }
    TWalker Main(Shared, true, RootPath);
    std::string SubDirs;
    Main.Poll();
    Main.ReadDirectory(Shared.RootFd, SubDirs);
    for (std::size_t Pos = 0; Pos < SubDirs.size();) {
        const std::size_t End = SubDirs.find('\0', Pos);
        Shared.RootSubDirs.emplace_back(SubDirs, Pos, End - Pos);
        Pos = End + 1;
    }

    // Helper threads take whole sub-folders of the top folder; each sub-folder
    // is walked by one thread, so totals and errors do not depend on them.
    const std::size_t Wanted =
        Options.Threads > 0 ? static_cast<std::size_t>(Options.Threads) : DefaultThreads();
    const std::size_t Helpers =
        Shared.RootSubDirs.empty() ? 0 : std::min(Wanted, Shared.RootSubDirs.size()) - 1;
    std::vector<std::unique_ptr<TWalker>> HelperWalkers;
    for (std::size_t I = 0; I < Helpers; ++I) {
        HelperWalkers.push_back(std::make_unique<TWalker>(Shared, false, RootPath));
    }
    const auto RunJobs = [&Shared](TWalker& Walker) {
        try {
            Walker.WalkRootSubDirs();
        } catch (const TStopped&) {
        } catch (...) {
            Shared.Fail(std::current_exception());
        }
    };
    std::atomic<std::size_t> Running{0};
    std::vector<std::thread> Threads;
    for (std::size_t I = 0; I < Helpers; ++I) {
        ++Running;
        try {
            Threads.emplace_back([&, I] {
                RunJobs(*HelperWalkers[I]);
                --Running;
            });
        } catch (const std::system_error&) {
            --Running; // no thread: the others take its share
            break;
        }
    }
    RunJobs(Main);
    // Keep reporting and watching the cancel flag while the helpers finish.
    while (Running.load() > 0) {
        try {
            Main.Poll();
        } catch (const TStopped&) {
        } catch (...) {
            Shared.Fail(std::current_exception());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (std::thread& Thread : Threads) {
        Thread.join();
    }
    if (Shared.Error) {
        std::rethrow_exception(Shared.Error);
    }
    std::uint64_t Total = Main.Bytes();
    for (const auto& Walker : HelperWalkers) {
        Total = SaturatingAdd(Total, Walker->Bytes());
    }
    return ClampToSigned(Total);
}

} // namespace zovorad
