// The balance pages of the place request: one record per page of a balanced run, each with
// the page's column model and the positions placed on it.

#include "generic/PlacePositionData.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPlaceData.h"

#include <cstdint>

DTP_LOG_AS_PART_OF("dtpPlaceData.cpp");

namespace {

constexpr const char* kBalancingCategory = "columnBalancing";

// What a look-up that finds nothing gives; made on first use.
const dtpPlaceData::PlacePositionData& emptyPosition() {
    // Static, so that a look-up can return it by reference after the function has ended; all
    // failed position look-ups share this one object.
    static const dtpPlaceData::PlacePositionData empty;
    return empty;
}

const dtpPagePlaceData& emptyPageDetails() {
    static const dtpPagePlaceData empty;
    return empty;
}

}  // namespace

// Finds the record that currentBalancePage names, or logs an error and returns null. The line,
// function and operation come from the caller, so the log entry points to the method that needed
// the record rather than to this helper. With two records, pages 0 and 1 are valid and page 2 is
// not.
const dtpPlaceData::ColumnBalancingData::PagePlaceData* dtpPlaceData::currentBalancePageRecord(
    int line, const char* function, const char* operation) const {
    const int page = columnBalancing.currentBalancePage;
    if (page >= 0 && static_cast<std::size_t>(page) < columnBalancing.balancePages.size())
        return &columnBalancing.balancePages[static_cast<std::size_t>(page)];
    dtpLogMessage::error(__FILE__, line, function, "%s Illegal current balance page(%d)", operation, page);
    return nullptr;
}

dtpPlaceData::ColumnBalancingData::PagePlaceData* dtpPlaceData::currentBalancePageRecord(int line,
                                                                                         const char* function,
                                                                                         const char* operation) {
    // The const reference selects the const overload; calling through this would choose the
    // present function again and recurse without end. Casting the const away is allowed because
    // the object is not const here.
    const dtpPlaceData& self = *this;
    return const_cast<ColumnBalancingData::PagePlaceData*>(self.currentBalancePageRecord(line, function, operation));
}

// Starts a balanced run at the given page with a single record. If records already exist, the
// first one stays and keeps its page details, losing only its positions, and the others are
// dropped.
void dtpPlaceData::initialiseColumnBalancing(long pageIndex) {
    std::vector<ColumnBalancingData::PagePlaceData>& pages = columnBalancing.balancePages;
    if (pages.empty()) {
        pages.emplace_back();
    } else {
        pages.resize(1);
        columnBalancing.currentBalancePage = 0;
        pages.front().positions.clear();
    }
    // Page indexes are 32-bit in the host; what lies beyond wraps as it does there.
    columnBalancing.firstBalancePage = static_cast<std::int32_t>(pageIndex);
}

// The index is stored before it is checked, so after a negative one the look-ups of the current
// record fail, each with a log entry, until a valid index is set. With two records, page 2 adds
// the third and names it; page 4 also adds just one and names none yet.
void dtpPlaceData::setCurrentBalancePage(int balancePage) {
    columnBalancing.currentBalancePage = balancePage;
    if (balancePage < 0) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "setCurrentBalancePage(%d) failed", balancePage);
        return;
    }
    // The pagination moves at most one page on; a page further on still grows the list by
    // only one, so the current page then names no record until the list catches up.
    if (static_cast<std::size_t>(balancePage) >= columnBalancing.balancePages.size())
        columnBalancing.balancePages.emplace_back();
}

// The result refers into the list of records, so it must not be held across a call that adds or
// drops pages. Without a current record it is the shared empty page.
const dtpPagePlaceData& dtpPlaceData::getCurrentPageDetails() const {
    const ColumnBalancingData::PagePlaceData* record =
        currentBalancePageRecord(__LINE__, __func__, "getCurrentPageDetails");
    return record != nullptr ? record->page : emptyPageDetails();
}

// Without a current record the details are dropped and only the log tells of it.
void dtpPlaceData::setCurrentPageDetails(const dtpPagePlaceData& page) {
    if (ColumnBalancingData::PagePlaceData* record = currentBalancePageRecord(__LINE__, __func__, "setCurrentPageDetails"))
        record->page = page;
}

// Empties the positions of the current page only; its page details and the other pages stay as
// they are.
void dtpPlaceData::clearLastPlacedPositionData() {
    if (ColumnBalancingData::PagePlaceData* record =
            currentBalancePageRecord(__LINE__, __func__, "clearLastPlacedPositionData"))
        record->positions.clear();
}

