/*
 * Turns the kernel's mount table into a list of volumes and answers questions about one of them,
 * with the mount point as its key. ListVolumes reads and parses the table anew on every call,
 * keeps the last mount on each mount point and lets SelectVolume drop or classify it. Roots,
 * labels and display names build on that list. Space and entry counts take another path:
 * QueryVolume hands the key to statvfs through FSpaceQueries with a time limit, without looking at
 * the list.
 */
#include "platform/linux/LinuxVolumes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace zovorad {

namespace fs = std::filesystem;

namespace {

// mountinfo writes space, tab, newline and backslash as \ and three octal digits.
std::string UnescapeOctal(const std::string& Text) {
    std::string Result;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        // "\040" becomes a space. A backslash without three octal digits after it is kept as it
        // stands.
        if (Text[I] == '\\' && I + 3 < Text.size()) {
            const std::string Digits = Text.substr(I + 1, 3);
            if (std::all_of(Digits.begin(), Digits.end(),
                            [](char C) { return C >= '0' && C <= '7'; })) {
                Result += static_cast<char>(std::stoi(Digits, nullptr, 8));
                // Together with the loop's own step this passes all four characters, so decoded
                // text is not decoded again: "\134040" yields the plain text "\040".
                I += 3;
                continue;
            }
        }
        Result += Text[I];
    }
    return Result;
}

// udev writes unsafe characters of a label as \x and two hex digits.
std::string UnescapeHex(const std::string& Text) {
    std::string Result;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        // The length is tested before the two digits are read. Decoding goes byte by byte, so
        // "\xc3\xa9" gives the two UTF-8 bytes of one letter.
        if (Text.compare(I, 2, "\\x") == 0 && I + 4 <= Text.size() &&
            std::isxdigit(static_cast<unsigned char>(Text[I + 2])) &&
            std::isxdigit(static_cast<unsigned char>(Text[I + 3]))) {
            Result += static_cast<char>(std::stoi(Text.substr(I + 2, 2), nullptr, 16));
            I += 3;
            continue;
        }
        Result += Text[I];
    }
    return Result;
}

bool StartsWith(const std::string& Text, const std::string& Prefix) {
    return Text.compare(0, Prefix.size(), Prefix) == 0;
}

// True when Path is Folder or lies below it.
bool IsUnder(const std::string& Path, const std::string& Folder) {
    // The added slash keeps "/runner" from counting as lying below "/run".
    return Path == Folder || StartsWith(Path, Folder + "/");
}

// Types match by their exact name. A network type not in this set is dropped by SelectVolume
// unless its source looks like a block device.
bool IsNetworkFileSystem(const std::string& Type) {
    static const std::set<std::string> Types = {
        "nfs",         "nfs4",      "cifs",        "smb3",       "smbfs",
        "ncpfs",       "afs",       "ceph",        "glusterfs",  "lustre",
        "9p",          "davfs",     "sshfs",       "fuse.sshfs", "fuse.glusterfs",
        "fuse.rclone", "fuse.s3fs", "fuse.cephfs", "fuse.davfs2"};
    return Types.count(Type) != 0;
}

// Mount points of the system's own machinery, never a user's volume.
bool IsSystemMountPoint(const std::string& MountPoint) {
    // Must come before the loop, whose "/run" covers this folder too and would hide media mounted
    // for a user.
    if (IsUnder(MountPoint, "/run/media")) {
        return false;
    }
    for (const char* Folder : {"/proc", "/sys", "/dev", "/run", "/snap", "/var/lib/docker",
                               "/var/lib/containers", "/var/lib/snapd"}) {
        if (IsUnder(MountPoint, Folder)) {
            return true;
        }
    }
    return false;
}

// Mounts all of a file system, not a sub-folder of it bound elsewhere. A
// btrfs subvolume mount names its subvolume as its root and is whole too.
bool MountsWholeFileSystem(const TMountEntry& Mount) {
    if (Mount.Root == "/") {
        return true;
    }
    if (Mount.FileSystem == "btrfs") {
        // With Root "/@home" the options "rw,subvol=/@home" match. A folder bound from inside that
        // subvolume has the Root "/@home/ann", matches no option and is left out.
        std::stringstream Options(Mount.SuperOptions);
        std::string Option;
        while (std::getline(Options, Option, ',')) {
            if (Option == "subvol=" + Mount.Root) {
                return true;
            }
        }
    }
    return false;
}

