/*
 * Keeps the path and size of one page's picture and flags a new page for the view, which collects
 * that flag when it draws.
 */
#include "indesign/uiCode/inKARNPagePreviewData.h"

#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "indesign/uiCode/inKARNPlannedPageData.h"

// With no asset or several, the method returns early and the page set before stays in place, flags
// included.
void inKARNPagePreviewData::setPage(const dtpObjectDetail& pageDetail) {
    // A page laid out of several pictures has no one preview.
    if (pageDetail.assets.size() != 1) return;
    const dtpAssetDetail& asset = pageDetail.assets.front();
    fPath = dtpKARNAssetUtils::getAssetDetailIncID(pageDetail.context, pageDetail.workspace, asset, false);
    fWidth = asset.width;
    fHeight = asset.height;
    fHavePage = true;
    fPageChanged = true;
}

PMRect inKARNPagePreviewData::getPageRect(const PMPoint& widgetSize) const {
    return scaleToWidget(PMRect(0, 0, fWidth, fHeight), widgetSize);
}

IDFile inKARNPagePreviewData::getFile() const { return IDFile(dtpKARNStringUtils::toUTF8(fPath)); }

// Reading the flag clears it: after setPage the first call returns true and the next false, so
// only one reader can rely on it.
bool inKARNPagePreviewData::hasPageChanged() {
    const bool changed = fPageChanged;
    fPageChanged = false;
    return changed;
}

PMRect inKARNPagePreviewData::scaleToWidget(const PMRect& rect, const PMPoint& widgetSize) const {
    return inKARNPlannedPageData::scaleToWidget(rect, widgetSize, fWidth, fHeight);
}
