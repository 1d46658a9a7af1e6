// An image placed inline in a story: an anchored graphic frame at a text position, sized by
// the asset's transformation link, with the asset placed into it.

#include "generic/dtpPageItemAssetNew.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpAssetDetail.h"
#include "generic/dtpContextID.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpWorkspaceID.h"

#include <vector>

namespace {

// The frame's side when the link gives none.
constexpr double kDefaultSide = 50.0;

// How the asset helper fits the graphic.
constexpr int kFitWidth = 0;
constexpr int kFitHeight = 1;
constexpr int kScaleToFrame = 4;

// A link that sets only one side leaves the other to the graphic's proportions.
int sizeOptionFor(double width, double height) {
    if (width != kDefaultSide && height == kDefaultSide) return kFitWidth;
    if (width == kDefaultSide && height != kDefaultSide) return kFitHeight;
    return kScaleToFrame;
}

}  // namespace

bool dtpPageItemAssetNew::createInline(dtpPageItemText* frame, long position, const dtpContextID& context,
                                       const dtpWorkspaceID& workspace, const std::wstring& versionObjectID,
                                       const dtpAssetDetail& asset,
                                       dtpKARNPageItemDataHolder::AssetSizeOption sizeOption, double sizeValue) {
    double width = kDefaultSide;
    double height = kDefaultSide;
    const bool transformed = useTransformation(width, height, asset.transformation);
    if (fCreated || !fNewHelper) return fCreated;
    if (!fNewHelper->createInline(frame, position, width, height)) return false;
    adoptCreatedFrame();

    if (!workspace.empty()) {
        dtpKARNPageItemDataHolder data(getKARNPageItemData());
        data.setWorkspaceID(workspace);
        setKARNPageItemData(data);
    }
    dtpPlaceData request;
    request.init(context);
    request.appendItem(asset.object, asset.referenceType, dtpPlaceData::ASSET_TEXT);
    request.assetSizeValue = sizeValue;
    request.assetSizeOption = transformed ? sizeOptionFor(width, height) : static_cast<int>(sizeOption);
    if (!versionObjectID.empty()) request.addVersionObjectID(versionObjectID);
    {
        // The asset is placed from the cache, as if the server had just reported it.
        const dtpObjectRetrievalInterface::TempCachedAssets cached(context, workspace, asset.object,
                                                                   std::vector<dtpAssetDetail>{asset});
        place(request);
    }
    return true;
}
