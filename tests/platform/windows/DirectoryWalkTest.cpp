// The Windows walk over trees the tests build in the temporary folder.
#include "core/Errors.h"
#include "platform/windows/DirectoryWalk.h"
#include "tests/platform/windows/WindowsTempTree.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zovorad::test {
namespace {

// A tree of files of distinct decimal sizes, so that each sum names its
// files. Parameter: the number of threads.
class WindowsWalkTreeTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        Tree.File("a.txt", 1);
        Tree.File("b.dat", 10);
        Tree.Dir("sub");
        Tree.File("sub\\c.txt", 100);
        Tree.File("sub\\noext", 1000);
        Tree.Dir("sub\\deeper");
        Tree.File("sub\\deeper\\d.TXT", 10000);
        Tree.Dir("empty");
        Tree.Dir("wide");
        for (int I = 0; I < 60; ++I) {
            Tree.File("wide\\f" + std::to_string(I) + ".bin", 100000);
        }
    }
    TDirectorySize Walk(const std::string& Mask) {
        TWalkOptions Options;
        Options.Threads = GetParam();
        return WindowsDirectorySize(Tree.Root, Mask, Options);
    }
    TWindowsTempTree Tree;
};

TEST_P(WindowsWalkTreeTest, SumsAndCountsTheMatchingFilesOfEveryFolder) {
    const struct {
        const char* Mask;
        std::int64_t Bytes;
        std::int64_t Files;
    } Cases[] = {
        {"*", 6011111, 65},      {"*.txt", 10101, 3},   {"*.*", 6010111, 64},
        {"?.dat", 10, 1},        {"[a-c].*", 111, 3},   {"", 0, 0},
        {"f5?.bin", 1000000, 10}, {"*.txt; *.dat", 10111, 4},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Mask);
        const TDirectorySize Result = Walk(Case.Mask);
        EXPECT_TRUE(Result.Readable);
        EXPECT_EQ(Result.Bytes, Case.Bytes);
        EXPECT_EQ(Result.Files, Case.Files);
        EXPECT_EQ(Result.Sizes.Files(), static_cast<std::uint64_t>(Case.Files));
        EXPECT_EQ(Result.LeftOutFolders, 0);
    }
}

// The sizes of the files, as the ETA model takes them: each in the bucket of
// its magnitude, whichever thread counted it.
TEST_P(WindowsWalkTreeTest, KeepsTheSizesOfTheMatchingFiles) {
    TFileSizeHistogram Expected;
    for (const std::uint64_t Size : {1, 10, 100, 1000, 10000}) {
        Expected.Add(Size);
    }
    for (int I = 0; I < 60; ++I) {
        Expected.Add(100000);
    }
    EXPECT_TRUE(Walk("*").Sizes == Expected);
    TFileSizeHistogram Text;
    for (const std::uint64_t Size : {1, 100, 10000}) {
        Text.Add(Size);
    }
    EXPECT_TRUE(Walk("*.txt").Sizes == Text);
}

TEST_P(WindowsWalkTreeTest, InvalidMaskRaisesAtTheFirstFile) {
    EXPECT_THROW(Walk("[a-"), EInvalidMask);
}

INSTANTIATE_TEST_SUITE_P(Threads, WindowsWalkTreeTest, ::testing::Values(1, 8));

// Only a folder that exists is measured; an empty one holds 0 bytes. The
// named folder may end in a separator of either kind.
TEST(WindowsWalkTest, MissingEmptyAndNonFolderPaths) {
    TWindowsTempTree Tree;
    Tree.Dir("empty");
    Tree.File("file", 5);
    EXPECT_FALSE(WindowsDirectorySize(Tree.Path("missing"), "*").Readable);
    EXPECT_FALSE(WindowsDirectorySize(Tree.Path("file"), "*").Readable);
    EXPECT_FALSE(WindowsDirectorySize("", "*").Readable);
    const TDirectorySize Empty = WindowsDirectorySize(Tree.Path("empty"), "*");
    EXPECT_TRUE(Empty.Readable);
    EXPECT_EQ(Empty.Bytes, 0);
    EXPECT_EQ(WindowsDirectorySize(Tree.Root + "\\", "*").Bytes, 5);
    EXPECT_EQ(WindowsDirectorySize(Tree.Root + "/", "*").Bytes, 5);
}

