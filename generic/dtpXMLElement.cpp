/*
 * Turns markup text into elements and elements back into text. A single start tag goes through the
 * four-state scan in scanStartTag; a tree goes through HierarchyReader, which indexes the close
 * tags once and then has scan and readChildren call each other, one level of nesting at a time.
 * Both readers cut out ranges of the text, decodeEntities turns a range into a value, and toEntity
 * does the reverse when appendTo writes it. The typed getters and setters share the one attribute
 * map, which holds text alone, and convert on the way in and out.
 */
#include "generic/dtpXMLElement.h"

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpNumberText.h"
#include "generic/dtpWideCharClass.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Constant-initialised, so that elements work during the static initialisation of other files.
constexpr std::wstring_view QUOTE_STR = L"&quot;";
constexpr std::wstring_view SINGLE_QUOTE_STR = L"&apos;";
constexpr std::wstring_view LT_STR = L"&lt;";
constexpr std::wstring_view GT_STR = L"&gt;";
constexpr std::wstring_view AMP_STR = L"&amp;";

constexpr wchar_t kLeftDoubleQuote = 0x201C;
constexpr wchar_t kRightDoubleQuote = 0x201D;
constexpr wchar_t kLeftGuillemet = 0x00AB;
constexpr wchar_t kRightGuillemet = 0x00BB;

constexpr std::size_t npos = std::wstring_view::npos;

// Trees nested deeper than this are read without the children of their deepest elements:
// reading, copying, writing and destroying a tree recurse once per level.
constexpr unsigned kMaxDepth = 1000;

// Quotes that open and close a value of a single start tag.
bool isStartTagQuote(wchar_t c) {
    // Opening and closing quote need not match: a value opened by a left guillemet can be closed
    // by a plain quote.
    return c == L'"' || c == kLeftGuillemet || c == kRightGuillemet || c == kLeftDoubleQuote ||
           c == kRightDoubleQuote;
}

// Quotes that open and close a value in a tree.
bool isTreeQuote(wchar_t c) {
    // Guillemets are left out here, so in a tree they are ordinary characters of a value.
    return c == L'"' || c == kLeftDoubleQuote || c == kRightDoubleQuote;
}

