/*
 * Both entry points meet in one function, which clears the outputs, brackets the run with the
 * script manager's begin and end, and turns the heap's true or false into an error code with a
 * result or a message. The runner keeps a reference on the engine, whose heap it borrows for each
 * run.
 */
#include "host/script/DuktapeScriptRunner.h"

#include "host/script/DuktapeBridge.h"
#include "host/script/ScriptEngineUtils.h"
#include "host/session/Alerts.h"

DuktapeScriptRunner::DuktapeScriptRunner(ScriptEngineUtils& engine) : StandaloneImpl<IScriptRunner>(IID_ISCRIPTRUNNER), fEngine(engine) {
    fEngine.AddRef();
}

DuktapeScriptRunner::~DuktapeScriptRunner() {
    fEngine.Release();
}

ErrorCode DuktapeScriptRunner::RunFile(const IDFile& file, RunScriptParams& params) {
    return Run(&file, std::string(), params);
}

ErrorCode DuktapeScriptRunner::RunScript(const PMString& script, RunScriptParams& params) {
    return Run(nullptr, script.GetUTF8String(), params);
}

ErrorCode DuktapeScriptRunner::Run(const IDFile* file, const std::string& source, RunScriptParams& params) {
    // Cleared first, so that parameters used for a second run carry nothing over from the first.
    params.SetResult(PMString(std::string_view(), false));
    params.SetErrorMessage(PMString(std::string_view(), false));
    std::string result;
    std::string error;
    DuktapeHeap& heap = fEngine.GetHeap();
    fEngine.GetScriptManager().BeginExecution();
    const bool ran = file != nullptr ? heap.EvaluateFile(fEngine, file->GetPath(), file->GetFileName(), result, error)
                                     : heap.Evaluate(fEngine, source, "script", result, error);
    // Reached after a failed run too, and before any alert is shown.
    fEngine.GetScriptManager().EndExecution();
    if (!ran) {
        params.SetErrorMessage(PMString(error, false));
        if (params.GetShowErrorAlert()) Alerts::ErrorAlert(PMString(error, false));
        return kFailure;
    }
    params.SetResult(PMString(result, false));
    return kSuccess;
}
