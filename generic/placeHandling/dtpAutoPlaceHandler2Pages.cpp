// The pages of the destination and the publication template during the run, and the event
// values of the section being mounted.

#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpVersionDetailList.h"
#include "generic/placeHandling/dtpPlaceHandler.h"

#include <iterator>
#include <memory>
#include <vector>

DTP_LOG_AS_PART_OF("dtpAutoPlaceHandler2.cpp");

namespace {

const char* const kAutopage = "dtpAutopage";
const char* const kBalancing = "columnBalancing";
// How far a location may lie off a column's top-left corner and still stand at it.
constexpr double kPositionTolerance = 0.005;

// Text, graphic and group items as whole items, one entry per table. Iterators keep the
// filter they are given, so it lives as long as the program.
const dtpPageItemFilter& pageItemFilter() {
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
    return filter;
}

// The same with tables and the members of groups.
const dtpPageItemFilter& furnitureFilter() {
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, true, true, false, true, false, false, false);
    return filter;
}

// The location stands at the top-left corner of the column, within the tolerance.
bool atColumnTop(const dtpLocation& location, const dtpColumnData& column) {
    // Only the lower and right sides are limited, so a location above or left of the corner passes
    // too. With a top of 36, y 36.004 passes and 36.01 does not. Callers pass the page's first
    // column, so a location in a later column fails on x.
    return location.y <= column.top + kPositionTolerance && location.x <= column.left + kPositionTolerance;
}

// A template layer that the mapping sends to the document from under another template layer
// is sent from under its own name, so that the furniture of that layer keeps its layer.
std::map<std::wstring, std::set<std::wstring>> ownLayersFirst(std::map<std::wstring, std::set<std::wstring>> mapping,
                                                              const std::set<std::wstring>& templateLayers) {
    // Example: the mapping A to {A, B} with template layers A and B becomes A to {A} and B to {B}.
    // For each layer only the first foreign key that holds it gives it up. The mapping is a copy,
    // so the caller's stays unchanged.
    for (const std::wstring& layer : templateLayers) {
        for (auto& [key, targets] : mapping) {
            if (key == layer || targets.erase(layer) == 0) continue;
            mapping[layer].insert(layer);
            break;
        }
    }
    // A layer whose targets have all moved to their own names sends nothing any more: A to {B}
    // ends as B to {B} alone.
    std::erase_if(mapping, [](const auto& entry) { return entry.second.empty(); });
    return mapping;
}

}  // namespace

// Does its work once per run, as an existing destination ends it at the top. The copy of the
// template is cut down to one page for the current section, numbered, and its remaining items
// become furniture, so the first page ends up in the same state as pages that
// applyPubTemplateToPage prepares later.
void dtpAutoPlaceHandler2::createDocFromPubTemplate() {
    if (fDestDoc.getDocumentHelper()) return;
    if (!fPubTemplate) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "fPubTemplate.get()");
        return;
    }
    if (fCurrentSectionData.empty()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "!fCurrentSectionData.empty()");
        return;
    }
    fDestDoc = fPubTemplate->openCopy();
    dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
    fItemColumnLocation.setDocHelper(helper);
    // The first page of the parameters starts the first section only.
    if (fParams.fFirstPage >= 1) {
        fCurrentSectionData.fFirstPage = fParams.fFirstPage;
        // Cleared once used, so that a later section keeps the first page of its own data.
        fParams.fFirstPage = 0;
    }
    if (!helper) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "docHelper");
        return;
    }
    if (!dtpKARNUtils::runningAsServer() && !dtpLog::it().isOn(dtpLog::Debug, "dtpAutopage:noDocWindow")) {
        helper->openWindow();
    }
    helper->saveDocumentAs(L"AutoPageTemp.indd", true);
    const long firstPage = fCurrentSectionData.fFirstPage;
    // Even numbers are left pages: first page 4 takes the left spread and 5 the right one.
    // applyPubTemplateToPage uses the same rule, so both choose alike.
    const bool leftPage = firstPage % 2 == 0;
    helper->makeSinglePage(leftPage ? fCurrentSectionData.fLeftSpread : fCurrentSectionData.fRightSpread, leftPage,
                           fLayerMapping, false);
    helper->setSectionStart(static_cast<int>(firstPage));
    double top = 0;
    double left = 0;
    double right = 0;
    double bottom = 0;
    helper->getPageDimensions(top, left, right, bottom, fPageIndex);
    const dtpVersionDetailList versions(fVersions.begin(), fVersions.end());
    dtpPlaceHandler::checkPublicationTemplate(fDestDoc, versions);
    if (!fParams.fBeforePageInternalID.empty()) {
        // Goes to the helper directly, not through the insertPages of this class, so neither the
        // mount record nor the list of sections by page is touched; the template therefore has to
        // be applied here by hand.
        helper->insertPages(1, fPageIndex);
        applyPubTemplateToPage(fPageIndex + 1);
    }
    setDestDocPageID(fPageIndex);
    fPlaceData.destLocation = {left, top};

    std::set<dtpPageItem*> items = getItemsOnPage(helper, fPageIndex);
    // The notes are deleted here because these items belong to the opened copy.
    // applyPubTemplateToPage passes false, as its items are still those of the template, which
    // further pages are copied from.
    removeContinuationNotes(items, true);
    markItemsAsFurniture(items);
    dtpPlaceHandler::resolveToSection(items, fPlaceData, fCurrentSectionData.fSection, versions);
    dtpPlaceHandler::releasePageItemSet(items);
}

