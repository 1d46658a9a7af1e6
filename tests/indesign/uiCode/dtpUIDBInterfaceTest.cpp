// The user-interface plug-in's bridge to the logic plug-in, with both plug-ins registered as
// karn-host loads them and karn-sim serving the sample catalogue: every answer is the logic
// plug-in's own; without the logic plug-in each operation answers its neutral value; two
// plug-ins of different builds never log in.

#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpLogFrontEnds.h"
#include "indesign/logicCode/inKARNLogicFailureCollection.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "tests/indesign/uiCode/ServerFaultKinds.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/AlertWords.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace dtpuidbinterfacetest {
namespace {

using uitest::SampleServer;
using uitest::UIPlugInFixture;

// These IDs must exist in the sample catalogue: the table below expects "EN English" and "Main
// Main" among the server's answers.
const dtpContextID kEnglish(L"EN");
const dtpWorkspaceID kMain(L"Main");
const std::wstring kUser = L"editor";

std::string narrow(const std::wstring& text) { return dtpKARNStringUtils::toUTF8(text); }

// The text overloads turn an answer into one line, and two answers count as equal when their lines
// are. A field that is not written out here is not compared.
std::string text(const dtpContextDetail& context) { return narrow(context.contextID.id) + " " + narrow(context.name); }
std::string text(const dtpWorkspaceDetail& workspace) {
    return narrow(workspace.workspaceID.id) + " " + narrow(workspace.name);
}
// The status comes first, so a refused object differs from a delivered one even when both have the
// same ID. An attribute with several values has them joined by a bar.
std::string text(const dtpObjectDetail& object) {
    std::string out = narrow(object.status) + " " + narrow(object.object.objectID) + " " + narrow(object.name);
    for (const dtpAttributeValue& value : object.attributeValues)
        out += " " + narrow(value.attribID.id) + "=" + narrow(value.getValueString(L"|"));
    return out;
}
// Attributes are listed by ID, and child groups follow through recursion, each in its own
// parentheses, so a child that moved to another parent changes the text. A group without children
// ends the recursion.
std::string text(const dtpAttributeGroupDetail& group) {
    std::string out = narrow(group.status) + " " + narrow(group.attribID.id) + " " + narrow(group.name) + " (";
    for (const dtpAttributeDetail& attribute : group.attributes) out += " " + narrow(attribute.attribID.id);
    for (const dtpAttributeGroupDetail& child : group.groups) out += " " + text(child);
    return out + " )";
}
// Only the number of layer mappings is written, so two versions that differ inside a mapping give
// the same text.
std::string text(const dtpVersionDetail& version) {
    return narrow(version.versionID) + " " + narrow(version.context.id) + " " + narrow(version.workspace.id) + " " +
           std::to_string(version.layerMappings.size());
}

// Overload resolution prefers this template for a vector because it is the more specialised one.
// The leading count keeps an empty list visible as "0 results" instead of an empty text.
template <class T>
std::string dumped(const std::vector<T>& results) {
    std::string out = std::to_string(results.size()) + " results\n";
    for (const T& result : results) out += text(result) + "\n";
    return out;
}
template <class T>
std::string dumped(const T& result) {
    return text(result);
}

// The brackets keep an unlocked task recognisable, as "[]", and the variables are compared by
// number only.
std::string tasks(const std::vector<dtpTaskInfo>& list) {
    std::string text = std::to_string(list.size()) + " tasks\n";
    for (const dtpTaskInfo& task : list)
        text += narrow(task.status) + " " + narrow(task.id.id) + " " + narrow(task.description) + " [" +
                narrow(task.lockedBy) + "] " + std::to_string(task.variables.size()) + "\n";
    return text;
}

// The IDs along the path follow the match in order, so the same match found by another way gives
// another text.
std::string matches(const std::vector<dtpTypeAheadSearchResult>& list) {
    std::string text = std::to_string(list.size()) + " matches\n";
    for (const dtpTypeAheadSearchResult& match : list) {
        text += narrow(match.name) + " " + narrow(match.userType) + ":";
        for (const dtpKARNObjectRef& step : match.path) text += " " + narrow(step.objectID);
        text += "\n";
    }
    return text;
}

// All attributes are asked for, so that the object's text has values to compare and not just its
// status, ID and name.
dtpObjectDetailRequest productRequest() {
    dtpObjectDetailRequest request(kMain, kEnglish, dtpKARNObjectRef(L"P-1001", L"Product"), kEnglish, L"", L"");
    request.setGetObjectDetails()->getAllAttr = true;
    return request;
}

// One operation asked either through the bridge (no facade given) or of the logic plug-in's
// facade itself, its answer as text.
struct Operation {
    const char* name;
    // Null means the bridge, anything else the facade to ask. Both ways stand in one lambda so
    // that they get the same arguments; a row that built them separately could differ for reasons
    // of its own.
    std::function<std::string(IinKARNLogicCmd* direct)> ask;
    const char* holds;  // a fragment of the sample's answer
};

// The table is built on the first call and lives to the end of the program, so the reference
// handed out stays valid.
const std::vector<Operation>& operations() {
    static const std::vector<Operation> all = {
        {"contexts",
         [](IinKARNLogicCmd* direct) {
             return dumped(direct ? direct->getContextDetail() : dtpUIDBInterface::getContextDetail());
         },
         "EN English"},
        {"workspaces",
         [](IinKARNLogicCmd* direct) {
             return dumped(direct ? direct->getWorkspaceDetail() : dtpUIDBInterface::getWorkspaceDetail());
         },
         "Main Main"},
        {"context name",
         [](IinKARNLogicCmd* direct) {
             return narrow(direct ? direct->getContextName(kEnglish) : dtpUIDBInterface::getContextName(kEnglish));
         },
         "English"},
        {"object detail",
         [](IinKARNLogicCmd* direct) {
             const std::vector<dtpObjectDetailRequest> requests = {productRequest()};
             return dumped(direct ? direct->getObjectList(requests) : dtpUIDBInterface::getObjectList(requests));
         },
         "OK P-1001"},
        {"paths to an object",
         [](IinKARNLogicCmd* direct) {
             // The answer is a list of paths, each a list of objects. Each path is dumped with its
             // own count, so paths of two and one objects differ from a single path of three.
             const auto paths =
                 direct ? direct->getPathsToObject(productRequest()) : dtpUIDBInterface::getPathsToObject(productRequest());
             std::string text;
             for (const auto& path : paths) text += dumped(path);
             return text;
         },
         "P-1001"},
        {"attribute groups",
         [](IinKARNLogicCmd* direct) {
             const dtpAttribID group(L"AG-All");
             return dumped(direct ? direct->getAttributeGroupDetail(group, kEnglish, kMain, true)
                                  : dtpUIDBInterface::getAttributeGroupDetail(group, kEnglish, kMain, true));
         },
         "AG-All"},
        {"tasks",
         [](IinKARNLogicCmd* direct) {
             return tasks(direct ? direct->getTaskList(L"V-BASE") : dtpUIDBInterface::getTaskList(L"V-BASE"));
         },
         "TASK-1"},
        {"type-ahead",
         [](IinKARNLogicCmd* direct) {
             dtpTypeAheadSearchParams parameters;
             parameters.searchText = L"Trail";
             parameters.workspace = kMain;
             parameters.context = kEnglish;
             parameters.resultLimit = 20;
             // The chained assignment turns on all three kinds of match: products, classifications
             // and attributes.
             parameters.product = parameters.classification = parameters.attribute = true;
             return matches(direct ? direct->typeAheadSearch(parameters) : dtpUIDBInterface::typeAheadSearch(parameters));
         },
         "Trail"},
        {"version",
         [](IinKARNLogicCmd* direct) {
             return dumped(direct ? direct->getVersionDetail(L"V-BASE") : dtpUIDBInterface::getVersionDetail(L"V-BASE"));
         },
         "V-BASE EN Main"},
        {"object type kind",
         [](IinKARNLogicCmd* direct) {
             const dtpKARNObjectRef product(L"P-1001", L"Product");
             return std::to_string(direct ? direct->getObjectTypeKind(product)
                                          : dtpUIDBInterface::getObjectTypeKind(product));
         },
         "1"},
        {"node filters",
         [](IinKARNLogicCmd* direct) {
             std::string text;
             for (const std::wstring& filter : direct ? direct->getNodeFilters() : dtpUIDBInterface::getNodeFilters())
                 text += narrow(filter) + "\n";
             return text;
         },
         "Products"},
    };
    return all;
}

// The base class has loaded the plug-ins by the time the sample server member is built. On the way
// down the order is reversed: the server clients' caches are cleared, the server goes, and only
// then does the base shut the session down.
class Bridge : public UIPlugInFixture {
protected:
    // Goes through the bridge and not the facade, so the comparison of the two builds is part of
    // each login.
    bool login() {
        return dtpUIDBInterface::authenticate(sample.url(), kUser, SampleServer::password(), L"", 0, L"", "");
    }
    // The server pointer is null when karn-sim could not start, which the constructor only records
    // as a failure. Tests must assert the pointer before they call login(), because url()
    // dereferences it.
    SampleServer sample;
};

}  // namespace

