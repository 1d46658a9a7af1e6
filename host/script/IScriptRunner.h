#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/IDFile.h"
#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/script/ScriptIDs.h"

class IScriptRunner;

// The settings of one run and what it gave: the script's result as text, or the message of
// the error that ended it.
class RunScriptParams {
public:
    explicit RunScriptParams(IScriptRunner* runner) : fRunner(runner) {}

    IScriptRunner* GetRunner() const { return fRunner; }
    void SetInvokeDebugger(bool invoke) { fInvokeDebugger = invoke; }
    bool GetInvokeDebugger() const { return fInvokeDebugger; }
    // On: an error that ends the script is shown as the host's error alert.
    void SetShowErrorAlert(bool show) { fShowErrorAlert = show; }
    bool GetShowErrorAlert() const { return fShowErrorAlert; }

    void SetResult(const PMString& result) { fResult = result; }
    const PMString& GetResult() const { return fResult; }
    void SetErrorMessage(const PMString& message) { fErrorMessage = message; }
    const PMString& GetErrorMessage() const { return fErrorMessage; }

private:
    IScriptRunner* fRunner;
    bool fInvokeDebugger = false;
    bool fShowErrorAlert = true;
    PMString fResult{std::string_view(), false};
    PMString fErrorMessage{std::string_view(), false};
};

// Runs scripts of one engine. The engine's script manager is executing for the time of a
// run.
class IScriptRunner : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISCRIPTRUNNER;

    // kSuccess when the script ran to its end; kFailure when it could not be read or an
    // error ended it (the message is in the parameters).
    virtual ErrorCode RunFile(const IDFile& file, RunScriptParams& params) = 0;
    virtual ErrorCode RunScript(const PMString& script, RunScriptParams& params) = 0;
};
