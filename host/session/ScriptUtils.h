/*
 * Counts nested script runs and keeps the list of script managers that the utilities object
 * offers. ScriptManager answers for one engine, while ScriptUtilsImpl holds plain pointers to the
 * managers added to it. Begin and end calls must pair up, or an engine goes on reporting that it
 * executes.
 */
#pragma once

#include "host/core/HostImpl.h"
#include "host/session/IScriptUtils.h"

// The script manager of one scripting engine: its runner sets it executing for the time
// it runs a script (nested runs count).
class ScriptManager : public IScriptManager {
public:
    bool IsExecuting() const override { return fRunning > 0; }
    void BeginExecution() { ++fRunning; }
    void EndExecution() {
        // A surplus end stops at zero; from -1 the next run would only reach 0 and go unnoticed.
        if (fRunning > 0) --fRunning;
    }

private:
    int fRunning = 0;
};

class ScriptUtilsImpl : public HostImpl<IScriptUtils> {
public:
    explicit ScriptUtilsImpl(HostObject& owner) : HostImpl<IScriptUtils>(owner) {}

    std::vector<IScriptManager*> GetScriptManagers() const override { return fManagers; }
    void AddScriptManager(IScriptManager* manager) override;
    void RemoveScriptManager(IScriptManager* manager) override;
    bool IsAnyScriptExecuting() const override;
    ErrorCode GetScriptsFolder(IDFile& folder, int32_t domain) const override;
    IScriptRunner* QueryScriptRunner(const IDFile&) const override { return nullptr; }
    const ScriptInfoManager* GetScriptInfoManager(const IScriptRequestData*) const override { return nullptr; }
    ScriptInfoManager* GetScriptInfoTable() override { return nullptr; }

private:
    std::vector<IScriptManager*> fManagers;
};
