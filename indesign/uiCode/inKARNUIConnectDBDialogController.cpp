/*
 * Logs in to the server from the dialog's fields and remembers the accepted credentials in statics
 * that outlive the dialog. InitializeDialogFields prefills and lays out the dialog,
 * ValidateDialogFields does the login itself, and UserCancelled uses the remembered values to log
 * in again after a refusal. The two password checks compare the typed names with those same
 * statics, so the statics must change only after a successful login or a reset.
 */
#include "indesign/uiCode/inKARNUIConnectDBDialogController.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/inKARNNumberField.h"
#include "indesign/uiCode/inKARNUIIDs.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

std::wstring inKARNUIConnectDBDialogController::fOldServer;
std::wstring inKARNUIConnectDBDialogController::fOldUser;
std::string inKARNUIConnectDBDialogController::fOldPass;
std::wstring inKARNUIConnectDBDialogController::fOldProxyServer;
int inKARNUIConnectDBDialogController::fOldProxyPort = 0;
std::wstring inKARNUIConnectDBDialogController::fOldProxyUser;
std::string inKARNUIConnectDBDialogController::fOldProxyPass;

namespace {
// Empties the seven statics together, since UserCancelled passes them on as one set; with server,
// user and password empty it attempts no login.
void forgetCredentials() {
    using C = inKARNUIConnectDBDialogController;
    C::fOldServer.clear();
    C::fOldUser.clear();
    C::fOldPass.clear();
    C::fOldProxyServer.clear();
    C::fOldProxyPort = 0;
    C::fOldProxyUser.clear();
    C::fOldProxyPass.clear();
}
const dtpProcessReset::Registration kResetCredentials(&forgetCredentials);

constexpr WidgetID kConnectUser = kinKARNUIConnectUserWidgetID;
constexpr WidgetID kConnectPassword = kinKARNUIConnectPasswordWidgetID;
constexpr WidgetID kConnectServer = kinKARNUIConnectServerWidgetID;
constexpr WidgetID kConnectProxyCheckBox = kinKARNUIConnectProxyCheckBoxWidgetID;
constexpr WidgetID kConnectProxyArea = kinKARNUIConnectProxyAreaWidgetID;
constexpr WidgetID kConnectDialogPanel = kinKARNUIConnectDialogPanelWidgetID;
constexpr WidgetID kConnectProxyHost{0xa7b2c};
constexpr WidgetID kConnectProxyPort{0xa7b2e};
constexpr WidgetID kConnectProxyUser{0xa7b30};
constexpr WidgetID kConnectProxyPassword{0xa7b32};
constexpr int32_t kConnectGap = 5;

// A proxy port is a number from 1 to 65535, truncated towards zero; an empty field leaves
// the port to the proxy's default (0).
constexpr inKARNNumberRange kProxyPortRange{"0xa7b00kinKARNUIProxyPortKey", 1, 65535};
}  // namespace

std::wstring inKARNUIConnectDBDialogController::textOf(WidgetID id) const {
    return inKARNStringUtils::toStdWstring(GetTextControlData(id), false);
}

void inKARNUIConnectDBDialogController::InitializeDialogFields(IActiveContext*) {
    const dtpKARNAppDataHolder& data = dtpKARNUtils::getKARNAppDataHolder();
    SetTextControlData(kConnectUser, inKARNStringUtils::toPMString(data.userName));
    SetTextControlData(kConnectServer, inKARNStringUtils::toPMString(data.server));
    PMString empty;
    empty.SetTranslatable(false);
    SetTextControlData(kConnectPassword, empty);
    // Limits the login on cancel to refusals since this opening; a failure in an earlier one no
    // longer counts.
    fConnectFailed = false;
    enableProxySettings(GetTriStateControlData(kConnectProxyCheckBox));
}

WidgetID inKARNUIConnectDBDialogController::ValidateDialogFields(IActiveContext*) {
    // No trimming: blanks are a name the server may know.
    const std::pair<WidgetID, const char*> required[] = {{kConnectUser, "0xa7b00kinKARNCDBInvalidUser"},
                                                         {kConnectPassword, "0xa7b00kinKARNCDBInvalidPassword"},
                                                         {kConnectServer, "0xa7b00kinKARNCDBInvalidServer"}};
    // Stops at the first empty field, so the user sees one alert at a time and the returned widget
    // tells the caller which field to go to. No login is tried until all three are filled.
    for (const auto& [widget, key] : required) {
        if (!GetTextControlData(widget).IsEmpty()) continue;
        dtpShowAlert::method(__FILE__, __LINE__, __func__, key, dtpLog::Error);
        return widget;
    }
    const std::wstring server = textOf(kConnectServer);
    const std::wstring user = textOf(kConnectUser);
    const std::string password = inKARNStringUtils::encodePassword(GetTextControlData(kConnectPassword));
    std::wstring proxyHost;
    int proxyPort = 0;
    std::wstring proxyUser;
    std::string proxyPassword;
    // With the box clear, the proxy values stay empty and the port 0, even if the hidden fields
    // still hold text.
    if (GetTriStateControlData(kConnectProxyCheckBox)) {
        double port = 0;
        if (inKARNNumberField::read(textOf(kConnectProxyPort), kProxyPortRange, port) ==
            inKARNNumberField::Typed::Refused) {
            inKARNNumberField::refuse(kProxyPortRange);
            return kConnectProxyPort;
        }
        proxyHost = textOf(kConnectProxyHost);
        proxyPort = static_cast<int>(port);
        proxyUser = textOf(kConnectProxyUser);
        proxyPassword = inKARNStringUtils::encodePassword(GetTextControlData(kConnectProxyPassword));
    }
    dtpUIDBFacade* facade = dtpUIDBFacade::it();
    if (facade == nullptr ||
        !facade->authenticate(server, user, password, proxyHost, proxyPort, proxyUser, proxyPassword)) {
        tellLoginFailure(facade);
        fConnectFailed = true;
        return kConnectUser;
    }
    // Reached only after the login was accepted; a refusal returns above and so leaves the former
    // set for UserCancelled.
    fOldUser = user;
    fOldPass = password;
    fOldServer = server;
    fOldProxyServer = proxyHost;
    fOldProxyPort = proxyPort;
    fOldProxyUser = proxyUser;
    fOldProxyPass = proxyPassword;
    // Works on a copy and sets it back whole, so the holder's other values survive. The next
    // InitializeDialogFields reads the user and server from it; the password is not written there.
    dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder());
    data.userName = user;
    data.server = server;
    dtpKARNUtils::setKARNAppDataHolder(data);
    return kDefaultWidgetId;
}

