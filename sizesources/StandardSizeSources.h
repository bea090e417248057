// The size sources over injected services: the local file's size and the
// directory and volume dialogs. A front end derives from it and adds what
// only it can give: the file-open dialog and the remote file dialog.
#pragma once

#include "sizesources/DirectoryDlg.h"
#include "sizesources/SizeSources.h"
#include "sizesources/VolumesDlg.h"

namespace zovorad {

class TStandardSizeSources : public ISizeSources {
public:
    TStandardSizeSources(IModalHost& Host, const TDirectoryServices& Services)
        : FHost(Host), FServices(Services) {}

    std::uint64_t FileSizeOf(const std::string& FileName) override {
        return FServices.FileSystem.FileSizeOf(FileName);
    }
    std::unique_ptr<TDirectoryDialog> CreateDirectoryDialog() override {
        return std::make_unique<TDirectoryDialog>(FHost, FServices);
    }
    std::unique_ptr<TVolumesDialog> CreateVolumesDialog() override {
        return std::make_unique<TVolumesDialog>(FHost, FServices.Volumes);
    }

protected:
    IModalHost& FHost;
    TDirectoryServices FServices;
};

} // namespace zovorad
