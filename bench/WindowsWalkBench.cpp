// The Windows directory walk against a plain recursive FindFirstFileW
// walker on one tree, run alternately; prints the median time of each, the
// ratio walk/plain (below 1.0 the walk is faster) and checks that both
// found the same bytes and files. Run under Wine by bench/windows_walk.sh.
//
//   zovorad_windows_walk_bench FOLDER [RUNS] [THREADS]
//   zovorad_windows_walk_bench --make FOLDER FILES
//
// --make builds a tree of FILES files below FOLDER: folders three levels
// deep with files at every level, sizes varied, no data written.
#include "platform/windows/DirectoryWalk.h"
#include "platform/windows/WideText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>
#include <windows.h>

namespace {

using namespace zovorad;

// The sums that one PlainWalk gathers across its recursion. Both are 64 bits wide, so a tree of
// more than 4 GB does not wrap.
struct TTotals {
    std::uint64_t Bytes = 0;
    std::uint64_t Files = 0;
};

// The reference: one thread, FindFirstFileW on "folder\*", every
// sub-folder that is no reparse point entered.
void PlainWalk(const std::wstring& Folder, TTotals& Totals) {
    WIN32_FIND_DATAW Entry;
    // Each level of recursion keeps its own search handle open until its folder is done. A folder
    // that can't be listed adds nothing and raises no error.
    const HANDLE Find = FindFirstFileW((Folder + L"\\*").c_str(), &Entry);
    if (Find == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const std::wstring Name = Entry.cFileName;
        // Entering "." would recurse without end, and ".." would climb out of the tree. The
        // continue still goes through FindNextFileW in the loop's condition.
        if (Name == L"." || Name == L"..") {
            continue;
        }
        // A directory that is a reparse point may lead back up the tree, so it is not entered. It
        // falls to the else branch and counts as one file, which the totals compared in main
        // depend on.
        if ((Entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(Entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            PlainWalk(Folder + L"\\" + Name, Totals);
        } else {
            // The high half is widened before the shift, which a 32-bit value could not take: high
            // 1 and low 5 give 4294967301.
            Totals.Bytes += (std::uint64_t{Entry.nFileSizeHigh} << 32) | Entry.nFileSizeLow;
            ++Totals.Files;
        }
    } while (FindNextFileW(Find, &Entry));
    FindClose(Find);
}

void MakeFile(const std::wstring& Path, std::int64_t Size) {
    const HANDLE File = CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot create a file");
    }
    LARGE_INTEGER End;
    End.QuadPart = Size;
    // SetEndOfFile cuts or extends the file at the current position, so the pointer has to move
    // first.
    SetFilePointerEx(File, End, nullptr, FILE_BEGIN);
    SetEndOfFile(File);
    CloseHandle(File);
}

// A full b folder takes 5 * 20 = 100 counted files and a full a folder 1000, so 2500 files fill
// a0, a1 and b0 to b4 of a2. The parent of Root must exist, as CreateDirectoryW makes one level
// only.
void MakeTree(const std::wstring& Root, int Files) {
    CreateDirectoryW(Root.c_str(), nullptr);
    constexpr int PerFolder = 20;
    int Made = 0;
    for (int A = 0; Made < Files; ++A) {
        const std::wstring LevelA = Root + L"\\a" + std::to_wstring(A);
        CreateDirectoryW(LevelA.c_str(), nullptr);
        for (int B = 0; B < 10 && Made < Files; ++B) {
            const std::wstring LevelB = LevelA + L"\\b" + std::to_wstring(B);
            CreateDirectoryW(LevelB.c_str(), nullptr);
            for (int C = 0; C < 5 && Made < Files; ++C) {
                const std::wstring LevelC = LevelB + L"\\c" + std::to_wstring(C);
                CreateDirectoryW(LevelC.c_str(), nullptr);
                for (int F = 0; F < PerFolder && Made < Files; ++F, ++Made) {
                    // Sizes depend on the running number alone: file 0 is empty, file 9 gets 71271
                    // % 65536 = 5735 bytes.
                    MakeFile(LevelC + L"\\f" + std::to_wstring(F) + L".dat", (Made * 7919) % 65536);
                }
            }
            // These files put entries beside sub-folders and are not counted in Made.
            MakeFile(LevelB + L"\\index.txt", B * 100);
        }
    }
}

// Takes the upper middle value for an even count, the third of four. Values must not be empty;
// main makes at least one run.
double Median(std::vector<double> Values) {
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    try {
        // Tested first, because a measuring call can have four arguments too.
        if (argc == 4 && std::string(argv[1]) == "--make") {
            MakeTree(WideFromUtf8(argv[2]), std::atoi(argv[3]));
            return 0;
        }
        if (argc < 2 || argc > 4) {
            std::fprintf(stderr, "usage: %s FOLDER [RUNS] [THREADS] | --make FOLDER FILES\n",
                         argv[0]);
            return 2;
        }
        const std::string Folder = argv[1];
        // Text that is no number gives 0 from atoi, which becomes one run.
        const int Runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
        TWalkOptions Options;
        Options.Threads = argc > 3 ? std::atoi(argv[3]) : 0;
        const std::wstring Wide = WideFromUtf8(Folder);
        std::vector<double> WalkTimes;
        std::vector<double> PlainTimes;
        TDirectorySize Walked;
        TTotals Plain;
        using Clock = std::chrono::steady_clock;
        for (int Run = 0; Run < Runs; ++Run) {
            auto Start = Clock::now();
            Walked = WindowsDirectorySize(Folder, "*", Options);
            WalkTimes.push_back(std::chrono::duration<double>(Clock::now() - Start).count());
            Start = Clock::now();
            // PlainWalk only adds, so without this reset five runs would report five times the
            // bytes.
            Plain = TTotals();
            PlainWalk(Wide, Plain);
            PlainTimes.push_back(std::chrono::duration<double>(Clock::now() - Start).count());
        }
        const double WalkTime = Median(WalkTimes);
        const double PlainTime = Median(PlainTimes);
        std::printf("walk  %.3f s (median of %d)\nplain %.3f s\nratio walk/plain %.3f\n",
                    WalkTime, Runs, PlainTime, WalkTime / PlainTime);
        // Compares the totals of the last run, after the times are printed. The walk's size
        // statistics must have counted the same number of files as well.
        if (static_cast<std::uint64_t>(Walked.Bytes) != Plain.Bytes ||
            static_cast<std::uint64_t>(Walked.Files) != Plain.Files ||
            Walked.Sizes.Files() != Plain.Files) {
            std::printf("totals differ: walk %lld bytes in %lld files, plain %llu in %llu\n",
                        static_cast<long long>(Walked.Bytes), static_cast<long long>(Walked.Files),
                        static_cast<unsigned long long>(Plain.Bytes),
                        static_cast<unsigned long long>(Plain.Files));
            return 1;
        }
        std::printf("bytes %lld in %lld files (both)\n", static_cast<long long>(Walked.Bytes),
                    static_cast<long long>(Walked.Files));
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "%s\n", Error.what());
        return 1;
    }
    return 0;
}
