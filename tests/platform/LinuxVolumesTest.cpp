/*
 * Checks how mounted volumes are chosen, named and measured. The fixture writes a mount table, a
 * small sysfs tree and an empty label directory, and puts their paths into Config, from which its
 * tests build their services; a change to Config therefore has to come before that. WithFake
 * replaces the statvfs call, so a test sets sizes, failures and hangs through a shared
 * TFakeStatVfs. The last test runs on the real system with the default settings.
 */
#include "platform/linux/LinuxVolumes.h"

#include "TempTree.h"

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <thread>

namespace zovorad {
namespace {

using test::TTempTree;

// The number of optional tags varies, two in the first line and none in the last, so the fields
// after them are found by the lone "-". The escape \040 is octal for 32, a blank. The garbage line
// is skipped and does not end the parse.
TEST(MountInfoTest, ParsesFieldsOptionalTagsAndEscapes) {
    const std::string Text =
        "36 35 98:0 /mnt1 /mnt/my\\040disk rw,noatime master:1 shared:2 - ext3 /dev/root "
        "rw,errors=continue\n"
        "garbage line\n"
        "37 1 0:41 / /mnt/nas rw - nfs4 nas:/export rw,vers=4.2\n";
    const std::vector<TMountEntry> Entries = ParseMountInfo(Text);
    ASSERT_EQ(Entries.size(), 2u);
    EXPECT_EQ(Entries[0].Major, 98u);
    EXPECT_EQ(Entries[0].Minor, 0u);
    EXPECT_EQ(Entries[0].Root, "/mnt1");
    EXPECT_EQ(Entries[0].MountPoint, "/mnt/my disk");
    EXPECT_EQ(Entries[0].FileSystem, "ext3");
    EXPECT_EQ(Entries[0].Source, "/dev/root");
    EXPECT_EQ(Entries[0].SuperOptions, "rw,errors=continue");
    EXPECT_EQ(Entries[1].MountPoint, "/mnt/nas");
    EXPECT_EQ(Entries[1].Source, "nas:/export");
}

void WriteText(const std::string& Path, const std::string& Text) {
    std::ofstream(Path) << Text;
}

// A mount table with everything a machine mounts, and the pieces of sysfs
// and of /dev that the services read, in a tree of the test's own.
class LinuxVolumesTest : public testing::Test {
protected:
    void SetUp() override {
        // Rows 5, 6 and 22 share the numbers 8:1. Row 6 shows only the directory /srv/www and must
        // not be listed, while row 22 shows the whole file system and must be. Row 7 also has a
        // root other than /, but its subvol option names the same path. Row 17 is mounted over row
        // 16 and hides that disk.
        WriteText(Tree.Path("mountinfo"),
                  "1 0 0:50 / / rw - overlay overlay rw,lowerdir=/l\n"
                  "2 1 0:20 / /proc rw - proc proc rw\n"
                  "3 1 0:21 / /sys rw - sysfs sysfs rw\n"
                  "4 3 0:22 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
                  "5 1 8:1 / /home rw shared:1 - ext4 /dev/sda1 rw\n"
                  "6 1 8:1 /srv/www /var/www rw - ext4 /dev/sda1 rw\n"
                  "7 1 0:40 /@data /data rw - btrfs /dev/sda2 rw,ssd,subvol=/@data\n"
                  "8 1 0:41 / /mnt/nas rw - nfs4 nas:/export rw\n"
                  "9 1 8:17 / /media/ann/STICK\\040ONE rw - vfat /dev/sdb1 rw\n"
                  "10 1 8:33 / /mnt/usb rw - ext4 /dev/sdc1 rw\n"
                  "11 1 8:18 / /mnt/card rw - exfat /dev/sdb2 rw\n"
                  "12 1 11:0 / /mnt/cd ro - iso9660 /dev/sr0 ro\n"
                  "13 1 7:0 / /snap/core/17 ro - squashfs /dev/loop0 ro\n"
                  "14 1 7:1 / /mnt/image ro - squashfs /dev/loop1 ro\n"
                  "15 1 0:30 / /tmp rw - tmpfs tmpfs rw\n"
                  "16 1 8:3 / /mnt/over rw - ext4 /dev/sda3 rw\n"
                  "17 16 0:31 / /mnt/over rw - tmpfs tmpfs rw\n"
                  "18 1 0:32 / /run/user/1000 rw - tmpfs tmpfs rw\n"
                  "19 1 8:49 / /run/media/ann/DISK rw - ext4 /dev/sdd1 rw\n"
                  "20 1 0:45 / /mnt/ssh rw - fuse.sshfs ann@host:/home rw\n"
                  "21 1 0:46 / /var/lib/docker/overlay2/x/merged rw - overlay overlay rw\n"
                  "22 1 8:1 / /mnt/again rw - ext4 /dev/sda1 rw\n"
                  "23 1 0:47 / /dev/shm rw - tmpfs tmpfs rw\n"
                  "24 1 8:2 /etc/hostname /etc/hostname rw - ext4 /dev/sda2 rw\n");

        // sysfs: sda a fixed disk, sdb a card reader (removable), sdc on USB.
        MakeDisk("devices/pci0000:00/ata1/host0/block/sda", "sda1", "0", "8:1");
        // 8:17 and 8:49 get no sysfs entry, so the volumes under /media and /run/media have to be
        // known as removable by their mount points.
        MakeDisk("devices/pci0000:00/mmc0/block/sdb", "sdb2", "1", "8:18");
        // The removable flag is 0 here; only usb1 in the path tells that the disk hangs on USB.
        MakeDisk("devices/pci0000:00/usb1/1-1/host6/block/sdc", "sdc1", "0", "8:33");

        Config.MountInfo = Tree.Path("mountinfo");
        Config.SysBlock = Tree.Path("sys/dev/block");
        Config.ByLabel = Tree.Path("by-label");
        Tree.Dir("by-label");
    }

