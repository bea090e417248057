#include "sizesources/DirectoryDlg.h"

#include <stdexcept>

namespace zovorad {

TDirectoryDialog::TDirectoryDialog(IModalHost& Host, const TDirectoryServices& Services)
    : TForm(Host), FServices(Services) {
    Caption = "Directory size";
    ClientWidth = 282;
    ClientHeight = 148;

    SetupLabel(lblDirectory, "lblDirectory", "&Directory:", 8, 8, 48, 13, &edtDirectory);
    SetupControl(edtDirectory, "edtDirectory", 8, 24, 185, 21);
    SetupCaptioned(btnBrowse, "btnBrowse", "&Browse...", 199, 24, 75, 22);
    SetupCaptioned(chkProcessVolume, "chkProcessVolume",
                   "&Process volume as directory (usually very slow)", 8, 51, 266, 17);
    SetupLabel(lblMask, "lblMask", "&Mask:", 8, 74, 28, 13, &edtMask);
    SetupControl(edtMask, "edtMask", 8, 90, 266, 21);
    // "*" and not "*.*": here most programs and many documents (README,
    // Makefile) have no full stop in their names, and a fresh dialog must
    // count every file.
    edtMask.SetText("*");
    SetupDialogButtons(btnOk, btnCancel, 117);

    edtDirectory.OnChange = [this] { edtDirectoryChange(); };
    edtMask.OnChange = [this] { edtMaskChange(); };
    btnBrowse.OnClick = [this] { btnBrowseClick(); };
    chkProcessVolume.OnClick = [this] { chkProcessVolumeClick(); };
    btnOk.OnClick = [this] { btnOkClick(); };

    // The creation event.
    edtDirectoryChange();
}

std::string TDirectoryDialog::Folder() const {
    const std::string& Text = edtDirectory.Text();
    const std::string& Home = FServices.HomeFolder;
    if (!Home.empty() && (Text == "~" || Text.rfind("~/", 0) == 0)) {
        return Home + Text.substr(1);
    }
    return Text;
}

void TDirectoryDialog::UpdateMaskState(bool MaskEnabled) {
    edtMask.SetEnabled(MaskEnabled);
    lblMask.SetEnabled(edtMask.Enabled());
    UpdateOk();
}

void TDirectoryDialog::UpdateOk() {
    // A mask in use must hold one at least: an empty one would take no file.
    btnOk.SetEnabled(FServices.FileSystem.DirectoryExists(Folder()) &&
                     (!edtMask.Enabled() || !TFileMasks(edtMask.Text()).MatchesNothing()));
}

void TDirectoryDialog::edtDirectoryChange() {
    const std::string Path = Folder();
    const bool Exists = FServices.FileSystem.DirectoryExists(Path);
    // A mount point is a volume root.
    const bool Root = Exists && FServices.FileSystem.IsVolumeRoot(Path);
    chkProcessVolume.SetEnabled(Exists && Root); // keeps its check mark while disabled
    UpdateMaskState(!chkProcessVolume.Enabled() || chkProcessVolume.Checked());
}

void TDirectoryDialog::edtMaskChange() {
    UpdateOk();
}

void TDirectoryDialog::chkProcessVolumeClick() {
    UpdateMaskState(chkProcessVolume.Checked());
}

std::string TDirectoryDialog::NoMatchText(const std::string& Folder, const std::string& Mask) {
    return "No file in '" + Folder + "' matches '" + TrimMaskText(Mask) +
           "'. Change the mask (several masks can be separated by \";\") or the directory.";
}

void TDirectoryDialog::btnBrowseClick() {
    std::string Chosen;
    if (FServices.Picker.PickFolder(Folder(), Chosen)) {
        edtDirectory.SetText(Chosen);
    }
}

void TDirectoryDialog::btnOkClick() {
    // The dialog closes only with a measurement: an invalid mask, an
    // unreadable volume or directory, or a cancelled walk leave it open with
    // everything the user typed, and leave Size as it was.
    ModalResult = TModalResult::None;
    const std::string Path = Folder();
    TDirectorySize Measured;
    bool Walked = false;
    try {
        if (FServices.FileSystem.IsVolumeRoot(Path) && !chkProcessVolume.Checked()) {
            // The volume's total size; the mask is not used.
            const TVolumeSpace Space = GetVolumeSpace(FServices.Volumes, Path);
            if (Space.Total == -1) {
                throw std::runtime_error("Cannot read the size of the volume '" + Path + "'.");
            }
            Measured.Bytes = Space.Total;
        } else {
            Measured = FServices.Measure.DirectorySize(Path, edtMask.Text(), FMultiples);
            Walked = true;
        }
    } catch (const EAbort&) {
        return; // cancelled by the user: nothing changes
    }
    if (!Measured.Readable) {
        // Counted as 0 bytes, it would look like an empty directory.
        throw std::runtime_error("Cannot read the directory '" + Path + "'.");
    }
    if (Walked && Measured.Files == 0) {
        // 0 bytes would replace the user's size with nothing.
        throw std::runtime_error(NoMatchText(Path, edtMask.Text()));
    }
    FSize = Measured.Bytes;
    if (Walked) {
        FFiles = static_cast<std::uint64_t>(Measured.Files);
        FFileSizes = Measured.Sizes;
    } else {
        FFiles = GetUsedFileEntries(FServices.Volumes, Path);
        FFileSizes.reset();
    }
    FLeftOutFolders = Measured.LeftOutFolders;
    FFirstLeftOut = Measured.FirstLeftOut;
    ModalResult = TModalResult::Ok;
}

std::string LeftOutFoldersText(std::int64_t Count, const std::string& First) {
    if (Count == 1) {
        return "1 folder could not be read and is left out of the size: '" + First + "'.";
    }
    return std::to_string(Count) +
           " folders could not be read and are left out of the size; the first is '" + First + "'.";
}

} // namespace zovorad
