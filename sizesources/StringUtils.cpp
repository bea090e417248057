#include "sizesources/StringUtils.h"

#include <locale>
#include <stdexcept>

namespace zovorad {

static_assert(sizeof(wchar_t) >= 4, "wide characters must hold every Unicode code point");

namespace {

// Decodes UTF-8 into code points. A byte that does not start a well-formed
// sequence (overlong forms, surrogates and values beyond U+10FFFF included)
// becomes U+DC00 plus the byte, a value no well-formed text decodes to, so
// malformed bytes still compare exactly.
std::u32string DecodeUtf8(const std::string& Text) {
    std::u32string Result;
    Result.reserve(Text.size());
    const auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(Text[I]); };
    std::size_t I = 0;
    while (I < Text.size()) {
        const unsigned char Lead = Byte(I);
        std::size_t Length = 0;
        char32_t Code = 0;
        char32_t Min = 0;
        if (Lead < 0x80) {
            Length = 1;
            Code = Lead;
        } else if (Lead >= 0xC2 && Lead <= 0xDF) {
            Length = 2;
            Code = Lead & 0x1F;
            Min = 0x80;
        } else if (Lead >= 0xE0 && Lead <= 0xEF) {
            Length = 3;
            Code = Lead & 0x0F;
            Min = 0x800;
        } else if (Lead >= 0xF0 && Lead <= 0xF4) {
            Length = 4;
            Code = Lead & 0x07;
            Min = 0x10000;
        }
        bool Valid = Length != 0 && I + Length <= Text.size();
        for (std::size_t K = 1; Valid && K < Length; ++K) {
            const unsigned char Next = Byte(I + K);
            if ((Next & 0xC0) != 0x80) {
                Valid = false;
            } else {
                Code = (Code << 6) | (Next & 0x3F);
            }
        }
        if (Valid && (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))) {
            Valid = false;
        }
        if (Valid) {
            Result.push_back(Code);
            I += Length;
        } else {
            Result.push_back(0xDC00 + Lead);
            ++I;
        }
    }
    return Result;
}

// The case mapping of the user's locale. A locale without Unicode case
// mapping (the plain "C" locale maps ASCII letters only) gives way to
// C.UTF-8, because every text in the program is Unicode.
const std::ctype<wchar_t>& CaseMapping() {
    static const std::locale Locale = [] {
        const auto MapsUnicode = [](const std::locale& L) {
            return std::use_facet<std::ctype<wchar_t>>(L).tolower(L'\u00C4') == L'\u00E4';
        };
        for (const char* Name : {"", "C.UTF-8"}) {
            try {
                std::locale L(Name);
                if (MapsUnicode(L)) {
                    return L;
                }
            } catch (const std::runtime_error&) {
                // The locale is not installed: try the next one.
            }
        }
        return std::locale::classic();
    }();
    return std::use_facet<std::ctype<wchar_t>>(Locale);
}

bool SameIgnoringCase(char32_t A, char32_t B) {
    if (A == B) {
        return true;
    }
    const auto& Mapping = CaseMapping();
    const auto WA = static_cast<wchar_t>(A);
    const auto WB = static_cast<wchar_t>(B);
    // Both directions: some letters have an upper-case form but no lower-case
    // one of their own (and the other way round).
    return Mapping.tolower(WA) == Mapping.tolower(WB) || Mapping.toupper(WA) == Mapping.toupper(WB);
}

} // namespace

bool StrStartsWith(const std::string& Prefix, const std::string& Text, bool CaseSensitive) {
    const std::u32string P = DecodeUtf8(Prefix);
    const std::u32string T = DecodeUtf8(Text);
    if (T.size() < P.size()) {
        return false;
    }
    for (std::size_t I = 0; I < P.size(); ++I) {
        if (CaseSensitive ? P[I] != T[I] : !SameIgnoringCase(P[I], T[I])) {
            return false;
        }
    }
    return true;
}

} // namespace zovorad
