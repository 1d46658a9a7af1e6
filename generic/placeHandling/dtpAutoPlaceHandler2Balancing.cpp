// Column balancing between mounts: the column model of each mount and the page columns it
// asks for. Balancing itself is not attempted yet: a balanced model places like the others.

#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/dtpDocumentHelper.h"
#include "generic/dtpLogFrontEnds.h"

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
        } else {
            fPlaceData.increaseDestLocationByGap(page, fPlaceData.preMountGapAdjust);
        }
    }
    const bool changed = checkColumnModelChange(fDestDoc, fPlaceData, *templateDoc);
    dtpPagePlaceData page;
    const bool pageRead = fDestDoc.getColumnData(page, fPlaceData.destLocation, false);
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing,
                         "checkForColumnBalancing() columnModelChanged(%d) previousColumnModel(%d) "
                         "currentColumnModel(%d) currentPageColumnCount(%d)",
                         changed ? 1 : 0, balancing.previousColumnHandlingModel, balancing.columnHandlingModel,
                         static_cast<int>(page.columns.size()));
    if (changed) {
        dtpPagePlaceData templateColumns;
        templateDoc->getColumnData(templateColumns, fPlaceData.destLocation, false);
        if (pageRead && fDestDoc.getDocumentHelper()) {
            fDestDoc.getDocumentHelper()->setColumns(page.pageIndex, templateColumns);
        }
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing, "CHANGE PAGE COLUMN MODEL!!!! -> (%d) columns",
                             static_cast<int>(templateColumns.columns.size()));
    }
    return true;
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

bool dtpAutoPlaceHandler2::preMountBalance() { return true; }

bool dtpAutoPlaceHandler2::postMountBalance() { return true; }
