/*
 * Checks TLinuxFileSystem against real entries in a temporary tree: sizes, directory tests and the
 * recognition of mount points. Each test builds its own tree, so none depends on another. The
 * mount tests also use the running system, which must have /proc mounted.
 */
#include "platform/linux/LinuxFileSystem.h"

#include "TempTree.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

namespace zovorad {
namespace {

using test::TTempTree;

TEST(LinuxFileSystemTest, FileSizeOfTheEntryItself) {
    TTempTree Tree;
    // 5 GiB lies beyond 32 bits; a size cut to 32 bits would come out as 1,073,741,824.
    Tree.File("five-gib", 5'368'709'120);
    Tree.File("empty", 0);
    Tree.Link("five-gib", "link");
    Tree.Dir("folder");
    struct stat Folder;
    // A directory's own size depends on the file system, so the expected value is asked of lstat.
    ASSERT_EQ(lstat(Tree.Path("folder").c_str(), &Folder), 0);

    TLinuxFileSystem Files;
    EXPECT_EQ(Files.FileSizeOf(Tree.Path("five-gib")), 5'368'709'120u);
    EXPECT_EQ(Files.FileSizeOf(Tree.Path("empty")), 0u);
    // A symbolic link's size is the length of the target text it holds: "five-gib" has 8
    // characters.
    EXPECT_EQ(Files.FileSizeOf(Tree.Path("link")), 8u); // the link, not its target
    EXPECT_EQ(Files.FileSizeOf(Tree.Path("folder")), static_cast<std::uint64_t>(Folder.st_size));
    EXPECT_EQ(Files.FileSizeOf(Tree.Path("missing")), 18'446'744'073'709'551'615u);
    EXPECT_EQ(Files.FileSizeOf(""), FileSizeUnreadable);
}

TEST(LinuxFileSystemTest, DirectoryExistsFollowsLinks) {
    TTempTree Tree;
    Tree.Dir("folder");
    Tree.File("file", 1);
    Tree.Link("folder", "to-folder");
    Tree.Link("missing", "dangling");

    TLinuxFileSystem Files;
    EXPECT_TRUE(Files.DirectoryExists(Tree.Path("folder")));
    EXPECT_TRUE(Files.DirectoryExists(Tree.Path("folder/")));
    EXPECT_TRUE(Files.DirectoryExists(Tree.Path("to-folder")));
    EXPECT_TRUE(Files.DirectoryExists("."));
    EXPECT_FALSE(Files.DirectoryExists(Tree.Path("file")));
    EXPECT_FALSE(Files.DirectoryExists(Tree.Path("dangling")));
    EXPECT_FALSE(Files.DirectoryExists(Tree.Path("missing")));
    EXPECT_FALSE(Files.DirectoryExists(""));
}

TEST(LinuxFileSystemTest, MountPointsAreVolumeRoots) {
    TTempTree Tree;
    Tree.Dir("folder");
    Tree.File("file", 1);

    TLinuxFileSystem Files;
    EXPECT_TRUE(Files.IsVolumeRoot("/"));
    EXPECT_TRUE(Files.IsVolumeRoot("/proc"));
    // A trailing slash must not change the answer.
    EXPECT_TRUE(Files.IsVolumeRoot("/proc/"));
    EXPECT_FALSE(Files.IsVolumeRoot(Tree.Path("folder")));
    EXPECT_FALSE(Files.IsVolumeRoot(Tree.Path("file")));
    EXPECT_FALSE(Files.IsVolumeRoot(Tree.Path("missing")));
    EXPECT_FALSE(Files.IsVolumeRoot(""));
}

// A bind mount lies on the same device as its parent; it is a mount point
// all the same. Needs the right to mount.
TEST(LinuxFileSystemTest, BindMountIsAVolumeRoot) {
    TTempTree Tree;
    Tree.Dir("source");
    Tree.Dir("target");
    if (mount(Tree.Path("source").c_str(), Tree.Path("target").c_str(), nullptr, MS_BIND,
              nullptr) != 0) {
        GTEST_SKIP() << "no right to mount";
    }
    TLinuxFileSystem Files;
    EXPECT_TRUE(Files.IsVolumeRoot(Tree.Path("target")));
    EXPECT_FALSE(Files.IsVolumeRoot(Tree.Path("source")));
    // MNT_DETACH takes the mount out of the tree at once, even when busy, so the next check sees a
    // plain directory again.
    umount2(Tree.Path("target").c_str(), MNT_DETACH);
    EXPECT_FALSE(Files.IsVolumeRoot(Tree.Path("target")));
}

} // namespace
} // namespace zovorad
