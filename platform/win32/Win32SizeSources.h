// The Windows side of the size sources: the system's file-open dialog and
// its folder picker (the common item dialog), each over the active window.
#pragma once

#include "sizesources/DirectoryDlg.h"
#include "sizesources/SizeSources.h"

#include <string>

namespace zovorad {

// The file-open dialog: one filter "All files (*.*)", an existing file must
// be chosen; it opens in the folder of the last choice.
class TWin32FilePicker : public IFilePicker {
public:
    bool PickFile(std::string& FileName) override;

private:
    std::string FLastFolder;
};

// The folder picker of the directory dialog: folders only, opening at the
// typed folder when it names one.
class TWin32FolderPicker : public IFolderPicker {
public:
    bool PickFolder(const std::string& Start, std::string& Chosen) override;
};

} // namespace zovorad