TEST_F(Bridge, EveryAnswerIsTheLogicPlugInsOwn) {
    ASSERT_TRUE(sample.server);
    ASSERT_TRUE(login());
    EXPECT_TRUE(dtpUIDBInterface::isConnected());
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd();
    ASSERT_TRUE(facade);
    // The checks in the loop are EXPECTs, so one operation that differs does not hide the rest of
    // the table.
    for (const Operation& operation : operations()) {
        const std::string bridged = operation.ask(nullptr);
        EXPECT_EQ(bridged, operation.ask(facade.get())) << operation.name;
        // An answer without the sample's data would make the comparison say nothing.
        EXPECT_NE(bridged.find(operation.holds), std::string::npos) << operation.name << ": " << bridged;
    }
    // Answers can be equal and still have raised an alert on the way, which the comparison would
    // not show.
    EXPECT_TRUE(alerts().empty());
}

// Only the interface's stamp is varied; the logic plug-in keeps the one it was built with.
struct Stamps {
    const char* name;
    std::string ui;
};

// Bridge already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring a second Test base.
class BuildStamps : public Bridge, public ::testing::WithParamInterface<Stamps> {};

TEST_P(BuildStamps, AnotherBuildIsRefusedWithBothStampsAndNothingReachesTheServer) {
    ASSERT_TRUE(sample.server);
    // Read from the facade, since the expected alert must quote the stamp the logic plug-in really
    // has.
    const std::string logic = logicCmd()->getLogicBuild();
    dtpUIDBInterface::setUIBuild(GetParam().ui);
    // Fixed words for the key, so the expected message does not depend on the wording the plug-in
    // ships.
    session().GetStringTables().AddTranslation("0xa7b00kinKARNUIPluginBuildMissmatchKey", "Builds differ.");

    EXPECT_FALSE(login());

    EXPECT_FALSE(dtpUIDBInterface::isConnected());
    // Not even the login request may go out, so the builds have to be compared before the server
    // is spoken to.
    EXPECT_EQ(sample.server->requests().size(), 0u);
    // An ASSERT, because the lines below index the first alert.
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].kind, AlertKind::Error);
    // Both stamps are quoted as they are. In the Empty row nothing follows "UI: " on its line, and
    // the logic line still comes after it.
    EXPECT_EQ(alerts()[0].message, "Builds differ.\nUI: " + GetParam().ui + "\nLogic: " + logic);
}

