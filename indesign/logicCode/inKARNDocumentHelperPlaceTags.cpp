#include "indesign/logicCode/inKARNDocumentHelper.h"
// Answers with neutral results until this part of the adapter is filled in.

#include "generic/dtpPageItemIterator.h"

bool inKARNDocumentHelper::unplaceItem(const std::vector<dtpKARNObjectRef>&, bool, dtpPlaceData&) { return false; }
bool inKARNDocumentHelper::unplaceItem(const dtpPlanMountRef&) { return false; }
bool inKARNDocumentHelper::unplaceItem(dtpPlaceData&) { return false; }
void inKARNDocumentHelper::markPlacedItems(const dtpPlaceData&, const std::vector<dtpPageItem*>&, const std::map<std::wstring, dtpDocumentNS::LayerData>&) {}
void inKARNDocumentHelper::markPlacedItems(const dtpPlaceData&, const std::vector<dtpPageItem*>&, const std::map<std::wstring, dtpDocumentNS::LayerData>&, double, double) {}
std::vector<dtpPlanMountRef> inKARNDocumentHelper::getItemsMountedFromPlan(const std::wstring&) const { return {}; }
void inKARNDocumentHelper::tidyTags() {}
void inKARNDocumentHelper::getMountedItems(std::set<dtpPageItem*>&, const dtpKARNObjectRef&) const {}
void inKARNDocumentHelper::getMountedItems(std::set<dtpPageItem*>&, const dtpPlaceData&) const {}
std::map<dtpCell, dtpMountedItemsModel::MountedItems> inKARNDocumentHelper::getMountedCells() { return {}; }
std::vector<dtpKARNObjectRef> inKARNDocumentHelper::getPlacedItems(int) const { return {}; }
std::vector<dtpObjectWriteDetail::NoteSetting> inKARNDocumentHelper::getNoteChanges(int) { return {}; }
void inKARNDocumentHelper::clearNotesFromPageLayer(int, const std::wstring&) {}
void inKARNDocumentHelper::markPage(int, const dtpPlaceData&) {}
void inKARNDocumentHelper::addPageMarkings(dtpDocumentNS::DocumentToPlanMap&) const {}
void inKARNDocumentHelper::updatePlanMarking(int, const std::wstring&) {}