// One pass from left to right, and a decoded character is not looked at again: "&amp;lt;" gives
// "&lt;", not "<". An ampersand that starts none of the five entities is copied as it is.
std::wstring decodeEntities(std::wstring_view text, std::size_t first, std::size_t last) {
    // In the order the decoder tries them.
    constexpr std::pair<std::wstring_view, wchar_t> entities[] = {
        {QUOTE_STR, L'"'}, {SINGLE_QUOTE_STR, L'\''}, {LT_STR, L'<'}, {GT_STR, L'>'}, {AMP_STR, L'&'},
    };
    // fromEntity passes its caller's range on unchecked, so an end past the text is cut to its
    // length, and an empty or reversed range gives an empty text.
    last = std::min(last, text.size());
    std::wstring decoded;
    if (first >= last) return decoded;
    decoded.reserve(last - first);
    std::size_t i = first;
    while (i < last) {
        const wchar_t c = text[i];
        if (c != L'&') {
            decoded.push_back(c);
            ++i;
            continue;
        }
        bool matched = false;
        for (const auto& [entity, character] : entities) {
            if (text.substr(i).starts_with(entity)) {
                decoded.push_back(character);
                i += entity.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            decoded.push_back(c);
            ++i;
        }
    }
    return decoded;
}

// The run is a view into text and is valid only as long as that is. A start at or past the end
// gives an empty run, so callers need not check the position first.
std::wstring_view letterOrDigitRun(std::wstring_view text, std::size_t start) {
    std::size_t end = start;
    while (end < text.size() && dtpIsLetterOrDigit(text[end])) ++end;
    return start < end ? text.substr(start, end - start) : std::wstring_view();
}

// Reads trees as the element scan describes. Each content text is a range [begin, end) of
// the one text read; positions stored in elements and handed back to callers are relative
// to the range they were read from.
class HierarchyReader {
public:
    // The whole text is indexed up front, so each new reader costs a pass over it, however little
    // is then scanned.
    explicit HierarchyReader(std::wstring_view text, std::vector<dtpXMLElement::StartTagValue>* values = nullptr)
        : fText(text), fValues(values) {
        indexCloseTags();
    }

    // One element scan of element within [begin, end), starting at p relative to begin.
    void scan(dtpXMLElement& element, std::size_t& p, std::size_t begin, std::size_t end, unsigned depth) {
        const std::wstring_view text = fText.substr(begin, end - begin);
        // Whatever stands before the next "<" is skipped as character data, which elements do not
        // keep. With no "<" left, p goes to the end so that the callers' loops stop.
        const std::size_t open = p < text.size() ? text.find(L'<', p) : npos;
        if (open == npos) {
            p = text.size();
            return;
        }
        std::size_t i = open + 1;
        // Behind the "<" of a close tag or a comment comes no letter or digit, so the run is
        // empty; readChildren goes by the empty name to drop such a child.
        const std::wstring_view nameRun = letterOrDigitRun(text, i);
        element.name += nameRun;
        i += nameRun.size();

        std::wstring key;
        bool keyEnded = false;
        bool inValue = false;
        std::size_t valueStart = 0;
        // A ">" ends the tag even inside a value, so a value has to carry it as "&gt;", which is
        // what toEntity writes.
        for (; i < text.size() && text[i] != L'>'; ++i) {
            const wchar_t c = text[i];
            if (inValue) {
                if (isTreeQuote(c)) {
                    // A key met twice keeps its last value here, while fValues lists both.
                    element.attributes[key] = decodeEntities(text, valueStart, i);
                    // Adding begin makes the range one of the whole text, at whatever depth the
                    // element lies. In <a><b x="1"/></a> the content of a begins at 3 and the
                    // value at 6 within it, so 9 to 10 is reported; the contentStart of b stays
                    // relative, at 10.
                    if (fValues != nullptr) fValues->push_back({key, begin + valueStart, begin + i});
                    key.clear();
                    keyEnded = false;
                    inValue = false;
                }
            } else if (!keyEnded) {
                // White space is stepped over and does not end the key, so my key="1" is stored
                // under mykey. The first other character, such as "=", ends it.
                if (dtpIsLetterOrDigit(c)) {
                    key.push_back(c);
                } else if (!dtpIsWhiteSpace(c)) {
                    keyEnded = true;
                    // A quote directly after the key both ends it and opens the value, so k"1"
                    // reads like k="1".
                    if (isTreeQuote(c)) {
                        inValue = true;
                        valueStart = i + 1;
                    }
                }
            } else if (isTreeQuote(c)) {
                inValue = true;
                valueStart = i + 1;
            }
        }
        // A start tag ending in "/>" has no content: searching a close tag for it would take
        // in everything up to the close tag of a later element of the same name.
        const bool selfClosing = i < text.size() && text[i - 1] == L'/';
        // In a tag without its ">" the loop ran to the end of the text and p lands one past it.
        // The min() below keeps the start of the search in range, and the callers' loops end.
        p = i + 1;
        element.contentStart = static_cast<std::int64_t>(p);
        if (selfClosing) {
            element.contentEnd = element.contentStart;
            return;
        }

        // The length of "</", the name and ">". In <a><b/></a> the close tag of a is found at 7
        // and p ends at 7 + 4 = 11, the end of the text.
        const std::size_t closeLength = element.name.size() + 3;
        const std::size_t close = findCloseTag(element.name, begin + std::min(p, text.size()), end);
        // Without a close tag the content counts as empty and p stays right behind the start tag,
        // so what follows is read as siblings, not as children.
        if (close == npos || close < begin + p) {
            element.contentEnd = element.contentStart;
            return;
        }
        const std::size_t q = close - begin;
        element.contentEnd = static_cast<std::int64_t>(q);
        // p stays in front of the close tag here. The next scan takes that tag for an element
        // without a name, which adds no child.
        if (q == p) return;
        if (depth < kMaxDepth) {
            readChildren(element, begin + p, close, depth + 1);
        } else if (!fDepthReported) {
            // Told once per reader, not once per element. p still moves past the close tag below,
            // so the elements after this one are read as usual.
            fDepthReported = true;
            dtpLogMessage::error(__FILE__, __LINE__, __func__,
                                 "dtpXMLElement: elements nested deeper than %u levels are read without children\n",
                                 kMaxDepth);
        }
        p = q + closeLength;
    }

    // Appends the named elements found in [begin, end) to the element's children.
    void readChildren(dtpXMLElement& element, std::size_t begin, std::size_t end, unsigned depth) {
        const std::wstring_view content = fText.substr(begin, end - begin);
        const std::size_t firstOpen = content.find(L'<');
        const std::size_t lastClose = content.rfind(L'>');
        // Content that is plain character data ends here, before an element is made for it.
        if (firstOpen == npos || lastClose == npos || lastClose < firstOpen) return;
        std::size_t position = firstOpen;
        // Each scan moves position past a "<" or to the end of the content, so the loop cannot
        // stand still.
        while (position < content.size()) {
            dtpXMLElement child;
            scan(child, position, begin, end, depth);
            if (!child.name.empty()) element.children.push_back(std::move(child));
        }
    }

private:
    // Every close tag of the text is "</", a run of letters and digits and ">": positions
    // by name, ascending, so that finding the first close tag of a name after a position
    // does not scan the text again for every element.
    void indexCloseTags() {
        for (std::size_t k = fText.find(L"</"); k != npos; k = fText.find(L"</", k + 1)) {
            const std::wstring_view run = letterOrDigitRun(fText, k + 2);
            const std::size_t after = k + 2 + run.size();
            if (after < fText.size() && fText[after] == L'>') fCloseTags[run].push_back(k);
        }
    }

    // Absolute position of the first "</name>" at or after from that ends by end.
    std::size_t findCloseTag(const std::wstring& name, std::size_t from, std::size_t end) const {
        const auto found = fCloseTags.find(std::wstring_view(name));
        if (found == fCloseTags.end()) return npos;
        const auto& positions = found->second;
        // The positions ascend, so if the first one at or after from does not end by end, no later
        // one does. That bound keeps a child from taking a close tag outside its parent's content.
        const auto first = std::lower_bound(positions.begin(), positions.end(), from);
        if (first == positions.end() || *first + name.size() + 3 > end) return npos;
        return *first;
    }

    // A view, as the keys of fCloseTags are: the text must outlive the reader and stay unchanged
    // meanwhile.
    std::wstring_view fText;
    // Null when the caller wants no positions.
    std::vector<dtpXMLElement::StartTagValue>* fValues;
    std::unordered_map<std::wstring_view, std::vector<std::size_t>> fCloseTags;
    bool fDepthReported = false;
};

}  // namespace

