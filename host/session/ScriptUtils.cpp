#include "host/session/ScriptUtils.h"

#include <algorithm>

void ScriptUtilsImpl::AddScriptManager(IScriptManager* manager) {
    if (manager != nullptr && std::find(fManagers.begin(), fManagers.end(), manager) == fManagers.end())
        fManagers.push_back(manager);
}

void ScriptUtilsImpl::RemoveScriptManager(IScriptManager* manager) {
    fManagers.erase(std::remove(fManagers.begin(), fManagers.end(), manager), fManagers.end());
}

bool ScriptUtilsImpl::IsAnyScriptExecuting() const {
    return std::any_of(fManagers.begin(), fManagers.end(), [](const IScriptManager* m) { return m->IsExecuting(); });
}