// The stamps are compared as exact text: a different zone, one second, a blank at the end and no
// stamp at all each count as another build. The rows hold only as long as none of them equals the
// logic plug-in's stamp.
INSTANTIATE_TEST_SUITE_P(Differences, BuildStamps,
                         ::testing::Values(Stamps{"TimeZone", "Thu Sep 21 05:22:49 PST 2017"},
                                           Stamps{"OneSecond", "Thu Sep 21 05:22:50 PDT 2017"},
                                           Stamps{"TrailingBlank", "Thu Sep 21 05:22:49 PDT 2017 "},
                                           Stamps{"Empty", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Scopes nested three deep, and one completed twice: a completion takes back only what its own
// scope met, never what the scopes around it met before or after it.
class NestedScopes : public Bridge {
protected:
    // In SetUp and not in a constructor, because ASSERT macros return from the function, which a
    // constructor does not allow. A fatal failure here also keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(sample.server);
        ASSERT_TRUE(login());
        session().GetStringTables().AddTranslation("0xa7b00kTestActionFailedKey", "The action failed.");
        session().GetStringTables().AddTranslation("0xa7b00kTestStepFailedKey", "The step failed.");
        // Taken last, so that the tests count only what their own scopes tell.
        before = alerts().size();
    }
    // A read refused once, asked again and answered, in a scope of its own that completes.
    void recoveredRead() {
        // The fault is good for one call: the first ask uses it up and the second is answered. It
        // has to be in place before the read starts.
        sample.server->faults().add(karnsim::FaultTarget::operationNamed("getTaskList"),
                                    uitest::serverFaultKinds()[0].fault, 1);
        std::vector<dtpTaskInfo> tasks;
        // This scope has no message key of its own; a failure that stays is told in the words of
        // the scope around it.
        dtpUIDBInterface::FailureScope read(nullptr);
        dtpUIDBInterface::readAskingAgainOnce([&] { tasks = dtpUIDBInterface::getTaskList(L"V-BASE"); });
        EXPECT_FALSE(tasks.empty());
        // Completed only if nothing is left failed. A scope that closes without completion keeps
        // its failure for the scopes around it, which is what the tests below count.
        if (!read.failedSoFar()) read.completed();
    }
    // Reports straight to the logic plug-in's failure collection, so a failed step needs neither a
    // server call nor a document.
    static void stepFails() {
        inKARNLogicFailureCollection::alertStepFailed(__FILE__, __LINE__, "place", "0xa7b00kTestStepFailedKey");
    }
    // Used as the failure text of the checks, so that a wrong count shows which alerts came.
    std::string told() {
        std::string all;
        for (std::size_t a = before; a < alerts().size(); ++a) all += alerts()[a].message + "\n";
        return all;
    }
    // The index of the first alert that belongs to the test body.
    std::size_t before = 0;
};

TEST_F(NestedScopes, ThreeDeepAFailureOfTheMiddleAfterTheInnermostWentThroughIsToldOnce) {
    {
        // The extra braces matter: the scopes end at them, the inner one first, and the alerts are
        // counted only after the outermost has closed.
        dtpUIDBInterface::FailureScope action("0xa7b00kTestActionFailedKey");
        {
            dtpUIDBInterface::FailureScope middle(nullptr);
            recoveredRead();
            // Fails after the innermost scope completed and while the middle one is open. The
            // middle scope is never completed, so the failure must pass outwards and be told once,
            // not once for each scope it leaves.
            stepFails();
        }
    }
    EXPECT_EQ(alerts().size(), before + 1) << told();
}

TEST_F(NestedScopes, ThreeDeepEveryScopeWentThroughTellsNothing) {
    {
        dtpUIDBInterface::FailureScope action("0xa7b00kTestActionFailedKey");
        {
            dtpUIDBInterface::FailureScope middle(nullptr);
            recoveredRead();
            // The second read starts in a middle scope that has already seen one recovered
            // failure, and must come out just as clean.
            recoveredRead();
            if (!middle.failedSoFar()) middle.completed();
        }
        // The action scope is never completed in this test, so the silence shows that no recovered
        // read left a failure behind in it.
        recoveredRead();
    }
    EXPECT_EQ(alerts().size(), before) << told();
}

TEST_F(NestedScopes, ThreeDeepAFailureBeforeAllOfThemStays) {
    {
        dtpUIDBInterface::FailureScope action("0xa7b00kTestActionFailedKey");
        // Met by the action before the middle scope opens, so it lies outside what that scope may
        // take back.
        stepFails();
        {
            dtpUIDBInterface::FailureScope middle(nullptr);
            recoveredRead();
            // Completed without asking failedSoFar(), which is the harder case: the completion
            // must still leave the earlier failure alone.
            middle.completed();
        }
    }
    EXPECT_EQ(alerts().size(), before + 1) << told();
}

TEST_F(NestedScopes, CompletedTwiceTakesBackNothingMetAfterTheFirst) {
    {
        dtpUIDBInterface::FailureScope action("0xa7b00kTestActionFailedKey");
        // Both scopes stand in one block; the read, declared last, closes first.
        dtpUIDBInterface::FailureScope read(nullptr);
        read.completed();
        // Lands between the two completions, while the read's scope is still open. The second
        // completed() must not take it back, so one alert is left.
        stepFails();
        read.completed();
    }
    EXPECT_EQ(alerts().size(), before + 1) << told();
}


TEST_F(Bridge, OneBuildLogsInAndTheServerHearsTheLogin) {
    ASSERT_TRUE(sample.server);
    // Both plug-ins take their stamp from the one header the build writes.
    EXPECT_EQ(dtpUIDBInterface::getUIBuild(), logicCmd()->getLogicBuild());
    // The counterpart of the BuildStamps rows: with the stamps untouched the same login goes
    // through, so the refusals there are due to the stamp alone.
    EXPECT_TRUE(login());
    EXPECT_GT(sample.server->requests().size(), 0u);
    EXPECT_TRUE(alerts().empty());
}

// No server is needed, since the service results are made by hand from the parameter.
class Status : public UIPlugInFixture, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(Status, OnlyOKExactlyIsOKAndAnythingElseIsReportedWithItsText) {
    const std::wstring status = GetParam();
    // isOK is called once, inside the capture; the alert it raises stays in the session for the
    // checks that follow. The comparison is exact, so "ok" and "OK " with a blank are expected to
    // be refused.
    const std::string logged = loggedWhile([&] { EXPECT_EQ(dtpUIDBInterface::isOK(dtpServiceResult(status)), status == L"OK"); });
    if (status == L"OK") {
        EXPECT_TRUE(alerts().empty());
        return;
    }
    // An empty status is no reason: the alert says that no answer came.
    const std::string reason = status.empty() ? "no answer from the server" : narrow(status);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].kind, AlertKind::Error);
    // In words for the user, naming the server's reason; the developer's line is the log's.
    const std::string told = "The KARN server did not carry out the request: " + reason;
    EXPECT_EQ(alerts()[0].message, told);
    EXPECT_EQ(uitest::transportOrDeveloperText(alerts()[0].message), "");
    // The log must hold both lines: the sentence the user saw, and the developer's line with the
    // same reason.
    EXPECT_NE(logged.find(told), std::string::npos) << logged;
    EXPECT_NE(logged.find("DB Comms result: " + reason), std::string::npos) << logged;
}

