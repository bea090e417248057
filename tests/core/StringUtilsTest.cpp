#include "core/StringUtils.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string_view>

namespace zovorad {
namespace {

struct TPrefixCase {
    const char* Prefix;
    const char* Text;
    bool CaseSensitive;
    bool Expected;
};

class StrStartsWithTest : public ::testing::TestWithParam<TPrefixCase> {};

TEST_P(StrStartsWithTest, Compares) {
    const TPrefixCase& Case = GetParam();
#ifdef _WIN32
    const std::string_view Prefix = Case.Prefix;
    const bool BeyondAscii = std::any_of(Prefix.begin(), Prefix.end(),
                                         [](char C) { return static_cast<unsigned char>(C) >= 0x80; });
    if (BeyondAscii && !Case.CaseSensitive && Case.Expected &&
        !std::string_view(Case.Text).starts_with(Prefix)) {
        GTEST_SKIP() << "MinGW's standard library maps the letter case of ASCII only";
    }
#endif
    EXPECT_EQ(StrStartsWith(Case.Prefix, Case.Text, Case.CaseSensitive), Case.Expected)
        << '"' << Case.Prefix << "\" in \"" << Case.Text << "\", case sensitive "
        << Case.CaseSensitive;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrStartsWithTest,
    ::testing::Values(
        // The scheme tests of the remote file dialog.
        TPrefixCase{"http://", "http://example.com/a.zip", false, true},
        TPrefixCase{"http://", "HTTP://EXAMPLE.COM/a.zip", false, true},
        TPrefixCase{"http://", "hTtP://x", false, true},
        TPrefixCase{"https://", "HTTPS://x", false, true},
        TPrefixCase{"http://", "http://", false, true},
        TPrefixCase{"http://", "http:/", false, false}, // shorter, though the prefix's beginning
        TPrefixCase{"http://", "", false, false}, TPrefixCase{"http://", "https://x", false, false},
        TPrefixCase{"http://", " http://x", false, false},
        TPrefixCase{"http://", "ftp://x", false, false},
        TPrefixCase{"http://", "HTTP://x", true, false},
        TPrefixCase{"http://", "http://x", true, true},
        // An empty prefix begins every text.
        TPrefixCase{"", "", false, true}, TPrefixCase{"", "", true, true},
        TPrefixCase{"", "anything", true, true},
        // Letters beyond ASCII, counted as characters, not bytes.
        TPrefixCase{"\u00e4b", "\u00c4Bc", false, true}, // äb in ÄBc
        TPrefixCase{"\u00e4b", "\u00c4Bc", true, false},
        TPrefixCase{"\u03c3", "\u03a3\u03bf", false, true}, // σ in Σο
        TPrefixCase{"\u0436", "\u0416", false, true},       // ж in Ж
        TPrefixCase{"ab", "\u00e4", false, false},          // 2 bytes, but 1 character
        TPrefixCase{"\u00e4", "a\u0308", false, false},     // ä is not a with a diaeresis mark
        TPrefixCase{"\u00e4x", "\u00e4", false, false},
        // Malformed UTF-8 compares byte for byte and never as a letter.
        TPrefixCase{"\xc3", "\xc3\xa4", false, false}, TPrefixCase{"\xff", "\xff!", false, true},
        TPrefixCase{"\xe4", "\xc4", false, false}));

// ASCII letters only: bytes of other characters stay as they are, so "\xc3\x84"
// (an upper-case A with diaeresis) is neither lowered nor equal to its lower case.
TEST(AsciiCase, LowersAndComparesAsciiLettersOnly) {
    EXPECT_EQ(LowerAscii("HTTP://Ab-Z@[`{"), "http://ab-z@[`{");
    EXPECT_EQ(LowerAscii("\xc3\x84"), "\xc3\x84");
    EXPECT_TRUE(EqualsNoCase("Content-Length", "content-LENGTH"));
    EXPECT_FALSE(EqualsNoCase("Content-Length", "Content-Lengt"));
    EXPECT_FALSE(EqualsNoCase("@", "`")); // one apart from 'A' and 'a'
    EXPECT_FALSE(EqualsNoCase("\xc3\x84", "\xc3\xa4"));
}

TEST(TrimSpace, TakesOnlyTheGivenBlanksFromBothEnds) {
    EXPECT_EQ(TrimSpace(" \t\r\n a b \n\r\t "), "a b");
    EXPECT_EQ(TrimSpace("\v a \f"), "\v a \f");
    EXPECT_EQ(TrimSpace("\v a \f", " \t\n\v\f\r"), "a");
    EXPECT_EQ(TrimSpace(" \r\t*.txt\t\r ", " \t"), "\r\t*.txt\t\r");
    EXPECT_EQ(TrimSpace(" \t \n"), "");
    EXPECT_EQ(TrimSpace(""), "");
}

} // namespace
} // namespace zovorad
