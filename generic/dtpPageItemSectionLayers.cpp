// A template section moved to the version of its layer: the section's parts are rebound to
// the objects its parent references in the new version, parts keeping their own object where
// it is still referenced, further objects getting new parts and parts left over going.

#include "generic/dtpPageItem.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemGeometry.h"

#include <memory>
#include <vector>

DTP_LOG_AS_PART_OF("dtpPageItem.cpp");

namespace {

using Parts = std::vector<std::unique_ptr<dtpPageItem>>;

// Rebinds the parts to the objects and takes both out of their lists: with matchByObject a
// part takes every object equal to its own, otherwise the first object left. Parts that take
// nothing stay in the list. When placed values are not to be updated, every part keeps its
// own object and the objects are dropped.
void existingItemLayerAction(Parts& parts, std::vector<dtpObjectDetail>& objects, bool matchByObject,
                             const dtpLayerMap& layers, bool tryTableContent, dtpPageItem::DataUpdateRule rule) {
    for (auto part = parts.begin(); part != parts.end();) {
        dtpPageItem& item = **part;
        if (rule == dtpPageItem::kDontUpdateValues) {
            objects.clear();
            item.changeKARNLinks(item.getKARNPageItemData().object, layers, tryTableContent, rule);
            part = parts.erase(part);
            continue;
        }
        if (objects.empty()) break;
        bool taken = false;
        if (matchByObject) {
            const dtpKARNObjectRef own = item.getKARNPageItemData().object;
            for (auto object = objects.begin(); object != objects.end();) {
                if (object->object == own) {
                    item.changeKARNLinks(object->object, layers, tryTableContent, rule);
                    object = objects.erase(object);
                    taken = true;
                } else {
                    ++object;
                }
            }
        } else {
            item.changeKARNLinks(objects.front().object, layers, tryTableContent, rule);
            objects.erase(objects.begin());
            taken = true;
        }
        part = taken ? parts.erase(part) : part + 1;
    }
}

}  // namespace

bool dtpPageItem::processTemplateSectionLayerAction(const dtpLayerMap& layers, bool tryTableContent,
                                                    DataUpdateRule rule) {
    if (!lastPartInSection()) return true;
    Parts parts = findAllSectionParts(true);
    const dtpKARNPageItemDataHolder data = getKARNPageItemDataWithVersionUpdates();
    const bool across = data.tileAcross;

    std::vector<dtpObjectDetail> objects = dtpObjectRetrievalInterface::it()->getRefObjects(
        data.getContextID(), data.getWorkspaceID(), data.parentObject, data.getMasterVersionObjectID(),
        data.attribID.sourceRef, getPlaceDataHolder().plannedPageID);
    const bool noneReferenced = objects.empty();

    std::vector<dtpPageItem*> tiled;
    for (const std::unique_ptr<dtpPageItem>& part : parts) tiled.push_back(part.get());
    double x = 0;
    double y = 0;
    double extent = 0;
    calcOldPosition(tiled, across, x, y, extent);

    existingItemLayerAction(parts, objects, true, layers, tryTableContent, rule);
    existingItemLayerAction(parts, objects, false, layers, tryTableContent, rule);

    if (!objects.empty()) {
        (across ? x : y) += data.gap;
        extent += data.gap;
        updateAddItems(x, y, extent, objects, false);
    }

    for (const std::unique_ptr<dtpPageItem>& part : parts) {
        const bool self = part->getPageItemHelper() == nullptr || equals(part.get());
        if (noneReferenced && self) {
            changeKARNLinks(dtpKARNObjectRef(), layers, tryTableContent, rule);
        } else {
            part->destroy();
        }
    }
    return true;
}
