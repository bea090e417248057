// Texts between the program (UTF-8) and the Windows API (UTF-16), and the
// path form that lifts the API's 260-character limit.
#pragma once

#include <string>
#include <string_view>

namespace zovorad {

// UTF-16 of a UTF-8 text; a byte that is no valid UTF-8 becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view Text);
// UTF-8 of a UTF-16 text; a lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view Text);

// The absolute form of Path with the "\\?\" prefix ("\\?\UNC\" for a network
// share), which the wide file functions take at any length. Empty when Path
// is empty or cannot be made absolute. A path that has the prefix already is
// kept as it is.
std::wstring LongPath(const std::string& Path);

// The text of a Windows error code (FormatMessageW), without its line end.
std::string SystemErrorText(unsigned long Code);

} // namespace zovorad
