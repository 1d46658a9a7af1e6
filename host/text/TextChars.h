#pragma once

#include <cstdint>
#include <string>

// A position in a story: one index per code point, counted from 0.
using TextIndex = int32_t;
// A character of a story: one code point.
using UTF32TextChar = char32_t;

// The characters the text model gives a meaning of its own.
inline constexpr UTF32TextChar kTextChar_Tab = 0x09;
inline constexpr UTF32TextChar kTextChar_LF = 0x0A;
inline constexpr UTF32TextChar kTextChar_CR = 0x0D;
inline constexpr UTF32TextChar kTextChar_Space = 0x20;
// Marks each end of an XML element.
inline constexpr UTF32TextChar kTextChar_ZeroWidthNonbreakingSpace = 0xFEFF;
// Anchors an inline item.
inline constexpr UTF32TextChar kTextChar_ObjectReplacementCharacter = 0xFFFC;
inline constexpr UTF32TextChar kTextChar_ReplacementCharacter = 0xFFFD;
// A table in a story: its start, the end of each of its cells (row by row, the cells that
// begin in a row from left to right) and its end.
inline constexpr UTF32TextChar kTextChar_TableStart = 0xE100;
inline constexpr UTF32TextChar kTextChar_CellEnd = 0xE101;
inline constexpr UTF32TextChar kTextChar_TableEnd = 0xE102;
// Separates a style group's name from the names within it in a style's full name.
inline constexpr UTF32TextChar kTextChar_StyleGroupSeparator = 0xE00B;

namespace TextChar {
inline bool IsTableChar(UTF32TextChar c) {
    return c == kTextChar_TableStart || c == kTextChar_CellEnd || c == kTextChar_TableEnd;
}
// Characters that carry structure or control rather than text: controls (tab, line feed
// and return among them), element markers, inline anchors and table characters.
inline bool IsK2SpecificChar(UTF32TextChar c) {
    return c < 0x20 || c == 0x7F || c == kTextChar_ZeroWidthNonbreakingSpace ||
           c == kTextChar_ObjectReplacementCharacter || IsTableChar(c);
}
// Characters that end a line: return and line feed.
inline bool IsLineEnd(UTF32TextChar c) {
    return c == kTextChar_CR || c == kTextChar_LF;
}
// A code point (not a surrogate, not beyond U+10FFFF).
inline bool IsValid(UTF32TextChar c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}
}  // namespace TextChar

// Conversions between the host's UTF-16 strings and stories' code points; an unpaired
// surrogate becomes U+FFFD.
namespace TextConvert {
std::u32string ToUTF32(std::u16string_view utf16);
std::u16string ToUTF16(std::u32string_view utf32);
std::u32string FromUTF8(std::string_view utf8);
std::string ToUTF8(std::u32string_view utf32);
}  // namespace TextConvert
