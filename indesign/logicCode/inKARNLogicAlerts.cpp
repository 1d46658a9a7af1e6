// The host halves of the error report, alert and question front-ends in the logic plug-in:
// they log under the caller's category and location and show the host's alerts.

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/core/PMString.h"
#include "host/db/UIDRef.h"
#include "host/session/Alerts.h"
#include "host/session/IScriptUtils.h"
#include "host/session/Session.h"
#include "indesign/common/IinKARNUIServices.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

namespace {

// The alert icon of questions.
constexpr int32_t kQuestionIcon = 4;

// The key's text from the host's string tables; the key itself when it has none.
std::wstring translate(const std::string& key) {
    PMString text(std::string_view(key), true);
    text.Translate();
    return dtpKARNStringUtils::fromUTF16(text.GetUTF16());
}

PMString shown(const std::wstring& text) {
    return PMString(std::string_view(dtpKARNStringUtils::toUTF8(text)), false);
}

// The text and, when there is one, the detail on a second line.
PMString shown(const std::wstring& text, const std::wstring& detail) {
    return shown(detail.empty() ? text : text + L"\n" + detail);
}

std::wstring withDetail(const std::wstring& text, const std::wstring& detail) {
    return text + L" [" + detail + L"]";
}

void log(const dtpLogError& call, dtpLog::LogLevel level, const std::wstring& text, bool keep) {
    dtpLog::it().log(level, call.getCategory(), call.getSuffix(), text, keep);
}

void showByLevel(dtpLog::LogLevel level, const PMString& message) {
    if (level == dtpLog::Error) {
        Alerts::ErrorAlert(message);
    } else if (level == dtpLog::Warning) {
        Alerts::WarningAlert(message);
    } else {
        Alerts::InformationAlert(message);
    }
}

bool ask(const PMString& message) {
    return Alerts::ModalAlert(message, PMString("OK"), PMString("Cancel"), PMString(), 1, kQuestionIcon) == 1;
}

// An interface of the host's utilities object; null without a session or the interface.
template <class Interface>
InterfacePtr<Interface> queryUtils(PMIID iid) {
    Session* session = Session::Current();
    IPMUnknown* found = session != nullptr ? session->QueryUtils(iid) : nullptr;
    return InterfacePtr<Interface>(static_cast<Interface*>(found));
}

// The user-interface plug-in's services; null when it is not loaded.
InterfacePtr<IinKARNUIServices> uiServices() {
    return queryUtils<IinKARNUIServices>(IID_IINKARNUISERVICES);
}

// Any of the host's script managers running a script; none without script utilities.
bool scriptRunning() {
    InterfacePtr<IScriptUtils> scripts = queryUtils<IScriptUtils>(IID_ISCRIPTUTILS);
    if (!scripts) return false;
    for (const IScriptManager* manager : scripts->GetScriptManagers()) {
        if (manager->IsExecuting()) return true;
    }
    return false;
}

// The host reference of the item an identity names; no identity selects nothing.
UIDRef itemReference(const dtpPageItemIDData* item) {
    return item != nullptr ? inKARNLogicUtils::getUIDRef(*item) : UIDRef();
}

}  // namespace

void dtpReportError::operator()(const char* text) const {
    const std::string message = text != nullptr ? text : "";
    dtpLog::it().log(dtpLog::Error, getCategory(), getSuffix(), message, true);
    Alerts::ErrorAlert(PMString(std::string_view(message), false));
}

bool dtpShowQuestion::operator()(const std::string& key) const {
    const std::wstring text = translate(key);
    log(*this, dtpLog::Info, text, true);
    return ask(shown(text));
}

bool dtpShowQuestion::operator()(const std::string& key, const std::wstring& detail) const {
    const std::wstring text = translate(key);
    log(*this, dtpLog::Info, withDetail(text, detail), true);
    return ask(shown(text, detail));
}

bool dtpShowQuestion::operator()(const std::string& key, const dtpPageItemIDData* item) const {
    if (InterfacePtr<IinKARNUIServices> services = uiServices()) services->selectPageItem(itemReference(item));
    return (*this)(key);
}

int dtpShowAlert::operator()(const std::string& key, const std::string& first, const std::string& second,
                             const std::string& third, const dtpPageItemIDData* item, int defaultResult,
                             bool keep) const {
    log(*this, dtpLog::Info, translate(key), true);
    InterfacePtr<IinKARNUIServices> services = uiServices();
    const UIDRef reference = itemReference(item);
    // The plug-in's dialog would wait for a user that a running script does not have.
    if (!services || scriptRunning()) {
        (*this)(key, keep, dtpLog::Error);
        return defaultResult;
    }
    services->setAlertResult(defaultResult);
    return services->showAlert(key.c_str(), first.c_str(), second.c_str(), third.c_str(), reference);
}

void dtpShowAlert::operator()(const std::string& key, bool keep, dtpLog::LogLevel level) const {
    const std::wstring text = translate(key);
    log(*this, level, text, keep);
    showByLevel(level, shown(text));
}

void dtpShowAlert::operator()(const std::string& key, const std::wstring& detail, dtpLog::LogLevel level) const {
    const std::wstring text = translate(key);
    log(*this, level, withDetail(text, detail), true);
    showByLevel(level, shown(text, detail));
}
