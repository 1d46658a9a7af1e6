// The asset frame's update data: the assets it shows, compared with the server's when a
// document is checked or written back, and for a part of a template section the objects the
// section shows.

#include "generic/dtpPageItemAsset.h"

#include "generic/dtpAssetDetail.h"
#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpQueryHolder.h"

#include <memory>
#include <set>
#include <vector>

dtpFrameUpdateData dtpPageItemAsset::getUpdateData(dtpQueryHolder& holder, bool final) {
    if (final) return dtpFrameUpdateData();
    dtpFrameUpdateData base = dtpPageItem::getUpdateData(holder, false);
    dtpFrameUpdateDataManipulator manipulator(base.fFrameContext, base.fFrameVersion);
    manipulator.fData = std::move(base);
    const dtpKARNPageItemDataHolder record = getKARNPageItemDataWithVersionUpdates();
    if (record.attribID.sourceRef.empty()) {
        addUpdateData(holder, manipulator, record);
        return manipulator.takeFrameUpdateData();
    }

    // A part of a template section: its assets are read under the object the section's
    // parent references, and the section's last part records the objects of all parts.
    dtpKARNPageItemDataHolder section(record);
    section.object = record.parentObject;
    section.attribID.clearValue();
    holder.enter(section, getPlaceDataHolder().plannedPageID);
    dtpKARNPageItemDataHolder part(record);
    part.attribID = dtpAttribID::Factory::createNoSource(record.attribID);
    addUpdateData(holder, manipulator, part);
    holder.leave(section);

    if (lastPartInSection()) {
        std::set<dtpKARNObjectRef> objects;
        std::vector<std::unique_ptr<dtpPageItem>> parts = findAllSectionParts(false);
        while (!parts.empty()) {
            if (parts.back()) objects.insert(parts.back()->getKARNPageItemData().object);
            parts.pop_back();
        }
        manipulator.add(section.getContextID(), section.getWorkspaceID(), section.object, objects,
                        record.attribID.sourceRef, true, -1, -1);
    }
    return manipulator.takeFrameUpdateData();
}

void dtpPageItemAsset::addUpdateData(dtpQueryHolder& holder, dtpFrameUpdateDataManipulator& manipulator,
                                     dtpKARNPageItemDataHolder record) {
    if (!fAssetHelper) return;
    const std::set<dtpAssetDetail> assets = fAssetHelper->getBasicAssetDetails(false);
    if (record.attribID.empty() && record.referenceObject.empty()) {
        // A frame showing an unbound picture records only what it shows.
        if (assets.empty()) return;
        record.attribID = ownAssetContent();
        manipulator.add(record, assets);
        return;
    }
    holder.enter(record, getPlaceDataHolder().plannedPageID);
    if (record.attribID.empty()) record.attribID = ownAssetContent();
    manipulator.add(record, assets);
}
