#include "core/StringUtils.h"

#include "core/Utf8.h"

#include <locale>
#include <stdexcept>

namespace zovorad {

namespace {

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
    // Where a wide character is a UTF-16 unit (Windows), a character beyond
    // it has no case mapping to ask: it matches itself only.
    constexpr char32_t WideLimit = sizeof(wchar_t) >= 4 ? 0x10FFFF : 0xFFFF;
    if (A > WideLimit || B > WideLimit) {
        return false;
    }
    const auto& Mapping = CaseMapping();
    const auto WA = static_cast<wchar_t>(A);
    const auto WB = static_cast<wchar_t>(B);
    // Both directions: some letters have an upper-case form but no lower-case
    // one of their own (and the other way round).
    return Mapping.tolower(WA) == Mapping.tolower(WB) || Mapping.toupper(WA) == Mapping.toupper(WB);
}

char AsciiLower(char C) {
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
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

bool EqualsNoCase(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) {
        return false;
    }
    for (std::size_t I = 0; I < A.size(); ++I) {
        if (AsciiLower(A[I]) != AsciiLower(B[I])) {
            return false;
        }
    }
    return true;
}

std::string LowerAscii(std::string_view Text) {
    std::string Lower(Text);
    for (char& C : Lower) {
        C = AsciiLower(C);
    }
    return Lower;
}

std::string_view TrimSpace(std::string_view Text, std::string_view Blanks) {
    const auto IsBlank = [Blanks](char C) { return Blanks.find(C) != std::string_view::npos; };
    while (!Text.empty() && IsBlank(Text.front())) {
        Text.remove_prefix(1);
    }
    while (!Text.empty() && IsBlank(Text.back())) {
        Text.remove_suffix(1);
    }
    return Text;
}

} // namespace zovorad
