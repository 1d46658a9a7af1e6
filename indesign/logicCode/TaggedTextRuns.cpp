#include "indesign/logicCode/TaggedTextRuns.h"

#include <algorithm>
#include <map>
#include <optional>

namespace TaggedTextRuns {
namespace {

constexpr const wchar_t* kBold = L"Bold";
constexpr const wchar_t* kItalic = L"Italic";
constexpr const wchar_t* kBoldItalic = L"Bold Italic";

// One tag of a tagged text: its name, its value (what follows the first ':'), and the index
// just after its '>'.
struct Tag {
    std::wstring name;
    std::wstring value;
    bool hasColon = false;
    std::size_t end = 0;
};

// The tag opening at the '<' at the index, up to the '>' that closes it (tags may hold tags,
// backslashes make the next character plain); none when the text ends first.
std::optional<Tag> tagAt(const std::wstring& text, std::size_t at) {
    int depth = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\\') {
            ++i;
        } else if (c == L'<') {
            ++depth;
        } else if (c == L'>' && --depth == 0) {
            Tag tag;
            const std::wstring inner = text.substr(at + 1, i - at - 1);
            const std::size_t colon = inner.find(L':');
            tag.hasColon = colon != std::wstring::npos;
            tag.name = inner.substr(0, colon);
            if (tag.hasColon) tag.value = inner.substr(colon + 1);
            tag.end = i + 1;
            return tag;
        }
    }
    return std::nullopt;
}

bool isFaceTag(const Tag& tag) {
    return tag.hasColon && (tag.name == L"ct" || tag.name == L"cTypeface");
}

// Walks a tagged text: every piece that is no face tag (a character, an escaped pair, any
// other tag) is copied to the result once `beforeText` has run; each face tag goes to `onFace`.
template <class BeforeText, class OnFace>
void forEachPiece(const std::wstring& tagged, std::wstring& result, BeforeText&& beforeText, OnFace&& onFace) {
    for (std::size_t at = 0; at < tagged.size();) {
        const wchar_t c = tagged[at];
        const std::optional<Tag> tag = c == L'<' ? tagAt(tagged, at) : std::nullopt;
        if (tag && isFaceTag(*tag)) {
            at = tag->end;
            onFace(*tag);
            continue;
        }
        beforeText();
        const std::size_t end = c == L'\\' ? std::min(at + 2, tagged.size()) : tag ? tag->end : at + 1;
        result.append(tagged, at, end - at);
        at = end;
    }
}

int hexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    return -1;
}

// The character of a character code ("<0x" and four to six hexadecimal digits, then '>') at
// the index, and the index after it.
std::optional<std::pair<wchar_t, std::size_t>> codeAt(const std::wstring& text, std::size_t at) {
    if (text.compare(at, 3, L"<0x") != 0) return std::nullopt;
    unsigned long code = 0;
    std::size_t i = at + 3;
    for (; i < text.size() && i - at - 3 < 6 && hexValue(text[i]) >= 0; ++i) {
        code = code * 16 + static_cast<unsigned long>(hexValue(text[i]));
    }
    const std::size_t digits = i - at - 3;
    if (digits < 4 || i >= text.size() || text[i] != L'>' || code > 0x10FFFF) return std::nullopt;
    return std::make_pair(static_cast<wchar_t>(code), i + 1);
}

// The face a run shows inside the faces given, the innermost last: bold and italic combine,
// any other face stands alone.
std::wstring faceOf(const std::vector<std::wstring>& faces) {
    bool bold = false;
    bool italic = false;
    for (auto face = faces.rbegin(); face != faces.rend(); ++face) {
        if (*face == kBold) {
            bold = true;
        } else if (*face == kItalic) {
            italic = true;
        } else if (*face == kBoldItalic) {
            bold = italic = true;
        } else {
            if (face == faces.rbegin()) return *face;
            break;
        }
    }
    if (bold && italic) return kBoldItalic;
    if (bold) return kBold;
    if (italic) return kItalic;
    return std::wstring();
}

std::wstring faceTag(const std::wstring& name, const std::wstring& face) {
    return L"<" + name + L":" + face + L">";
}

// The long names of the tags the short forms of which the conversion table uses.
std::wstring shortName(const std::wstring& name) {
    if (name == L"cTypeface") return L"ct";
    if (name == L"cPosition") return L"cp";
    if (name == L"CharStyle") return L"cstyle";
    return name;
}

}  // namespace

std::wstring combinedFaces(const std::wstring& tagged) {
    std::wstring result;
    result.reserve(tagged.size());
    std::vector<std::wstring> faces;
    std::wstring name = L"ct";
    std::wstring shown;
    // A face is written where the text goes on, so that faces opened and closed at one place
    // leave no tags of their own.
    const auto flush = [&] {
        const std::wstring face = faceOf(faces);
        if (face != shown) result += faceTag(name, face);
        shown = face;
    };
    forEachPiece(tagged, result, flush, [&](const Tag& tag) {
        name = tag.name;
        if (tag.value.empty() && faces.empty()) {
            // Closes nothing of the text's own: it stays as written.
            flush();
            result += faceTag(name, std::wstring());
        } else if (tag.value.empty()) {
            faces.pop_back();
        } else {
            faces.push_back(tag.value);
        }
    });
    flush();
    return result;
}

