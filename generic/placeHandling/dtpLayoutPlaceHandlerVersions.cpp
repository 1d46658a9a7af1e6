// How picked-up copies come to the request: bound to the versions of their destination layers
// when the source carried other versions, and given template sections of their own.

#include "generic/placeHandling/dtpLayoutPlaceHandler.h"

#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpUpdateOptions.h"

// Binds copied page items to the versions they now stand for and gives them section numbers from
// the destination document's counter. manageVersionChangeState looks at the items first and raises
// fVersionChange; relinkVersion does nothing until that flag is set, so the check has to come
// before the relinking. fSingleVersionNoLayers decides for both of them whether the versions come
// from the request or from the maps kept per layer name. The renumbering of sections is
// independent of the flag and needs only the document data and a map shared by the copies.
DTP_LOG_AS_PART_OF("dtpLayoutPlaceHandler.cpp");

bool dtpLayoutPlaceHandler::isVersionChange(const dtpKARNPageItemDataHolder& data) const {
    const std::set<std::wstring> requested(fPlaceData->versionObjectIDs.begin(), fPlaceData->versionObjectIDs.end());
    return isVersionChange(data, requested);
}

bool dtpLayoutPlaceHandler::isVersionChange(const dtpKARNPageItemDataHolder& data,
                                            const std::set<std::wstring>& versions) const {
    if (data.versionSet.size() != fPlaceData->versionObjectIDs.size()) return true;
    for (const std::wstring& version : versions)
        if (data.versionSet.count(version) == 0) return true;
    return false;
}

// The flag is only ever raised here: once one item has shown a change, later items are not
// examined and cannot take it back. An item whose layer is missing from either layer map leaves
// the flag as it is.
void dtpLayoutPlaceHandler::manageVersionChangeState(std::unique_ptr<dtpPageItem>& item) {
    if (fVersionChange || !item) return;
    const dtpKARNPageItemDataHolder& data = item->getKARNPageItemData();
    if (fSingleVersionNoLayers) {
        fVersionChange = isVersionChange(data);
        return;
    }
    const std::wstring layer = item->getLayerName();
    const auto ids = fLayerVersionIDs.find(layer);
    if (fLayerVersions.count(layer) != 0 && ids != fLayerVersionIDs.end())
        fVersionChange = isVersionChange(data, ids->second);
}

void dtpLayoutPlaceHandler::relinkTo(dtpPageItem* item, const std::set<std::wstring>& versions,
                                     const dtpVersionDetail& owner) {
    dtpUpdateOptions options;
    options.fVersionChange = 1;
    // The version set is replaced in a local copy, so the item carries it only after
    // setKARNPageItemData. That comes before relinkDocument, which thus meets an item already
    // holding its new versions.
    dtpKARNPageItemDataHolder data(item->getKARNPageItemData());
    data.versionSet = versions;
    item->setKARNPageItemData(data);
    item->relinkDocument({}, {{data.getMasterVersionObjectID(), owner}}, options);
}

// A version owner that cannot be determined is logged and the item keeps its old binding: without
// layers exactly one mapping entry is required, with layers the item's layer must be in both maps.
// A text item restarts its processing even then, since that step follows both branches.
void dtpLayoutPlaceHandler::relinkVersion(dtpPageItem* item) {
    if (!fVersionChange || item == nullptr) return;
    if (fSingleVersionNoLayers) {
        if (fVersionMapping.size() != 1) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Version detail list wrong size %d",
                                 static_cast<int>(fVersionMapping.size()));
        } else {
            relinkTo(item,
                     std::set<std::wstring>(fPlaceData->versionObjectIDs.begin(), fPlaceData->versionObjectIDs.end()),
                     fVersionMapping.front());
        }
    } else {
        const std::wstring layer = item->getLayerName();
        const auto owner = fLayerVersions.find(layer);
        const auto ids = fLayerVersionIDs.find(layer);
        if (owner == fLayerVersions.end() || ids == fLayerVersionIDs.end())
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Item layer not found %ls", layer.c_str());
        else
            relinkTo(item, ids->second, owner->second);
    }
    // The copy's tags were bound to other versions: its next update goes through all of them.
    if (auto* text = dynamic_cast<dtpPageItemText*>(item)) text->restartProcessing();
}

// Members of a group are handled before the group itself, all through the same sectionMap, so
// items that shared a section before still share one afterwards. With the counter at 7, items of
// sections 3, 3 and 5 come out as 8, 8 and 9.
void dtpLayoutPlaceHandler::recursivelyCheckForTemplateSections(dtpKARNDocDataHolder& documentData,
                                                                std::map<long, long>& sectionMap, dtpPageItem* item) {
    if (item == nullptr) return;
    if (item->isGroupItem()) {
        const dtpPageItemFilter filter = memberFilter();
        const std::unique_ptr<dtpPageItemIterator> members = dtpPageFactory::createChildIterator(filter, item);
        while (members && members->hasNext()) {
            const std::unique_ptr<dtpPageItem> member = members->get();
            recursivelyCheckForTemplateSections(documentData, sectionMap, member.get());
        }
    }
    dtpKARNPageItemDataHolder data(item->getKARNPageItemData());
    // Items without an attribute ID keep their section number and use up none of the counter; for
    // a group this is tested only after its members were visited.
    if (data.attribID.id.empty()) return;
    const long oldSection = static_cast<long>(data.sectionID);
    const auto mapped = sectionMap.find(oldSection);
    if (mapped != sectionMap.end()) {
        data.sectionID = mapped->second;
    } else {
        // The destination's counter issues one new section per old one.
        ++documentData.sectionID;
        sectionMap[oldSection] = documentData.sectionID;
        // The raised counter is written to the document as soon as a number is issued, so a later
        // reader of the document data does not hand out the same number again.
        fTargetDocHelper->setKARNDocData(documentData);
        data.sectionID = documentData.sectionID;
    }
    item->setKARNPageItemData(data);
}
