// The host half of the foundation in the user-interface plug-in. The log reads and stores
// the application data; here both go through the host to the data the logic plug-in keeps on
// the session workspace, and to its set-application-data command.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringSupport.h"
#include "host/core/PMString.h"
#include <string_view>
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "indesign/logicCode/IinKARNLogicCmd.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpReportFailedCall.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/InterfacePtr.h"
#include "host/db/UIDList.h"
#include "host/session/Alerts.h"
#include "host/session/ISession.h"
#include "host/session/Session.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "host/ui/ILayoutUIUtils.h"
#include "indesign/logicCode/IinKARNLogicAppPersistData.h"
#include "indesign/logicCode/IinKARNLogicDocPersistData.h"
#include "indesign/logicCode/inKARNLogicIDs.h"

#include <limits>

const dtpKARNAppDataHolder& dtpKARNUtils::getKARNAppDataHolder(bool) {
    // What the plug-in works with when the logic plug-in keeps no application data.
    static const dtpKARNAppDataHolder fallback;
    Session* session = Session::Current();
    InterfacePtr<IinKARNLogicAppPersistData> data(session ? session->GetWorkspaceRef() : UIDRef(),
                                                  IID_IINKARNLOGICAPPPERSISTDATA);
    // The workspace holds its data as long as the session lives.
    return data ? data->getData() : fallback;
}

void dtpKARNUtils::setKARNAppDataHolder(const dtpKARNAppDataHolder& holder) {
    Session* session = Session::Current();
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNSetAppDataCmdBoss));
    InterfacePtr<IinKARNLogicAppPersistData> data(command, IID_IINKARNLOGICAPPPERSISTDATA);
    if (!session || !data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setDataCmd");
        return;
    }
    data->setData(holder);
    command->SetItemList(UIDList(session->GetWorkspaceRef()));
    CmdUtils::ProcessCommand(command);
}

// While a user's action collects its failures, a report's text (the program's own, not the
// user's) goes to the log alone and an error alert's text to the action, which tells it once.
void dtpReportError::operator()(const char* text) const {
    const std::string message = text != nullptr ? text : "";
    dtpLog::it().log(dtpLog::Error, getCategory(), getSuffix(), message, true);
    if (dtpUIDBInterface::FailureScope::collect(std::wstring(), dtpKARNStringUtils::fromUTF8Shown(message), true)) return;
    Alerts::ErrorAlert(PMString(std::string_view(message), false));
}

// This plug-in makes no server calls of its own (the logic plug-in makes them): a report that
// reaches it is logged in the transport's text and told in words, as there.
void dtpReportFailedCall::operator()(const std::string& text, const std::wstring& inWords) const {
    dtpLog::it().log(dtpLog::Error, getCategory(), getSuffix(), text, true);
    const std::wstring told = inWords.empty() ? dtpKARNStringUtils::fromUTF8Shown(text) : inWords;
    if (dtpUIDBInterface::FailureScope::collect(told, told, true)) return;
    Alerts::ErrorAlert(PMString(std::string_view(dtpKARNStringUtils::toUTF8(told)), false));
}

