/*
 * Lets the user choose what an update covers and leaves the choice in the shared attribute tree
 * controller. InitializeDialogFields connects the dialog's tree to that controller and fills the
 * fields, selectionsUpdated shows how much is ticked, and ApplyDialogFields stores the options and
 * raises updateRequested if there is something to update. ClosingDialog cuts the connection again.
 * The controller outlives the dialog, so its flag is reset at each opening and the dialog's view
 * must be taken off it before the view is destroyed.
 */
#include "indesign/uiCode/inKARNUIUpdateDialogController.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/ui/dtpAttrTreeController.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/ILayerList.h"
#include "host/session/Session.h"
#include "host/ui/IControlView.h"
#include "host/ui/ILayoutUIUtils.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/IinKARNUIAttribTreeData.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUIUpdateIDs.h"

#include <memory>
#include <string>
#include <string_view>

namespace {

// Without a session or layout utilities the reference is empty, which the caller sees by its null
// database.
UIDRef updateDialogFrontDocument() {
    Session* session = Session::Current();
    InterfacePtr<ILayoutUIUtils> layout(
        static_cast<ILayoutUIUtils*>(session ? session->QueryUtils(IID_ILAYOUTUIUTILS) : nullptr));
    return layout ? layout->GetFrontDocument() : UIDRef();
}

}  // namespace

inKARNUIUpdateDialogController::inKARNUIUpdateDialogController(HostObject& owner)
    : CDialogController(owner),
      fTree(kinKARNUIUpdateTreeWidgetID),
      fForced(kinKARNUIUpdateForcedWidgetID),
      fTemplateSection(kinKARNUIUpdateTemplateSectionWidgetID),
      fRepeatArea(kinKARNUIUpdateRepeatAreaWidgetID),
      fTryTableContent(kinKARNUIUpdateTryTableContentWidgetID),
      fAttributeGroup(kinKARNUIUpdateAttributeGroupWidgetID),
      fSelectAll(kinKARNUIUpdateSelectAllWidgetID),
      fCount(kinKARNUIUpdateCountWidgetID) {}

// Covers a dialog destroyed without ClosingDialog: fTree owns the adaptor and takes it along, and
// the controller would be left with a dangling pointer.
inKARNUIUpdateDialogController::~inKARNUIUpdateDialogController() {
    if (inKARNAttribTreeWidget::ViewAdaptor* adaptor = fTree.getViewAdaptor()) dtpAttrTreeController::forgetView(adaptor);
}

// The result says whether the dialog may go on, not whether a layer is locked: a locked layer
// brings a warning and still gives true. False means that the layers could not be read.
bool inKARNUIUpdateDialogController::warnOfLockedLayer() {
    const UIDRef document = updateDialogFrontDocument();
    // No open document means no layers to check, so the dialog goes on.
    if (document.GetDataBase() == nullptr) return true;
    InterfacePtr<ILayerList> layers(document, IID_ILAYERLIST);
    if (!layers) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "layerList");
        return false;
    }
    for (int32_t index = 0; index < layers->GetCount(); ++index) {
        InterfacePtr<IDocumentLayer> layer(UIDRef(document.GetDataBase(), layers->GetNthLayerUID(index)),
                                           IID_IDOCUMENTLAYER);
        if (!layer) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "docLayer");
            return false;
        }
        // The layers the document's layer names list: the pages' own layers are no one's.
        if (!layer->IsUserLayer() || !layer->IsLocked()) continue;
        // One warning is enough: the update leaves every locked layer alone.
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNLayerIsLocked", dtpLog::Warning);
        break;
    }
    return true;
}

// Switches the check box of the whole table branch in the shared controller, not in this dialog's
// tree alone.
void inKARNUIUpdateDialogController::enableTableBranch(bool enabled) {
    dtpAttrTreeController* controller = dtpAttrTreeController::it();
    controller->enableCheckBox(controller->getRoot().getChild(dtpAttrTreeController::TABLEPSEUDO_ROOT), enabled);
}