// Can be run again on a page that already has its furniture, as ensurePlaceLocation does after
// renumbering. It clears the old furniture, chooses the template page by side, brings over master
// page and columns, and then copies the template's items and marks the copies as furniture.
void dtpAutoPlaceHandler2::applyPubTemplateToPage(int pageIndex) {
    dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
    if (!helper) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "fDestDoc.getDocumentHelper()");
        return;
    }
    if (!fPubTemplate) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "fPubTemplate.get()");
        return;
    }
    dtpDocumentHelper* templateHelper = fPubTemplate->getDocumentHelper();
    if (!templateHelper) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "fPubTemplate->getDocumentHelper()");
        return;
    }
    if (fCurrentSectionData.empty()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "!fCurrentSectionData.empty()");
        return;
    }
    // Comes before the copying, since the new copies are marked as furniture too and would be
    // deleted along with the old ones.
    deleteFurnitureItems(fDestDoc, pageIndex);
    // The page number decides, not the index: in a document that starts at page 4, index 0 is a
    // left page.
    const bool leftPage = helper->getPageNumber(pageIndex) % 2 == 0;
    const int templatePage = templateHelper->getPageIndex(
        leftPage ? fCurrentSectionData.fLeftSpread : fCurrentSectionData.fRightSpread, leftPage, false);
    std::set<dtpPageItem*> items = getItemsOnPage(templateHelper, templatePage);
    helper->applyMasterPage(templateHelper->getMasterPageName(templatePage), pageIndex);

    dtpPagePlaceData templateColumns;
    dtpPagePlaceData pageColumns;
    templateHelper->getBasicPagePlaceData(templateColumns, templatePage);
    helper->getBasicPagePlaceData(pageColumns, pageIndex);
    // Checked after the master page is applied, so columns are set only where the page still
    // differs from the template.
    if (!templateColumns.columnModelMatches(pageColumns)) helper->setColumns(pageIndex, templateColumns);

    removeContinuationNotes(items, false);
    if (items.empty()) return;
    const std::map<std::wstring, std::set<std::wstring>> mapping =
        ownLayersFirst(fLayerMapping, templateHelper->getLayers(false));
    const dtpVersionDetailList versions(fVersions.begin(), fVersions.end());
    std::vector<dtpPageItem*> copied;
    if (!mapping.empty()) {
        fPubTemplate->copyToDestination(fDestDoc, pageIndex, 0, sideShift(*templateHelper, templatePage, pageIndex),
                                        items, versions, mapping, copied);
    }
    // The template's items are let go before the set takes up the copies; marking and resolving
    // are meant for the items in the destination.
    dtpPlaceHandler::releasePageItemSet(items);
    items.insert(copied.begin(), copied.end());
    markItemsAsFurniture(items);
    dtpPlaceHandler::resolveToSection(items, fPlaceData, fCurrentSectionData.fSection, versions);
    dtpPlaceHandler::releasePageItemSet(items);
}

// The copied items have to move sideways by the distance between the two pages' left edges: with a
// template page at 0 and a target page at 612 the shift is 612. If either page cannot be read,
// they are copied without a shift.
double dtpAutoPlaceHandler2::sideShift(const dtpDocumentHelper& templateHelper, int templatePage, int pageIndex) const {
    dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
    dtpSpaceUsageModel::PageInfo templateInfo;
    dtpSpaceUsageModel::PageInfo pageInfo;
    if (!helper || !templateHelper.getPageInfo(templateInfo, templatePage) || !helper->getPageInfo(pageInfo, pageIndex)) {
        return 0;
    }
    return pageInfo.page.left - templateInfo.page.left;
}

