/*
 * Reads and writes the fields of one catalogue record as attributes and children of one XML
 * element, with text forms for numbers, booleans and date-times. The reader notes each name it is
 * asked for, so that finish(), run after the whole description has been walked, can report what
 * nobody asked for. Problems in the input go to ReadErrors and reading carries on, so one pass can
 * report several. The writer adds to its element in call order and leaves out attributes equal to
 * their fallback.
 */
#include "tools/karn-sim/CatalogueRecordXml.h"

#include "tools/karn-sim/Base64.h"
#include "tools/karn-sim/XmlDocument.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace karnsim {

namespace {

// libxml2 takes UTF-8 as unsigned char; this changes the pointer type and converts nothing, so the
// text must already be UTF-8.
const xmlChar* xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// Succeeds only when from_chars uses up the text to its last character: "12" reads as 12, while
// "12px", " 12" and "+12" fail. On failure the value may already be overwritten ("12px" stores
// 12), so callers must go by the result.
template <class T>
bool parseWhole(const std::string& text, T& value)
{
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

}  // namespace

void ReadErrors::add(const xmlNode* node, const std::string& message)
{
    const long line = node != nullptr ? xmlGetLineNo(node) : 0;
    messages.push_back(file + ":" + std::to_string(line) + ": " + message);
}

// to_chars without a precision gives the shortest text that reads back as the same double,
// whatever the locale: 0.1 becomes "0.1".
std::string formatNumber(double value)
{
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string("0");
}

std::string formatDateTime(const DateTime& value)
{
    char buffer[64];
    // Zero padding yields the 19 characters parseDateTime() insists on: 7 March 2024, 9:05 becomes
    // 2024-03-07T09:05:00.
    std::snprintf(buffer, sizeof(buffer), "%04d-%02d-%02dT%02d:%02d:%02d", value.year, value.month, value.day,
                  value.hour, value.minute, value.second);
    return buffer;
}

bool parseNumber(const std::string& text, int& value) { return parseWhole(text, value); }
bool parseNumber(const std::string& text, long long& value) { return parseWhole(text, value); }
bool parseNumber(const std::string& text, double& value) { return parseWhole(text, value); }

// Takes just the two words the writer produces; "1" or "TRUE" fails and leaves the value
// untouched.
bool parseBool(const std::string& text, bool& value)
{
    if (text == "true") {
        value = true;
        return true;
    }
    if (text == "false") {
        value = false;
        return true;
    }
    return false;
}

bool parseDateTime(const std::string& text, DateTime& value)
{
    // yyyy-mm-ddThh:mm:ss, every field its fixed width.
    static const char pattern[] = "dddd-dd-ddTdd:dd:dd";
    // sizeof counts the closing null, hence the minus one. Equal lengths also keep pattern[i] in
    // bounds below.
    if (text.size() != sizeof(pattern) - 1) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i]) {
            return false;
        }
    }
    // stoi throws on text that is not a number, so this relies on the pattern check above. In
    // 2024-03-07T09:05:00, field(5, 2) gives 3.
    auto field = [&](size_t at, size_t width) { return std::stoi(text.substr(at, width)); };
    DateTime parsed{field(0, 4), field(5, 2), field(8, 2), field(11, 2), field(14, 2), field(17, 2)};
    // Digits cannot be negative, so only month and day need a lower bound. Second 60, as in a leap
    // second, passes.
    if (parsed.month < 1 || parsed.month > 12 || parsed.day < 1 || parsed.day > 31 || parsed.hour > 23 ||
        parsed.minute > 59 || parsed.second > 60) {
        return false;
    }
    value = parsed;
    return true;
}

// ---- reader ----

XmlRecordReader::XmlRecordReader(xmlNode* node, ReadErrors& errors) : fNode(node), fErrors(errors) {}

bool XmlRecordReader::take(const char* name, std::string& text)
{
    // Noted before the lookup, so an attribute whose text later fails to convert is not reported
    // again by finish() as unknown.
    fAttributeNames.insert(name);
    return attributeOf(fNode, name, text);
}

