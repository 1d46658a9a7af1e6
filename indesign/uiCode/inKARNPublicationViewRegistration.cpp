/*
 * Holds one table that pairs each implementation ID of the publication view with its name and a
 * factory, and hands the table to the host's object model. The panel's views, tree helpers,
 * observers, dialogs, planned-page and preview parts and menu actions are created from these
 * entries by ID, so no other code here constructs them. registerPublicationView walks the table at
 * registration. dontDeadStripPublicationView refers to the same table so that the linker has a
 * reason to keep it.
 */
#include "indesign/uiCode/inKARNPublicationViewRegistration.h"

#include "host/core/ObjectModel.h"
#include "indesign/uiCode/inKARNPagePreviewData.h"
#include "indesign/uiCode/inKARNPagePreviewView.h"
#include "indesign/uiCode/inKARNPagesPanelControlView.h"
#include "indesign/uiCode/inKARNPlanendPageEventHandler.h"
#include "indesign/uiCode/inKARNPlannedPageData.h"
#include "indesign/uiCode/inKARNPlannedPageTip.h"
#include "indesign/uiCode/inKARNPlannedPageView.h"
#include "indesign/uiCode/inKARNPublicationTreeViewHierarchyAdaptor.h"
#include "indesign/uiCode/inKARNPublicationTreeViewNodeExpanderEH.h"
#include "indesign/uiCode/inKARNPublicationTreeViewObserver.h"
#include "indesign/uiCode/inKARNPublicationTreeViewWidgetMgr.h"
#include "indesign/uiCode/inKARNPublicationViewActionIDs.h"
#include "indesign/uiCode/inKARNPublicationViewIDs.h"
#include "indesign/uiCode/inKARNPublicationViewPanelActionComponent.h"
#include "indesign/uiCode/inKARNUICVDialogController.h"
#include "indesign/uiCode/inKARNUICVDialogObserver.h"
#include "indesign/uiCode/inKARNUIPublicationViewDynamicMenu.h"
#include "indesign/uiCode/inKARNUIPublicationViewPanelControlView.h"
#include "indesign/uiCode/inKARNUIPublicationViewPanelObserver.h"
#include "indesign/uiCode/inKARNUIPublicationTreeDataPersist.h"

namespace {
// One row of the table. The three members are passed unchanged and in this order to
// RegisterImplementation, so a row must keep its ID, its name and its class together.
struct PublicationViewImpl {
    ImplementationID id;
    const char* name;
    ImplementationFactory factory;
};

// The name in each row is the ID constant spelled as text. Taking the address of
// MakeImplementation for a class instantiates it here, which is why each class's header is
// included above. A new implementation needs its include and a row here; nothing else in this
// function pair changes.
const PublicationViewImpl kImpls[] = {
    {kinKARNUIPublicationTreeDataPersistImpl, "kinKARNUIPublicationTreeDataPersistImpl",
     &MakeImplementation<inKARNUIPublicationTreeDataPersist>},
    {kinKARNPublicationTreeViewHierarchyAdaptorImpl, "kinKARNPublicationTreeViewHierarchyAdaptorImpl",
     &MakeImplementation<inKARNPublicationTreeViewHierarchyAdaptor>},
    {kinKARNPublicationTreeViewNodeExpanderEHImpl, "kinKARNPublicationTreeViewNodeExpanderEHImpl",
     &MakeImplementation<inKARNPublicationTreeViewNodeExpanderEH>},
    {kinKARNPublicationTreeViewObserverImpl, "kinKARNPublicationTreeViewObserverImpl",
     &MakeImplementation<inKARNPublicationTreeViewObserver>},
    {kinKARNPublicationTreeViewWidgetMgrImpl, "kinKARNPublicationTreeViewWidgetMgrImpl",
     &MakeImplementation<inKARNPublicationTreeViewWidgetMgr>},
    {kinKARNUICVDialogControllerImpl, "kinKARNUICVDialogControllerImpl",
     &MakeImplementation<inKARNUICVDialogController>},
    {kinKARNUICVDialogObserverImpl, "kinKARNUICVDialogObserverImpl", &MakeImplementation<inKARNUICVDialogObserver>},
    {kinKARNUIPublicationViewPanelControlViewImpl, "kinKARNUIPublicationViewPanelControlViewImpl",
     &MakeImplementation<inKARNUIPublicationViewPanelControlView>},
    {kinKARNUIPublicationViewPanelObserverImpl, "kinKARNUIPublicationViewPanelObserverImpl",
     &MakeImplementation<inKARNUIPublicationViewPanelObserver>},
    {kinKARNPagesPanelControlViewImpl, "kinKARNPagesPanelControlViewImpl",
     &MakeImplementation<inKARNPagesPanelControlView>},
    {kinKARNPlanendPageEventHandlerImpl, "kinKARNPlanendPageEventHandlerImpl",
     &MakeImplementation<inKARNPlanendPageEventHandler>},
    {kinKARNPlannedPageViewImpl, "kinKARNPlannedPageViewImpl", &MakeImplementation<inKARNPlannedPageView>},
    {kinKARNPlannedPageDataImpl, "kinKARNPlannedPageDataImpl", &MakeImplementation<inKARNPlannedPageData>},
    {kinKARNPlannedPageTipImpl, "kinKARNPlannedPageTipImpl", &MakeImplementation<inKARNPlannedPageTip>},
    {kinKARNPagePreviewViewImpl, "kinKARNPagePreviewViewImpl", &MakeImplementation<inKARNPagePreviewView>},
    {kinKARNPagePreviewDataImpl, "kinKARNPagePreviewDataImpl", &MakeImplementation<inKARNPagePreviewData>},
    {kinKARNUIPublicationViewDynamicMenuImpl, "kinKARNUIPublicationViewDynamicMenuImpl",
     &MakeImplementation<inKARNUIPublicationViewDynamicMenu>},
    {kinKARNPublicationViewPanelActionComponentImpl, "kinKARNPublicationViewPanelActionComponentImpl",
     &MakeImplementation<inKARNPublicationViewPanelActionComponent>},
};
}  // namespace

// Stops at the first row the model refuses and returns false. The rows before it stay registered,
// because nothing here takes them back, so a caller must treat false as a partial registration.
bool registerPublicationView(ObjectModel& model) {
    for (const PublicationViewImpl& impl : kImpls)
        if (!model.RegisterImplementation(impl.id, impl.name, impl.factory)) return false;
    return true;
}

// Calling this gives the linker a reference into this object file. The flag is volatile, so the
// compiler has to read it at run time and cannot drop the loop as unreachable, which keeps the
// table and its factories referenced. The flag starts false, so a call returns before the loop.
void dontDeadStripPublicationView() {
    static volatile bool never = false;
    if (!never) return;
    for (const PublicationViewImpl& impl : kImpls) never = impl.factory != nullptr;
}
