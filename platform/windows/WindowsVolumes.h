// Drives on Windows: their letters, names, pictures and space.
//
// A volume is named by its drive letter and colon ("C:"); the services take
// the root "C:\" from it.
#pragma once

#include "sizesources/VolumeInfo.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace zovorad {

class TWindowsVolumeServices : public IVolumeServices {
public:
    // How long a network drive may take to report its space before it counts
    // as not ready (a share whose server is gone answers only after the
    // system's own time-out, a minute or more).
    explicit TWindowsVolumeServices(
        std::chrono::milliseconds NetworkSpaceTimeout = std::chrono::milliseconds(1500));

    // Every drive letter in use, in the system's order (GetLogicalDriveStringsW),
    // with the picture of its kind (GetDriveTypeW).
    std::vector<TVolumeRoot> ListVolumeRoots() override;
    // GetDiskFreeSpaceExW: the bytes free to the caller (quotas applied),
    // the drive's total bytes and its free bytes. A network drive is asked on a thread of its own
    // and given up after the time-out; until that query returns, the drive
    // is not asked again. No system dialog for a drive without a medium.
    bool DiskFreeSpace(const std::string& Key, std::int64_t& FreeToCaller, std::int64_t& Total,
                       std::int64_t& FreeOnVolume) override;
    // Unknown on every drive, as on a Linux file system without counts: no
    // call open to a user tells the file entries in use. NTFS keeps them in
    // the bitmap of its master file table, which only a privileged backup
    // read can see; FSCTL_GET_NTFS_VOLUME_DATA needs an administrator and
    // gives only the table's initialised records, free ones among them; FAT,
    // exFAT and ReFS keep no count.
    bool UsedFileEntries(const std::string& Key, std::uint64_t& Used) override;
    // GetVolumeInformationW's volume name.
    bool VolumeLabel(const std::string& Key, std::string& Label) override;
    // The shell's display name of the drive ("Local Disk (C:)"), without the
    // key: empty when the shell gives no other name.
    std::string VolumeDisplayName(const std::string& Key) override;

private:
    struct TSpaceQueries;
    std::chrono::milliseconds FNetworkSpaceTimeout;
    std::shared_ptr<TSpaceQueries> FSpaceQueries;
};

// "C:\" for "C:", "c", "C:\" or "C:/"; empty when Key names no drive letter.
std::wstring DriveRootOf(const std::string& Key);

} // namespace zovorad