// Children and content positions stay as they were, whatever clearAttributes says.
void dtpXMLElement::setElement(const std::wstring& elementName, bool clearAttributes) {
    name = elementName;
    if (clearAttributes) attributes.clear();
}

void dtpXMLElement::addChild(const dtpXMLElement& child) {
    children.push_back(child);
}

bool dtpXMLElement::hasAttrKey(const std::wstring& key) const {
    return attributes.find(key) != attributes.end();
}

void dtpXMLElement::eraseKey(const std::wstring& key) {
    attributes.erase(key);
}

std::vector<dtpXMLElement::StartTagValue> dtpXMLElement::startTagValues(const std::wstring& text) {
    std::vector<StartTagValue> values;
    scanStartTag(text, &values);
    return values;
}

void dtpXMLElement::setString(const std::wstring& text) {
    name.clear();
    attributes.clear();
    contentStart = 0;
    contentEnd = 0;
    std::vector<StartTagValue> values;
    const std::size_t end = scanStartTag(text, &values);
    // The element is already cleared here, so a text that is no start tag leaves it without name
    // and attributes instead of with its old ones.
    if (end == 0) return;
    name = letterOrDigitRun(text, 1);
    // The values come in text order, so the last of two equal keys wins.
    for (const StartTagValue& value : values) attributes[value.key] = fromEntity(text, value.start, value.end);
    // In <a k="v"> the closing ">" is at 8, so the content starts at 9.
    contentStart = static_cast<std::int64_t>(end) + 1;
    contentEnd = static_cast<std::int64_t>(text.rfind(name)) - 2;
}

