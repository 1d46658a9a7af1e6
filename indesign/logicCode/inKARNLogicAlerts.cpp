// The host halves of the error report, alert and question front-ends in the logic plug-in:
// they log under the caller's category and location and show the host's alerts.

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/core/PMString.h"
#include "host/session/Alerts.h"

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
