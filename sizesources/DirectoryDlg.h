// The directory size dialog: a directory, a file-name mask and the summed
// size of the matching files below it.
#pragma once

#include "sizesources/FileInfo.h"
#include "sizesources/VolumeInfo.h"
#include "forms/Controls.h"

#include <cstdint>
#include <string>

namespace zovorad {

// The system's folder picker: one existing folder, starting at Start.
class IFolderPicker {
public:
    virtual ~IFolderPicker() = default;
    // False when the user cancels; Chosen is then untouched.
    virtual bool PickFolder(const std::string& Start, std::string& Chosen) = 0;
};

// What the dialog measures with.
struct TDirectoryServices {
    IFileSystem& FileSystem;
    IDirectoryMeasure& Measure;
    IVolumeServices& Volumes;
    IFolderPicker& Picker;
};

class TDirectoryDialog : public TForm {
public:
    TDirectoryDialog(IModalHost& Host, const TDirectoryServices& Services);

    TLabel lblDirectory;
    TEdit edtDirectory;
    TButton btnBrowse;
    TCheckBox cbProcessVolume;
    TLabel lblMask;
    TEdit edtMask;
    TButton btnOk;
    TButton btnCancel;

    // The bytes measured by the last successful OK; 0 until then.
    std::int64_t Size() const { return FSize; }

    void edtDirectoryChange();
    void cbProcessVolumeClick();
    void btnBrowseClick();
    void btnOkClick();

private:
    void UpdateMaskState(bool MaskEnabled);

    TDirectoryServices FServices;
    std::int64_t FSize = 0;
};

} // namespace zovorad
