/*
 * Converts between the program's UTF-8 strings and the UTF-16 of the wide Windows calls. Each
 * converter asks the API for the length first and then fills a string of that size. LongPath
 * starts from the first converter, and SystemErrorText ends with the second.
 */
#include "platform/windows/WideText.h"

#include <windows.h>

namespace zovorad {

std::wstring WideFromUtf8(std::string_view Text) {
    // The API fails on a length of 0, so empty text is answered here.
    if (Text.empty()) {
        return {};
    }
    const int Length = MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()),
                                           nullptr, 0);
    std::wstring Wide(static_cast<std::size_t>(Length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Wide.data(),
                        Length);
    return Wide;
}

std::string Utf8FromWide(std::wstring_view Text) {
    if (Text.empty()) {
        return {};
    }
    const int Length = WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string Narrow(static_cast<std::size_t>(Length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Narrow.data(),
                        Length, nullptr, nullptr);
    return Narrow;
}

std::wstring LongPath(const std::string& Path) {
    std::wstring Wide = WideFromUtf8(Path);
    // A prefixed path is taken literally by Windows, which no longer reads "/" as a separator.
    for (wchar_t& C : Wide) {
        if (C == L'/') {
            C = L'\\';
        }
    }
    if (Wide.empty() || Wide.starts_with(L"\\\\?\\")) {
        return Wide;
    }
    // This call counts the closing null, the next one does not: "C:\a" gives 5, then 4.
    const DWORD Needed = GetFullPathNameW(Wide.c_str(), 0, nullptr, nullptr);
    if (Needed == 0) {
        return {};
    }
    std::wstring Full(Needed, L'\0');
    const DWORD Length = GetFullPathNameW(Wide.c_str(), Needed, Full.data(), nullptr);
    if (Length == 0 || Length >= Needed) {
        return {};
    }
    Full.resize(Length);
    // Tested before the share case, which also begins with two backslashes and would turn
    // "\\.\NUL" into "\\?\UNC\.\NUL".
    if (Full.starts_with(L"\\\\.\\") || Full.starts_with(L"\\\\?\\")) {
        return Full; // a device path: no prefix to add
    }
    if (Full.starts_with(L"\\\\")) {
        // "\\server\share" becomes "\\?\UNC\server\share".
        return L"\\\\?\\UNC\\" + Full.substr(2);
    }
    return L"\\\\?\\" + Full;
}

std::string SystemErrorText(unsigned long Code) {
    wchar_t* Buffer = nullptr;
    const DWORD Length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, Code, 0, reinterpret_cast<wchar_t*>(&Buffer), 0, nullptr);
    std::wstring Text = Length && Buffer ? std::wstring(Buffer, Length) : std::wstring();
    LocalFree(Buffer);
    // System messages end in a full stop and a line break; both go, so that callers can embed the
    // text.
    while (!Text.empty() && (Text.back() == L'\n' || Text.back() == L'\r' || Text.back() == L' ' ||
                             Text.back() == L'.')) {
        Text.pop_back();
    }
    return Text.empty() ? "Windows error " + std::to_string(Code) : Utf8FromWide(Text);
}

} // namespace zovorad
