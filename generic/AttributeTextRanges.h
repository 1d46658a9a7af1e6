#pragma once

// The text of a frame cut into pieces that have or have not been recognised as the value of
// an attribute, for turning plain text into value tags. Starts as one unrecognised piece;
// each value found splits the unrecognised pieces that hold it.

#include "generic/dtpAttribID.h"

#include <list>
#include <string>
#include <vector>

class AttributeTextRanges {
public:
    // A piece with its offsets in the text given to the constructor; the attribute is empty
    // while the piece is not recognised.
    struct Range {
        long start = 0;
        long end = 0;
        std::wstring text;
        dtpAttribID attribID;
    };

    explicit AttributeTextRanges(const std::wstring& text);

    // Marks every occurrence of the value inside an unrecognised piece as the attribute's;
    // true when no piece is left unrecognised. An empty value changes nothing.
    bool findAttributeValue(const std::wstring& value, const dtpAttribID& attribute);
    // The text cut at every occurrence of the separator, the occurrences kept as pieces of
    // their own and empty pieces left out; empty when the separator does not occur. The
    // separator must not be empty.
    static std::vector<std::wstring> splitString(const std::wstring& text, const std::wstring& separator);
    // The pieces in text order.
    std::vector<Range> getTextRanges() const;

private:
    struct Entry {
        std::wstring text;
        dtpAttribID attribID;
    };

    std::list<Entry> fEntries;
};
