// Decoding of UTF-8 text into code points, for comparing file names and
// masks character by character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zovorad {

// Decodes the code point at Text[Pos] (Pos < Text.size()) and moves Pos
// past it. A byte that does not start a well-formed sequence (overlong
// forms, surrogates and values beyond U+10FFFF included) is one character
// of its own: U+DC00 plus the byte, in the lone-surrogate range
// U+DC80..U+DCFF, which well-formed text never decodes to, so malformed
// bytes still compare exactly.
char32_t DecodeUtf8Next(std::string_view Text, std::size_t& Pos);

// The code points of Text, decoded as above.
std::u32string DecodeUtf8(std::string_view Text);

} // namespace zovorad