// No name generator here, since an empty text or one with a blank cannot be a test name. The
// instances are numbered instead: 0 is "OK" and 4 is the empty status.
INSTANTIATE_TEST_SUITE_P(Texts, Status, ::testing::Values(L"OK", L"ok", L"Ok", L"OK ", L"", L"Internal Error"));

// An action that failed, then a read of its own (a panel's node, a drag's content) that opens a
// scope of its own inside the action, is refused once, asked again and answered: the read went
// through, the action did not, and the action's failure is told once. Without a failure of the
// action, the read answered the second time tells nothing.
struct ActionFailure {
    const char* name;
    // What makes the action fail, before or after its read; null: nothing.
    std::function<void(karnsim::Server&)> before;
    // Gets the open action scope, so a row can tell the failure through it, as ToldByItsStepAfter
    // does.
    std::function<void(dtpUIDBInterface::FailureScope& action)> after;
    // A fragment of the one alert; null: no alert.
    const char* told;
};

// GoogleTest finds this by the argument's namespace, so it must stay beside ActionFailure; without
// it a failing row would be printed as raw bytes.
void PrintTo(const ActionFailure& failure, std::ostream* out) { *out << failure.name; }

class NestedRead : public Bridge, public ::testing::WithParamInterface<ActionFailure> {};

