/*
 * Reads, edits and writes a list of line styles, each an XML element whose attributes are its
 * properties. fromString records in formatVersion which of two text forms it met, and toString
 * picks its form from that number; inserting a style, importing one or setting a property of an
 * existing one moves the map to the current form. Lookups by name go through find, where the first
 * match wins. The selector overloads of get and set reach an attribute through the key helpers,
 * which answer null for a selector they do not know.
 */
#include "generic/dtpLineStyleMap.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpTextOrder.h"

#include <algorithm>

namespace {

// toString writes these names and fromString looks for them, so a changed name no longer matches
// texts written before.
const std::wstring STYLE_ELEMENT = L"ST";
const std::wstring MAP_ELEMENT = L"IN";
const std::wstring VERSION_KEY = L"VER";
const std::wstring NAME_KEY = L"NA";
const std::wstring COLOUR_KEY = L"COL";
const std::wstring GAP_COLOUR_KEY = L"Gc";
const std::wstring WEIGHT_KEY = L"WT";
// The four inset keys serve twice: on the map's own tag for the table-wide defaults and on a style
// for its own insets.
const std::wstring LEFT_INSET_KEY = L"LI";
const std::wstring RIGHT_INSET_KEY = L"RI";
const std::wstring ABOVE_INSET_KEY = L"AI";
const std::wstring BELOW_INSET_KEY = L"BI";
const std::wstring TINT_KEY = L"Ct";
const std::wstring GAP_TINT_KEY = L"Gt";
const std::wstring LINE_TYPE_KEY = L"LT";

constexpr const char* kCategory = "LineStyles";

// The key of a string selector; null for any other value.
const std::wstring* stringKey(dtpLineStyleMap::StyleString selector) {
    // A value outside the enumerators, which the fixed underlying type allows, matches no case and
    // reaches the null below.
    switch (selector) {
    case dtpLineStyleMap::StyleName: return &NAME_KEY;
    case dtpLineStyleMap::StyleColour: return &COLOUR_KEY;
    case dtpLineStyleMap::StyleGapColour: return &GAP_COLOUR_KEY;
    }
    return nullptr;
}

// Null for any other value; get then answers 0 and set writes no attribute.
const std::wstring* doubleKey(dtpLineStyleMap::StyleDouble selector) {
    switch (selector) {
    case dtpLineStyleMap::StyleWeight: return &WEIGHT_KEY;
    case dtpLineStyleMap::StyleLeftInset: return &LEFT_INSET_KEY;
    case dtpLineStyleMap::StyleRightInset: return &RIGHT_INSET_KEY;
    case dtpLineStyleMap::StyleAboveInset: return &ABOVE_INSET_KEY;
    case dtpLineStyleMap::StyleBelowInset: return &BELOW_INSET_KEY;
    case dtpLineStyleMap::StyleTint: return &TINT_KEY;
    case dtpLineStyleMap::StyleGapTint: return &GAP_TINT_KEY;
    }
    return nullptr;
}

const std::wstring* unsignedKey(dtpLineStyleMap::StyleUnsignedLong selector) {
    return selector == dtpLineStyleMap::StyleLineType ? &LINE_TYPE_KEY : nullptr;
}

}  // namespace

// --- LineStyle ---

dtpLineStyleMap::LineStyle::LineStyle() {
    name = STYLE_ELEMENT;
}

dtpLineStyleMap::LineStyle::LineStyle(const dtpXMLElement& element) {
    // Set before the check, so an element that is refused still leaves a proper, empty "ST" style.
    name = STYLE_ELEMENT;
    if (element.name != STYLE_ELEMENT) return;
    for (const auto& [key, value] : element.attributes) setAttrValue(key, value);
}

bool dtpLineStyleMap::LineStyle::operator==(const LineStyle& other) const {
    // The count check makes a one-way comparison enough to notice extra attributes: a style with
    // only a name would otherwise equal one with the same name and a weight.
    if (name != other.name || attributes.size() != other.attributes.size()) return false;
    return std::all_of(attributes.begin(), attributes.end(),
                       [&other](const auto& attribute) { return other.getAttrValue(attribute.first) == attribute.second; });
}

// Only the name counts, so styles of one name rank as equal here even when operator== tells them
// apart. The sorts in insert and importLineStyles use this order.
bool dtpLineStyleMap::LineStyle::operator<(const LineStyle& other) const {
    return dtpTextOrder::compare(getAttrValue(NAME_KEY), other.getAttrValue(NAME_KEY)) < 0;
}

const std::wstring& dtpLineStyleMap::LineStyle::get(StyleString selector) const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::wstring noText;
    const std::wstring* key = stringKey(selector);
    return key != nullptr ? getAttrValue(*key) : noText;
}

