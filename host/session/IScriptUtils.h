#pragma once

#include "host/core/IPMUnknown.h"
#include "host/session/SessionIDs.h"

#include <vector>

// A scripting engine's manager as the host lists it: whether it is running a script now.
class IScriptManager {
public:
    virtual ~IScriptManager() = default;
    virtual bool IsExecuting() const = 0;
};

// The host's script utilities on the utilities object: the script managers of its
// scripting engines. An engine adds its manager when it starts and removes it before the
// manager goes; the utilities do not own them.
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
};