void dtpAutoPlaceHandler2::insertPages(long afterPageIndex, int count) {
    dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
    if (!helper || count <= 0) return;
    // The record is shifted by the same index and count as the document, so entries behind the
    // insertion keep pointing at their pages. After page 2 with count 2, the template then goes to
    // the new pages 3 and 4.
    fMountRecord.insertPages(static_cast<int>(afterPageIndex), count);
    helper->insertPages(static_cast<unsigned long>(count), afterPageIndex);
    for (int added = 0; added < count; ++added) applyPubTemplateToPage(static_cast<int>(afterPageIndex) + added + 1);
    // The inserted pages belong to the section of the page they follow.
    if (afterPageIndex < 0 || static_cast<std::size_t>(afterPageIndex) >= fSectionsByPage.size()) return;
    // Held by value, because push_back may move the vector's storage and leave a reference
    // dangling.
    const SectionPage section = fSectionsByPage[static_cast<std::size_t>(afterPageIndex)];
    // A negative page count would turn into a huge number in the unsigned type and keep the loop
    // growing the list, hence the floor of 0.
    const std::size_t pages = static_cast<std::size_t>(std::max(helper->getNumPages(), 0));
    while (fSectionsByPage.size() < pages) fSectionsByPage.push_back(section);
}

// Moves the place location to where the requested position allows the object to start. The result
// says only whether the page changed; false therefore covers a move within the page, no move at
// all and missing column data, while a refused position shows in fPaginationStopped.
bool dtpAutoPlaceHandler2::ensurePlaceLocation(dtpMount::Position position) {
    const int startPage = fPageIndex;
    dtpLocation& location = fPlaceData.destLocation;
    dtpPagePlaceData columns;
    fDestDoc.getColumnData(columns, location, false);
    applyBalanceBottom(columns);
    if (columns.columns.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "No column data found for location %ls",
                             location.toString().c_str());
        return false;
    }
    const int value = static_cast<int>(position);
    switch (value) {
        case 1:
            // A location still at the top stays where it is. Otherwise the next column is taken:
            // with three columns, fColumn 1 moves on to 2, while fColumn 2 becomes 3, runs past
            // the end and leads to the next page with column 0.
            if (location.y > columns.columns.front().top + kPositionTolerance) {
                ++fColumn;
                if (fColumn >= static_cast<long>(columns.columns.size())) {
                    bool newPage = false;
                    fDestDoc.getNextColumnData(columns, false, {}, newPage);
                    if (columns.columns.empty()) {
                        dtpLogMessage::error(__FILE__, __LINE__, __func__, "No more column data found for location %ls",
                                             location.toString().c_str());
                        return false;
                    }
                    advanceBalancePage(newPage, columns.pageIndex, "ensurePlaceLocation Increment current balance page");
                    fNthInColumn = 0;
                    fColumn = 0;
                    // The count for the page starts again only if the page really changed.
                    if (columns.pageIndex != fPageIndex) {
                        setDestDocPageID(static_cast<int>(columns.pageIndex));
                        fNthOnPage = 0;
                    }
                    if (fPlaceData.columnBalancing.columnHandlingModel == 3) fPlaceData.clearLastPlacedPositionData();
                }
                const dtpColumnData& column = columns.columns[static_cast<std::size_t>(fColumn)];
                location = {column.left, column.top};
            }
            break;
        case 2:
            // A location at the top of the first column already has the whole page before it, so
            // no further page is made.
            if (!atColumnTop(location, columns.columns.front())) createPageAndEnsurePlaceLocation(columns, location);
            break;
        case 3:
        case 4: {
            dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
            // Value 3 asks for an even page number and 4 for an odd one. Starting in the middle of
            // page 5, value 4 passes page 6, which has the wrong side, and stops at the top of
            // page 7.
            const int side = value == 3 ? 0 : 1;
            while (!(helper && helper->getPageNumber(fPageIndex) % 2 == side &&
                     atColumnTop(location, columns.columns.front()))) {
                // Each call refreshes columns and location, which the loop condition reads. A
                // failed step or the run's limit ends the loop, which would otherwise go on adding
                // pages.
                if (!createPageAndEnsurePlaceLocation(columns, location) || runLimitReached()) break;
            }
            break;
        }
        case 5:
        case 6:
        case 7: {
            // The first page of the document alone may take the object.
            if (startPage != 0 || !atColumnTop(location, columns.columns.front())) {
                fPaginationStopped = true;
                break;
            }
            const bool firstPageOdd = fCurrentSectionData.fFirstPage % 2 != 0;
            // Value 6 needs an even first page and 7 an odd one; a mismatch is cured by numbering
            // the page one higher, so first page 5 becomes 6 for value 6. The page index stays the
            // same, and the method returns false.
            if ((value == 6 && firstPageOdd) || (value == 7 && !firstPageOdd)) {
                dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
                if (!helper) break;
                ++fCurrentSectionData.fFirstPage;
                // The new start has to be set before getPageIndex looks the page up by its new
                // number. The page has changed sides, so it needs the other template page and a
                // location taken from its columns again.
                helper->setSectionStart(static_cast<int>(fCurrentSectionData.fFirstPage));
                applyPubTemplateToPage(helper->getPageIndex(static_cast<int>(fCurrentSectionData.fFirstPage)));
                adjustPlaceLocationForNewPage(static_cast<int>(columns.pageIndex));
            }
            break;
        }
        default:
            break;
    }
    return fPageIndex != startPage;
}