namespace {
PMString alertText(const std::wstring& text) {
    return PMString(std::string_view(dtpKARNStringUtils::toUTF8(text)), false);
}

std::wstring translated(const std::string& key) {
    PMString text(std::string_view(key), true);
    text.Translate();
    return dtpKARNStringUtils::fromUTF16(text.GetUTF16());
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
}  // namespace

void dtpShowAlert::operator()(const std::string& key, bool keep, dtpLog::LogLevel level) const {
    const std::wstring text = translated(key);
    dtpLog::it().log(level, getCategory(), getSuffix(), text, keep);
    if (level == dtpLog::Error && dtpUIDBInterface::FailureScope::collect(text, text, false)) return;
    showByLevel(level, alertText(text));
}

void dtpShowAlert::operator()(const std::string& key, const std::wstring& detail, dtpLog::LogLevel level) const {
    const std::wstring text = translated(key);
    dtpLog::it().log(level, getCategory(), getSuffix(), text + L" [" + detail + L"]", true);
    if (level == dtpLog::Error &&
        dtpUIDBInterface::FailureScope::collect(detail.empty() ? text : text + L" " + detail,
                                                detail.empty() ? text : text + L"\n" + detail, false))
        return;
    showByLevel(level, alertText(detail.empty() ? text : text + L"\n" + detail));
}

bool dtpKARNUtils::getKARNDocDataHolder(dtpKARNDocDataHolder& holder) {
    Session* session = Session::Current();
    InterfacePtr<ILayoutUIUtils> layout(
        static_cast<ILayoutUIUtils*>(session != nullptr ? session->QueryUtils(IID_ILAYOUTUIUTILS) : nullptr));
    const UIDRef document = layout ? layout->GetFrontDocument() : UIDRef();
    if (document.GetDataBase() == nullptr) return false;
    InterfacePtr<IinKARNLogicDocPersistData> data(document, IID_IINKARNLOGICDOCPERSISTDATA);
    if (!data) return false;
    holder = data->getData();
    return true;
}

bool dtpKARNUtils::setKARNDocDataHolder(const dtpKARNDocDataHolder& holder) {
    dtpKARNDocDataHolder current;
    if (!getKARNDocDataHolder(current)) return false;
    // The logic plug-in's set-document-data command on the front document.
    inKARNUIUtils::setKARNDocData(holder);
    return true;
}

// Counts handed to the host's 32-bit interfaces (tree children, path lengths): a size that
// does not fit is logged and counts as 0, as in the logic plug-in.
std::int32_t dtpKARNUtils::asInt32(std::uint64_t size) {
    if (size <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return static_cast<std::int32_t>(size);
    dtpLogMessage::error(__FILE__, __LINE__, __func__, "size_t too large for int32 %lu\n", static_cast<unsigned long>(size));
    return 0;
}

int dtpKARNUtils::asInt(std::uint64_t size) {
    if (size <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(size);
    dtpLogMessage::error(__FILE__, __LINE__, __func__, "size_t too large for int %lu\n", static_cast<unsigned long>(size));
    return 0;
}

// The questions of the plug-in's own operations: a modal alert with OK and Cancel, the text
// logged at information level.
namespace {
// The host's question mark.
constexpr int32_t kQuestionIcon = 4;

bool askQuestion(const std::wstring& shownText) {
    return Alerts::ModalAlert(alertText(shownText), PMString("OK"), PMString("Cancel"), PMString(), 1,
                              kQuestionIcon) == 1;
}
}  // namespace

bool dtpShowQuestion::operator()(const std::string& key) const {
    const std::wstring text = translated(key);
    dtpLog::it().log(dtpLog::Info, getCategory(), getSuffix(), text, true);
    return askQuestion(text);
}

bool dtpShowQuestion::operator()(const std::string& key, const std::wstring& detail) const {
    const std::wstring text = translated(key);
    dtpLog::it().log(dtpLog::Info, getCategory(), getSuffix(), text + L" [" + detail + L"]", true);
    return askQuestion(detail.empty() ? text : text.empty() ? detail : text + L"\n" + detail);
}

bool dtpShowQuestion::operator()(const std::string& key, const dtpPageItemIDData*) const { return (*this)(key); }

std::wstring dtpKARNAssetUtils::getAssetLocation() {
    // The logic plug-in knows the server's default location and the user's choice.
    Session* session = Session::Current();
    InterfacePtr<IinKARNLogicCmd> logicCmd(
        static_cast<IinKARNLogicCmd*>(session ? session->QueryUtils(IID_IINKARNLOGICCMD) : nullptr));
    if (!logicCmd) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicCmd");
        return std::wstring();
    }
    return logicCmd->getAssetLocation();
}
