// The program's size sources: the dialogs of the size commands over the
// Linux services, with the Qt file-open dialog, the Qt folder picker and the
// worker-thread wrappers that keep the window responsive while a directory
// is measured or a server is asked.
#pragma once

#include "platform/linux/DirectoryWalk.h"
#include "platform/linux/CurlHttpClient.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxVolumes.h"
#include "platform/qt/QtWorkers.h"
#include "sizesources/DirectoryDlg.h"
#include "sizesources/StandardSizeSources.h"

#include <QString>
#include <memory>
#include <string>

namespace zovorad {

// The filter of the file-open dialog. Its entry reads "All files (*.*)", but
// its pattern is "*": on Linux "*.*" would hide every file without a full
// stop in its name (README, Makefile), which no user choosing "All files"
// expects.
inline const QString OpenFileFilter = QStringLiteral("All files (*.*) (*)");

// The folder picker of the directory dialog: Qt's directory chooser,
// folders only, starting at the current text.
class TQtFolderPicker : public IFolderPicker {
public:
    bool PickFolder(const std::string& Start, std::string& Chosen) override;
};

// What the program leaves at its defaults and tests change.
struct TQtSizeSourcesOptions {
    THttpClientOptions Http;
    TQtWorkerOptions Workers;
    TQtDirectoryMeasure::TWalk Walk; // empty: LinuxDirectorySize
    TLinuxVolumeConfig Volumes;
};

namespace detail {

// The services, constructed before the sources that refer to them.
struct TQtSizeServices {
    explicit TQtSizeServices(const TQtSizeSourcesOptions& Options);

    TLinuxFileSystem FileSystem;
    TLinuxVolumeServices Volumes;
    TQtDirectoryMeasure Measure;
    TQtFolderPicker Picker;
    TCurlHttpClientFactory Http;
    TQtBusyRunner Busy;
};

} // namespace detail

class TQtSizeSources : private detail::TQtSizeServices, public TStandardSizeSources {
public:
    TQtSizeSources(IModalHost& Host, IMessageBoxes& Boxes,
                   const TQtSizeSourcesOptions& Options = {});

    // The file-open dialog: one filter (see OpenFileFilter), an existing
    // file must be chosen, resizable; it opens where the last choice was.
    bool OpenFile(std::string& FileName) override;
    std::unique_ptr<TRemoteDialog> CreateRemoteDialog() override;

private:
    IMessageBoxes& FBoxes;
    QString FLastFolder;
};

} // namespace zovorad