void XmlRecordReader::required(const char* name, std::string& value)
{
    // A missing attribute and an empty one count as the same error; the rest of the record is
    // still read.
    if (!take(name, value) || value.empty()) {
        fErrors.add(fNode, std::string("<") + std::string(localName(fNode)) + "> needs the attribute " + name);
    }
}

void XmlRecordReader::attr(const char* name, std::string& value, const char* fallback)
{
    if (!take(name, value)) {
        value = fallback;
    }
}

xmlNode* XmlRecordReader::firstElementChild() const { return firstElement(fNode); }
xmlNode* XmlRecordReader::nextElementSibling(xmlNode* node) { return nextElement(node); }

// Names in descriptions carry no namespace, so an element in one never matches and is left for
// finish() to report.
bool XmlRecordReader::isNamed(const xmlNode* node, const char* name)
{
    return node->ns == nullptr && localName(node) == name;
}

// Returns the first child of that name, or null if there is none. A second one is reported at its
// own line, and the first is still used.
xmlNode* XmlRecordReader::single(const char* name)
{
    fChildNames.insert(name);
    xmlNode* found = nullptr;
    for (xmlNode* node = firstElementChild(); node != nullptr; node = nextElementSibling(node)) {
        if (!isNamed(node, name)) {
            continue;
        }
        if (found != nullptr) {
            fErrors.add(node, std::string("<") + name + "> may occur only once here");
            // One report is enough: with three such children, the third is never looked at.
            break;
        }
        found = node;
    }
    return found;
}

void XmlRecordReader::text(const char* name, std::string& value)
{
    xmlNode* found = single(name);
    value = found != nullptr ? textOf(found) : std::string();
}

// Unlike the plain string form, this keeps an absent element (no value) apart from one that is
// present without text.
void XmlRecordReader::text(const char* name, std::optional<std::string>& value)
{
    xmlNode* found = single(name);
    if (found != nullptr) {
        value = textOf(found);
    } else {
        value.reset();
    }
}

void XmlRecordReader::texts(const char* name, std::vector<std::string>& values)
{
    values.clear();
    fChildNames.insert(name);
    for (xmlNode* node = firstElementChild(); node != nullptr; node = nextElementSibling(node)) {
        if (isNamed(node, name)) {
            values.push_back(textOf(node));
        }
    }
}

// No nested reader visits these elements, so stray attributes and children are checked here. An
// element without its key is reported and dropped; one with extras is reported but its id is kept.
void XmlRecordReader::refs(const char* name, const char* key, std::vector<std::string>& values)
{
    values.clear();
    fChildNames.insert(name);
    for (xmlNode* node = firstElementChild(); node != nullptr; node = nextElementSibling(node)) {
        if (!isNamed(node, name)) {
            continue;
        }
        std::string id;
        if (!attributeOf(node, key, id) || id.empty()) {
            fErrors.add(node, std::string("<") + name + "> needs the attribute " + key);
            continue;
        }
        for (xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
            if (std::strcmp(reinterpret_cast<const char*>(attribute->name), key) != 0) {
                fErrors.add(node, std::string("unknown attribute ") + reinterpret_cast<const char*>(attribute->name));
            }
        }
        if (firstElement(node) != nullptr) {
            fErrors.add(node, std::string("<") + name + "> takes no child elements");
        }
        values.push_back(id);
    }
}

void XmlRecordReader::base64(const char* name, Bytes& bytes)
{
    // Cleared first, so an absent element and undecodable text both leave no bytes; only the
    // latter is an error.
    bytes.clear();
    xmlNode* found = single(name);
    if (found == nullptr) {
        return;
    }
    std::optional<std::string> decoded = decodeBase64(textOf(found));
    if (!decoded) {
        fErrors.add(found, std::string("<") + name + "> is not base64 text");
        return;
    }
    bytes.assign(decoded->begin(), decoded->end());
}