std::wstring nestedFaces(const std::wstring& tagged) {
    std::wstring result;
    result.reserve(tagged.size());
    std::wstring name = L"ct";
    std::wstring face;
    std::wstring shown;
    // The change of face is written where the text goes on, closing the face shown and opening
    // the new one.
    const auto flush = [&] {
        if (face == shown) return;
        const std::wstring close = faceTag(name, std::wstring());
        if (shown == kBoldItalic) result += close;
        if (!shown.empty()) result += close;
        if (face == kBoldItalic) {
            result += faceTag(name, kBold) + faceTag(name, kItalic);
        } else if (!face.empty()) {
            result += faceTag(name, face);
        }
        shown = face;
    };
    forEachPiece(tagged, result, flush, [&](const Tag& tag) {
        name = tag.name;
        face = tag.value;
    });
    flush();
    return result;
}

std::wstring withForcedLineBreaksAs(const std::wstring& tagged, const std::wstring& replacement) {
    std::wstring result;
    result.reserve(tagged.size());
    for (std::size_t at = 0; at < tagged.size(); ++at) {
        if (tagged[at] == L'\n' && (at == 0 || tagged[at - 1] != L'\r')) {
            result += replacement;
        } else {
            result += tagged[at];
        }
    }
    return result;
}

std::vector<ShownCharacter> shownText(const std::wstring& text, bool tagged, const std::set<std::wstring>& compared) {
    std::vector<ShownCharacter> shown;
    shown.reserve(text.size());
    std::map<std::wstring, std::wstring> values;
    std::vector<std::pair<std::wstring, std::wstring>> current;
    const auto add = [&](wchar_t character) { shown.push_back(ShownCharacter{character, current}); };
    for (std::size_t at = 0; at < text.size();) {
        const wchar_t c = text[at];
        if (c == L'\r') {
            add(L'\r');
            at += at + 1 < text.size() && text[at + 1] == L'\n' ? 2 : 1;
            continue;
        }
        if (!tagged) {
            add(c);
            ++at;
            continue;
        }
        if (c == L'\n') {
            // The host's import reads a line feed of tagged text as the end of a paragraph.
            add(L'\r');
            ++at;
            continue;
        }
        if (c == L'\\') {
            if (at + 1 < text.size()) add(text[at + 1]);
            at += 2;
            continue;
        }
        if (c != L'<') {
            add(c);
            ++at;
            continue;
        }
        if (const auto code = codeAt(text, at)) {
            add(code->first);
            at = code->second;
            continue;
        }
        const std::optional<Tag> tag = tagAt(text, at);
        if (!tag) {
            add(c);
            ++at;
            continue;
        }
        at = tag->end;
        const std::wstring name = shortName(tag->name);
        if (!tag->hasColon || compared.count(name) == 0) continue;
        if (tag->value.empty()) {
            values.erase(name);
        } else {
            values[name] = tag->value;
        }
        current.assign(values.begin(), values.end());
    }
    return shown;
}

bool showsAlike(const std::vector<ShownCharacter>& page, const std::vector<ShownCharacter>& served) {
    if (page.size() != served.size()) return false;
    // The formatting in force where the value was placed: what the page gives, tag by tag, the
    // first character the served text leaves without that tag.
    std::map<std::wstring, std::optional<std::wstring>> placedInto;
    const auto valueOf = [](const ShownCharacter& shown, const std::wstring& name) -> std::optional<std::wstring> {
        const auto found = std::find_if(shown.tags.begin(), shown.tags.end(),
                                        [&](const auto& tag) { return tag.first == name; });
        if (found == shown.tags.end()) return std::nullopt;
        return found->second;
    };
    std::set<std::wstring> names;
    for (const ShownCharacter& shown : page) {
        for (const auto& tag : shown.tags) names.insert(tag.first);
    }
    for (const ShownCharacter& shown : served) {
        for (const auto& tag : shown.tags) names.insert(tag.first);
    }
    for (std::size_t at = 0; at < page.size(); ++at) {
        if (page[at].character != served[at].character) return false;
        for (const std::wstring& name : names) {
            const std::optional<std::wstring> onPage = valueOf(page[at], name);
            std::optional<std::wstring> expected = valueOf(served[at], name);
            if (!expected) {
                const auto placed = placedInto.try_emplace(name, onPage).first;
                expected = placed->second;
            }
            if (onPage != expected) return false;
        }
    }
    return true;
}

}  // namespace TaggedTextRuns
