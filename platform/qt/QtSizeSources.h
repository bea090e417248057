// The Qt side of the size sources: the file-open dialog, the folder picker,
// and the directory measure with its progress in the words of the user's
// locale.
#pragma once

#include "forms/WorkRunner.h"
#include "sizesources/DirectoryDlg.h"
#include "sizesources/RemoteDlg.h"
#include "sizesources/SizeSources.h"
#include "sizesources/WalkOptions.h"
#include "sizesources/WorkDirectoryMeasure.h"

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

// The directory measure of the directory dialog, its counts written as
// the user's locale writes them.
class TQtDirectoryMeasure : public TWorkDirectoryMeasure {
public:
    TQtDirectoryMeasure(IWorkRunner& Runner, TWalk Walk);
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
