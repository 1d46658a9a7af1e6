#pragma once

// Character classes of the program's text readers: fixed ASCII classes below code point 128,
// the current locale's wide-character classes above it.

#include <cwctype>

inline bool dtpIsLetterOrDigit(wchar_t c) {
    if (c >= 0 && c < 128) return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
    return c > 0 && std::iswalnum(static_cast<std::wint_t>(c)) != 0;
}

inline bool dtpIsWhiteSpace(wchar_t c) {
    if (c >= 0 && c < 128) return c == L' ' || (c >= L'\t' && c <= L'\r');
    return c > 0 && std::iswspace(static_cast<std::wint_t>(c)) != 0;
}