std::string ReadFirstLine(const fs::path& Path) {
    std::ifstream File(Path);
    std::string Line;
    std::getline(File, Line);
    return Line;
}

// The removable-media test from sysfs: the disk says it is removable, or it
// hangs off a USB bus.
bool IsRemovableDevice(const std::string& SysBlock, const TMountEntry& Mount) {
    std::error_code Error;
    // The entry named "8:1", for example, is a link. Resolving it gives the device's real path,
    // which shows the buses it hangs on and is searched for "/usb" below.
    fs::path Device = fs::canonical(
        fs::path(SysBlock) / (std::to_string(Mount.Major) + ":" + std::to_string(Mount.Minor)),
        Error);
    if (Error) {
        return false;
    }
    // A partition's directory lies inside that of its disk, and the "removable" file belongs to
    // the disk.
    if (fs::exists(Device / "partition", Error)) {
        Device = Device.parent_path();
    }
    return ReadFirstLine(Device / "removable") == "1" ||
           Device.string().find("/usb") != std::string::npos;
}

// The order of the tests matters: the root is accepted before any filter, and network types before
// the block device test, which their sources would fail. Volume.Mount is filled even when the
// result is false; Kind is set only for a volume that is kept.
bool SelectVolume(const TMountEntry& Mount, const std::string& SysBlock, TLinuxVolume& Volume) {
    Volume.Mount = Mount;
    const std::string& Type = Mount.FileSystem;
    if (Mount.MountPoint == "/") {
        // The root is always a volume the user knows, whatever carries it
        // (an overlay in a container, for example).
        Volume.Kind = TVolumeKind::vkFixed;
        return true;
    }
    if (IsSystemMountPoint(Mount.MountPoint) || !MountsWholeFileSystem(Mount)) {
        return false;
    }
    if (IsNetworkFileSystem(Type)) {
        Volume.Kind = TVolumeKind::vkNetwork;
        return true;
    }
    // A ZFS source is a dataset name such as "tank/home", not a path below /dev, so the type has
    // to vouch for it.
    const bool Block = StartsWith(Mount.Source, "/dev/") || Type == "zfs" || Type == "bcachefs";
    if (!Block || Type == "squashfs") {
        return false; // kernel file systems, tmpfs, overlays, read-only images
    }
    const std::string DeviceName = fs::path(Mount.Source).filename().string();
    // Optical comes before removable, because a disc is often mounted below /media and would
    // otherwise be taken for a removable disk.
    if (Type == "iso9660" || Type == "udf" || StartsWith(DeviceName, "sr")) {
        Volume.Kind = TVolumeKind::vkOptical;
    } else if (IsUnder(Mount.MountPoint, "/media") || IsUnder(Mount.MountPoint, "/run/media") ||
               IsRemovableDevice(SysBlock, Mount)) {
        Volume.Kind = TVolumeKind::vkRemovable;
    } else {
        Volume.Kind = TVolumeKind::vkFixed;
    }
    return true;
}

// Blocks times BlockSize, held at the largest signed 64-bit count.
std::int64_t Bytes(std::uint64_t Blocks, std::uint64_t BlockSize) {
    constexpr auto Max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::uint64_t Value;
    // Two cases end at the limit: 2^60 blocks of 4096 bytes overflow 64 bits, while 2^51 such
    // blocks give 2^63, which fits unsigned but is one too many for the signed result.
    if (__builtin_mul_overflow(Blocks, BlockSize, &Value) || Value > Max) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(Value);
}

} // namespace

