// Copying items into another document. A copy keeps the version its references were placed
// with; where the destination gives the copy's layer to another version, the user decides,
// once per version, whether the copies move to that version or are dropped.

#include "generic/dtpDocument.h"

#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpVersionDetail.h"
#include "generic/dtpVersionDetailList.h"

namespace {

// The question whether the copies placed with the version may move to the owner of the layer.
std::wstring differentVersionQuestion(const std::wstring& version, const std::wstring& layer,
                                      const std::wstring& owner) {
    return dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDifferentVersionOnLayer1Key") + version + L" " +
           dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDifferentVersionOnLayer2Key") + layer + L" " +
           dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDifferentVersionOnLayer3Key") + owner + L" " +
           dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDifferentVersionOnLayer4DKey");
}

}  // namespace

void dtpDocument::copyToDestination(dtpDocument& destination, long pageIndex, double dy, double dx,
                                    const std::set<dtpPageItem*>& items, const dtpVersionDetailList& versions,
                                    const std::map<std::wstring, std::set<std::wstring>>& layerMap,
                                    std::vector<dtpPageItem*>& result) {
    if (!fHelper) return;
    std::vector<dtpPageItem*> copies;
    fHelper->copyToDestination(pageIndex, dy, dx, items, destination.getDocumentHelper(), layerMap, copies);

    // The user's answer per version, for this call only.
    std::map<std::wstring, bool> answers;
    for (dtpPageItem* copy : copies) {
        dtpLayerMap mounted;
        copy->getMountedLayerVersionData(mounted);
        if (mounted.empty()) {
            result.push_back(copy);
            continue;
        }
        const std::wstring layer = mounted.begin()->first;
        const std::wstring version = mounted.begin()->second.versionID;
        const dtpVersionDetail owner = versions.getDocumentLayerOwner(layer);
        if (version == owner.versionID) {
            result.push_back(copy);
            continue;
        }
        auto answer = answers.find(version);
        if (answer == answers.end()) {
            const bool agreed = dtpShowQuestion::method(__FILE__, __LINE__, __func__, "",
                                                        differentVersionQuestion(version, layer, owner.versionID));
            answer = answers.emplace(version, agreed).first;
        }
        if (!answer->second) {
            copy->destroy();
            delete copy;
            continue;
        }
        dtpLogMessage::error(__FILE__, __LINE__, __func__,
                             "Found layer version mismatch on layer(%ls) mapping to version(%ls)", layer.c_str(),
                             owner.versionID.c_str());
        mounted[copy->getLayerName()] = LayerVersionDetails(owner.versionID, owner.context, owner.workspace);
        copy->layerAction(mounted, false, false, dtpPageItem::kKeepMatchingValues, false);
        result.push_back(copy);
    }
}
