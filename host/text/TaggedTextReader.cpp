/*
 * Parses tagged text into a Document of plain text, character runs, paragraph formats, style
 * definitions and links. Parse walks the input once and holds the current paragraph and character
 * formats; tags change these, and each appended character takes a copy of what is current. ReadTag
 * cuts out a tag but leaves the escapes in its value, so that InnerTags can still split the value
 * into nested tags before Plain resolves them. Malformed tags end up as ordinary characters, and
 * well-formed tags with unknown names are dropped.
 */
#include "host/text/TaggedText.h"

#include "host/text/FontStyles.h"
#include "host/text/TextIDs.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace TaggedText {

namespace {
bool IsHex(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Needs a digit that IsHex accepts. Setting bit 0x20 folds capitals to small letters, so "A"
// (0x41) becomes "a" (0x61) and gives 10.
uint32_t HexValue(char32_t c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// "<0x" with one to six hexadecimal digits and ">" at the position: its character and
// length.
std::optional<std::pair<char32_t, size_t>> CharCode(std::u32string_view s, size_t at) {
    if (at + 4 > s.size() || s[at] != '<' || s[at + 1] != '0' || (s[at + 2] != 'x' && s[at + 2] != 'X'))
        return std::nullopt;
    uint32_t value = 0;
    size_t i = at + 3;
    while (i < s.size() && i - (at + 3) < 6 && IsHex(s[i]))
        value = value * 16 + HexValue(s[i++]);
    // A seventh digit stands where ">" must be, so longer codes are refused. For "<0x0041>" the
    // loop stops seven characters in, and the length returned is 8.
    if (i == at + 3 || i >= s.size() || s[i] != '>')
        return std::nullopt;
    // A number that is no valid character still uses up its code and yields the replacement
    // character.
    const char32_t c = TextChar::IsValid(value) ? static_cast<char32_t>(value) : kTextChar_ReplacementCharacter;
    return std::make_pair(c, i + 1 - at);
}

// The name has its escapes resolved, while the value keeps them for a later pass. The length runs
// from "<" through the closing ">", so adding it to the tag's position skips the tag.
struct Tag {
    std::u32string name;   // without "<" and ":"
    std::u32string value;  // without the closing ">"
    bool hasValue = false;
    size_t length = 0;
};

// Where each "<" of a text closes: the ">" that brings the nesting back to where it was
// before that "<", as a tag's value counts it. Found in one pass over the text, so that a
// text of many "<" that never close is not scanned to its end once for each of them.
class Closings {
public:
    // Keeps a stack of open "<": in "<a:<b>>" the ">" at 5 closes the "<" at 3 and the one at 6
    // closes the "<" at 0. Entries are added in text order, which the binary search in Closes
    // relies on.
    explicit Closings(std::u32string_view s) {
        std::vector<size_t> open;  // indices into fTags of the "<" not closed yet
        for (size_t i = 0; i < s.size(); ++i) {
            // An escaped bracket does not nest, just as in ReadTag's value loop; the two must
            // agree on this.
            if (s[i] == '\\') {
                ++i;
            } else if (s[i] == '<') {
                open.push_back(fTags.size());
                fTags.push_back({i, std::u32string_view::npos});
            } else if (s[i] == '>' && !open.empty()) {
                fTags[open.back()].second = i;
                open.pop_back();
            }
        }
    }
    // The answer is false only for a recorded "<" that stays open. A position with no entry, such
    // as an escaped "<", gives true and leaves the decision to ReadTag's own scan.
    bool Closes(size_t at) const {
        auto found = std::lower_bound(fTags.begin(), fTags.end(), std::make_pair(at, size_t{0}));
        return found == fTags.end() || found->first != at || found->second != std::u32string_view::npos;
    }

private:
    std::vector<std::pair<size_t, size_t>> fTags;  // each "<" and its closing ">", in text order
};

// The tag at the position (at a "<"); none when it does not close. Given the closings of
// the text, a tag that never closes is known as such without reading on to the end.
std::optional<Tag> ReadTag(std::u32string_view s, size_t at, const Closings* closings = nullptr) {
    Tag tag;
    size_t i = at + 1;
    for (; i < s.size(); ++i) {
        const char32_t c = s[i];
        if (c == '\\' && i + 1 < s.size()) {
            tag.name.push_back(s[++i]);
            continue;
        }
        if (c == ':' || c == '>' || c == '<')
            break;
        tag.name.push_back(c);
    }
    // Another "<" before any ":" or ">" means that this one opens no tag, and so does an empty
    // name.
    if (i >= s.size() || s[i] == '<' || tag.name.empty())
        return std::nullopt;
    if (s[i] == '>') {
        tag.length = i + 1 - at;
        return tag;
    }
    // Asked only here, because a tag without a value has already returned above and needs no
    // search for its end.
    if (closings && !closings->Closes(at))
        return std::nullopt;
    tag.hasValue = true;
    // Counts nested tags so that they stay whole in the value: "<a:<b:1>>" gives the value
    // "<b:1>", since the first ">" only brings the depth from 2 back to 1.
    int depth = 1;
    for (++i; i < s.size(); ++i) {
        const char32_t c = s[i];
        if (c == '\\' && i + 1 < s.size()) {
            // The backslash is kept with its character; otherwise an escaped "<" in the value
            // would look like a nested tag when the value is read again.
            tag.value.push_back(c);
            tag.value.push_back(s[++i]);
            continue;
        }
        if (c == '<')
            ++depth;
        else if (c == '>' && --depth == 0) {
            tag.length = i + 1 - at;
            return tag;
        }
        tag.value.push_back(c);
    }
    return std::nullopt;
}

// A value's plain text: escapes and character codes resolved. In a style's name an escaped
// ":" is the style group separator.
std::u32string Plain(std::u32string_view value, bool styleName = false) {
    std::u32string out;
    for (size_t i = 0; i < value.size(); ++i) {
        const char32_t c = value[i];
        if (c == '\\' && i + 1 < value.size()) {
            const char32_t next = value[++i];
            // In a style name "A\:B" is style B in group A, while "A<0x003A>B" is one name that
            // contains a colon.
            out.push_back(next == ':' && styleName ? kTextChar_StyleGroupSeparator : next);
        } else if (auto code = CharCode(value, i)) {
            out.push_back(code->first);
            i += code->second - 1;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Accepts a value only if the whole of it is a number, so "12pt" and an empty value give none. NaN
// is refused because it does not equal itself. The limit of 1e9 also keeps the callers' casts to
// int32_t in range.
std::optional<double> Number(std::u32string_view value) {
    const std::u32string plain = Plain(value);
    std::string narrow;
    for (char32_t c : plain) {
        if (c > 0x7F)
            return std::nullopt;
        narrow.push_back(static_cast<char>(c));
    }
    if (narrow.empty())
        return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(narrow.c_str(), &end);
    if (end != narrow.c_str() + narrow.size() || !(v == v) || v > 1e9 || v < -1e9)
        return std::nullopt;
    return v;
}

// An attribute class from a tag name "pAttrHHHH" or "cAttrHHHH" after the prefix.
std::optional<ClassID> AttrClass(std::u32string_view name, std::u32string_view prefix) {
    // At most eight digits may follow the prefix, which is what 32 bits can hold. "cAttr1F" gives
    // class 0x1F, and a value of zero counts as no attribute.
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 8 || name.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    uint32_t value = 0;
    for (char32_t c : name.substr(prefix.size())) {
        if (!IsHex(c))
            return std::nullopt;
        value = value * 16 + HexValue(c);
    }
    return value ? std::optional<ClassID>(ClassID(value)) : std::nullopt;
}

// The tags in a value, in order.
std::vector<Tag> InnerTags(std::u32string_view value) {
    std::vector<Tag> tags;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\') {
            ++i;
            continue;
        }
        if (value[i] != '<')
            continue;
        // Closings would not fit here, as they hold positions in the whole text and not in this
        // value.
        if (auto tag = ReadTag(value, i)) {
            tags.push_back(*tag);
            // Jumps over the whole tag, so tags nested deeper stay in its value and are not listed
            // themselves.
            i += tag->length - 1;
        }
    }
    return tags;
}

// Applies an attribute tag (cSize, pAttr, cAttr) to the paragraph or character overrides;
// false for another tag.
bool ApplyAttribute(const Tag& tag, TextAttributes* paragraph, TextAttributes* character) {
    if (tag.name == U"ct" || tag.name == U"cTypeface") {
        // A face the font lacks is passed over, as an unknown tag is.
        if (tag.value.empty())
            character->Remove(kTextAttrFontStyleBoss);
        else if (std::optional<double> face = FontStyles::Code(Plain(tag.value)))
            character->Set(kTextAttrFontStyleBoss, *face);
        return true;
    }
    if (tag.name == U"cp" || tag.name == U"cPosition") {
        if (tag.value.empty())
            character->Remove(kTextAttrPositionBoss);
        else if (std::optional<double> position = TextPositions::Code(Plain(tag.value)))
            character->Set(kTextAttrPositionBoss, *position);
        return true;
    }
    std::optional<ClassID> attr;
    TextAttributes* target = nullptr;
    if (tag.name == U"cSize") {
        attr = kTextAttrPointSizeBoss;
        target = character;
    } else if ((attr = AttrClass(tag.name, U"pAttr"))) {
        target = paragraph;
    } else if ((attr = AttrClass(tag.name, U"cAttr"))) {
        target = character;
    }
    // Every branch that finds an attribute also sets a target, so this returns false, for a tag
    // that is not an attribute.
    if (!attr || !target)
        return attr.has_value();
    // An empty value takes the override away, which is how the writer marks an attribute that has
    // ended. A value that is no number, or a point size outside 0 to 10000, changes nothing, but
    // the tag still counts as known.
    if (tag.value.empty()) {
        target->Remove(*attr);
    } else if (std::optional<double> v = Number(tag.value)) {
        if (*attr != kTextAttrPointSizeBoss || (*v > 0 && *v <= 10000))
            target->Set(*attr, *v);
    }
    return true;
}

// Splits a value such as "Body=<BasedOn:Base><cSize:12>" into the name Body, the base Base and a
// point size of 12. Without a "=" the whole value is the name and the style has no attributes.
StyleDefinition Definition(std::u32string_view value, bool character) {
    StyleDefinition def;
    def.character = character;
    // The name runs to the first "=" outside tags.
    size_t split = value.size();
    int depth = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\') {
            ++i;
            continue;
        }
        if (value[i] == '<')
            ++depth;
        else if (value[i] == '>')
            --depth;
        else if (value[i] == '=' && depth == 0) {
            split = i;
            break;
        }
    }
    def.name = Plain(value.substr(0, split), true);
    if (split >= value.size())
        return def;
    // A character style has no place for paragraph attributes, so they land here and are dropped;
    // a paragraph style takes both kinds into its own attributes.
    TextAttributes unused;
    for (const Tag& tag : InnerTags(value.substr(split + 1))) {
        if (tag.name == U"BasedOn")
            def.basedOn = Plain(tag.value, true);
        else if (tag.name == U"Nextstyle")
            def.next = Plain(tag.value, true);
        else
            ApplyAttribute(tag, character ? &unused : &def.attributes, &def.attributes);
    }
    return def;
}
}  // namespace

Document Parse(std::u32string_view s) {
    const Closings closings(s);
    Document doc;
    Format paragraph;
    Format character;
    // The index in doc.links of the link being laid over the text; it counts only while linkLeft,
    // the number of characters still to cover, is above zero.
    int32_t link = -1;
    int32_t linkLeft = 0;
    // True until the first character, style or attribute tag. Line breaks are dropped until then,
    // so those after the encoding tag and the definitions make no empty paragraphs.
    bool inHeader = true;
    size_t i = 0;
    if (!s.empty() && s[0] == kTextChar_ZeroWidthNonbreakingSpace)
        i = 1;

    // Every character of the text comes through here, which keeps the run lengths equal to the
    // text's length. A run grows only while both format and link stay the same, so two links side
    // by side get separate runs.
    auto append = [&](char32_t c) {
        inHeader = false;
        doc.text.push_back(c);
        const int32_t runLink = linkLeft > 0 ? link : -1;
        if (linkLeft > 0)
            --linkLeft;
        if (!doc.runs.empty() && doc.runs.back().format == character && doc.runs.back().link == runLink)
            ++doc.runs.back().length;
        else
            doc.runs.push_back(Document::Run{1, character, runLink});
        // The format is taken at the return, so a paragraph tag in the middle of a paragraph
        // applies to all of it.
        if (c == kTextChar_CR)
            doc.paragraphs.push_back(paragraph);
    };

    while (i < s.size()) {
        const char32_t c = s[i];
        if (c == '\\') {
            if (i + 1 < s.size()) {
                append(s[i + 1]);
                i += 2;
            } else {
                ++i;  // a backslash at the very end escapes nothing
            }
            continue;
        }
        if (c == kTextChar_CR || c == kTextChar_LF) {
            // CR followed by LF is one line break, and a lone LF becomes a return.
            i += c == kTextChar_CR && i + 1 < s.size() && s[i + 1] == kTextChar_LF ? 2 : 1;
            if (!inHeader)
                append(kTextChar_CR);
            continue;
        }
        if (c != '<') {
            append(c);
            ++i;
            continue;
        }
        // Must come before ReadTag, which would take "<0x41>" for a tag without a value, and the
        // character would be lost.
        if (auto code = CharCode(s, i)) {
            append(code->first);
            i += code->second;
            continue;
        }
        const std::optional<Tag> tag = ReadTag(s, i, &closings);
        if (!tag) {
            append(c);  // a "<" that opens no tag is a character
            ++i;
            continue;
        }
        i += tag->length;
        const std::u32string& name = tag->name;
        if (!tag->hasValue) {
            if (inHeader && doc.text.empty() && (name.starts_with(U"UNICODE-") || name.starts_with(U"ASCII-")))
                doc.hasEncoding = true;
            continue;
        }
        if (name == U"dps" || name == U"DefineParaStyle") {
            doc.definitions.push_back(Definition(tag->value, false));
        } else if (name == U"dcs" || name == U"DefineCharStyle") {
            doc.definitions.push_back(Definition(tag->value, true));
        } else if (name == U"pstyle" || name == U"ParaStyle") {
            inHeader = false;
            // Only the style changes; overrides from earlier tags stay in force until a tag sets
            // or removes them.
            paragraph.style = Plain(tag->value, true);
        } else if (name == U"cstyle" || name == U"CharStyle") {
            inHeader = false;
            character.style = Plain(tag->value, true);
        } else if (name == U"Hyperlink") {
            LinkSource source;
            source.start = static_cast<TextIndex>(doc.text.size());
            for (const Tag& inner : InnerTags(tag->value)) {
                if (inner.name == U"HyperlinkName")
                    source.name = Plain(inner.value);
                else if (inner.name == U"HyperlinkDest")
                    source.destination = Plain(inner.value);
                else if (inner.name == U"HyperlinkDestKey")
                    source.destinationKey = static_cast<int32_t>(Number(inner.value).value_or(0));
                else if (inner.name == U"HyperlinkLength")
                    source.length = static_cast<int32_t>(Number(inner.value).value_or(0));
            }
            // A link without a usable length is left out. A new link ends one that is still
            // running, because it takes over both link and linkLeft.
            if (source.length > 0 && source.length < (1 << 26)) {
                doc.links.push_back(source);
                link = static_cast<int32_t>(doc.links.size()) - 1;
                linkLeft = source.length;
            }
        } else if (name == U"HyperlinkDestDefn") {
            LinkDestination destination;
            for (const Tag& inner : InnerTags(tag->value)) {
                if (inner.name == U"HyperlinkDestName")
                    destination.name = Plain(inner.value);
                else if (inner.name == U"HyperlinkDestKey")
                    destination.key = static_cast<int32_t>(Number(inner.value).value_or(0));
                else if (inner.name == U"HyperlinkDestUrl")
                    destination.url = Plain(inner.value);
                else if (inner.name == U"Hidden")
                    destination.hidden = Number(inner.value).value_or(0) != 0;
            }
            // Destinations may stand after the links that name them, since links are matched to
            // them only on import.
            doc.destinations.push_back(destination);
        } else if (ApplyAttribute(*tag, &paragraph.overrides, &character.overrides)) {
            inHeader = false;
        }
    }
    // The last paragraph, which the story's final return will end.
    doc.paragraphs.push_back(paragraph);
    // A link may claim more characters than follow it: one that starts at 10 with length 5 in a
    // text of 12 is cut to 2.
    for (LinkSource& source : doc.links)
        source.length = std::min<int32_t>(source.length, static_cast<int32_t>(doc.text.size()) - source.start);
    return doc;
}

}  // namespace TaggedText
