// The asset frame in placing and in the document update: binding the frame to the asset item
// of a place request, the reads of the query pass and the import of the apply pass.

#include "generic/dtpPageItemAsset.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpUpdateOptions.h"

namespace {

// The size option that places the asset at the request's fixed scale.
constexpr int kFixedScaleOption = 5;

}  // namespace

void dtpPageItemAsset::setPageItemIDData(const dtpPageItemIDData& identity) {
    dtpPageItem::setPageItemIDData(identity);
    if (fAssetHelper) fAssetHelper->setPageItemIDData(identity);
}

bool dtpPageItemAsset::place(dtpPlaceData& placeData) {
    if (getPageItemHelper() == nullptr || !fAssetHelper) return false;
    while (placeData.itemCursor < placeData.items.size() && placeData.getTextType() != dtpPlaceData::ASSET_TEXT) {
        ++placeData.itemCursor;
    }
    if (placeData.itemCursor >= placeData.items.size()) return false;

    storePlaceInfo(placeData);
    dtpKARNPageItemDataHolder data(getKARNPageItemData());
    const auto option = static_cast<dtpKARNPageItemDataHolder::AssetSizeOption>(placeData.assetSizeOption);
    data.setAssetSizeOption(option, placeData.assetSizeOption == kFixedScaleOption ? &placeData.assetSizeValue : nullptr);
    data.object = placeData.getObjectRef();
    data.attribID = placeData.getAssetID();
    setAppliedVersionList(data, placeData);
    setKARNPageItemData(data);
    // A frame left empty is no placed asset, whatever the read answered.
    return importAssetData(false, false, false, kUpdateValues) > 0;
}

bool dtpPageItemAsset::update(const dtpUpdateOptions& options) {
    bool result = dtpPageItem::update(options);
    dtpPageItemHelper* helper = getPageItemHelper();
    if (!fAssetHelper || options.fDontUpdateValue || helper == nullptr || !helper->existsInDatabase()) return result;

    const dtpKARNPageItemDataHolder& data = getKARNPageItemData();
    dtpAttribID key = dtpAttribID::Factory::createNoNth(data.attribID);
    if (key.empty() && !data.object.empty()) key = ownAssetContent();
    if (options.isAssetIncluded(key) && options.isObjectIncluded(getPlaceDataHolder().mountObject)) {
        // A frame the server has no image for is brought up to date empty, which is no failure:
        // a failure undoes the whole document's update.
        result = importAssetData(options.fForced, options.fVersionChange != 0, false, kUpdateValues) >= 0;
    }
    return result;
}

void dtpPageItemAsset::getUpdateQuery(dtpQueryHolder& holder, const dtpUpdateOptions& options,
                                      bool forTemplateSection) {
    if (!fAssetHelper) return;
    dtpKARNPageItemDataHolder data = getKARNPageItemDataWithVersionUpdates();
    // A part of a template section reads under the object its section supplies.
    if (forTemplateSection || !data.attribID.sourceRef.empty()) data.object = dtpKARNObjectRef();
    if (data.attribID.empty() || !options.isAssetIncluded(data.attribID)) return;
    const dtpKARNPlaceDataHolder placement = getPlaceDataHolder();
    if (!options.isObjectIncluded(placement.mountObject)) return;
    // The frame's reads are all made here; a selector left open would take the next item's.
    holder.enter(data, placement.plannedPageID);
    holder.leave(data);
}

// A frame inside tagged text, a table or a template reads under the object of what holds it.
void dtpPageItemAsset::addDBQueryTo(dtpQueryHolder& holder) {
    dtpKARNPageItemDataHolder data(getKARNPageItemData());
    if (data.attribID.empty()) return;
    data.object = dtpKARNObjectRef();
    data.referenceVersion.clear();
    holder.enter(data, getPlaceDataHolder().plannedPageID);
}

void dtpPageItemAsset::doneChildren(dtpQueryHolder& holder) {
    holder.leave(getKARNPageItemData());
}