double dtpLineStyleMap::LineStyle::get(StyleDouble selector) const {
    const std::wstring* key = doubleKey(selector);
    double value = 0;
    if (key != nullptr) getAttrValue(*key, value);
    return value;
}

std::uint64_t dtpLineStyleMap::LineStyle::get(StyleUnsignedLong selector) const {
    const std::wstring* key = unsignedKey(selector);
    unsigned long value = 0;
    if (key != nullptr) getAttrValue(*key, value);
    return value;
}

// --- dtpLineStyleMap ---

bool dtpLineStyleMap::operator==(const dtpLineStyleMap& other) const {
    return styles == other.styles && leftInset == other.leftInset && rightInset == other.rightInset &&
           aboveInset == other.aboveInset && belowInset == other.belowInset;
}

// With two styles the legacy form is three empty tags in a row, one "IN" and two "ST"; the current
// form is one "IN" element around both styles.
std::wstring dtpLineStyleMap::toString() const {
    dtpXMLElement map;
    map.setElement(MAP_ELEMENT, true);
    map.setAttrValue(VERSION_KEY, formatVersion);
    map.setAttrValue(LEFT_INSET_KEY, leftInset);
    map.setAttrValue(RIGHT_INSET_KEY, rightInset);
    map.setAttrValue(ABOVE_INSET_KEY, aboveInset);
    map.setAttrValue(BELOW_INSET_KEY, belowInset);

    if (formatVersion >= 1) {
        // LineStyle adds no fields to dtpXMLElement, so a plain child element holds everything a
        // style has.
        map.children.assign(styles.begin(), styles.end());
        std::wstring text = map.toString(dtpXMLElement::Hierarchy);
        dtpTraceFlow::method(__FILE__, __LINE__, "toString", kCategory, "to [%ls]\n", text.c_str());
        return text;
    }

    std::wstring text = map.toString(dtpXMLElement::EmptyElement);
    for (const LineStyle& style : styles) {
        // Older readers know neither tints, gap colours nor line types.
        LineStyle legacy(style);
        // The keys go from a copy, so the map keeps these properties in memory. The text loses
        // them: reading the legacy form gives every style tint 100 and LEGACY_LINE_TYPE, whatever
        // it had before.
        legacy.eraseKey(TINT_KEY);
        legacy.eraseKey(GAP_COLOUR_KEY);
        legacy.eraseKey(GAP_TINT_KEY);
        legacy.eraseKey(LINE_TYPE_KEY);
        text += legacy.toString(dtpXMLElement::EmptyElement);
    }
    dtpTraceFlow::method(__FILE__, __LINE__, "toString", kCategory, "legacy to [%ls]\n", text.c_str());
    return text;
}

void dtpLineStyleMap::fromString(const std::wstring& text) {
    dtpTraceFlow::method(__FILE__, __LINE__, "fromString", kCategory, "from [%ls]\n", text.c_str());
    styles.clear();

    // The current form carries its version on the map's own tag. Looking for it anywhere in the
    // text would take a legacy text whose style happens to carry "VER" for the current form,
    // and lose its styles.
    dtpXMLElement map;
    map.setString(text);
    if (map.hasAttrKey(VERSION_KEY)) map.parseHierarchy(text);
    map.getAttrValue(LEFT_INSET_KEY, leftInset);
    map.getAttrValue(RIGHT_INSET_KEY, rightInset);
    map.getAttrValue(ABOVE_INSET_KEY, aboveInset);
    map.getAttrValue(BELOW_INSET_KEY, belowInset);

    if (map.hasAttrKey(VERSION_KEY)) {
        styles.reserve(map.children.size());
        // Each child gives one entry, even a child of another name, which the constructor turns
        // into a style without attributes.
        for (const dtpXMLElement& child : map.children) styles.emplace_back(child);
        // Whatever version the text names, the map goes on as version 1.
        formatVersion = 1;
        return;
    }

    // The legacy form: every "<ST " that a "/>" follows is one style.
    constexpr std::wstring_view styleStart = L"<ST ";
    constexpr std::wstring_view tagEnd = L"/>";
    std::size_t end = 0;  // the next "/>" at or after the current hit, once searched
    bool endSearched = false;
    // The search resumes one character after the hit and not after the tag. In "<ST <ST />" the
    // hits at 0 and 4 therefore both end at the "/>" at 8 and give two styles.
    for (std::size_t hit = text.find(styleStart); hit != std::wstring::npos; hit = text.find(styleStart, hit + 1)) {
        // Hits only move forward, so the "/>" found for an earlier hit holds until a hit passes it.
        if (!endSearched || (end != std::wstring::npos && end < hit)) {
            end = text.find(tagEnd, hit);
            endSearched = true;
        }
        if (end == std::wstring::npos) break;  // no later hit can be followed by one either
        dtpXMLElement tag;
        // In "<ST a/><ST b/>" the first hit is 0 with its end at 5, so 5 + 2 - 0 = 7 characters
        // are cut out. The second hit is 7, past that end, so the search runs again, finds 12 and
        // again cuts 7 characters.
        tag.setString(text.substr(hit, end + tagEnd.size() - hit));
        LineStyle& style = styles.emplace_back(tag);
        // Set after the tag's own attributes are copied, so these values win over a tint or line
        // type that the text carries.
        style.setAttrValue(TINT_KEY, 100.0);
        style.setAttrValue(LINE_TYPE_KEY, static_cast<unsigned long>(LEGACY_LINE_TYPE));
    }
    formatVersion = 0;
}