TEST_P(NestedRead, AnsweredOnTheSecondAskNeverTakesBackTheActionsFailure) {
    ASSERT_TRUE(sample.server);
    ASSERT_TRUE(login());
    session().GetStringTables().AddTranslation("0xa7b00kTestActionFailedKey", "The action failed.");
    session().GetStringTables().AddTranslation("0xa7b00kTestStepFailedKey", "The step failed.");
    const std::size_t before = alerts().size();
    {
        dtpUIDBInterface::FailureScope action("0xa7b00kTestActionFailedKey");
        // A row without this step holds an empty function, which would throw if it were called.
        if (GetParam().before) GetParam().before(*sample.server);
        sample.server->faults().add(karnsim::FaultTarget::operationNamed("getTaskList"),
                                    uitest::serverFaultKinds()[0].fault, 1);
        // Declared outside the inner block so that the answer can be checked once the read's scope
        // has closed.
        std::vector<dtpTaskInfo> tasks;
        {
            dtpUIDBInterface::FailureScope read(nullptr);
            dtpUIDBInterface::readAskingAgainOnce([&] { tasks = dtpUIDBInterface::getTaskList(L"V-BASE"); });
            // The point of the test: this completion may take back the refusal of the first ask,
            // but not what the action met before it.
            if (!read.failedSoFar()) read.completed();
        }
        EXPECT_FALSE(tasks.empty()) << "answered when asked again";
        // Runs after the read's scope has closed and while the action's is still open, so the
        // failure belongs to the action alone.
        if (GetParam().after) GetParam().after(action);
    }
    std::string told;
    for (std::size_t a = before; a < alerts().size(); ++a) told += alerts()[a].message + "\n";
    // Returns before the search below, which must not be given a null pointer.
    if (GetParam().told == nullptr) {
        EXPECT_EQ(alerts().size(), before) << told;
        return;
    }
    EXPECT_EQ(alerts().size(), before + 1) << told;
    EXPECT_NE(told.find(GetParam().told), std::string::npos) << told;
    EXPECT_EQ(uitest::alertFaults(alerts(), before, false), "");
}

