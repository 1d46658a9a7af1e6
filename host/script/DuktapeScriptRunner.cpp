#include "host/script/DuktapeScriptRunner.h"

#include "host/script/DuktapeBridge.h"
#include "host/script/ScriptEngineUtils.h"
#include "host/session/Alerts.h"

#include <fstream>
#include <sstream>

DuktapeScriptRunner::DuktapeScriptRunner(ScriptEngineUtils& engine) : StandaloneImpl<IScriptRunner>(IID_ISCRIPTRUNNER), fEngine(engine) {
    fEngine.AddRef();
}

DuktapeScriptRunner::~DuktapeScriptRunner() {
    fEngine.Release();
}

ErrorCode DuktapeScriptRunner::RunFile(const IDFile& file, RunScriptParams& params) {
    std::ifstream in(file.GetPath(), std::ios::binary);
    if (!in) {
        params.SetErrorMessage(PMString("cannot read " + file.GetPath(), false));
        return kFailure;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Run(text.str(), file.GetFileName(), params);
}

ErrorCode DuktapeScriptRunner::RunScript(const PMString& script, RunScriptParams& params) {
    return Run(script.GetUTF8String(), "script", params);
}

ErrorCode DuktapeScriptRunner::Run(const std::string& source, const std::string& fileName, RunScriptParams& params) {
    params.SetResult(PMString(std::string_view(), false));
    params.SetErrorMessage(PMString(std::string_view(), false));
    std::string result;
    std::string error;
    fEngine.GetScriptManager().BeginExecution();
    const bool ran = DuktapeBridge::Evaluate(fEngine, source, fileName, result, error);
    fEngine.GetScriptManager().EndExecution();
    if (!ran) {
        params.SetErrorMessage(PMString(error, false));
        if (params.GetShowErrorAlert()) Alerts::ErrorAlert(PMString(error, false));
        return kFailure;
    }
    params.SetResult(PMString(result, false));
    return kSuccess;
}
