// The page-item base's geometry: location, adjust and move, the split of a template section
// between its mounted items, the end of mounting and the tiling of the mounted items in rows
// or columns.

#include "generic/dtpPageItemGeometry.h"

#include "generic/PageItemLocationCalculator.h"
#include "generic/PageItemSectionPartCollector.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPagePlaceData.h"

#include <algorithm>
#include <cmath>
#include <map>

DTP_LOG_AS_PART_OF("dtpPageItem.cpp");

namespace {

constexpr const char* kCategory = "dtpPageItem";
// A bottom counts as moved beyond this.
constexpr double kMovedBottom = 0.001;
// Tiling leaves an item alone that would move no further than this on either axis.
constexpr double kMoveTolerance = 0.0001;

struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// The item's own box; all 0 when it cannot say.
Box boxOf(const dtpPageItem& item) {
    Box box;
    item.getLocation(box.left, box.top, box.right, box.bottom, false, false);
    return box;
}

// The bottom of the items' union; 0 when none has a box.
double unionBottom(const std::vector<dtpPageItem*>& items) {
    Box box;
    PageItemLocationCalculator(nullptr).getLocation(items, box.left, box.top, box.right, box.bottom);
    return box.bottom;
}

// The bottom of the page's basic column model as the document tells it; 0 when it cannot.
double pageBottom(const dtpDocument* document, int pageIndex) {
    dtpPagePlaceData page;
    if (document != nullptr && document->getDocumentHelper() != nullptr) {
        document->getDocumentHelper()->getBasicPagePlaceData(page, pageIndex);
    }
    return page.bottom;
}

// Holds a downward move at the limit, or drops it when the item already lies below.
void constrainToLimit(double top, double& dy, double limit) {
    if (top + dy <= limit) return;
    dtpTraceFlow::method(__FILE__, __LINE__, "reflowItems", kCategory,
                         "constrained move as it exceeeds t %f, dy %f, limit %f\n", top, dy, limit);
    dy = limit > top ? limit - top : 0;
}

void moveBy(dtpPageItem& item, double dx, double dy) {
    if (std::fabs(dx) <= kMoveTolerance && std::fabs(dy) <= kMoveTolerance) return;
    if (dtpPageItemHelper* helper = item.getPageItemHelper()) helper->move(dx, dy);
}

enum Direction { kColumns, kRows, kRowsRightToLeft };

// A box seen along the direction in which a row or column grows (main) and across it (cross).
// Right-to-left rows are left-to-right rows of the mirrored page: their main coordinates are
// the negated x.
struct Axes {
    double mainStart;
    double mainEnd;
    double crossStart;
    double crossEnd;
};

Axes axesOf(const Box& box, Direction direction) {
    switch (direction) {
    case kColumns:
        return {box.top, box.bottom, box.left, box.right};
    case kRows:
        return {box.left, box.right, box.top, box.bottom};
    case kRowsRightToLeft:
        break;
    }
    return {-box.right, -box.left, box.top, box.bottom};
}

// Tiles the items in list order: each row (or column) starts where the first item's does and
// wraps once it would reach beyond the available distance (0: never), the next row starting
// behind the widest of the one before. An item at a row start stays there even when it alone
// is too long. True when the bottom of the items' union moved.
bool tile(const std::vector<dtpPageItem*>& items, double limit, double available, double gap, Direction direction) {
    const double bottomBefore = unionBottom(items);
    // Where every row begins, where the next item goes, and where the next row begins.
    double rowStart = 0;
    double nextMain = 0;
    double nextCross = 0;
    double rowPosition = 0;
    bool first = true;
    for (dtpPageItem* item : items) {
        if (item == nullptr) continue;
        const Box box = boxOf(*item);
        const Axes axes = axesOf(box, direction);
        if (first) {
            nextMain = rowStart = axes.mainStart;
            nextCross = axes.crossStart;
            first = false;
        }
        double dMain = nextMain - axes.mainStart;
        double dCross = nextCross - axes.crossStart;
        const double newMainEnd = axes.mainEnd + dMain;
        const double newCrossEnd = axes.crossEnd + dCross;
        const bool atRowStart = rowStart == nextMain;
        const bool overflows = available != 0 && newMainEnd - rowStart > available;
        if (atRowStart && overflows) {
            nextCross = newCrossEnd + gap;
            nextMain = rowStart;
            rowPosition = newCrossEnd + gap;
        } else if (atRowStart) {
            nextMain = newMainEnd + gap;
            rowPosition = newCrossEnd + gap;
        } else if (overflows) {
            dMain = rowStart - axes.mainStart;
            dCross = rowPosition - axes.crossStart;
            nextMain = rowStart + (axes.mainEnd - axes.mainStart) + gap;
            nextCross = rowPosition;
            rowPosition += (axes.crossEnd - axes.crossStart) + gap;
        } else {
            nextMain = newMainEnd + gap;
            rowPosition = std::max(rowPosition, newCrossEnd + gap);
        }
        const bool mainIsX = direction != kColumns;
        const double dx = mainIsX ? (direction == kRowsRightToLeft ? -dMain : dMain) : dCross;
        double dy = mainIsX ? dCross : dMain;
        constrainToLimit(box.top, dy, limit);
        moveBy(*item, dx, dy);
        if (direction == kRowsRightToLeft) {
            dtpTraceFlow::method(__FILE__, __LINE__, "reflowItemsRTL", kCategory,
                                 "Done tile - next right %.1f, next top %.1f, row pos %.1f.  Item at left %.1f, top "
                                 "%.1f, bottom %.1f\n",
                                 -nextMain, nextCross, rowPosition, box.left + dx, box.top + dy, box.bottom + dy);
        } else {
            dtpTraceFlow::method(__FILE__, __LINE__, "reflowItems", kCategory,
                                 "Done tile - next left %.1f, next top %.1f, row pos %.1f.  Item at left %.1f, top "
                                 "%.1f, bottom %.1f\n",
                                 mainIsX ? nextMain : nextCross, mainIsX ? nextCross : nextMain, rowPosition,
                                 box.left + dx, box.top + dy, box.bottom + dy);
        }
    }
    return std::fabs(unionBottom(items) - bottomBefore) > kMovedBottom;
}

}  // namespace

