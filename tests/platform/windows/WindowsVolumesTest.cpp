// The drives that Wine (or Windows) gives, measured by the volume services.
#include "platform/windows/WindowsVolumes.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

namespace zovorad::test {
namespace {

TEST(WindowsVolumesTest, ListsTheDriveLettersWithPictures) {
    TWindowsVolumeServices Volumes;
    const std::vector<TVolumeRoot> Roots = Volumes.ListVolumeRoots();
    ASSERT_FALSE(Roots.empty());
    const auto C = std::find_if(Roots.begin(), Roots.end(),
                                [](const TVolumeRoot& Root) { return Root.Key == "C:"; });
    ASSERT_NE(C, Roots.end());
    EXPECT_EQ(C->Picture, "drive-harddisk");
    for (const TVolumeRoot& Root : Roots) {
        EXPECT_EQ(Root.Key.size(), 2u);
        EXPECT_EQ(Root.Key[1], ':');
        EXPECT_FALSE(Root.Picture.empty());
    }
}

TEST(WindowsVolumesTest, SpaceOfTheSystemDrive) {
    TWindowsVolumeServices Volumes;
    for (const char* Key : {"C:", "c", "C:\\"}) {
        SCOPED_TRACE(Key);
        std::int64_t Free = -1;
        std::int64_t Total = -1;
        std::int64_t FreeOnVolume = -1;
        ASSERT_TRUE(Volumes.DiskFreeSpace(Key, Free, Total, FreeOnVolume));
        EXPECT_GT(Total, 0);
        EXPECT_GE(Free, 0);
        EXPECT_LE(Free, FreeOnVolume);
        EXPECT_LE(FreeOnVolume, Total);
    }
    EXPECT_TRUE(IsVolumeReady(Volumes, "C:"));
}

// Keys that name no drive, and a letter with no drive behind it: no space,
// no label, no prompt.
TEST(WindowsVolumesTest, UnknownDrivesAreNotReady) {
    TWindowsVolumeServices Volumes;
    std::string Unused;
    for (const char* Key : {"", "1:", "CC", "C:\\Windows", "/"}) {
        SCOPED_TRACE(Key);
        EXPECT_FALSE(IsVolumeReady(Volumes, Key));
        EXPECT_FALSE(Volumes.VolumeLabel(Key, Unused));
        EXPECT_EQ(Volumes.VolumeDisplayName(Key), "");
    }
    const std::vector<TVolumeRoot> Roots = Volumes.ListVolumeRoots();
    for (char Letter = 'Z'; Letter >= 'D'; --Letter) {
        const std::string Key = std::string(1, Letter) + ":";
        if (std::none_of(Roots.begin(), Roots.end(),
                         [&](const TVolumeRoot& Root) { return Root.Key == Key; })) {
            EXPECT_FALSE(IsVolumeReady(Volumes, Key));
            return;
        }
    }
}

TEST(WindowsVolumesTest, DisplayNameIsTheLabelOrTheShellsName) {
    TWindowsVolumeServices Volumes;
    std::string Label;
    ASSERT_TRUE(Volumes.VolumeLabel("C:", Label));
    const std::string Name = GetVolumeDisplayName(Volumes, "C:");
    EXPECT_EQ(Name, Label.empty() ? Volumes.VolumeDisplayName("C:") : Label);
    EXPECT_EQ(Name.find("(C:)"), std::string::npos) << Name;
}

// Under Wine, C: is a folder of the Linux file system whose figures the test
// is given (block size, blocks, blocks available to users, from statfs of
// the build folder, which holds the Wine prefix): the Windows call reports
// the same file system. Files written meanwhile move the free figure a
// little.
TEST(WindowsVolumesTest, SpaceAgreesWithTheLinuxFiguresOfTheSameFileSystem) {
    const char* Figures = std::getenv("ZOVORAD_TEST_LINUX_STATFS");
    if (Figures == nullptr || *Figures == 0) {
        GTEST_SKIP() << "not under Wine: no Linux figures to compare with";
    }
    std::istringstream Stream(Figures);
    std::int64_t BlockSize = 0;
    std::int64_t Blocks = 0;
    std::int64_t Available = 0;
    ASSERT_TRUE(Stream >> BlockSize >> Blocks >> Available) << Figures;
    TWindowsVolumeServices Volumes;
    std::int64_t Free = -1;
    std::int64_t Total = -1;
    std::int64_t FreeOnVolume = -1;
    ASSERT_TRUE(Volumes.DiskFreeSpace("C:", Free, Total, FreeOnVolume));
    EXPECT_EQ(Total, Blocks * BlockSize);
    constexpr std::int64_t Slack = std::int64_t{256} << 20;
    EXPECT_NEAR(static_cast<double>(Free), static_cast<double>(Available * BlockSize),
                static_cast<double>(Slack));
}

} // namespace
} // namespace zovorad::test
