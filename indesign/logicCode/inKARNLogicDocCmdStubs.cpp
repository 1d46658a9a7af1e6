/*
 * Gives the document facade's operations bodies that do nothing: no document is made, no argument
 * is read and no message is shown. Results are default values, and bools are false with the
 * exception of removeTransformations. Members such as place and update also have working
 * definitions in the program, and a binary can link only one definition of each.
 */
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dtpFrameUpdateData.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpLineStyleMap.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionDetail.h"
#include "host/core/IDFile.h"
#include "indesign/logicCode/inKARNLogicDocCmd.h"

// False tells the caller that nothing was saved. The request to close after saving is ignored too,
// so the document stays open.
bool inKARNLogicDocCmd::saveToKARNDB(dtpKARNDocDataHolder::DataChoice, const dtpKARNObjectRef&, const dtpContextID&,
                                     bool, const std::vector<dtpPagePlanState>&) {
    return false;
}
bool inKARNLogicDocCmd::place(dtpPlaceData&) { return false; }
bool inKARNLogicDocCmd::update(const dtpUpdateOptions&, const UIDRef&) { return false; }
void inKARNLogicDocCmd::layerAction(const dtpLayerMap&, bool, dtpPageItem::DataUpdateRule, bool) {}
dtpLayerMap inKARNLogicDocCmd::getMountedLayerVersionData() { return {}; }
bool inKARNLogicDocCmd::canUpdateLayer(const std::wstring&) { return false; }
IinKARNLogicDocCmd::FrameUpdateMap inKARNLogicDocCmd::getUpdateData(bool) { return {}; }
void inKARNLogicDocCmd::performUpdates(FrameUpdateMap&) {}
void inKARNLogicDocCmd::changePlacedItem(const std::vector<dtpKARNObjectRef>&, const std::wstring&,
                                         const dtpVersionDetail&, bool, bool) {}
void inKARNLogicDocCmd::unplaceItem(const std::vector<dtpKARNObjectRef>&, bool) {}
dtpLineStyleMap inKARNLogicDocCmd::getLineStylesFrom(const IDFile&) { return {}; }
// Nothing is written through the last pointer, so the caller's variable keeps whatever it held.
dtpPlaceData inKARNLogicDocCmd::getPlaceDataForSelection(const UIDRef&, long, long, long*) { return {}; }
void inKARNLogicDocCmd::replaceSelection(const UIDRef&, long, long, dtpPlaceData&) {}
std::vector<dtpObjectDetailRequest> inKARNLogicDocCmd::getPlacedObjects() { return {}; }
void inKARNLogicDocCmd::adornPageItems(bool) {}
std::map<std::wstring, std::set<std::wstring>> inKARNLogicDocCmd::getLayerVersionUsage() { return {}; }
std::map<dtpPageItemIDData, dtpKARNPageItemDataHolder> inKARNLogicDocCmd::getPageItemDataHolders() { return {}; }
void inKARNLogicDocCmd::relinkDocument(const std::map<std::wstring, std::wstring>&,
                                       const std::map<std::wstring, std::wstring>&) {}
bool inKARNLogicDocCmd::canSetFrameID(const UIDRef&, const std::wstring&) { return false; }
bool inKARNLogicDocCmd::ensureFrameIDs() { return false; }
bool inKARNLogicDocCmd::isMarkedPlaceOf(const dtpKARNObjectRef&, const UIDList&) { return false; }
void inKARNLogicDocCmd::markAsPlace(const dtpKARNObjectRef&, const UIDList&) {}
std::wstring inKARNLogicDocCmd::getLayerName(const UIDRef&) { return {}; }
// No file is created or emptied at the path, and the caller is not told.
void inKARNLogicDocCmd::dumpDocument(const std::wstring&, bool) {}
std::string inKARNLogicDocCmd::dumpDocument(bool) { return {}; }
// This is a default holder and says nothing about the document. Passing it to setDocData below
// does no harm, since that drops it.
dtpKARNDocDataHolder inKARNLogicDocCmd::getDocData() { return {}; }
void inKARNLogicDocCmd::setDocData(const dtpKARNDocDataHolder&, bool) {}
bool inKARNLogicDocCmd::isRectangularBox(const UIDRef&) { return false; }
// The holder keeps the values it came with, so a caller sees no sizes added.
void inKARNLogicDocCmd::getTemplateSizes(dtpKARNDocDataHolder&) const {}
void inKARNLogicDocCmd::unlockItems(const std::set<dtpPageItemIDData>&) {}
void inKARNLogicDocCmd::findInvalidTransformations(std::set<AttributeTransformation>&) const {}
// Answers true where the other bools answer false. It fits findInvalidTransformations above, which
// adds nothing to its set: with none found, there is nothing left to remove.
bool inKARNLogicDocCmd::removeTransformations(const std::set<AttributeTransformation>&) { return true; }
bool inKARNLogicDocCmd::doPlace(dtpDocument&, dtpPlaceData&, bool, const std::wstring&) { return false; }
