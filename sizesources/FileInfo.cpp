#include "sizesources/FileInfo.h"

#include <limits>

namespace zovorad {

bool IsDriveRoot(const std::string& Path) {
    std::string Q = Path;
    if (Q.empty() || Q.back() != '\\') {
        Q += '\\';
    }
    if (Q.size() != 3) {
        return false;
    }
    const char Letter = Q[0];
    const bool IsLetter = (Letter >= 'A' && Letter <= 'Z') || (Letter >= 'a' && Letter <= 'z');
    return IsLetter && Q[1] == ':' && Q[2] == '\\';
}

// ---------------------------------------------------------------------------
// Mask

EInvalidMask::EInvalidMask(const std::string& Mask, int Position)
    : std::runtime_error("'" + Mask + "' is an invalid mask at (" + std::to_string(Position) + ")"),
      FMask(Mask), FPosition(Position) {}

namespace {

// The most runs of '*' a mask may hold.
constexpr int MaxStarRuns = 30;

// Decodes the code point at Text[Pos] and moves Pos past it. A byte that
// starts no valid UTF-8 sequence is one character of its own, mapped into
// the lone-surrogate range U+DC80..U+DCFF, which valid UTF-8 never yields.
char32_t DecodeNext(std::string_view Text, std::size_t& Pos) {
    const auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(Text[I]); };
    const unsigned char Lead = Byte(Pos);
    if (Lead < 0x80) {
        ++Pos;
        return Lead;
    }
    int Length = 0;
    char32_t Code = 0;
    char32_t Min = 0;
    if (Lead >= 0xC2 && Lead <= 0xDF) {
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
    if (Length > 0 && Pos + Length <= Text.size()) {
        bool Ok = true;
        for (int I = 1; I < Length && Ok; ++I) {
            const unsigned char Next = Byte(Pos + I);
            Ok = (Next & 0xC0) == 0x80;
            Code = (Code << 6) | (Next & 0x3F);
        }
        if (Ok && Code >= Min && Code <= 0x10FFFF && !(Code >= 0xD800 && Code <= 0xDFFF)) {
            Pos += Length;
            return Code;
        }
    }
    ++Pos;
    return 0xDC00 + Lead;
}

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
    std::vector<char32_t> Chars;
    for (std::size_t Pos = 0; Pos < FText.size();) {
        Chars.push_back(DecodeNext(FText, Pos));
    }
    const int End = static_cast<int>(Chars.size());
    // Positions below are 0-based indexes into Chars; errors report them 1-based.
    const auto Fail = [&](int Index) {
        FErrorPosition = Index + 1;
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
                return Fail(I);
            }
            FTokens.push_back({TKind::Star});
        } else if (C == '?') {
            FTokens.push_back({TKind::AnyChar});
        } else if (C == '[') {
            TToken Set{TKind::Set};
            Set.First = static_cast<std::uint32_t>(FRanges.size());
            ++I;
            if (I < End && Chars[I] == '!') {
                Set.Negate = true;
                ++I;
            }
            bool HasStart = false; // the character before a '-' may start a range
            for (;; ++I) {
                if (I >= End) {
                    return Fail(End); // the set is never closed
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
                if (!HasStart) {
                    return Fail(I); // a range without a start character
                }
                if (I + 1 >= End) {
                    return Fail(End);
                }
                if (Chars[I + 1] == ']') {
                    // A '-' just before the closing bracket stands for itself.
                    FRanges.push_back({'-', '-'});
                    continue;
                }
                // The start is the single character just added; a reversed
                // range holds no character.
                const char32_t Low = FRanges.back().Low;
                const char32_t High = Chars[++I];
                FRanges.pop_back();
                if (Low <= High) {
                    FRanges.push_back({Low, High});
                }
                HasStart = false;
            }
            Set.Count = static_cast<std::uint32_t>(FRanges.size()) - Set.First;
            if (Set.Count == 0) {
                return Fail(I); // an empty set, reported at its ']'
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
        throw EInvalidMask(FText, FErrorPosition);
    }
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
            const char32_t C = DecodeNext(Name, Next);
            if (TokenMatches(FTokens[P], C)) {
                ++P;
                N = Next;
                continue;
            }
        }
        if (StarP == None) {
            return false;
        }
        P = StarP + 1;
        DecodeNext(Name, StarN);
        N = StarN;
    }
    while (P < Count && FTokens[P].Kind == TKind::Star) {
        ++P;
    }
    return P == Count;
}

bool MatchesMask(const std::string& Name, const std::string& Mask) {
    return TFileMask(Mask).Matches(Name);
}

} // namespace zovorad
