/*
 * Rewrites strings between server markup, plain text and the notation of a retrieval format,
 * guided by the conversion table. markupInFormat walks the markup itself, because a tag has to be
 * split into name, start or stop before the table can be asked. markupAsText and textInFormat
 * instead build a list of search and replacement pairs from the table and hand it to one shared
 * scanner. Each scan runs once from left to right and does not read its own output again, so
 * inserted text is not converted twice. Nothing is kept between calls.
 */
#include "tools/karn-sim/MarkupFormat.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <string_view>

namespace karnsim {
namespace {

// When several entries share format and name, the first in table order wins. The pointer leads
// into the caller's vector and holds as long as that vector is unchanged.
const Conversion* conversionNamed(std::string_view name, const std::vector<Conversion>& conversions,
                                  const std::string& format)
{
    for (const Conversion& conversion : conversions) {
        if (conversion.format == format && conversion.name == name) {
            return &conversion;
        }
    }
    return nullptr;
}

// The text an escaped character stands for in the format.
std::string escapedCharacter(std::string_view entity, const std::vector<Conversion>& conversions,
                             const std::string& format)
{
    // The ampersand bypasses the table: an entry for it would have no effect here.
    if (entity == "&amp;") {
        return "&";
    }
    const std::string_view name = entity == "&lt;" ? "lt" : "gt";
    const Conversion* conversion = conversionNamed(name, conversions, format);
    if (conversion != nullptr && conversion->convStart) {
        return *conversion->convStart;
    }
    return entity == "&lt;" ? "<" : ">";
}

// The one character a conversion's start text stands for: an escaped character ("\\<") or a
// character code ("<0x0009>", as UTF-8); none for any other start text.
std::optional<std::string> characterOf(const std::string& start)
{
    if (start.size() == 2 && start[0] == '\\') {
        return start.substr(1);
    }
    // Five to ten characters leave room for one to six hex digits, so the code is at most 0xFFFFFF
    // and the sum below cannot overflow.
    if (start.size() < 5 || start.compare(0, 3, "<0x") != 0 || start.back() != '>' || start.size() > 10) {
        return std::nullopt;
    }
    unsigned long code = 0;
    for (std::size_t i = 3; i + 1 < start.size(); ++i) {
        const char c = start[i];
        const int digit = c >= '0' && c <= '9' ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0) {
            return std::nullopt;
        }
        code = code * 16 + static_cast<unsigned long>(digit);
    }
    // UTF-8 by size of the code: 0x09 stays one byte, 0xE9 becomes C3 A9 and 0x2013 becomes E2 80
    // 93. Codes from 0x10000 on count as no character.
    std::string utf8;
    if (code < 0x80) {
        utf8 += static_cast<char>(code);
    } else if (code < 0x800) {
        utf8 += static_cast<char>(0xC0 | (code >> 6));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        utf8 += static_cast<char>(0xE0 | (code >> 12));
        utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        return std::nullopt;
    }
    return utf8;
}

// The text with each of the forms, tried in order at every place, replaced by its text.
std::string replaced(const std::string& text, const std::vector<std::pair<std::string, std::string>>& forms)
{
    std::string result;
    result.reserve(text.size());
    std::size_t at = 0;
    // The scan resumes behind the matched form, so "&amp;lt;" gives "&lt;" and not "<". No form
    // may be empty: it would match everywhere and advance by nothing, and the loop would not end.
    while (at < text.size()) {
        const std::string_view rest(text.data() + at, text.size() - at);
        const auto form = std::find_if(forms.begin(), forms.end(), [&](const auto& candidate) {
            return rest.substr(0, candidate.first.size()) == candidate.first;
        });
        if (form == forms.end()) {
            result += text[at++];
            continue;
        }
        result += form->second;
        at += form->first.size();
    }
    return result;
}

// The client writes the host's paragraph return (CR LF) as a bare LF; in a format the return is
// the host's again. A CR LF already there stays one.
const std::pair<std::string, std::string> kLineEnds[] = {{"\r\n", "\r\n"}, {"\n", "\r\n"}};

}  // namespace

