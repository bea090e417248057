// TFileMask against the plain reference reading of the mask language, over
// many seeded random names and masks built from the characters that matter.
#include "MaskReference.h"
#include "sizesources/FileInfo.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace zovorad {
namespace {

std::string RandomText(std::mt19937& Random, const std::vector<std::string>& Alphabet,
                       int MaxLength) {
    std::string Text;
    const int Length = std::uniform_int_distribution<int>(0, MaxLength)(Random);
    for (int I = 0; I < Length; ++I) {
        Text +=
            Alphabet[std::uniform_int_distribution<std::size_t>(0, Alphabet.size() - 1)(Random)];
    }
    return Text;
}

TEST(MaskPropertyTest, AgreesWithTheReference) {
    const std::vector<std::string> MaskAlphabet = {"a", "A", "b",        "z",    ".", "-",
                                                   "*", "*", "?",        "[",    "[", "]",
                                                   "]", "!", "\xc3\xa9", "\xff", "_"};
    const std::vector<std::string> NameAlphabet = {
        "a", "A", "b", "Z", ".", "-", "*", "[", "]", "!", "\xc3\xa9", "\xc3\x89", "\xff", "_"};
    std::mt19937 Random(20240611);
    int Valid = 0;
    int Matched = 0;
    for (int Round = 0; Round < 200000; ++Round) {
        const std::string Mask = RandomText(Random, MaskAlphabet, 10);
        const std::string Name = RandomText(Random, NameAlphabet, 8);
        const test::TReferenceResult Expected = test::ReferenceMatch(Name, Mask);
        const TFileMask Compiled(Mask);
        ASSERT_EQ(Compiled.Valid(), Expected.Valid) << "mask \"" << Mask << '"';
        if (!Expected.Valid) {
            ASSERT_EQ(Compiled.ErrorPosition(), Expected.ErrorPosition) << "mask \"" << Mask << '"';
            ASSERT_THROW(Compiled.Matches(Name), EInvalidMask);
            continue;
        }
        ++Valid;
        const bool Matches = Compiled.Matches(Name);
        Matched += Matches;
        ASSERT_EQ(Matches, Expected.Matches) << "name \"" << Name << "\", mask \"" << Mask << '"';
    }
    // The draw must reach both answers and both kinds of mask to mean much.
    EXPECT_GT(Valid, 20000);
    EXPECT_GT(Matched, 2000);
}

} // namespace
} // namespace zovorad