void dtpPlaceData::addLastPlacedPositionData(const PlacePositionData& position) {
    if (ColumnBalancingData::PagePlaceData* record =
            currentBalancePageRecord(__LINE__, __func__, "addLastPlacedPositionData"))
        record->positions.push_back(position);
}

// Files the position by its page index in the document and not by the current page, which stays
// unchanged. With firstBalancePage 5, page 7 goes to record 2, and a shorter list grows to three
// records, those in between being empty. A page before the first one is ignored without a log
// entry, so initialiseColumnBalancing has to set the first page beforehand.
void dtpPlaceData::addPlacePositionData(long pageIndex, const PlacePositionData& position) {
    if (pageIndex < columnBalancing.firstBalancePage) return;
    const auto index = static_cast<std::size_t>(pageIndex - columnBalancing.firstBalancePage);
    std::vector<ColumnBalancingData::PagePlaceData>& pages = columnBalancing.balancePages;
    if (pages.size() <= index) pages.resize(index + 1);
    pages[index].positions.push_back(position);
}

// An illegal current page counts as having no positions, so a loop over this size does not run at
// all.
unsigned int dtpPlaceData::getLastPlacedPositionDataSize() const {
    const int page = columnBalancing.currentBalancePage;
    if (page < 0 || static_cast<std::size_t>(page) >= columnBalancing.balancePages.size()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "getLastPlacedPositionDataSize() WARNING Illegal page number(%d)",
                             page);
        return 0;
    }
    return static_cast<unsigned int>(columnBalancing.balancePages[static_cast<std::size_t>(page)].positions.size());
}

// A missing page record and an index past the end both give the shared empty position, so a caller
// cannot tell them from a real but empty one by the result. A real result refers into the record
// and lasts only until its positions or the list of pages change.
const dtpPlaceData::PlacePositionData& dtpPlaceData::getLastPlacedPositionDataIndexVal(unsigned int index) const {
    const ColumnBalancingData::PagePlaceData* record =
        currentBalancePageRecord(__LINE__, __func__, "getLastPlacedPositionDataIndexVal");
    if (record == nullptr) return emptyPosition();
    if (index >= record->positions.size()) {
        dtpReportError::method(__FILE__, __LINE__, __func__,
                               "dtpPlaceData::getLastPlacedPositionDataIndexVal() Illegal index(%u)", index);
        return emptyPosition();
    }
    return record->positions[index];
}

void dtpPlaceData::deleteLastPlacedPositionDataIndexVal(unsigned int index) {
    ColumnBalancingData::PagePlaceData* record =
        currentBalancePageRecord(__LINE__, __func__, "deleteLastPlacedPositionDataIndexVal");
    if (record == nullptr) return;
    if (index >= record->positions.size()) {
        dtpReportError::method(__FILE__, __LINE__, __func__,
                               "dtpPlaceData::deleteLastPlacedPositionDataIndexVal() Illegal index(%d)",
                               static_cast<int>(index));
        return;
    }
    // The positions behind the erased one move down: after deleting 1 of three, the former 2 is at
    // 1. A loop that deletes by index should therefore run from the end or stay at the same index
    // after a deletion.
    record->positions.erase(record->positions.begin() + index);
}

// Remembers what the run began with. The object, source and section come from the position, but
// the start point is the left top corner of the column, not the position's own x and top.
void dtpPlaceData::setBalanceFirstValues(const PlacePositionData& position, const dtpColumnData& column) {
    columnBalancing.firstMountObject = position.mountObject;
    columnBalancing.firstMountSource = position.mountSource;
    columnBalancing.firstSectionObjectID = position.sectionObjectID;
    columnBalancing.balanceStartX = column.left;
    columnBalancing.balanceStartY = column.top;
}

void dtpPlaceData::traceBalancePositionData() const {
    const std::vector<ColumnBalancingData::PagePlaceData>& pages = columnBalancing.balancePages;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        for (std::size_t j = 0; j < pages[i].positions.size(); ++j) {
            const PlacePositionData& position = pages[i].positions[j];
            // Walks all balance pages, not just the current one. The number behind the arrow is
            // the position's width, not its right edge.
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancingCategory,
                                 "(%d/%d) place position data pt %f/%f -> %f item count %d object %ls",
                                 static_cast<int>(i), static_cast<int>(j), position.x, position.top, position.width,
                                 static_cast<int>(position.pageItems.size()), position.object.objectID.c_str());
        }
    }
}
