// The host halves of the error report, alert and question front-ends in the logic plug-in:
// they log under the caller's category and location and show the host's alerts.

#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpReportFailedCall.h"
#include "generic/dtpProcessSingleton.h"
#include "host/core/InterfacePtr.h"
#include "host/core/PMString.h"
#include "host/db/UIDRef.h"
#include "host/session/Alerts.h"
#include "host/session/IScriptUtils.h"
#include "host/session/Session.h"
#include "indesign/common/IinKARNUIServices.h"
#include "indesign/logicCode/inKARNLogicFailureCollection.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

#include <algorithm>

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

void addOnce(std::vector<std::wstring>& texts, const std::wstring& text) {
    if (!text.empty() && std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
}

// An error or a warning the user's action collects instead of its own alert: the action tells
// them once, with its step when it failed. A warning is kept as it would have been shown.
bool collected(dtpLog::LogLevel level, const std::wstring& words, const std::wstring& shownWords) {
    inKARNLogicFailureCollection& failures = inKARNLogicFailureCollection::it();
    if (!failures.collecting()) return false;
    if (level == dtpLog::Error) {
        failures.addFailure(words);
        failures.noteAlert(shownWords);
        return true;
    }
    if (level == dtpLog::Warning) {
        failures.addNote(shownWords);
        return true;
    }
    return false;
}

bool collected(dtpLog::LogLevel level, const std::wstring& words) {
    return collected(level, words, words);
}

}  // namespace

inKARNLogicFailureCollection& inKARNLogicFailureCollection::it() {
    return dtpProcessSingleton<inKARNLogicFailureCollection>::get();
}

void inKARNLogicFailureCollection::begin() {
    if (fDepth++ == 0) dtpFailedRequests::it().actionBoundary();
}

inKARNCollectedFailures inKARNLogicFailureCollection::end() {
    if (fDepth == 0 || --fDepth > 0) return {};
    dtpFailedRequests::it().actionBoundary();
    const std::vector<std::wstring> reasons = standing(fServerReasons);
    const std::vector<std::wstring> others = standing(fOtherFailures);
    const bool failed = std::any_of(fServerReasons.begin(), fServerReasons.end(), stands) ||
                        std::any_of(fOtherFailures.begin(), fOtherFailures.end(), stands);
    const bool callsStand = std::any_of(fServerReasons.begin(), fServerReasons.end(), stands);
    inKARNCollectedFailures failures{failed, callsStand, reasons.empty() ? others : reasons, fNotes,
                                     firstStanding(fAlerts), firstStanding(fReports)};
    fServerReasons.clear();
    fOtherFailures.clear();
    fNotes.clear();
    fAlerts.clear();
    fReports.clear();
    return failures;
}

bool inKARNLogicFailureCollection::failedSoFar() const {
    return collecting() && std::any_of(fServerReasons.begin(), fServerReasons.end(), stands);
}

void inKARNLogicFailureCollection::completedSince(const Mark& mark) {
    fOtherFailures.resize(std::min(fOtherFailures.size(), mark.otherFailures));
    fAlerts.resize(std::min(fAlerts.size(), mark.alerts));
}

inKARNLogicFailureCollection::Collected inKARNLogicFailureCollection::collected(const std::wstring& words) {
    const dtpFailedRequests& requests = dtpFailedRequests::it();
    return {words, requests.failingRequest(), requests.failingReader(), requests.now()};
}

bool inKARNLogicFailureCollection::stands(const Collected& failure) {
    return !dtpFailedRequests::it().answeredAfter(failure.request, failure.reader, failure.moment);
}

std::vector<std::wstring> inKARNLogicFailureCollection::standing(const std::vector<Collected>& failures) {
    std::vector<std::wstring> words;
    for (const Collected& failure : failures)
        if (stands(failure)) addOnce(words, failure.words);
    return words;
}

std::wstring inKARNLogicFailureCollection::firstStanding(const std::vector<Collected>& texts) {
    for (const Collected& text : texts)
        if (!text.words.empty() && stands(text)) return text.words;
    return std::wstring();
}

void inKARNLogicFailureCollection::addServerReason(const std::wstring& words) {
    fServerReasons.push_back(collected(words));
}

void inKARNLogicFailureCollection::addFailure(const std::wstring& words) {
    fOtherFailures.push_back(collected(words));
}

void inKARNLogicFailureCollection::addNote(const std::wstring& shown) {
    addOnce(fNotes, shown);
}

void inKARNLogicFailureCollection::noteAlert(const std::wstring& shown) {
    if (!shown.empty()) fAlerts.push_back(collected(shown));
}

void inKARNLogicFailureCollection::noteReport(const std::wstring& text) {
    if (!text.empty()) fReports.push_back(collected(text));
}

void inKARNLogicFailureCollection::alertStepFailed(const char* file, int line, const char* operation,
                                                   const char* key) {
    inKARNLogicFailureCollection& failures = it();
    if (!failures.collecting()) {
        dtpShowAlert::method(file, line, operation, key, dtpLog::Error);
        return;
    }
    const std::wstring text = translate(key);
    log(dtpLogError(file, line, operation), dtpLog::Error, text, true);
    failures.addFailure(std::wstring());
    failures.noteAlert(text);
}

// A report's text is the program's own, not the user's: while an action collects, it goes to the
// log alone and the action tells the failure in words.
void dtpReportError::operator()(const char* text) const {
    const std::string message = text != nullptr ? text : "";
    dtpLog::it().log(dtpLog::Error, getCategory(), getSuffix(), message, true);
    inKARNLogicFailureCollection& failures = inKARNLogicFailureCollection::it();
    if (failures.collecting()) {
        failures.addFailure(std::wstring());
        failures.noteReport(dtpKARNStringUtils::fromUTF8Shown(message));
        return;
    }
    Alerts::ErrorAlert(PMString(std::string_view(message), false));
}

// The log keeps the transport's text; the user reads the failure in words, naming the server's
// operation and address.
void dtpReportFailedCall::operator()(const std::string& text, const std::wstring& inWords) const {
    dtpLog::it().log(dtpLog::Error, getCategory(), getSuffix(), text, true);
    const std::wstring told = inWords.empty() ? dtpKARNStringUtils::fromUTF8Shown(text) : inWords;
    inKARNLogicFailureCollection& failures = inKARNLogicFailureCollection::it();
    if (!failures.collecting()) {
        Alerts::ErrorAlert(shown(told));
        return;
    }
    failures.addServerReason(told);
    failures.noteReport(told);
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
    if (collected(level, text)) return;
    showByLevel(level, shown(text));
}

void dtpShowAlert::operator()(const std::string& key, const std::wstring& detail, dtpLog::LogLevel level) const {
    const std::wstring text = translate(key);
    log(*this, level, withDetail(text, detail), true);
    if (collected(level, detail.empty() ? text : text + L" " + detail, detail.empty() ? text : text + L"\n" + detail))
        return;
    showByLevel(level, shown(text, detail));
}
