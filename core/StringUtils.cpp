#include "core/StringUtils.h"

#include "core/Utf8.h"

#include <locale>
#include <stdexcept>

namespace zovorad {

static_assert(sizeof(wchar_t) >= 4, "wide characters must hold every Unicode code point");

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
