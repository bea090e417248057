// The size of a directory tree on Windows.
#pragma once

#include "sizesources/FileInfo.h"
#include "sizesources/WalkOptions.h"

#include <string>

namespace zovorad {

// The sum of the sizes of the files under Directory, at any depth, whose
// names match Mask (see TFileMasks), with their number and their sizes in a
// histogram, as the Linux walk has it:
//
// - Directory itself may be a junction or a symbolic link to a folder;
//   below it no reparse point is followed (junctions, symbolic links,
//   mounted folders): it is measured as the entry itself, as its listing
//   gives it. So no folder is entered twice, and no loop is possible.
// - A folder that cannot be listed counts 0 and the walk goes on; the result
//   counts those folders and names the first. One that vanished during the
//   walk is not counted so. A Directory that cannot be listed yields 0, not
//   Readable.
// - Paths of any length: every folder is listed through its "\\?\" form.
// - Sizes come with the listing (FindFirstFileExW, basic information, large
//   fetches): no file is opened.
// - Raises EInvalidMask at the first file tested when Mask is invalid, and
//   EAbort soon after *Options.Cancel becomes true.
TDirectorySize WindowsDirectorySize(const std::string& Directory, const std::string& Mask,
                                    const TWalkOptions& Options = {});

} // namespace zovorad
