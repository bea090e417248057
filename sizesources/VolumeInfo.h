// Volumes: their space, their names and whether they can be measured.
//
// A volume is named by a key: its mount point ("/", "/mnt/data"), the one
// text that names a mounted file system for the user and for statvfs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zovorad {

// The space of one volume in bytes, as df counts it. All four are -1 when
// the space cannot be read; Total -1 marks a volume as not ready.
struct TVolumeSpace {
    std::int64_t Total = -1;    // the file system's size
    std::int64_t Free = -1;     // free bytes available to the calling user
    std::int64_t Used = -1;     // Total less every free byte
    std::int64_t Reserved = -1; // free, but kept from the calling user (for the system)
};

// One mounted volume as the operating system lists it.
struct TVolumeRoot {
    std::string Key;     // the mount point
    std::string Picture; // the desktop icon name of its kind ("drive-harddisk", ...)
};

// The operating-system services behind the volume functions.
class IVolumeServices {
public:
    virtual ~IVolumeServices() = default;
    // The volumes a user would recognise, in the system's order.
    virtual std::vector<TVolumeRoot> ListVolumeRoots() = 0;
    // The free-space service: bytes free to the caller, the file system's
    // size and all its free bytes (those reserved for the system among
    // them). False when the space cannot be read, including when the volume
    // does not answer in reasonable time.
    virtual bool DiskFreeSpace(const std::string& Key, std::int64_t& FreeToCaller,
                               std::int64_t& Total, std::int64_t& FreeOnVolume) = 0;
    // The number of file entries in use on the volume; false when it cannot
    // be read or the file system does not count its entries.
    virtual bool UsedFileEntries(const std::string& /*Key*/, std::uint64_t& /*Used*/) {
        return false;
    }
    // The volume label; false when it cannot be read.
    virtual bool VolumeLabel(const std::string& Key, std::string& Label) = 0;
    // The name the desktop gives an unlabelled volume (never the key itself).
    virtual std::string VolumeDisplayName(const std::string& Key) = 0;
};

// The space of the volume Key; all -1 when it cannot be read.
TVolumeSpace GetVolumeSpace(IVolumeServices& Services, const std::string& Key);
// The number of file entries in use on the volume Key; none when it cannot
// be read or is not counted.
std::optional<std::uint64_t> GetUsedFileEntries(IVolumeServices& Services, const std::string& Key);
// Its label, or the desktop's name for it when it has no label.
std::string GetVolumeDisplayName(IVolumeServices& Services, const std::string& Key);
// True when its space can be read. Asking never raises a prompt and never
// waits long: the services give up on a volume that does not answer.
bool IsVolumeReady(IVolumeServices& Services, const std::string& Key);
// The caption of a volume in a list: "Name (key)", e.g. "Data (/mnt/data)".
std::string VolumeCaption(const std::string& Name, const std::string& Key);

} // namespace zovorad
