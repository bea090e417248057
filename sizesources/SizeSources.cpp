/*
 * Hands size requests on to the injected services: picking a file and reading its size are
 * forwarded unchanged, while each Create call builds a new dialog wired to the services it uses.
 */
#include "sizesources/SizeSources.h"

#include "sizesources/DirectoryDlg.h"
#include "sizesources/RemoteDlg.h"
#include "sizesources/VolumesDlg.h"

namespace zovorad {

// Copies the references and the HomeFolder text, so the struct passed in may be a temporary.
TSizeSources::TSizeSources(const TSizeSourceServices& Services) : FServices(Services) {}

bool TSizeSources::OpenFile(std::string& FileName) {
    return FServices.FilePicker.PickFile(FileName);
}

std::uint64_t TSizeSources::FileSizeOf(const std::string& FileName) {
    return FServices.FileSystem.FileSizeOf(FileName);
}

std::unique_ptr<TDirectoryDialog> TSizeSources::CreateDirectoryDialog() {
    // The braces fill TDirectoryServices by position, so the order here must follow its
    // declaration.
    return std::make_unique<TDirectoryDialog>(
        FServices.Host,
        TDirectoryServices{FServices.FileSystem, FServices.Measure, FServices.Volumes,
                           FServices.FolderPicker, FServices.HomeFolder});
}

std::unique_ptr<TVolumesDialog> TSizeSources::CreateVolumesDialog() {
    return std::make_unique<TVolumesDialog>(FServices.Host, FServices.Volumes);
}

std::unique_ptr<TRemoteDialog> TSizeSources::CreateRemoteDialog() {
    return std::make_unique<TRemoteDialog>(FServices.Host, FServices.Boxes, FServices.Http,
                                           FServices.Runner);
}

} // namespace zovorad
