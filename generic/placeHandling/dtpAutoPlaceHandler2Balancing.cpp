// Column balancing between mounts: the column model of each mount and the page columns it
// asks for, where a balanced run starts, and the balance of what a run placed before a mount
// that ends it or after a mount that asks for it.

#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/dtpDocumentHelper.h"
#include "generic/dtpLogFrontEnds.h"

#include <algorithm>
#include <memory>

DTP_LOG_AS_PART_OF("dtpAutoPlaceHandler2.cpp");

namespace {

const char* const kBalancing = "columnBalancing";

// The column models of the mount settings.
constexpr int kModelUnchanged = 1;
constexpr int kModelNewPage = 2;
constexpr int kModelBalanced = 3;

}  // namespace

bool dtpAutoPlaceHandler2::onLastBalancePage() const {
    const dtpPlaceData::ColumnBalancingData& balancing = fPlaceData.columnBalancing;
    return balancing.balancingOn && balancing.columnHandlingModel == kModelBalanced &&
           balancing.currentBalancePage == balancing.balanceStartPage;
}

void dtpAutoPlaceHandler2::applyBalanceBottom(dtpPagePlaceData& columns) const {
    if (!onLastBalancePage()) return;
    for (std::size_t index = 0; index < columns.columns.size(); ++index) {
        columns.setColumnBottom(index, fColumnBalanceControl.fBalanceBottom);
    }
}

bool dtpAutoPlaceHandler2::checkForColumnBalancing() {
    const std::unique_ptr<dtpCachedDoc> templateDoc(dtpCachedDoc::Factory::open(fPlaceData, fDestDoc));
    // Without the mount's template nothing is known of its columns: the mount goes ahead.
    if (!templateDoc || !templateDoc->getDocumentHelper()) return true;
    dtpPlaceData::ColumnBalancingData& balancing = fPlaceData.columnBalancing;
    if (fPlaceData.preMountGapAdjust != 0) {
        dtpPagePlaceData page;
        fDestDoc.getColumnData(page, fPlaceData.destLocation, false);
        applyBalanceBottom(page);
        if (fPlaceData.preMountGapAdjust < 0) {
            fPlaceData.decreaseDestLocationByGap(page, -fPlaceData.preMountGapAdjust);
            // A smaller gap draws the object up toward the one before, never above the top of
            // its column: at a column's top there is no object before it to draw up to.
            const int column = findColumnAt(page, fPlaceData.destLocation.x);
            if (column >= 0) {
                const double top = page.columns[static_cast<std::size_t>(column)].top;
                if (fPlaceData.destLocation.y < top) fPlaceData.destLocation.y = top;
            }
        } else {
            fPlaceData.increaseDestLocationByGap(page, fPlaceData.preMountGapAdjust);
        }
    }
    const bool changed = checkColumnModelChange(fDestDoc, fPlaceData, *templateDoc);
    {
        dtpPagePlaceData page;
        fDestDoc.getColumnData(page, fPlaceData.destLocation, false);
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing,
                             "checkForColumnBalancing() columnModelChanged(%d) previousColumnModel(%d) "
                             "currentColumnModel(%d) currentPageColumnCount(%d)",
                             changed ? 1 : 0, balancing.previousColumnHandlingModel, balancing.columnHandlingModel,
                             static_cast<int>(page.columns.size()));
    }
    // A balanced run ends before a mount of another model or other columns: what it placed is
    // balanced first, and the mount starts below the balanced block.
    if (balancing.previousColumnHandlingModel == kModelBalanced &&
        (balancing.columnHandlingModel != kModelBalanced || changed)) {
        fColumnBalanceControl.fPreMountBalance = true;
        if (!preMountBalance()) return false;
        dtpPagePlaceData used;
        fDestDoc.getColumnData(used, fPlaceData.destLocation, true);
        fPlaceData.increaseDestLocationByGap(used, balancing.balanceGapPoints);
    }
    if (changed) {
        dtpPagePlaceData page;
        const bool pageRead = fDestDoc.getColumnData(page, fPlaceData.destLocation, false);
        dtpPagePlaceData templateColumns;
        templateDoc->getColumnData(templateColumns, fPlaceData.destLocation, false);
        if (pageRead && fDestDoc.getDocumentHelper()) {
            fDestDoc.getDocumentHelper()->setColumns(page.pageIndex, templateColumns);
        }
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing, "CHANGE PAGE COLUMN MODEL!!!! -> (%d) columns",
                             static_cast<int>(templateColumns.columns.size()));
    }
    const int current = balancing.columnHandlingModel;
    if (current != kModelNewPage && current != kModelBalanced) return true;
    dtpPagePlaceData page;
    fDestDoc.getColumnData(page, fPlaceData.destLocation, false);
    applyBalanceBottom(page);
    if (current == kModelNewPage) return true;

    if (balancing.previousColumnHandlingModel != kModelBalanced || changed) startBalancedRun(page);
    if (changed) {
        // A start point of its own is kept; otherwise the run begins at the first column.
        if (fPlaceData.startAtPoint) return true;
        if (!page.columns.empty() && page.bottom - fPlaceData.destLocation.y > 0.001 &&
            pageHasPlacedItems(page.pageIndex)) {
            fPlaceData.destLocation.x = page.columns.front().left;
        }
    } else if (balancing.balanceStartY > fPlaceData.destLocation.y && balancing.currentBalancePage == 0 &&
               pageHasPlacedItems(page.pageIndex)) {
        fPlaceData.destLocation.y = balancing.balanceStartY;
    }
    return true;
}

