#include "tools/karn-sim/XmlRecordSplice.h"

#include "tools/karn-sim/XmlDocument.h"

#include <vector>

namespace karnsim {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The end of the markup that starts at `at` with `open` and ends with `close`, past the close.
std::optional<size_t> skipPast(std::string_view text, size_t at, std::string_view close)
{
    const size_t end = text.find(close, at);
    return end == std::string_view::npos ? std::nullopt : std::optional<size_t>(end + close.size());
}

// The end of a tag that starts at `at`, past its '>', minding quoted attribute values.
std::optional<size_t> tagEnd(std::string_view text, size_t at)
{
    char quote = 0;
    for (size_t i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::nullopt;
}

std::string_view tagName(std::string_view tag)
{
    size_t end = 1;
    while (end < tag.size() && !isSpace(tag[end]) && tag[end] != '/' && tag[end] != '>') {
        ++end;
    }
    return tag.substr(1, end - 1);
}

// The raw value of the tag's attribute, if it has it.
std::optional<std::string_view> attributeValue(std::string_view tag, std::string_view name)
{
    size_t i = 1 + tagName(tag).size();
    while (i < tag.size()) {
        while (i < tag.size() && isSpace(tag[i])) {
            ++i;
        }
        const size_t nameStart = i;
        while (i < tag.size() && tag[i] != '=' && !isSpace(tag[i]) && tag[i] != '>' && tag[i] != '/') {
            ++i;
        }
        const std::string_view attribute = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && isSpace(tag[i])) {
            ++i;
        }
        if (i >= tag.size() || tag[i] != '=') {
            return std::nullopt;
        }
        ++i;
        while (i < tag.size() && isSpace(tag[i])) {
            ++i;
        }
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) {
            return std::nullopt;
        }
        const char quote = tag[i++];
        const size_t valueEnd = tag.find(quote, i);
        if (valueEnd == std::string_view::npos) {
            return std::nullopt;
        }
        if (attribute == name) {
            return tag.substr(i, valueEnd - i);
        }
        i = valueEnd + 1;
    }
    return std::nullopt;
}

// Whether the tag's id, as the loader reads it, is the id. Written plainly (the common case)
// the raw text is the id; written with references, or with white space a parser reads as
// spaces, the parser that loads the file reads it.
bool hasId(std::string_view tag, std::string_view id)
{
    const std::optional<std::string_view> raw = attributeValue(tag, "id");
    if (!raw) {
        return false;
    }
    if (raw->find_first_of("&\t\n\r") == std::string_view::npos) {
        return *raw == id;
    }
    const char quote = tag[raw->data() - tag.data() - 1];
    std::string element = "<a id=";
    element.push_back(quote);
    element.append(*raw);
    element.push_back(quote);
    element.append("/>");
    const XmlParseResult parsed = parseXml(element, "id");
    std::string value;
    return parsed.doc && attributeOf(xmlDocGetRootElement(parsed.doc.get()), "id", value) && value == id;
}

// The end of a document type declaration that starts at `at`, past its '>': an internal
// subset in brackets may hold '>' of its own, in declarations, quoted values and comments.
std::optional<size_t> doctypeEnd(std::string_view text, size_t at)
{
    bool inSubset = false;
    for (size_t i = at + 2; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            const size_t close = text.find(c, i + 1);
            if (close == std::string_view::npos) {
                return std::nullopt;
            }
            i = close;
        } else if (inSubset && text.substr(i).starts_with("<!--")) {
            const size_t close = text.find("-->", i + 4);
            if (close == std::string_view::npos) {
                return std::nullopt;
            }
            i = close + 2;
        } else if (c == '[') {
            inSubset = true;
        } else if (c == ']') {
            inSubset = false;
        } else if (c == '>' && !inSubset) {
            return i + 1;
        }
    }
    return std::nullopt;
}

// The root's element children as the loader reads them, in order: name and id (none: no id).
using ParsedChildren = std::vector<std::pair<std::string, std::optional<std::string>>>;

// A file that declares its own document type may define entities its ids are written with:
// only the parse that loads the file, its declarations included, reads them. None when the
// file does not parse (the loader refuses it too).
std::optional<ParsedChildren> parsedChildren(std::string_view text)
{
    const XmlParseResult parsed = parseXml(text, "record");
    if (!parsed.doc) {
        return std::nullopt;
    }
    ParsedChildren children;
    for (xmlNode* child = firstElement(xmlDocGetRootElement(parsed.doc.get())); child != nullptr;
         child = nextElement(child)) {
        std::string value;
        const bool hasIdAttribute = attributeOf(child, "id", value);
        children.emplace_back(std::string(localName(child)),
                              hasIdAttribute ? std::optional<std::string>(value) : std::nullopt);
    }
    return children;
}

}  // namespace

