#include "platform/linux/DirectoryWalk.h"

#include "TempTree.h"
#include "forms/Controls.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace zovorad {
namespace {

using test::TTempTree;

int capget(__user_cap_header_struct* Header, __user_cap_data_struct* Data) {
    return static_cast<int>(syscall(SYS_capget, Header, Data));
}
int capset(__user_cap_header_struct* Header, const __user_cap_data_struct* Data) {
    return static_cast<int>(syscall(SYS_capset, Header, Data));
}

// Unmounts what a test mounted, whatever happens in the test.
class TMountGuard {
public:
    explicit TMountGuard(std::string Target) : FTarget(std::move(Target)) {}
    TMountGuard(const TMountGuard&) = delete;
    TMountGuard& operator=(const TMountGuard&) = delete;
    ~TMountGuard() { umount2(FTarget.c_str(), MNT_DETACH); }

private:
    std::string FTarget;
};

TDirectorySize Measure(const std::string& Directory, const std::string& Mask, int Threads = 1,
                       bool Batched = true) {
    TWalkOptions Options;
    Options.Threads = Threads;
    Options.Batched = Batched;
    Options.BatchAfter = std::chrono::microseconds(0); // batches even from the cache
    return LinuxDirectorySize(Directory, Mask, Options);
}

std::int64_t Walk(const std::string& Directory, const std::string& Mask, int Threads = 1,
                  bool Batched = true) {
    return Measure(Directory, Mask, Threads, Batched).Bytes;
}

// Takes the rights that let the administrator read any folder from the
// calling thread (and the threads it starts) for the guard's life, so that
// permissions apply as they do for a user. Nothing to do for a user.
class TFolderPermissionsApply {
public:
    TFolderPermissionsApply() {
        if (capget(&FHeader, FSaved) != 0) {
            return;
        }
        __user_cap_data_struct Reduced[2] = {FSaved[0], FSaved[1]};
        for (const int Cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
            Reduced[CAP_TO_INDEX(Cap)].effective &= ~CAP_TO_MASK(Cap);
        }
        FChanged = capset(&FHeader, Reduced) == 0;
    }
    TFolderPermissionsApply(const TFolderPermissionsApply&) = delete;
    TFolderPermissionsApply& operator=(const TFolderPermissionsApply&) = delete;
    ~TFolderPermissionsApply() {
        if (FChanged) {
            capset(&FHeader, FSaved);
        }
    }

