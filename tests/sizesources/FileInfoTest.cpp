#include "sizesources/FileInfo.h"

#include <gtest/gtest.h>
#include <string>

namespace zovorad {
namespace {

struct TMatchCase {
    const char* Name;
    const char* Mask;
    bool Matches;
};

class MatchesMaskTest : public testing::TestWithParam<TMatchCase> {};

TEST_P(MatchesMaskTest, Matches) {
    const TMatchCase& Case = GetParam();
    EXPECT_EQ(MatchesMask(Case.Name, Case.Mask), Case.Matches)
        << "name \"" << Case.Name << "\", mask \"" << Case.Mask << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Language, MatchesMaskTest,
    testing::Values(
        // "*.*" needs a full stop; "*" takes everything; "" takes nothing.
        TMatchCase{"README", "*.*", false}, TMatchCase{"a.txt", "*.*", true},
        TMatchCase{".profile", "*.*", true}, TMatchCase{"README", "*", true},
        TMatchCase{"a.txt", "", false}, TMatchCase{"a.txt", "**", true},
        // The whole name must match.
        TMatchCase{"a.txt", "*.txt", true}, TMatchCase{"a.txt.bak", "*.txt", false},
        TMatchCase{"a.txt", "a", false}, TMatchCase{"a", "a*", true},
        TMatchCase{"notes.txt", "*s.t*t", true}, TMatchCase{"aXbXc", "a*b*c", true},
        TMatchCase{"abcbd", "a*bd", true}, TMatchCase{"abcbe", "a*bd", false},
        // ? is exactly one character, also right after a *.
        TMatchCase{"ab", "a?", true}, TMatchCase{"a", "a?", false}, TMatchCase{"abc", "a?", false},
        TMatchCase{"ab", "*?", true}, TMatchCase{"", "*?", false}, TMatchCase{"abc", "*??", true},
        TMatchCase{"a", "*??", false},
        // Letters match either case, other characters only themselves.
        TMatchCase{"DATA.TXT", "*.txt", true}, TMatchCase{"data.txt", "DATA.*", true},
        TMatchCase{"\xc3\xa9.txt", "\xc3\x89.txt", false},
        // A character is a code point: ? takes a two-byte letter.
        TMatchCase{"\xc3\xa9.txt", "?.txt", true}, TMatchCase{"\xc3\xa9.txt", "??.txt", false},
        // A byte that is no UTF-8 is one character and matches itself.
        TMatchCase{"a\xff", "a?", true}, TMatchCase{"a\xff", "a\xff", true},
        TMatchCase{"a\xfe", "a\xff", false},
        // Sets, ranges and negated sets, with either case inside them.
        TMatchCase{"b.log", "[abc].log", true}, TMatchCase{"d.log", "[abc].log", false},
        TMatchCase{"B.log", "[abc].log", true}, TMatchCase{"e", "[a-f]", true},
        TMatchCase{"E", "[a-f]", true}, TMatchCase{"g", "[a-f]", false},
        TMatchCase{"5", "[0-9]", true}, TMatchCase{"x", "[0-9]", false},
        TMatchCase{"x", "[!a-f]", true}, TMatchCase{"C", "[!a-f]", false},
        TMatchCase{"-", "[a-]", true}, TMatchCase{"a", "[a-]", true}, TMatchCase{"[", "[[]", true},
        TMatchCase{"*", "[*]", true}, TMatchCase{"a", "[*]", false}, TMatchCase{"_", "[A-z]", true},
        TMatchCase{"\xc3\xa9", "[\xc3\xa0-\xc3\xbf]", true},
        // A set written before or after a * is still one character.
        TMatchCase{"report2024.csv", "report[0-9]*.csv", true},
        TMatchCase{"reportX.csv", "report[0-9]*.csv", false}));

struct TInvalidCase {
    const char* Mask;
    int Position;
    const char* Reason; // what is wrong, in words
};

constexpr const char* Unclosed = "an opening [ without its closing ]";
constexpr const char* Empty = "a set in [ ] that holds no character";
constexpr const char* NoStart = "a - in [ ] with no character before it to start a range";

class InvalidMaskTest : public testing::TestWithParam<TInvalidCase> {};

TEST_P(InvalidMaskTest, RaisesWithTextAndPosition) {
    const TInvalidCase& Case = GetParam();
    const TFileMask Mask(Case.Mask);
    EXPECT_FALSE(Mask.Valid());
    EXPECT_EQ(Mask.ErrorPosition(), Case.Position);
    try {
        MatchesMask("a", Case.Mask);
        FAIL() << "no error for " << Case.Mask;
    } catch (const EInvalidMask& Error) {
        EXPECT_EQ(std::string(Error.what()), "'" + std::string(Case.Mask) +
                                                 "' is an invalid mask: " + Case.Reason +
                                                 " (at character " +
                                                 std::to_string(Case.Position) + ")");
    }
}

INSTANTIATE_TEST_SUITE_P(Errors, InvalidMaskTest,
                         testing::Values(
                             // A set never closed: the position just past the end.
                             TInvalidCase{"[a", 3, Unclosed}, TInvalidCase{"*.[ch", 6, Unclosed},
                             TInvalidCase{"[a-", 4, Unclosed}, TInvalidCase{"[", 2, Unclosed},
                             // An empty set, at its ']'.
                             TInvalidCase{"[]", 2, Empty}, TInvalidCase{"x[!]", 4, Empty},
                             TInvalidCase{"[z-a]", 5, Empty},
                             // A range without a start character, at its '-'.
                             TInvalidCase{"[-a]", 2, NoStart}, TInvalidCase{"[!-a]", 3, NoStart},
                             TInvalidCase{"[a-c-e]", 5, NoStart},
                             // Positions count characters, not bytes.
                             TInvalidCase{"\xc3\xa9[", 3, Unclosed}));

TEST(MaskTest, ThirtyStarRunsAreTheMost) {
    std::string Thirty;
    for (int I = 0; I < 30; ++I) {
        Thirty += "*a";
    }
    EXPECT_TRUE(TFileMask(Thirty).Valid());
    EXPECT_TRUE(MatchesMask(std::string(30, 'a'), Thirty));
    // Adjacent stars count as one run; stars inside a set do not count.
    EXPECT_TRUE(TFileMask("***a**[*]" + Thirty.substr(4)).Valid());

    const std::string ThirtyOne = Thirty + "*";
    const TFileMask Mask(ThirtyOne);
    EXPECT_FALSE(Mask.Valid());
    EXPECT_EQ(Mask.ErrorPosition(), 61); // the star that opens the 31st run
    EXPECT_EQ(Mask.ErrorReason(), "more than 30 runs of *");
    EXPECT_THROW(Mask.Matches("a"), EInvalidMask);
}

TEST(MaskTest, CompilingNeverRaisesOnlyTesting) {
    const TFileMask Mask("[a");
    EXPECT_EQ(Mask.Text(), "[a");
    EXPECT_THROW(Mask.Matches("a"), EInvalidMask);
    EXPECT_THROW(Mask.Matches(""), EInvalidMask);
}

TEST(MaskTest, ShortCutsOnlyForValidMasks) {
    EXPECT_TRUE(TFileMask("*").MatchesEverything());
    EXPECT_TRUE(TFileMask("***").MatchesEverything());
    EXPECT_FALSE(TFileMask("*.*").MatchesEverything());
    EXPECT_TRUE(TFileMask("").MatchesNothing());
    EXPECT_FALSE(TFileMask("[").MatchesNothing());
}

// Several masks separated by ';' as file dialogs take them: blanks around
// each dropped, empty ones ignored, a name matching any matches once.
TEST(MaskListTest, AnyOfTheMasksMatches) {
    const struct {
        const char* Masks;
        const char* Name;
        bool Matches;
    } Cases[] = {
        {"*.c;*.h", "main.c", true},     {"*.c;*.h", "main.h", true},
        {"*.c;*.h", "main.o", false},    {"*.c; *.h", "main.h", true},
        {" *.c ", "main.c", true},       {"\t*.c", "main.c", true},
        {"*.c;;", "main.c", true},       {"*.c;*.C;c*", "c.c", true},
        {"readme", "README", true},      {"a b", "a b", true},
        {"*.{c,h}", "main.c", false},    {"*", "anything", true},
        {"*.txt;*", ".hidden", true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Masks) + " / " + C.Name);
        const TFileMasks Masks(C.Masks);
        EXPECT_TRUE(Masks.Valid());
        EXPECT_EQ(Masks.Matches(C.Name), C.Matches);
    }
    EXPECT_TRUE(TFileMasks("*.txt; *").MatchesEverything());
    EXPECT_FALSE(TFileMasks("*.txt").MatchesEverything());
    for (const char* Nothing : {"", "  ", ";", " ; ;\t"}) {
        EXPECT_TRUE(TFileMasks(Nothing).MatchesNothing()) << '"' << Nothing << '"';
        EXPECT_FALSE(TFileMasks(Nothing).Matches("a"));
    }
    EXPECT_FALSE(TFileMasks("*.c").MatchesNothing());
}

// An invalid mask among several is reported at its place in the whole text.
TEST(MaskListTest, AnInvalidMaskIsReportedInTheWholeText) {
    const TFileMasks Masks("*.c; \xc3\xa9[a");
    EXPECT_FALSE(Masks.Valid());
    EXPECT_EQ(Masks.ErrorPosition(), 9); // "*.c; é[a": 5 characters, then 4 as "é[a" alone
    try {
        Masks.Matches("a.c");
        FAIL() << "no error";
    } catch (const EInvalidMask& E) {
        EXPECT_EQ(E.Mask(), "*.c; \xc3\xa9[a");
        EXPECT_EQ(E.Position(), 9);
        EXPECT_EQ(std::string(E.what()), "'*.c; \xc3\xa9[a' is an invalid mask: an opening [ "
                                         "without its closing ] (at character 9)");
    }
}

// Masks that make a backtracking matcher take exponential time finish at
// once; the test would hit the test time-out otherwise.
TEST(MaskTest, NoExponentialBacktracking) {
    std::string Mask;
    for (int I = 0; I < 30; ++I) {
        Mask += "*a";
    }
    Mask += "b";
    const std::string Name(20000, 'a');
    EXPECT_FALSE(MatchesMask(Name, Mask));
    EXPECT_TRUE(MatchesMask(Name + "b", Mask));
}

} // namespace
} // namespace zovorad
