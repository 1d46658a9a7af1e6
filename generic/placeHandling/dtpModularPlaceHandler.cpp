/*
 * Steers a modular placement through the destination's columns and pages. prepareToPlace sets
 * balanced column bottoms, looks for a free column and then lets checkColumns bring the template's
 * column layout to the page. getNextColumnData moves on from there and keeps the balance page in
 * step, while isLastColumnInSpread looks one column ahead without moving. They share
 * fPagePlaceData, the page being filled, and the request's balancing record; look-aheads work on
 * copies of the page data.
 */
#include "generic/placeHandling/dtpModularPlaceHandler.h"

#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpLocation.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPlaceData.h"

namespace {

constexpr int kTemplateColumns = 2;
constexpr int kBalancedColumns = 3;

}  // namespace

dtpModularPlaceHandler::dtpModularPlaceHandler(dtpDocument& templateDoc, dtpDocument& targetDoc, dtpPlaceData& request)
    : dtpPlaceHandler(templateDoc, targetDoc, request) {}

dtpModularPlaceHandler::~dtpModularPlaceHandler() {
    fNextPageData.clear();
}

bool dtpModularPlaceHandler::findActiveColumn(double y, bool mayAdvancePage) {
    const dtpPlaceData::ColumnBalancingData& balancing = fPlaceData->columnBalancing;
    const bool useFirstTop = balancing.columnHandlingModel == kBalancedColumns && balancing.currentBalancePage == 0;
    return getNextActiveColumnData(y, useFirstTop, useFirstTop ? balancing.balanceStartY : -1.0, mayAdvancePage);
}

void dtpModularPlaceHandler::prepareToPlace() {
    dtpPlaceData::ColumnBalancingData& balancing = fPlaceData->columnBalancing;
    if (balancing.balancingOn && balancing.columnHandlingModel == kBalancedColumns &&
        balancing.currentBalancePage == balancing.balanceStartPage) {
        for (unsigned long column = 0; column < fPagePlaceData.columns.size(); ++column)
            fPagePlaceData.setColumnBottom(column, balancing.balancePageBottom);
    }
    // A fixed position skips the search and so never sets outOfSpace here. While balancing is on,
    // the search may not advance to another page, and a failed search leaves before the page's
    // columns are touched.
    if (!fPlaceData->fixedPosition && !findActiveColumn(fPlaceLocation->y, !balancing.balancingOn)) {
        balancing.outOfSpace = true;
        return;
    }
    checkColumns();
}

void dtpModularPlaceHandler::checkColumns() {
    const int columnModel = fPlaceData->columnBalancing.columnHandlingModel;
    if (columnModel != kTemplateColumns && columnModel != kBalancedColumns) return;
    dtpDocumentHelper* templateHelper = fTemplateDoc->getDocumentHelper();
    if (templateHelper == nullptr || fTargetDocHelper == nullptr) return;

    // The template's first page supplies the location from which its column model is read.
    dtpLocation firstPage;
    templateHelper->getPageNCoordinates(templateHelper->getPageNumber(0), firstPage);
    dtpPagePlaceData templateModel;
    fTemplateDoc->getColumnData(templateModel, firstPage, false);
    if (fPagePlaceData.columnModelMatches(templateModel)) return;

    // The page index is turned into a page number for getPlacedItems, while setColumns takes the
    // index itself.
    const int page = static_cast<int>(fPagePlaceData.pageIndex);
    // Items placed on the page were laid out in its own columns.
    if (fTargetDocHelper->getPlacedItems(fTargetDocHelper->getPageNumber(page)).empty())
        fTargetDocHelper->setColumns(fPagePlaceData.pageIndex, templateModel);
}

bool dtpModularPlaceHandler::getNextColumnData() {
    const bool found = dtpPlaceHandler::getNextColumnData();
    if (!found || fTemplatePageCount < 2) return found;
    // A two-page template starts on a left page.
    if (fTargetDocHelper != nullptr && fTargetDocHelper->getPageNumber(static_cast<int>(fPagePlaceData.pageIndex)) % 2 != 0 &&
        !dtpPlaceHandler::getNextColumnData())
        return false;

    dtpPlaceData::ColumnBalancingData& balancing = fPlaceData->columnBalancing;
    // The look-ahead advances a copy, so the current column stays where it is. With
    // firstBalancePage 4 and currentBalancePage 1, a following column on page index 6 gives 1 < 2
    // and the balance page becomes 2; on index 5 it gives 1 < 1 and nothing changes. A newly
    // created page counts without this comparison.
    dtpPagePlaceData following = fPagePlaceData;
    bool pageCreated = false;
    if (fTargetDoc->getNextColumnData(following, true, {}, pageCreated) &&
        (pageCreated || balancing.currentBalancePage < following.pageIndex - balancing.firstBalancePage)) {
        fPlaceData->setCurrentBalancePage(balancing.currentBalancePage + 1);
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, "columnBalancing",
                             "dtpModularPlaceHandler::getNextColumnData Increment current balance page");
    }
    return true;
}

bool dtpModularPlaceHandler::isLastColumnInSpread() {
    if (fCurrentColumn + 1 != fPagePlaceData.columns.size()) return false;
    // The answer is kept while it still lies ahead: a next page of index 5 serves every call made
    // on page 4, and is looked up again once page 5 is the current one.
    if (fNextPageData.columns.empty() || fNextPageData.pageIndex <= fPagePlaceData.pageIndex) {
        // The search advances the data it is given, so it starts from a copy of the current page.
        // If it had to create a page, that page is deleted again, but its spread index stays in
        // fNextPageData for the comparison below.
        fNextPageData = fPagePlaceData;
        bool pageCreated = false;
        if (fTargetDoc->getNextColumnData(fNextPageData, fUseFreeSpace, {}, pageCreated) && pageCreated &&
            fTargetDocHelper != nullptr)
            fTargetDocHelper->deletePages(static_cast<int>(fNextPageData.pageIndex), -1, nullptr, 0);
    }
    return fPagePlaceData.spreadIndex != fNextPageData.spreadIndex;
}
