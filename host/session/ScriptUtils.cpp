/*
 * Keeps the list of script managers and finds the user's scripts folder through the current
 * session.
 */
#include "host/session/ScriptUtils.h"

#include "host/session/Session.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

void ScriptUtilsImpl::AddScriptManager(IScriptManager* manager) {
    // Null must stay out, since IsAnyScriptExecuting calls every entry unchecked.
    if (manager != nullptr && std::find(fManagers.begin(), fManagers.end(), manager) == fManagers.end())
        fManagers.push_back(manager);
}

void ScriptUtilsImpl::RemoveScriptManager(IScriptManager* manager) {
    // A manager that is not listed changes nothing.
    fManagers.erase(std::remove(fManagers.begin(), fManagers.end(), manager), fManagers.end());
}

bool ScriptUtilsImpl::IsAnyScriptExecuting() const {
    return std::any_of(fManagers.begin(), fManagers.end(), [](const IScriptManager* m) { return m->IsExecuting(); });
}

ErrorCode ScriptUtilsImpl::GetScriptsFolder(IDFile& folder, int32_t domain) const {
    const Session* session = Session::Current();
    if (domain != 1 || session == nullptr) return kFailure;
    const IDFile candidate = session->GetHomeFolder().Append("Scripts");
    // With the error code given, a failed lookup does not throw but counts as no folder.
    std::error_code ec;
    if (!std::filesystem::is_directory(candidate.GetPath(), ec)) return kFailure;
    folder = candidate;
    return kSuccess;
}
