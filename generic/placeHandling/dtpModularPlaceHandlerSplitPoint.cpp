// Where a pass of the modular placement may end: the split point is moved until it cuts only
// frames that may be cut there, and the items that can start above it are the candidates of
// the pass. An item too wide for the rest of the page goes on to the next page, and an object
// too tall for an empty column is taken whole as far as it cannot split.

#include "generic/placeHandling/dtpModularPlaceHandler.h"

#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dtpDocument.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpTemplateItem.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <set>
#include <string>
#include <vector>

DTP_LOG_AS_PART_OF("dtpModularPlaceHandler.cpp");

namespace {

constexpr const char* kCategory = "dtpModularPlaceHandler";
constexpr const char* kBalancingCategory = "columnBalancing";
// Two positions this close are the same.
constexpr double kSamePosition = 0.001;
// An item less high than this is a line.
constexpr double kNoHeight = 0.00001;
// Frames whose split position keeps moving one way and back never settle it.
constexpr int kMaxSplitPointRepetitions = 100;
constexpr int kBalancedColumns = 3;
// The can-split option of a frame that is never cut in the last column of a spread.
constexpr int kNoSplitInLastColumnOfSpread = 2;

int count(std::size_t size) { return static_cast<int>(size); }

struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// The item's bounds over its whole section.
Box locationOf(const dtpPageItem& item) {
    Box box;
    item.getLocation(box.left, box.top, box.right, box.bottom, true, false);
    return box;
}

dtpColumnData firstColumnOf(const dtpPagePlaceData& page) {
    if (!page.columns.empty()) return page.columns.front();
    dtpColumnData margins;
    margins.left = page.left;
    margins.right = page.right;
    margins.top = page.top;
    margins.bottom = page.bottom;
    return margins;
}

bool overlaps(const dtpColumnData& column, const Box& box) {
    return column.left <= box.right && column.right >= box.left;
}

// The bottom of the column's free space that starts at y: the first used range beginning
// below y ends it.
double freeSpaceEnd(const dtpColumnData& column, double y) {
    double end = column.bottom;
    for (const dtpColumnData::UsedRange& range : column.usedRanges) {
        if (range.top > y && range.top < end) end = range.top;
    }
    return end;
}

}  // namespace

std::vector<dtpTemplateItem*> dtpModularPlaceHandler::getRemoveCandidates(std::vector<dtpTemplateItem*>& items,
                                                                          double& placeEnd, double minSplit) {
    const dtpPerformance::Item timing(dtpPerformance::FunctionState, "getRemoveCandidates", std::wstring());
    const double incomingPlaceEnd = placeEnd;
    const dtpColumnData firstColumn = firstColumnOf(fPagePlaceData);
    dtpPlaceData::ColumnBalancingData& balancing = fPlaceData->columnBalancing;

    adjustSplitPoint(items, placeEnd, true, minSplit);
    const bool nothingLeftAbove = placeEnd < firstColumn.top || std::fabs(placeEnd - firstColumn.top) <= kSamePosition;
    if (nothingLeftAbove && std::fabs(incomingPlaceEnd - firstColumn.bottom) <= kSamePosition) {
        // Too tall for an empty column: placed overflowing, cut only where it may be cut.
        if (balancing.balancingOn) {
            balancing.outOfSpace = true;
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancingCategory,
                                 "Item on Page Index %d is too tall for the page.",
                                 static_cast<int>(fPagePlaceData.pageIndex));
        } else {
            dtpLogMessage::warning(__FILE__, __LINE__, __func__, "Item on Page Index %d is too tall for the page.",
                                   static_cast<int>(fPagePlaceData.pageIndex));
        }
        placeEnd = incomingPlaceEnd;
        adjustSplitPoint(items, placeEnd, false, minSplit);
    }

    std::vector<dtpTemplateItem*> candidates;
    // The column after this page, asked for once an item reaches past the page's right edge.
    dtpPagePlaceData nextPage;
    for (std::size_t index = 0; index < items.size();) {
        dtpTemplateItem* item = items[index];
        dtpPageItem* pageItem = item->getPageItem();
        if (pageItem == nullptr) {
            dtpLogMessage::info(__FILE__, __LINE__, __func__, "removeDoneItems has invalid item. %d\n", count(index));
            delete item;
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        const bool movable = pageItem->canMove();
        const Box box = locationOf(*pageItem);
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory,
                             "checking item %d, pPlaceEnd: %f, l: %f, t: %f, r: %f, b: %f\n", count(index), placeEnd,
                             box.left, box.top, box.right, box.bottom);
        const std::size_t position = index++;
        if (movable && box.top >= placeEnd) continue;
        const bool splittable = item->canSplit(nullptr, true);

        if (movable && dtpPageItem::significantlyGreater(box.right, fPagePlaceData.right)) {
            if (nextPage.columns.empty()) {
                nextPage = fPagePlaceData;
                bool pageCreated = false;
                if (fTargetDoc->getNextColumnData(nextPage, true, {}, pageCreated) &&
                    (pageCreated || nextPage.pageIndex - balancing.firstBalancePage > balancing.currentBalancePage)) {
                    fPlaceData->setCurrentBalancePage(balancing.currentBalancePage + 1);
                    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancingCategory,
                                         "getRemoveCandidates Increment current balance page");
                }
                if (balancing.columnHandlingModel == kBalancedColumns) fPlaceData->clearLastPlacedPositionData();
                // A page added before this one pushes the spread, and the items on it, to the right.
                if (nextPage.left > fPagePlaceData.left && std::fabs(nextPage.top - fPagePlaceData.top) <= kSamePosition) {
                    for (dtpTemplateItem* shifted : items) shifted->fixShiftByNewPage();
                }
            }
            const bool startsBeyond = dtpPageItem::significantlyGreater(box.left, firstColumn.right) ||
                                      fPagePlaceData.left > nextPage.left;
            const bool reachesBeyondNext =
                nextPage.columns.empty() || dtpPageItem::significantlyGreater(box.right, nextPage.right);
            if (startsBeyond && reachesBeyondNext) {
                dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory,
                                     "item should go on next page reset pPlaceEnd from %f to %f\n", placeEnd, box.top);
                placeEnd = box.top;
                continue;
            }
        }

        if (movable && splittable) {
            double available = box.bottom;
            for (const dtpColumnData& column : fPagePlaceData.columns) {
                if (!overlaps(column, box)) continue;
                const double end = freeSpaceEnd(column, box.top);
                if (dtpPageItem::significantlyGreater(available, end)) available = end;
            }
            const bool isLine = box.bottom - box.top < kNoHeight;
            if (available > box.top || (isLine && available - box.top > -kNoHeight)) {
                dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory,
                                     "item canSplit && canMove is a candidate %d of %d\n", count(position),
                                     count(items.size()));
                candidates.push_back(item);
            }
            continue;
        }
        if (movable && dtpPageItem::significantlyGreater(box.top, firstColumn.top)) {
            bool fits = !dtpPageItem::significantlyGreater(box.bottom, placeEnd);
            for (const dtpColumnData& column : fPagePlaceData.columns) {
                if (fits && overlaps(column, box))
                    fits = !dtpPageItem::significantlyGreater(box.bottom, freeSpaceEnd(column, box.top));
            }
            if (!fits) {
                dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory,
                                     "item doesn't fit reset pPlaceEnd from %f to %f\n", placeEnd, box.top);
                placeEnd = box.top;
                continue;
            }
        }
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "item is a candidate %d of %d\n", count(position),
                             count(items.size()));
        candidates.push_back(item);
    }
    return candidates;
}

