/*
 * A single table pairs the ID of each dialog-related implementation with its name and a factory,
 * and registerDialogs feeds it row by row to the object model. The table covers controllers,
 * observers, control views, composites and the parts of the dialogs' tree views. The second
 * function exists only for the linker: it refers to the same table, so the factories stay
 * reachable. Both loops run over the whole table, so a new class needs its header and one row
 * here, with no change to either function.
 */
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
#include "indesign/uiCode/inKARNUILSDialogController.h"
#include "indesign/uiCode/inKARNUILSIDs.h"
#include "indesign/uiCode/inKARNUILVUDialogController.h"
#include "indesign/uiCode/inKARNUILVUIDs.h"
#include "indesign/uiCode/inKARNUIMIDialogController.h"
#include "indesign/uiCode/inKARNUINewLineStyleDialogController.h"
#include "indesign/uiCode/inKARNUIPreferencesDialogController.h"
#include "indesign/uiCode/inKARNUIPreferencesDialogObserver.h"
#include "indesign/uiCode/inKARNUIURLDialogController.h"
#include "indesign/uiCode/inKARNUIITComposite.h"
#include "indesign/uiCode/inKARNUIITDialogController.h"
#include "indesign/uiCode/inKARNUIITDialogObserver.h"
#include "indesign/uiCode/inKARNUIPagePlanStateComposite.h"
#include "indesign/uiCode/inKARNUISaveDocToDBDialogController.h"
#include "indesign/uiCode/inKARNUISaveDocToDBDialogObserver.h"
#include "indesign/uiCode/inKARNUISaveDocToDBIDs.h"
#include "indesign/uiCode/inKARNUITDTreeView.h"
#include "indesign/uiCode/inKARNUITaskDetailDialogControlView.h"
#include "indesign/uiCode/inKARNUITaskDetailDialogController.h"
#include "indesign/uiCode/inKARNUITaskDetailDialogObserver.h"
#include "indesign/uiCode/inKARNUITaskDetailIDs.h"
#include "indesign/uiCode/inKARNUITaskFilterDialogController.h"
#include "indesign/uiCode/inKARNUIVersionMappingDialogController.h"
#include "indesign/uiCode/inKARNUIUpdateDialogController.h"
#include "indesign/uiCode/inKARNUIUpdateDialogObserver.h"
#include "indesign/uiCode/inKARNUIUpdateIDs.h"
#include "indesign/uiCode/inKARNUIVariantCompositeTree.h"
#include "indesign/uiCode/inKARNUIVariantDialogController.h"
#include "indesign/uiCode/inKARNUIVariantIDs.h"
#include "indesign/uiCode/inKARNUIVariantSourceTargetDialogController.h"
#include "indesign/uiCode/inKARNUIVariantSourceTargetDialogObserver.h"