    void MakeDisk(const std::string& DiskPath, const std::string& Partition,
                  const std::string& Removable, const std::string& Numbers) {
        std::string Path = Tree.Path("sys");
        std::filesystem::create_directories(Path + "/" + DiskPath + "/" + Partition);
        std::filesystem::create_directories(Path + "/dev/block");
        // The flag belongs to the disk, so it lies one directory above the partition that the
        // number link leads to.
        WriteText(Path + "/" + DiskPath + "/removable", Removable + "\n");
        WriteText(Path + "/" + DiskPath + "/" + Partition + "/partition", "1\n");
        // The target is relative to the link's own directory: from sys/dev/block, ../../ leads
        // back to sys. The link's name must equal the major:minor field of the mount table.
        std::filesystem::create_directory_symlink("../../" + DiskPath + "/" + Partition,
                                                  Path + "/dev/block/" + Numbers);
    }

    TTempTree Tree;
    TLinuxVolumeConfig Config;
};

TEST_F(LinuxVolumesTest, ListsTheVolumesAUserRecognises) {
    TLinuxVolumeServices Services(Config);
    struct TExpected {
        const char* Key;
        const char* Picture;
    };
    const TExpected Expected[] = {
        {"/", "drive-harddisk"},     // the root, whatever carries it
        {"/home", "drive-harddisk"}, // a fixed disk
        {"/data", "drive-harddisk"}, // a btrfs subvolume is a whole volume
        {"/mnt/nas", "network-server"},
        {"/media/ann/STICK ONE", "drive-removable-media"}, // mounted as removable media
        {"/mnt/usb", "drive-removable-media"},             // a disk on USB
        {"/mnt/card", "drive-removable-media"},            // a removable device
        {"/mnt/cd", "media-optical"},
        {"/mnt/image", nullptr}, // left out: read-only images
        {"/run/media/ann/DISK", "drive-removable-media"},
        {"/mnt/ssh", "network-server"},
        {"/mnt/again", "drive-harddisk"}, // a whole file system bound a second time
    };
    std::vector<TVolumeRoot> Want;
    for (const TExpected& E : Expected) {
        // A null Picture marks a mount that must be missing from the list.
        if (E.Picture) {
            Want.push_back({E.Key, E.Picture});
        }
    }
    const std::vector<TVolumeRoot> Roots = Services.ListVolumeRoots();
    ASSERT_EQ(Roots.size(), Want.size());
    // The roots are compared by position, so the order of the mount table counts too.
    for (std::size_t I = 0; I < Want.size(); ++I) {
        EXPECT_EQ(Roots[I].Key, Want[I].Key) << I;
        EXPECT_EQ(Roots[I].Picture, Want[I].Picture) << Want[I].Key;
    }
}

TEST_F(LinuxVolumesTest, NamesAreTheLabelElseBuiltFromTheMount) {
    // udev's label link for /dev/sda1 (8:1), with its escaped blank.
    if (mknod(Tree.Path("sda1").c_str(), S_IFBLK | 0600, makedev(8, 1)) != 0) {
        // Making a block device node takes a privilege that ordinary users lack, so the test is
        // skipped for them.
        GTEST_SKIP() << "no right to make a device node";
    }
    // The node has the numbers 8:1, as /home and /mnt/again have in the mount table, so both get
    // this label.
    Tree.Link("../sda1", "by-label/Data\\x20Disk");
    TLinuxVolumeServices Services(Config);

    std::string Label;
    EXPECT_TRUE(Services.VolumeLabel("/home", Label));
    EXPECT_EQ(Label, "Data Disk");
    EXPECT_FALSE(Services.VolumeLabel("/mnt/nas", Label));
    EXPECT_FALSE(Services.VolumeLabel("/mnt/usb", Label));

    struct TCase {
        const char* Key;
        const char* Name;
    };
    // Without a label, / has a fixed name, a network mount shows its source, and the others show
    // the last part of the mount point, as /mnt/usb gives usb.
    const TCase Cases[] = {
        {"/home", "Data Disk"},
        {"/mnt/again", "Data Disk"},
        {"/", "File System"},
        {"/mnt/nas", "nas:/export"},
        {"/mnt/ssh", "ann@host:/home"},
        {"/media/ann/STICK ONE", "STICK ONE"},
        {"/mnt/usb", "usb"},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(GetVolumeDisplayName(Services, Case.Key), Case.Name) << Case.Key;
    }
}

// statvfs answers through a function the test controls.
struct TFakeStatVfs {
    std::mutex Lock;
    std::condition_variable Released;
    bool Hang = false;
    int Calls = 0;
    int Result = 0;
    struct statvfs Space {};
};

TLinuxVolumeConfig WithFake(TLinuxVolumeConfig Config, const std::shared_ptr<TFakeStatVfs>& Fake) {
    // The shared pointer is captured by value, so the fake stays alive for a call that still hangs
    // when its test is over.
    Config.StatVfs = [Fake](const char*, struct statvfs* Out) {
        std::unique_lock<std::mutex> Lock(Fake->Lock);
        // Counted before the wait, so a call that hangs already shows in Calls.
        ++Fake->Calls;
        // The wait gives up the lock, which lets the test clear Hang. The condition is checked
        // again after each wake-up, and a call with Hang off does not wait.
        Fake->Released.wait(Lock, [&] { return !Fake->Hang; });
        *Out = Fake->Space;
        return Fake->Result;
    };
    return Config;
}

// The size as df shows it: every block; the administrator's reserve is
// neither used nor free to the caller.
TEST_F(LinuxVolumesTest, SpaceIsTheFileSystemsSizeAsDfShowsIt) {
    auto Fake = std::make_shared<TFakeStatVfs>();
    // Block counts are in units of f_frsize. f_bsize is set to 256 times as much, so using the
    // wrong one would show at once.
    Fake->Space.f_frsize = 4096;
    Fake->Space.f_bsize = 1 << 20;
    Fake->Space.f_blocks = 1000;
    Fake->Space.f_bfree = 300; // 50 of them reserved for the administrator
    Fake->Space.f_bavail = 250;
    TLinuxVolumeServices Services(WithFake(Config, Fake));

    const TVolumeSpace Space = GetVolumeSpace(Services, "/home");
    // Used is 1000 - 300 = 700 blocks, reserved 300 - 250 = 50 and free 250, which together make
    // the 1000 again.
    EXPECT_EQ(Space.Total, 1000 * 4096);
    EXPECT_EQ(Space.Free, 250 * 4096);
    EXPECT_EQ(Space.Used, 700 * 4096);
    EXPECT_EQ(Space.Reserved, 50 * 4096);

    Fake->Space.f_frsize = 0; // then the block size counts
    EXPECT_EQ(GetVolumeSpace(Services, "/home").Free, 250ll << 20);

    Fake->Result = -1;
    EXPECT_FALSE(IsVolumeReady(Services, "/home"));
    EXPECT_EQ(GetVolumeSpace(Services, "/home").Total, -1);
}

// Files minus free files; a file system that counts no files has none.
TEST_F(LinuxVolumesTest, UsedFileEntriesAreFilesMinusFreeFiles) {
    auto Fake = std::make_shared<TFakeStatVfs>();
    Fake->Space.f_files = 6'553'600;
    Fake->Space.f_ffree = 6'000'000;
    TLinuxVolumeServices Services(WithFake(Config, Fake));
    EXPECT_EQ(GetUsedFileEntries(Services, "/home"), 553'600u);

    Fake->Space.f_files = Fake->Space.f_ffree = 0; // FAT
    EXPECT_EQ(GetUsedFileEntries(Services, "/home"), std::nullopt);
    // Files are counted again, so the empty result below can come only from the failed call.
    Fake->Space.f_files = 10;
    Fake->Result = -1;
    EXPECT_EQ(GetUsedFileEntries(Services, "/home"), std::nullopt);
}

// A network mount whose server is gone never answers: the query gives up
// after the time-out, and the volume is not asked again while the first
// query still hangs.
TEST_F(LinuxVolumesTest, VolumeThatDoesNotAnswerIsNotReady) {
    auto Fake = std::make_shared<TFakeStatVfs>();
    Fake->Hang = true;
    Fake->Space.f_frsize = 512;
    Fake->Space.f_blocks = Fake->Space.f_bfree = Fake->Space.f_bavail = 8;
    Config.SpaceTimeout = std::chrono::milliseconds(50);
    TLinuxVolumeServices Services(WithFake(Config, Fake));

    EXPECT_FALSE(IsVolumeReady(Services, "/mnt/nas"));
    EXPECT_FALSE(IsVolumeReady(Services, "/mnt/nas"));
    {
        std::lock_guard<std::mutex> Lock(Fake->Lock);
        // Two questions but one call: the second was answered while the first call still hung.
        EXPECT_EQ(Fake->Calls, 1);
        Fake->Hang = false;
    }
    Fake->Released.notify_all();

    // Once the hanging query has returned, the volume is asked again.
    bool Ready = false;
    // The released call needs a moment to return, and until then the answer stays not ready. 200
    // tries 10 ms apart allow about two seconds.
    for (int Try = 0; Try < 200 && !Ready; ++Try) {
        Ready = IsVolumeReady(Services, "/mnt/nas");
        if (!Ready) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_TRUE(Ready);
    EXPECT_EQ(GetVolumeSpace(Services, "/mnt/nas").Total, 4096);
}

TEST(LinuxVolumesSystemTest, TheRootIsListedAndMeasured) {
    TLinuxVolumeServices Services;
    const std::vector<TVolumeRoot> Roots = Services.ListVolumeRoots();
    ASSERT_FALSE(Roots.empty());
    EXPECT_EQ(Roots[0].Key, "/");
    const TVolumeSpace Space = GetVolumeSpace(Services, "/");
    EXPECT_GT(Space.Total, 0);
    EXPECT_GE(Space.Free, 0);
    EXPECT_EQ(Space.Used + Space.Free + Space.Reserved, Space.Total);
    // The size df shows for it.
    struct statvfs S {};
    ASSERT_EQ(statvfs("/", &S), 0);
    // The total is compared because free space may change between the two calls.
    EXPECT_EQ(Space.Total, static_cast<std::int64_t>(S.f_blocks * S.f_frsize));
    for (const TVolumeRoot& Root : Roots) {
        // Searching backwards from position 0 looks only at the start, so the result is 0 just
        // when the key begins with the prefix.
        EXPECT_NE(Root.Key.rfind("/proc", 0), 0u) << Root.Key;
        EXPECT_NE(Root.Key.rfind("/sys", 0), 0u) << Root.Key;
    }
}

} // namespace
} // namespace zovorad
