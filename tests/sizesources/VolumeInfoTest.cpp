#include "sizesources/VolumeInfo.h"

#include "SizeSourceFakes.h"

#include <gtest/gtest.h>

namespace zovorad {
namespace {

using test::TFakeVolumes;

TEST(VolumeInfoTest, SpaceOfAReadableAndAnUnreadableVolume) {
    TFakeVolumes Volumes;
    Volumes.Volumes = {{"/data", "drive-harddisk", 1'000'000'007, 8'000'000'000'123, "", ""},
                       {"/gone", "network-server", std::nullopt, std::nullopt, "", ""}};

    const TVolumeSpace Data = GetVolumeSpace(Volumes, "/data");
    EXPECT_EQ(Data.Total, 8'000'000'000'123);
    EXPECT_EQ(Data.Free, 1'000'000'007);
    EXPECT_EQ(Data.Used, 8'000'000'000'123 - 1'000'000'007);
    EXPECT_EQ(Data.Reserved, 0);
    EXPECT_TRUE(IsVolumeReady(Volumes, "/data"));

    // Free blocks that the caller may not fill: neither used nor free.
    Volumes.Volumes[0].Reserved = 500;
    const TVolumeSpace Reserving = GetVolumeSpace(Volumes, "/data");
    EXPECT_EQ(Reserving.Total, 8'000'000'000'123);
    EXPECT_EQ(Reserving.Free, 1'000'000'007);
    EXPECT_EQ(Reserving.Used, 8'000'000'000'123 - 1'000'000'007 - 500);
    EXPECT_EQ(Reserving.Reserved, 500);

    for (const char* Key : {"/gone", "/unknown"}) {
        const TVolumeSpace Gone = GetVolumeSpace(Volumes, Key);
        EXPECT_EQ(Gone.Total, -1);
        EXPECT_EQ(Gone.Free, -1);
        EXPECT_EQ(Gone.Used, -1);
        EXPECT_EQ(Gone.Reserved, -1);
        EXPECT_FALSE(IsVolumeReady(Volumes, Key));
    }
}

TEST(VolumeInfoTest, DisplayNameIsTheLabelElseTheDesktopName) {
    TFakeVolumes Volumes;
    Volumes.Volumes = {{"/mnt/a", "", 1, 2, "Backup", "a"},
                       {"/mnt/b", "", 1, 2, "", "b"},
                       {"/mnt/c", "", 1, 2, "", ""}};
    EXPECT_EQ(GetVolumeDisplayName(Volumes, "/mnt/a"), "Backup");
    EXPECT_EQ(GetVolumeDisplayName(Volumes, "/mnt/b"), "b");
    EXPECT_EQ(GetVolumeDisplayName(Volumes, "/mnt/c"), "");
    // A failed label query counts as no label.
    EXPECT_EQ(GetVolumeDisplayName(Volumes, "/elsewhere"), "");

    EXPECT_EQ(VolumeCaption("Backup", "/mnt/a"), "Backup (/mnt/a)");
    EXPECT_EQ(VolumeCaption("", "/mnt/c"), " (/mnt/c)");
}

} // namespace
} // namespace zovorad
