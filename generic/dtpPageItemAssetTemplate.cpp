// The asset frame in templates: filled with the assets of the object a place request brings
// (and deleted when it stays empty and is marked to go), and plain image frames turned into
// template frames by the names of their files.

#include "generic/dtpPageItemAsset.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpAssetDetail.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpTemplateItem.h"

DTP_LOG_AS_PART_OF("dtpPageItemAsset.cpp");

int dtpPageItemAsset::applyToTemplate(const dtpPlaceData& placeData, bool sectionStart, TemplateCache& cache,
                                      std::uint64_t* count, dtpTemplateItem* templateItem) {
    dtpKARNPageItemDataHolder data(getKARNPageItemData());
    const bool hasDataSource = !data.attribID.sourceRef.empty();
    if (sectionStart && hasDataSource) {
        dtpPageItem::applyToTemplate(placeData, true, cache, count, nullptr);
        const int result = processTemplateSection(placeData, cache, count, templateItem);
        if (result != 2) return result;
        removeFrame();
        return 2;
    }

    if (!hasDataSource) dtpPageItem::applyToTemplate(placeData, sectionStart, cache, count, nullptr);
    if (data.attribID.empty()) {
        // The frame keeps its picture but no longer stands for the object.
        data.object = dtpKARNObjectRef();
        setKARNPageItemData(data);
    }
    const int mounted = importAssetData(false, false, true, kUpdateValues);
    // A failed import mounted nothing.
    if (count != nullptr) *count = mounted > 0 ? static_cast<std::uint64_t>(mounted) : 0;
    if (mounted > 0 || !data.deleteWhenNoContent) return 1;
    removeFrame();
    return 2;
}

void dtpPageItemAsset::applyToTemplateSection(dtpTemplateItem* templateItem, const dtpPlaceData& placeData,
                                              TemplateCache& cache) {
    if (templateItem != nullptr) templateItem->applyToTemplate(placeData, false, cache);
}

void dtpPageItemAsset::removeFrame() {
    if (dtpPageItemHelper* helper = getPageItemHelper()) {
        helper->destroy();
        replacePageItemHelper(nullptr);
    }
    fAssetHelper.reset();
}

bool dtpPageItemAsset::convertToTemplate(const dtpObjectDetail& object, const std::wstring& colour, int& createdLinks,
                                         int& framesWithoutContent, int&) {
    const std::set<std::wstring> names = fAssetHelper ? fAssetHelper->getAssetFilenames() : std::set<std::wstring>{};
    // The object's asset order decides which of several matching files binds the frame.
    for (const dtpAssetDetail& asset : object.assets) {
        if (names.find(asset.name) == names.end()) continue;
        if (!fAssetHelper->clear()) return false;
        dtpKARNPageItemDataHolder record;
        record.attribID = asset.referenceType;
        dtpLogMessage::debug(__FILE__, __LINE__, "convertToTemplate", "Asset match found. Name: %ls, Ref Type: %ls\n",
                             asset.name.c_str(), asset.referenceType.id.c_str());
        setKARNPageItemData(record);
        ++createdLinks;
        return true;
    }
    if (dtpPageItemHelper* helper = getPageItemHelper()) helper->setFillColour(colour, 100.0);
    ++framesWithoutContent;
    return true;
}
