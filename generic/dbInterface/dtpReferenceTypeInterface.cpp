/*
 * Answers requests for reference types by handing each one to the file-scope client of its kind,
 * which keeps the list. The object itself holds no data: its part is to observe the server facade
 * and pass a change on to all four clients through clearLists. The getters return the client's own
 * list by reference, so nothing is copied here.
 */
#include "generic/dbInterface/dtpReferenceTypeInterface.h"

#include "generic/dbInterface/ReferenceInterface.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpProcessSingleton.h"

namespace {

// One client per kind, empty and stale from the start until the process ends.
AssetRefInterface sAssetRefInterface;
ProductRefInterface sProductRefInterface;
ClassificationRefInterface sClassificationRefInterface;
EntityRefInterface sEntityRefInterface;

}  // namespace

dtpReferenceTypeInterface* dtpReferenceTypeInterface::it() {
    return &dtpProcessSingleton<dtpReferenceTypeInterface>::get();
}

// Registering here loses no notification: the clients are reachable only through this class, so no
// list can be filled before the instance observes the facade.
dtpReferenceTypeInterface::dtpReferenceTypeInterface() {
    addSubject(dtpDBInterface::it());
}

dtpReferenceTypeInterface::~dtpReferenceTypeInterface() {
    clearLists();
}

void dtpReferenceTypeInterface::update(Subject* subject) {
    // Compared by identity, so a notification from another subject leaves the lists filled.
    if (subject == nullptr || subject != dtpDBInterface::it()) return;
    clearLists();
}

// Needs no instance, since the clients have file scope; update and the destructor share it.
void dtpReferenceTypeInterface::clearLists() {
    sAssetRefInterface.clearCache();
    sProductRefInterface.clearCache();
    sClassificationRefInterface.clearCache();
    sEntityRefInterface.clearCache();
}

const std::vector<dtpAttributeDetail>& dtpReferenceTypeInterface::getAssetReferenceTypeList(
    const dtpContextID& context) {
    return sAssetRefInterface.getReferenceTypeList(context);
}

const std::vector<dtpAttributeDetail>& dtpReferenceTypeInterface::getProductReferenceTypeList(
    const dtpContextID& context) {
    return sProductRefInterface.getReferenceTypeList(context);
}

const std::vector<dtpAttributeDetail>& dtpReferenceTypeInterface::getClassificationReferenceTypeList(
    const dtpContextID& context) {
    return sClassificationRefInterface.getReferenceTypeList(context);
}

const std::vector<dtpAttributeDetail>& dtpReferenceTypeInterface::getEntityReferenceTypeList(
    const dtpContextID& context) {
    return sEntityRefInterface.getReferenceTypeList(context);
}