bool dtpPageItem::getLocation(double& left, double& top, double& right, double& bottom, bool sectionWide,
                              bool mustExist) const {
    if (!fHelper) return false;
    if (mustExist && !fHelper->existsInDatabase()) return false;
    if (sectionWide && getKARNPageItemData().sectionID != 0) {
        return PageItemLocationCalculator(this).getLocation(left, top, right, bottom);
    }
    return fHelper->getLocation(left, top, right, bottom);
}

bool dtpPageItem::adjust(double, double* newBottom) {
    if (!fHelper) return false;
    Box before;
    fHelper->getLocation(before.left, before.top, before.right, before.bottom);
    fHelper->adjust();
    Box after;
    fHelper->getLocation(after.left, after.top, after.right, after.bottom);
    if (newBottom != nullptr) *newBottom = after.bottom;
    return std::fabs(after.bottom - before.bottom) > kMovedBottom;
}

bool dtpPageItem::move(double dx, double dy) {
    if (!fHelper) return false;
    if (!canMove()) {
        dtpLogMessage::warning(__FILE__, __LINE__, __func__, "dtpPageItem::move ignored - frame cannot move");
        return false;
    }
    return fHelper->move(dx, dy);
}

bool dtpPageItem::canSplit(double* splitPosition, bool upwards) {
    if (!fHelper) return false;
    const dtpKARNPageItemDataHolder& record = getKARNPageItemData();
    if (record.attribID.sourceRef.empty()) return fHelper->isRectangularBox() && record.getCanSplit() != 0;
    if (splitPosition == nullptr || record.getCanSplit() == 0) return record.getCanSplit() != 0;
    double position = *splitPosition;
    PageItemLocationCalculator(this).adjustSplitPoint(position, upwards);
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "Adjusting split point from %f to %f\n",
                         *splitPosition, position);
    *splitPosition = position;
    return true;
}

std::unique_ptr<dtpPageItem> dtpPageItem::split(double position) {
    std::unique_ptr<dtpPageItem> part = dtpPageFactory::getPageItem(dtpPageFactory::getPageItemIDData(*this), -1);
    if (!part) return nullptr;
    double smallestTop = position;
    bool first = true;
    std::vector<dtpPageItem*> kept;
    for (dtpPageItem* mounted : fMountedItems) {
        if (mounted == nullptr) {
            kept.push_back(mounted);
            continue;
        }
        const Box box = boxOf(*mounted);
        smallestTop = first ? box.top : std::min(smallestTop, box.top);
        first = false;
        if (significantlyGreater(box.bottom, position)) {
            part->fMountedItems.push_back(mounted == this ? part.get() : mounted);
        } else {
            kept.push_back(mounted);
        }
    }
    fMountedItems = std::move(kept);
    if (!part->fMountedItems.empty()) {
        part->setPageItemIDData(dtpPageFactory::getPageItemIDData(*part->fMountedItems.front()));
    }
    part->fSectionOffset = getKARNPageItemData().tileAcross ? 0 : position - smallestTop + fSectionOffset;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "Split - new item mounted items is %d, old kept %d\n",
                         static_cast<int>(part->fMountedItems.size()), static_cast<int>(fMountedItems.size()));
    return part;
}

