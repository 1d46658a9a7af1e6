/*
 * Keeps the rows and the ticks of the invalid transformations dialog in two statics and applies
 * the ticks when the dialog is confirmed. The rows must be set before the dialog opens, because
 * InitializeDialogFields clears the ticks and then has the list rebuilt from them. While it is
 * open, the row composite and the dialog observer change the delete set through the static
 * methods. ApplyDialogFields hands the set to the document command.
 */
#include "indesign/uiCode/inKARNUIITDialogController.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"
#include "indesign/uiCode/inKARNUISaveDocToDBIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"

std::vector<AttributeTransformation> inKARNUIITDialogController::fInvalidAttributeTransformations;
std::set<AttributeTransformation> inKARNUIITDialogController::fAttributeTransformationsToDelete;

namespace {

// The range check shared by the index methods: with 2 rows, 0 and 1 pass, while -1 and 2 do not.
bool isRow(int index) {
    return index >= 0 &&
           static_cast<std::size_t>(index) < inKARNUIITDialogController::fInvalidAttributeTransformations.size();
}

}  // namespace

void inKARNUIITDialogController::setInvalidAttributeTransformations(
    const std::set<AttributeTransformation>& transformations) {
    // Copying from a set gives sorted rows without duplicates, so each index stands for a
    // different transformation. The ticks are not touched here.
    fInvalidAttributeTransformations.assign(transformations.begin(), transformations.end());
}

const AttributeTransformation& inKARNUIITDialogController::getAttributeTransformation(int index) {
    static const AttributeTransformation none;
    // The result refers into the vector, so it must not be kept across a call that sets the rows
    // again.
    return isRow(index) ? fInvalidAttributeTransformations[static_cast<std::size_t>(index)] : none;
}

void inKARNUIITDialogController::addAttributeTransformationToDelete(int index) {
    // The tick is stored as the transformation itself and not as its index, so the set can be
    // passed on without the rows.
    if (isRow(index)) fAttributeTransformationsToDelete.insert(getAttributeTransformation(index));
}

void inKARNUIITDialogController::removeAttributeTransformationToDelete(int index) {
    if (isRow(index)) fAttributeTransformationsToDelete.erase(getAttributeTransformation(index));
}

bool inKARNUIITDialogController::isAttributeTransformationToDelete(int index) {
    return isRow(index) && fAttributeTransformationsToDelete.count(getAttributeTransformation(index)) > 0;
}

void inKARNUIITDialogController::setAllAttributeTransformationsToDelete() {
    fAttributeTransformationsToDelete.insert(fInvalidAttributeTransformations.begin(),
                                             fInvalidAttributeTransformations.end());
}

void inKARNUIITDialogController::clearAllAttributeTransformationsToDelete() { fAttributeTransformationsToDelete.clear(); }

void inKARNUIITDialogController::InitializeDialogFields(IActiveContext*) {
    // Ticks from an earlier showing must go before the list is rebuilt, or its rows would show
    // them.
    fAttributeTransformationsToDelete.clear();
    inKARNTreeViewWidget list(kinKARNUIITListWidgetID);
    list.activate(DialogControllerIPanelControlDataAdaptor(this));
    if (list.getControlView()) list.changeRoot(true);
}

void inKARNUIITDialogController::ApplyDialogFields(IActiveContext* context, WidgetID) {
    // With nothing ticked, the document command is not even looked up.
    if (fAttributeTransformationsToDelete.empty()) return;
    InterfacePtr<IinKARNLogicDocCmd> facade(inKARNUIUtils::queryDocCommand(context));
    if (!facade) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
        return;
    }
    facade->removeTransformations(fAttributeTransformationsToDelete);
}
