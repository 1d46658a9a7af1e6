#include "indesign/uiCode/inKARNUIRegistration.h"

#include "host/cmd/CommandIDs.h"
#include "host/core/ObjectModel.h"
#include "host/session/Session.h"
#include "host/session/ServiceProvider.h"
#include "host/session/SessionIDs.h"
#include "host/ui/UIState.h"
#include "indesign/uiCode/inKARNUICommandInterceptor.h"
#include "host/ui/IIdleTask.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIIdleTask.h"
#include "indesign/uiCode/inKARNUIPlaceCmd.h"
#include "indesign/uiCode/inKARNUIServices.h"
#include "indesign/uiCode/inKARNUIObserver.h"
#include "indesign/uiCode/inKARNUIResources.h"
#include "indesign/uiCode/inKARNUIResponder.h"
#include "indesign/uiCode/inKARNUIServiceProvider.h"
#include "indesign/uiCode/inKARNUIStartupCmd.h"
#include "indesign/uiCode/inKARNUIStartupShutdown.h"
#include "indesign/uiCode/inKARNUICloseableDialogObserver.h"
#include "indesign/uiCode/inKARNUIDelegateEH.h"
#include "indesign/uiCode/inKARNUIDialogListTreeView.h"
#include "indesign/uiCode/inKARNUITreeCompositeBridges.h"
#include "indesign/uiCode/inKARNUIObjTypeIconCustomView.h"
#include "indesign/uiCode/inKARNAssetPreviewCustomView.h"
#include "indesign/uiCode/inKARNColouredStaticTextView.h"
#include "indesign/uiCode/inKARNUIPanelTreeViewNodeWidgets.h"
#include "indesign/uiCode/inKARNTaskPanelActionComponent.h"
#include "indesign/uiCode/inKARNTaskPanelIDs.h"
#include "indesign/uiCode/inKARNTaskTreeHierarchyAdaptor.h"
#include "indesign/uiCode/inKARNTaskTreeViewWidgetMgr.h"
#include "indesign/uiCode/inKARNDiagnosticPanelIDs.h"
#include "indesign/uiCode/inKARNUIDiagnosticComposites.h"
#include "indesign/uiCode/inKARNUIDiagnosticPanelObserver.h"
#include "indesign/uiCode/inKARNPanelControlViews.h"