void inKARNUIUpdateDialogController::InitializeDialogFields(IActiveContext*) {
    // Before anything can fail: a confirmation of an earlier opening must not count for this one.
    dtpAttrTreeController::it()->updateRequested = false;
    // On failure the widgets stay inactive and the tree gets no view on the controller.
    if (!warnOfLockedLayer()) return;

    const DialogControllerIPanelControlDataAdaptor dialog(this);
    fTree.activate(dialog);
    if (IControlView* view = fTree.getControlView()) {
        // This tree ticks and shows every branch; it drags nothing.
        if (InterfacePtr<IinKARNUIAttribTreeData> options(view, IID_IINKARNUIATTRIBTREEDATA); options) {
            options->setCanDrag(false);
            options->setHasCheck(true);
            options->setShowTableGroup(true);
        } else {
            dtpAssert::method(__FILE__, __LINE__, __func__, "treeData");
        }
        // Made and registered once: filling the fields again before the dialog closes must not add
        // a second view. The tree takes ownership, and the controller is given the plain pointer.
        if (!fTree.getViewAdaptor()) {
            fTree.setViewAdaptor(std::make_unique<inKARNAttribTreeWidget::ViewAdaptor>(fTree));
            dtpAttrTreeController::it()->addView(fTree.getViewAdaptor());
        }
    }
    for (inKARNWidget* widget : {static_cast<inKARNWidget*>(&fForced), static_cast<inKARNWidget*>(&fTemplateSection),
                                 static_cast<inKARNWidget*>(&fRepeatArea), static_cast<inKARNWidget*>(&fTryTableContent),
                                 static_cast<inKARNWidget*>(&fAttributeGroup), static_cast<inKARNWidget*>(&fSelectAll),
                                 static_cast<inKARNWidget*>(&fCount)})
        widget->activate(dialog);
    // The branch is enabled before the rows are made, so that they show it as it is.
    enableTableBranch(fTryTableContent.getState());
    fTree.changeRoot(true);
    // Needed here because the box and the count would otherwise show nothing valid until the first
    // change in the tree.
    selectionsUpdated();
    dtpAttrTreeController::it()->getUpdateOptions();
    // Lowered once more as the last step, so that nothing done while filling the fields can pass
    // for a confirmation.
    dtpAttrTreeController::it()->updateRequested = false;
}

// Shows the controller's totals in the select-all box and the count text. It wraps both widgets
// anew on each call, so it does not depend on the member widgets being active.
void inKARNUIUpdateDialogController::selectionsUpdated() {
    dtpAttrTreeController* controller = dtpAttrTreeController::it();
    const dtpIntPath root = controller->getRoot();
    const int total = controller->getTotalNumAttrs(root);
    const int selected = controller->getNumSelected(root);
    const DialogControllerIPanelControlDataAdaptor dialog(this);
    inKARNCheckBoxWidget selectAll(kinKARNUIUpdateSelectAllWidgetID);
    selectAll.activate(dialog);
    // Set without telling: the box's observer would tick or clear the whole tree.
    selectAll.setTriState(selected == total ? ITriStateControlData::kSelected
                          : selected > 0    ? ITriStateControlData::kUnknown
                                            : ITriStateControlData::kUnselected,
                          false);
    inKARNTextWidget count(kinKARNUIUpdateCountWidgetID);
    count.activate(dialog);
    // With those 5 of 12 the text starts "5 / 12 " and the label follows.
    count.setString(std::to_wstring(selected) + L" / " + std::to_wstring(total) + L" " +
                        inKARNStringUtils::toStdWstring(
                            PMString(std::string_view("0xa7b00kinKARNUIDBUNumSelectedTextKey"), true), true),
                    false);
}

void inKARNUIUpdateDialogController::ApplyDialogFields(IActiveContext*, WidgetID) {
    dtpAttrTreeController* controller = dtpAttrTreeController::it();
    // A reference into the controller: the values assigned below are stored there at once, beside
    // the ticked attributes, tables and assets it already holds.
    dtpUpdateOptions& options = controller->getUpdateOptions();
    options.fForced = GetTriStateControlData(kinKARNUIUpdateForcedWidgetID);
    options.fTemplateSection = GetTriStateControlData(kinKARNUIUpdateTemplateSectionWidgetID);
    options.fRepeatArea = GetTriStateControlData(kinKARNUIUpdateRepeatAreaWidgetID);
    options.fTryTableContent = GetTriStateControlData(kinKARNUIUpdateTryTableContentWidgetID);
    options.fAttributeGroup = GetTriStateControlData(kinKARNUIUpdateAttributeGroupWidgetID);
    // Forcing or trying table content alone touches nothing.
    if (options.fAllAttr || options.fAllTable || options.fAllAsset || !options.fAttributes.empty() ||
        !options.fTables.empty() || !options.fAssets.empty() || options.fTemplateSection || options.fRepeatArea ||
        options.fAttributeGroup)
        controller->updateRequested = true;
}

// Undoes what InitializeDialogFields set up, so that the next opening can activate the widgets and
// register a view anew.
void inKARNUIUpdateDialogController::ClosingDialog(IActiveContext*) {
    fTree.deactivate();
    // The controller has to forget the adaptor first, because setting a null one below destroys
    // it. Afterwards the destructor finds none left to forget.
    if (inKARNAttribTreeWidget::ViewAdaptor* adaptor = fTree.getViewAdaptor())
        dtpAttrTreeController::forgetView(adaptor);
    fTree.setViewAdaptor(nullptr);
    for (inKARNWidget* widget : {static_cast<inKARNWidget*>(&fForced), static_cast<inKARNWidget*>(&fTemplateSection),
                                 static_cast<inKARNWidget*>(&fRepeatArea), static_cast<inKARNWidget*>(&fTryTableContent),
                                 static_cast<inKARNWidget*>(&fAttributeGroup), static_cast<inKARNWidget*>(&fSelectAll),
                                 static_cast<inKARNWidget*>(&fCount)})
        widget->deactivate();
}
