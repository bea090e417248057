// Files, folders and volume roots on Windows, over a tree the test builds.
#include "platform/windows/WindowsFileSystem.h"
#include "tests/platform/windows/WindowsTempTree.h"

#include <gtest/gtest.h>

namespace zovorad::test {
namespace {

// Sizes must come back whole, beyond 32 bits: of 4 GiB + 1 = 4294967297, the low 32 bits alone
// would give 1. A folder counts as 0, which differs from FileSizeUnreadable, the answer for a
// missing entry or an empty path.
TEST(WindowsFileSystemTest, FileSizeFromTheEntrysRecord) {
    TWindowsTempTree Tree;
    Tree.File("small", 12345);
    Tree.File("big", (std::int64_t{4} << 30) + 1);
    Tree.Dir("folder");
    TWindowsFileSystem FileSystem;
    EXPECT_EQ(FileSystem.FileSizeOf(Tree.Path("small")), 12345u);
    EXPECT_EQ(FileSystem.FileSizeOf(Tree.Path("big")), (std::uint64_t{4} << 30) + 1);
    EXPECT_EQ(FileSystem.FileSizeOf(Tree.Path("folder")), 0u);
    EXPECT_EQ(FileSystem.FileSizeOf(Tree.Path("missing")), FileSizeUnreadable);
    EXPECT_EQ(FileSystem.FileSizeOf(""), FileSizeUnreadable);
}

TEST(WindowsFileSystemTest, LongPathsAndForwardSlashes) {
    TWindowsTempTree Tree;
    std::string Relative;
    for (int Level = 0; Level < 8; ++Level) {
        // Eight names of 50 characters with seven separators make 407 characters, well past the
        // 260 of a plain Windows path. Each level is created before the next is appended, since a
        // folder needs its parent.
        Relative += (Level ? "\\" : "") + std::string(50, static_cast<char>('a' + Level));
        Tree.Dir(Relative);
    }
    Tree.File(Relative + "\\f", 9);
    TWindowsFileSystem FileSystem;
    ASSERT_GT(Tree.Path(Relative).size(), 300u);
    EXPECT_EQ(FileSystem.FileSizeOf(Tree.Path(Relative + "\\f")), 9u);
    EXPECT_TRUE(FileSystem.DirectoryExists(Tree.Path(Relative)));
    std::string Forward = Tree.Path(Relative);
    // Turns every separator round, those of the temporary folder's own path included, so no
    // backslash is left to help the lookup.
    for (char& C : Forward) {
        C = C == '\\' ? '/' : C;
    }
    EXPECT_TRUE(FileSystem.DirectoryExists(Forward));
}

TEST(WindowsFileSystemTest, DirectoryExistsAndVolumeRoots) {
    TWindowsTempTree Tree;
    Tree.Dir("folder");
    Tree.File("file", 1);
    TWindowsFileSystem FileSystem;
    EXPECT_TRUE(FileSystem.DirectoryExists(Tree.Path("folder")));
    EXPECT_FALSE(FileSystem.DirectoryExists(Tree.Path("file")));
    EXPECT_FALSE(FileSystem.DirectoryExists(Tree.Path("missing")));
    EXPECT_FALSE(FileSystem.DirectoryExists(""));

    // A root is recognised with or without the trailing backslash and in either letter case;
    // existing folders and files below it are not roots.
    EXPECT_TRUE(FileSystem.IsVolumeRoot("C:\\"));
    EXPECT_TRUE(FileSystem.IsVolumeRoot("c:"));
    EXPECT_FALSE(FileSystem.IsVolumeRoot(Tree.Path("folder")));
    EXPECT_FALSE(FileSystem.IsVolumeRoot(Tree.Path("file")));
    EXPECT_FALSE(FileSystem.IsVolumeRoot(""));
}

} // namespace
} // namespace zovorad::test
