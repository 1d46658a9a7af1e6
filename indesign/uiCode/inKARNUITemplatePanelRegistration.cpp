/*
 * Supplies the object model with the classes behind the template panel and its dialogs. One
 * constant table pairs each implementation id with its name and a factory made from the
 * MakeImplementation template, and both functions walk that same table. Registration hands the
 * entries over in table order and gives up at the first one the model refuses. The second function
 * exists for the linker: it mentions the factories without running any of them. A new class
 * therefore needs one table entry and no change to either function.
 */
#include "indesign/uiCode/inKARNUITemplatePanelRegistration.h"

#include "host/core/ObjectModel.h"
#include "indesign/uiCode/inKARNSearchResultController.h"
#include "indesign/uiCode/inKARNUITemplatePanelActionComponent.h"
#include "indesign/uiCode/inKARNUITemplateFramePaletteIDs.h"
#include "indesign/uiCode/inKARNUITemplateFramePaletteObserver.h"
#include "indesign/uiCode/inKARNUITemplatePanelIDs.h"
#include "indesign/uiCode/inKARNUITemplatePanelObserver.h"
#include "indesign/uiCode/inKARNUITextTagOptionsDialogController.h"
#include "indesign/uiCode/inKARNUITransSelectDialogController.h"
#include "indesign/uiCode/inKARNUITypeaheadSearchDialogController.h"

namespace {
// One row of the table: the three arguments that RegisterImplementation takes, in the same order.
struct TemplatePanelImpl {
    ImplementationID id;
    const char* name;
    ImplementationFactory factory;
};

// The id and the name string are written separately, so nothing checks that they agree; keep the
// two spellings the same when adding a row.
const TemplatePanelImpl kTemplatePanelImpls[] = {
    {kinKARNTemplatePanelObserverImpl, "kinKARNTemplatePanelObserverImpl",
     &MakeImplementation<inKARNUITemplatePanelObserver>},
    {kinKARNTemplatePanelControlViewImpl, "kinKARNTemplatePanelControlViewImpl",
     &MakeImplementation<inKARNTemplatePanelControlView>},
    {kinKARNUITemplatePanelActionComponentImpl, "kinKARNUITemplatePanelActionComponentImpl",
     &MakeImplementation<inKARNUITemplatePanelActionComponent>},
    {kinKARNUITemplateFramePaletteObserverImpl, "kinKARNUITemplateFramePaletteObserverImpl",
     &MakeImplementation<inKARNUITemplateFramePaletteObserver>},
    {kinKARNTransSelectDialogControllerImpl, "kinKARNTransSelectDialogControllerImpl",
     &MakeImplementation<inKARNUITransSelectDialogController>},
    {kinKARNUITransSelectTreeViewHierarchyAdapterImpl, "kinKARNUITransSelectTreeViewHierarchyAdapterImpl",
     &MakeImplementation<inKARNUITransSelectTreeViewHierarchyAdaptor>},
    {kinKARNUITransSelectTreeViewWidgetMgrImpl, "kinKARNUITransSelectTreeViewWidgetMgrImpl",
     &MakeImplementation<inKARNUITransSelectTreeViewWidgetMgr>},
    {kinKARNUITypeaheadSearchDialogControllerImpl, "kinKARNUITypeaheadSearchDialogControllerImpl",
     &MakeImplementation<inKARNUITypeaheadSearchDialogController>},
    {kinKARNUITypeaheadSearchDialogObserverImpl, "kinKARNUITypeaheadSearchDialogObserverImpl",
     &MakeImplementation<inKARNUITypeaheadSearchDialogObserver>},
    {kinKARNUITypeaheadSearchDialogControlViewImpl, "kinKARNUITypeaheadSearchDialogControlViewImpl",
     &MakeImplementation<inKARNUITypeaheadSearchDialogControlView>},
    {kinKARNSearchResultControllerImpl, "kinKARNSearchResultControllerImpl",
     &MakeImplementation<inKARNSearchResultController>},
    {kinKARNUISRTreeViewHierarchyAdaptorImpl, "kinKARNUISRTreeViewHierarchyAdaptorImpl",
     &MakeImplementation<inKARNUISRTreeViewHierarchyAdaptor>},
    {kinKARNUISRTreeViewWidgetMgrImpl, "kinKARNUISRTreeViewWidgetMgrImpl",
     &MakeImplementation<inKARNUISRTreeViewWidgetMgr>},
    {kinKARNUITextTagOptionsDialogControllerImpl, "kinKARNUITextTagOptionsDialogControllerImpl",
     &MakeImplementation<inKARNUITextTagOptionsDialogController>},
    {kinKARNUITextTagOptionsDialogObserverImpl, "kinKARNUITextTagOptionsDialogObserverImpl",
     &MakeImplementation<inKARNUITextTagOptionsDialogObserver>},
};
}  // namespace

// False means that one entry was refused: those before it stay registered and those after it were
// not tried, as nothing is rolled back here.
bool registerTemplatePanel(ObjectModel& model) {
    for (const TemplatePanelImpl& impl : kTemplatePanelImpls)
        if (!model.RegisterImplementation(impl.id, impl.name, impl.factory)) return false;
    return true;
}

// Normally returns at the first test, since the flag starts as false and nothing sets it before
// that test.
void dontDeadStripTemplatePanel() {
    // Volatile makes the compiler read the flag at run time, so it cannot prove the loop below
    // dead and drop the references to the table.
    static volatile bool never = false;
    if (!never) return;
    for (const TemplatePanelImpl& impl : kTemplatePanelImpls) never = impl.factory != nullptr;
}
