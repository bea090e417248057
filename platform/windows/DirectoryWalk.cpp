#include "platform/windows/DirectoryWalk.h"

#include "core/Errors.h"
#include "platform/windows/WideText.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#include <windows.h>

namespace zovorad {

namespace {

// Threads when the caller names none: several listings in flight while the
// disk is what the walk waits for.
constexpr int DefaultThreads = 8;

// Entries between two looks at the cancel flag and the clock.
constexpr unsigned PollEvery = 256;

std::uint64_t SaturatingAdd(std::uint64_t A, std::uint64_t B) {
    std::uint64_t Sum;
    return __builtin_add_overflow(A, B, &Sum) ? std::numeric_limits<std::uint64_t>::max() : Sum;
}

std::int64_t ClampToSigned(std::uint64_t Value) {
    constexpr auto Max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(std::min(Value, Max));
}

// A folder gone or replaced during the walk, rather than one that cannot be
// listed.
bool Vanished(DWORD Error) {
    return Error == ERROR_PATH_NOT_FOUND || Error == ERROR_DIRECTORY ||
           Error == ERROR_INVALID_NAME || Error == ERROR_BAD_NETPATH;
}

// Ends a walker because another one failed; never leaves the walk.
struct TStopped {};

// A folder that one walker lists.
struct TJob {
    std::wstring Path; // "\\?\" form, without a closing backslash but for a drive root
    std::string Shown; // as the user's path names it
    bool Top = false;  // the folder the user named
};

std::wstring ChildPath(const std::wstring& Folder, const wchar_t* Name) {
    std::wstring Path = Folder;
    if (Path.back() != L'\\') {
        Path += L'\\';
    }
    Path += Name;
    return Path;
}

std::string ChildShown(const std::string& Folder, const std::string& Name) {
    std::string Path = Folder;
    if (Path.empty() || (Path.back() != '\\' && Path.back() != '/')) {
        Path += '\\';
    }
    Path += Name;
    return Path;
}

class TWalker;

// What the walkers of one measurement share: the folders waiting to be
// listed (last in, first out, so that the walk goes deep first and the list
// stays short), the running totals and the first failure.
struct TShared {
    TShared(const TFileMask& AMask, const TWalkOptions& AOptions)
        : Mask(AMask), Options(AOptions) {}

    const TFileMask& Mask;
    const TWalkOptions& Options;

    std::atomic<std::int64_t> Files{0};
    std::atomic<std::uint64_t> Bytes{0};
    std::atomic<bool> Stop{false};
    std::atomic<bool> TopUnreadable{false};

    void Give(std::vector<TJob>& Found) {
        if (Found.empty()) {
            return;
        }
        {
            std::lock_guard<std::mutex> Guard(Lock);
            // Reversed: the first sub-folder is listed first.
            for (auto It = Found.rbegin(); It != Found.rend(); ++It) {
                Jobs.push_back(std::move(*It));
            }
        }
        Found.clear();
        Changed.notify_all();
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
    std::vector<TJob> Jobs;
    std::size_t Busy = 0; // walkers holding a job
    std::exception_ptr Error;
};

class TWalker {
public:
    TWalker(TShared& Shared, bool Reporter, std::string Folder)
        : FShared(Shared), FReporter(Reporter), FShown(std::move(Folder)),
          FLastReport(std::chrono::steady_clock::now()) {}

    std::uint64_t Bytes() const { return FBytes; }
    std::int64_t LeftOutFolders() const { return FLeftOut; }
    const std::string& FirstLeftOut() const { return FFirstLeftOut; }