// The section's placeholder frame gives way to the first item mounted for it.
void dtpPageItem::finishedMounting() {
    fSectionObjects.clear();
    fSectionOffset = 0;
    if (fMountedItems.empty()) return;
    destroy();
    if (fMountedItems.front() != nullptr) {
        setPageItemIDData(dtpPageFactory::getPageItemIDData(*fMountedItems.front()));
    }
    reflow();
}

bool dtpPageItem::reflow() {
    const std::unique_ptr<dtpDocument> document = dtpPageFactory::getDocument(this);
    return reflowItems(fMountedItems, pageBottom(document.get(), fHelper ? fHelper->getPageIndex() : -1));
}

bool dtpPageItem::reflow(double limit) {
    return reflowItems(fMountedItems, limit);
}

bool dtpPageItem::reflowItems(const std::vector<dtpPageItem*>& items) {
    // An item on the pasteboard travels with the item before it.
    std::map<int, std::vector<dtpPageItem*>> pages;
    int pageIndex = -1;
    for (dtpPageItem* item : items) {
        if (item == nullptr) continue;
        const int own = item->getPageItemHelper() ? item->getPageItemHelper()->getPageIndex() : -1;
        if (own >= 0) pageIndex = own;
        const Box box = boxOf(*item);
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "item is at %d, %f, %f\n", own, box.left,
                             box.top);
        pages[pageIndex].push_back(item);
    }
    const std::unique_ptr<dtpDocument> document = dtpPageFactory::getDocument(this);
    bool moved = false;
    for (const auto& [page, group] : pages) {
        const double limit = pageBottom(document.get(), page);
        fSectionOffset = 0;
        if (reflowItems(group, limit)) moved = true;
    }
    return moved;
}

bool dtpPageItem::reflowItems(const std::vector<dtpPageItem*>& items, double limit) {
    const dtpKARNPageItemDataHolder record = getKARNPageItemData();
    if (record.tileAcross && record.rightToLeft) return reflowItemsRTL(items, limit, record);
    const double available = record.maxDistance != 0 ? record.maxDistance - fSectionOffset : 0;
    return tile(items, limit, available, record.gap, record.tileAcross ? kRows : kColumns);
}

// The vertical displacement is held at the limit as in left-to-right rows, so that no row is
// pushed below the page.
bool dtpPageItem::reflowItemsRTL(const std::vector<dtpPageItem*>& items, double limit,
                                 const dtpKARNPageItemDataHolder& record) {
    const double available = record.maxDistance != 0 ? record.maxDistance - fSectionOffset : 0;
    return tile(items, limit, available, record.gap, kRowsRightToLeft);
}

bool dtpPageItem::lastPartInSection() const {
    const std::vector<std::unique_ptr<dtpPageItem>> parts = findAllSectionParts(true);
    if (parts.empty()) return true;
    return fHelper && fHelper->equals(parts.back()->getPageItemHelper());
}

std::vector<std::unique_ptr<dtpPageItem>> dtpPageItem::findAllSectionParts(bool all) const {
    PageItemSectionPartCollector collector(this);
    collector.scanItems(all);
    return collector.takeParts();
}

bool topLeftCompare(const dtpPageItem* a, const dtpPageItem* b) {
    const Box first = boxOf(*a);
    const Box second = boxOf(*b);
    if (first.top != second.top) return first.top < second.top;
    if (first.left != second.left) return first.left < second.left;
    return a->getLayerName() < b->getLayerName();
}

double calcOldPosition(const std::vector<dtpPageItem*>& items, bool across, double& first, double& second,
                       double& extent) {
    extent = 0;
    bool any = false;
    double start = 0;
    Box last;
    for (const dtpPageItem* item : items) {
        if (item == nullptr) continue;
        const Box box = boxOf(*item);
        if (!any) {
            start = across ? box.left : box.top;
            last = box;
            any = true;
            continue;
        }
        start = std::min(start, across ? box.left : box.top);
        const bool later = across ? (box.top > last.top || (box.top == last.top && box.right > last.right))
                                  : (box.left > last.left || (box.left == last.left && box.bottom > last.bottom));
        if (later) last = box;
    }
    if (!any) return extent;
    first = across ? last.right : last.left;
    second = across ? last.top : last.bottom;
    extent = (across ? first : second) - start;
    return extent;
}
