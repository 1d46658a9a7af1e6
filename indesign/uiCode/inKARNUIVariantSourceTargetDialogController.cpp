/*
 * Offers the plan's mounted variants as copy sources in a drop-down and shows the tree that suits
 * the chosen one. Initialization loads the model, lists the flagged variants, makes the first one
 * the source and then shows the tree. Each drop-down entry has its variant at the same index in
 * fSources, and the dialog's observer uses that pairing through getSourceVariant when the user
 * chooses another source. The observer then calls showTreeForSource, as initialization does.
 */
#include "indesign/uiCode/inKARNUIVariantSourceTargetDialogController.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpVariantHierarchyModel.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/UIIDs.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNPublicationViewUtils.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "indesign/uiCode/inKARNUIVariantIDs.h"

using Model = dtpVariantHierarchyModel;

void inKARNUIVariantSourceTargetDialogController::InitializeDialogFields(IActiveContext* context) {
    const DialogControllerIPanelControlDataAdaptor dialog(this);
    inKARNDropDownListWidget sources(kinKARNUIVariantSourceWidgetID);
    sources.activate(dialog);
    sources.clear();
    // Emptied together with the drop-down, since entry n and fSources[n] must be the same variant.
    fSources.clear();

    InterfacePtr<IinKARNLogicDocCmd> document(inKARNUIUtils::queryDocCommand(context));
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
        return;
    }
    const dtpObjectDetail plan = dtpKARNPublicationViewUtils::getSelectionPlan();
    const std::vector<dtpPagePlan::Variant> toMount = document->getToMountVariants(plan);
    Model::setVariantData(plan.pagePlan.variants, &toMount);

    // The mounted variants the tree shows, in plan order; the first is the source until the
    // user chooses another.
    for (const dtpPagePlan::Variant& variant : plan.pagePlan.variants) {
        // The model is asked only after setVariantData has filled it. A variant without a node, or
        // with an unflagged one, is passed over in both lists, so their indexes stay equal.
        const Model::dtpVariantNodeElement* node = Model::getNodeItem(variant.versionObjectID);
        if (!node || !node->flagged) continue;
        sources.addString(node->getDisplayString());
        fSources.push_back(node->variant);
    }
    if (!fSources.empty()) Model::setSelectedSourceVariant(fSources.front());

    sources.select(0, false);
    InterfacePtr<IDialog> self(this, IID_IDIALOG);
    // The source and its tree are set here directly, so the first view does not wait for the
    // observer to report a selection.
    showTreeForSource(self ? self->GetDialogView() : nullptr, Model::getSelectedSourceVariant());
    inKARNWidget ok(kOKButtonWidgetID);
    ok.activate(dialog);
    // Disabled without asking the model; the tree's setDialogOKButton enables it once a variant is
    // checked.
    ok.disable();
}

void inKARNUIVariantSourceTargetDialogController::UserCancelled() { Model::clearSelectedVariants(); }

const dtpPagePlan::Variant* inKARNUIVariantSourceTargetDialogController::getSourceVariant(int index) const {
    // With three entries, 0 to 2 give a variant, while 3 and the -1 of an empty selection give
    // null. The pointer leads into fSources and is good only until the dialog is initialized
    // again.
    if (index < 0 || static_cast<std::size_t>(index) >= fSources.size()) return nullptr;
    return &fSources[static_cast<std::size_t>(index)];
}

void inKARNUIVariantSourceTargetDialogController::showTreeForSource(IPMUnknown* dialogPanel,
                                                                   const dtpPagePlan::Variant& source) {
    InterfacePtr<IControlView> panel(dialogPanel, IID_ICONTROLVIEW);
    if (!panel) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "dialogPanelControlData");
        return;
    }
    inKARNTreeViewWidget tree(kinKARNUIVariantSourceTargetTreeWidgetID);
    tree.activate(IControlViewIPanelControlDataAdaptor(panel.get()));
    if (!tree.getControlView()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeView");
        return;
    }
    // Emptied for either kind of source, so that a default source chosen after a non-default one
    // does not keep the expanded rows.
    tree.emptyTree();
    if (!source.isDefault) tree.fullyExpandTree();
}
