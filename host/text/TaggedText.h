#pragma once

#include "host/db/UID.h"
#include "host/text/StoryContent.h"
#include "host/text/TextAttributes.h"

#include <cstdint>
#include <string>
#include <vector>

class Database;

// The tagged-text dialect of the host.
//
// A text starts with its encoding tag ("<UNICODE-MAC>", "<ASCII-MAC>"), then header lines of
// definitions, then the body. Tags are "<" name ":" value ">", the value itself possibly
// holding tags; a tag with an empty value resets what the tag with a value set. A
// backslash makes the next character plain; "<0x" and one to six hexadecimal digits and
// ">" stand for the character of that code. In the body a return, a line feed, or both
// end a paragraph.
//
//   <dps:NAME=ATTRS>  <DefineParaStyle:...>  a paragraph style (made when missing)
//   <dcs:NAME=ATTRS>  <DefineCharStyle:...>  a character style; "=ATTRS" may be left out
//   ATTRS: <BasedOn:NAME> <Nextstyle:NAME> <cSize:N> <pAttrHHHH:N> <cAttrHHHH:N>
//   <pstyle:NAME>  <ParaStyle:NAME>   the paragraph style, from this paragraph on
//   <cstyle:NAME>  <CharStyle:NAME>   the character style, from here on
//   <cSize:N>                         the point size, from here on
//   <ct:FACE>  <cTypeface:FACE>       the face of the font ("Regular", "Italic", "Bold",
//                                     "Bold Italic"; see FontStyles.h), from here on
//   <pAttrHHHH:N>  <cAttrHHHH:N>      another paragraph or character attribute by class
//   <Hyperlink:=<HyperlinkName:NAME><HyperlinkDest:DEST><HyperlinkDestKey:K><HyperlinkLength:L>>
//                                     the next L characters are a hyperlink's source
//   <HyperlinkDestDefn:=<HyperlinkDestName:DEST><HyperlinkDestKey:K><HyperlinkDestUrl:URL><Hidden:1>>
//
// Style names are full names: a style group's name and the name inside it are joined by
// "\:". Other tags, and faces the font lacks, are read and ignored. A "<" whose tag never
// closes is a character; the reader finds where every "<" closes in one pass, so that a text
// of many unclosed tags is read in time proportional to its length.
namespace TaggedText {

struct Format {
    std::u32string style;  // a full name; empty: the default (reset)
    TextAttributes overrides;
    friend bool operator==(const Format&, const Format&) = default;
};

struct StyleDefinition {
    std::u32string name;
    bool character = false;
    std::u32string basedOn;
    std::u32string next;
    TextAttributes attributes;
};

struct LinkSource {
    TextIndex start = 0;
    int32_t length = 0;
    std::u32string name;
    std::u32string destination;
    int32_t destinationKey = 0;
};

struct LinkDestination {
    std::u32string name;
    std::u32string url;
    int32_t key = 0;
    bool hidden = false;
};

// A text read: its characters (paragraph ends as returns, no final return), the format of
// each paragraph (one more than the returns), the character runs, and what the header and
// the hyperlink tags defined.
struct Document {
    bool hasEncoding = false;
    std::u32string text;
    std::vector<Format> paragraphs;
    struct Run {
        int32_t length = 0;
        Format format;
        int32_t link = -1;  // index into links
    };
    std::vector<Run> runs;
    std::vector<StyleDefinition> definitions;
    std::vector<LinkSource> links;
    std::vector<LinkDestination> destinations;
};

Document Parse(std::u32string_view input);

// The tagged text of [start, end) of a story in the database, as the bytes of the encoding
// (0: UTF-16 big-endian, 1: 7-bit) with full (0) or abbreviated (1) tag names.
std::string Write(const Database* db, const StoryContent& content, TextIndex start, TextIndex end, int32_t encoding,
                  int32_t tagForm);

// Makes the read text a new story without frames in the database (inside a command):
// the styles it names are found or made, its hyperlinks join the document's table.
UID Import(Database* db, const Document& document);

}  // namespace TaggedText
