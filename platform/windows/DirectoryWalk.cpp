#include "platform/windows/DirectoryWalk.h"

#include "platform/windows/WideText.h"
#include "sizesources/WalkScheduler.h"

#include <memory>
#include <string>
#include <vector>
#include <windows.h>

namespace zovorad {

namespace {

// Threads when the caller names none: several listings in flight while the
// disk is what the walk waits for.
constexpr int DefaultThreads = 8;

// A folder gone or replaced during the walk, rather than one that cannot be
// listed.
bool Vanished(DWORD Error) {
    return Error == ERROR_PATH_NOT_FOUND || Error == ERROR_DIRECTORY ||
           Error == ERROR_INVALID_NAME || Error == ERROR_BAD_NETPATH;
}

// A folder that one walker lists.
struct TJob {
    std::wstring Path; // "\\?\" form, without a closing backslash but for a drive root
    std::string Shown; // as the user's path names it
    bool Top = false;  // the folder the user named
};

using TScheduler = TWalkScheduler<TJob>;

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

// Lists one folder at a time: its matching files are counted, its
// sub-folders go to the scheduler, which hands the last given out first, so
// that the walk goes deep first and the queue stays short.
class TWalker {
public:
    TWalker(TScheduler& Scheduler, TWalkWorker& Worker) : FScheduler(Scheduler), FWorker(Worker) {
        if (FWorker.Reporter()) {
            FWorker.ShowFolder(&FShown);
        }
    }

    void Walk(TJob& Job) {
        if (FWorker.Reporter()) {
            FShown = Job.Shown;
        }
        FWorker.Poll();
        if (!List(Job)) {
            FWorker.Unreadable(Job.Shown, Job.Top);
        }
        FScheduler.Give(FFound);
    }

private:
    bool List(const TJob& Job);

    TScheduler& FScheduler;
    TWalkWorker& FWorker;
    std::string FShown; // the reporter's folder
    std::vector<TJob> FFound;
};

// Measures the matching files of the folder and collects its sub-folders in
// FFound. False when the folder could not be listed in full.
bool TWalker::List(const TJob& Job) {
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
    const TFileMasks& Mask = FWorker.Mask();
    const bool TestNames = !Mask.MatchesEverything();
    do {
        const wchar_t* Name = Entry.cFileName;
        if (Name[0] == L'.' && (Name[1] == 0 || (Name[1] == L'.' && Name[2] == 0))) {
            continue;
        }
        FWorker.Entry();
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
            FWorker.Add((std::uint64_t{Entry.nFileSizeHigh} << 32) | Entry.nFileSizeLow);
        }
    } while (FindNextFileW(Find, &Entry));
    const DWORD Error = GetLastError();
    return Error == ERROR_NO_MORE_FILES || Vanished(Error);
}

} // namespace

TDirectorySize WindowsDirectorySize(const std::string& Directory, const std::string& Mask,
                                    const TWalkOptions& Options) {
    const TFileMasks FileMask(Mask);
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
        TDirectorySize Unreadable;
        Unreadable.Readable = false;
        return Unreadable;
    }
    Top.Shown = Directory;
    while (Top.Shown.size() > 3 && (Top.Shown.back() == '\\' || Top.Shown.back() == '/')) {
        Top.Shown.pop_back();
    }
    const std::string Shown = Top.Shown;
    TScheduler Scheduler(FileMask, Options, DefaultThreads, TWalkOrder::NewestFirst);
    return Scheduler.Run(std::move(Top), Shown, [&](TWalkWorker& Worker) {
        return std::make_unique<TWalker>(Scheduler, Worker);
    });
}

} // namespace zovorad