// A line such as "36 35 8:1 / /mnt rw shared:1 - ext4 /dev/sda1 rw" gives device 8:1, Root "/",
// mount point "/mnt", type ext4 and source /dev/sda1. A line that does not fit this form is
// skipped and the rest still count.
std::vector<TMountEntry> ParseMountInfo(const std::string& Text) {
    std::vector<TMountEntry> Entries;
    std::stringstream Lines(Text);
    std::string Line;
    while (std::getline(Lines, Line)) {
        std::stringstream Fields(Line);
        std::string Id, ParentId, Device, Root, MountPoint, Options, Field;
        if (!(Fields >> Id >> ParentId >> Device >> Root >> MountPoint >> Options)) {
            continue;
        }
        // The number of optional fields before the lone "-" varies and may be zero. If the line
        // ends without it, Field holds something else and the next test drops the line.
        while (Fields >> Field && Field != "-") {
        }
        TMountEntry Entry;
        if (Field != "-" || !(Fields >> Entry.FileSystem >> Entry.Source)) {
            continue;
        }
        Fields >> Entry.SuperOptions;
        const std::size_t Colon = Device.find(':');
        if (Colon == std::string::npos) {
            continue;
        }
        // stoul throws when there are no digits or the number is too large; that costs only this
        // line.
        try {
            Entry.Major = static_cast<unsigned>(std::stoul(Device.substr(0, Colon)));
            Entry.Minor = static_cast<unsigned>(std::stoul(Device.substr(Colon + 1)));
        } catch (const std::exception&) {
            continue;
        }
        // Unescaping waits until the line is split, since a decoded space in a path would have
        // broken it into two fields.
        Entry.Root = UnescapeOctal(Root);
        Entry.MountPoint = UnescapeOctal(MountPoint);
        Entry.FileSystem = UnescapeOctal(Entry.FileSystem);
        Entry.Source = UnescapeOctal(Entry.Source);
        Entries.push_back(std::move(Entry));
    }
    return Entries;
}

std::string VolumePicture(TVolumeKind Kind) {
    switch (Kind) {
    case TVolumeKind::vkRemovable:
        return "drive-removable-media";
    case TVolumeKind::vkOptical:
        return "media-optical";
    case TVolumeKind::vkNetwork:
        return "network-server";
    case TVolumeKind::vkFixed:
        break;
    }
    // Serves vkFixed and any value that matches no case.
    return "drive-harddisk";
}

std::string VolumeShellName(const TLinuxVolume& Volume) {
    const std::string& MountPoint = Volume.Mount.MountPoint;
    if (MountPoint == "/") {
        return "File System";
    }
    if (Volume.Kind == TVolumeKind::vkNetwork && !Volume.Mount.Source.empty()) {
        return Volume.Mount.Source;
    }
    // "/media/ann/STICK" gives "STICK"; a text without a slash is returned whole.
    const std::size_t Slash = MountPoint.find_last_of('/');
    return Slash == std::string::npos ? MountPoint : MountPoint.substr(Slash + 1);
}

// ---------------------------------------------------------------------------
// Services

TLinuxVolumeServices::TLinuxVolumeServices(TLinuxVolumeConfig Config)
    : FConfig(std::move(Config)) {}

std::vector<TLinuxVolume> TLinuxVolumeServices::ListVolumes() {
    // If the table cannot be opened, Text stays empty and the result is an empty list, not an
    // error.
    std::ifstream File(FConfig.MountInfo);
    std::stringstream Text;
    Text << File.rdbuf();
    const std::vector<TMountEntry> Mounts = ParseMountInfo(Text.str());

    // A later mount on the same mount point hides the earlier one; the
    // mount point keeps its first place in the order.
    std::vector<TMountEntry> Visible;
    for (const TMountEntry& Mount : Mounts) {
        auto Same = std::find_if(Visible.begin(), Visible.end(), [&](const TMountEntry& Earlier) {
            return Earlier.MountPoint == Mount.MountPoint;
        });
        if (Same != Visible.end()) {
            *Same = Mount;
        } else {
            Visible.push_back(Mount);
        }
    }
    std::vector<TLinuxVolume> Volumes;
    // Choosing comes after hiding: a tmpfs mounted over a disk's mount point takes that disk off
    // the list, as its files can no longer be reached there.
    for (const TMountEntry& Mount : Visible) {
        TLinuxVolume Volume;
        if (SelectVolume(Mount, FConfig.SysBlock, Volume)) {
            Volumes.push_back(std::move(Volume));
        }
    }
    return Volumes;
}

std::vector<TVolumeRoot> TLinuxVolumeServices::ListVolumeRoots() {
    std::vector<TVolumeRoot> Roots;
    for (const TLinuxVolume& Volume : ListVolumes()) {
        Roots.push_back({Volume.Mount.MountPoint, VolumePicture(Volume.Kind)});
    }
    return Roots;
}

// Key must equal the mount point exactly. Volume stays untouched when nothing matches, which
// VolumeDisplayName relies on.
bool TLinuxVolumeServices::FindVolume(const std::string& Key, TLinuxVolume& Volume) {
    for (TLinuxVolume& Candidate : ListVolumes()) {
        if (Candidate.Mount.MountPoint == Key) {
            Volume = std::move(Candidate);
            return true;
        }
    }
    return false;
}

