// What the asset frame reports about itself: its binding, the objects it shows, the space its
// graphics use, whether it may be changed and its lock.

#include "generic/dtpPageItemAsset.h"

#include "generic/dtpAssetDetail.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpReference.h"
#include "generic/functionHandling/dtpDumpDocumentHandler.h"

#include <ostream>

void dtpPageItemAsset::getSelDataHolder(long, long, dtpKARNPageItemDataHolder& holder) const {
    holder = getKARNPageItemData();
}

// Adds to the caller's set without clearing it, so several frames can share one set, and an object
// that is both bound and shown counts once.
void dtpPageItemAsset::addPlacedObjects(std::set<dtpKARNObjectRef>& objects) const {
    const dtpKARNPageItemDataHolder& data = getKARNPageItemData();
    if (!data.object.empty()) objects.insert(data.object);
    // The bound object is already in the set here, so it is reported even without an adapter to
    // ask for the shown assets.
    if (!fAssetHelper) return;
    for (const dtpAssetDetail& detail : fAssetHelper->getBasicAssetDetails(false)) {
        if (!detail.object.empty()) objects.insert(detail.object);
    }
}

void dtpPageItemAsset::getSpaceUsage(dtpSpaceUsageModel::FrameInfo& info) const {
    dtpPageItem::getSpaceUsage(info);
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    // Asks for the section-wide box. The answer is not checked, so coordinates the call leaves
    // unwritten stay 0.
    getLocation(left, top, right, bottom, true, false);
    if (!fAssetHelper) return;

    const dtpKARNPageItemDataHolder& data = getKARNPageItemData();
    const bool bound = !data.attribID.empty();
    info.usages.emplace_back(bound ? dtpSpaceUsageModel::USAGE_ASSET : dtpSpaceUsageModel::USAGE_IMAGE,
                             std::vector<dtpSpaceUsageModel::Rectangle>{{left, top, right, bottom}}, L"");
    if (!bound) return;
    // This reference points into the vector and holds only while nothing more is appended to
    // usages.
    dtpSpaceUsageModel::UsageInfo& usage = info.usages.back();
    usage.attribute = data.attribID;
    usage.object = data.object;
    usage.assetDetails = fAssetHelper->getBasicAssetDetails(false);
}

// Base and adapter must both agree, so a frame without an adapter cannot be modified.
bool dtpPageItemAsset::canModify() const {
    return dtpPageItem::canModify() && fAssetHelper && fAssetHelper->canModify();
}

void dtpPageItemAsset::setLockState(bool lock) {
    dtpPageItem::setLockState(lock);
    if (fAssetHelper) fAssetHelper->setLockState(lock);
}

// Either lock is enough: base unlocked and adapter locked still answers true. That is why
// setLockState passes the state to both.
bool dtpPageItemAsset::isLocked() const {
    if (dtpPageItem::isLocked()) return true;
    return fAssetHelper && fAssetHelper->isLocked();
}

std::vector<dtpReference> dtpPageItemAsset::getTableCellOrigins() const {
    return fAssetHelper ? fAssetHelper->getTableCellOrigins() : std::vector<dtpReference>{};
}

// Writes one element per shown asset that has an object, so two assets of the same object give two
// elements.
void dtpPageItemAsset::dumpItem(dtpDumpDocumentHandler& handler) const {
    if (!fAssetHelper) return;
    std::ostream& stream = handler.getStream();
    for (const dtpAssetDetail& detail : fAssetHelper->getBasicAssetDetails(false)) {
        if (detail.object.empty()) continue;
        stream << "<ASSET ID=\"" << dtpKARNStringUtils::toUTF8(detail.object.objectID) << "\"/>";
    }
}
