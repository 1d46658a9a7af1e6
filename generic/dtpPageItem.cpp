#include "generic/dtpPageItem.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"

// The host adapter of a kind answers where its item is; the base alone knows no item.
bool dtpPageItem::getLocation(double&, double&, double&, double&, bool, bool) const {
    return false;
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