// The alert carries the action's words even when the failed step named a key of its own. Only
// tellFailure puts the step's words in their place, which is why that row alone expects "The step
// failed."
INSTANTIATE_TEST_SUITE_P(
    Ways, NestedRead,
    ::testing::Values(
        ActionFailure{"NothingFails", nullptr, nullptr, nullptr},
        ActionFailure{"AStepOfTheLogicFailedBefore",
                      [](karnsim::Server&) { inKARNLogicFailureCollection::alertStepFailed(__FILE__, __LINE__, "place", "0xa7b00kTestStepFailedKey"); },
                      nullptr, "The action failed."},
        ActionFailure{"AStepOfTheLogicFailedAfter", nullptr,
                      [](dtpUIDBInterface::FailureScope&) {
                          inKARNLogicFailureCollection::alertStepFailed(__FILE__, __LINE__, "place", "0xa7b00kTestStepFailedKey");
                      },
                      "The action failed."},
        ActionFailure{"ItsOwnReportAfter", nullptr,
                      [](dtpUIDBInterface::FailureScope&) {
                          dtpReportError::method(__FILE__, __LINE__, "drop", "%s", "The frame was not placed.");
                      },
                      "The action failed."},
        ActionFailure{"ToldByItsStepAfter", nullptr,
                      [](dtpUIDBInterface::FailureScope& action) { action.tellFailure("0xa7b00kTestStepFailedKey"); },
                      "The step failed."},
        ActionFailure{"ACallRefusedForGoodBefore",
                      [](karnsim::Server& server) {
                          // Refused on both of the list's asks (a refused list is asked again at once).
                          server.faults().add(karnsim::FaultTarget::operationNamed("getContextList"),
                                              uitest::serverFaultKinds()[0].fault, 2);
                          // Both refusals are used up within this call, so none is left for a
                          // later one. With a single refusal the second ask would be answered and
                          // the row would have no failure.
                          EXPECT_TRUE(dtpUIDBInterface::getContextDetail().empty());
                      },
                      nullptr, "The action failed."}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the user-interface plug-in: every operation gives its neutral value and logs one
// "logicCmd" assertion.
class WithoutLogic : public UIPlugInFixture {
protected:
    // Leaves out the logic plug-in only; the interface plug-in is still loaded by the base's
    // default.
    WithoutLogic() : UIPlugInFixture(false) {}
};

struct Neutral {
    const char* name;
    // Asking once matters: a second call would log a second assertion and fail the check for a
    // single one.
    std::function<bool()> neutral;  // asks once; true when the answer is the neutral one
};

TEST_F(WithoutLogic, EveryOperationGivesItsNeutralValueWithOneAssertion) {
    const dtpKARNObjectRef product(L"P-1001", L"Product");
    const dtpAttribID attribute(L"A-NAME");
    // Neutral is not always empty: the object type kind is -1, the main workspace is "Main" and a
    // write answers "Internal Error". reload and cacheAttributeNames return nothing, so their rows
    // answer true and are judged by the log alone.
    const std::vector<Neutral> table = {
        {"isConnected", [] { return !dtpUIDBInterface::isConnected(); }},
        {"authenticate", [] { return !dtpUIDBInterface::authenticate(L"http://x", L"u", "p", L"", 0, L"", ""); }},
        {"reload", [] { dtpUIDBInterface::reload(); return true; }},
        {"getWorkspaceDetail", [] { return dtpUIDBInterface::getWorkspaceDetail().empty(); }},
        {"getContextDetail", [] { return dtpUIDBInterface::getContextDetail().empty(); }},
        {"getContextName", [] { return dtpUIDBInterface::getContextName(kEnglish).empty(); }},
        {"getWorkspaceName", [] { return dtpUIDBInterface::getWorkspaceName(kMain).empty(); }},
        {"getObjectTypeDetail", [] { return dtpUIDBInterface::getObjectTypeDetail({L"UT-Photo"}, true).empty(); }},
        {"getUserTypeDetail",
         [] { return dtpUIDBInterface::getUserTypeDetail(kEnglish, kMain, dtpUserTypeDetail::ID(L"UT")).status.empty(); }},
        {"getAssetReferenceList", [] { return dtpUIDBInterface::getAssetReferenceList(kEnglish).empty(); }},
        {"getProductReferenceList", [] { return dtpUIDBInterface::getProductReferenceList(kEnglish).empty(); }},
        {"getClassificationReferenceList",
         [] { return dtpUIDBInterface::getClassificationReferenceList(kEnglish).empty(); }},
        {"getEntityReferenceList", [] { return dtpUIDBInterface::getEntityReferenceList(kEnglish).empty(); }},
        {"getObjectList", [] { return dtpUIDBInterface::getObjectList({productRequest()}).empty(); }},
        {"search", [] { return dtpUIDBInterface::search(dtpSearchParameters()).empty(); }},
        {"getPathsToObject", [] { return dtpUIDBInterface::getPathsToObject(productRequest()).empty(); }},
        {"getAttributeGroupDetail",
         [&] {
             // The group is checked field by field, so that a half-filled one does not pass as
             // neutral.
             const dtpAttributeGroupDetail group = dtpUIDBInterface::getAttributeGroupDetail(attribute, kEnglish, kMain, true);
             return group.status.empty() && group.name.empty() && group.groups.empty() && group.attributes.empty();
         }},
        {"getPathForTemplate",
         [] { return dtpUIDBInterface::getPathForTemplate(L"T", false, kEnglish, kMain).name.empty(); }},
        {"typeAheadSearch", [] { return dtpUIDBInterface::typeAheadSearch(dtpTypeAheadSearchParams()).empty(); }},
        {"getRefAttributes", [&] { return dtpUIDBInterface::getRefAttributes(kEnglish, kMain, attribute).empty(); }},
        {"cacheAttributeNames", [&] { dtpUIDBInterface::cacheAttributeNames(kEnglish, kMain, {attribute}); return true; }},
        {"getAttributeName", [&] { return dtpUIDBInterface::getAttributeName(kEnglish, kMain, attribute).empty(); }},
        {"knownAttributeName",
         [&] { return dtpUIDBInterface::knownAttributeName(kEnglish, kMain, attribute) == nullptr; }},
        {"getTransformations", [] { return dtpUIDBInterface::getTransformations(kEnglish, kMain, L"A", true).empty(); }},
        {"getTaskList", [] { return dtpUIDBInterface::getTaskList(L"").empty(); }},
        {"lockTask", [] { return !dtpUIDBInterface::lockTask(dtpTaskInfo::ID(L"TASK-1")).isOK(); }},
        {"releaseTask",
         [] { return !dtpUIDBInterface::releaseTask(dtpTaskInfo::ID(L"TASK-1"), false, {}, L"").isOK(); }},
        {"getTableTypeDetail", [] { return dtpUIDBInterface::getTableTypeDetail(kEnglish, kMain, L"").empty(); }},
        {"writeObject",
         [] { return dtpUIDBInterface::writeObject(dtpObjectWriteDetail(L"OK")).status == L"Internal Error"; }},
        {"getObjectTypeKind", [&] { return dtpUIDBInterface::getObjectTypeKind(product) == -1; }},
        {"getMainWorkspaceID", [] { return dtpUIDBInterface::getMainWorkspaceID().id == L"Main"; }},
        {"getPrefetchedObjectUserType", [&] { return dtpUIDBInterface::getPrefetchedObjectUserType(product).empty(); }},
        {"getVersionDetail", [] { return dtpUIDBInterface::getVersionDetail(L"V-BASE").versionID.empty(); }},
        {"getConfigValue", [] { return dtpUIDBInterface::getConfigValue(L"DTP_JPEG_DPI_").empty(); }},
        {"getNodeFilters", [] { return dtpUIDBInterface::getNodeFilters().empty(); }},
    };
    for (const Neutral& operation : table) {
        bool neutral = false;
        // Each operation has its log captured separately, so an assertion is charged to the row
        // that caused it.
        const std::string logged = loggedWhile([&] { neutral = operation.neutral(); });
        EXPECT_TRUE(neutral) << operation.name;
        // One line, naming the operation.
        const std::string expected = std::string(", ") + operation.name + ", logicCmd";
        const size_t at = logged.find(expected);
        EXPECT_NE(at, std::string::npos) << operation.name << ": " << logged;
        // The first and last occurrence are the same when there is just one. They are also equal
        // when there is none, so the check above is what proves that the line was logged.
        EXPECT_EQ(logged.find("software assert"), logged.rfind("software assert")) << logged;
    }
    EXPECT_TRUE(alerts().empty()) << "nothing is shown for a missing logic plug-in";
}

}  // namespace dtpuidbinterfacetest
