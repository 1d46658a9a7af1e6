#pragma once

// The connect dialog (2100): user, password, server and an optional proxy. Validation logs
// in through the server facade; a refused login keeps the dialog open, and cancelling after
// one logs in again with the last good credentials, which a refused login has dropped.

#include "host/ui/CDialogController.h"

#include <string>

class dtpUIDBFacade;

class inKARNUIConnectDBDialogController : public CDialogController {
public:
    explicit inKARNUIConnectDBDialogController(HostObject& owner) : CDialogController(owner) {}
    ~inKARNUIConnectDBDialogController() override = default;

    void UserCancelled() override;
    void InitializeDialogFields(IActiveContext* context) override;
    WidgetID ValidateDialogFields(IActiveContext* context) override;

    // Shows or hides the proxy area; the dialog's bottom edge and buttons follow it.
    void enableProxySettings(bool show);
    // Clear the password fields that belong to a user other than the last one logged in.
    void validateUserPasswordField();
    void validateProxyPasswordField();

    // The credentials of the last login from this dialog since the host started; passwords
    // encoded as the server layer takes them.
    static std::wstring fOldServer;
    static std::wstring fOldUser;
    static std::string fOldPass;
    static std::wstring fOldProxyServer;
    static int fOldProxyPort;
    static std::wstring fOldProxyUser;
    static std::string fOldProxyPass;

private:
    std::wstring textOf(WidgetID id) const;
    static void tellLoginFailure(const dtpUIDBFacade* facade);
    bool fConnectFailed = false;
};
