/*
 * Keeps, by page index and column left edge, the section items mounted so far with their heights,
 * so that placement can ask about neighbours without walking the document. recordItem files an
 * item and reports what already follows an earlier piece of it, while rollbackItem takes an entry
 * out again. The counting and splitting queries read the same map, where section ID and number
 * within the section identify an item. A second map notes the lowest page of each item and gives
 * recordItem its starting point, so insertPages has to shift both maps.
 */
#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

DTP_LOG_AS_PART_OF("dtpAutoPlaceHandler2.cpp");

namespace {

const char* const kFlow = "dtpAutopage";
constexpr double kSameColumn = 0.001;

using MountedSection = dtpAutoPlaceHandler2::PageMountRecord::MountedSection;
using Column = dtpAutoPlaceHandler2::PageMountRecord::Column;

// Sorts a copy, because the record itself keeps its entries in the order they were mounted;
// entries of equal top stay in that order.
Column sortedByTop(const Column& column) {
    Column sorted = column;
    std::stable_sort(sorted.begin(), sorted.end(), dtpAutoPlaceHandler2::PageMountRecord::MountedSectionTopCompare());
    return sorted;
}

bool sameItem(const MountedSection& a, const MountedSection& b) {
    return a.fSectionID == b.fSectionID && a.fNth == b.fNth;
}

}  // namespace

// Answers whether another item, not marked balanced, follows an earlier piece of this one and
// reaches below the new piece's top. If the column holds A/1 from 50 to 100 and B/1 from 120 to
// 300, recording A/1 there at top 200 meets its own entry, then B/1 with 300 > 200, and returns
// true. False also covers input that cannot be recorded: no item, no section ID or no column
// location.
bool dtpAutoPlaceHandler2::PageMountRecord::recordItem(const dtpPageItem* item, const dtpKARNPlaceDataHolder& holder,
                                                       bool balanced, int pageCount) {
    if (!item) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Invalid page item in PageMountRecord::recordItem");
        return false;
    }
    const std::wstring& section = holder.sectionID;
    const int nth = static_cast<int>(holder.sectionIndex);
    if (section.empty()) return false;
    int itemPage = 0;
    double top = 0, left = 0, bottom = 0;
    if (!fLocation->calcColumnLocation(item, itemPage, top, left, bottom)) return false;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "page item is on pageID %d left %f (%ls/%d) top(%f) bottom(%f)",
                         itemPage, left, section.c_str(), nth, top, bottom);

    bool stop = false;
    bool sawSame = false;
    bool exact = false;
    bool result = false;
    // Until the item's own section and nth is met the scan can only stop, which leaves the
    // answer false; so it starts on the first page that holds them.
    const auto first = fFirstPageOf.find({section, nth});
    // The noted page may be too early once rollbackItem has removed the entry there; that only
    // lengthens the scan. lower_bound also copes with a page that has left the map.
    const auto scanStart = first == fFirstPageOf.end() ? fPages.end() : fPages.lower_bound(first->second);
    for (auto page = scanStart; page != fPages.end() && page->first <= itemPage; ++page) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "pageID %d", page->first);
        const bool onItemPage = page->first == itemPage;
        for (auto column = page->second.begin(); column != page->second.end() && !stop; ++column) {
            for (const MountedSection& entry : sortedByTop(column->second)) {
                dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "column left %f has item %ls/%d at top %f",
                                     column->first, entry.fSectionID.c_str(), entry.fNth, entry.fTop);
                if (onItemPage && column->first >= left && entry.fTop > top) {
                    stop = true;
                } else if (entry.fSectionID == section && entry.fNth == nth) {
                    sawSame = true;
                    if (onItemPage && column->first == left) exact = true;
                } else if (sawSame && entry.fBottom > top && !entry.fBalanced) {
                    result = true;
                    stop = true;
                }
                if (stop) break;
            }
        }
    }
    // An item already filed in this very column gets no second entry. If the scan stopped before
    // reaching that entry, a duplicate is added, which incrementNthOnPageAndCol counts once.
    if (exact) return result;

    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "Recording item on page %d/%6.2f section info %ls, %d\n",
                         itemPage, left, section.c_str(), nth);
    const MountedSection entry{section, nth, top, bottom, balanced};
    fPages[itemPage][left].push_back(entry);
    const auto [known, added] = fFirstPageOf.try_emplace({section, nth}, itemPage);
    if (!added && known->second > itemPage) known->second = itemPage;
    recordUnderFurtherColumns(item, entry, itemPage, left, pageCount);
    return result;
}