    void Run() {
        try {
            TJob Job;
            while (FShared.Take(Job, FReporter ? this : nullptr)) {
                List(Job);
                FShared.Give(FFound);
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
    void List(const TJob& Job);
    bool ListEntries(const TJob& Job);
    void LeaveOut(const std::string& Path) {
        ++FLeftOut;
        if (FFirstLeftOut.empty() || Path < FFirstLeftOut) {
            FFirstLeftOut = Path;
        }
    }
    void Add(std::uint64_t Size) {
        FBytes = SaturatingAdd(FBytes, Size);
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
    std::string FShown; // the folder the reporter shows
    std::vector<TJob> FFound;
    std::uint64_t FBytes = 0;
    std::int64_t FFiles = 0;
    std::uint64_t FFlushedBytes = 0;
    std::int64_t FFlushedFiles = 0;
    std::int64_t FLeftOut = 0;
    std::string FFirstLeftOut;
    unsigned FSincePoll = 0;
    std::chrono::steady_clock::time_point FLastReport;
};

bool TShared::Take(TJob& Job, TWalker* Reporter) {
    std::unique_lock<std::mutex> Guard(Lock);
    for (;;) {
        if (Stop) {
            return false;
        }
        if (!Jobs.empty()) {
            Job = std::move(Jobs.back());
            Jobs.pop_back();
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
            TWalkProgress Progress;
            Progress.Folder = FShown;
            Progress.Files = FShared.Files.load();
            Progress.Bytes = ClampToSigned(FShared.Bytes.load());
            FShared.Options.OnProgress(Progress);
        }
    }
}

void TWalker::List(const TJob& Job) {
    if (FReporter) {
        FShown = Job.Shown;
    }
    Poll();
    if (!ListEntries(Job)) {
        if (Job.Top) {
            FShared.TopUnreadable = true;
        } else {
            LeaveOut(Job.Shown);
        }
    }
}

// Measures the matching files of the folder and collects its sub-folders in
// FFound. False when the folder could not be listed in full.
bool TWalker::ListEntries(const TJob& Job) {
    WIN32_FIND_DATAW Entry;
    const std::wstring Pattern = ChildPath(Job.Path, L"*");
    const HANDLE Find = FindFirstFileExW(Pattern.c_str(), FindExInfoBasic, &Entry,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (Find == INVALID_HANDLE_VALUE) {
        const DWORD Error = GetLastError();
        // An empty drive root has no "." entry to list.
        return Error == ERROR_FILE_NOT_FOUND || (!Job.Top && Vanished(Error));
    }
    struct TCloser {
        HANDLE Find;
        ~TCloser() { FindClose(Find); }
    } Closer{Find};
    const TFileMask& Mask = FShared.Mask;
    const bool TestNames = !Mask.MatchesEverything();
    do {
        const wchar_t* Name = Entry.cFileName;
        if (Name[0] == L'.' && (Name[1] == 0 || (Name[1] == L'.' && Name[2] == 0))) {
            continue;
        }
        if (++FSincePoll >= PollEvery) {
            Poll();
        }
        const DWORD Attributes = Entry.dwFileAttributes;
        if ((Attributes & FILE_ATTRIBUTE_DIRECTORY) && !(Attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            TJob Child;
            Child.Path = ChildPath(Job.Path, Name);
            Child.Shown = ChildShown(Job.Shown, Utf8FromWide(Name));
            FFound.push_back(std::move(Child));
            continue;
        }
        // A file, or a link measured as itself.
        if (!TestNames || Mask.Matches(Utf8FromWide(Name))) {
            Add((std::uint64_t{Entry.nFileSizeHigh} << 32) | Entry.nFileSizeLow);
        }
    } while (FindNextFileW(Find, &Entry));
    const DWORD Error = GetLastError();
    return Error == ERROR_NO_MORE_FILES || Vanished(Error);
}

} // namespace

TDirectorySize WindowsDirectorySize(const std::string& Directory, const std::string& Mask,
                                    const TWalkOptions& Options) {
    const TFileMask FileMask(Mask);
    TDirectorySize Result;
    TJob Top;
    Top.Top = true;
    Top.Path = LongPath(Directory);
    // "\\?\C:\" keeps its backslash: without it, it names no folder.
    while (Top.Path.size() > 7 && Top.Path.back() == L'\\') {
        Top.Path.pop_back();
    }
    const DWORD Attributes = Top.Path.empty() ? INVALID_FILE_ATTRIBUTES
                                              : GetFileAttributesW(Top.Path.c_str());
    if (Attributes == INVALID_FILE_ATTRIBUTES || !(Attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        Result.Readable = false;
        return Result;
    }
    Top.Shown = Directory;
    while (Top.Shown.size() > 3 && (Top.Shown.back() == '\\' || Top.Shown.back() == '/')) {
        Top.Shown.pop_back();
    }

    const std::size_t Threads = static_cast<std::size_t>(
        std::clamp(Options.Threads > 0 ? Options.Threads : DefaultThreads, 1, MaxWalkThreads));
    TShared Shared(FileMask, Options);
    std::vector<TJob> First;
    First.push_back(Top);
    Shared.Give(First);

    // Every walker takes folders from the shared list; the calling thread's
    // one also reports progress and watches the cancel flag.
    std::vector<std::unique_ptr<TWalker>> Walkers;
    for (std::size_t I = 0; I < Threads; ++I) {
        Walkers.push_back(std::make_unique<TWalker>(Shared, I == 0, Top.Shown));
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
        Result.LeftOutFolders += Walker->LeftOutFolders();
        const std::string& FirstLeft = Walker->FirstLeftOut();
        if (!FirstLeft.empty() && (Result.FirstLeftOut.empty() || FirstLeft < Result.FirstLeftOut)) {
            Result.FirstLeftOut = FirstLeft;
        }
    }
    Result.Bytes = ClampToSigned(Total);
    return Result;
}

} // namespace zovorad