std::size_t dtpXMLElement::scanStartTag(const std::wstring& text, std::vector<StartTagValue>* values) {
    // These checks also leave 0 free to mean failure, since position 0 holds the "<" and can never
    // be that of the closing ">".
    if (text.size() < 3 || text.front() != L'<' || text.back() != L'>') return 0;
    const std::wstring_view tagName = letterOrDigitRun(text, 1);

    enum class State { WaitingForKey, InKey, WaitingForValue, InValue };
    State state = State::WaitingForKey;
    std::size_t keyStart = 0;
    std::size_t valueStart = 0;
    std::wstring key;
    std::size_t i = 1 + tagName.size();
    // The text ends with ">", so the loop always stops at one.
    for (; text[i] != L'>'; ++i) {
        const wchar_t c = text[i];
        switch (state) {
        case State::WaitingForKey:
            if (dtpIsLetterOrDigit(c)) {
                keyStart = i;
                state = State::InKey;
            }
            break;
        case State::InKey:
            if (!dtpIsLetterOrDigit(c)) {
                // The character that ends the key is used up by this step, so a quote directly
                // after the key does not open the value here, unlike in the tree reader.
                key.assign(text, keyStart, i - keyStart);
                state = State::WaitingForValue;
            }
            break;
        case State::WaitingForValue:
            if (isStartTagQuote(c)) {
                valueStart = i + 1;
                state = State::InValue;
            }
            break;
        case State::InValue:
            // A value still open when the loop meets the first ">" is not listed.
            if (isStartTagQuote(c)) {
                values->push_back({key, valueStart, i});
                state = State::WaitingForKey;
            }
            break;
        }
    }
    return i;
}

void dtpXMLElement::parseHierarchy(const std::wstring& text) {
    readHierarchy(text, nullptr);
}

// The same reader runs into a tree that is thrown away, so the ranges are those parseHierarchy
// takes its values from.
std::vector<dtpXMLElement::StartTagValue> dtpXMLElement::treeValues(const std::wstring& text) {
    std::vector<StartTagValue> values;
    dtpXMLElement tree;
    tree.readHierarchy(text, &values);
    return values;
}

void dtpXMLElement::readHierarchy(const std::wstring& text, std::vector<StartTagValue>* values) {
    name.clear();
    attributes.clear();
    children.clear();
    contentStart = 0;
    contentEnd = 0;

    std::size_t trimmed = text.size();
    while (trimmed > 0 && dtpIsWhiteSpace(text[trimmed - 1])) --trimmed;
    // The length is tested first, so that front() is not called on an empty text. Only trailing
    // white space is forgiven: a blank before the first "<" leaves the element empty.
    if (trimmed < 3 || text.front() != L'<' || text[trimmed - 1] != L'>') return;

    HierarchyReader reader(text, values);
    std::size_t p = 0;
    do {
        reader.scan(*this, p, 0, text.size(), 0);
    } while (p < trimmed);
}

