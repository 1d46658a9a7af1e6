/*
 * Writes small script files into the scripts folder, raises logic events and checks which of the
 * files ran, for which event and in what order. A handler shows that it ran through the error text
 * it reports, which reports() collects, while runsOf() counts the timed script calls and
 * loggedWhile() gives the log of a raise. The files and the handler names have to be in place
 * before the event is raised. The table of folder cases covers how files are chosen; the tests
 * after it cover event filters, rescans, nested raises, error display and a host without a script
 * engine.
 */
#include "generic/dtpDocument.h"
#include "generic/dtpProcessFolderChange.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/ScriptEventFixture.h"

#include <algorithm>

namespace dtpkarnlogiceventscriptstest {

namespace {

using namespace logictest;

struct FolderCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // and underscores.
    const char* name;
    // Files of the "scripts" folder, all reporting handlers; a name ending in "/" is a folder.
    std::vector<std::string> entries;
    // An empty list leaves the choice to defaultHandler.jsx.
    std::vector<std::wstring> handlers;
    // One "file event" text per run, in the order of the runs; empty when no file may run.
    std::vector<std::string> expected;
};

class HandlerFolderRules : public ScriptEventFixture, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(HandlerFolderRules, OneAfterAddPageRunsTheHandlersTheRulesFind) {
    for (const std::string& entry : GetParam().entries) {
        // An entry such as "d.jsx/" becomes a folder whose name equals the wanted handler d.jsx,
        // so only a check of the file kind can turn it down.
        if (entry.ends_with("/"))
            fs::create_directories(scriptsFolder() / entry);
        else
            writeReportingHandler(entry);
    }
    events().setEventHandlers(GetParam().handlers);
    events().afterAddPage(UIDRef());
    // Comparing the whole list checks order and number too: a.jsx listed twice has to give two
    // reports, and gone.jsx must not bring in defaultHandler.jsx in its place.
    EXPECT_EQ(reports(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    EventScripts, HandlerFolderRules,
    ::testing::Values(
        FolderCase{"DefaultHandlerWithoutNames", {"defaultHandler.jsx"}, {}, {"defaultHandler.jsx afterAddPage"}},
        FolderCase{"ANamedHandlerReplacesTheDefault", {"defaultHandler.jsx", "a.jsx"}, {L"a.jsx"}, {"a.jsx afterAddPage"}},
        FolderCase{"NamesAreMatchedWithTheirExtension", {"a.jsx"}, {L"a"}, {}},
        FolderCase{"AMissingNamedHandlerIsSkipped", {"a.jsx", "defaultHandler.jsx"}, {L"gone.jsx", L"a.jsx"}, {"a.jsx afterAddPage"}},
        FolderCase{"ANameListedTwiceRunsTwice", {"a.jsx"}, {L"a.jsx", L"a.jsx"}, {"a.jsx afterAddPage", "a.jsx afterAddPage"}},
        FolderCase{"JsxbinIsTakenAsText", {"b.jsxbin"}, {L"b.jsxbin"}, {"b.jsxbin afterAddPage"}},
        FolderCase{"JsFilesAreNotTaken", {"c.js"}, {L"c.js"}, {}},
        FolderCase{"AFolderNamedLikeAScriptIsNotTaken", {"d.jsx/"}, {L"d.jsx"}, {}},
        FolderCase{"NamesAreNeverPaths", {"a.jsx"}, {L"../scripts/a.jsx", L"./a.jsx", L"/a.jsx"}, {}}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

class EventScripts : public ScriptEventFixture {};

// Three events are raised but only beforeAddPage gives a report; the pickup and the row event are
// held back by the filter that a file has from the start.
TEST_F(EventScripts, TheDefaultFilterKeepsTheFrequentEventsFromAHandler) {
    writeReportingHandler("defaultHandler.jsx");
    bool pickUp = false;
    events().notifyItemPickup(nullptr, nullptr, pickUp);
    events().afterSetRowData(nullptr, 3);
    events().beforeAddPage(UIDRef());
    EXPECT_EQ(reports(), std::vector<std::string>{"defaultHandler.jsx beforeAddPage"});
    EXPECT_EQ(runsOf(L"beforeAddPage"), 1u) << "each run is timed as a script call named by its event";
    // Zero timed calls show that the file was not started at all, rather than started without
    // reporting.
    EXPECT_EQ(runsOf(L"afterSetRowData"), 0u);
}

// The script in the host's folder would report "host folder" if it ran, so no report means that an
// existing scripts folder ends the search even with nothing in it.
TEST_F(EventScripts, AnEmptyScriptsFolderKeepsTheHostsFolderUnsearched) {
    const fs::path hostHandlers = home / "Scripts" / "KARNEventHandlers";
    writeFile(hostHandlers / "defaultHandler.jsx", "throw new Error('host folder');");
    fs::create_directories(scriptsFolder());
    events().afterAddPage(UIDRef());
    EXPECT_TRUE(reports().empty());
}

TEST_F(EventScripts, AMissingScriptsFolderLeadsToTheHostsHandlerFolder) {
    const fs::path hostHandlers = home / "Scripts" / "KARNEventHandlers";
    writeFile(hostHandlers / "defaultHandler.jsx", "throw new Error('host folder');");
    fs::remove_all(scriptsFolder());
    events().afterAddPage(UIDRef());
    // The report is the text of the thrown error, which tells that the file in the host's folder
    // was the one that ran.
    EXPECT_EQ(reports(), std::vector<std::string>{"host folder"});
}

// Row 1 is held back by the default filter. The added page then runs the script, which clears the
// filter for afterSetRowData, so row 2 gets through and two reports result.
TEST_F(EventScripts, AClearedFilterLetsTheFileRunForLaterRowsUntilTheProcessFolderChanges) {
    writeReportingHandler("defaultHandler.jsx", "e.setValue('clearEventFilter', 'afterSetRowData');");
    events().afterSetRowData(nullptr, 1);
    events().afterAddPage(UIDRef());
    events().afterSetRowData(nullptr, 2);
    EXPECT_EQ(reports(), (std::vector<std::string>{"defaultHandler.jsx afterAddPage", "defaultHandler.jsx afterSetRowData"}));

    dtpProcessFolderChange::it.notify();
    events().afterSetRowData(nullptr, 3);
    EXPECT_EQ(reports().size(), 2u) << "a rescan gives every file the default filter again";
}

// The page event runs the script once, which puts myEvent into its filter. After that myEvent is
// held back while otherEvent still gets through.
TEST_F(EventScripts, ACustomEventNamedInAFilesFilterDoesNotRunIt) {
    writeReportingHandler("defaultHandler.jsx", "e.setValue('setEventFilter', 'myEvent');");
    const dtpDocument document(new inKARNDocumentHelper(builder.Build()));
    events().afterAddPage(UIDRef());
    events().customEvent(document, L"myEvent");
    events().customEvent(document, L"otherEvent");
    EXPECT_EQ(reports(), (std::vector<std::string>{"defaultHandler.jsx afterAddPage", "defaultHandler.jsx otherEvent"}));
}

// On the event "again" the first script raises the same event through xmlAction, so each run goes
// one level deeper until a raise is refused. The second file gets its turn at a level only after
// the deeper raise has returned.
TEST_F(EventScripts, AHandlerRaisingItsOwnEventAgainStopsAtTheNestingLimitAndTheRaisesAroundGoOn) {
    writeHandler("again.jsx", "if (app.karnEvent.getValue('event') == 'again')"
                              " app.activeDocument.xmlAction('<customEvent eventName=\"again\"/>');");
    writeReportingHandler("after.jsx");
    events().setEventHandlers({L"again.jsx", L"after.jsx"});
    const dtpDocument document(new inKARNDocumentHelper(builder.Build()));

    const std::string logged = loggedWhile([&] { events().customEvent(document, L"again"); });

    const auto limit = static_cast<unsigned long>(dtpKARNLogicEvent::kMaxRaiseDepth);
    // With a limit of N, the levels 1 to N each run two files, which gives 2 * N runs; the raise
    // at level N + 1 is refused before it runs a file.
    EXPECT_EQ(runsOf(L"again"), 2 * limit) << "both handlers ran at every accepted depth";
    EXPECT_EQ(reports(), std::vector<std::string>(limit, "after.jsx again"))
        << "the handler after the refused raise still ran, at every depth";
    const std::size_t refused = logged.find("Event again refused");
    ASSERT_NE(refused, std::string::npos) << logged;
    // Finds the start of the log line that holds the message; without an earlier line break that
    // is the start of the log.
    const std::size_t line = logged.rfind('\n', refused);
    EXPECT_EQ(logged.compare(line == std::string::npos ? 0 : line + 1, 4, "ERR "), 0) << "logged as an error";
    EXPECT_EQ(events().getEvent(), dtpKARNLogicEvent::NoEvent);
    EXPECT_EQ(events().getEventName(dtpKARNLogicEvent::CustomEvent), L"again");
}

// Rescans the handler folder when a script sets the key "rescanNow", as a process-folder
// change made while a handler runs would.
class RescanOnKey : public dtpKARNLogicEvent::ValueHandler {
public:
    std::pair<bool, std::wstring> getValue(const std::wstring&) const override { return {false, L""}; }
    // Returning 0 leaves the key to whoever is asked next, so setEventFilter still reaches the
    // event object's own handling.
    int setValue(const std::wstring& key, const std::wstring&) override {
        if (key == L"rescanNow") dtpProcessFolderChange::it.notify();
        return 0;
    }
};

// The script first causes a rescan and then filters out afterAddPage. If the filter went to the
// file's entry from before the rescan, the second event would run the file and add a report.
TEST_F(EventScripts, AFilterChangeAfterARescanReachesTheFileAsItWasReadAgain) {
    writeReportingHandler("defaultHandler.jsx",
                          "if (e.getValue('event') == 'beforeAddPage') { e.setValue('rescanNow', '1');"
                          " e.setValue('setEventFilter', 'afterAddPage'); }");
    RescanOnKey rescan;
    events().addValueHandler(&rescan);
    events().beforeAddPage(UIDRef());
    events().afterAddPage(UIDRef());
    // The handler is a local registered by its address, so it has to be taken out before the test
    // returns.
    events().removeValueHandler(&rescan);
    EXPECT_EQ(reports(), std::vector<std::string>{"defaultHandler.jsx beforeAddPage"});
}

TEST_F(EventScripts, ShowErrorIsOffOnlyForZero) {
    writeHandler("defaultHandler.jsx",
                 "var e = app.karnEvent; e.setValue('showError', 'false'); throw new Error(e.getValue('showError'));");
    events().afterAddPage(UIDRef());
    // The script throws the value it reads back, so the report "1" shows that setting 'false' did
    // not switch the display off.
    EXPECT_EQ(reports(), std::vector<std::string>{"1"});
    EXPECT_TRUE(events().setValue(L"showError", L"0"));
    EXPECT_EQ(events().getValue(L"showError"), L"0");
    events().afterAddPage(UIDRef());
    EXPECT_EQ(reports().size(), 1u) << "no alert with showError off";
    EXPECT_EQ(events().getValue(L"invokeDebug"), L"0");
    // Passes when the set is refused and also when it is accepted without effect; only a set that
    // can be read back fails.
    EXPECT_FALSE(events().setValue(L"pageItemID", L"5") && events().getValue(L"pageItemID") == L"5");
}

// The marker text stands in the script's source and is also the value it sets, so one search of
// the log covers both.
TEST_F(EventScripts, ARunIsTracedByFileAndEventWithoutTheScriptsTextOrValues) {
    writeHandler("defaultHandler.jsx", "var secret = 'pw-4711'; app.karnEvent.setValue('mountX', secret);");
    const std::string logged = loggedWhile([&] { events().afterAddPage(UIDRef()); });
    EXPECT_NE(logged.find("calling script file defaultHandler.jsx event afterAddPage"), std::string::npos) << logged;
    EXPECT_NE(logged.find("done script file defaultHandler.jsx"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("pw-4711"), std::string::npos) << logged;
}

// A host without a scripting engine has no runner for the files.
class EventScriptsWithoutEngine : public LogicDocumentFixture {};

// The name without a file stands between the two found ones, so the second assert shows that
// neither a failed run nor a failed search ends the loop.
TEST_F(EventScriptsWithoutEngine, EachFoundFileIsReportedAndTheOtherNamesAreStillTried) {
    const fs::path folder =
        dtpKARNStringUtils::toUTF8(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::ScriptFolder));
    writeFile(folder / "a.jsx", "");
    writeFile(folder / "b.jsx", "");
    dtpKARNLogicEvent::it()->setEventHandlers({L"a.jsx", L"missing.jsx", L"b.jsx"});
    const std::string logged = loggedWhile([&] { dtpKARNLogicEvent::it()->afterAddPage(UIDRef()); });
    size_t asserts = 0;
    // The search goes on one character after the last hit, so each message is counted once.
    for (size_t at = logged.find("software assert: "); at != std::string::npos; at = logged.find("software assert: ", at + 1)) {
        EXPECT_NE(logged.find("scriptRunner", at), std::string::npos);
        ++asserts;
    }
    EXPECT_EQ(asserts, 2u) << logged;
    EXPECT_NE(logged.find("missing.jsx script handler not found"), std::string::npos) << logged;
}

}  // namespace

}  // namespace dtpkarnlogiceventscriptstest
