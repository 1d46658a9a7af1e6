/*
 * Makes the plug-in's user interface known to the host: implementations by ID, name and factory,
 * object classes that combine them, extra interfaces on classes that exist already, and last the
 * resources. registerInKARNUI is the way in and strings the register functions into one && chain
 * that ends at the first failure. The helpers pass nothing to each other but the shared
 * ObjectModel. An implementation registered in a helper comes before the class or interface entry
 * that names it, and the resources come after all of them. DontDeadStrip registers nothing; it
 * only keeps factories linked in.
 */
#include "indesign/uiCode/inKARNUIRegistration.h"

#include "indesign/dnd/inKARNDragDropRegistration.h"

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
#include "host/ui/ISelectionTargets.h"
#include "indesign/uiCode/inKARNUIActionComponent.h"
#include "indesign/uiCode/inKARNUIConvertToKARNLinksDialogController.h"
#include "indesign/uiCode/inKARNUIMWRDialogController.h"
#include "indesign/uiCode/inKARNUISuiteASB.h"
#include "indesign/uiCode/inKARNUISuiteLayoutCSB.h"
#include "indesign/uiCode/inKARNUISuiteTableCSB.h"
#include "indesign/uiCode/inKARNUISuiteTextCSB.h"
#include "indesign/uiCode/inKARNTreeViewNodeExpanderEH.h"
#include "indesign/uiCode/inKARNTreeViewObserver.h"
#include "indesign/uiCode/inKARNTreeViewWidgetMgr.h"
#include "indesign/uiCode/inKARNTreeviewHierarchyAdaptor.h"
#include "indesign/uiCode/inKARNUIStructureTreeOptionsPersist.h"
#include "indesign/uiCode/inKARNUITreeViewPanelControlView.h"
#include "indesign/uiCode/inKARNUITreeViewPanelObserver.h"
#include "indesign/uiCode/inKARNAttribTreeHierarchyAdaptor.h"
#include "indesign/uiCode/inKARNAttribTreePlaceData.h"
#include "indesign/uiCode/inKARNAttribTreeViewObserver.h"
#include "indesign/uiCode/inKARNAttribTreeViewWidgetMgr.h"
#include "indesign/uiCode/inKARNUIAttribTreeDataPersist.h"
#include "indesign/uiCode/inKARNTaskPanelActionComponent.h"
#include "indesign/uiCode/inKARNTaskPanelIDs.h"
#include "indesign/uiCode/inKARNTaskTreeHierarchyAdaptor.h"
#include "indesign/uiCode/inKARNTaskTreeViewWidgetMgr.h"
#include "indesign/uiCode/inKARNDiagnosticPanelIDs.h"
#include "indesign/uiCode/inKARNUIDiagnosticComposites.h"
#include "indesign/uiCode/inKARNUIDiagnosticPanelObserver.h"
#include "indesign/uiCode/inKARNPanelControlViews.h"
#include "indesign/uiCode/inKARNUIDialogsRegistration.h"
#include "indesign/uiCode/inKARNPublicationViewRegistration.h"
#include "indesign/uiCode/inKARNUITemplatePanelRegistration.h"
#include "indesign/uiCode/inKARNImageSearchActionComponent.h"
#include "indesign/uiCode/inKARNImageSearchIDs.h"
#include "indesign/uiCode/inKARNImageSearchWidgetControlView.h"
#include "indesign/uiCode/inKARNImageSearchWidgetData.h"
#include "indesign/uiCode/inKARNImageSearchWidgetEH.h"
#include "indesign/uiCode/inKARNImagePaletteObserver.h"
#include "indesign/uiCode/inKARNUIIATreeView.h"