void inKARNUIConnectDBDialogController::UserCancelled() {
    // Needs a refusal in this dialog and a stored server, user and password; otherwise there is no
    // former login to return to. Proxy values are not checked because a login without a proxy
    // leaves them empty.
    if (!fConnectFailed || fOldServer.empty() || fOldUser.empty() || fOldPass.empty()) return;
    dtpUIDBFacade* facade = dtpUIDBFacade::it();
    if (facade != nullptr && !facade->authenticate(fOldServer, fOldUser, fOldPass, fOldProxyServer, fOldProxyPort,
                                                   fOldProxyUser, fOldProxyPass))
        tellLoginFailure(facade);
}

// Told once: the step that failed (a login undone after the credentials were accepted names
// its step), with the reasons the server calls gave on the lines below.
void inKARNUIConnectDBDialogController::tellLoginFailure(const dtpUIDBFacade* facade) {
    // Without a facade, or with no step key from it, the general connection message is used; the
    // detail is added only when there is one.
    const std::string step = facade != nullptr ? facade->loginFailureKey() : std::string();
    const std::string key = step.empty() ? "0xa7b00kinKARNCDBConnectionFailed" : step;
    const std::wstring detail = facade != nullptr ? facade->loginFailureDetail() : std::wstring();
    if (detail.empty())
        dtpShowAlert::method(__FILE__, __LINE__, __func__, key, dtpLog::Error);
    else
        dtpShowAlert::method(__FILE__, __LINE__, __func__, key, detail, dtpLog::Error);
}

void inKARNUIConnectDBDialogController::enableProxySettings(bool show) {
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    // The dialog panel is the dialog's outermost widget, which a search below it does not find.
    IControlView* panel = dialog ? dialog->GetDialogView() : nullptr;
    if (panel == nullptr || panel->GetWidgetID() != kConnectDialogPanel) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "dialogPanel");
        return;
    }
    InterfacePtr<IControlView> area(QueryDialogWidget(kConnectProxyArea));
    InterfacePtr<IControlView> ok(QueryDialogWidget(kOKButtonWidgetID));
    if (!area || !ok) {
        dtpAssert::method(__FILE__, __LINE__, __func__, !area ? "proxyArea" : "okButton");
        return;
    }
    panel->Enable();
    area->Enable();
    ok->Enable();
    const PMRect areaFrame = area->GetFrame();
    const int32_t buttonHeight = static_cast<int32_t>(ok->GetFrame().Height());
    // The value is measured from the panel's top. With the area from 100 to 200 and a button 20
    // high, it is 200 + 5 + 20 + 5 = 230 when shown and 100 + 20 + 5 = 125 when hidden.
    const double bottom = show ? areaFrame.Bottom() + kConnectGap + buttonHeight + kConnectGap : areaFrame.Top() + buttonHeight + kConnectGap;
    const PMRect frame = panel->GetFrame();
    panel->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Right(), frame.Top() + bottom));
    // The buttons keep to the bottom edge, as the host's dialogs keep them.
    for (const WidgetID id : {kOKButtonWidgetID, kCancelButtonWidgetID}) {
        InterfacePtr<IControlView> button(QueryDialogWidget(id));
        if (!button) continue;
        const PMRect at = button->GetFrame();
        // Button frames are relative to the panel, so the panel's own top is not added here. In
        // the example the buttons span 205 to 225 when shown and 100 to 120 when hidden, where
        // they take the area's place.
        button->SetFrame(PMRect(at.Left(), bottom - kConnectGap - at.Height(), at.Right(), bottom - kConnectGap));
    }
    area->Show(show);
    // Walks the id range that holds the four proxy input fields; an id with no widget is skipped.
    for (uint32_t id = 0xa7b2a; id <= 0xa7b32; ++id) {
        InterfacePtr<IControlView> widget(QueryDialogWidget(WidgetID{id}));
        if (widget) widget->Show(show);
    }
}

void inKARNUIConnectDBDialogController::validateUserPasswordField() {
    // The stored user is empty until a login succeeds, so before then any non-empty name clears
    // both passwords. An unchanged name leaves them as typed.
    if (textOf(kConnectUser) == fOldUser) return;
    SetTextControlData(kConnectPassword, PMString());
    SetTextControlData(kConnectProxyPassword, PMString());
}

void inKARNUIConnectDBDialogController::validateProxyPasswordField() {
    if (textOf(kConnectProxyUser) == fOldProxyUser) return;
    SetTextControlData(kConnectProxyPassword, PMString());
}
