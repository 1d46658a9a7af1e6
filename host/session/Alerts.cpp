/*
 * Passes every alert through one helper to the user interaction of the current session.
 */
#include "host/session/Alerts.h"

#include "host/session/Session.h"
#include "host/session/UserInteraction.h"

namespace {
int32_t Show(AlertKind kind, const PMString& message, std::vector<PMString> buttons, int32_t defaultButton, int32_t icon) {
    Session* session = Session::Current();
    // With no session the default button counts as pressed, so a ModalAlert with defaultButton 2
    // returns 2.
    return session ? session->GetUserInteraction().ShowAlert(kind, message, buttons, defaultButton, icon) : defaultButton;
}
}  // namespace

void Alerts::ErrorAlert(const PMString& message) {
    // The single button is number 1 and also the default, so the answer tells nothing and is
    // dropped.
    Show(AlertKind::Error, message, {PMString("OK")}, 1, 0);
}

void Alerts::WarningAlert(const PMString& message) {
    Show(AlertKind::Warning, message, {PMString("OK")}, 1, 0);
}

void Alerts::InformationAlert(const PMString& message) {
    Show(AlertKind::Information, message, {PMString("OK")}, 1, 0);
}

int32_t Alerts::ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                           const PMString& button3, int32_t defaultButton, int32_t icon) {
    return Show(AlertKind::Modal, message, {button1, button2, button3}, defaultButton, icon);
}
