// The directory size dialog: a directory, a file-name mask and the summed
// size of the matching files below it.
#pragma once

#include "forms/Controls.h"
#include "sizesources/FileInfo.h"
#include "sizesources/VolumeInfo.h"

#include <cstdint>
#include <optional>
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
    // The user's home folder, which "~" stands for; empty: "~" is a name.
    std::string HomeFolder = {};
};

class TDirectoryDialog : public TForm {
public:
    TDirectoryDialog(IModalHost& Host, const TDirectoryServices& Services);

    TListed<TLabel> lblDirectory{FControls};
    TListed<TEdit> edtDirectory{FControls};
    TListed<TButton> btnBrowse{FControls, this};
    TListed<TCheckBox> chkProcessVolume{FControls};
    TListed<TLabel> lblMask{FControls};
    TListed<TEdit> edtMask{FControls};
    TListed<TButton> btnOk{FControls, this};
    TListed<TButton> btnCancel{FControls, this};

    // The bytes measured by the last successful OK; 0 until then.
    std::int64_t Size() const { return FSize; }
    // The number of files in them, and their sizes: of the walk, or the file
    // entries in use on a volume measured whole (no sizes). None until then,
    // and for a volume that does not count its entries.
    std::optional<std::uint64_t> Files() const { return FFiles; }
    const std::optional<TFileSizeHistogram>& FileSizes() const { return FFileSizes; }
    // The folders below the directory that the last successful OK could not
    // read, left out of Size, and the first of them (in byte order).
    std::int64_t LeftOutFolders() const { return FLeftOutFolders; }
    const std::string& FirstLeftOut() const { return FFirstLeftOut; }

    // The folder that the typed text names: "~" and "~/..." stand for the
    // home folder.
    std::string Folder() const;
    // The progress of a measurement shows sizes in these multiples; binary
    // until set.
    void SetMultiples(TMultiples Multiples) { FMultiples = Multiples; }

    void edtDirectoryChange();
    void edtMaskChange();
    void chkProcessVolumeClick();
    void btnBrowseClick();
    void btnOkClick();

    // The message for a mask that took no file of Folder.
    static std::string NoMatchText(const std::string& Folder, const std::string& Mask);

private:
    void UpdateMaskState(bool MaskEnabled);
    void UpdateOk();

    TDirectoryServices FServices;
    std::int64_t FSize = 0;
    std::optional<std::uint64_t> FFiles;
    std::optional<TFileSizeHistogram> FFileSizes;
    std::int64_t FLeftOutFolders = 0;
    std::string FFirstLeftOut;
    TMultiples FMultiples = TMultiples::Binary;
};

// What the user is told when a measured size leaves out Count folders that
// could not be read, the first of them First.
std::string LeftOutFoldersText(std::int64_t Count, const std::string& First);

} // namespace zovorad
