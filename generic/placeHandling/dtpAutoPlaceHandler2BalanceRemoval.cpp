// Removal of what a balanced run placed, before it is placed again with another bottom: the
// objects are gathered from the position records, their items leave the document and the
// page mount record, the records are trimmed and the place point goes back to the run's start.

#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/PlacePositionData.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"

#include <algorithm>
#include <memory>
#include <set>

DTP_LOG_AS_PART_OF("dtpAutoPlaceHandler2.cpp");

namespace {

const char* const kBalancing = "columnBalancing";

using ObjectSet = std::set<dtpAutoPlaceHandler2::ObjectToDelete>;

// Iterators keep the filter they are given, so both live as long as the program.
const dtpPageItemFilter& pageItemsFilter() {
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, true, true, false, true, false, false, false);
    return filter;
}
const dtpPageItemFilter& groupChildrenFilter() {
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, false, true, true, false, true, false, false, false);
    return filter;
}

bool inSet(const ObjectSet& objects, const dtpKARNPlaceDataHolder& holder) {
    return objects.count({holder.object, holder.templateName}) != 0 ||
           objects.count({holder.mountObject, holder.templateName}) != 0;
}

void addToSet(ObjectSet& objects, const dtpPlaceData::PlacePositionData& record) {
    if (!objects.insert({record.object, record.mountSource}).second) return;
    dtpTraceFlow::method(__FILE__, __LINE__, "removePaginatedItemsFromPage", kBalancing,
                         "Add object to delete list object(%ls) mountSource(%ls)", record.object.objectID.c_str(),
                         record.mountSource.c_str());
}

// One item of a page that leaves the document.
struct DoomedItem {
    std::unique_ptr<dtpPageItem> item;
    dtpPageItemIDData identity;
};

// Whether one of the group's members belongs to an object of the set; the members' identities
// are added to the covered ones, since they leave with the group.
bool groupMatches(const dtpPageItem& group, const ObjectSet& objects, std::set<dtpPageItemIDData>& members) {
    const std::unique_ptr<dtpPageItemIterator> children =
        dtpPageFactory::createChildIterator(groupChildrenFilter(), &group);
    if (!children) return false;
    bool matches = false;
    std::set<dtpPageItemIDData> seen;
    while (children->hasNext()) {
        const std::unique_ptr<dtpPageItem> child = children->get();
        if (!child) continue;
        seen.insert(dtpPageFactory::getPageItemIDData(*child));
        const dtpKARNPlaceDataHolder holder = child->getPlaceDataHolder();
        dtpTraceFlow::method(__FILE__, __LINE__, "removePaginatedItemsFromPage", kBalancing,
                             "Found item object(%ls) or (%ls) mountSource(%ls)", holder.mountObject.objectID.c_str(),
                             holder.object.objectID.c_str(), holder.templateName.c_str());
        if (!matches && inSet(objects, holder)) {
            dtpTraceFlow::method(__FILE__, __LINE__, "removePaginatedItemsFromPage", kBalancing,
                                 "Delete item object (%ls) or (%ls) mountSource(%ls)", holder.object.objectID.c_str(),
                                 holder.mountObject.objectID.c_str(), holder.templateName.c_str());
            matches = true;
        }
    }
    if (matches) members.insert(seen.begin(), seen.end());
    return matches;
}

// The frames a split text frame continues in carry no place record of their own: they leave
// with it, wherever they lie, or their story would flow back into them.
void addSplitParts(const dtpPageItem& item, const dtpPageItemIDData& identity, std::set<dtpPageItemIDData>& covered,
                   std::vector<DoomedItem>& doomed) {
    for (const dtpPageItemIDData& part : item.getPageItemDataList()) {
        if (part == identity || part.isEmpty() || !covered.insert(part).second) continue;
        if (std::unique_ptr<dtpPageItem> frame = dtpPageFactory::getPageItem(part, 0)) {
            doomed.push_back({std::move(frame), part});
        }
    }
}

}  // namespace