// Files a wide item under the other columns it reaches into. With columns at 36, 220 and 404 and
// an item from 36 to 400, recordItem files it at 36 and this method at 220; 404 fails the test
// against the right edge.
void dtpAutoPlaceHandler2::PageMountRecord::recordUnderFurtherColumns(const dtpPageItem* item,
                                                                      const MountedSection& entry, int pageIndex,
                                                                      double columnLeft, int pageCount) {
    double l = 0, t = 0, right = 0, b = 0;
    item->getLocation(l, t, right, b, true, false);
    const int last = std::min(pageIndex + 1, pageCount - 1);
    for (int i = pageIndex; i <= last; ++i) {
        const dtpSpaceUsageModel::PageInfo& info = fLocation->getPageInfo(i);
        for (const dtpSpaceUsageModel::Rectangle& column : info.columns) {
            if (column.left > columnLeft && column.right > columnLeft && column.left < right)
                fPages[i][column.left].push_back(entry);
        }
        // Only an item that runs past the page's right edge reaches the facing page.
        if (info.page.right > right) break;
    }
}

// Has to run while the item still stands where it was recorded: left and top are computed afresh
// and compared exactly, so after a move nothing would match and the old entry would stay.
void dtpAutoPlaceHandler2::PageMountRecord::rollbackItem(const dtpPageItem* item, bool balanced) {
    if (!item) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Invalid page item in PageMountRecord::rollbackItem");
        return;
    }
    const dtpKARNPlaceDataHolder holder = item->getPlaceDataHolder();
    if (holder.sectionID.empty()) return;
    int itemPage = 0;
    double top = 0, left = 0, bottom = 0;
    if (!fLocation->calcColumnLocation(item, itemPage, top, left, bottom)) return;
    const auto page = fPages.find(itemPage);
    if (page == fPages.end()) return;
    const auto column = page->second.find(left);
    if (column == page->second.end()) return;
    const int nth = static_cast<int>(holder.sectionIndex);
    std::erase_if(column->second, [&](const MountedSection& entry) {
        return entry.fSectionID == holder.sectionID && entry.fNth == nth && entry.fTop == top;
    });
}

// Columns to the left count for the page whatever the height of their entries; in the column asked
// for, only entries starting above y count, and for both results. With y 300, A/1 and A/2 on the
// left, and B/1 at 100 and B/2 at 400 in the column, the page count is 3 and the column count 1.
void dtpAutoPlaceHandler2::PageMountRecord::getCounts(int pageIndex, double columnLeft, double y, int& nthOnPage,
                                                      int& nthInColumn) const {
    nthOnPage = 0;
    nthInColumn = 0;
    const auto page = fPages.find(pageIndex);
    if (page == fPages.end()) return;
    bool mark = false;
    for (const Page::value_type& column : page->second) {
        const double offset = column.first - columnLeft;
        if (offset > kSameColumn) {
            if (!mark) continue;
            incrementNthOnPageAndCol(column, y, true, nthOnPage, nthInColumn);
            mark = false;
        } else if (offset < -kSameColumn) {
            incrementNthOnPageAndCol(column, y, false, nthOnPage, nthInColumn);
            mark = true;
        } else {
            incrementNthOnPageAndCol(column, y, true, nthOnPage, nthInColumn);
        }
    }
}

void dtpAutoPlaceHandler2::PageMountRecord::incrementNthOnPageAndCol(const Page::value_type& column, double y,
                                                                     bool inColumn, int& nthOnPage,
                                                                     int& nthInColumn) const {
    std::set<std::pair<std::wstring, int>> seen;
    for (const MountedSection& entry : column.second) {
        // Tested before the insert, since an entry below y would otherwise use up the item's place
        // in the set and a higher piece later in the list would go uncounted.
        if (inColumn && !(entry.fTop < y)) continue;
        if (!seen.insert({entry.fSectionID, entry.fNth}).second) continue;
        ++nthOnPage;
        if (inColumn) ++nthInColumn;
    }
}