bool TLinuxVolumeServices::QueryVolume(const std::string& Key, struct statvfs& Space) {
    // The query owns copies of the function and the key and does not refer to this object or the
    // caller's string. statvfs can block for long on a dead network mount, so the call may outlast
    // the caller's wait.
    const auto Query = [StatVfs = FConfig.StatVfs, Key]() -> std::optional<struct statvfs> {
        struct statvfs Answer {};
        if (StatVfs(Key.c_str(), &Answer) != 0) {
            return std::nullopt;
        }
        return Answer;
    };
    // Two failures fold into one empty answer: no result from Run, and a statvfs call that
    // returned an error.
    const std::optional<struct statvfs> Answer =
        FSpaceQueries.Run(Key, FConfig.SpaceTimeout, Query).value_or(std::nullopt);
    if (!Answer) {
        return false;
    }
    Space = *Answer;
    return true;
}

bool TLinuxVolumeServices::DiskFreeSpace(const std::string& Key, std::int64_t& FreeToCaller,
                                         std::int64_t& Total, std::int64_t& FreeOnVolume) {
    struct statvfs S {};
    if (!QueryVolume(Key, S)) {
        return false;
    }
    // The block counts are in units of f_frsize; f_bsize steps in only when that is 0. With 4096,
    // f_blocks 1000, f_bfree 300 and f_bavail 250 give 4096000 in total, 1228800 free and 1024000
    // free to the caller.
    const std::uint64_t BlockSize = S.f_frsize != 0 ? S.f_frsize : S.f_bsize;
    // The size as df shows it; the blocks reserved for the administrator
    // are free, but not to the caller.
    Total = Bytes(S.f_blocks, BlockSize);
    FreeOnVolume = Bytes(S.f_bfree, BlockSize);
    FreeToCaller = Bytes(S.f_bavail, BlockSize);
    return true;
}

bool TLinuxVolumeServices::UsedFileEntries(const std::string& Key, std::uint64_t& Used) {
    struct statvfs S {};
    // A file system without a count of its entries (FAT, many network
    // ones) reports none at all.
    if (!QueryVolume(Key, S) || S.f_files == 0) {
        return false;
    }
    // Guards the unsigned subtraction: more free entries than entries would wrap to a huge number,
    // so that case counts as 0. 1000 entries with 400 free give 600.
    Used = S.f_files >= S.f_ffree ? S.f_files - S.f_ffree : 0;
    return true;
}

bool TLinuxVolumeServices::VolumeLabel(const std::string& Key, std::string& Label) {
    TLinuxVolume Volume;
    if (!FindVolume(Key, Volume) || Volume.Kind == TVolumeKind::vkNetwork) {
        return false;
    }
    std::error_code Error;
    // A source that does not resolve leaves this path empty, and only device numbers are compared
    // then. Opening the directory sets Error anew, so this failure does not stop the loop.
    const fs::path Source = fs::canonical(Volume.Mount.Source, Error);
    fs::directory_iterator Entry(FConfig.ByLabel, Error);
    for (; !Error && Entry != fs::directory_iterator(); Entry.increment(Error)) {
        const fs::path& Link = Entry->path();
        struct stat S;
        // stat follows the link to the device node, whose st_rdev is the number of the device
        // itself; st_dev would be that of the file system holding the node.
        bool Same = stat(Link.c_str(), &S) == 0 && S_ISBLK(S.st_mode) &&
                    S.st_rdev == makedev(Volume.Mount.Major, Volume.Mount.Minor);
        // Some file systems, btrfs among them, report a device number in the mount table that
        // belongs to no block device. Comparing the resolved paths still finds their label.
        if (!Same && !Source.empty()) {
            std::error_code LinkError;
            const fs::path Target = fs::canonical(Link, LinkError);
            Same = !LinkError && Target == Source;
        }
        if (Same) {
            // The link's file name is the label, in udev's escaped form.
            Label = UnescapeHex(Link.filename().string());
            return true;
        }
    }
    return false;
}

std::string TLinuxVolumeServices::VolumeDisplayName(const std::string& Key) {
    TLinuxVolume Volume;
    if (!FindVolume(Key, Volume)) {
        // For an unknown key the name comes from the key alone: "/mnt/old" still gives "old".
        Volume.Mount.MountPoint = Key;
    }
    return VolumeShellName(Volume);
}

} // namespace zovorad