void dtpAutoPlaceHandler2::startBalancedRun(const dtpPagePlaceData& page) {
    dtpPlaceData::ColumnBalancingData& balancing = fPlaceData.columnBalancing;
    ColumnBalanceControl& control = fColumnBalanceControl;
    balancing.balanceStartX = page.columns.empty() ? fPlaceData.destLocation.x : page.columns.front().left;
    balancing.balanceStartY = fPlaceData.destLocation.y;
    balancing.firstMountObject = fPlaceData.autopageMountObject;
    balancing.firstMountSource = fPlaceData.mountSource;
    balancing.firstSectionObjectID = fPlaceData.sectionObjectID;
    dtpTraceFlow::method(__FILE__, __LINE__, "checkForColumnBalancing", kBalancing,
                         "COLUMN BALANCE FROM HERE YSTART(%f) object(%ls) mountSource(%ls)", balancing.balanceStartY,
                         balancing.firstMountObject.objectID.c_str(), balancing.firstMountSource.c_str());
    // A run resumed after a reflow starts where the earlier pass left it, measured from the
    // page's margins.
    if (fPlaceData.startAtPoint) {
        const double marginLeft = page.columns.empty() ? page.left : page.columns.front().left;
        const double marginTop = page.columns.empty() ? page.top : page.columns.front().top;
        balancing.balanceStartX = marginLeft + fPlaceData.startOffsetX;
        balancing.balanceStartY = marginTop + fPlaceData.startOffsetY;
        control.fBalanceFromReflow = true;
    }
    control.fBalanceStartPageIndex = page.pageIndex;
    dtpTraceFlow::method(__FILE__, __LINE__, "checkForColumnBalancing", kBalancing,
                         "Balance change fPageNumber(%d) fNthOnPage(%d) fNthInColumn(%d) fColumn(%d)",
                         static_cast<int>(fPageNumber), fNthOnPage, fNthInColumn, static_cast<int>(fColumn));
    fPlaceData.initialiseColumnBalancing(page.pageIndex);
}

bool dtpAutoPlaceHandler2::pageHasPlacedItems(long pageIndex) const {
    dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
    return helper && !helper->getPlacedItems(helper->getPageNumber(static_cast<int>(pageIndex))).empty();
}

bool dtpAutoPlaceHandler2::checkColumnModelChange(dtpDocument& document, dtpPlaceData& placeData,
                                                  dtpCachedDoc& templateDocument) {
    const dtpPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    const dtpLocation& location = placeData.destLocation;
    // The first check of the run remembers the columns the run started with.
    if (balancing.previousColumnHandlingModel == 0) {
        placeData.fInitialPageColumnModel.clear();
        document.getColumnData(placeData.fInitialPageColumnModel, location, false);
    }
    const int current = balancing.columnHandlingModel;
    const bool leavingBalance = current == kModelUnchanged && balancing.previousColumnHandlingModel == kModelBalanced;
    if (current != kModelNewPage && current != kModelBalanced && !leavingBalance) return false;

    dtpPagePlaceData page;
    document.getColumnData(page, location, false);
    // A reading adds to the columns the model holds.
    placeData.fTemplateColumnModel.clear();
    templateDocument.getColumnData(placeData.fTemplateColumnModel, location, false);
    dtpPagePlaceData templateColumns = placeData.fTemplateColumnModel;
    applyBalanceBottom(page);
    applyBalanceBottom(templateColumns);
    dtpDocumentHelper* templateHelper = templateDocument.getDocumentHelper();
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing,
                         "template doc(%ls) column count(%d) page column count(%d)",
                         templateHelper ? templateHelper->getDocumentName().c_str() : L"",
                         static_cast<int>(templateColumns.columns.size()), static_cast<int>(page.columns.size()));
    if (templateColumns.columnModelMatches(page)) return false;

    dtpDocumentHelper* helper = document.getDocumentHelper();
    if (!helper || helper->getPlacedItems(helper->getPageNumber(static_cast<int>(page.pageIndex))).empty()) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing, "page empty columnModelChanged = TRUE");
        return true;
    }
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing, "page not empty");
    if (current == kModelBalanced || leavingBalance) {
        // The columns change below what is placed only when there is room left for them.
        if (page.bottom <= location.y + 0.001) return false;
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing,
                             "Balancing turned off or balancing columnModelChange = TRUE");
        return true;
    }
    // Other columns on a page with content: the mount starts a page of its own.
    createPageAndEnsurePlaceLocation(page, placeData.destLocation);
    return false;
}

