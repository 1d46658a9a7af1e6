/*
 * Turns a value into the characters a page shows, so that two spellings of one value can be
 * compared. The constructor sorts the conversion table into forms that stand for one character and
 * names of paired elements. Then markup walks a value once from left to right against both lists,
 * text applies just the line-end rule, and standsFor compares the results.
 */
#include "generic/dtpMarkupReading.h"

#include "generic/dbInterface/dtpConvDetail.h"
#include "generic/dbInterface/dtpConvInterface.h"
#include "generic/dtpStringToKARN.h"

#include <algorithm>
#include <map>

namespace {

// The one character an entry without a stop text stands for: its start text an escaped
// character ("\\<") or a character code ("<0x0009>"); 0 for any other entry.
wchar_t characterOf(const dtpConvDetail& entry) {
    if (!entry.convStop.empty() || !entry.wrapInTags || entry.name.empty()) return 0;
    if (entry.convStart.size() == 2 && entry.convStart[0] == L'\\') return entry.convStart[1];
    wchar_t character = 0;
    return dtpStringToKARN::it().decodeControlCharTag(entry.convStart, character) ? character : 0;
}

}  // namespace

dtpMarkupReading::dtpMarkupReading() {
    fCharacters = {{L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&amp;", L'&'}};
    for (const dtpConvDetail& entry : dtpConvInterface::it()->getConvList()) {
        if (entry.name.empty() || !entry.wrapInTags) continue;
        // characterOf gives 0 for an entry with a stop text, so an entry lands in one list at
        // most.
        if (const wchar_t character = characterOf(entry)) {
            fCharacters.emplace_back(L"<" + entry.name + L"/>", character);
        } else if (!entry.convStop.empty() && !entry.convStart.empty()) {
            fPaired.insert(entry.name);
        }
    }
}

dtpMarkupReading::ShownText dtpMarkupReading::markup(const std::wstring& markup) const {
    ShownText shown;
    shown.reserve(markup.size());
    std::map<std::wstring, int> open;
    std::vector<std::wstring> around;
    for (std::size_t at = 0; at < markup.size();) {
        if (const std::size_t line = lineEndAt(markup, at)) {
            shown.push_back({L'\r', around});
            at += line;
            continue;
        }
        // The value is read in one pass, so a character gained from an entity is not read again:
        // "&amp;lt;" shows "&", "l", "t", ";" and not "<".
        const auto form = std::find_if(fCharacters.begin(), fCharacters.end(), [&](const auto& candidate) {
            return markup.compare(at, candidate.first.size(), candidate.first) == 0;
        });
        if (form != fCharacters.end()) {
            shown.push_back({form->second, around});
            at += form->first.size();
            continue;
        }
        if (markup[at] == L'<') {
            const std::size_t close = markup.find(L'>', at);
            const bool closing = close != std::wstring::npos && markup.compare(at, 2, L"</") == 0;
            const std::size_t nameAt = at + (closing ? 2 : 1);
            // Without a ">" the name stays empty, and fPaired holds no empty name, so close + 1
            // below is never computed from npos.
            const std::wstring name = close != std::wstring::npos ? markup.substr(nameAt, close - nameAt) : std::wstring();
            if (fPaired.count(name) != 0) {
                // Depths are counted because an element can be nested in itself: when one of two
                // open levels closes, it still surrounds the text. The map sorts the names, so the
                // order of the opening tags does not affect a comparison.
                int& depth = open[name];
                depth += closing ? -1 : 1;
                around.clear();
                for (const auto& [element, count] : open) {
                    if (count > 0) around.push_back(element);
                }
                at = close + 1;
                continue;
            }
        }
        shown.push_back({markup[at], around});
        ++at;
    }
    return shown;
}

dtpMarkupReading::ShownText dtpMarkupReading::text(const std::wstring& text) {
    ShownText shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t line = lineEndAt(text, at)) {
            shown.push_back({L'\r', {}});
            at += line;
            continue;
        }
        shown.push_back({text[at++], {}});
    }
    return shown;
}

bool dtpMarkupReading::standsFor(const std::wstring& converted, const std::wstring& served) const {
    if (converted == served) return true;
    // The plain reading matters for a served "&lt;" meant literally: a converted "&amp;lt;" shows
    // "&lt;", as text(served) does, while markup(served) shows "<".
    const ShownText shown = markup(converted);
    return shown == markup(served) || shown == text(served);
}

// The index must lie inside the text.
std::size_t dtpMarkupReading::lineEndAt(const std::wstring& text, std::size_t at) {
    if (text[at] == L'\n') return 1;
    if (text[at] != L'\r') return 0;
    return at + 1 < text.size() && text[at + 1] == L'\n' ? 2 : 1;
}