void dtpAutoPlaceHandler2::removePaginatedItemsFromPage(dtpDocument& document, dtpPlaceData& placeData,
                                                        dtpPagePlaceData& pagePlaceData, const std::wstring& objectID,
                                                        bool computeRestart, bool addFailedMountObject) {
    ColumnBalanceControl& control = fColumnBalanceControl;
    dtpPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    ObjectSet objects;
    if (addFailedMountObject && !placeData.autopageMountObject.objectID.empty()) {
        objects.insert({placeData.autopageMountObject, placeData.mountSource});
        objects.insert({placeData.getObjectRef(), placeData.mountSource});
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing,
                             "Add failed mount object to delete list object(%ls/%ls) mountSource(%ls)",
                             placeData.autopageMountObject.objectID.c_str(),
                             placeData.getObjectRef().objectID.c_str(), placeData.mountSource.c_str());
    }

    // The records, from the current balance page back to the run's start, last column first.
    const int rememberedPage = balancing.currentBalancePage;
    bool found = false;
    bool forced = true;
    const unsigned long columnCount = pagePlaceData.columns.size();
    bool firstPage = true;
    bool walking = true;
    while (walking) {
        const int page = balancing.currentBalancePage;
        dtpPagePlaceData geometry = firstPage ? pagePlaceData : placeData.getCurrentPageDetails();
        for (unsigned long column = columnCount; column >= 1 && walking; --column) {
            const bool startColumn = page == control.fPageToBalanceFrom && column == control.fBalanceFromColumn;
            const std::vector<unsigned int> indices = getItemsInColumn(column, placeData, geometry);
            for (auto index = indices.rbegin(); index != indices.rend(); ++index) {
                const dtpPlaceData::PlacePositionData record = placeData.getLastPlacedPositionDataIndexVal(*index);
                bool filtered = !computeRestart;
                if (computeRestart) {
                    dtpTraceFlow::method(
                        __FILE__, __LINE__, __func__, kBalancing,
                        "CalcStartPoint: currentColumn(%d) columnToBalanceFrom(%d) currentPage(%d) pageToBalanceFrom(%d)",
                        static_cast<int>(column), static_cast<int>(control.fBalanceFromColumn), page,
                        control.fPageToBalanceFrom);
                    if (startColumn) {
                        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing,
                                             "pPlaceData section(%ls) object(%ls) mountSource(%ls)",
                                             balancing.firstSectionObjectID.c_str(),
                                             balancing.firstMountObject.objectID.c_str(),
                                             balancing.firstMountSource.c_str());
                        if (objectID.empty() || objectID == record.object.objectID) {
                            control.setRestart(placeData, record, forced);
                            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing,
                                                 "Restart mount from object(%ls) section(%ls) mountSource(%ls) at %f/%f",
                                                 record.object.objectID.c_str(), record.sectionObjectID.c_str(),
                                                 record.mountSource.c_str(), control.fRestartPoint.x,
                                                 control.fRestartPoint.y);
                            placeData.destLocation = {control.fRestartPoint.x, control.fRestartPoint.y};
                            forced = false;
                        }
                        filtered = true;
                    }
                }
                if (filtered && !objectID.empty()) {
                    if (record.object.objectID == objectID) {
                        found = true;
                    } else if (found) {
                        // Above the run of the object lies what was placed before it.
                        break;
                    }
                }
                addToSet(objects, record);
            }
            if (startColumn) walking = false;
        }
        if (!walking || balancing.currentBalancePage <= control.fPageToBalanceFrom) break;
        placeData.setCurrentBalancePage(page - 1);
        firstPage = false;
    }

    if (!objects.empty()) deleteItemsOfObjects(document, placeData, objects);

    // The records of the removed items go too.
    for (int page = rememberedPage; page > control.fPageToBalanceFrom; --page) {
        placeData.setCurrentBalancePage(page);
        placeData.clearLastPlacedPositionData();
    }
    placeData.setCurrentBalancePage(control.fPageToBalanceFrom);
    for (unsigned int count = placeData.getLastPlacedPositionDataSize(); count > 0; --count) {
        if (!objectID.empty() && placeData.getLastPlacedPositionDataIndexVal(count - 1).object.objectID != objectID) {
            break;
        }
        placeData.deleteLastPlacedPositionDataIndexVal(count - 1);
    }
}

void dtpAutoPlaceHandler2::deleteItemsOfObjects(dtpDocument& document, const dtpPlaceData& placeData,
                                                const std::set<ObjectToDelete>& objects) {
    dtpDocumentHelper* helper = document.getDocumentHelper();
    if (!helper) return;
    const bool balanced = placeData.columnBalancing.balancingOn;
    // What a balanced run placed lies on the pages from its first balance page on: only those
    // are looked through, once each, so that a removal costs what the run placed.
    const long firstPage =
        std::max(0L, placeData.columnBalancing.firstBalancePage + std::max(fColumnBalanceControl.fPageToBalanceFrom, 0));
    const int pageCount = helper->getNumPages();
    for (int page = static_cast<int>(firstPage); page < pageCount; ++page) {
        const std::unique_ptr<dtpPageItemIterator> items = helper->createPageItemIteratorForNthPage(pageItemsFilter(), page);
        if (!items) return;
        std::vector<DoomedItem> doomed;
        std::set<dtpPageItemIDData> covered;
        while (items->hasNext()) {
            std::unique_ptr<dtpPageItem> item = items->get();
            if (!item) continue;
            dtpPageItemIDData identity = dtpPageFactory::getPageItemIDData(*item);
            // A member of a group that leaves goes with it.
            if (covered.count(identity) != 0) continue;
            if (item->isGroupItem()) {
                if (!groupMatches(*item, objects, covered)) continue;
            } else {
                const dtpKARNPlaceDataHolder holder = item->getPlaceDataHolder();
                if (!inSet(objects, holder)) continue;
                dtpTraceFlow::method(__FILE__, __LINE__, "removePaginatedItemsFromPage", kBalancing,
                                     "Delete pageItem object (%ls) or (%ls) mountSource(%ls)",
                                     holder.object.objectID.c_str(), holder.mountObject.objectID.c_str(),
                                     holder.templateName.c_str());
                addSplitParts(*item, identity, covered, doomed);
            }
            doomed.push_back({std::move(item), std::move(identity)});
        }
        // Deleted once the page's walk is over; a group inside a group that left is gone already.
        for (DoomedItem& each : doomed) {
            if (!each.identity.existsInDatabase()) continue;
            fMountRecord.rollbackItem(each.item.get(), balanced);
            each.item->destroy();
        }
    }
}