    // Whether permissions now stop this thread.
    static bool Effective(const std::string& ClosedFolder) {
        const int Fd = open(ClosedFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (Fd >= 0) {
            close(Fd);
        }
        return Fd < 0;
    }

private:
    __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct FSaved[2]{};
    bool FChanged = false;
};

// A tree of files of distinct decimal sizes, so that each sum names its files.
// Parameters: the number of threads, and whether sizes are read in batches.
class WalkTreeTest : public testing::TestWithParam<std::tuple<int, bool>> {
protected:
    void SetUp() override {
        Tree.File("README", 1);
        Tree.File("a.txt", 10);
        Tree.File(".hidden.txt", 100);
        Tree.Dir("sub");
        Tree.File("sub/b.txt", 1'000);
        Tree.File("sub/C.TXT", 10'000);
        Tree.Dir("sub/deep");
        Tree.File("sub/deep/d.dat", 100'000);
        Tree.Dir("x.y"); // the mask is never applied to folders
        Tree.File("x.y/e.txt", 1'000'000);
        Tree.Dir(".cache");
        Tree.File(".cache/f", 10'000'000);
        Tree.Dir("empty");
    }
    std::int64_t WalkWith(const std::string& Directory, const std::string& Mask) {
        return Walk(Directory, Mask, std::get<0>(GetParam()), std::get<1>(GetParam()));
    }
    TTempTree Tree;
};

TEST_P(WalkTreeTest, SumsTheMatchingFilesOfEveryFolder) {
    struct TCase {
        const char* Mask;
        std::int64_t Size;
    };
    const TCase Cases[] = {
        {"*.*", 1'111'110},    // README and f hold no full stop
        {"*", 11'111'111},     // everything, hidden files and folders included
        {"", 0},               // no name matches
        {"*.txt", 1'011'110},  // a, .hidden, b, C (either case) and e
        {"[a-c].txt", 11'010}, // a, b and C
        {"[!a]*", 11'111'101}, // all but a.txt
        {"?.txt", 1'011'010},  // a, b, C, e
        {"readme", 1},         // letters match either case
        {"*.dat", 100'000},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(WalkWith(Tree.Root, Case.Mask), Case.Size) << '"' << Case.Mask << '"';
    }
    // A trailing slash and a relative spelling change nothing.
    EXPECT_EQ(WalkWith(Tree.Root + "/", "*"), 11'111'111);
    EXPECT_EQ(WalkWith(Tree.Root + "/sub/../sub", "*"), 111'000);
}

TEST_P(WalkTreeTest, InvalidMaskRaisesAtTheFirstFile) {
    try {
        WalkWith(Tree.Root, "[a");
        FAIL() << "no error";
    } catch (const EInvalidMask& Error) {
        EXPECT_STREQ(Error.what(), "'[a' is an invalid mask: an opening [ without its closing ] "
                                   "(at character 3)");
    }
}

INSTANTIATE_TEST_SUITE_P(ThreadsAndBatches, WalkTreeTest,
                         testing::Combine(testing::Values(1, 2, 8), testing::Bool()));

// Folders with many entries read their sizes in batches, more than one
// batch in the largest; links, folders and non-matching names mixed in.
// The matching files are counted, and their sizes kept, either way.
TEST(WalkTest, BatchedAndSingleReadsAgree) {
    TTempTree Tree;
    std::int64_t Expected = 0;
    TFileSizeHistogram Sizes;
    for (const char* Folder : {"wide", "wide/inner"}) {
        Tree.Dir(Folder);
        for (int I = 0; I < 700; ++I) {
            const std::string Name = std::string(Folder) + "/f" + std::to_string(I);
            const std::int64_t Size = (I * 7919) % 100'003;
            Tree.File(Name + (I % 3 == 0 ? ".skip" : ".dat"), Size);
            if (I % 3 != 0) {
                Expected += Size;
                Sizes.Add(static_cast<std::uint64_t>(Size));
            }
        }
        Tree.Link("f1.dat", std::string(Folder) + "/link.dat");
        Expected += 6;
        Sizes.Add(6);
        Tree.Dir(std::string(Folder) + "/sub.dat");
    }
    for (const int Threads : {1, 2, 8}) {
        for (const bool Batched : {true, false}) {
            const TDirectorySize Size = Measure(Tree.Root, "*.dat", Threads, Batched);
            EXPECT_EQ(Size.Bytes, Expected) << Threads << " " << Batched;
            EXPECT_EQ(Size.Files, 2 * (466 + 1)) << Threads << " " << Batched;
            EXPECT_TRUE(Size.Sizes == Sizes) << Threads << " " << Batched;
        }
    }
}

// Only a folder that exists and can be read is measured; an empty one is
// read and holds 0 bytes.
TEST(WalkTest, MissingEmptyAndNonFolderPaths) {
    TTempTree Tree;
    Tree.Dir("empty");
    Tree.File("file", 5);
    struct TCase {
        std::string Path;
        bool Readable;
    };
    const TCase Cases[] = {
        {Tree.Path("missing"), false},
        {Tree.Path("empty"), true},
        {Tree.Path("file"), false},
        {"", false},
    };
    for (const TCase& Case : Cases) {
        const TDirectorySize Size = Measure(Case.Path, "*");
        EXPECT_EQ(Size.Bytes, 0) << Case.Path;
        EXPECT_EQ(Size.Readable, Case.Readable) << Case.Path;
        EXPECT_EQ(Size.LeftOutFolders, 0) << Case.Path;
    }
}

// Only a file tests the mask: a tree of empty folders is measured as 0 even
// with an invalid mask, also when its folders are shared among threads.
TEST(WalkTest, InvalidMaskOnATreeWithoutFilesYieldsZero) {
    TTempTree Tree;
    for (const char* Folder : {"a", "a/b", "c", "d", "d/e", "d/e/f"}) {
        Tree.Dir(Folder);
    }
    EXPECT_EQ(Walk(Tree.Root, "[a", 1), 0);
    EXPECT_EQ(Walk(Tree.Root, "[a", 2), 0);
    Tree.File("d/e/f/only", 0);
    EXPECT_THROW(Walk(Tree.Root, "[a", 2), EInvalidMask);
}

// No link is followed below the named folder, so a link to an ancestor
// makes no loop; a link counts as itself (the length of its target text).
// The named folder itself may be a link.
TEST(WalkTest, LinksAreMeasuredAsThemselves) {
    TTempTree Tree;
    Tree.Dir("dir");
    Tree.File("dir/data", 500);
    Tree.Link("..", "dir/up");
    Tree.Link(".", "dir/self");
    Tree.Link("data", "dir/alias");
    Tree.Link("dir", "dirlink");
    EXPECT_EQ(Walk(Tree.Path("dir"), "*"), 500 + 2 + 1 + 4);
    EXPECT_EQ(Walk(Tree.Path("dir"), "d*"), 500);
    EXPECT_EQ(Walk(Tree.Root, "*"), 500 + 2 + 1 + 4 + 3);
    EXPECT_EQ(Walk(Tree.Path("dirlink"), "*"), 500 + 2 + 1 + 4);
}

TEST(WalkTest, FilesAbove4GiBKeepTheirFullSize) {
    TTempTree Tree;
    Tree.File("big.img", 5'368'709'120 + 7);
    Tree.Dir("more");
    Tree.File("more/huge.img", 4'294'967'296);
    EXPECT_EQ(Walk(Tree.Root, "*.img"), 5'368'709'127 + 4'294'967'296);
}

TEST(WalkTest, UnreadableFolderCountsZeroAndTheWalkGoesOn) {
    TTempTree Tree;
    Tree.File("seen", 3);
    Tree.Dir("closed");
    Tree.File("closed/hidden", 1000);
    Tree.Dir("after");
    Tree.File("after/seen", 40);
    ASSERT_EQ(chmod(Tree.Path("closed").c_str(), 0), 0);
    TFolderPermissionsApply Permissions;
    if (!TFolderPermissionsApply::Effective(Tree.Path("closed"))) {
        GTEST_SKIP() << "permissions do not stop this process";
    }
    EXPECT_EQ(Walk(Tree.Root, "*", 1), 43);
    EXPECT_EQ(Walk(Tree.Root, "*", 2), 43);
}

// Every folder that cannot be read is counted and the first in byte order
// named, whichever thread met it: one that cannot be opened, and one whose
// names can be listed but whose entries cannot be looked at (which also
// closes its sub-folder).
class LeftOutFoldersTest : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(LeftOutFoldersTest, AreCountedAndTheFirstIsNamed) {
    TTempTree Tree;
    Tree.File("seen", 3);
    for (const char* Folder : {"b", "b/closed", "c", "c/x", "c/y", "listed", "listed/sub"}) {
        Tree.Dir(Folder);
    }
    Tree.File("b/closed/hidden", 1000);
    Tree.File("c/x/seen", 40);
    for (int I = 0; I < 6; ++I) { // enough for a batch
        Tree.File("listed/f" + std::to_string(I), 500);
    }
    ASSERT_EQ(chmod(Tree.Path("b/closed").c_str(), 0), 0);
    ASSERT_EQ(chmod(Tree.Path("listed").c_str(), 0444), 0);
    TFolderPermissionsApply Permissions;
    if (!TFolderPermissionsApply::Effective(Tree.Path("b/closed"))) {
        GTEST_SKIP() << "permissions do not stop this process";
    }
    const auto [Threads, Batched] = GetParam();
    const TDirectorySize Size = Measure(Tree.Root, "*", Threads, Batched);
    EXPECT_TRUE(Size.Readable);
    EXPECT_EQ(Size.Bytes, 43);
    EXPECT_EQ(Size.LeftOutFolders, 3); // b/closed, listed and listed/sub
    EXPECT_EQ(Size.FirstLeftOut, Tree.Path("b/closed"));

    // Named itself, such a folder is not read at all.
    for (const char* Folder : {"b/closed", "listed"}) {
        const TDirectorySize Named = Measure(Tree.Path(Folder), "*", Threads, Batched);
        EXPECT_FALSE(Named.Readable) << Folder;
        EXPECT_EQ(Named.Bytes, 0) << Folder;
    }
    // A tree without them has none to report.
    const TDirectorySize Clean = Measure(Tree.Path("c"), "*", Threads, Batched);
    EXPECT_EQ(Clean.Bytes, 40);
    EXPECT_EQ(Clean.LeftOutFolders, 0);
    EXPECT_EQ(Clean.FirstLeftOut, "");
}

INSTANTIATE_TEST_SUITE_P(ThreadsAndBatches, LeftOutFoldersTest,
                         testing::Combine(testing::Values(1, 8), testing::Bool()));

// Builds Depth nested folders named Name below Fd, relative to handles;
// returns a handle of the deepest one.
int NestFolders(int Fd, const std::string& Name, int Depth) {
    int Current = dup(Fd);
    for (int I = 0; I < Depth; ++I) {
        EXPECT_EQ(mkdirat(Current, Name.c_str(), 0755), 0);
        const int Next = openat(Current, Name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(Current);
        Current = Next;
    }
    return Current;
}

void FileAt(int Fd, const char* Name, off_t Size) {
    const int File = openat(Fd, Name, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(File, 0);
    ASSERT_EQ(ftruncate(File, Size), 0);
    close(File);
}

// The walker threads read sizes relative to a working folder of their own;
// the process's working folder, which relative paths start from, stays put.
TEST(WalkTest, TheProcessWorkingFolderStaysWhereItWas) {
    TTempTree Tree;
    std::int64_t Expected = 0;
    for (int D = 0; D < 40; ++D) {
        const std::string Folder = "d" + std::to_string(D);
        Tree.Dir(Folder);
        for (int F = 0; F < 8; ++F) {
            Tree.File(Folder + "/f" + std::to_string(F), D + 1);
            Expected += D + 1;
        }
    }
    struct TBack { // to the folder the test began in, whatever happens
        char Folder[4096] = {};
        ~TBack() { EXPECT_EQ(chdir(Folder), 0); }
    } Back;
    ASSERT_NE(getcwd(Back.Folder, sizeof Back.Folder), nullptr);
    ASSERT_EQ(chdir(Tree.Root.c_str()), 0);
    char Inside[4096];
    ASSERT_NE(getcwd(Inside, sizeof Inside), nullptr);
    for (const bool Batched : {false, true}) {
        for (int Run = 0; Run < 2; ++Run) {
            EXPECT_EQ(Walk(".", "*", 8, Batched), Expected) << Batched << ' ' << Run;
            char After[4096];
            ASSERT_NE(getcwd(After, sizeof After), nullptr);
            EXPECT_STREQ(After, Inside);
        }
    }
}

TEST(WalkTest, PathLengthDoesNotLimitTheWalk) {
    TTempTree Tree;
    const int Root = open(Tree.Root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // 40 levels of 200-character names: a path twice as long as PATH_MAX.
    const int Deepest = NestFolders(Root, std::string(200, 'n'), 40);
    FileAt(Deepest, "bottom", 123);
    close(Deepest);
    close(Root);
    EXPECT_EQ(Walk(Tree.Root, "*"), 123);
}

// Deeper than the handles a walk keeps open: on the way back the walk opens
// its parked ancestors again and still finds their other sub-folders.
TEST(WalkTest, DeepTreeWithSideBranchesAtEveryLevel) {
    TTempTree Tree;
    const int Root = open(Tree.Root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int Current = dup(Root);
    constexpr int Depth = 150;
    for (int I = 0; I < Depth; ++I) {
        // Names that sort around "next" in any listing order.
        for (const char* Side : {"a", "z"}) {
            ASSERT_EQ(mkdirat(Current, Side, 0755), 0);
            const int Branch = openat(Current, Side, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            FileAt(Branch, "f", 1);
            close(Branch);
        }
        ASSERT_EQ(mkdirat(Current, "next", 0755), 0);
        const int Next = openat(Current, "next", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(Current);
        Current = Next;
    }
    close(Current);
    close(Root);
    EXPECT_EQ(Walk(Tree.Root, "*", 1), 2 * Depth);
    EXPECT_EQ(Walk(Tree.Root, "f", 2), 2 * Depth);
    EXPECT_EQ(Walk(Tree.Root, "f", 8), 2 * Depth);
}

std::size_t OpenHandles() {
    DIR* Listing = opendir("/proc/self/fd");
    if (!Listing) {
        return 0;
    }
    std::size_t Count = 0;
    while (const dirent* Entry = readdir(Listing)) {
        Count += Entry->d_name[0] != '.';
    }
    closedir(Listing);
    return Count - 1; // the listing's own
}

// Lowers the number of files the process may hold open for the guard's life.
class THandleLimit {
public:
    explicit THandleLimit(rlim_t Limit) {
        getrlimit(RLIMIT_NOFILE, &FSaved);
        rlimit Lowered = FSaved;
        Lowered.rlim_cur = std::min(Limit, FSaved.rlim_cur);
        setrlimit(RLIMIT_NOFILE, &Lowered);
    }
    THandleLimit(const THandleLimit&) = delete;
    THandleLimit& operator=(const THandleLimit&) = delete;
    ~THandleLimit() { setrlimit(RLIMIT_NOFILE, &FSaved); }

private:
    rlimit FSaved{};
};

// A chain of folders deeper than all the handles a walk may keep: with the
// process allowed no more handles than the walk's limit (and a ring per
// thread), every folder is still read.
TEST(WalkTest, OpenHandlesStayWithinTheLimit) {
    TTempTree Tree;
    constexpr int Depth = static_cast<int>(WalkHandleLimit) + 10;
    const int Root = open(Tree.Root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int Deepest = NestFolders(Root, "n", Depth);
    FileAt(Deepest, "bottom", 1000);
    close(Deepest);
    close(Root);
    for (const int Threads : {1, 8}) {
        const std::size_t Before = OpenHandles();
        TDirectorySize Size;
        {
            THandleLimit Limit(Before + WalkHandleLimit + Threads);
            Size = Measure(Tree.Root, "*", Threads);
        }
        EXPECT_EQ(Size.Bytes, 1000) << Threads;
        EXPECT_EQ(Size.LeftOutFolders, 0) << Size.FirstLeftOut;
        EXPECT_EQ(OpenHandles(), Before);
    }
}

// A bind mount of a folder inside itself makes a real loop; the walk enters
// the looping folder once. Needs the right to mount.
TEST(WalkTest, BindMountLoopIsEnteredOnce) {
    TTempTree Tree;
    Tree.File("top", 1);
    Tree.Dir("a");
    Tree.File("a/inner", 10);
    Tree.Dir("a/loop");
    if (mount(Tree.Root.c_str(), Tree.Path("a/loop").c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "no right to mount: " << std::strerror(errno);
    }
    TMountGuard Guard(Tree.Path("a/loop"));
    // With several threads the looping folder is handed to another walker,
    // which must still know its ancestors.
    for (const int Threads : {1, 2, 8}) {
        EXPECT_EQ(Walk(Tree.Root, "*", Threads), 11) << Threads;
        EXPECT_EQ(Walk(Tree.Path("a"), "*", Threads), 11) << Threads;
    }
}

TEST(WalkTest, KernelFileSystemsBelowTheFolderAreNotEntered) {
    TTempTree Tree;
    Tree.File("data", 9);
    Tree.Dir("proc");
    if (mount("proc", Tree.Path("proc").c_str(), "proc", 0, nullptr) != 0) {
        GTEST_SKIP() << "no right to mount: " << std::strerror(errno);
    }
    TMountGuard Guard(Tree.Path("proc"));
    EXPECT_EQ(Walk(Tree.Root, "*"), 9);
}

class WalkProgressTest : public testing::Test {
protected:
    void SetUp() override {
        for (int D = 0; D < 20; ++D) {
            const std::string Folder = "d" + std::to_string(D);
            Tree.Dir(Folder);
            for (int F = 0; F < 100; ++F) {
                Tree.File(Folder + "/f" + std::to_string(F), 3);
            }
        }
    }
    TTempTree Tree;
};

TEST_F(WalkProgressTest, ReportsFolderFilesAndBytesAsTheyGrow) {
    std::vector<TWalkProgress> Reports;
    TWalkOptions Options;
    Options.Threads = 1; // one counter pair, read together
    Options.ProgressInterval = std::chrono::milliseconds(0);
    Options.OnProgress = [&](const TWalkProgress& Progress) { Reports.push_back(Progress); };
    EXPECT_EQ(LinuxDirectorySize(Tree.Root, "*", Options).Bytes, 20 * 100 * 3);
    ASSERT_FALSE(Reports.empty());
    for (std::size_t I = 0; I < Reports.size(); ++I) {
        EXPECT_EQ(Reports[I].Folder.rfind(Tree.Root, 0), 0u) << Reports[I].Folder;
        EXPECT_EQ(Reports[I].Bytes, Reports[I].Files * 3);
        if (I > 0) {
            EXPECT_GE(Reports[I].Files, Reports[I - 1].Files);
        }
    }
    EXPECT_LE(Reports.back().Files, 2000);
}

TEST_F(WalkProgressTest, CancellingEndsTheWalkWithEAbort) {
    for (int Threads : {1, 2, 8}) {
        std::atomic<bool> Cancel{false};
        int Reports = 0;
        TWalkOptions Options;
        Options.Threads = Threads;
        Options.Cancel = &Cancel;
        Options.ProgressInterval = std::chrono::milliseconds(0);
        Options.OnProgress = [&](const TWalkProgress&) {
            ++Reports;
            Cancel = true;
        };
        EXPECT_THROW(LinuxDirectorySize(Tree.Root, "*", Options), EAbort);
        EXPECT_EQ(Reports, 1) << "no report after the cancellation";
    }
    std::atomic<bool> Cancelled{true};
    TWalkOptions Options;
    Options.Cancel = &Cancelled;
    EXPECT_THROW(LinuxDirectorySize(Tree.Root, "*", Options), EAbort);
}

} // namespace
} // namespace zovorad
