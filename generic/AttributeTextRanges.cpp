/*
 * Holds the text as a list of pieces that, joined in order, always give the original text, so
 * offsets can be found by adding up lengths. Each call of findAttributeValue cuts only pieces that
 * have no attribute yet, which makes the order of calls matter. In the text "100", looking for
 * "10" first leaves "10" and "0", and a later search for "100" finds nothing.
 */
#include "generic/AttributeTextRanges.h"

#include "generic/dtpLogFrontEnds.h"

#include <algorithm>

namespace {

const char* const kCategory = "convertToTemplate";

void traceFound(const std::wstring& value, const dtpAttribID& attribute) {
    dtpTraceFlow::method(__FILE__, __LINE__, "findAttributeValue", kCategory,
                         "Found attribute value '%ls' (attrID='%ls')\n", value.c_str(), attribute.toString().c_str());
}

}  // namespace

AttributeTextRanges::AttributeTextRanges(const std::wstring& text) : fEntries{Entry{text, dtpAttribID()}} {}

bool AttributeTextRanges::findAttributeValue(const std::wstring& value, const dtpAttribID& attribute) {
    if (!value.empty()) {
        for (auto entry = fEntries.begin(); entry != fEntries.end();) {
            if (!entry->attribID.empty() || entry->text.size() < value.size()) {
                ++entry;
                continue;
            }
            const std::vector<std::wstring> pieces = splitString(entry->text, value);
            if (pieces.empty()) {
                ++entry;
            } else if (pieces.size() == 1) {
                // A single piece means the entry is exactly the value, so it is marked in place.
                traceFound(value, attribute);
                entry->attribID = attribute;
                ++entry;
            } else {
                // The new pieces go before the one they replace, behind the walk.
                for (const std::wstring& piece : pieces) {
                    if (piece == value) {
                        traceFound(value, attribute);
                        fEntries.insert(entry, Entry{piece, attribute});
                    } else {
                        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory,
                                             "Found text range that doesn't yet have an attribute '%ls'\n",
                                             piece.c_str());
                        fEntries.insert(entry, Entry{piece, dtpAttribID()});
                    }
                }
                // Inserting into a std::list leaves entry valid, so it can still be erased here.
                // The walk may skip the new pieces, since the text between occurrences holds no
                // further one.
                entry = fEntries.erase(entry);
            }
        }
    }
    // An empty text keeps its one unrecognised piece, so the answer for it stays false.
    return std::none_of(fEntries.begin(), fEntries.end(), [](const Entry& entry) { return entry.attribID.empty(); });
}

std::vector<std::wstring> AttributeTextRanges::splitString(const std::wstring& text, const std::wstring& separator) {
    std::vector<std::wstring> pieces;
    if (separator.empty()) return pieces;
    std::size_t position = 0;
    for (std::size_t found = text.find(separator); found != std::wstring::npos;
         found = text.find(separator, position)) {
        if (found > position) pieces.push_back(text.substr(position, found - position));
        pieces.push_back(separator);
        // The search resumes behind the match, so overlaps do not count: "aaa" cut at "aa" gives
        // "aa" and "a".
        position = found + separator.size();
    }
    if (!pieces.empty() && position < text.size()) pieces.push_back(text.substr(position));
    return pieces;
}

std::vector<AttributeTextRanges::Range> AttributeTextRanges::getTextRanges() const {
    std::vector<Range> ranges;
    ranges.reserve(fEntries.size());
    long start = 0;
    for (const Entry& entry : fEntries) {
        // The end is exclusive: "ab" and "cde" give 0 to 2 and 2 to 5.
        const long end = start + static_cast<long>(entry.text.size());
        ranges.push_back(Range{start, end, entry.text, entry.attribID});
        start = end;
    }
    return ranges;
}