bool dtpAutoPlaceHandler2::preMountBalance() {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing, "do preMountBalance");
    if (!initialisePageData()) return false;
    ColumnBalanceControl& control = fColumnBalanceControl;
    if (!control.fPreMountBalance) return true;
    if (fPageColumns.columns.size() <= 1) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing,
                             "Current document column count (%d). No column balancing required.",
                             static_cast<int>(fPageColumns.columns.size()));
        control.fPreMountBalance = false;
    } else {
        if (!fPlaceData.columnBalancing.balancingOn && !checkItemsPaginatedAreBalanceable()) {
            control.fPreMountBalance = false;
            return true;
        }
        if (!runBalanceSearchPass()) return false;
    }

    dtpPagePlaceData page;
    fDestDoc.getColumnData(page, fPlaceData.destLocation, true);
    applyBalanceBottom(page);
    // The next mount starts below the lowest column of the balanced block.
    double spaceUsedBottom = 0;
    for (std::size_t index = 0; index < page.columns.size(); ++index) {
        const dtpColumnData& column = page.columns[index];
        if (index == 0 || !column.usedRanges.empty()) spaceUsedBottom = std::max(spaceUsedBottom, deepestUse(column));
    }
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing,
                         "set initial place to point(%lf,%lf) spaceUsedBottom(%lf) fLowestBalanceBottom(%lf)",
                         page.columns.empty() ? fPlaceData.destLocation.x : page.columns.front().left,
                         spaceUsedBottom, spaceUsedBottom, control.fLowestBalanceBottom);
    if (!page.columns.empty()) fPlaceData.destLocation = {page.columns.front().left, spaceUsedBottom};
    finishBalance();
    return true;
}

bool dtpAutoPlaceHandler2::postMountBalance() {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing, "do postMountBalance");
    if (!initialisePageData()) return false;
    ColumnBalanceControl& control = fColumnBalanceControl;
    if (!control.fPostMountBalance) return true;
    if (!fPlaceData.columnBalancing.balancingOn && !checkItemsPaginatedAreBalanceable()) {
        control.fPostMountBalance = false;
        return true;
    }
    if (fPageColumns.columns.size() <= 1) {
        control.fPostMountBalance = false;
        return true;
    }
    if (!runBalanceSearchPass()) return false;

    const dtpColumnData& first = fPageColumns.columns.front();
    dtpPagePlaceData page;
    fDestDoc.getColumnData(page, dtpLocation{first.left, first.top}, true);
    applyBalanceBottom(page);
    if (!page.columns.empty()) {
        // Only the first column decides: the next mount starts below what it holds.
        const dtpColumnData& column = page.columns.front();
        const double y = column.usedRanges.empty() ? column.top : deepestUse(column);
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing, "set initial place to point(%lf,%lf)",
                             column.left, y);
        fPlaceData.destLocation = {column.left, y};
    }
    finishBalance();
    return true;
}

bool dtpAutoPlaceHandler2::runBalanceSearchPass() {
    if (!doColumnBalancing(fDestDoc, fPlaceData, fPageColumns)) {
        // Another placement pass follows from where the balanced run began.
        fPlaceData.destLocation = {fPlaceData.columnBalancing.balanceStartX, fPlaceData.columnBalancing.balanceStartY};
        return false;
    }
    dtpTraceFlow::method(__FILE__, __LINE__, "columnBalancing", kBalancing, "Finished balance current location(%lf,%lf)",
                         fPlaceData.destLocation.x, fPlaceData.destLocation.y);
    return true;
}

void dtpAutoPlaceHandler2::finishBalance() {
    fPlaceData.clearLastPlacedPositionData();
    fColumnBalanceControl.fBalancingFinished = true;
    fColumnBalanceControl.fBalanceFromReflow = false;
    dtpTraceFlow::method(__FILE__, __LINE__, "columnBalancing", kBalancing, "Balancing has finished!!!!");
}

double dtpAutoPlaceHandler2::deepestUse(const dtpColumnData& column) {
    double deepest = column.bottom;
    bool found = false;
    // A range reaching the column's bottom is the column's end, not something placed in it.
    for (const dtpColumnData::UsedRange& range : column.usedRanges) {
        if (range.bottom < column.bottom && (!found || range.bottom > deepest)) {
            deepest = range.bottom;
            found = true;
        }
    }
    return deepest;
}
