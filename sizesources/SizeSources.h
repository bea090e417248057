// What the main window's size commands need from the outside world: the
// file-open dialog, the size of one file, and the three size dialogs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zovorad {

class TDirectoryDialog;
class TVolumesDialog;
class TRemoteDialog;

class ISizeSources {
public:
    virtual ~ISizeSources() = default;

    // The file-open dialog: one filter "All files (*.*)" that lists every
    // file (names without a full stop too), the chosen path and file must
    // exist, resizable. False when the user cancels.
    virtual bool OpenFile(std::string& FileName) = 0;
    // The size of the file, or the all-ones marker when it cannot be read.
    virtual std::uint64_t FileSizeOf(const std::string& FileName) = 0;

    virtual std::unique_ptr<TDirectoryDialog> CreateDirectoryDialog() = 0;
    virtual std::unique_ptr<TVolumesDialog> CreateVolumesDialog() = 0;
    virtual std::unique_ptr<TRemoteDialog> CreateRemoteDialog() = 0;
};

} // namespace zovorad
