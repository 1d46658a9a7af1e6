#pragma once

#include "host/core/StandaloneImpl.h"
#include "host/script/IScriptRunner.h"

class ScriptEngineUtils;

// Runs a script in the session's Duktape heap, in a global environment of its own (see
// DuktapeHeap). The global "app" is the application's
// scripting object; every scripting object's members are those of the script-info table
// for its class, answered by their providers: a property is read or set through
// AccessProperty, a method is called through HandleMethod with the arguments in the order
// of the method's parameters (those left out are absent; numbers become reals, arrays lists).
// A thrown error or a provider's result other than kSuccess ends the script.
class DuktapeScriptRunner : public StandaloneImpl<IScriptRunner> {
public:
    explicit DuktapeScriptRunner(ScriptEngineUtils& engine);
    ~DuktapeScriptRunner() override;

    ErrorCode RunFile(const IDFile& file, RunScriptParams& params) override;
    ErrorCode RunScript(const PMString& script, RunScriptParams& params) override;

private:
    // The file when given, else the source text.
    ErrorCode Run(const IDFile* file, const std::string& source, RunScriptParams& params);

    ScriptEngineUtils& fEngine;
};