// Scans from the front and compares names exactly. fromString keeps the order of the text, so the
// list need not be sorted and a binary search could miss a style.
std::vector<dtpLineStyleMap::LineStyle>::iterator dtpLineStyleMap::find(const std::wstring& name) {
    return std::find_if(styles.begin(), styles.end(),
                        [&name](const LineStyle& style) { return style.getAttrValue(NAME_KEY) == name; });
}

std::vector<dtpLineStyleMap::LineStyle>::const_iterator dtpLineStyleMap::find(const std::wstring& name) const {
    return std::find_if(styles.begin(), styles.end(),
                        [&name](const LineStyle& style) { return style.getAttrValue(NAME_KEY) == name; });
}

void dtpLineStyleMap::assign(const std::wstring& name, StyleDouble selector, double& value) const {
    if (name.empty()) return;
    const auto style = find(name);
    if (style == styles.end()) return;
    // 0 means not set; a NaN is not 0.
    const double property = style->get(selector);
    // With value at 2.5, a style whose property is 4 makes it 4, and a style whose property is 0
    // leaves 2.5.
    if (property != 0) value = property;
}

void dtpLineStyleMap::insert(const std::wstring& name) {
    formatVersion = 1;
    LineStyle& style = styles.emplace_back();
    style.setAttrValue(NAME_KEY, name);
    // The name must be set by now, as it is the sort key. The sort moves styles about, so the
    // reference above and any earlier iterator may point to another style afterwards. Styles of
    // equal name may also change places.
    std::sort(styles.begin(), styles.end());
}

void dtpLineStyleMap::importLineStyles(const dtpLineStyleMap& other) {
    if (&other == this) {
        // Every style already is the first of its name or replaces it by an equal-named one:
        // work on a copy so that the loop never reads a list it changes.
        const dtpLineStyleMap copy = other;
        // The copy has another address, so the inner call takes the path below and the recursion
        // ends after one level.
        importLineStyles(copy);
        return;
    }
    bool appended = false;
    for (const LineStyle& style : other.styles) {
        // find also sees what this loop has appended. Two styles of one new name in the other map
        // thus end as a single style with the later one's properties.
        const auto existing = find(style.getAttrValue(NAME_KEY));
        if (existing != styles.end()) {
            *existing = style;
        } else {
            styles.push_back(style);
            appended = true;
        }
        // Inside the loop, so importing an empty map leaves the text form as it was. The other
        // map's insets are not taken over.
        formatVersion = 1;
    }
    // Replacing a style keeps its name and place, so only an append can disturb the order.
    if (appended) std::sort(styles.begin(), styles.end());
}

void dtpLineStyleMap::set(const std::wstring& name, StyleString selector, const std::wstring& value) {
    const auto style = find(name);
    if (style == styles.end()) return;
    // The legacy form drops gap colours, tints and line types, so an edited map moves to the form
    // that keeps them.
    formatVersion = 1;
    // The name is the style's key and is never set here.
    const std::wstring* key = selector == StyleName ? nullptr : stringKey(selector);
    // Null stands for StyleName or an unknown selector; both are logged and leave the style's
    // attributes alone.
    if (key == nullptr) {
        dtpLogMessage::error(__FILE__, __LINE__, "set", "unhandled string property %d, %ls\n",
                             static_cast<int>(selector), value.c_str());
        return;
    }
    style->setAttrValue(*key, value);
}

void dtpLineStyleMap::set(const std::wstring& name, StyleDouble selector, double value) {
    const auto style = find(name);
    if (style == styles.end()) return;
    formatVersion = 1;
    // An unknown selector is passed over here without a log entry, unlike in the string overload.
    if (const std::wstring* key = doubleKey(selector)) style->setAttrValue(*key, value);
}

void dtpLineStyleMap::set(const std::wstring& name, StyleUnsignedLong selector, std::uint64_t value) {
    const auto style = find(name);
    if (style == styles.end()) return;
    formatVersion = 1;
    if (const std::wstring* key = unsignedKey(selector)) style->setAttrValue(*key, static_cast<unsigned long>(value));
}
