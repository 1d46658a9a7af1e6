#include "indesign/uiCode/inKARNUIDialogsRegistration.h"

#include "host/core/ObjectModel.h"
#include "indesign/uiCode/inKARNUIAlertDialogController.h"
#include "indesign/uiCode/inKARNUIAlertDialogObserver.h"
#include "indesign/uiCode/inKARNUIConnectDBDialogController.h"
#include "indesign/uiCode/inKARNUIConnectDBDialogObserver.h"
#include "indesign/uiCode/inKARNUIDBUpdateDialogControlView.h"
#include "indesign/uiCode/inKARNUIDBUpdateDialogController.h"
#include "indesign/uiCode/inKARNUIDBUpdateDialogObserver.h"
#include "indesign/uiCode/inKARNUIDBUpdateIDs.h"
#include "indesign/uiCode/inKARNUIDBUpdateTrees.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUILVUDialogController.h"
#include "indesign/uiCode/inKARNUILVUIDs.h"
#include "indesign/uiCode/inKARNUIMIDialogController.h"
#include "indesign/uiCode/inKARNUIPreferencesDialogController.h"
#include "indesign/uiCode/inKARNUIPreferencesDialogObserver.h"
#include "indesign/uiCode/inKARNUIURLDialogController.h"

namespace {
struct DialogImpl {
    ImplementationID id;
    const char* name;
    ImplementationFactory factory;
};

const DialogImpl kDialogImpls[] = {
    {kinKARNUIAlertDialogControllerImpl, "kinKARNUIAlertDialogControllerImpl",
     &MakeImplementation<inKARNUIAlertDialogController>},
    {kinKARNUIAlertDialogObserverImpl, "kinKARNUIAlertDialogObserverImpl",
     &MakeImplementation<inKARNUIAlertDialogObserver>},
    {kinKARNUIConnectDBDialogControllerImpl, "kinKARNUIConnectDBDialogControllerImpl",
     &MakeImplementation<inKARNUIConnectDBDialogController>},
    {kinKARNUIConnectDBDialogObserverImpl, "kinKARNUIConnectDBDialogObserverImpl",
     &MakeImplementation<inKARNUIConnectDBDialogObserver>},
    {kinKARNUIURLDialogControllerImpl, "kinKARNUIURLDialogControllerImpl",
     &MakeImplementation<inKARNUIURLDialogController>},
    {kinKARNUIPreferencesDialogControllerImpl, "kinKARNUIPreferencesDialogControllerImpl",
     &MakeImplementation<inKARNUIPreferencesDialogController>},
    {kinKARNUIPreferencesDialogObserverImpl, "kinKARNUIPreferencesDialogObserverImpl",
     &MakeImplementation<inKARNUIPreferencesDialogObserver>},
    {kinKARNUIDBUpdateDialogControllerImpl, "kinKARNUIDBUpdateDialogControllerImpl",
     &MakeImplementation<inKARNUIDBUpdateDialogController>},
    {kinKARNUIDBUpdateDialogControlViewImpl, "kinKARNUIDBUpdateDialogControlViewImpl",
     &MakeImplementation<inKARNUIDBUpdateDialogControlView>},
    {kinKARNUIDBUpdateDialogObserverImpl, "kinKARNUIDBUpdateDialogObserverImpl",
     &MakeImplementation<inKARNUIDBUpdateDialogObserver>},
    {kinKARNUIDBUpdateTreeViewHierarchyAdaptorImpl, "kinKARNUIDBUpdateTreeViewHierarchyAdaptorImpl",
     &MakeImplementation<inKARNUIDBUpdateTreeViewHierarchyAdaptor>},
    {kinKARNUIDBUpdateTreeViewWidgetMgrImpl, "kinKARNUIDBUpdateTreeViewWidgetMgrImpl",
     &MakeImplementation<inKARNUIDBUpdateTreeViewWidgetMgr>},
    {kinKARNUIObjectListDBUpdateTreeViewHierarchyAdaptorImpl, "kinKARNUIObjectListDBUpdateTreeViewHierarchyAdaptorImpl",
     &MakeImplementation<inKARNUIObjectListDBUpdateTreeViewHierarchyAdaptor>},
    {kinKARNUIObjectListDBUpdateTreeViewWidgetMgrImpl, "kinKARNUIObjectListDBUpdateTreeViewWidgetMgrImpl",
     &MakeImplementation<inKARNUIObjectListDBUpdateTreeViewWidgetMgr>},
    {kinKARNUIDBUpdateTreeNodeWidgetObserverImpl, "kinKARNUIDBUpdateTreeNodeWidgetObserverImpl",
     &MakeImplementation<inKARNUIDBUpdateTreeNodeWidgetObserver>},
    {kinKARNUILVUDialogControllerImpl, "kinKARNUILVUDialogControllerImpl",
     &MakeImplementation<inKARNUILVUDialogController>},
    {kinKARNUILVUDialogObserverImpl, "kinKARNUILVUDialogObserverImpl", &MakeImplementation<inKARNUILVUDialogObserver>},
    {kinKARNUILVUTreeViewNodeObserverImpl, "kinKARNUILVUTreeViewNodeObserverImpl",
     &MakeImplementation<inKARNUILVUTreeViewNodeObserver>},
    {kinKARNUIMIDialogControllerImpl, "kinKARNUIMIDialogControllerImpl", &MakeImplementation<inKARNUIMIDialogController>},
    {kinKARNUIMIDialogObserverImpl, "kinKARNUIMIDialogObserverImpl", &MakeImplementation<inKARNUIMIDialogObserver>},
};
}  // namespace

bool registerDialogs(ObjectModel& model) {
    for (const DialogImpl& impl : kDialogImpls)
        if (!model.RegisterImplementation(impl.id, impl.name, impl.factory)) return false;
    return true;
}

void dontDeadStripDialogs() {
    static volatile bool never = false;
    if (!never) return;
    for (const DialogImpl& impl : kDialogImpls) never = impl.factory != nullptr;
}
