// Small text helpers.
#pragma once

#include <string>
#include <string_view>

namespace zovorad {

// True when Text begins with Prefix. Both are UTF-8; lengths are counted in
// characters, so a Text with fewer characters than Prefix never matches. The
// first characters of Text are compared with Prefix under the user's locale,
// ignoring letter case unless CaseSensitive. An empty Prefix is a prefix of
// every text.
bool StrStartsWith(const std::string& Prefix, const std::string& Text, bool CaseSensitive);

// Equal texts, ASCII letters compared without their case.
bool EqualsNoCase(std::string_view A, std::string_view B);
// Text with its ASCII letters in lower case; every other byte as it is.
std::string LowerAscii(std::string_view Text);

// Text without the Blanks around it, by default spaces, tabs and line ends.
std::string_view TrimSpace(std::string_view Text, std::string_view Blanks = " \t\r\n");

} // namespace zovorad
