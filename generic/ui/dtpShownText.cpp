/*
 * Makes server text fit for one line in two independent ways. The first scans left to right and at
 * each "<" tries a character escape, then a format tag; both helpers answer the length to skip,
 * and 0 from both leaves the "<" to be copied as text. The second swaps characters one for one, so
 * the length stays the same.
 */
#include "generic/ui/dtpShownText.h"

#include "generic/dtpKARNStringUtils.h"

#include <cstdint>
#include <cwctype>

namespace {
bool isHexDigit(wchar_t c) { return std::iswxdigit(static_cast<wint_t>(c)) != 0; }
bool isLowerAscii(wchar_t c) { return c >= L'a' && c <= L'z'; }

// "<0xHHHH>" from position at: the length of the escape and its character, 0 when not one.
std::size_t escapeAt(const std::wstring& text, std::size_t at, wchar_t& character) {
    if (text.compare(at, 3, L"<0x") != 0) return 0;
    // Six digits are enough for 10FFFF and too few to overflow std::stoul; a seventh leaves end
    // short of the ">", so the escape is refused.
    std::size_t end = at + 3;
    while (end < text.size() && isHexDigit(text[end]) && end - at - 3 < 6) ++end;
    if (end == at + 3 || end >= text.size() || text[end] != L'>') return 0;
    const unsigned long code = std::stoul(text.substr(at + 3, end - at - 3), nullptr, 16);
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    character = static_cast<wchar_t>(code);
    return end - at + 1;
}

// "<xx:...>" from position at (a short lower-case name, a colon, no "<" before the ">"): the
// length of the tag, 0 when not one.
std::size_t tagAt(const std::wstring& text, std::size_t at) {
    std::size_t name = at + 1;
    while (name < text.size() && isLowerAscii(text[name]) && name - at <= 8) ++name;
    if (name == at + 1 || name >= text.size() || text[name] != L':') return 0;
    const std::size_t close = text.find_first_of(L"<>", name);
    if (close == std::wstring::npos || text[close] != L'>') return 0;
    // For "<ct:Bold>" at 0, name stops at 3, close is 8 and the length is 9.
    return close - at + 1;
}
}  // namespace

std::wstring dtpShownText::plain(const std::wstring& tagged) {
    std::wstring shown;
    shown.reserve(tagged.size());
    for (std::size_t at = 0; at < tagged.size();) {
        if (tagged[at] == L'<') {
            wchar_t character = 0;
            if (const std::size_t length = escapeAt(tagged, at, character)) {
                // The decoded character is not scanned again, so "<0x003C>" yields a "<" that
                // cannot open a tag.
                shown += (character == L'\n' || character == L'\r' || character == L'\t') ? L' ' : character;
                at += length;
                continue;
            }
            if (const std::size_t length = tagAt(tagged, at)) {
                at += length;
                continue;
            }
        }
        const wchar_t c = tagged[at++];
        shown += (c == L'\n' || c == L'\r' || c == L'\t') ? L' ' : c;
    }
    return shown;
}

std::wstring dtpShownText::row(const std::wstring& name) {
    std::wstring shown(name);
    for (wchar_t& c : shown) {
        if (!dtpKARNStringUtils::isActingControl(c)) continue;
        const auto code = static_cast<std::uint32_t>(c);
        if (code == static_cast<std::uint32_t>(dtpKARNStringUtils::kIllFormedByte)) {
            c = L'\uFFFD';
            continue;
        }
        // A line feed, 0x0A, becomes U+240A.
        c = code < 0x20 ? static_cast<wchar_t>(0x2400 + code) : code == 0x7F ? L'\u2421' : L'\uFFFD';
    }
    return shown;
}
