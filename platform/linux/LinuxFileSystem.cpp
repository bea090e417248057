#include "platform/linux/LinuxFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace zovorad {

std::uint64_t TLinuxFileSystem::FileSizeOf(const std::string& FileName) {
    struct stat S;
    if (FileName.empty() || lstat(FileName.c_str(), &S) != 0 || S.st_size < 0) {
        return FileSizeUnreadable;
    }
    return static_cast<std::uint64_t>(S.st_size);
}

bool TLinuxFileSystem::DirectoryExists(const std::string& Path) {
    struct stat S;
    return !Path.empty() && stat(Path.c_str(), &S) == 0 && S_ISDIR(S.st_mode);
}

bool TLinuxFileSystem::IsVolumeRoot(const std::string& Path) {
    if (Path.empty()) {
        return false;
    }
    struct statx X;
    if (statx(AT_FDCWD, Path.c_str(), AT_NO_AUTOMOUNT, STATX_TYPE | STATX_INO, &X) != 0 ||
        !S_ISDIR(X.stx_mode)) {
        return false;
    }
    if (X.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) {
        return (X.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    }
    // Older kernels: a mount point lies on another device than its parent,
    // or is its own parent ("/"). Bind mounts of the same device are missed.
    struct stat Self;
    struct stat Parent;
    if (stat(Path.c_str(), &Self) != 0 || stat((Path + "/..").c_str(), &Parent) != 0) {
        return false;
    }
    return Self.st_dev != Parent.st_dev || Self.st_ino == Parent.st_ino;
}

} // namespace zovorad
