// A plain second reading of the file-name mask language, written for
// clarity rather than speed: its own UTF-8 decoding, its own parser and a
// full table of "prefix of the name matches prefix of the mask". TFileMask
// must agree with it on every name and mask.
#pragma once

#include <string>
#include <vector>

namespace zovorad::test {

// ReferenceMatch fills this in. Its parsing of the mask settles Valid and ErrorPosition; Matches
// stays false for an invalid mask and for an empty one, which is valid.
struct TReferenceResult {
    bool Valid = true;
    int ErrorPosition = 0; // 1-based, when not valid
    bool Matches = false;  // when valid
};

// Decoding does not fail: a well-formed sequence gives its code point, and a byte that starts none
// gives one element of its own. Mask positions and '?' therefore count characters, not bytes.
inline std::vector<char32_t> ReferenceDecode(const std::string& Text) {
    std::vector<char32_t> Result;
    const auto* Bytes = reinterpret_cast<const unsigned char*>(Text.data());
    const std::size_t Size = Text.size();
    std::size_t I = 0;
    while (I < Size) {
        const unsigned char B = Bytes[I];
        // Sequence length and the smallest code point of that length.
        std::size_t Length = B < 0x80           ? 1
                             : (B >> 5) == 0x6  ? 2
                             : (B >> 4) == 0xE  ? 3
                             : (B >> 3) == 0x1E ? 4
                                                : 0;
        char32_t Code = 0;
        // The length is checked against the end of the text first, so the loop below cannot read
        // past a sequence that was cut short.
        bool Ok = Length > 0 && I + Length <= Size;
        if (Ok) {
            Code = Length == 1   ? B
                   : Length == 2 ? (B & 0x1F)
                   : Length == 3 ? (B & 0x0F)
                                 : (B & 0x07);
            for (std::size_t K = 1; K < Length && Ok; ++K) {
                Ok = (Bytes[I + K] & 0xC0) == 0x80;
                Code = (Code << 6) | (Bytes[I + K] & 0x3F);
            }
            // Indexed by Length, this turns away overlong forms: C0 80 decodes to 0, below 0x80,
            // so it becomes two stray bytes.
            const char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
            Ok = Ok && Code >= Smallest[Length] && Code <= 0x10FFFF &&
                 (Code < 0xD800 || Code > 0xDFFF);
        }
        if (Ok) {
            Result.push_back(Code);
            I += Length;
        } else {
            // A stray byte is 0x80 or above, so it lands in 0xDC80 to 0xDCFF. Decoded sequences
            // cannot give those surrogates, so it equals only the same stray byte.
            Result.push_back(0xDC00 + B); // one character for the stray byte
            I += 1;
        }
    }
    return Result;
}

// The mask is first parsed into items, stopping at the first error, and then the table is filled
// from them. Errors are found even when the name could not match anyway.
inline TReferenceResult ReferenceMatch(const std::string& NameText, const std::string& MaskText) {
    struct TItem {
        enum { Star, Any, Literal, Set } Kind;
        char32_t Char = 0;
        bool Negate = false;
        std::vector<std::pair<char32_t, char32_t>> Members = {};
    };
    const std::vector<char32_t> M = ReferenceDecode(MaskText);
    const std::vector<char32_t> Name = ReferenceDecode(NameText);
    const int N = static_cast<int>(M.size());
    std::vector<TItem> Items;
    int Runs = 0;
    TReferenceResult Result;
    const auto Invalid = [&](int Position) {
        Result.Valid = false;
        Result.ErrorPosition = Position;
        return Result;
    };
    for (int I = 0; I < N;) {
        const char32_t C = M[I];
        if (C == '*') {
            // Adjacent stars become one item and count as one run. After thirty "*a", a further
            // star at index 60 opens run 31 and is reported at 61.
            if (Items.empty() || Items.back().Kind != TItem::Star) {
                if (++Runs > 30) {
                    return Invalid(I + 1);
                }
                Items.push_back({TItem::Star, 0, false});
            }
            ++I;
        } else if (C == '?') {
            Items.push_back({TItem::Any, 0, false});
            ++I;
        } else if (C == '[') {
            TItem Set{TItem::Set, 0, false};
            int J = I + 1;
            if (J < N && M[J] == '!') {
                Set.Negate = true;
                ++J;
            }
            // True while the last member is a single character that can start a range. A finished
            // range clears it, so "[a-c-e]" fails at its second '-', position 5.
            bool HaveSingle = false;
            for (;;) {
                if (J >= N) {
                    return Invalid(N + 1);
                }
                if (M[J] == ']') {
                    break;
                }
                if (M[J] != '-') {
                    Set.Members.push_back({M[J], M[J]});
                    HaveSingle = true;
                    ++J;
                    continue;
                }
                if (!HaveSingle) {
                    return Invalid(J + 1);
                }
                if (J + 1 >= N) {
                    return Invalid(N + 1);
                }
                // A '-' just before the ']' stands for itself; the next pass then ends the set.
                if (M[J + 1] == ']') {
                    Set.Members.push_back({'-', '-'});
                    ++J;
                    continue;
                }
                // The start was already stored as a single, so it is taken back. A reversed range
                // adds nothing: "[z-a]" ends up empty and is reported at its ']', position 5.
                const char32_t Low = Set.Members.back().first;
                Set.Members.pop_back();
                if (Low <= M[J + 1]) {
                    Set.Members.push_back({Low, M[J + 1]});
                }
                HaveSingle = false;
                J += 2;
            }
            if (Set.Members.empty()) {
                return Invalid(J + 1);
            }
            Items.push_back(Set);
            I = J + 1;
        } else {
            Items.push_back({TItem::Literal, C, false});
            ++I;
        }
    }
    // Without this, the empty name would match the empty mask through At(0, 0).
    if (MaskText.empty()) {
        return Result; // matches nothing
    }
    // Only ASCII letters fold, so é and É stay different.
    const auto Lower = [](char32_t C) -> char32_t { return C >= 'A' && C <= 'Z' ? C + 32 : C; };
    const auto Upper = [](char32_t C) -> char32_t { return C >= 'a' && C <= 'z' ? C - 32 : C; };
    const auto TakesChar = [&](const TItem& Item, char32_t C) {
        switch (Item.Kind) {
        case TItem::Any:
            return true;
        case TItem::Literal:
            return Lower(Item.Char) == Lower(C);
        case TItem::Set: {
            bool In = false;
            for (const auto& [Low, High] : Item.Members) {
                for (const char32_t Variant : {C, Lower(C), Upper(C)}) {
                    In = In || (Variant >= Low && Variant <= High);
                }
            }
            // Negation applies after both cases were tried: 'C' is in a-f as 'c', so "[!a-f]"
            // refuses it.
            return In != Item.Negate;
        }
        case TItem::Star:
            break;
        }
        return false;
    };
    // Table[i][j]: the first i characters of the name match the first j items.
    const std::size_t Rows = Name.size() + 1;
    const std::size_t Cols = Items.size() + 1;
    // Elements are char because At hands out references, which std::vector<bool> cannot give as
    // char&.
    std::vector<char> Table(Rows * Cols, 0);
    const auto At = [&](std::size_t I, std::size_t J) -> char& { return Table[I * Cols + J]; };
    At(0, 0) = 1;
    for (std::size_t I = 0; I < Rows; ++I) {
        for (std::size_t J = 1; J < Cols; ++J) {
            const TItem& Item = Items[J - 1];
            if (Item.Kind == TItem::Star) {
                // The star takes nothing (cell to the left) or one more character (cell above).
                // Both are filled already in this loop order.
                At(I, J) = At(I, J - 1) || (I > 0 && At(I - 1, J));
            } else {
                At(I, J) = I > 0 && At(I - 1, J - 1) && TakesChar(Item, Name[I - 1]);
            }
        }
    }
    Result.Matches = At(Rows - 1, Cols - 1) != 0;
    return Result;
}

} // namespace zovorad::test
