#pragma once

#include "host/db/UIDRef.h"
#include "host/doc/PMRect.h"
#include "host/doc/testsupport/PageDump.h"
#include "host/text/TextChars.h"

#include <string>
#include <utility>
#include <vector>

namespace docfixture {

class DocumentBuilder;

// Builds text into fixture documents through the text model's own commands, after the
// document builder made the document: stories, styles, tags and tables. Like the document
// builder, each step leaves the undo history empty, and a step that fails returns the null
// reference (or false) with the reason in GetLastError. Texts are UTF-8; "\r" ends a
// paragraph.
class TextBuilder {
public:
    explicit TextBuilder(DocumentBuilder& builder) : fBuilder(builder) {}

    // A text frame showing a new story with the text.
    UIDRef TextFrame(int32_t pageIndex, const PMRect& rect, const std::string& text, int32_t columns = 1,
                     const PMRect& inset = PMRect(), const std::string& layer = "");
    // The story a text frame shows, made when it has none.
    UIDRef Story(const UIDRef& frame);
    // Threads the frames in order (the first frame's story runs on into the others).
    bool Thread(const std::vector<UIDRef>& frames);
    bool Insert(const UIDRef& story, TextIndex at, const std::string& text);
    bool Delete(const UIDRef& story, TextIndex start, TextIndex end);

    // A style (point size 0: none set; basedOn "": the root), in the group of that full
    // name ("" the top; made when missing, "\xEE\x80\x8B" (U+E00B) separating groups).
    UIDRef ParagraphStyle(const std::string& name, double pointSize = 0, const std::string& basedOn = "",
                          const std::string& group = "");
    UIDRef CharacterStyle(const std::string& name, double pointSize = 0, const std::string& group = "");
    bool ApplyParagraphStyle(const UIDRef& story, TextIndex start, TextIndex end, const UIDRef& style);
    bool ApplyCharacterStyle(const UIDRef& story, TextIndex start, TextIndex end, const UIDRef& style);
    bool PointSize(const UIDRef& story, TextIndex start, TextIndex end, double size);

    // An element of the tag over [start, end) with the attributes, in their order.
    UIDRef Tag(const UIDRef& story, TextIndex start, TextIndex end, const std::string& tag,
               const std::vector<std::pair<std::string, std::string>>& attributes = {});
    // A table of single empty cells at the index.
    UIDRef Table(const UIDRef& story, TextIndex at, int32_t headerRows, int32_t bodyRows, int32_t footerRows,
                 int32_t columns, double rowHeight = 0, double columnWidth = 50);
    // Puts text at the end of a cell's text.
    bool CellText(const UIDRef& table, int32_t row, int32_t column, const std::string& text);
    // Rows of a fixed height (they do not grow with their content).
    bool FixRowHeights(const UIDRef& table, double height);

    const std::string& GetLastError() const { return fError; }

private:
    bool Check(bool ok, const std::string& reason);
    void Settle();

    DocumentBuilder& fBuilder;
    std::string fError;
};

// A story's characters made readable: a return "\r", a line feed "\n", a tab "\t", an
// element's markers "{" and "}", an inline's anchor "@", a table "[[", its cells' ends
// "|" and its end "]]".
std::string ReadableText(const std::u32string& text);
// The characters a text frame shows, made readable; empty for no text frame.
std::string FrameText(const UIDRef& frame);
// The whole text of a story, made readable.
std::string StoryText(const UIDRef& story);
// The options with the text of each text frame in the page dump.
DumpOptions WithFrameText(DumpOptions options = {});

}  // namespace docfixture
