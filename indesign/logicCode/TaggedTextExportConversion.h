#pragma once

// Turns what the host's tagged-text export wrote under encoding 1 (7-bit text after an
// 11-character encoding header) into the text the adapters hand on: "<UNICODE-MAC>"
// followed by the exported text with every return followed by a line feed and every
// "<0x" + four hexadecimal digits + ">" replaced by its character. Escaped characters
// (a backslash and the character after it) pass unchanged, so an escaped "<" never starts
// a character code.

#include <string>

namespace TaggedTextExportConversion {

// The header every converted text begins with.
inline constexpr const wchar_t* kHeader = L"<UNICODE-MAC>";
// The length of the encoding header the export writes first, which the conversion drops.
inline constexpr size_t kExportHeaderLength = 11;

std::wstring convert(const std::wstring& exported);

}  // namespace TaggedTextExportConversion