std::string markupInFormat(const std::string& markup, const std::vector<Conversion>& conversions,
                           const std::string& format)
{
    if (format.empty()) {
        return markup;
    }
    std::string result;
    result.reserve(markup.size());
    std::size_t at = 0;
    while (at < markup.size()) {
        // The look back is into the input, not the result, so the LF of an existing CR LF falls
        // through and is copied as it is.
        if (markup[at] == '\n' && (at == 0 || markup[at - 1] != '\r')) {
            result += "\r\n";
            ++at;
            continue;
        }
        if (markup[at] == '&') {
            const std::string_view rest(markup.data() + at, markup.size() - at);
            bool replaced = false;
            for (const std::string_view entity : {"&lt;", "&gt;", "&amp;"}) {
                if (rest.substr(0, entity.size()) == entity) {
                    result += escapedCharacter(entity, conversions, format);
                    at += entity.size();
                    replaced = true;
                    break;
                }
            }
            if (!replaced) {
                result += markup[at++];
            }
            continue;
        }
        // A "<" with no ">" after it is no tag and is copied as a plain character.
        const std::size_t close = markup[at] == '<' ? markup.find('>', at) : std::string::npos;
        if (close == std::string::npos) {
            result += markup[at++];
            continue;
        }
        std::string_view tag(markup.data() + at + 1, close - at - 1);
        const bool stop = !tag.empty() && tag.front() == '/';
        const bool single = !tag.empty() && tag.back() == '/';
        if (stop) {
            tag.remove_prefix(1);
        }
        if (single) {
            tag.remove_suffix(1);
        }
        // Everything between the brackets is compared as the name, so a tag with attributes
        // matches no entry that holds the bare name. "</i>" takes the stop text of "i", while
        // "<i>" and "<br/>" take start texts.
        const Conversion* conversion = conversionNamed(tag, conversions, format);
        const std::optional<std::string>& text =
            conversion == nullptr ? std::nullopt : (stop ? conversion->convStop : conversion->convStart);
        if (text) {
            result += *text;
        } else {
            // A named tag whose entry lacks the wanted text also stays. It is copied whole, so a
            // line end inside it is left alone.
            result.append(markup, at, close + 1 - at);
        }
        at = close + 1;
    }
    return result;
}

std::string markupAsText(const std::string& markup, const std::vector<Conversion>& conversions,
                         const std::string& format)
{
    std::vector<std::pair<std::string, std::string>> forms = {{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
    for (const Conversion& conversion : conversions) {
        // An entry with a stop text encloses content and cannot stand for a single character.
        if (conversion.format != format || !conversion.convStart || conversion.convStop) {
            continue;
        }
        if (const std::optional<std::string> character = characterOf(*conversion.convStart)) {
            // With a start text of "<0x0009>", an entry named "tab" turns "<tab/>" into one tab
            // character.
            forms.emplace_back("<" + conversion.name + "/>", *character);
        }
    }
    return replaced(markup, forms);
}

std::string textInFormat(const std::string& text, const std::vector<Conversion>& conversions,
                         const std::string& format)
{
    if (format.empty()) {
        return text;
    }
    std::vector<std::pair<std::string, std::string>> forms;
    bool escapes = false;
    for (const Conversion& conversion : conversions) {
        if (conversion.format != format || !conversion.convStart || conversion.convStop) {
            continue;
        }
        const std::optional<std::string> character = characterOf(*conversion.convStart);
        // A line end of a text is a paragraph return; an entry standing for the line-end
        // character ("br") is the forced line break within a paragraph.
        if (!character || *character == "\n" || *character == "\r") {
            continue;
        }
        forms.emplace_back(*character, *conversion.convStart);
        // One start text that begins with a backslash makes the backslash special for the whole
        // format. A format that uses character codes alone keeps its backslashes single.
        escapes = escapes || conversion.convStart->front() == '\\';
    }
    if (escapes) {
        // Placed ahead of the table's forms, so an entry for the backslash cannot take precedence.
        // With "<" written as "\<", the text "a\<" becomes "a\\\<": the doubled backslash, then
        // the escaped bracket.
        forms.insert(forms.begin(), {"\\", "\\\\"});
    }
    forms.insert(forms.begin(), std::begin(kLineEnds), std::end(kLineEnds));
    return replaced(text, forms);
}

}  // namespace karnsim