void dtpModularPlaceHandler::adjustSplitPoint(const std::vector<dtpTemplateItem*>& items, double& splitPoint,
                                              bool minMode, double minSplit) {
    const dtpPerformance::Item timing(dtpPerformance::FunctionState, "adjustSplitPoint", std::wstring());
    double smallestTop = std::numeric_limits<double>::max();
    for (int repetition = 1;; ++repetition) {
        double s = splitPoint;
        if (minMode) {
            // The ends of what would stay above the split point.
            std::set<double> ends;
            for (auto item = items.rbegin(); item != items.rend(); ++item) {
                dtpPageItem* pageItem = (*item)->getPageItem();
                if (pageItem == nullptr) continue;
                const Box box = locationOf(*pageItem);
                if (std::fabs(box.top - s) <= kSamePosition) {
                    s = std::min(box.top, s);
                    continue;
                }
                if (s > box.top && box.bottom > s && pageItem->canMove()) {
                    if ((*item)->getCanSplitOption() == kNoSplitInLastColumnOfSpread && isLastColumnInSpread())
                        s = box.top;
                    else if ((*item)->canSplit(&s, true))
                        ends.insert(s);
                    else
                        s = box.top;
                } else {
                    ends.insert(box.bottom);
                }
                smallestTop = std::min(smallestTop, box.top);
            }
            // With no item measured there is no part above the split point to be too small.
            if (smallestTop != std::numeric_limits<double>::max()) {
                const auto after = ends.upper_bound(s);
                const double keptEnd = after == ends.begin() ? s : *std::prev(after);
                if (minSplit > keptEnd - smallestTop) {
                    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory,
                                         "split point size less than min %f vs %f - %f", minSplit, keptEnd,
                                         smallestTop);
                    splitPoint = smallestTop;
                    return;
                }
            }
        } else {
            for (dtpTemplateItem* item : items) {
                dtpPageItem* pageItem = item->getPageItem();
                if (pageItem == nullptr) continue;
                const Box box = locationOf(*pageItem);
                if (std::fabs(box.bottom - s) <= kSamePosition) {
                    s = std::max(box.bottom, s);
                } else if (s > box.top && box.bottom > s && pageItem->canMove()) {
                    if (item->getCanSplitOption() == kNoSplitInLastColumnOfSpread && isLastColumnInSpread())
                        s = box.bottom;
                    else if (!item->canSplit(&s, false))
                        s = box.bottom;
                }
            }
        }
        if (s == splitPoint) return;
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "split point adjusted from %f to %f, checking again",
                             splitPoint, s);
        splitPoint = s;
        if (repetition == kMaxSplitPointRepetitions) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__,
                                 "adjustSplitPoint - split point still moving after %d checks, left at %f",
                                 kMaxSplitPointRepetitions, splitPoint);
            return;
        }
    }
}
