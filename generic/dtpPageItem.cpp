#include "generic/dtpPageItem.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"

// The section-wide extent is the geometry's concern; here the item's own box.
bool dtpPageItem::getLocation(double& left, double& top, double& right, double& bottom, bool,
                              bool mustExist) const {
    if (!fHelper) return false;
    if (mustExist && !fHelper->existsInDatabase()) return false;
    return fHelper->getLocation(left, top, right, bottom);
}

void dtpPageItem::setPageItemIDData(const dtpPageItemIDData& identity) {
    if (fHelper) fHelper->setPageItemIDData(identity);
}

dtpKARNPageItemDataHolder dtpPageItem::getKARNPageItemDataWithVersionUpdates() {
    dtpKARNPageItemDataHolder data(getKARNPageItemData());
    const std::wstring master = data.getMasterVersionObjectID();
    if (master.empty()) return data;
    const dtpVersionDetail version = dtpVersionInterface::it()->getVersionDetail(master);
    // A version the server did not answer would empty the record's context and workspace.
    if (version.versionID.empty()) return data;
    if (version.context.compare(data.masterVersionContext) != 0) data.masterVersionContext = version.context;
    if (version.workspace.compare(data.workspace) != 0) data.workspace = version.workspace;
    setKARNPageItemData(data);
    return data;
}

std::vector<dtpPageItemIDData> dtpPageItem::getPageItemDataList() const {
    return {dtpPageFactory::getPageItemIDData(*this)};
}

void dtpPageItem::destroy() {
    if (fHelper) fHelper->destroy();
}

std::wstring dtpPageItem::getLayerName() const {
    return fHelper ? fHelper->getLayerName() : std::wstring();
}

dtpPageItemTextHelper* dtpPageItem::getPageItemTextHelper() const {
    return nullptr;
}

dtpKARNPlaceDataHolder dtpPageItem::getPlaceDataHolder() const {
    return fHelper ? fHelper->getPlaceDataHolder() : dtpKARNPlaceDataHolder();
}

bool dtpPageItem::isLocked() const {
    return getKARNPageItemData().isLocked();
}

const dtpKARNPageItemDataHolder& dtpPageItem::getKARNPageItemData() const {
    static const dtpKARNPageItemDataHolder empty;
    return fHelper ? fHelper->getKARNPageItemData() : empty;
}

void dtpPageItem::setKARNPageItemData(const dtpKARNPageItemDataHolder& holder) {
    if (fHelper) fHelper->setKARNPageItemData(holder);
}

bool dtpPageItem::isGroupItem() const {
    return fHelper && fHelper->isGroupItem(0);
}

bool dtpPageItem::move(double dx, double dy) {
    return fHelper && fHelper->move(dx, dy);
}

bool dtpPageItem::isInItemBox(double x, double y) const {
    return fHelper && fHelper->isInItemBox(x, y);
}

bool dtpPageItem::compareFrameUpdateDataWithDB(const dtpFrameUpdateData&, dtpFrameUpdateData::UpdateData&,
                                               const dtpFrameUpdateData::ObjectData&, bool) const {
    return false;
}
