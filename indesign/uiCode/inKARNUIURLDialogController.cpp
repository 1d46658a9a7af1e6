#include "indesign/uiCode/inKARNUIURLDialogController.h"

#include "generic/dtpKARNURL.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/inKARNUIIDs.h"

void inKARNUIURLDialogController::InitializeDialogFields(IActiveContext*) {
    dtpUIDBFacade* facade = dtpUIDBFacade::it();
    PMString link = inKARNStringUtils::toPMString(facade != nullptr ? facade->uiURL().toString() : std::wstring());
    link.SetTranslatable(false);
    SetTextControlData(kinKARNUIURLTextWidgetID, link);
}

void inKARNUIURLDialogController::ApplyDialogFields(IActiveContext*, WidgetID) {
    dtpUIDBFacade* facade = dtpUIDBFacade::it();
    if (facade == nullptr) return;
    // Text that is no link parses as far as it goes; the action then finds nothing to show.
    facade->uiURL() = dtpKARNURL(inKARNStringUtils::toStdWstring(GetTextControlData(kinKARNUIURLTextWidgetID), false));
}
