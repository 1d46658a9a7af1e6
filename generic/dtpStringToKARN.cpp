/*
 * Holds the text scanning that the conversion builds on: the search for an unescaped character,
 * one template serving both text types, and with it the removal of a leading paragraph style. The
 * control character methods look each character up in the table's map.
 */
#include "generic/dtpStringToKARN.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpMarkupWorkText.h"

#include <cstdint>
#include <utility>

namespace {

constexpr const wchar_t* kParaStyleTag = L"<pstyle:";
// Must stay the length of the tag above, as it is both the compared length and the index where the
// search for the end starts.
constexpr size_t kParaStyleTagLength = 8;

// An odd run of backslashes before the character escapes it, an even run does not.
template <class Text>
size_t findUnescapedIn(const Text& text, wchar_t character, size_t start) {
    size_t i = start;
    while (i < text.size()) {
        if (text[i] == character) return i;
        if (text[i] != L'\\') {
            ++i;
            continue;
        }
        // The run is counted from start on, so backslashes before start are not seen. In "\>a>"
        // the run of one escapes index 1, and the search from 0 returns 3.
        size_t run = 0;
        while (i < text.size() && text[i] == L'\\') {
            ++run;
            ++i;
        }
        if (i >= text.size()) break;
        if (run % 2 == 0 && text[i] == character) return i;
        ++i;
    }
    return std::wstring::npos;
}

}  // namespace

size_t dtpStringToKARN::findUnescaped(const std::wstring& text, wchar_t character, size_t start) {
    return findUnescapedIn(text, character, start);
}

size_t dtpStringToKARN::findUnescaped(const dtpMarkupWorkText& text, wchar_t character, size_t start) {
    return findUnescapedIn(text, character, start);
}

void dtpStringToKARN::stripLeadingTags(std::wstring& text) const {
    if (text.compare(0, kParaStyleTagLength, kParaStyleTag) != 0) return;
    const size_t end = findUnescaped(text, L'>', kParaStyleTagLength);
    if (end == std::wstring::npos) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "Tagged text string doesn't have a style end");
        return;
    }
    // For "<pstyle:Body>Text" end is 12, so 13 characters go and "Text" remains.
    text.erase(0, end + 1);
}

std::wstring dtpStringToKARN::controlCharTag(wchar_t character) const {
    const auto tag = fControlCharTags.find(character);
    return tag != fControlCharTags.end() ? tag->second : std::wstring();
}

void dtpStringToKARN::removeControlChars(std::wstring& text) const {
    // Collected in a second string, so the characters of an inserted tag are not themselves
    // examined.
    std::wstring kept;
    kept.reserve(text.size());
    for (const wchar_t c : text) {
        // Taken as signed, as the host's characters are: what lies above the code space counts too.
        if (static_cast<std::int32_t>(c) > 31 || c == L'\n' || c == L'\r') {
            kept += c;
            continue;
        }
        const auto tag = fControlCharTags.find(c);
        if (tag != fControlCharTags.end()) kept += tag->second;
    }
    text = std::move(kept);
}