namespace {
// Start-up and shutdown with the command interceptor, and the start-up command.
bool registerStartup(ObjectModel& model) {
    // Each call takes the numeric ID, the same identifier spelled as a string, and a pointer to
    // the factory; the three have to be changed together. The && stops at the first refusal, so a
    // class is registered only when the implementations before it went in. One object carries the
    // provider, the start-up code and the command interceptor, so each can be reached from the
    // others by interface. kStartupShutdownProviderImpl is used by ID alone and is not registered
    // by this function. The start-up command is an object of its own.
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
    // All three implementations are registered before the class, since its interface list refers
    // to them by ID. They share one object, so code that holds the responder can reach the
    // provider or the observer by asking for its interface, without a separate lookup.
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
    // Twelve implementations and no class, so the IDs are a contract with the resource data: an ID
    // changed or dropped here leaves a resource entry with nothing behind it, which the compiler
    // cannot notice. The order within the chain is free, as no entry refers to another. ID and
    // class name do not match throughout: kinKARNUIAssetPreviewCustomViewImpl makes an
    // inKARNAssetPreviewCustomView, so search for the ID to find the registration and for the
    // class to find the code.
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

// The structure panel's observer and its tree's adapter, rows, expander, selection observer
// and options.
bool registerStructurePanel(ObjectModel& model) {
    // Seven implementations and no class. The tree and the panel around it each have an observer,
    // and their IDs are easy to confuse: kinKARNTreeViewObserverImpl makes inKARNTreeViewObserver,
    // while kinKARNTreeViewPanelObserverImpl makes inKARNUITreeViewPanelObserver. Exchanging the
    // two factories would still compile, because factories for different classes have the same
    // pointer type; the mistake would show only when the panel runs.
    return model.RegisterImplementation(kinKARNTreeViewHierarchyAdapterImpl, "kinKARNTreeViewHierarchyAdapterImpl",
                                        &MakeImplementation<inKARNTreeviewHierarchyAdaptor>) &&
           model.RegisterImplementation(kinKARNTreeViewNodeExpanderEHImpl, "kinKARNTreeViewNodeExpanderEHImpl",
                                        &MakeImplementation<inKARNTreeViewNodeExpanderEH>) &&
           model.RegisterImplementation(kinKARNTreeViewObserverImpl, "kinKARNTreeViewObserverImpl",
                                        &MakeImplementation<inKARNTreeViewObserver>) &&
           model.RegisterImplementation(kinKARNTreeViewPanelControlViewImpl, "kinKARNTreeViewPanelControlViewImpl",
                                        &MakeImplementation<inKARNUITreeViewPanelControlView>) &&
           model.RegisterImplementation(kinKARNTreeViewPanelObserverImpl, "kinKARNTreeViewPanelObserverImpl",
                                        &MakeImplementation<inKARNUITreeViewPanelObserver>) &&
           model.RegisterImplementation(kinKARNTreeViewWidgetMgrImpl, "kinKARNTreeViewWidgetMgrImpl",
                                        &MakeImplementation<inKARNTreeViewWidgetMgr>) &&
           model.RegisterImplementation(kinKARNUIStructureTreeOptionsPersistImpl,
                                        "kinKARNUIStructureTreeOptionsPersistImpl",
                                        &MakeImplementation<inKARNUIStructureTreeOptionsPersist>);
}

// The attribute tree's adapter, row manager, check-box observer and persistent options, which
// the plug-in's resources put on attribute tree views and their rows.
bool registerAttribTree(ObjectModel& model) {
    // Five implementations that do not refer to each other, so their order is free. The function
    // returns false at the first one refused; those before it stay registered, because nothing in
    // this chain takes them back, and those after it are not tried.
    return model.RegisterImplementation(kinKARNAttribTreeHierarchyAdaptorImpl, "kinKARNAttribTreeHierarchyAdaptorImpl",
                                        &MakeImplementation<inKARNAttribTreeHierarchyAdaptor>) &&
           model.RegisterImplementation(kinKARNAttribTreeViewWidgetMgrImpl, "kinKARNAttribTreeViewWidgetMgrImpl",
                                        &MakeImplementation<inKARNAttribTreeViewWidgetMgr>) &&
           model.RegisterImplementation(kinKARNAttribTreeViewObserverImpl, "kinKARNAttribTreeViewObserverImpl",
                                        &MakeImplementation<inKARNAttribTreeViewObserver>) &&
           model.RegisterImplementation(kinKARNUIAttribTreeDataPersistImpl, "kinKARNUIAttribTreeDataPersistImpl",
                                        &MakeImplementation<inKARNUIAttribTreeDataPersist>) &&
           model.RegisterImplementation(kinKARNAttribTreePlaceDataImpl, "kinKARNAttribTreePlaceDataImpl",
                                        &MakeImplementation<inKARNAttribTreePlaceData>);
}

// The image search palette, its grid with the grid's model, its menu and its attribute list,
// which its resources assemble.
bool registerImageSearch(ObjectModel& model) {
    // Eight implementations in three groups. The palette has its observer, action component and
    // panel view; the grid has its view, event handler and data as separate implementations, so
    // one can be replaced without the others; the attribute list has a hierarchy adapter and a row
    // manager. The panel view and the grid view differ in one word of their IDs, Panel against
    // Widget, and mixing them up would put the wrong view on a widget without an error at compile
    // time.
    return model.RegisterImplementation(kinKARNImagePaletteObserverImpl, "kinKARNImagePaletteObserverImpl",
                                        &MakeImplementation<inKARNImagePaletteObserver>) &&
           model.RegisterImplementation(kinKARNImageSearchActionComponentImpl, "kinKARNImageSearchActionComponentImpl",
                                        &MakeImplementation<inKARNImageSearchActionComponent>) &&
           model.RegisterImplementation(kinKARNImageSearchPanelControlViewImpl, "kinKARNImageSearchPanelControlViewImpl",
                                        &MakeImplementation<inKARNImageSearchPanelControlView>) &&
           model.RegisterImplementation(kinKARNImageSearchWidgetControlViewImpl,
                                        "kinKARNImageSearchWidgetControlViewImpl",
                                        &MakeImplementation<inKARNImageSearchWidgetControlView>) &&
           model.RegisterImplementation(kinKARNImageSearchWidgetEHImpl, "kinKARNImageSearchWidgetEHImpl",
                                        &MakeImplementation<inKARNImageSearchWidgetEH>) &&
           model.RegisterImplementation(kinKARNImageSearchWidgetDataImpl, "kinKARNImageSearchWidgetDataImpl",
                                        &MakeImplementation<inKARNImageSearchWidgetData>) &&
           model.RegisterImplementation(kinKARNUIIATreeViewHierarchyAdaptorImpl,
                                        "kinKARNUIIATreeViewHierarchyAdaptorImpl",
                                        &MakeImplementation<inKARNUIIATreeViewHierarchyAdaptor>) &&
           model.RegisterImplementation(kinKARNUIIATreeViewWidgetMgrImpl, "kinKARNUIIATreeViewWidgetMgrImpl",
                                        &MakeImplementation<inKARNUIIATreeViewWidgetMgr>);
}

// The workflow task panel and the diagnostics panel, which their resources assemble.
bool registerTaskAndDiagnosticPanels(ObjectModel& model) {
    // Four implementations belong to the task panel and four to the diagnostics panel, interleaved
    // in one chain, so a refused task entry also keeps the diagnostics entries after it out. The
    // diagnostics IDs are worded differently from their classes:
    // kinKARNDiagnosticDisplayObserverImpl makes inKARNUIDiagnosticPanelObserver, and
    // kinKARNDiagnosticDisplayCompositeTreeImpl makes inKARNUIDiagnosticCompositeTree. An action
    // component is registered here for the task panel alone.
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
    // AddInterfaces extends a class instead of making one, so kUtilsClass has to be known to the
    // model before this runs; RegisterClass makes the two new objects. The services implementation
    // goes in first because the added interface names it. The place command's object draws on two
    // sources: its command is registered here, while kinKARNPlaceDataImpl is only named by ID.
    // With both on one object, the data travels with the command and can be reached from it by
    // interface. The idle task's object lists IID_IIDLETASK alone.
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

// The main menu's action component, the abstract selection suite on the utilities object (the
// host's abstract selection) and the concrete suites with their selection extensions on the
// host's concrete selections.
bool registerActionsAndSuites(ObjectModel& model) {
    // AddImplementedInterfaces keeps in one entry what takes two calls elsewhere: interface,
    // implementation ID, name and factory stand together under the class that receives them. The
    // same interface, IID_IINKARNUISUITE, goes onto four classes, the utilities object and the
    // layout, text and table selections, each with its own implementation, so the kinds of
    // selection answer to one interface. The layout and text selections also get a selection
    // extension; the table selection gets the suite only. The dialog implementations near the head
    // of the chain are registered without a class.
    return model.RegisterImplementation(kinKARNUIActionComponentImpl, "kinKARNUIActionComponentImpl",
                                        &MakeImplementation<inKARNUIActionComponent>) &&
           model.RegisterImplementation(kinKARNUIMWRDialogControllerImpl, "kinKARNUIMWRDialogControllerImpl",
                                        &MakeImplementation<inKARNUIMWRDialogController>) &&
           model.RegisterImplementation(kinKARNUIMWRTreeViewHierarchyAdaptorImpl,
                                        "kinKARNUIMWRTreeViewHierarchyAdaptorImpl",
                                        &MakeImplementation<inKARNUIMWRTreeViewHierarchyAdaptor>) &&
           model.RegisterImplementation(kinKARNUIMWRTreeViewWidgetMgrImpl, "kinKARNUIMWRTreeViewWidgetMgrImpl",
                                        &MakeImplementation<inKARNUIMWRTreeViewWidgetMgr>) &&
           model.RegisterImplementation(kinKARNUIConvertToKARNLinksDialogControllerImpl,
                                        "kinKARNUIConvertToKARNLinksDialogControllerImpl",
                                        &MakeImplementation<inKARNUIConvertToKARNLinksDialogController>) &&
           model.RegisterImplementation(kinKARNUIConvertToKARNLinksDialogObserverImpl,
                                        "kinKARNUIConvertToKARNLinksDialogObserverImpl",
                                        &MakeImplementation<inKARNUIConvertToKARNLinksDialogObserver>) &&
           model.AddImplementedInterfaces(kUtilsClass, {{IID_IINKARNUISUITE, kinKARNUISuiteASBImpl,
                                                         "kinKARNUISuiteASBImpl", &MakeImplementation<inKARNUISuiteASB>}}) &&
           model.AddImplementedInterfaces(
               kLayoutSelectionBoss,
               {{IID_IINKARNUISUITE, kinKARNUISuiteLayoutCSBImpl, "kinKARNUISuiteLayoutCSBImpl",
                 &MakeImplementation<inKARNUISuiteLayoutCSB>},
                {IID_ISELECTIONEXTENSION, kinKARNUISuiteLayoutSelectionExtImpl, "kinKARNUISuiteLayoutSelectionExtImpl",
                 &MakeImplementation<inKARNUISuiteLayoutSelectionExt>}}) &&
           model.AddImplementedInterfaces(
               kTextSelectionBoss,
               {{IID_IINKARNUISUITE, kinKARNUISuiteTextCSBImpl, "kinKARNUISuiteTextCSBImpl",
                 &MakeImplementation<inKARNUISuiteTextCSB>},
                {IID_ISELECTIONEXTENSION, kinKARNUISuiteTextSelectionExtImpl, "kinKARNUISuiteTextSelectionExtImpl",
                 &MakeImplementation<inKARNUISuiteTextSelectionExt>}}) &&
           model.AddImplementedInterfaces(kTableSelectionBoss,
                                          {{IID_IINKARNUISUITE, kinKARNUISuiteTableCSBImpl, "kinKARNUISuiteTableCSBImpl",
                                            &MakeImplementation<inKARNUISuiteTableCSB>}});
}

// After the implementations: the resources name them.
bool registerResources() {
    // The toolkit is looked up at the moment of registration, so it has to exist before
    // registerInKARNUI is called. If it is null, the whole registration reports failure although
    // the implementations went in.
    UIState* toolkit = UIState::Current();
    if (!toolkit) {
        // The fault is reported through the session, which can be missing too; then the false
        // result is the only sign.
        if (Session* session = Session::Current()) session->ReportLoadFault("the host has no user-interface toolkit");
        return false;
    }
    std::string fault;
    // As the last link of the chain in registerInKARNUI, this result becomes the result of the
    // whole registration. By now the model holds what the helpers before it registered, which the
    // resource entries rely on.
    return toolkit->LoadPlugInResources(inKARNUIResources(), fault);
}
}  // namespace

// Keeps the linker from dropping code that little else refers to directly. Taking the address of
// MakeImplementation for a class makes the compiler generate that factory, and the factory in turn
// needs the class. The object model is not touched, so a class listed here still needs its
// RegisterImplementation call in one of the helpers above to be of use to the host.
void inKARNUIPlugIn::DontDeadStrip() {
    // Never true, but the compiler cannot know: every factory stays referenced.
    static volatile bool never = false;
    // The variable starts as false and is written only below this return, so the function leaves
    // here on each call and the rest costs nothing at run time. Being volatile, it must really be
    // read, and the compiler cannot treat the code below as unreachable; with a plain static it
    // could work out the value and remove that code.
    if (!never) return;
    // The array holds addresses, not objects, so building it would create no implementation. One
    // element type fits them all because the factories share a signature whatever class they make.
    // The order of the entries is free, as the loop below treats them alike.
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
        &MakeImplementation<inKARNTreeviewHierarchyAdaptor>,
        &MakeImplementation<inKARNTreeViewNodeExpanderEH>,
        &MakeImplementation<inKARNTreeViewObserver>,
        &MakeImplementation<inKARNUITreeViewPanelControlView>,
        &MakeImplementation<inKARNUITreeViewPanelObserver>,
        &MakeImplementation<inKARNTreeViewWidgetMgr>,
        &MakeImplementation<inKARNUIStructureTreeOptionsPersist>,
        &MakeImplementation<inKARNUIServices>,        &MakeImplementation<inKARNUIPlaceCmd>,
        &MakeImplementation<inKARNUIIdleTask>,        &MakeImplementation<inKARNUIActionComponent>,
        &MakeImplementation<inKARNUISuiteASB>,        &MakeImplementation<inKARNUISuiteLayoutCSB>,
        &MakeImplementation<inKARNUISuiteTextCSB>,    &MakeImplementation<inKARNUISuiteTableCSB>,
        &MakeImplementation<inKARNUISuiteLayoutSelectionExt>, &MakeImplementation<inKARNUISuiteTextSelectionExt>,
        &MakeImplementation<inKARNUIConvertToKARNLinksDialogController>,
        &MakeImplementation<inKARNUIConvertToKARNLinksDialogObserver>,
        &MakeImplementation<inKARNUIMWRDialogController>,
        &MakeImplementation<inKARNUIMWRTreeViewHierarchyAdaptor>,
        &MakeImplementation<inKARNUIMWRTreeViewWidgetMgr>,
        &MakeImplementation<inKARNTaskPanelActionComponent>,
        &MakeImplementation<inKARNTaskTreeHierarchyAdaptor>,
        &MakeImplementation<inKARNTaskTreeViewWidgetMgr>,
        &MakeImplementation<inKARNUIDiagnosticPanelObserver>,
        &MakeImplementation<inKARNUIDiagnosticCompositeTree>,
        &MakeImplementation<inKARNUIDiagnosticDisplayCompositeLog>,
        &MakeImplementation<inKARNTaskPanelControlView>,
        &MakeImplementation<inKARNUIDiagnosticPanelControlView>,
        &MakeImplementation<inKARNImagePaletteObserver>,
        &MakeImplementation<inKARNImageSearchActionComponent>,
        &MakeImplementation<inKARNImageSearchPanelControlView>,
        &MakeImplementation<inKARNImageSearchWidgetControlView>,
        &MakeImplementation<inKARNImageSearchWidgetEH>,
        &MakeImplementation<inKARNImageSearchWidgetData>,
        &MakeImplementation<inKARNUIIATreeViewHierarchyAdaptor>,
        &MakeImplementation<inKARNUIIATreeViewWidgetMgr>,
    };
    // Gives the array a use. Each assignment to a volatile is a side effect that the compiler must
    // keep, so the addresses, and with them the functions behind them, stay needed. Without such a
    // use the array could be dropped as dead data.
    for (ImplementationFactory factory : factories) never = factory != nullptr;
    // Drag and drop, the dialogs, the template panel and the publication view have register
    // functions of their own outside this namespace, and each has its counterpart here. The four
    // calls stand below the return too, so they count as references for the linker and are not
    // carried out from here.
    dontDeadStripDragAndDrop();
    dontDeadStripDialogs();
    dontDeadStripTemplatePanel();
    dontDeadStripPublicationView();
}

// Registers the whole user interface with the object model and tells by its result whether all
// steps succeeded. A false result can leave a part registered: if registerStructurePanel fails,
// for example, the start-up, responder, services, tree framework, suites and drag and drop are
// already in, and nothing here takes them back.
bool registerInKARNUI(ObjectModel& model) {
    // A call from code that runs is what ties DontDeadStrip, and through it the factories, to the
    // program; with no caller it could be dropped itself.
    inKARNUIPlugIn::DontDeadStrip();
    // The && operators fix the order, as they evaluate from left to right and stop at the first
    // false. A new group can join the chain at a place before registerResources, and its function
    // has to return false on failure, or the resources would be loaded over an incomplete set of
    // implementations.
    return registerStartup(model) && registerResponder(model) && registerServices(model) &&
           registerTreeFramework(model) && registerActionsAndSuites(model) && registerDragAndDrop(model) &&
           registerStructurePanel(model) && registerAttribTree(model) && registerTaskAndDiagnosticPanels(model) &&
           registerDialogs(model) && registerPublicationView(model) && registerImageSearch(model) &&
           registerTemplatePanel(model) && registerResources();
}
