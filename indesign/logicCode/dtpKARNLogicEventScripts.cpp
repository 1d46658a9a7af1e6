#include "indesign/logicCode/dtpKARNLogicEventScripts.h"

#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessFolderChange.h"
#include "generic/dtpProcessReset.h"
#include "generic/dtpWorkingFiles.h"
#include "files/HeldFolder.h"
#include "files/TrustedFile.h"
#include "host/core/IDFile.h"
#include "host/core/InterfacePtr.h"
#include "host/script/IScriptRunner.h"
#include "host/session/IScriptUtils.h"
#include "host/session/Session.h"
#include "indesign/common/MacFileSystemIterator.h"
#include "indesign/logicCode/dtpScriptFolderObserver.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

DTP_LOG_AS_PART_OF("dtpKARNLogicEvent.cpp");

namespace {

constexpr const char* kTraceCategory = "dtpKARNLogicEvent";

struct ScriptFile {
    IDFile file;
    std::set<std::wstring> filter;
};

struct State {
    // By file name with extension.
    std::map<std::wstring, ScriptFile> scriptFiles;
    // The active file by its name: a rescan replaces every entry, so the active one is looked
    // up again rather than held.
    std::optional<std::wstring> activeFile;
    bool showError = true;
    bool invokeDebugger = false;
    bool scanned = false;
    // The host's handler folder, when the scripts are taken from it: each script is opened by
    // its name in the folder held, never through a link.
    std::shared_ptr<const HeldFolder> hostFolder;
};

State& state() {
    static State instance;
    return instance;
}

const dtpProcessReset::Registration kResetEventScripts([] { state() = State(); });

InterfacePtr<IScriptUtils> scriptUtils() {
    Session* session = Session::Current();
    IPMUnknown* found = session != nullptr ? session->QueryUtils(IID_ISCRIPTUTILS) : nullptr;
    auto* utils = dynamic_cast<IScriptUtils*>(found);
    if (utils == nullptr && found != nullptr) found->Release();
    return InterfacePtr<IScriptUtils>(utils);
}

bool isFolder(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

std::set<std::wstring> defaultFilter() {
    const dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
    return {events->getEventName(dtpKARNLogicEvent::NotifyItemPickupEvent),
            events->getEventName(dtpKARNLogicEvent::AfterSetRowDataEvent),
            events->getEventName(dtpKARNLogicEvent::PerformTableMountPluginEvent)};
}

// The "scripts" working folder, or "KARNEventHandlers" in the host's scripts folder when the
// working folder is not there. That one is taken only as the host takes its own folders (see
// HeldFolder::openOwn), and held: a folder another user may write in, or reached through a link
// another user made, is refused in the log, and no script of it is run. Empty when no folder
// is taken.
std::optional<IDFile> handlerFolder(std::shared_ptr<const HeldFolder>& held) {
    held.reset();
    const std::string scripts = dtpKARNStringUtils::toUTF8(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::ScriptFolder));
    if (isFolder(scripts)) return IDFile(scripts);
    IDFile hostScripts;
    InterfacePtr<IScriptUtils> utils = scriptUtils();
    if (utils == nullptr || utils->GetScriptsFolder(hostScripts, 1) != kSuccess) return std::nullopt;
    const IDFile folder = hostScripts.Append("KARNEventHandlers");
    if (!isFolder(folder.GetPath())) return std::nullopt;
    std::string why;
    held = HeldFolder::openOwn(folder.GetPath(), false, why);
    if (held) return folder;
    dtpLogMessage::error(__FILE__, __LINE__, __func__,
                         "The handler scripts folder %s/ cannot be used: %s; no handler script in it is run\n",
                         folder.GetPath().c_str(), why.empty() ? std::strerror(errno) : why.c_str());
    return std::nullopt;
}

// Whether the handler script may be run; told in the log when not. What it does runs as the
// user: a script another user owns or may write is theirs to fill.
bool trusted(const IDFile& file) {
    const std::shared_ptr<const HeldFolder>& held = state().hostFolder;
    const int descriptor = held ? (held->inPlace() ? held->openFile(file.GetFileName(), HeldFolder::Access::Read) : -1)
                                : dtpWorkingFiles::openNamed(dtpKARNStringUtils::fromUTF8(file.GetPath()));
    const std::string refusal =
        descriptor < 0 ? std::string("cannot be opened as a plain file of one name") : TrustedFile::refusal(descriptor);
    if (descriptor >= 0) ::close(descriptor);
    if (refusal.empty()) return true;
    dtpLogMessage::error(__FILE__, __LINE__, __func__, "The handler script %s %s; it is not run\n",
                         file.GetPath().c_str(), refusal.c_str());
    return false;
}

ScriptFile* activeEntry() {
    State& s = state();
    if (!s.activeFile) return nullptr;
    const auto found = s.scriptFiles.find(*s.activeFile);
    return found != s.scriptFiles.end() ? &found->second : nullptr;
}

}  // namespace

