// What the main window's size commands need from the outside world: the
// file-open dialog, the size of one file, and the three size dialogs; and
// the sources that make them from the services they need.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zovorad {

class TDirectoryDialog;
class TVolumesDialog;
class TRemoteDialog;
class IModalHost;
class IMessageBoxes;
class IFileSystem;
class IDirectoryMeasure;
class IVolumeServices;
class IFolderPicker;
class IHttpClientFactory;
class IWorkRunner;

// The system's file-open dialog.
class IFilePicker {
public:
    virtual ~IFilePicker() = default;
    // One filter "All files (*.*)" that lists every file (names without a
    // full stop too), the chosen path and file must exist, resizable. False
    // when the user cancels; FileName is then untouched.
    virtual bool PickFile(std::string& FileName) = 0;
};

class ISizeSources {
public:
    virtual ~ISizeSources() = default;

    // The file-open dialog (see IFilePicker). False when the user cancels.
    virtual bool OpenFile(std::string& FileName) = 0;
    // The size of the file, or the all-ones marker when it cannot be read.
    virtual std::uint64_t FileSizeOf(const std::string& FileName) = 0;

    virtual std::unique_ptr<TDirectoryDialog> CreateDirectoryDialog() = 0;
    virtual std::unique_ptr<TVolumesDialog> CreateVolumesDialog() = 0;
    virtual std::unique_ptr<TRemoteDialog> CreateRemoteDialog() = 0;
};

// What the dialogs need from the outside world; everything referred to
// must outlive the sources and every dialog they create.
struct TSizeSourceServices {
    IModalHost& Host;
    IMessageBoxes& Boxes;
    IFileSystem& FileSystem;
    IDirectoryMeasure& Measure;
    IVolumeServices& Volumes;
    IFolderPicker& FolderPicker;
    IFilePicker& FilePicker;
    IHttpClientFactory& Http;
    IWorkRunner& Runner;
    // The user's home folder, which "~" stands for; empty: "~" is a name.
    std::string HomeFolder = {};
};

// Creates the real dialogs with what they need from the outside world.
class TSizeSources : public ISizeSources {
public:
    explicit TSizeSources(const TSizeSourceServices& Services);

    bool OpenFile(std::string& FileName) override;
    std::uint64_t FileSizeOf(const std::string& FileName) override;
    std::unique_ptr<TDirectoryDialog> CreateDirectoryDialog() override;
    std::unique_ptr<TVolumesDialog> CreateVolumesDialog() override;
    std::unique_ptr<TRemoteDialog> CreateRemoteDialog() override;

private:
    TSizeSourceServices FServices;
};

} // namespace zovorad