// Must come last: before the description has run, both name sets are empty and everything would
// count as unknown.
void XmlRecordReader::finish()
{
    for (xmlAttr* attribute = fNode->properties; attribute != nullptr; attribute = attribute->next) {
        const std::string name = reinterpret_cast<const char*>(attribute->name);
        if (attribute->ns != nullptr || fAttributeNames.count(name) == 0) {
            fErrors.add(fNode, "unknown attribute " + name + " on <" + std::string(localName(fNode)) + ">");
        }
    }
    for (xmlNode* node = firstElementChild(); node != nullptr; node = nextElementSibling(node)) {
        if (node->ns != nullptr || fChildNames.count(std::string(localName(node))) == 0) {
            fErrors.add(node, "unknown element <" + std::string(localName(node)) + "> in <" +
                                  std::string(localName(fNode)) + ">");
        }
    }
}

// Overloads are picked by the field's type. A new attribute type needs one here and a matching
// toText() in the writer.
bool XmlRecordReader::convert(const std::string& text, std::string& value)
{
    value = text;
    return true;
}
bool XmlRecordReader::convert(const std::string& text, int& value) { return parseNumber(text, value); }
bool XmlRecordReader::convert(const std::string& text, long long& value) { return parseNumber(text, value); }
bool XmlRecordReader::convert(const std::string& text, double& value) { return parseNumber(text, value); }
bool XmlRecordReader::convert(const std::string& text, bool& value) { return parseBool(text, value); }
bool XmlRecordReader::convert(const std::string& text, DateTime& value) { return parseDateTime(text, value); }

// ---- writer ----

XmlRecordWriter::XmlRecordWriter(xmlNode* node) : fNode(node) {}

void XmlRecordWriter::setAttribute(const char* name, const std::string& value)
{
    xmlSetProp(fNode, xml(name), xml(value.c_str()));
}

// Written even when empty, where the reader then reports it instead of the gap going unnoticed.
void XmlRecordWriter::required(const char* name, const std::string& value) { setAttribute(name, value); }

void XmlRecordWriter::attr(const char* name, const std::string& value, const char* fallback)
{
    // The reader puts the same fallback back, since one description call supplies it to both
    // directions.
    if (value != fallback) {
        setAttribute(name, value);
    }
}

// With no namespace given, libxml2 lets the child inherit its parent's. The node belongs to the
// tree and is freed with it.
xmlNode* XmlRecordWriter::addChild(const char* name) { return xmlNewChild(fNode, nullptr, xml(name), nullptr); }

void XmlRecordWriter::text(const char* name, const std::string& value)
{
    if (!value.empty()) {
        // xmlNewTextChild escapes the text; xmlNewChild would take the ampersand in "R&D" for the
        // start of an entity reference.
        xmlNewTextChild(fNode, nullptr, xml(name), xml(value.c_str()));
    }
}

void XmlRecordWriter::text(const char* name, const std::optional<std::string>& value)
{
    // An empty string is still written when set, so it does not turn into an absent value on
    // reading.
    if (value) {
        xmlNewTextChild(fNode, nullptr, xml(name), xml(value->c_str()));
    }
}

void XmlRecordWriter::texts(const char* name, const std::vector<std::string>& values)
{
    for (const std::string& value : values) {
        xmlNewTextChild(fNode, nullptr, xml(name), xml(value.c_str()));
    }
}

void XmlRecordWriter::base64(const char* name, const Bytes& bytes)
{
    if (!bytes.empty()) {
        // The encoded string is a temporary; libxml2 copies the content before it goes away at the
        // end of the statement.
        xmlNewTextChild(fNode, nullptr, xml(name), xml(encodeBase64(bytes).c_str()));
    }
}

void XmlRecordWriter::refs(const char* name, const char* key, const std::vector<std::string>& values)
{
    for (const std::string& value : values) {
        xmlNode* node = addChild(name);
        xmlSetProp(node, xml(key), xml(value.c_str()));
    }
}

}  // namespace karnsim
