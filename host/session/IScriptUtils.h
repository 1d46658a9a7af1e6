#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/IDFile.h"
#include "host/core/IPMUnknown.h"
#include "host/session/SessionIDs.h"

#include <vector>

// A scripting engine's manager as the host lists it: whether it is running a script now.
class IScriptRequestData;
class IScriptRunner;
class ScriptInfoManager;

class IScriptManager {
public:
    virtual ~IScriptManager() = default;
    virtual bool IsExecuting() const = 0;
};

// The host's script utilities on the utilities object: the script managers of its
// scripting engines, the host's scripts folder, runners for script files and the
// script-info table of a request. An engine adds its manager when it starts and removes it
// before the manager goes; the utilities do not own them. Without a scripting engine
// (host/script) there are no runners and no table.
class IScriptUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISCRIPTUTILS;

    // In the order they were added.
    virtual std::vector<IScriptManager*> GetScriptManagers() const = 0;
    // Adding a manager twice lists it once.
    virtual void AddScriptManager(IScriptManager* manager) = 0;
    virtual void RemoveScriptManager(IScriptManager* manager) = 0;
    // True when any listed manager is running a script.
    virtual bool IsAnyScriptExecuting() const = 0;

    // Domain 1: the user's scripts folder ("Scripts" in the home folder). kSuccess with the
    // folder when it exists; kFailure (folder untouched) otherwise.
    virtual ErrorCode GetScriptsFolder(IDFile& folder, int32_t domain) const = 0;
    // A runner for the file, with a reference for the caller; null when no engine runs
    // files of its kind.
    virtual IScriptRunner* QueryScriptRunner(const IDFile& file) const = 0;
    // The script-info table of the engine that made the request; null without one.
    virtual const ScriptInfoManager* GetScriptInfoManager(const IScriptRequestData* request) const = 0;
    // The table plug-ins register their scripting vocabulary in; null without an engine.
    virtual ScriptInfoManager* GetScriptInfoTable() = 0;
};
