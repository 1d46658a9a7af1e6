/*
 * Fills the plan variant dialog from dtpVariantHierarchyModel when it opens and empties the
 * model's selection on Cancel. The mode picks the title and decides whether the variants are
 * loaded here or were loaded by the opener. Data runs from the selected plan into the model, then
 * the preset checks are applied, and only then are the tree and the OK button set from the result.
 */
#include "indesign/uiCode/inKARNUIVariantDialogController.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpVariantHierarchyModel.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/UIIDs.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNPublicationViewUtils.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "indesign/uiCode/inKARNUIVariantIDs.h"

#include <vector>

using Model = dtpVariantHierarchyModel;

void inKARNUIVariantDialogController::InitializeDialogFields(IActiveContext* context) {
    const DialogControllerIPanelControlDataAdaptor dialog(this);
    const bool forDrop = Model::getMode() == Model::kChooseDropVariant;
    inKARNTextWidget title(kinKARNUIVariantTitleWidgetID);
    title.activate(dialog);
    PMString text(forDrop ? "0xa7b00kinKARNUIVariantDDTitleKey" : "0xa7b00kinKARNUIVariantTitleKey");
    text.Translate();
    title.setString(text, false);

    // For a drop the opener has loaded the mounted variants itself.
    if (!forDrop) {
        const dtpObjectDetail plan = dtpKARNPublicationViewUtils::getSelectionPlan();
        // With the filter on, the model also gets the variants that the document reports as still
        // to be mounted; a null list means that no such comparison is made.
        if (Model::getFilterMountedVariants()) {
            InterfacePtr<IinKARNLogicDocCmd> document(inKARNUIUtils::queryDocCommand(context));
            if (!document) {
                dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
                return;
            }
            const std::vector<dtpPagePlan::Variant> toMount = document->getToMountVariants(plan);
            Model::setVariantData(plan.pagePlan.variants, &toMount);
        } else {
            Model::setVariantData(plan.pagePlan.variants, nullptr);
        }
        // Presets come after setVariantData, so that they meet the variants just loaded, and
        // before OK is set below, which depends on what is checked.
        Model::applyPresetVariants();
    }

    // Every variant in view: a plan has few, and the second level is where most choices lie.
    inKARNTreeViewWidget tree(kinKARNUIVariantTreeWidgetID);
    tree.activate(dialog);
    tree.fullyExpandTree();
    inKARNWidget ok(kOKButtonWidgetID);
    ok.activate(dialog);
    // Variants offered checked can be confirmed as they are.
    if (Model::getSelectedVariants().empty())
        ok.disable();
    else
        ok.enable();
}

// The opener reads the selection after the dialog closes, so an empty one is what it finds after
// Cancel.
void inKARNUIVariantDialogController::UserCancelled() { Model::clearSelectedVariants(); }
