/*
 * Lets the user pick a file or a folder with the system's common dialog. Both pickers call
 * ShowOpenDialog with different options and convert paths between UTF-8 and UTF-16 around it. The
 * calling thread must have COM initialised, or creating the dialog fails and throws. Cancelling
 * returns false and leaves the caller's string unchanged.
 */
#include "platform/win32/Win32SizeSources.h"

#include "platform/win32/Win32Api.h"
#include "platform/windows/WideText.h"

#include <shobjidl.h>

#include <stdexcept>

namespace zovorad {

namespace {

// Releases a COM interface when it goes.
template <class T> class TComRef {
public:
    TComRef() = default;
    // A copy would release the same reference twice.
    TComRef(const TComRef&) = delete;
    TComRef& operator=(const TComRef&) = delete;
    ~TComRef() {
        if (FPointer) {
            FPointer->Release();
        }
    }
    T* operator->() const { return FPointer; }
    T* Get() const { return FPointer; }
    // For calls that hand over a new reference. Use it only while the pointer is null, since
    // overwriting a held one would lose its reference.
    void** Out() { return reinterpret_cast<void**>(&FPointer); }

private:
    T* FPointer = nullptr;
};

bool IsFolder(const std::wstring& Path) {
    const DWORD Attributes = Path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(Path.c_str());
    return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Shows the common open dialog with the Extra options, titled Title, in
// Folder when it names one; for files, FilterName over every file. The
// chosen path; false when the user cancels.
bool ShowOpenDialog(FILEOPENDIALOGOPTIONS Extra, const wchar_t* Title, const std::wstring& Folder,
                    const wchar_t* FilterName, std::wstring& Chosen) {
    TComRef<IFileOpenDialog> Dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IFileOpenDialog, Dialog.Out()))) {
        throw std::runtime_error("The system's file dialog cannot be opened.");
    }
    FILEOPENDIALOGOPTIONS Options = 0;
    Dialog->GetOptions(&Options);
    // Added to the dialog's own options rather than replacing them. FOS_FORCEFILESYSTEM limits the
    // choice to items that have a file system path, which GetDisplayName asks for below.
    Dialog->SetOptions(Options | Extra | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    Dialog->SetTitle(Title);
    if (FilterName) {
        // "*.*" lists every file on Windows, names without a full stop too.
        const COMDLG_FILTERSPEC Filter{FilterName, L"*.*"};
        Dialog->SetFileTypes(1, &Filter);
    }
    // A folder that has since gone or an empty path is passed over, and the dialog picks its own
    // starting place.
    if (IsFolder(Folder)) {
        TComRef<IShellItem> Start;
        if (SUCCEEDED(SHCreateItemFromParsingName(Folder.c_str(), nullptr, IID_IShellItem,
                                                  Start.Out()))) {
            Dialog->SetFolder(Start.Get());
        }
    }
    if (FAILED(Dialog->Show(GetActiveWindow()))) {
        return false; // cancelled, or nothing could be shown
    }
    TComRef<IShellItem> Result;
    PWSTR Path = nullptr;
    if (FAILED(Dialog->GetResult(reinterpret_cast<IShellItem**>(Result.Out()))) ||
        FAILED(Result->GetDisplayName(SIGDN_FILESYSPATH, &Path))) {
        return false;
    }
    Chosen = Path;
    // The shell allocated the string, so it is freed with the COM allocator once copied.
    CoTaskMemFree(Path);
    return true;
}

} // namespace

bool TWin32FilePicker::PickFile(std::string& FileName) {
    std::wstring Chosen;
    if (!ShowOpenDialog(FOS_FILEMUSTEXIST, L"Open", WideFromUtf8(FLastFolder), L"All files (*.*)",
                        Chosen)) {
        return false;
    }
    const auto Slash = Chosen.find_last_of(L"\\/");
    // Remembered for the next call on this object: "C:\data\in\a.bin" leaves "C:\data\in". It
    // changes only after a successful pick.
    FLastFolder = Utf8FromWide(Slash == std::wstring::npos ? std::wstring() : Chosen.substr(0, Slash));
    FileName = Utf8FromWide(Chosen);
    return true;
}

bool TWin32FolderPicker::PickFolder(const std::string& Start, std::string& Chosen) {
    std::wstring Folder;
    if (!ShowOpenDialog(FOS_PICKFOLDERS, L"Select directory", WideFromUtf8(Start), nullptr,
                        Folder)) {
        return false;
    }
    Chosen = Utf8FromWide(Folder);
    return true;
}

} // namespace zovorad
