#include "ScriptTestSupport.h"

#include "host/session/Session.h"
#include "host/session/UserInteraction.h"

namespace scriptrunnertest {

using namespace scripttest;

namespace {

class ScriptRunnerTest : public ScriptSession {};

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

}  // namespace scriptrunnertest
