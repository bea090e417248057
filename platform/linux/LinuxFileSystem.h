// Files, folders and mount points on Linux.
#pragma once

#include "sizesources/FileInfo.h"

namespace zovorad {

class TLinuxFileSystem : public IFileSystem {
public:
    // The size from the entry's own record (lstat): a link is measured as the
    // link, a folder yields its record's size.
    std::uint64_t FileSizeOf(const std::string& FileName) override;
    // Follows links: a link to a folder names that folder.
    bool DirectoryExists(const std::string& Path) override;
    // A mount point, "/" included; bind mounts count.
    bool IsVolumeRoot(const std::string& Path) override;
};

} // namespace zovorad