// Nothing is cleared first: what the scan finds is added to the name, attributes and children
// already here. Each call indexes the close tags of the whole text anew, so stepping through a
// long text this way costs a full pass per element.
void dtpXMLElement::parseHierarchyContent(std::size_t& p, const std::wstring& text) {
    HierarchyReader(text).scan(*this, p, 0, text.size(), 0);
}

// Depth 1, because the elements read here stand one level below this one.
void dtpXMLElement::parseHierarchyContent(const std::wstring& content) {
    HierarchyReader(content).readChildren(*this, 0, content.size(), 1);
}

std::wstring dtpXMLElement::toString(StringForm form) const {
    std::wstring out;
    appendTo(out, form);
    return out;
}

// The map is ordered, so equal attributes give equal text in whatever order they were set. A space
// follows each value, the last one too: <a k="v" >.
void dtpXMLElement::appendAttributes(std::wstring& out) const {
    for (const auto& [key, value] : attributes) {
        out += key;
        out += L"=\"";
        out += toEntity(value);
        out += L"\" ";
    }
}

void dtpXMLElement::appendTo(std::wstring& out, StringForm form) const {
    switch (form) {
    case EmptyElement:
    case OpenTag:
        out += L'<';
        out += name;
        out += L' ';
        appendAttributes(out);
        out += form == EmptyElement ? L"/>" : L">";
        break;
    case CloseTag:
        out += L"</";
        out += name;
        out += L'>';
        break;
    case OpenCloseTag:
        appendTo(out, OpenTag);
        appendTo(out, CloseTag);
        break;
    case Hierarchy:
        // An element read from <a></a> is therefore written back as <a />.
        if (children.empty()) {
            appendTo(out, EmptyElement);
            break;
        }
        appendTo(out, OpenTag);
        for (const dtpXMLElement& child : children) child.appendTo(out, Hierarchy);
        appendTo(out, CloseTag);
        break;
    }
}

std::wstring dtpXMLElement::toPrettyString(unsigned long depth) const {
    std::wstring out;
    appendPretty(out, depth);
    return out;
}

void dtpXMLElement::appendPretty(std::wstring& out, unsigned long depth) const {
    out.append(depth, L'\t');
    if (children.empty()) {
        appendTo(out, EmptyElement);
        out += L'\n';
        return;
    }
    appendTo(out, OpenTag);
    out += L'\n';
    for (const dtpXMLElement& child : children) child.appendPretty(out, depth + 1);
    out.append(depth, L'\t');
    appendTo(out, CloseTag);
    out += L'\n';
}

// The caller has to move position past the returned text itself, or the same element comes again.
// In x<a>1</a> a search from 0 sets position to 1 and returns 8 characters, so the next search
// starts at 9.
std::wstring dtpXMLElement::getChildElement(const std::wstring& text, std::size_t& position) {
    const std::size_t start = text.find(L'<', position);
    if (start == npos) return {};
    const std::size_t end = text.find(L'>', start);
    if (end == npos) return {};
    const std::size_t nextOpen = text.find(L'<', start + 1);
    // A "/" before the ">" counts as self-closing only when no other "<" comes first; otherwise
    // that ">" belongs to a later tag.
    if (text[end - 1] == L'/' && (nextOpen == npos || nextOpen > end)) {
        position = start;
        return text.substr(start, end - start + 1);
    }
    const std::wstring close = L"</" + std::wstring(letterOrDigitRun(text, start + 1)) + L">";
    const std::size_t closeAt = text.find(close, end);
    if (closeAt == npos) return {};
    position = start;
    return text.substr(start, closeAt + close.size() - start);
}

std::wstring dtpXMLElement::fromEntity(const std::wstring& text, std::size_t first, std::size_t last) const {
    return decodeEntities(text, first, last);
}

