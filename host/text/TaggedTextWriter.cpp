/*
 * Writes a range of a story as tagged text in bytes, in a form that Parse reads back. Writer.Run
 * produces the body and, as it goes, collects the styles and link destinations it meets;
 * Definitions and Destinations then print those lists, so they must be called after it. Write puts
 * the definitions ahead of the body and the destinations behind it, then encodes the whole as
 * ASCII with character codes or as two-byte units. Formats go out as differences from what the
 * tags so far have set, matching the state Parse keeps.
 */
#include "host/text/TaggedText.h"

#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/text/IHyperlinkTable.h"
#include "host/text/FontStyles.h"
#include "host/text/IStyleInfo.h"
#include "host/text/TextStyles.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>

namespace TaggedText {

namespace {
// Widens byte by byte, so it is right for ASCII input only.
std::u32string Ascii(std::string_view s) {
    return std::u32string(s.begin(), s.end());
}

// Gives the shortest digits that read back as the same double, whatever the locale: 12.0 becomes
// "12" and 0.1 stays "0.1".
std::u32string NumberText(double v) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return Ascii(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

std::u32string Hex(uint32_t v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%X", v);
    return Ascii(buffer);
}

// A value's characters as a tag holds them: tag characters escaped; in a style name the
// group separator is "\:" and a colon its character code; elsewhere a colon and "=" are
// escaped.
std::u32string Escaped(std::u32string_view value, bool styleName) {
    std::u32string out;
    for (char32_t c : value) {
        if (c == '<' || c == '>' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == kTextChar_StyleGroupSeparator) {
            out += U"\\:";
        } else if (c == ':' || c == '=') {
            // The reader takes "\:" in a style name for the group separator, so a real colon needs
            // a code: "A:B" is written "A<0x003A>B".
            if (styleName)
                out += U"<0x" + std::u32string(c == ':' ? U"003A" : U"003D") + U">";
            else
                out += std::u32string(1, '\\') + c;
        } else if (c < 0x20) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "<0x%04X>", static_cast<unsigned>(c));
            out += Ascii(buffer);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::u32string StyleName(const Database* db, UID style) {
    return TextConvert::ToUTF32(TextStyles::GetFullName(db, style).GetUTF16());
}

// Filled by position in Writer's constructor, so the order of the fields must match both lists
// there.
struct Names {
    std::u32string pstyle, cstyle, dps, dcs, typeface, position;
};

// Serves one export: the lists of styles and destinations build up in Run and are not cleared. It
// keeps a reference to the content, which must outlive it.
class Writer {
public:
    Writer(const Database* db, const StoryContent& content, bool abbreviated)
        : fDb(db),
          fContent(content),
          fNames(abbreviated ? Names{U"pstyle", U"cstyle", U"dps", U"dcs", U"ct", U"cp"}
                             : Names{U"ParaStyle", U"CharStyle", U"DefineParaStyle", U"DefineCharStyle", U"cTypeface",
                                     U"cPosition"}) {
        InterfacePtr<IStyleGroupManager> para = TextStyles::QueryManager(db, IStyleInfo::kParagraphStyle);
        InterfacePtr<IStyleGroupManager> chars = TextStyles::QueryManager(db, IStyleInfo::kCharacterStyle);
        // A root style is written as an empty name and gets no definition; see Name and Use.
        fParaRoot = para ? para->GetRootStyleUID() : kInvalidUID;
        fCharRoot = chars ? chars->GetRootStyleUID() : kInvalidUID;
        fLinks = Query<IHyperlinkTable>(DocAccess::GetDocument(db));
    }

    std::u32string Run(TextIndex start, TextIndex end) {
        std::u32string body;
        // This and writtenPara mirror the formats a reader holds after the tags written so far.
        // Both start empty, as they do in Parse, and must be updated whenever a difference is
        // written.
        TextFormat writtenChar;
        TextAttributes writtenPara;
        int32_t linkLeft = 0;
        // The runs and the paragraphs are followed in step with the characters, so that a long
        // story is written in one pass.
        const std::vector<CharRun>& runs = fContent.GetCharRuns();
        size_t run = 0;
        TextIndex runEnd = runs.empty() ? 0 : runs[0].length;
        const int32_t lastParagraph = fContent.GetParagraphCount() - 1;
        int32_t paragraph = start < end ? fContent.GetParagraphIndex(start) : 0;
        for (TextIndex i = start; i < end; ++i) {
            const UTF32TextChar c = fContent.CharAt(i);
            // The first character of the range opens a paragraph even in mid-paragraph, so that a
            // partial export still names its style.
            if (i == start || StoryContent::IsParagraphEnd(fContent.CharAt(i - 1))) {
                if (i != start)
                    ++paragraph;
                const TextFormat& para = fContent.GetParagraphFormat(std::min(paragraph, lastParagraph));
                Use(para.style, false);
                body += U"<" + fNames.pstyle + U":" + Name(para.style, fParaRoot) + U">";
                body += Diff(writtenPara, para.overrides, U"pAttr");
                writtenPara = para.overrides;
            }
            // These characters are left out of the body. The check stands after the paragraph
            // tags, so a paragraph that begins with such a character still gets its style.
            if (c == kTextChar_ZeroWidthNonbreakingSpace || c == kTextChar_ObjectReplacementCharacter ||
                TextChar::IsTableChar(c))
                continue;
            // With runs of 3 and 4 characters, runEnd is 3 at first and 7 from position 3 on. It
            // loops because the range may start several runs in, and because the characters
            // skipped above do not advance the runs.
            while (i >= runEnd && run + 1 < runs.size())
                runEnd += runs[++run].length;
            TextFormat format = runs.empty() ? fContent.GetCharFormat(i) : runs[run].format;
            const int32_t here = static_cast<int32_t>(format.overrides.Get(kTextAttrHyperlinkBoss).value_or(0));
            // The link goes out as a Hyperlink tag, so its attribute must not also appear as a
            // cAttr tag or split the format where a link begins.
            format.overrides.Remove(kTextAttrHyperlinkBoss);
            if (!(format == writtenChar)) {
                if (format.style != writtenChar.style) {
                    Use(format.style, true);
                    body += U"<" + fNames.cstyle + U":" + Name(format.style, fCharRoot) + U">";
                }
                body += Diff(writtenChar.overrides, format.overrides, U"cAttr");
                writtenChar = format;
            }
            // The tag stands before the link's first character and covers a counted length, so
            // none is written again until the count runs out. An unknown key leaves the count at 0
            // and its text goes out without a link.
            if (here != 0 && linkLeft == 0)
                body += LinkTag(here, i, end, &linkLeft);
            body += Character(c);
            if (linkLeft > 0)
                --linkLeft;
        }
        return body;
    }

    // Bases come before the styles built on them, because Use stores them in that order. A
    // paragraph style Body of size 12 based on Base, with no next style, reads
    // "<dps:Body=<BasedOn:Base><cSize:12>>" in the short form.
    std::u32string Definitions() const {
        std::u32string out;
        for (const auto& [style, character] : fUsed) {
            InterfacePtr<IStyleInfo> info = Query<IStyleInfo>(fDb, style);
            if (!info)
                continue;
            std::u32string attrs;
            const UID root = character ? fCharRoot : fParaRoot;
            if (info->GetBasedOn().IsValid() && info->GetBasedOn() != root)
                attrs += U"<BasedOn:" + Escaped(StyleName(fDb, info->GetBasedOn()), true) + U">";
            if (!character && info->GetNextStyle().IsValid())
                attrs += U"<Nextstyle:" + Escaped(StyleName(fDb, info->GetNextStyle()), true) + U">";
            // Compared with an empty set, every attribute of the style is a difference and is
            // written.
            attrs += Diff(TextAttributes(), info->GetAttributes(), character ? U"cAttr" : U"pAttr", true);
            out += U"<" + (character ? fNames.dcs : fNames.dps) + U":" + Escaped(StyleName(fDb, style), true);
            out += attrs.empty() ? U">" : U"=" + attrs + U">";
            out += U"\r";
        }
        return out;
    }

    std::u32string Destinations() const {
        std::u32string out;
        // Holds only destinations that LinkTag met, so those not used in the range are left out.
        for (int32_t key : fDestinations) {
            const HyperlinkDestination* d = fLinks ? fLinks->FindDestination(key) : nullptr;
            if (!d)
                continue;
            out += U"<HyperlinkDestDefn:=<HyperlinkDestName:" +
                   Escaped(TextConvert::ToUTF32(d->name.GetUTF16()), false) + U"><HyperlinkDestKey:" +
                   NumberText(d->key) + U"><HyperlinkDestUrl:" +
                   Escaped(TextConvert::ToUTF32(d->url.GetUTF16()), false) + U"><Hidden:" + (d->hidden ? U"1" : U"0") +
                   U">>";
        }
        return out;
    }

private:
    // The empty name for a root or invalid style is what the importer resolves to the default
    // paragraph style or to no character style.
    std::u32string Name(UID style, UID root) const {
        return style.IsValid() && style != root ? Escaped(StyleName(fDb, style), true) : std::u32string();
    }

    // Remembers a style (and the styles it is based on, first) for the definitions.
    void Use(UID style, bool character, int depth = 0) {
        const UID root = character ? fCharRoot : fParaRoot;
        // A style is stored only after its base, so the search cannot catch a ring of bases; the
        // depth limit ends that recursion.
        if (!style.IsValid() || style == root || depth > 32 ||
            std::find(fUsed.begin(), fUsed.end(), std::make_pair(style, character)) != fUsed.end())
            return;
        if (InterfacePtr<IStyleInfo> info = Query<IStyleInfo>(fDb, style); info)
            Use(info->GetBasedOn(), character, depth + 1);
        fUsed.emplace_back(style, character);
    }

    // The tags that take attributes from one set to the other; among character attributes and
    // in style definitions the point size reads "cSize", and a face of the font and a position
    // on the line their own tags with the face's or the position's name.
    std::u32string Diff(const TextAttributes& from, const TextAttributes& to, std::u32string_view prefix,
                        bool definition = false) const {
        std::u32string out;
        // Paragraph overrides keep the numbered form even for the point size, because the reader
        // applies "cSize" to the characters.
        const bool named = prefix == U"cAttr" || definition;
        auto tagName = [&](ClassID attr) {
            if (named && attr == kTextAttrPointSizeBoss)
                return std::u32string(U"cSize");
            return std::u32string(prefix) + Hex(attr.Get());
        };
        // The tag of an attribute whose values have names.
        auto namingTag = [&](ClassID attr) -> const std::u32string* {
            if (named && attr == kTextAttrFontStyleBoss)
                return &fNames.typeface;
            if (named && attr == kTextAttrPositionBoss)
                return &fNames.position;
            return nullptr;
        };
        // An attribute that has ended is written with an empty value, such as "<cSize:>", which
        // the reader takes as its removal.
        for (const auto& [attr, value] : from.GetValues())
            if (!to.Has(attr))
                out += U"<" + (namingTag(attr) ? *namingTag(attr) : tagName(attr)) + U":>";
        for (const auto& [attr, value] : to.GetValues()) {
            if (from.Get(attr) == value)
                continue;
            // A face or position without a name falls back to the numbered tag with its number, so
            // the value is not lost.
            const std::optional<std::u32string> name =
                !namingTag(attr)                ? std::nullopt
                : attr == kTextAttrFontStyleBoss ? FontStyles::Name(value)
                                                 : TextPositions::Name(value);
            out += name ? U"<" + *namingTag(attr) + U":" + Escaped(*name, false) + U">"
                        : U"<" + tagName(attr) + U":" + NumberText(value) + U">";
        }
        return out;
    }

    // Returns the opening tag and puts in left how many characters it covers; left stays untouched
    // when the table has no such link.
    std::u32string LinkTag(int32_t key, TextIndex at, TextIndex end, int32_t* left) {
        const Hyperlink* h = fLinks ? fLinks->FindHyperlink(key) : nullptr;
        if (!h)
            return {};
        int32_t length = 0;
        for (TextIndex i = at; i < end; ++i) {
            const UTF32TextChar c = fContent.CharAt(i);
            // Must skip the same characters as Run, since the length counts only what is written:
            // a link over five characters with one object among them has length 4.
            if (c == kTextChar_ZeroWidthNonbreakingSpace || c == kTextChar_ObjectReplacementCharacter ||
                TextChar::IsTableChar(c))
                continue;
            // Stops at the first character of another link or of none. The bound at end likewise
            // keeps a link that runs past the range to the part inside it.
            if (fContent.GetCharFormat(i).overrides.Get(kTextAttrHyperlinkBoss).value_or(0) != key)
                break;
            ++length;
        }
        *left = length;
        const HyperlinkDestination* d = fLinks->FindDestination(h->destinationKey);
        // Each destination is remembered once, however many links lead to it.
        if (d && std::find(fDestinations.begin(), fDestinations.end(), d->key) == fDestinations.end())
            fDestinations.push_back(d->key);
        return U"<Hyperlink:=<HyperlinkName:" + Escaped(TextConvert::ToUTF32(h->name.GetUTF16()), false) +
               U"><HyperlinkDest:" + (d ? Escaped(TextConvert::ToUTF32(d->name.GetUTF16()), false) : U"") +
               U"><HyperlinkDestKey:" + NumberText(h->destinationKey) + U"><HyperlinkLength:" + NumberText(length) +
               U">>";
    }

    static std::u32string Character(UTF32TextChar c) {
        // Stands before the test for control characters, so that a return stays a bare return,
        // which the reader takes as the end of a paragraph. A tab also goes out as it is.
        if (c == kTextChar_CR)
            return U"\r";
        if (c == '<' || c == '>' || c == '\\')
            return std::u32string(1, '\\') + c;
        if (c < 0x20 && c != kTextChar_Tab) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "<0x%04X>", static_cast<unsigned>(c));
            return Ascii(buffer);
        }
        return std::u32string(1, c);
    }

    const Database* fDb;
    const StoryContent& fContent;
    Names fNames;
    UID fParaRoot;
    UID fCharRoot;
    InterfacePtr<IHyperlinkTable> fLinks;
    // Pairs a style with true for a character style. The order matters, so this is a list and not
    // a set.
    std::vector<std::pair<UID, bool>> fUsed;
    std::vector<int32_t> fDestinations;
};
}  // namespace

std::string Write(const Database* db, const StoryContent& content, TextIndex start, TextIndex end, int32_t encoding,
                  int32_t tagForm) {
    // The start is clamped first and then bounds the end, so a reversed range comes out empty: 8
    // to 3 in a length of 10 becomes 8 to 8.
    start = std::clamp<TextIndex>(start, 0, content.Length());
    end = std::clamp<TextIndex>(end, start, content.Length());
    Writer writer(db, content, tagForm == 1);
    // Must run before Definitions and Destinations, although the definitions come first in the
    // text.
    const std::u32string body = writer.Run(start, end);
    std::u32string text = encoding == 1 ? U"<ASCII-MAC>\r" : U"<UNICODE-MAC>\r";
    text += writer.Definitions();
    text += body;
    text += writer.Destinations();

    std::string bytes;
    for (char32_t c : text) {
        if (encoding == 1) {
            if (c < 0x80) {
                bytes.push_back(static_cast<char>(c));
            } else {
                char buffer[16];
                // U+00E9 becomes "<0x00E9>". Characters above U+FFFF take five or six digits,
                // which CharCode accepts, and the codes are resolved in names and values as well
                // as in the body.
                std::snprintf(buffer, sizeof buffer, "<0x%04X>", static_cast<unsigned>(c));
                bytes += buffer;
            }
            continue;
        }
        // Each UTF-16 unit is written high byte first, so U+00E9 gives the bytes 00 E9; a
        // character above U+FFFF takes two units and four bytes.
        for (char16_t unit : TextConvert::ToUTF16(std::u32string_view(&c, 1))) {
            bytes.push_back(static_cast<char>(unit >> 8));
            bytes.push_back(static_cast<char>(unit & 0xFF));
        }
    }
    return bytes;
}

}  // namespace TaggedText