// A junction back to the top folder makes a loop for a walker that follows
// it; this one measures the junction as itself (0 bytes). Wine 8 makes no
// junctions; it shows a Linux symbolic link as one (a folder that is a
// reparse point), so there the test's set-up makes the loop that way:
// ZOVORAD_TEST_LINK_LOOP names a folder with inner\x.bin (7 bytes) and
// inner\loop, a link to inner's parent.
TEST(WindowsWalkTest, JunctionLoopIsNotFollowed) {
    TWindowsTempTree Tree;
    Tree.Dir("inner");
    Tree.File("inner\\x.bin", 7);
    std::string Top = Tree.Root;
    if (!Tree.Junction(Tree.Root, "inner\\loop")) {
        const char* Made = std::getenv("ZOVORAD_TEST_LINK_LOOP");
        if (Made == nullptr || *Made == 0) {
            GTEST_SKIP() << "the file system holds no junctions, and no link loop was made";
        }
        Top = Made;
    }
    const DWORD Attributes = GetFileAttributesW(LongPath(Top + "\\inner\\loop").c_str());
    ASSERT_NE(Attributes, INVALID_FILE_ATTRIBUTES);
    ASSERT_NE(Attributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    for (const int Threads : {1, 8}) {
        TWalkOptions Options;
        Options.Threads = Threads;
        const TDirectorySize Result = WindowsDirectorySize(Top, "*", Options);
        EXPECT_EQ(Result.Bytes, 7);
        EXPECT_EQ(Result.Files, 2); // x.bin, and the link as an entry of its own
        EXPECT_EQ(Result.LeftOutFolders, 0);
    }
    // The link named by the user is entered.
    EXPECT_EQ(WindowsDirectorySize(Top + "\\inner\\loop", "*.bin").Bytes, 7);
}

TEST(WindowsWalkTest, FilesAbove4GiBKeepTheirFullSize) {
    TWindowsTempTree Tree;
    Tree.File("big", (std::int64_t{5} << 30) + 3);
    EXPECT_EQ(WindowsDirectorySize(Tree.Root, "*").Bytes, (std::int64_t{5} << 30) + 3);
}

// Deeper than the 260 characters of a plain Windows path.
TEST(WindowsWalkTest, PathLengthDoesNotLimitTheWalk) {
    TWindowsTempTree Tree;
    std::string Relative;
    for (int Level = 0; Level < 12; ++Level) {
        Relative += (Level ? "\\" : "") + std::string(40, static_cast<char>('a' + Level));
        Tree.Dir(Relative);
    }
    Tree.File(Relative + "\\deep.bin", 42);
    ASSERT_GT(Tree.Path(Relative).size(), 400u);
    EXPECT_EQ(WindowsDirectorySize(Tree.Root, "*.bin").Bytes, 42);
}

// Names beyond ASCII pass to the mask as UTF-8.
TEST(WindowsWalkTest, NamesBeyondAsciiMatchTheMask) {
    TWindowsTempTree Tree;
    Tree.Dir("\xC3\xA4rger");
    Tree.File("\xC3\xA4rger\\\xD0\xB6.txt", 3);
    Tree.File("\xC3\xA4rger\\other.txt", 4);
    EXPECT_EQ(WindowsDirectorySize(Tree.Root, "\xD0\xB6.*").Bytes, 3);
    EXPECT_EQ(WindowsDirectorySize(Tree.Path("\xC3\xA4rger"), "*").Bytes, 7);
}

class WindowsWalkProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int D = 0; D < 10; ++D) {
            const std::string Dir = "d" + std::to_string(D);
            Tree.Dir(Dir);
            for (int F = 0; F < 20; ++F) {
                Tree.File(Dir + "\\f" + std::to_string(F), 1);
            }
        }
    }
    TWindowsTempTree Tree;
};

TEST_F(WindowsWalkProgressTest, ReportsFolderFilesAndBytesAsTheyGrow) {
    std::vector<TWalkProgress> Reports;
    TWalkOptions Options;
    Options.ProgressInterval = std::chrono::milliseconds(0);
    Options.OnProgress = [&](const TWalkProgress& P) { Reports.push_back(P); };
    const TDirectorySize Result = WindowsDirectorySize(Tree.Root, "*", Options);
    EXPECT_EQ(Result.Bytes, 200);
    ASSERT_FALSE(Reports.empty());
    EXPECT_EQ(Reports.front().Folder, Tree.Root);
    for (std::size_t I = 1; I < Reports.size(); ++I) {
        EXPECT_GE(Reports[I].Files, Reports[I - 1].Files);
        EXPECT_GE(Reports[I].Bytes, Reports[I - 1].Bytes);
        EXPECT_EQ(Reports[I].Folder.rfind(Tree.Root, 0), 0u) << Reports[I].Folder;
    }
    EXPECT_LE(Reports.back().Files, 200);
}

TEST_F(WindowsWalkProgressTest, CancellingEndsTheWalkWithEAbort) {
    std::atomic<bool> Cancel{false};
    TWalkOptions Options;
    Options.Cancel = &Cancel;
    Options.ProgressInterval = std::chrono::milliseconds(0);
    Options.OnProgress = [&](const TWalkProgress&) { Cancel = true; };
    EXPECT_THROW(WindowsDirectorySize(Tree.Root, "*", Options), EAbort);
}

} // namespace
} // namespace zovorad::test
