/*
 * Answers the host's two questions to the provider, its name and its services; a null name pointer
 * is skipped.
 */
#include "indesign/logicCode/inKARNLogicServiceProvider.h"

void inKARNLogicServiceProvider::GetName(PMString* name) {
    if (name) *name = PMString("inKARNLogic Service Provider");
}

void inKARNLogicServiceProvider::GetServiceIDs(K2Vector<ServiceID>& serviceIDs) {
    // Both IDs are appended, so entries already in the list stay; that there are two is why
    // HasMultipleIDs answers true.
    serviceIDs.push_back(kBeforeUpdateLinkSignalResponderService);
    serviceIDs.push_back(kAfterUpdateLinkSignalResponderService);
}