namespace {
// Start-up and shutdown with the command interceptor, and the start-up command.
bool registerStartup(ObjectModel& model) {
    return model.RegisterImplementation(kinKARNUIStartupShutdownImpl, "kinKARNUIStartupShutdownImpl",
                                        &MakeImplementation<inKARNUIStartupShutdown>) &&
           model.RegisterImplementation(kinKARNUICommandInterceptorImpl, "kinKARNUICommandInterceptorImpl",
                                        &MakeImplementation<inKARNUICommandInterceptor>) &&
           model.RegisterImplementation(kinKARNUIStartupCmdImpl, "kinKARNUIStartupCmdImpl",
                                        &MakeImplementation<inKARNUIStartupCmd>) &&
           model.RegisterClass({kinKARNUIStartupShutdownBoss,
                                kInvalidClass,
                                "inKARNUIStartupShutdown",
                                {{IID_ISERVICEPROVIDER, kStartupShutdownProviderImpl},
                                 {IID_ISTARTUPSHUTDOWN, kinKARNUIStartupShutdownImpl},
                                 {IID_ICOMMANDINTERCEPTOR, kinKARNUICommandInterceptorImpl}}}) &&
           model.RegisterClass({kinKARNUIStartupCmdBoss,
                                kInvalidClass,
                                "inKARNUIStartupCmd",
                                {{IID_ICOMMAND, kinKARNUIStartupCmdImpl}}});
}

// The responder service with its responder and the document observer.
bool registerResponder(ObjectModel& model) {
    return model.RegisterImplementation(kinKARNUIServiceProviderImpl, "kinKARNUIServiceProviderImpl",
                                        &MakeImplementation<inKARNUIServiceProvider>) &&
           model.RegisterImplementation(kinKARNUIResponderImpl, "kinKARNUIResponderImpl",
                                        &MakeImplementation<inKARNUIResponder>) &&
           model.RegisterImplementation(kinKARNUIObserverImpl, "kinKARNUIObserverImpl",
                                        &MakeImplementation<inKARNUIObserver>) &&
           model.RegisterClass({kinKARNUIResponderBoss,
                                kInvalidClass,
                                "inKARNUIResponder",
                                {{IID_ISERVICEPROVIDER, kinKARNUIServiceProviderImpl},
                                 {IID_IRESPONDER, kinKARNUIResponderImpl},
                                 {IID_IOBSERVER, kinKARNUIObserverImpl}}});
}

// The tree framework's adapters, managers, bridges, dialog observer and event handlers, which
// the plug-in's resources put on tree views, rows and dialogs.
bool registerTreeFramework(ObjectModel& model) {
    return model.RegisterImplementation(kinKARNUIDialogListTreeViewHierarchyAdaptorImpl,
                                        "kinKARNUIDialogListTreeViewHierarchyAdaptorImpl",
                                        &MakeImplementation<inKARNUIDialogListTreeViewHierarchyAdaptor>) &&
           model.RegisterImplementation(kinKARNUIDialogListTreeViewWidgetMgrImpl,
                                        "kinKARNUIDialogListTreeViewWidgetMgrImpl",
                                        &MakeImplementation<inKARNUIDialogListTreeViewWidgetMgr>) &&
           model.RegisterImplementation(kinKARNUITreeWidgetMgrBridgeImpl, "kinKARNUITreeWidgetMgrBridgeImpl",
                                        &MakeImplementation<inKARNUITreeWidgetMgrBridge>) &&
           model.RegisterImplementation(kinKARNUITreeViewHierarchyAdapterBridgeImpl,
                                        "kinKARNUITreeViewHierarchyAdapterBridgeImpl",
                                        &MakeImplementation<inKARNUITreeViewHierarchyAdapterBridge>) &&
           model.RegisterImplementation(kinKARNUITreeNodeObserverBridgeImpl, "kinKARNUITreeNodeObserverBridgeImpl",
                                        &MakeImplementation<inKARNUITreeNodeObserverBridge>) &&
           model.RegisterImplementation(kinKARNUICloseableDialogObserverImpl, "kinKARNUICloseableDialogObserverImpl",
                                        &MakeImplementation<inKARNUICloseableDialogObserver>) &&
           model.RegisterImplementation(kinKARNUIWidgetDblClickCloseDialogEHImpl,
                                        "kinKARNUIWidgetDblClickCloseDialogEHImpl",
                                        &MakeImplementation<inKARNUIWidgetDblClickCloseDialogEH>) &&
           model.RegisterImplementation(kinKARNUIObjTypeIconCustomViewImpl, "kinKARNUIObjTypeIconCustomViewImpl",
                                        &MakeImplementation<inKARNUIObjTypeIconCustomView>) &&
           model.RegisterImplementation(kinKARNUIAssetPreviewCustomViewImpl, "kinKARNUIAssetPreviewCustomViewImpl",
                                        &MakeImplementation<inKARNAssetPreviewCustomView>) &&
           model.RegisterImplementation(kinKARNColouredStaticTextViewImpl, "kinKARNColouredStaticTextViewImpl",
                                        &MakeImplementation<inKARNColouredStaticTextView>) &&
           model.RegisterImplementation(kinKARNUIPanelMenuTreeViewNodeWidgetEHImpl,
                                        "kinKARNUIPanelMenuTreeViewNodeWidgetEHImpl",
                                        &MakeImplementation<inKARNUIPanelMenuTreeViewNodeWidgetEH>) &&
           model.RegisterImplementation(kinKARNUIPanelTreeViewNodeTipImpl, "kinKARNUIPanelTreeViewNodeTipImpl",
                                        &MakeImplementation<inKARNUIPanelTreeViewNodeTip>);
}

// The workflow task panel and the diagnostics panel, which their resources assemble.
bool registerTaskAndDiagnosticPanels(ObjectModel& model) {
    return model.RegisterImplementation(kinKARNTaskPanelActionComponentImpl, "kinKARNTaskPanelActionComponentImpl",
                                        &MakeImplementation<inKARNTaskPanelActionComponent>) &&
           model.RegisterImplementation(kinKARNTaskPanelControlViewImpl, "kinKARNTaskPanelControlViewImpl",
                                        &MakeImplementation<inKARNTaskPanelControlView>) &&
           model.RegisterImplementation(kinKARNDiagnosticPanelControlViewImpl, "kinKARNDiagnosticPanelControlViewImpl",
                                        &MakeImplementation<inKARNUIDiagnosticPanelControlView>) &&
           model.RegisterImplementation(kinKARNTaskTreeViewHierarchyAdapterImpl, "kinKARNTaskTreeViewHierarchyAdapterImpl",
                                        &MakeImplementation<inKARNTaskTreeHierarchyAdaptor>) &&
           model.RegisterImplementation(kinKARNTaskTreeViewWidgetMgrImpl, "kinKARNTaskTreeViewWidgetMgrImpl",
                                        &MakeImplementation<inKARNTaskTreeViewWidgetMgr>) &&
           model.RegisterImplementation(kinKARNDiagnosticDisplayObserverImpl, "kinKARNDiagnosticDisplayObserverImpl",
                                        &MakeImplementation<inKARNUIDiagnosticPanelObserver>) &&
           model.RegisterImplementation(kinKARNDiagnosticDisplayCompositeTreeImpl,
                                        "kinKARNDiagnosticDisplayCompositeTreeImpl",
                                        &MakeImplementation<inKARNUIDiagnosticCompositeTree>) &&
           model.RegisterImplementation(kinKARNDiagnosticDisplayCompositeLogImpl, "kinKARNDiagnosticDisplayCompositeLogImpl",
                                        &MakeImplementation<inKARNUIDiagnosticDisplayCompositeLog>);
}

// What the logic plug-in finds on the utilities object, and the two ways of running a logic
// call later: the place command, whose object carries the logic plug-in's place data, and the
// idle task.
bool registerServices(ObjectModel& model) {
    return model.RegisterImplementation(kinKARNUIServicesImpl, "kinKARNUIServicesImpl",
                                        &MakeImplementation<inKARNUIServices>) &&
           model.AddInterfaces(kUtilsClass, {{IID_IINKARNUISERVICES, kinKARNUIServicesImpl}}) &&
           model.RegisterImplementation(kinKARNUIPlaceCmdImpl, "kinKARNUIPlaceCmdImpl",
                                        &MakeImplementation<inKARNUIPlaceCmd>) &&
           model.RegisterClass({kinKARNUIPlaceCmdBoss,
                                kInvalidClass,
                                "inKARNUIPlaceCmd",
                                {{IID_ICOMMAND, kinKARNUIPlaceCmdImpl}, {IID_IINKARNPLACEDATA, kinKARNPlaceDataImpl}}}) &&
           model.RegisterImplementation(kinKARNUIIdleTaskImpl, "kinKARNUIIdleTaskImpl",
                                        &MakeImplementation<inKARNUIIdleTask>) &&
           model.RegisterClass(
               {kinKARNUIIdleTaskBoss, kInvalidClass, "inKARNUIIdleTask", {{IID_IIDLETASK, kinKARNUIIdleTaskImpl}}});
}

// After the implementations: the resources name them.
bool registerResources() {
    UIState* toolkit = UIState::Current();
    if (!toolkit) {
        if (Session* session = Session::Current()) session->ReportLoadFault("the host has no user-interface toolkit");
        return false;
    }
    std::string fault;
    return toolkit->LoadPlugInResources(inKARNUIResources(), fault);
}
}  // namespace

