// The size of a directory tree on Linux.
#pragma once

#include "sizesources/FileInfo.h"
#include "sizesources/WalkOptions.h"

#include <cstddef>
#include <string>

namespace zovorad {

// Folder handles a walk keeps open at most at any moment, whatever its
// threads and the depth of the tree.
inline constexpr std::size_t WalkHandleLimit = 320;

// The sum of the sizes of the files under Directory, at any depth, whose
// names match Mask (see TFileMasks), with their number and their sizes in a
// histogram.
//
// - Directory itself may be a link to a directory; below it no link is
//   followed: a link is measured as the entry itself.
// - A directory that cannot be opened or read counts 0 and the walk goes on;
//   the result counts those folders and names the first. A folder or file
//   that vanished during the walk adds nothing and is not counted so. A
//   Directory that cannot be read (missing, no directory, denied) yields 0,
//   not Readable.
// - A directory that is one of its own ancestors (a bind mount looping back)
//   is entered only once. Kernel pseudo file systems mounted below Directory
//   (proc, sysfs, cgroup and the like) are not entered: their sizes are no
//   data.
// - Depth and path length are unlimited: every directory is opened relative
//   to its parent's handle, and sizes are read relative to the handle of
//   their directory. At most WalkHandleLimit folder handles are open at once.
// - Raises EInvalidMask at the first file tested when Mask is invalid (a
//   tree without files returns normally), and EAbort soon after
//   *Options.Cancel becomes true.
TDirectorySize LinuxDirectorySize(const std::string& Directory, const std::string& Mask,
                                  const TWalkOptions& Options = {});

} // namespace zovorad
