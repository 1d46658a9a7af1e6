#include "indesign/uiCode/inKARNUIUtils.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IDialog.h"
#include "host/ui/UIState.h"

bool inKARNUIUtils::showDialog(int32_t resourceID, bool waiting) {
    UIState* toolkit = UIState::Current();
    InterfacePtr<IDialog> dialog(toolkit ? toolkit->CreateNewDialog(resourceID) : nullptr);
    if (!dialog) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "dialog");
        return false;
    }
    dialog->Open(waiting);
    return true;
}
