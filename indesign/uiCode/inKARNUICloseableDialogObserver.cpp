/*
 * Finds the dialog and its controller, then validates, applies and closes in that order, as if OK
 * had been clicked. Failing to find either one ends the call before anything is validated or
 * changed.
 */
#include "indesign/uiCode/inKARNUICloseableDialogObserver.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/CmdUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/CDialogController.h"
#include "host/ui/IDialog.h"
#include "host/ui/IWidgetParent.h"
#include "indesign/uiCode/inKARNUIQueryParent.h"

void inKARNUICloseableDialogObserver::closeDialog(WidgetID widgetID) {
    // This host puts a dialog's observer on the dialog itself; an observer on a widget finds
    // its dialog through the widgets above.
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    if (!dialog) {
        InterfacePtr<IWidgetParent> parentHolder(this, IID_IWIDGETPARENT);
        if (!parentHolder) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "parentHolder");
            return;
        }
        dialog = inKARNUIQueryParent<IDialog>(parentHolder);
    }
    if (!dialog) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "dialog");
        return;
    }
    InterfacePtr<IDialogController> dialogController(this, IID_IDIALOGCONTROLLER);
    if (!dialogController) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "dialogController");
        return;
    }
    // kDefaultWidgetId means that the fields passed; any other result names the widget that gets
    // the focus, and the dialog stays open without applying.
    const WidgetID invalid = dialogController->ValidateDialogFields(nullptr);
    if (invalid != kDefaultWidgetId) {
        dialog->SetFocus(invalid);
        return;
    }
    // Validation may have closed the dialog itself.
    if (!dialog->IsOpen())
        return;
    const PMString name = dialogController->GetName();
    // The sequence lasts until the function returns, so applying and closing both fall within it.
    // The name is declared first because the sequence is given its address.
    CmdUtils::SequenceContext sequence(&name);
    dialogController->ApplyDialogFields(nullptr, widgetID);
    dialog->CloseDialog();
}