// Typographic double quotes are written as "&quot;" because both readers would take them for the
// end of the value; they come back as plain quotes.
std::wstring dtpXMLElement::toEntity(const std::wstring& text) {
    std::wstring encoded;
    encoded.reserve(text.size());
    for (const wchar_t c : text) {
        switch (c) {
        case L'"':
        case kLeftDoubleQuote:
        case kRightDoubleQuote: encoded += QUOTE_STR; break;
        case L'\'': encoded += SINGLE_QUOTE_STR; break;
        case L'<': encoded += LT_STR; break;
        case L'>': encoded += GT_STR; break;
        case L'&': encoded += AMP_STR; break;
        default: encoded.push_back(c); break;
        }
    }
    return encoded;
}

// Only the number 1 is true; a stored 2 reads as false.
void dtpXMLElement::getAttrValue(const std::wstring& key, bool& value) const {
    value = dtpNumberText::readInt(getAttrValue(key)) == 1;
}

void dtpXMLElement::getAttrValue(const std::wstring& key, int& value) const {
    value = dtpNumberText::readInt(getAttrValue(key));
}

void dtpXMLElement::getAttrValue(const std::wstring& key, unsigned long& value) const {
    value = dtpNumberText::readUnsignedLong(getAttrValue(key));
}

void dtpXMLElement::getAttrValue(const std::wstring& key, long& value) const {
    value = dtpNumberText::readLong(getAttrValue(key));
}

void dtpXMLElement::getAttrValue(const std::wstring& key, double& value) const {
    value = dtpKARNStringUtils::doubleFromString(getAttrValue(key));
}

void dtpXMLElement::getAttrValue(const std::wstring& key, std::wstring& value) const {
    value = getAttrValue(key);
}

// Looks up with find(), so that reading a missing key does not add it. The reference to a stored
// value holds until that key is erased or the element is gone, and it shows later changes to the
// value.
const std::wstring& dtpXMLElement::getAttrValue(const std::wstring& key) const {
    // Built on first use, so that it exists whenever an element is read.
    static const std::wstring mt;
    const auto found = attributes.find(key);
    return found != attributes.end() ? found->second : mt;
}

// The getter answers false for a missing key and for "0" alike; a kept "0" differs only for
// hasAttrKey and in the written text.
void dtpXMLElement::setAttrValue(const std::wstring& key, bool value, bool keepFalse) {
    if (!value && !keepFalse) {
        eraseKey(key);
        return;
    }
    attributes[key] = value ? L"1" : L"0";
}

// Widened so that the long overload alone decides about zero and the digits.
void dtpXMLElement::setAttrValue(const std::wstring& key, int value) {
    setAttrValue(key, static_cast<long>(value));
}

void dtpXMLElement::setAttrValue(const std::wstring& key, long value) {
    if (value == 0) {
        eraseKey(key);
        return;
    }
    attributes[key] = dtpNumberText::write(value);
}

void dtpXMLElement::setAttrValue(const std::wstring& key, unsigned long value) {
    if (value == 0) {
        eraseKey(key);
        return;
    }
    attributes[key] = dtpNumberText::write(value);
}

// The comparison is exact: 0.0 and -0.0 remove the key, while a tiny value such as 0.0001 is
// stored.
void dtpXMLElement::setAttrValue(const std::wstring& key, double value) {
    if (value == 0.0) {
        eraseKey(key);
        return;
    }
    attributes[key] = dtpKARNStringUtils::toStdWstring(value);
}

void dtpXMLElement::setAttrValue(const std::wstring& key, const std::wstring& value) {
    if (value.empty()) {
        eraseKey(key);
        return;
    }
    attributes[key] = value;
}

// Only this exact text is replaced, and only in the answer: the stored attribute keeps the old
// name.
void dtpXMLElement::getNodeFilterAttrValue(const std::wstring& key, std::wstring& value) const {
    value = getAttrValue(key);
    if (value == L"Limit to Section Object Types") value = L"Sections Only - Sort by Section Name";
}
