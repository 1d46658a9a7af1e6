/*
 * Gives script tests a session with a probe object that reports what the engine passed to it. The
 * ScriptSession constructor registers the script classes, takes the utilities and adds the probe's
 * names to the info table; run then writes a script to a file, runs it and keeps its texts. Calls
 * the script makes on app.probe arrive at TestProvider, which notes echo's arguments in one static
 * record. That record outlives a test, so the constructor clears it.
 */
#include "ScriptTestSupport.h"

#include "host/doc/DocumentClasses.h"
#include "host/script/IScript.h"
#include "host/session/Session.h"

#include <fstream>

namespace scripttest {

ProbeCalls& probeCalls() {
    static ProbeCalls calls;
    return calls;
}

ErrorCode TestProvider::HandleMethod(ScriptID method, IScriptRequestData* data, IScript* target) {
    if (method == kEchoMethod) {
        ScriptData first;
        // The code is ignored on purpose: for echo(undefined, 1) the value stays at kind None,
        // which is recorded and returned like any other.
        data->ExtractRequestData(kFirstParameter, first);
        probeCalls().kinds.push_back(first.GetKind());
        PMString text;
        // Written only when the argument converts to text, so after echo(2) an earlier text would
        // still be there.
        if (first.GetPMString(text) == kSuccess) probeCalls().text = text.GetUTF16();
        probeCalls().hadFirst = data->IsParameterPresent(kFirstParameter);
        probeCalls().hadSecond = data->IsParameterPresent(kSecondParameter);
        return data->AppendReturnData(target, method, first);
    }
    // Differs from kFailure, so a test can recognise this very code in the script's error message.
    if (method == kFailMethod) return 0x1234;
    if (method == kBusyMethod) {
        // Asked while the calling script is still inside this method, so a call from a script
        // answers true.
        InterfacePtr<IScriptUtils> utils(dynamic_cast<IScriptUtils*>(Session::Current()->QueryUtils(IID_ISCRIPTUTILS)));
        ScriptData busy;
        busy.SetBoolean(utils->IsAnyScriptExecuting());
        return data->AppendReturnData(target, method, busy);
    }
    if (method == kRunMethod) {
        ScriptData text;
        PMString script;
        if (data->ExtractRequestData(kFirstParameter, text) != kSuccess || text.GetPMString(script) != kSuccess)
            return kFailure;
        InterfacePtr<IScriptUtils> utils(dynamic_cast<IScriptUtils*>(Session::Current()->QueryUtils(IID_ISCRIPTUTILS)));
        // The runner is chosen by the file's name, so a .jsx name is enough; RunScript takes the
        // text itself and nothing is written under that name.
        InterfacePtr<IScriptRunner> runner(utils->QueryScriptRunner(IDFile("nested.jsx")));
        RunScriptParams params(runner);
        params.SetShowErrorAlert(false);
        ScriptData answer;
        // A failed inner script becomes an ordinary text answer, so the outer script goes on and
        // can inspect the message.
        answer.SetPMString(runner->RunScript(script, params) == kSuccess
                               ? params.GetResult()
                               : PMString("failed: " + params.GetErrorMessage().GetUTF8String(), false));
        return data->AppendReturnData(target, method, answer);
    }
    return PrefsScriptProvider::HandleMethod(method, data, target);
}

ErrorCode TestProvider::AccessProperty(ScriptID property, IScriptRequestData* data, IScript* target) {
    if (property != kLabelProperty) return PrefsScriptProvider::AccessProperty(property, data, target);
    // Refusing the set with kFailure ends the script that tried it.
    if (!data->IsPropertyGet()) return kFailure;
    ScriptData label;
    label.SetPMString(PMString("probe label", false));
    return data->AppendReturnData(target, property, label);
}

void registerTestProvider(Session& session) {
    ObjectModel& model = session.GetObjectModel();
    model.RegisterImplementation(kTestProviderImpl, "kTestProviderImpl", &MakeImplementation<TestProvider>);
    InterfacePtr<IScriptUtils> utils(dynamic_cast<IScriptUtils*>(session.QueryUtils(IID_ISCRIPTUTILS)));
    ScriptInfoManager& table = *utils->GetScriptInfoTable();
    // The probe hangs on the application class and the entries below on the probe class, which is
    // why scripts write app.probe.echo. The true on "second" lets echo(2) go without it.
    table.AddElement({kProbeProperty, "probe", ScriptElementKind::Property, kApplicationScriptClass, kTestProviderImpl, {}});
    table.AddElement({kEchoMethod, "echo", ScriptElementKind::Method, kProbeClass, kTestProviderImpl,
                      {{kFirstParameter, "first", false}, {kSecondParameter, "second", true}}});
    table.AddElement({kFailMethod, "fail", ScriptElementKind::Method, kProbeClass, kTestProviderImpl, {}});
    table.AddElement({kBusyMethod, "busy", ScriptElementKind::Method, kProbeClass, kTestProviderImpl, {}});
    table.AddElement({kRunMethod, "run", ScriptElementKind::Method, kProbeClass, kTestProviderImpl,
                      {{kFirstParameter, "text", false}}});
    table.AddElement({kLabelProperty, "label", ScriptElementKind::Property, kProbeClass, kTestProviderImpl, {}});
}

ScriptSession::ScriptSession() {
    probeCalls() = ProbeCalls();
    // Goes before the query for the utilities: a plain session answers that query too, but these
    // tests need the utilities with the engine behind them.
    RegisterScriptClasses(fDocuments.GetSession().GetObjectModel());
    fUtils.reset(dynamic_cast<IScriptUtils*>(fDocuments.GetSession().QueryUtils(IID_ISCRIPTUTILS)));
    registerTestProvider(fDocuments.GetSession());
}

ErrorCode ScriptSession::run(const std::string& script, RunScriptParams* given, bool showError) {
    const IDFile file(fDocuments.Path("test.jsx"));
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // RunFile reads it. Opening truncates, so a shorter script leaves no tail of the previous one.
    std::ofstream(file.GetPath(), std::ios::binary) << script;
    InterfacePtr<IScriptRunner> runner(fUtils->QueryScriptRunner(file));
    if (runner == nullptr) return kFailure;
    RunScriptParams own(runner);
    RunScriptParams& params = given != nullptr ? *given : own;
    params.SetShowErrorAlert(showError);
    const ErrorCode code = runner->RunFile(file, params);
    // Copied after a failure as well, since tests read error() then. Without a runner the early
    // return keeps the texts of the run before.
    fResult = params.GetResult().GetUTF8String();
    fError = params.GetErrorMessage().GetUTF8String();
    return code;
}

}  // namespace scripttest
