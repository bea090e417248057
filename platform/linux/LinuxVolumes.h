// Mounted volumes on Linux: which ones a user recognises, their names,
// pictures and space.
#pragma once

#include "core/TimedQuery.h"
#include "sizesources/VolumeInfo.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/statvfs.h>
#include <vector>

namespace zovorad {

// One line of /proc/self/mountinfo, with its escapes decoded.
struct TMountEntry {
    unsigned Major = 0;
    unsigned Minor = 0;
    std::string Root;       // the mounted folder of the file system ("/" for all of it)
    std::string MountPoint; // where it is mounted
    std::string FileSystem; // its type: "ext4", "nfs4", "fuse.sshfs"...
    std::string Source;     // "/dev/sda1", "server:/export"...
    std::string SuperOptions;
};

std::vector<TMountEntry> ParseMountInfo(const std::string& Text);

enum class TVolumeKind { vkFixed, vkRemovable, vkOptical, vkNetwork };

struct TLinuxVolume {
    TMountEntry Mount;
    TVolumeKind Kind = TVolumeKind::vkFixed;
};

// The desktop icon name of a kind of volume.
std::string VolumePicture(TVolumeKind Kind);

// The name of an unlabelled volume: "File System" for "/", the source of a
// network mount ("server:/export"), otherwise the last part of the mount
// point ("/media/ann/STICK" gives "STICK").
std::string VolumeShellName(const TLinuxVolume& Volume);

// Where the volume services look; tests point them at a tree of their own.
struct TLinuxVolumeConfig {
    std::string MountInfo = "/proc/self/mountinfo";
    std::string SysBlock = "/sys/dev/block"; // MAJOR:MINOR links to the devices
    std::string ByLabel = "/dev/disk/by-label";
    // How long a volume may take to report its space before it counts as
    // not ready (a network mount whose server is gone never answers).
    std::chrono::milliseconds SpaceTimeout{1500};
    std::function<int(const char*, struct statvfs*)> StatVfs = ::statvfs;
};

class TLinuxVolumeServices : public IVolumeServices {
public:
    explicit TLinuxVolumeServices(TLinuxVolumeConfig Config = {});

    // The volumes a user recognises, in mount order: real block devices,
    // removable media and network mounts, and "/" whatever it is. Kernel and
    // container internals (proc, sysfs, cgroup, tmpfs, overlay layers, snap
    // images, bind mounts of sub-folders) are left out; of mounts stacked on
    // one mount point only the visible one counts.
    std::vector<TLinuxVolume> ListVolumes();

    std::vector<TVolumeRoot> ListVolumeRoots() override;
    // statvfs on a thread of its own, waiting at most SpaceTimeout. A volume
    // whose earlier query still hangs is not asked again until that query
    // returns. Total is the file system's size (blocks times fragment
    // size, as df shows it), Free the bytes available to unprivileged
    // users, FreeOnVolume every free byte, the administrator's reserve too.
    bool DiskFreeSpace(const std::string& Key, std::int64_t& FreeToCaller, std::int64_t& Total,
                       std::int64_t& FreeOnVolume) override;
    // The entries in use: files minus free files of statvfs, asked as
    // DiskFreeSpace asks.
    bool UsedFileEntries(const std::string& Key, std::uint64_t& Used) override;
    // The file-system label that udev publishes for the volume's device.
    bool VolumeLabel(const std::string& Key, std::string& Label) override;
    std::string VolumeDisplayName(const std::string& Key) override;

private:
    bool FindVolume(const std::string& Key, TLinuxVolume& Volume);
    // statvfs of the volume, with DiskFreeSpace's time limit.
    bool QueryVolume(const std::string& Key, struct statvfs& Space);

    TLinuxVolumeConfig FConfig;
    TTimedQueries<std::string, std::optional<struct statvfs>> FSpaceQueries;
};

} // namespace zovorad
