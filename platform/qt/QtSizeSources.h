// The Qt side of the size sources: the file-open dialog, the folder picker,
// and the long operations of the size dialogs (measuring a directory,
// asking a server) carried off the user-interface thread by TQtWorker.
#pragma once

#include "platform/linux/DirectoryWalk.h"
#include "platform/qt/QtWorkers.h"
#include "sizesources/DirectoryDlg.h"
#include "sizesources/RemoteDlg.h"
#include "sizesources/SizeSources.h"

#include <QString>
#include <cstdint>
#include <functional>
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

// The busy runner of the remote file dialog: the worker's window with a
// busy bar and Cancel.
class TQtBusyRunner : public IBusyRunner {
public:
    explicit TQtBusyRunner(TQtWorker& Worker) : FWorker(Worker) {}
    void Run(const std::string& Message,
             const std::function<void(const std::atomic<bool>& Cancel)>& Work) override;

private:
    TQtWorker& FWorker;
};

// The directory measure of the directory dialog: the walk runs on the
// worker, whose window shows the folder being read, the matching files
// counted and their bytes so far. Cancel ends the walk with EAbort.
class TQtDirectoryMeasure : public IDirectoryMeasure {
public:
    // The synchronous walk; LinuxDirectorySize in the program.
    using TWalk = std::function<TDirectorySize(
        const std::string& Directory, const std::string& Mask, const TWalkOptions& Options)>;

    explicit TQtDirectoryMeasure(TQtWorker& Worker, TWalk Walk = {});

    TDirectorySize DirectorySize(const std::string& Directory, const std::string& Mask,
                                 TMultiples ProgressMultiples) override;

private:
    TQtWorker& FWorker;
    TWalk FWalk;
};

// The file-open dialog: one filter (see OpenFileFilter), an existing file
// must be chosen, resizable; it opens where the last choice was.
class TQtFilePicker : public IFilePicker {
public:
    bool PickFile(std::string& FileName) override;

private:
    QString FLastFolder;
};

} // namespace zovorad
