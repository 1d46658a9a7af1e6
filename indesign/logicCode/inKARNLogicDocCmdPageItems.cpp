/*
 * Answers questions about single page items and changes them, given a host reference or a stored
 * identity. Each call makes a short-lived dtpPageItem, forwards to it, its helper or the document,
 * and frees it on return. A reference that yields no page item gives an empty or false result, or
 * no change.
 */
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPlaceData.h"
#include "indesign/logicCode/inKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

// The out pointer is handed on as it came. When no page item can be made nothing is written
// through it, so the caller should set the value beforehand.
dtpPlaceData inKARNLogicDocCmd::getPlaceDataForSelection(const UIDRef& item, long start, long end, long* out) {
    const std::unique_ptr<dtpPageItem> pageItem = inKARNLogicUtils::createPageItem(item);
    if (pageItem == nullptr) return dtpPlaceData();
    return pageItem->getPlaceDataForSelection(start, end, out);
}

void inKARNLogicDocCmd::replaceSelection(const UIDRef& item, long start, long end, dtpPlaceData& placeData) {
    const std::unique_ptr<dtpKARNCommandSequence> sequence =
        openSequence("0xa7a00kKARNLogicReplaceSelectionCmdKey", false);
    const std::unique_ptr<dtpPageItem> pageItem = inKARNLogicUtils::createPageItem(item);
    // The check for canModify comes first, so an item that refuses changes keeps its text and the
    // caller gets no sign of it.
    if (pageItem != nullptr && pageItem->canModify()) pageItem->replaceSelection(start, end, placeData);
}

std::wstring inKARNLogicDocCmd::getLayerName(const UIDRef& item) {
    const std::unique_ptr<dtpPageItem> pageItem = inKARNLogicUtils::createPageItem(item);
    if (pageItem == nullptr || pageItem->getPageItemHelper() == nullptr) return std::wstring();
    return pageItem->getPageItemHelper()->getLayerName();
}

bool inKARNLogicDocCmd::isRectangularBox(const UIDRef& item) {
    const std::unique_ptr<dtpPageItem> pageItem = inKARNLogicUtils::createPageItem(item);
    return pageItem != nullptr && pageItem->getPageItemHelper() != nullptr &&
           pageItem->getPageItemHelper()->isRectangularBox();
}

bool inKARNLogicDocCmd::canSetFrameID(const UIDRef& item, const std::wstring& frameID) {
    // The reference is mapped by getSplineItem first, so the question concerns the item that
    // returns, which may differ from the one passed in.
    const std::unique_ptr<dtpPageItem> pageItem =
        inKARNLogicUtils::createPageItem(inKARNLogicUtils::getSplineItem(item));
    const std::unique_ptr<dtpDocument> document = createDocument();
    return document != nullptr && document->canSetFrameID(pageItem.get(), frameID);
}

void inKARNLogicDocCmd::unlockItems(const std::set<dtpPageItemIDData>& items) {
    // An identity that no longer leads to a page item is skipped, and the rest are still unlocked.
    for (const dtpPageItemIDData& identity : items) {
        if (const std::unique_ptr<dtpPageItem> pageItem = dtpPageFactory::getPageItem(identity, -1))
            pageItem->setLockState(false);
    }
}