// Goes on to the first column of the next page and starts the counters for page and column afresh.
// On failure it returns false before the page or the location is changed, so the caller's loop can
// end. The columns passed in are replaced by those of the new page.
bool dtpAutoPlaceHandler2::createPageAndEnsurePlaceLocation(dtpPagePlaceData& columns, dtpLocation& location) {
    bool newPage = false;
    if (!fDestDoc.getNextColumnData(columns, false, {}, newPage)) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Problem with createPage for page location");
        return false;
    }
    if (columns.columns.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "No more column data found for location %ls",
                             location.toString().c_str());
        return false;
    }
    advanceBalancePage(newPage, columns.pageIndex, "createPageAndEnsurePlaceLocation Increment current balance page");
    setDestDocPageID(static_cast<int>(columns.pageIndex));
    fNthOnPage = 0;
    fColumn = 0;
    fNthInColumn = 0;
    location = {columns.columns.front().left, columns.columns.front().top};
    // Read again at the new location, which therefore has to be set first; applyBalanceBottom then
    // works on the new page's columns.
    columns.clear();
    fDestDoc.getColumnData(columns, location, false);
    if (onLastBalancePage()) {
        applyBalanceBottom(columns);
        fPlaceData.clearLastPlacedPositionData();
    }
    return true;
}

void dtpAutoPlaceHandler2::advanceBalancePage(bool newPage, long pageIndex, const char* trace) {
    dtpPlaceData::ColumnBalancingData& balancing = fPlaceData.columnBalancing;
    // Moves on by one step if a page was added or the balance page lags behind. With first balance
    // page 2 and page index 4, a current value of 1 becomes 2, while 2 stays as it is unless the
    // page is new.
    if (!newPage && balancing.currentBalancePage >= pageIndex - balancing.firstBalancePage) return;
    fPlaceData.setCurrentBalancePage(balancing.currentBalancePage + 1);
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing, "%s", trace);
}

// Puts the place location at the top of the page's first column; if the page yields no columns,
// the old location stands.
void dtpAutoPlaceHandler2::adjustPlaceLocationForNewPage(int pageIndex) {
    dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
    dtpPagePlaceData columns;
    if (!helper || !helper->getColumnData(columns, pageIndex, false, {}) || columns.columns.empty()) return;
    const dtpLocation top{columns.columns.front().left, columns.columns.front().top};
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kAutopage,
                         "setSectionStart(%d) and initial place to point(%lf,%lf)",
                         static_cast<int>(fCurrentSectionData.fFirstPage), top.x, top.y);
    fPlaceData.destLocation = top;
}

void dtpAutoPlaceHandler2::deleteFurnitureItems(dtpDocument& document, long pageIndex) {
    dtpDocumentHelper* helper = document.getDocumentHelper();
    if (!helper) return;
    // Only the page is walked: a run applies the template to every page it adds.
    const std::unique_ptr<dtpPageItemIterator> items =
        helper->createPageItemIteratorForNthPage(furnitureFilter(), static_cast<int>(pageIndex));
    if (!items) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Problem with iterator creation.\n");
        return;
    }
    // Gathered first and destroyed after the walk, so that the iterator does not run over items
    // that are disappearing under it.
    std::vector<std::unique_ptr<dtpPageItem>> furniture;
    while (items->hasNext()) {
        std::unique_ptr<dtpPageItem> item = items->get();
        if (item && items->getPageIndex() == pageIndex &&
            item->getKARNPageItemData().frameType == dtpKARNPageItemDataHolder::FURNITURE) {
            furniture.push_back(std::move(item));
        }
    }
    // A member of a furniture group goes with its group.
    for (const std::unique_ptr<dtpPageItem>& item : furniture) {
        if (dtpPageFactory::exists(dtpPageFactory::getPageItemIDData(*item))) item->destroy();
    }
}

