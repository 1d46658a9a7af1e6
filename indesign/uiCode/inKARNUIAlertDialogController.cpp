#include "indesign/uiCode/inKARNUIAlertDialogController.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/session/Session.h"
#include "host/ui/IControlView.h"
#include "indesign/common/IinKARNUIServices.h"
#include "indesign/uiCode/inKARNUIIDs.h"

#include <string_view>

void inKARNUIAlertDialogController::InitializeDialogFields(IActiveContext*) {
    Session* session = Session::Current();
    InterfacePtr<IinKARNUIServices> services(
        static_cast<IinKARNUIServices*>(session != nullptr ? session->QueryUtils(IID_IINKARNUISERVICES) : nullptr));
    if (!services) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "uiService");
        return;
    }
    // A dialog closed without one of its buttons answers 0, never the answer of an earlier alert.
    services->setAlertResult(0);
    const char* message = services->getSetting(IinKARNUIServices::Message);
    // The logic plug-in sends a localisation key; a text that is none shows as it is.
    PMString shown(std::string_view(message ? message : ""), true);
    shown.Translate();
    SetTextControlData(kinKARNUIAlertMessageWidgetID, shown);

    const std::pair<WidgetID, IinKARNUIServices::SettingType> buttons[] = {
        {kOKButtonWidgetID, IinKARNUIServices::FirstButton},
        {kinKARNUIAlertSecondButtonWidgetID, IinKARNUIServices::SecondButton},
        {kinKARNUIAlertThirdButtonWidgetID, IinKARNUIServices::ThirdButton}};
    for (const auto& [widget, setting] : buttons) {
        const char* text = services->getSetting(setting);
        InterfacePtr<IControlView> button(QueryDialogWidget(widget));
        if (!button) continue;
        if (text != nullptr && *text != '\0') button->SetLabel(PMString(std::string_view(text), true));
        else button->Hide();
    }
}
