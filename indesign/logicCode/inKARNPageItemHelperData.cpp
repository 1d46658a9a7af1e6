#include "indesign/logicCode/inKARNPageItemHelper.h"

#include "generic/dtpKARNPageItemDataHolder.h"

// Answers with neutral results until the item's data and place records are filled in.

const dtpKARNPageItemDataHolder& inKARNPageItemHelper::getKARNPageItemData() const {
    static const dtpKARNPageItemDataHolder empty;
    return empty;
}

void inKARNPageItemHelper::setKARNPageItemData(const dtpKARNPageItemDataHolder&) {}
void inKARNPageItemHelper::destroy() {}
dtpKARNPlaceDataHolder inKARNPageItemHelper::getPlaceDataHolder() const { return getPlaceDataHolder(fReference); }
dtpKARNPlaceDataHolder inKARNPageItemHelper::getPlaceDataHolder(const UIDRef&) { return {}; }
IIDXMLElement* inKARNPageItemHelper::findXMLElement(const UIDRef&) { return nullptr; }
IXMLReferenceData* inKARNPageItemHelper::queryXMLReferenceData(const UIDRef&, std::set<UID>&) { return nullptr; }