void inKARNUIPlugIn::DontDeadStrip() {
    // Never true, but the compiler cannot know: every factory stays referenced.
    static volatile bool never = false;
    if (!never) return;
    const ImplementationFactory factories[] = {
        &MakeImplementation<inKARNUIStartupShutdown>, &MakeImplementation<inKARNUICommandInterceptor>,
        &MakeImplementation<inKARNUIStartupCmd>,      &MakeImplementation<inKARNUIServiceProvider>,
        &MakeImplementation<inKARNUIResponder>,       &MakeImplementation<inKARNUIObserver>,
        &MakeImplementation<inKARNUIDialogListTreeViewHierarchyAdaptor>,
        &MakeImplementation<inKARNUIDialogListTreeViewWidgetMgr>,
        &MakeImplementation<inKARNUITreeWidgetMgrBridge>,
        &MakeImplementation<inKARNUITreeViewHierarchyAdapterBridge>,
        &MakeImplementation<inKARNUITreeNodeObserverBridge>,
        &MakeImplementation<inKARNUICloseableDialogObserver>,
        &MakeImplementation<inKARNUIWidgetDblClickCloseDialogEH>,
        &MakeImplementation<inKARNUIObjTypeIconCustomView>,
        &MakeImplementation<inKARNAssetPreviewCustomView>,
        &MakeImplementation<inKARNColouredStaticTextView>,
        &MakeImplementation<inKARNUIPanelMenuTreeViewNodeWidgetEH>,
        &MakeImplementation<inKARNUIPanelTreeViewNodeTip>,
        &MakeImplementation<inKARNUIServices>,        &MakeImplementation<inKARNUIPlaceCmd>,
        &MakeImplementation<inKARNUIIdleTask>,
        &MakeImplementation<inKARNTaskPanelActionComponent>,
        &MakeImplementation<inKARNTaskTreeHierarchyAdaptor>,
        &MakeImplementation<inKARNTaskTreeViewWidgetMgr>,
        &MakeImplementation<inKARNUIDiagnosticPanelObserver>,
        &MakeImplementation<inKARNUIDiagnosticCompositeTree>,
        &MakeImplementation<inKARNUIDiagnosticDisplayCompositeLog>,
        &MakeImplementation<inKARNTaskPanelControlView>,
        &MakeImplementation<inKARNUIDiagnosticPanelControlView>,
    };
    for (ImplementationFactory factory : factories) never = factory != nullptr;
}

bool registerInKARNUI(ObjectModel& model) {
    inKARNUIPlugIn::DontDeadStrip();
    return registerStartup(model) && registerResponder(model) && registerServices(model) &&
           registerTreeFramework(model) && registerTaskAndDiagnosticPanels(model) && registerResources();
}
