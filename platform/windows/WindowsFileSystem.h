// Files, folders and volume roots on Windows.
#pragma once

#include "sizesources/FileInfo.h"

namespace zovorad {

class TWindowsFileSystem : public IFileSystem {
public:
    // The size from the entry's own record (GetFileAttributesExW): a
    // symbolic link or junction is measured as the link, a folder yields 0.
    std::uint64_t FileSizeOf(const std::string& FileName) override;
    // A folder, or a link to one.
    bool DirectoryExists(const std::string& Path) override;
    // The root of a drive letter ("C:\") or of a volume mounted in a folder.
    bool IsVolumeRoot(const std::string& Path) override;
};

} // namespace zovorad
