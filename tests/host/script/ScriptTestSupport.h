#pragma once

// A document session with the scripting engine registered, a test provider answering a small
// vocabulary of its own, and a run of script text with the engine's runner.

#include "host/core/InterfacePtr.h"
#include "host/doc/testsupport/DocumentSession.h"
#include "host/script/IScript.h"
#include "host/script/IScriptRequestData.h"
#include "host/script/IScriptRunner.h"
#include "host/script/PrefsScriptProvider.h"
#include "host/script/ScriptClasses.h"
#include "host/script/ScriptInfoManager.h"
#include "host/session/IScriptUtils.h"
#include "host/session/ScriptUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scripttest {

inline constexpr ImplementationID kTestProviderImpl{0x77F0};
inline constexpr ScriptID kProbeClass = FourCharCode("tPrb");
inline constexpr ScriptID kProbeProperty = FourCharCode("tPrp");
inline constexpr ScriptID kEchoMethod = FourCharCode("tEch");
inline constexpr ScriptID kFailMethod = FourCharCode("tFal");
inline constexpr ScriptID kBusyMethod = FourCharCode("tBsy");
inline constexpr ScriptID kRunMethod = FourCharCode("tRun");
inline constexpr ScriptID kLabelProperty = FourCharCode("tLbl");
inline constexpr ScriptID kFirstParameter = FourCharCode("tPa1");
inline constexpr ScriptID kSecondParameter = FourCharCode("tPa2");

// What the test provider was last asked.
struct ProbeCalls {
    std::vector<ScriptData::Kind> kinds;  // of the echo's first parameter, per call
    std::u16string text;                  // the echo's last first parameter, when a text
    bool hadFirst = false;
    bool hadSecond = false;
    bool executingDuringCall = false;
};

ProbeCalls& probeCalls();

// A preference object "probe" of the application: echo(first, second?) returns its first
// argument, fail() answers 0x1234, busy() tells whether a script is executing, run(text) runs
// the text as a script of its own inside the calling one and returns its result or, when it
// failed, "failed: " and the message; label is a text property that refuses to be set.
class TestProvider : public PrefsScriptProvider {
public:
    explicit TestProvider(HostObject& owner) : PrefsScriptProvider(owner) {
        DefinePreference(kProbeClass, kProbeProperty, kApplicationScriptClass);
    }

    ErrorCode HandleMethod(ScriptID method, IScriptRequestData* data, IScript* target) override;
    ErrorCode AccessProperty(ScriptID property, IScriptRequestData* data, IScript* target) override;
};

void registerTestProvider(Session& session);

class ScriptSession : public ::testing::Test {
protected:
    ScriptSession();

    IScriptUtils& utils() { return *fUtils; }
    // Runs the text as a ".jsx" file of the session's folder.
    ErrorCode run(const std::string& script, RunScriptParams* params = nullptr, bool showError = true);
    std::string result() const { return fResult; }
    std::string error() const { return fError; }

    docfixture::DocumentSession fDocuments;
    InterfacePtr<IScriptUtils> fUtils;
    std::string fResult;
    std::string fError;
};

}  // namespace scripttest
