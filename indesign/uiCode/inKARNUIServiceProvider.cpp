/*
 * Names the responder service and registers it for four signals: after a document is new or
 * opened, before one closes, and after a layout window opens.
 */
#include "indesign/uiCode/inKARNUIServiceProvider.h"

#include "host/session/SessionIDs.h"

void inKARNUIServiceProvider::GetName(PMString* name) {
    if (name) *name = PMString("inKARNUI Responder Service");
}

void inKARNUIServiceProvider::GetServiceIDs(K2Vector<ServiceID>& serviceIDs) {
    serviceIDs.push_back(kAfterNewDocSignalResponderService);
    serviceIDs.push_back(kAfterOpenDocSignalResponderService);
    serviceIDs.push_back(kBeforeCloseDocSignalResponderService);
    serviceIDs.push_back(kAfterOpenLayoutWindowSignalResponderService);
}