void dtpKARNLogicEventScripts::rescan() {
    State& s = state();
    s.scriptFiles.clear();
    const std::optional<IDFile> folder = handlerFolder(s.hostFolder);
    if (!folder || !isFolder(folder->GetPath())) return;
    const std::set<std::wstring> filter = defaultFilter();
    MacFileSystemIterator iterator;
    iterator.setStartingPath(*folder, std::wstring());
    IDFile entry;
    for (bool more = iterator.findFirstFile(entry); more; more = iterator.findNextFile(entry)) {
        if (iterator.isDirectory(entry)) continue;
        const std::string extension = std::filesystem::path(entry.GetPath()).extension().string();
        if (extension != ".jsx" && extension != ".jsxbin") continue;
        if (!trusted(entry)) continue;
        s.scriptFiles[dtpKARNStringUtils::fromUTF8(entry.GetFileName())] = ScriptFile{entry, filter};
    }
}

void dtpKARNLogicEventScripts::lookUp(const std::wstring& name) {
    State& s = state();
    if (!s.scanned) {
        s.scanned = true;
        dtpScriptFolderObserver::it().update(&dtpProcessFolderChange::it);
    }
    // Names come from the server and from scripts: they are only keys of what was read.
    if (name.empty() || !s.scriptFiles.contains(name))
        s.activeFile.reset();
    else
        s.activeFile = name;
}

bool dtpKARNLogicEventScripts::hasActiveFile() {
    return activeEntry() != nullptr;
}

void dtpKARNLogicEventScripts::runActive(const std::wstring& eventName) {
    const ScriptFile* active = activeEntry();
    if (active == nullptr || active->filter.contains(eventName)) return;
    const IDFile file = active->file;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file.GetPath(), ec)) return;
    // Looked at again before each run: the file may have changed since the folder was read.
    if (!trusted(file)) return;
    const dtpPerformance::Item timing(dtpPerformance::ScriptCall, eventName, std::wstring());
    const std::string fileName = file.GetFileName();
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kTraceCategory, "calling script file %s event %ls\n",
                         fileName.c_str(), eventName.c_str());
    InterfacePtr<IScriptUtils> utils = scriptUtils();
    InterfacePtr<IScriptRunner> runner(utils != nullptr ? utils->QueryScriptRunner(file) : nullptr);
    if (runner == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "scriptRunner");
        return;
    }
    RunScriptParams params(runner);
    params.SetInvokeDebugger(state().invokeDebugger);
    params.SetShowErrorAlert(state().showError);
    const ErrorCode ran = runner->RunFile(file, params);
    // A server has nobody to see the engine's alert: the error goes to the log.
    if (ran != kSuccess && dtpKARNUtils::runningAsServer()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Handler script %s failed for event %ls: %s\n",
                             fileName.c_str(), eventName.c_str(), params.GetErrorMessage().GetUTF8String().c_str());
    }
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kTraceCategory, "done script file %s\n", fileName.c_str());
}

bool dtpKARNLogicEventScripts::addToActiveFilter(const std::wstring& eventName) {
    ScriptFile* active = activeEntry();
    if (active == nullptr) return false;
    active->filter.insert(eventName);
    return true;
}

bool dtpKARNLogicEventScripts::removeFromActiveFilter(const std::wstring& eventName) {
    ScriptFile* active = activeEntry();
    if (active == nullptr) return false;
    active->filter.erase(eventName);
    return true;
}

bool dtpKARNLogicEventScripts::showError() {
    return state().showError;
}

void dtpKARNLogicEventScripts::setShowError(bool show) {
    state().showError = show;
}

bool dtpKARNLogicEventScripts::invokeDebugger() {
    return state().invokeDebugger;
}

void dtpKARNLogicEventScripts::setInvokeDebugger(bool invoke) {
    state().invokeDebugger = invoke;
}