namespace {
// One row of the table. It holds plain values and pointers only, so building the table creates no
// dialog object; that is left to the factory.
struct DialogImpl {
    // The key under which the object model learns of the class. It has to be the ID that belongs
    // to the factory in the same row, because nothing here checks that the two match.
    ImplementationID id;
    // Spelled exactly like the ID constant in the same row. It points to a string literal, which
    // lives as long as the loaded code, so the pointer stays valid after registration has
    // returned.
    const char* name;
    // A plain function pointer to the MakeImplementation instance for one class. Being typed per
    // class, it is the only link from this table to the class itself.
    ImplementationFactory factory;
};

// Taking the address of MakeImplementation for a class instantiates the template here, so the
// class must be declared by one of the headers above. The three parts of a row are matched by
// hand: the constant, the same word as a string, and the class without the leading k and trailing
// Impl. The spelling is not uniform, which matters when searching: the task detail tree has a
// HierarchyAdapter where the other trees have a HierarchyAdaptor, and its widget manager lacks the
// UI in its prefix. Table order is also registration order.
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
    {kinKARNUISaveDocToDBDialogControllerImpl, "kinKARNUISaveDocToDBDialogControllerImpl",
     &MakeImplementation<inKARNUISaveDocToDBDialogController>},
    {kinKARNUISaveDocToDBDialogObserverImpl, "kinKARNUISaveDocToDBDialogObserverImpl",
     &MakeImplementation<inKARNUISaveDocToDBDialogObserver>},
    {kinKARNUIITDialogControllerImpl, "kinKARNUIITDialogControllerImpl",
     &MakeImplementation<inKARNUIITDialogController>},
    {kinKARNUIITDialogObserverImpl, "kinKARNUIITDialogObserverImpl", &MakeImplementation<inKARNUIITDialogObserver>},
    {kinKARNUIITCompositeImpl, "kinKARNUIITCompositeImpl", &MakeImplementation<inKARNUIITComposite>},
    {kinKARNUIPagePlanStateCompositeImpl, "kinKARNUIPagePlanStateCompositeImpl",
     &MakeImplementation<inKARNUIPagePlanStateComposite>},
    {kinKARNUIUpdateDialogControllerImpl, "kinKARNUIUpdateDialogControllerImpl",
     &MakeImplementation<inKARNUIUpdateDialogController>},
    {kinKARNUIUpdateDialogObserverImpl, "kinKARNUIUpdateDialogObserverImpl",
     &MakeImplementation<inKARNUIUpdateDialogObserver>},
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
    {kinKARNUITaskFilterDialogControllerImpl, "kinKARNUITaskFilterDialogControllerImpl",
     &MakeImplementation<inKARNUITaskFilterDialogController>},
    {kinKARNUITaskFilterTreeViewHierarchyAdaptorImpl, "kinKARNUITaskFilterTreeViewHierarchyAdaptorImpl",
     &MakeImplementation<inKARNUITaskFilterTreeViewHierarchyAdaptor>},
    {kinKARNUITaskFilterTreeViewWidgetMgrImpl, "kinKARNUITaskFilterTreeViewWidgetMgrImpl",
     &MakeImplementation<inKARNUITaskFilterTreeViewWidgetMgr>},
    {kinKARNUITaskFilterTreeViewNodeObserverImpl, "kinKARNUITaskFilterTreeViewNodeObserverImpl",
     &MakeImplementation<inKARNUITaskFilterTreeViewNodeObserver>},
    {kinKARNUIVariantDialogControllerImpl, "kinKARNUIVariantDialogControllerImpl",
     &MakeImplementation<inKARNUIVariantDialogController>},
    {kinKARNUIVariantCompositeTreeImpl, "kinKARNUIVariantCompositeTreeImpl",
     &MakeImplementation<inKARNUIVariantCompositeTree>},
    {kinKARNUIVariantSourceTargetDialogControllerImpl, "kinKARNUIVariantSourceTargetDialogControllerImpl",
     &MakeImplementation<inKARNUIVariantSourceTargetDialogController>},
    {kinKARNUIVariantSourceTargetDialogObserverImpl, "kinKARNUIVariantSourceTargetDialogObserverImpl",
     &MakeImplementation<inKARNUIVariantSourceTargetDialogObserver>},
    {kinKARNUITaskDetailDialogControllerImpl, "kinKARNUITaskDetailDialogControllerImpl",
     &MakeImplementation<inKARNUITaskDetailDialogController>},
    {kinKARNUITaskDetailDialogObserverImpl, "kinKARNUITaskDetailDialogObserverImpl",
     &MakeImplementation<inKARNUITaskDetailDialogObserver>},
    {kinKARNUITaskDetailDialogControlViewImpl, "kinKARNUITaskDetailDialogControlViewImpl",
     &MakeImplementation<inKARNUITaskDetailDialogControlView>},
    {kinKARNUITDTreeViewHierarchyAdapterImpl, "kinKARNUITDTreeViewHierarchyAdapterImpl",
     &MakeImplementation<inKARNUITDTreeViewHierarchyAdapter>},
    {kinKARNTaskDetailTreeViewWidgetMgrImpl, "kinKARNTaskDetailTreeViewWidgetMgrImpl",
     &MakeImplementation<inKARNTaskDetailTreeViewWidgetMgr>},
    {kinKARNUITDTreeViewNodeObserverImpl, "kinKARNUITDTreeViewNodeObserverImpl",
     &MakeImplementation<inKARNUITDTreeViewNodeObserver>},
    {kinKARNUILSDialogControllerImpl, "kinKARNUILSDialogControllerImpl", &MakeImplementation<inKARNUILSDialogController>},
    {kinKARNUILSDialogObserverImpl, "kinKARNUILSDialogObserverImpl", &MakeImplementation<inKARNUILSDialogObserver>},
    {kinKARNUILSTreeViewNodeObserverImpl, "kinKARNUILSTreeViewNodeObserverImpl",
     &MakeImplementation<inKARNUILSTreeViewNodeObserver>},
    {kinKARNUINewLineStyleDialogControllerImpl, "kinKARNUINewLineStyleDialogControllerImpl",
     &MakeImplementation<inKARNUINewLineStyleDialogController>},
    {kinKARNUIVersionMappingDialogControllerImpl, "kinKARNUIVersionMappingDialogControllerImpl",
     &MakeImplementation<inKARNUIVersionMappingDialogController>},
    {kinKARNUIVersionMappingTreeViewHierarchyAdaptorImpl, "kinKARNUIVersionMappingTreeViewHierarchyAdaptorImpl",
     &MakeImplementation<inKARNUIVersionMappingTreeViewHierarchyAdaptor>},
    {kinKARNUIVersionMappingTreeViewWidgetMgrImpl, "kinKARNUIVersionMappingTreeViewWidgetMgrImpl",
     &MakeImplementation<inKARNUIVersionMappingTreeViewWidgetMgr>},
    {kinKARNUIVersionMappingTreeViewNodeObserverImpl, "kinKARNUIVersionMappingTreeViewNodeObserverImpl",
     &MakeImplementation<inKARNUIVersionMappingTreeViewNodeObserver>},
};
}  // namespace

// Returns true only when the model accepted every row. The function keeps no record of its own
// about what has been registered, so the caller learns that something failed but not which row it
// was.
bool registerDialogs(ObjectModel& model) {
    for (const DialogImpl& impl : kDialogImpls)
        if (!model.RegisterImplementation(impl.id, impl.name, impl.factory)) return false;
    return true;
}

// Gives other code a symbol to refer to, so that the linker has a reason to keep this object file
// and, through the table, the factories and their classes. Calling it at run time has no effect
// beyond reading one flag, and it registers nothing; that remains the task of registerDialogs.
void dontDeadStripDialogs() {
    // The flag has to be volatile. As an ordinary static that is never true, it could be folded to
    // false, and the loop below, with its reference to the table, could then be removed as
    // unreachable.
    static volatile bool never = false;
    // Always returns here in practice: the flag starts false, and the only assignment to it lies
    // behind this test.
    if (!never) return;
    // Reads each factory pointer without calling it, so no object would be made even if the loop
    // ran. Storing the comparison in the volatile flag makes every pass a visible side effect,
    // which keeps the reads of the table from being optimised away.
    for (const DialogImpl& impl : kDialogImpls) never = impl.factory != nullptr;
}