// Group members do not appear singly here, so a group is handled as one item. Callers in this code
// hand the set to releasePageItemSet when they are done with it.
std::set<dtpPageItem*> dtpAutoPlaceHandler2::getItemsOnPage(dtpDocumentHelper* helper, int pageIndex) {
    return dtpPlaceHandler::getItemsOnPage(helper, pageIndex, pageItemFilter());
}

void dtpAutoPlaceHandler2::removeContinuationNotes(std::set<dtpPageItem*>& items, bool deleteThem) {
    dtpPlaceHandler::removeContinuationNotes(items, deleteThem);
}

void dtpAutoPlaceHandler2::markItemsAsFurniture(std::set<dtpPageItem*>& items) {
    for (dtpPageItem* item : items) {
        dtpKARNPageItemDataHolder data = item->getKARNPageItemData();
        // Items that already have a frame type keep it; since deleteFurnitureItems goes by that
        // type, it removes the ones marked here and leaves the others on the page.
        if (data.frameType != dtpKARNPageItemDataHolder::NO_FRAME_TYPE) continue;
        data.frameType = dtpKARNPageItemDataHolder::FURNITURE;
        item->setKARNPageItemData(data);
    }
}

// Publication and version are level 0, a section is 1, and whatever else comes in is 2.
int dtpAutoPlaceHandler2::getPubLevel(const std::wstring& objectTypeID) const {
    if (objectTypeID == fPublicationTypeID || objectTypeID == fVersionTypeID) return 0;
    return objectTypeID == fSectionTypeID ? 1 : 2;
}

// For the path publication, S1, S2, S3 and the section S3, the walk goes backwards through S3, S2
// and S1, stops at the publication and returns S1. All three are then cached with S1, so a later
// question about S2 needs no request. Only the first path is used, and entries without an ID are
// skipped.
dtpKARNObjectRef dtpAutoPlaceHandler2::getTopSection(const dtpKARNObjectRef& section) const {
    const auto cached = fTopSectionCache.find(section);
    if (cached != fTopSectionCache.end()) return cached->second;
    const dtpObjectDetailRequest request(dtpDBInterface::getMainWorkspaceID(), fVersionDetail.context, section,
                                         fVersionDetail.context, L"", L"");
    const std::vector<std::vector<dtpObjectDetail>> paths = dtpObjectRetrievalInterface::it()->getPathsToObject(request);
    // The path runs from its root to the object: the topmost of the sections the object
    // hangs under without anything else between them.
    dtpKARNObjectRef top = section;
    std::vector<dtpKARNObjectRef> sections{section};
    if (!paths.empty()) {
        for (auto entry = paths.front().rbegin(); entry != paths.front().rend(); ++entry) {
            if (entry->object.objectID.empty()) continue;
            if (entry->object.objectTypeID != fSectionTypeID) break;
            top = entry->object;
            sections.push_back(entry->object);
        }
    }
    // Every section of the path has the same answer; the section asked for keeps its answer
    // even when the server gave no path.
    for (const dtpKARNObjectRef& each : sections) fTopSectionCache[each] = top;
    return top;
}

// The first member tells whether the key is answered here, so an empty text with true is a real
// value. Without a current section no key is answered. The keys for the top section can cost a
// server request the first time, after which the cache serves them.
std::pair<bool, std::wstring> dtpAutoPlaceHandler2::getValue(const std::wstring& key) const {
    if (fCurrentSectionData.empty()) return {false, L""};
    const dtpKARNObjectRef& section = fCurrentSectionData.fSection;
    if (key == PARENTSECTION_OBJECTTYPE) return {true, section.objectTypeID};
    if (key == PARENTSECTION_OBJECT_ID) return {true, section.objectID};
    if (key == TOPSECTION_OBJECTTYPE) return {true, getTopSection(section).objectTypeID};
    if (key == TOPSECTION_OBJECT_ID) return {true, getTopSection(section).objectID};
    return {false, L""};
}
