#pragma once

// The named line styles of a document for the rules (cell borders) of its tables, with four
// table-wide default cell insets. The text form is an "IN" element; the current form holds the
// styles as "ST" children, the legacy form writes them as "ST" elements after "IN" without
// tint, gap colour, gap tint and line type.

#include "generic/dtpXMLElement.h"

#include <cstdint>
#include <string>
#include <vector>

class dtpLineStyleMap {
public:
    // Property selectors. Fixed underlying types: any int is a valid selector value.
    enum StyleString : int {
        StyleName = 0,       // "NA"
        StyleColour = 1,     // "COL": a colour swatch of the document
        StyleGapColour = 2,  // "Gc"
    };
    enum StyleDouble : int {
        StyleWeight = 0,      // "WT", also the rule's width in table layout
        StyleLeftInset = 1,   // "LI"
        StyleRightInset = 2,  // "RI"
        StyleAboveInset = 3,  // "AI"
        StyleBelowInset = 4,  // "BI"
        StyleTint = 5,        // "Ct", percent
        StyleGapTint = 6,     // "Gt", percent
    };
    enum StyleUnsignedLong : int {
        StyleLineType = 0,  // "LT": the host's class identifier of a stroke type
    };

    // The stroke type that a legacy text implies.
    static constexpr std::uint64_t LEGACY_LINE_TYPE = 23081;

    // An element "ST" whose attributes are the style's properties; attributes it does not know
    // are carried along.
    class LineStyle : public dtpXMLElement {
    public:
        LineStyle();
        // Copies the attributes of an element named exactly "ST" (empty values dropped);
        // any other element gives a style without attributes. Children are never copied.
        explicit LineStyle(const dtpXMLElement& element);
        LineStyle(const LineStyle&) = default;
        LineStyle(LineStyle&&) noexcept = default;
        LineStyle& operator=(const LineStyle&) = default;
        LineStyle& operator=(LineStyle&&) noexcept = default;
        ~LineStyle() override = default;

        // Same name and the same attribute values (a missing key counts as the empty text).
        bool operator==(const LineStyle& other) const;
        // By name, in identifier text order.
        bool operator<(const LineStyle& other) const;

        // Missing or unreadable properties, and unknown selectors, give the empty text or 0.
        const std::wstring& get(StyleString selector) const;
        double get(StyleDouble selector) const;
        std::uint64_t get(StyleUnsignedLong selector) const;
    };

    dtpLineStyleMap() = default;

    // Styles pairwise in list order and the insets exactly; the format version is not compared.
    bool operator==(const dtpLineStyleMap& other) const;

    std::wstring toString() const;
    void fromString(const std::wstring& text);

    // The first style of that name; the end of the list when there is none.
    std::vector<LineStyle>::iterator find(const std::wstring& name);
    std::vector<LineStyle>::const_iterator find(const std::wstring& name) const;

    // The named style's property, when the name is not empty and the property is not 0;
    // otherwise value is left as it is.
    void assign(const std::wstring& name, StyleDouble selector, double& value) const;

    // Appends a style of that name (without a name when it is empty) and sorts the list. An
    // existing style of the same name is kept: the caller checks for one before.
    void insert(const std::wstring& name);

    // Each of the other map's styles replaces the first style of the same name in place, or is
    // appended; the list is sorted when anything was appended.
    void importLineStyles(const dtpLineStyleMap& other);

    // Sets one property of the first style of that name; nothing when there is none. The name
    // itself is never changed.
    void set(const std::wstring& name, StyleString selector, const std::wstring& value);
    void set(const std::wstring& name, StyleDouble selector, double value);
    void set(const std::wstring& name, StyleUnsignedLong selector, std::uint64_t value);

    std::vector<LineStyle> styles;
    // 1 or more: toString writes the current form; 0 or less the legacy form.
    int formatVersion = 1;
    double leftInset = 0;
    double rightInset = 0;
    double aboveInset = 0;
    double belowInset = 0;
};
