#include "ScriptTestSupport.h"

#include "host/script/ScriptEngineUtils.h"
#include "host/session/Session.h"
#include "host/session/UserInteraction.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace scriptrunnertest {

using namespace scripttest;

namespace {

class ScriptRunnerTest : public ScriptSession {
protected:
    // The session's engine heap, once a run has started it.
    const DuktapeHeap& heap() {
        const auto* engine = dynamic_cast<ScriptEngineUtils*>(&utils());
        EXPECT_NE(engine, nullptr);
        EXPECT_NE(engine->FindHeap(), nullptr);
        return *engine->FindHeap();
    }
};

const std::vector<AlertRecord>& alerts() {
    return Session::Current()->GetUserInteraction().GetAlerts();
}

}  // namespace

TEST_F(ScriptRunnerTest, ARunGivesTheScriptsCompletionValueAsText) {
    EXPECT_EQ(run("var a = 1; a + 2;"), kSuccess);
    EXPECT_EQ(result(), "3");
    EXPECT_EQ(run("undefined"), kSuccess);
    EXPECT_EQ(result(), "");
}

TEST_F(ScriptRunnerTest, ArgumentsGoInTheOrderOfTheMethodsParametersAndKeepTheirKinds) {
    struct Case {
        const char* call;
        ScriptData::Kind kind;
        bool second;
        const char* result;
    };
    const Case cases[] = {
        {"app.probe.echo(2)", ScriptData::Kind::Real, false, "2"},
        {"app.probe.echo(2.5, 'x')", ScriptData::Kind::Real, true, "2.5"},
        {"app.probe.echo('text')", ScriptData::Kind::Text, false, "text"},
        {"app.probe.echo(true)", ScriptData::Kind::Boolean, false, "true"},
        {"app.probe.echo([1, 'a']).length", ScriptData::Kind::List, false, "2"},
        {"app.probe.echo(app.probe).label", ScriptData::Kind::Object, false, "probe label"},
        {"app.probe.echo(undefined, 1) === undefined", ScriptData::Kind::None, true, "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        probeCalls() = ProbeCalls();
        ASSERT_EQ(run(c.call), kSuccess) << error();
        ASSERT_EQ(probeCalls().kinds.size(), 1u);
        EXPECT_EQ(probeCalls().kinds[0], c.kind);
        EXPECT_EQ(probeCalls().hadFirst, c.kind != ScriptData::Kind::None) << "an argument left out is absent";
        EXPECT_EQ(probeCalls().hadSecond, c.second);
        EXPECT_EQ(result(), c.result);
    }
}

// The engine holds a character beyond the Basic Multilingual Plane as two surrogates, as
// scripts see it; the host gets the one character, and gives it back as the two.
TEST_F(ScriptRunnerTest, TextsBeyondTheBasicPlaneCrossTheBridgeWholeBothWays) {
    struct Case {
        const char* script;
        const char* result;
    };
    const Case cases[] = {
        {"app.probe.echo('\\uD83D\\uDC5F x')", "\xF0\x9F\x91\x9F x"},
        {"app.probe.echo('\xF0\x9F\x91\x9F x')", "\xF0\x9F\x91\x9F x"},
        {"app.probe.echo('\xF0\x9F\x91\x9F x') === '\\uD83D\\uDC5F x'", "true"},
        {"app.probe.echo('\xF0\x9F\x91\x9F x').length", "4"},
        {"app.probe.echo('\xF0\x9F\x91\x9F x').charCodeAt(1).toString(16)", "dc5f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        probeCalls() = ProbeCalls();
        ASSERT_EQ(run(c.script), kSuccess) << error();
        EXPECT_EQ(probeCalls().text, u"\U0001F45F x");
        EXPECT_EQ(result(), c.result);
    }
    // Characters of every length of the engine's form; half a pair stays the unit it is.
    probeCalls() = ProbeCalls();
    ASSERT_EQ(run("app.probe.echo('a\xC3\xBC\xE2\x82\xAC' + '\\uD83D')"), kSuccess) << error();
    EXPECT_EQ(probeCalls().text, std::u16string(u"a\u00FC\u20AC") + char16_t(0xD83D));
}

TEST_F(ScriptRunnerTest, AThrownErrorEndsTheScriptAndIsAlertedOnlyWithShowErrorOn) {
    for (const bool showError : {true, false}) {
        SCOPED_TRACE(showError);
        Session::Current()->ClearRecords();
        EXPECT_EQ(run("var done = 1; throw new Error('broken'); done = 2;", nullptr, showError), kFailure);
        EXPECT_EQ(error(), "Error: broken");
        EXPECT_EQ(result(), "");
        if (showError) {
            ASSERT_EQ(alerts().size(), 1u);
            EXPECT_EQ(alerts()[0].kind, AlertKind::Error);
            EXPECT_EQ(alerts()[0].message, "Error: broken");
        } else {
            EXPECT_TRUE(alerts().empty());
        }
    }
}

TEST_F(ScriptRunnerTest, AMethodResultOtherThanSuccessEndsTheScript) {
    EXPECT_EQ(run("app.probe.fail(); 'went on'", nullptr, false), kFailure);
    EXPECT_EQ(error(), "Error: fail failed with error 0x1234");
    EXPECT_EQ(result(), "");
}

TEST_F(ScriptRunnerTest, ARefusedPropertyEndsTheScriptAndAnUnknownMemberIsUndefined) {
    EXPECT_EQ(run("app.probe.label = 'x';", nullptr, false), kFailure);
    EXPECT_EQ(error(), "Error: label failed with error 0x1");
    EXPECT_EQ(run("typeof app.probe.nothing"), kSuccess);
    EXPECT_EQ(result(), "undefined");
}

TEST_F(ScriptRunnerTest, TheEnginesManagerIsExecutingOnlyWhileAScriptRuns) {
    EXPECT_FALSE(utils().IsAnyScriptExecuting());
    ASSERT_EQ(run("app.probe.busy()"), kSuccess);
    EXPECT_EQ(result(), "true");
    EXPECT_FALSE(utils().IsAnyScriptExecuting());
    run("app.probe.fail()", nullptr, false);
    EXPECT_FALSE(utils().IsAnyScriptExecuting()) << "a failed run ends its execution too";
}

TEST_F(ScriptRunnerTest, OnlyJsxAndJsxbinFilesHaveARunner) {
    const std::pair<const char*, bool> files[] = {
        {"a.jsx", true}, {"a.jsxbin", true}, {"a.js", false}, {"a.jsx.txt", false}, {"jsx", false}};
    for (const auto& [name, runs] : files) {
        InterfacePtr<IScriptRunner> runner(utils().QueryScriptRunner(IDFile(fDocuments.Path(name))));
        EXPECT_EQ(runner != nullptr, runs) << name;
    }
}

TEST_F(ScriptRunnerTest, AFileThatCannotBeReadFails) {
    const IDFile missing(fDocuments.Path("missing.jsx"));
    InterfacePtr<IScriptRunner> runner(utils().QueryScriptRunner(missing));
    ASSERT_TRUE(runner);
    RunScriptParams params(runner);
    EXPECT_EQ(runner->RunFile(missing, params), kFailure);
    EXPECT_FALSE(params.GetErrorMessage().IsEmpty());
}

// Everything a run leaves on its global object: globals declared, implicit, set through `this`
// or `globalThis`, a function, a built-in name assigned over. It holds for the rest of the run,
// and the next run starts without any of it; the built-in names are there again.
TEST_F(ScriptRunnerTest, EachRunStartsWithFreshGlobals) {
    const std::string set =
        "var declared = 1; implicit = 2; function declaredFunction() { return 3; }"
        "this.viaThis = 4; globalThis.viaGlobalThis = 5; Math = null; JSON = 6;";
    const std::string read =
        "[typeof declared, typeof implicit, typeof declaredFunction, typeof viaThis, typeof viaGlobalThis,"
        " typeof Math, typeof JSON, globalThis === this].join(',')";
    ASSERT_EQ(run(set + read), kSuccess) << error();
    EXPECT_EQ(result(), "number,number,function,number,number,object,number,true") << "the run sees its own changes";
    for (int next = 0; next < 2; ++next) {
        SCOPED_TRACE(next);
        ASSERT_EQ(run(read), kSuccess) << error();
        EXPECT_EQ(result(), "undefined,undefined,undefined,undefined,undefined,object,object,true")
            << "nothing of the earlier run";
        ASSERT_EQ(run("Math.max(1, 2) + JSON.stringify([Array.isArray([])])"), kSuccess) << error();
        EXPECT_EQ(result(), "2[true]");
    }
    ASSERT_EQ(run("Array = null; var half = 1; throw new Error('half done');"), kFailure);
    ASSERT_EQ(run("typeof half + ',' + typeof Array + ',' + typeof app"), kSuccess) << error();
    EXPECT_EQ(result(), "undefined,function,object") << "a failed run leaves nothing either";
}

// A script run from inside another (a handler started by an event a script raised) has a
// global object of its own too, and the outer one goes on with its own.
TEST_F(ScriptRunnerTest, ARunInsideARunHasItsOwnGlobalsAndLeavesTheOuterOnesAsTheyWere) {
    ASSERT_EQ(run("var outer = 'o'; shadow = 1;"
                  "var inner = app.probe.run(\"var outer = 'i'; shadow = 2; globalThis.g = 3; typeof app.probe + shadow\");"
                  "var failed = app.probe.run(\"shadow = 3; null.z\");"
                  "[inner, failed.indexOf('failed: TypeError') === 0, outer, shadow, typeof g].join(',')"),
              kSuccess)
        << error();
    EXPECT_EQ(result(), "object2,true,o,1,undefined");
}

// A handler file is read for its text and compiled when its text changed, whatever size the
// new text has; runs of an unchanged file load what was compiled.
TEST_F(ScriptRunnerTest, AnEditedFileRunsItsNewTextAtTheNextRunAndIsCompiledOncePerChange) {
    const IDFile file(fDocuments.Path("handler.jsx"));
    InterfacePtr<IScriptRunner> runner(utils().QueryScriptRunner(file));
    ASSERT_TRUE(runner);
    auto runFile = [&] {
        RunScriptParams params(runner);
        EXPECT_EQ(runner->RunFile(file, params), kSuccess) << params.GetErrorMessage().GetUTF8String();
        return params.GetResult().GetUTF8String();
    };
    const char* const texts[] = {"'first'", "'other'", "'a longer text'", "'first'"};
    std::size_t compiled = 0;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::ofstream(file.GetPath(), std::ios::binary | std::ios::trunc) << text;
        const std::string expected = std::string(text).substr(1, std::strlen(text) - 2);
        EXPECT_EQ(runFile(), expected);
        if (compiled == 0) compiled = heap().GetCompilations() - 1;
        EXPECT_EQ(runFile(), expected);
        EXPECT_EQ(runFile(), expected);
        EXPECT_EQ(heap().GetCompilations(), ++compiled) << "once for three runs";
    }
    // The same text written again, the file's times put back: nothing to compile.
    const auto written = std::filesystem::last_write_time(file.GetPath());
    std::ofstream(file.GetPath(), std::ios::binary | std::ios::trunc) << "'first'";
    std::filesystem::last_write_time(file.GetPath(), written);
    EXPECT_EQ(runFile(), "first");
    EXPECT_EQ(heap().GetCompilations(), compiled);
    // Another text behind the old modification time is still seen.
    std::ofstream(file.GetPath(), std::ios::binary | std::ios::trunc) << "'again'";
    std::filesystem::last_write_time(file.GetPath(), written);
    EXPECT_EQ(runFile(), "again");
}

// Runs that fail, build cycles or leave a finalizer for the collector to call after they ended:
// the heap goes on running scripts, and its memory does not grow run after run (the collector
// runs once the garbage is as large as the rest, so the later runs' peak is the earlier ones').
TEST_F(ScriptRunnerTest, FailedAndHeavyRunsLeaveTheHeapUsableAndItsMemoryDoesNotGrow) {
    const std::string scripts[] = {
        "var a = []; for (var i = 0; i < 500; ++i) { var o = {n: 'item ' + i}; o.self = o; a.push(o); }"
        "kept = a; a.length",
        "function y() { return this; }; undefinedName.call()",
        "var o = {}; o.self = o; Duktape.fin(o, function () { app.probe.echo('late'); }); o = null; 'left'",
        "app.probe.fail()",
    };
    std::size_t earlierPeak = 0;
    std::size_t laterPeak = 0;
    for (int run = 1; run <= 60; ++run) {
        this->run(scripts[run % 4], nullptr, false);
        ASSERT_EQ(this->run("[typeof kept, typeof y, 6 * 7].join(',')"), kSuccess) << error() << " after " << run;
        ASSERT_EQ(result(), "undefined,undefined,42");
        std::size_t& peak = run <= 30 ? earlierPeak : laterPeak;
        peak = std::max(peak, heap().GetLiveBytes());
    }
    EXPECT_LE(laterPeak, earlierPeak + earlierPeak / 4);
    EXPECT_TRUE(probeCalls().kinds.empty()) << "a finalizer after its run reaches no provider";
}

}  // namespace scriptrunnertest
