/*
 * Decodes UTF-8 one character at a time; DecodeUtf8 repeats DecodeUtf8Next, whose every call
 * advances the position by at least one byte, so the loop also ends on malformed text.
 */
#include "core/Utf8.h"

namespace zovorad {

char32_t DecodeUtf8Next(std::string_view Text, std::size_t& Pos) {
    const auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(Text[I]); };
    const unsigned char Lead = Byte(Pos);
    if (Lead < 0x80) {
        ++Pos;
        return Lead;
    }
    std::size_t Length = 0;
    char32_t Code = 0;
    char32_t Min = 0;
    // C0 and C1 could only begin overlong forms, so they are left with Length 0.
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
        for (std::size_t I = 1; I < Length && Ok; ++I) {
            const unsigned char Next = Byte(Pos + I);
            Ok = (Next & 0xC0) == 0x80;
            Code = (Code << 6) | (Next & 0x3F);
        }
        // Min catches overlong forms: E0 80 80 yields 0, below 0x800.
        if (Ok && Code >= Min && Code <= 0x10FFFF && !(Code >= 0xD800 && Code <= 0xDFFF)) {
            Pos += Length;
            return Code;
        }
    }
    // Only the lead byte is consumed, so the bytes after it are decoded afresh.
    ++Pos;
    return 0xDC00 + Lead;
}

std::u32string DecodeUtf8(std::string_view Text) {
    std::u32string Result;
    Result.reserve(Text.size());
    for (std::size_t Pos = 0; Pos < Text.size();) {
        Result.push_back(DecodeUtf8Next(Text, Pos));
    }
    return Result;
}

} // namespace zovorad
