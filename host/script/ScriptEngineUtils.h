#pragma once

#include "host/script/DuktapeBridge.h"
#include "host/script/ScriptInfoManager.h"
#include "host/session/ScriptUtils.h"

#include <map>
#include <memory>

class HostObject;
class IScriptProvider;

// The script utilities of a host with the scripting engine: runners of ".jsx" and ".jsxbin"
// files (both as text: there is no compiled form here), the script-info table, the engine's
// script manager and its providers, one of each implementation for the session.
class ScriptEngineUtils : public ScriptUtilsImpl {
public:
    explicit ScriptEngineUtils(HostObject& owner);
    ~ScriptEngineUtils() override;

    IScriptRunner* QueryScriptRunner(const IDFile& file) const override;
    const ScriptInfoManager* GetScriptInfoManager(const IScriptRequestData* request) const override;
    ScriptInfoManager* GetScriptInfoTable() override { return &fTable; }

    const ScriptInfoManager& GetTable() const { return fTable; }
    ScriptManager& GetScriptManager() { return fManager; }
    // The provider of the implementation, made on first use; null when the implementation is
    // unknown or is no provider.
    IScriptProvider* GetProvider(ImplementationID impl);
    // The engine heap every run of the session shares, started on first use.
    DuktapeHeap& GetHeap();
    // The heap when a run has started it; null before.
    const DuktapeHeap* FindHeap() const { return fHeap.get(); }

private:
    struct ProviderDeleter {
        void operator()(IScriptProvider* provider) const;
    };

    ScriptInfoManager fTable;
    ScriptManager fManager;
    HostObject* fProviderHome = nullptr;
    std::map<ImplementationID, std::unique_ptr<IScriptProvider, ProviderDeleter>> fProviders;
    std::unique_ptr<DuktapeHeap> fHeap;
};