std::optional<RecordPlace> locateRecord(std::string_view text, std::string_view element, std::string_view id)
{
    int depth = 0;
    size_t at = 0;
    size_t recordStart = std::string_view::npos;
    bool rootSeen = false;
    // With a document type of its own, the file's ids are read by its own parse; the root's
    // element children the scan meets are its children in the same order. The scan itself
    // tells a declaration from text that only looks like one (in a comment, say).
    std::optional<ParsedChildren> parsed;
    size_t childIndex = 0;
    while (true) {
        at = text.find('<', at);
        if (at == std::string_view::npos) {
            return std::nullopt;
        }
        std::optional<size_t> next;
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("<!--")) {
            next = skipPast(text, at + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            next = skipPast(text, at + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            next = skipPast(text, at + 2, "?>");
        } else if (rest.starts_with("<!DOCTYPE")) {
            next = doctypeEnd(text, at);
            if (!rootSeen && !parsed) {
                parsed = parsedChildren(text);
                if (!parsed) {
                    return std::nullopt;
                }
            }
        } else if (rest.starts_with("<!")) {
            next = skipPast(text, at + 2, ">");
        } else if (rest.starts_with("</")) {
            next = skipPast(text, at + 2, ">");
            --depth;
            if (depth == 1 && recordStart != std::string_view::npos && next) {
                return RecordPlace{true, recordStart, *next};
            }
            if (depth == 0 && rootSeen) {
                if (parsed && childIndex != parsed->size()) {
                    return std::nullopt;  // children the scan cannot see (markup from an entity)
                }
                return RecordPlace{false, at, at};
            }
            if (depth < 0) {
                return std::nullopt;
            }
        } else {
            next = tagEnd(text, at);
            if (!next) {
                return std::nullopt;
            }
            const std::string_view tag = text.substr(at, *next - at);
            const bool empty = tag.size() >= 2 && tag[tag.size() - 2] == '/';
            bool isRecord = false;
            if (depth == 1 && parsed) {
                if (childIndex >= parsed->size() || (*parsed)[childIndex].first != tagName(tag)) {
                    return std::nullopt;
                }
                isRecord = tagName(tag) == element && (*parsed)[childIndex].second == id;
                ++childIndex;
            } else if (depth == 1) {
                isRecord = tagName(tag) == element && hasId(tag, id);
            }
            if (isRecord) {
                if (empty) {
                    return RecordPlace{true, at, *next};
                }
                recordStart = at;
            }
            rootSeen = true;
            if (!empty) {
                ++depth;
            } else if (depth == 0) {
                return std::nullopt;  // an empty root has no closing tag to add before
            }
        }
        if (!next) {
            return std::nullopt;
        }
        at = *next;
    }
}

RecordText recordTextOf(std::string_view text, std::string_view element, std::string_view id)
{
    const std::optional<RecordPlace> place = locateRecord(text, element, id);
    if (!place) {
        return {};
    }
    RecordText found{true, std::nullopt};
    if (place->found) {
        found.element = std::string(text.substr(place->start, place->end - place->start));
    }
    return found;
}

std::optional<std::string> spliceRecord(std::string_view text, std::string_view element, std::string_view id,
                                        std::string_view record)
{
    const std::optional<RecordPlace> place = locateRecord(text, element, id);
    if (!place) {
        return std::nullopt;
    }
    if (place->found) {
        std::string spliced(text.substr(0, place->start));
        spliced.append(record);
        spliced.append(text.substr(place->end));
        return spliced;
    }
    // Not there: the record becomes the root's last child, on a line of its own indented as
    // the root's children are.
    const size_t at = place->start;
    const size_t lineStart = text.rfind('\n', at);
    std::string spliced(text.substr(0, at));
    const bool ownLine = lineStart != std::string_view::npos &&
                         text.substr(lineStart + 1, at - lineStart - 1).find_first_not_of(" \t") == std::string_view::npos;
    if (ownLine) {
        spliced.resize(lineStart + 1);
    } else {
        spliced.push_back('\n');
    }
    spliced.append("  ").append(record).append("\n");
    spliced.append(text.substr(ownLine ? lineStart + 1 : at));
    return spliced;
}

}  // namespace karnsim