// Follows items across page breaks and returns the last page of the chain. If page 3 ends and page
// 4 begins with A/2, but page 4 ends with A/3 and page 5 begins with B/1, the answer for 3 is 4. A
// page without a record is its own answer.
int dtpAutoPlaceHandler2::PageMountRecord::getNextUnsplitPage(int pageIndex) const {
    auto page = fPages.find(pageIndex);
    if (page == fPages.end()) return pageIndex;
    while (true) {
        const int result = page->first;
        const auto next = std::next(page);
        if (next == fPages.end() || page->second.empty() || next->second.empty()) return result;
        const Column& lastColumn = page->second.rbegin()->second;
        const Column& firstColumn = next->second.begin()->second;
        // The first of equal tops on both sides.
        const auto lowest = std::max_element(lastColumn.begin(), lastColumn.end(),
                                             [](const MountedSection& a, const MountedSection& b) {
                                                 return a.fTop < b.fTop;
                                             });
        const auto highest = std::min_element(firstColumn.begin(), firstColumn.end(),
                                              MountedSectionTopCompare());
        // An empty column on either side counts as continuing, and testing for it first keeps the
        // end iterators from being dereferenced.
        const bool continues = lowest == lastColumn.end() || highest == firstColumn.end() || sameItem(*lowest, *highest);
        if (!continues) return result;
        page = next;
    }
}

bool dtpAutoPlaceHandler2::PageMountRecord::isDifferentSectionNthMountedLater(int pageIndex,
                                                                              const dtpKARNObjectRef& section,
                                                                              unsigned long nth) const {
    for (auto page = fPages.upper_bound(pageIndex); page != fPages.end(); ++page) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "pageID %d looking for %ls/%lu", page->first,
                             section.objectID.c_str(), nth);
        for (const Page::value_type& column : page->second) {
            for (const MountedSection& entry : column.second) {
                dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "column left %f has item %ls/%d at top %f",
                                     column.first, entry.fSectionID.c_str(), entry.fNth, entry.fTop);
                if (entry.fSectionID != section.objectID || static_cast<unsigned long>(entry.fNth) != nth) return true;
            }
        }
    }
    return false;
}

// Walks back from the last recorded page and stops at the first one that has columns or lies
// within minPages of the first recorded page. With first page 2 and minPages 3, pages 2 to 4 stay
// in any case. The document and the record are cut at the same index, so they keep agreeing.
int dtpAutoPlaceHandler2::PageMountRecord::deleteTrailingEmptyPages(int minPages, dtpDocumentHelper* doc) {
    if (fPages.empty()) return doc->getNumPages();
    const int first = fPages.begin()->first;
    auto runStart = fPages.end();
    for (auto page = fPages.rbegin(); page != fPages.rend(); ++page) {
        if (!page->second.empty() || page->first - first < minPages) break;
        runStart = std::prev(page.base());
    }
    if (runStart == fPages.end()) return doc->getNumPages();
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "delete from page index %d, fMountRecord size %d, minPages %d\n",
                         runStart->first, static_cast<int>(fPages.size()), minPages);
    doc->deletePages(runStart->first, -1, nullptr, 0);
    fPages.erase(runStart, fPages.end());
    const int pageCount = doc->getNumPages();
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "fMountRecord size %d, page count %d\n",
                         static_cast<int>(fPages.size()), pageCount);
    return pageCount;
}

// Collects the shifted pages in a map of their own, so a new index cannot collide with one still
// waiting to move. After page 2 with count 2, page 3 becomes 5 and page 4 becomes 6; the pages
// left behind are at most 2, so the merge takes everything back.
void dtpAutoPlaceHandler2::PageMountRecord::insertPages(int afterPageIndex, int count) {
    std::map<int, Page> moved;
    for (auto page = fPages.upper_bound(afterPageIndex); page != fPages.end();) {
        moved.emplace(page->first + count, std::move(page->second));
        page = fPages.erase(page);
    }
    fPages.merge(moved);
    for (auto& [item, page] : fFirstPageOf) {
        if (page > afterPageIndex) page += count;
    }
}

// Looks inside the columns, because rollbackItem can leave a column with no entries, and that is
// no mount.
bool dtpAutoPlaceHandler2::PageMountRecord::hasMountsFrom(int pageIndex) const {
    for (auto page = fPages.lower_bound(pageIndex); page != fPages.end(); ++page) {
        for (const auto& [left, column] : page->second) {
            if (!column.empty()) return true;
        }
    }
    return false;
}
