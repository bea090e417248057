/*
 * Answers questions about files and folders from their attributes, without opening them. Each path
 * goes through LongPath first, and an empty result from it counts as a failure.
 */
#include "platform/windows/WindowsFileSystem.h"

#include "platform/windows/WideText.h"

#include <windows.h>

namespace zovorad {

std::uint64_t TWindowsFileSystem::FileSizeOf(const std::string& FileName) {
    const std::wstring Path = LongPath(FileName);
    WIN32_FILE_ATTRIBUTE_DATA Data;
    if (Path.empty() || !GetFileAttributesExW(Path.c_str(), GetFileExInfoStandard, &Data)) {
        return FileSizeUnreadable;
    }
    if (Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        return 0;
    }
    // The size comes in two 32-bit halves: high 1 and low 5 give 4294967301.
    return (std::uint64_t{Data.nFileSizeHigh} << 32) | Data.nFileSizeLow;
}

bool TWindowsFileSystem::DirectoryExists(const std::string& Path) {
    const std::wstring Wide = LongPath(Path);
    if (Wide.empty()) {
        return false;
    }
    const DWORD Attributes = GetFileAttributesW(Wide.c_str());
    return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool TWindowsFileSystem::IsVolumeRoot(const std::string& Path) {
    // This also guarantees a non-empty long path, whose four-character prefix can then be cut.
    if (!DirectoryExists(Path)) {
        return false;
    }
    // The volume functions take the plain absolute form ("C:\dir").
    std::wstring Full = LongPath(Path).substr(4);
    // "UNC\server\share" becomes "\\server\share" again.
    if (Full.starts_with(L"UNC\\")) {
        Full = L"\\" + Full.substr(3);
    }
    // The volume call returns its root with a closing backslash, so the comparison needs one here
    // too.
    if (Full.back() != L'\\') {
        Full += L'\\';
    }
    std::wstring Root(Full.size() + 1, L'\0');
    if (!GetVolumePathNameW(Full.c_str(), Root.data(), static_cast<DWORD>(Root.size()))) {
        return false;
    }
    Root.resize(wcslen(Root.c_str()));
    // "C:\" is its own root; "C:\Windows" yields "C:\" and differs.
    return CompareStringOrdinal(Root.c_str(), -1, Full.c_str(), -1, TRUE) == CSTR_EQUAL;
}

} // namespace zovorad
