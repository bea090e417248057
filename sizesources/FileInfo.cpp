/*
 * Compiles file-name masks into tokens and tests names against them. Compile, run by the TFileMask
 * constructor, fills FTokens and keeps the contents of sets in FRanges, or records the position
 * and reason of an error. Matches raises that stored error when a name is tested; otherwise it
 * walks the name and the tokens side by side, asking TokenMatches about one character at a time.
 * TFileMasks splits a text at ';', compiles each part that is not blank and accepts a name as soon
 * as one part does.
 */
#include "sizesources/FileInfo.h"

#include "core/StringUtils.h"
#include "core/Utf8.h"

#include <algorithm>
#include <limits>

namespace zovorad {

// ---------------------------------------------------------------------------
// Mask

EInvalidMask::EInvalidMask(const std::string& Mask, int Position, const std::string& Reason)
    : std::runtime_error(Reason.empty() ? "'" + Mask + "' is an invalid mask at (" +
                                              std::to_string(Position) + ")"
                                        : "'" + Mask + "' is an invalid mask: " + Reason +
                                              " (at character " + std::to_string(Position) + ")"),
      FMask(Mask), FPosition(Position) {}

namespace {

// The most runs of '*' a mask may hold.
constexpr int MaxStarRuns = 30;

// What is wrong with a mask, in words.
constexpr const char* UnclosedSet = "an opening [ without its closing ]";
constexpr const char* EmptySet = "a set in [ ] that holds no character";
constexpr const char* RangeWithoutStart = "a - in [ ] with no character before it to start a range";
constexpr const char* TooManyStars = "more than 30 runs of *";

bool IsAsciiLetter(char32_t C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

char32_t FoldCase(char32_t C) {
    return (C >= 'A' && C <= 'Z') ? C + ('a' - 'A') : C;
}

} // namespace

TFileMask::TFileMask(const std::string& Mask) : FText(Mask) {
    Compile();
}

void TFileMask::Compile() {
    // Decoded first so that positions count characters: "é[" fails at position 3, not at 4 as its
    // bytes would give.
    const std::u32string Chars = DecodeUtf8(FText);
    const int End = static_cast<int>(Chars.size());
    // Positions below are 0-based indexes into Chars; errors report them 1-based.
    const auto Fail = [&](int Index, const char* Reason) {
        FErrorPosition = Index + 1;
        FErrorReason = Reason;
        FTokens.clear();
        FRanges.clear();
    };

    int StarRuns = 0;
    for (int I = 0; I < End; ++I) {
        const char32_t C = Chars[I];
        if (C == '*') {
            if (!FTokens.empty() && FTokens.back().Kind == TKind::Star) {
                continue;
            }
            if (++StarRuns > MaxStarRuns) {
                return Fail(I, TooManyStars);
            }
            FTokens.push_back({TKind::Star});
        } else if (C == '?') {
            FTokens.push_back({TKind::AnyChar});
        } else if (C == '[') {
            TToken Set{TKind::Set};
            // All sets of a mask share FRanges: in "[a-c][x]" the first has First 0 and Count 1,
            // the second First 1 and Count 1.
            Set.First = static_cast<std::uint32_t>(FRanges.size());
            ++I;
            if (I < End && Chars[I] == '!') {
                Set.Negate = true;
                ++I;
            }
            bool HasStart = false; // the character before a '-' may start a range
            for (;; ++I) {
                if (I >= End) {
                    return Fail(End, UnclosedSet); // the set is never closed
                }
                const char32_t S = Chars[I];
                if (S == ']') {
                    break;
                }
                if (S != '-') {
                    FRanges.push_back({S, S});
                    HasStart = true;
                    continue;
                }
                // Also reached after a finished range, whose end cannot start another: "[a-c-e]"
                // fails at position 5.
                if (!HasStart) {
                    return Fail(I, RangeWithoutStart); // a range without a start character
                }
                if (I + 1 >= End) {
                    return Fail(End, UnclosedSet);
                }
                if (Chars[I + 1] == ']') {
                    // A '-' just before the closing bracket stands for itself.
                    FRanges.push_back({'-', '-'});
                    continue;
                }
                // The start is the single character just added; a reversed
                // range holds no character.
                const char32_t Low = FRanges.back().Low;
                // Steps onto the end character, so that the loop goes on behind it. For "[a-f]"
                // the entry {a, a} is then removed and {a, f} put in its place.
                const char32_t High = Chars[++I];
                FRanges.pop_back();
                if (Low <= High) {
                    FRanges.push_back({Low, High});
                }
                HasStart = false;
            }
            Set.Count = static_cast<std::uint32_t>(FRanges.size()) - Set.First;
            // Covers "[]" and "[!]", and sets made only of reversed ranges: "[f-a]" fails at
            // position 5.
            if (Set.Count == 0) {
                return Fail(I, EmptySet); // an empty set, reported at its ']'
            }
            FTokens.push_back(Set);
        } else {
            TToken Literal{TKind::Literal};
            Literal.Char = FoldCase(C);
            FTokens.push_back(Literal);
        }
    }
    FMatchesEverything = FTokens.size() == 1 && FTokens[0].Kind == TKind::Star;
}

bool TFileMask::InSet(const TToken& Token, char32_t C) const {
    for (std::uint32_t I = Token.First; I < Token.First + Token.Count; ++I) {
        if (C >= FRanges[I].Low && C <= FRanges[I].High) {
            return true;
        }
    }
    return false;
}

bool TFileMask::TokenMatches(const TToken& Token, char32_t C) const {
    switch (Token.Kind) {
    case TKind::Literal:
        return FoldCase(C) == Token.Char;
    case TKind::AnyChar:
        return true;
    case TKind::Set: {
        // C ^ 0x20 swaps the case of an ASCII letter; without the letter test, a set holding '{'
        // would also take '['. Both cases are tried before Negate is applied, so "[!a]" refuses
        // 'A' as well as 'a'.
        const bool In = InSet(Token, C) || (IsAsciiLetter(C) && InSet(Token, C ^ 0x20));
        return In != Token.Negate;
    }
    case TKind::Star:
        break;
    }
    return false;
}

bool TFileMask::Matches(std::string_view Name) const {
    if (!Valid()) {
        throw EInvalidMask(FText, FErrorPosition, FErrorReason);
    }
    // An empty mask has no tokens, and the walk below would accept an empty name with it.
    if (FText.empty()) {
        return false;
    }
    if (FMatchesEverything) {
        return true;
    }
    // Greedy matching with one resumption point, the last '*' seen: every
    // other token takes exactly one character, so resuming after the last
    // '*' with one more character swallowed is enough, and each resumption
    // costs at most one pass over the tokens.
    constexpr std::size_t None = std::numeric_limits<std::size_t>::max();
    const std::size_t Count = FTokens.size();
    std::size_t P = 0;
    std::size_t N = 0;
    std::size_t StarP = None;
    std::size_t StarN = 0;
    while (N < Name.size()) {
        if (P < Count && FTokens[P].Kind == TKind::Star) {
            StarP = P++;
            StarN = N;
            continue;
        }
        if (P < Count) {
            std::size_t Next = N;
            const char32_t C = DecodeUtf8Next(Name, Next);
            if (TokenMatches(FTokens[P], C)) {
                ++P;
                N = Next;
                continue;
            }
        }
        if (StarP == None) {
            return false;
        }
        // The last '*' takes one character more and the tokens after it start again. "*ab" on
        // "aab" fails at the second 'a', moves StarN from 0 to 1 and then matches "ab".
        P = StarP + 1;
        DecodeUtf8Next(Name, StarN);
        N = StarN;
    }
    // The name is used up; stars left over match the empty run, so "a*" takes "a", while a
    // leftover token such as the '?' of "a?" makes the result false.
    while (P < Count && FTokens[P].Kind == TKind::Star) {
        ++P;
    }
    return P == Count;
}

std::string TrimMaskText(const std::string& Text) {
    return std::string(TrimSpace(Text, " \t"));
}

TFileMasks::TFileMasks(const std::string& Text) : FText(Text) {
    std::size_t Begin = 0;
    for (;;) {
        // Without a further ';' find gives npos, which min turns into the text's size, the sign of
        // the last part. The split knows nothing of sets, so a ';' inside [ ] separates too.
        const std::size_t End = std::min(Text.find(';', Begin), Text.size());
        const std::string Part = Text.substr(Begin, End - Begin);
        const std::string Mask = TrimMaskText(Part);
        if (!Mask.empty()) {
            FMasks.emplace_back(Mask);
            const TFileMask& Added = FMasks.back();
            if (!Added.Valid() && FErrorPosition == 0) {
                // Characters before the mask: the earlier text and the
                // blanks before it.
                const std::size_t Lead = Begin + Part.find(Mask);
                // In "*.c; [a" the second mask starts after 5 characters and has its own error at
                // 3, so the position in the whole text is 8.
                FErrorPosition = static_cast<int>(DecodeUtf8(Text.substr(0, Lead)).size()) +
                                 Added.ErrorPosition();
                FErrorReason = Added.ErrorReason();
            }
            FMatchesEverything = FMatchesEverything || Added.MatchesEverything();
        }
        if (End == Text.size()) {
            break;
        }
        Begin = End + 1;
    }
}

bool TFileMasks::Matches(std::string_view Name) const {
    // Tested before the masks, so one invalid part raises even when another would match the name.
    if (!Valid()) {
        throw EInvalidMask(FText, FErrorPosition, FErrorReason);
    }
    if (FMatchesEverything) {
        return true;
    }
    for (const TFileMask& Mask : FMasks) {
        if (Mask.Matches(Name)) {
            return true;
        }
    }
    return false;
}

// Compiles the mask on each call; for many names, a TFileMask kept by the caller does that work
// once.
bool MatchesMask(const std::string& Name, const std::string& Mask) {
    return TFileMask(Mask).Matches(Name);
}

} // namespace zovorad
