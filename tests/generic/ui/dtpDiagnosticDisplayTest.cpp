// The diagnostics model: the call tree as blocks are entered and left, the log lines kept,
// when its observers are told, the break flags and the column-title switch; an exit with
// nothing open leaves the caller at the root.

#include "generic/dbInterface/dtpDiagnosticInfo.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpDiagnosticDisplay.h"
#include "tests/generic/LoggedOutput.h"

#include <gtest/gtest.h>

namespace dtpdiagnosticdisplaytest {
namespace {

using namespace dtpDiagnosticDisplay;

// Counts how often the model tells its observers. It subscribes on construction, so its count
// leaves out whatever happened before; a test therefore creates it right before the steps it wants
// to measure.
class Told : public Observer {
public:
    Told() { addSubject(&Model::it()); }
    void update(Subject*) override { ++count; }
    int count = 0;
};

class DiagnosticModel : public ::testing::Test {
protected:
    // The model is one object for the whole process, so the reset runs before and after each test;
    // otherwise nodes, flags and log lines of one test would show up in the next.
    DiagnosticModel() { dtpProcessReset::runAll(); }
    ~DiagnosticModel() override { dtpProcessReset::runAll(); }
    static void enter(const wchar_t* name) { Controller::diagnosticInfo(dtpDiagnosticInfo(name), dtpDiagnosticInfo::Enter); }
    static void exit(const wchar_t* name) { Controller::diagnosticInfo(dtpDiagnosticInfo(name), dtpDiagnosticInfo::Exit); }
    // Writes one line per node in the model's own iteration order, with E, M and X for the break
    // flags that are on. The root is skipped because its path is empty. Names are narrowed
    // character by character, so only plain ASCII names come out right.
    static std::string tree() {
        std::string text;
        for (const auto& [path, node] : Model::it()) {
            if (path.empty()) continue;
            text += "[" + path.toString() + "] " + std::string(node.name.begin(), node.name.end()) +
                    (node.breakOnEnter ? " E" : "") + (node.breakOnMessage ? " M" : "") + (node.breakOnExit ? " X" : "") + "\n";
        }
        return text;
    }
};

TEST_F(DiagnosticModel, ABlockEnteredAgainUnderTheSameParentKeepsItsNodeAndFlags) {
    enter(L"A");
    enter(L"inner");
    exit(L"inner");
    exit(L"A");
    // Turning off the entry break on A marks its node: had the second enter made a fresh one, A
    // would show E again, as the new block B does with its default E and M.
    Controller::setBreak(Enter, dtpIntPath({0}), false);
    enter(L"A");
    EXPECT_EQ(Model::it().getCurrentPath(), dtpIntPath({0}));
    exit(L"A");
    enter(L"B");
    EXPECT_EQ(tree(), "[0] A M\n[0, 0] inner E M\n[1] B E M\n");
    ASSERT_EQ(Model::it().getNumChildren(dtpIntPath()), 2u);
    ASSERT_GE(Model::it().getLogLines().size(), 3u);
    // Entry 0 is A's own enter, so inner's lines are 1 and 2, both at depth 2.
    EXPECT_EQ(Model::it().getLogLines()[1], L"(2) inner enter");
    EXPECT_EQ(Model::it().getLogLines()[2], L"(2) inner exit") << "an exit counts the depth of the block left";
}

TEST_F(DiagnosticModel, ExitsWithNothingOpenLeaveTheCallerAtTheRoot) {
    exit(L"never entered");
    exit(L"again");
    EXPECT_TRUE(Model::it().getCurrentPath().empty());
    enter(L"A");
    // The first real block still gets index 0, so the unmatched exits left neither a stray node
    // nor a wrong depth behind.
    EXPECT_EQ(Model::it().getCurrentPath(), dtpIntPath({0}));
    EXPECT_EQ(tree(), "[0] A E M\n");
}

TEST_F(DiagnosticModel, OnlyTheLastHundredLogLinesAreKept) {
    for (int line = 0; line < 101; ++line) Controller::addLogEntry(L"line " + std::to_wstring(line), L"");
    const auto& lines = Model::it().getLogLines();
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines.front(), L"(0) line 1");
    EXPECT_EQ(lines.back(), L"(0) line 100");
}

TEST_F(DiagnosticModel, ObserversAreToldAtBreaksAndWhenATopLevelBlockEnds) {
    Told told;
    enter(L"A");
    EXPECT_EQ(told.count, 1) << "a new block breaks on entry";
    EXPECT_TRUE(Model::it().isBreakPending());
    Controller::clearBreak();
    EXPECT_EQ(told.count, 2);
    // Changing a flag tells nobody by itself: the count is still 2 after this call and the
    // message.
    Controller::setBreak(Message, dtpIntPath({0}), false);
    Controller::diagnosticMessage(L"quiet");
    EXPECT_EQ(told.count, 2) << "no break on message: nobody told";
    EXPECT_FALSE(Model::it().isBreakPending());
    // A new block has no break on exit, so this third notification comes from the return to the
    // root.
    exit(L"A");
    EXPECT_EQ(told.count, 3) << "back at the root";
    EXPECT_EQ(Model::it().getLogLines().back(), L"(1) A exit");
}

TEST_F(DiagnosticModel, AColumnTitleSwitchesOneKindOfBreakForEveryNode) {
    enter(L"A");
    enter(L"B");
    Told told;
    // One click changes the root, A and B but gives a single notification.
    Controller::titleClick(Enter);
    EXPECT_EQ(tree(), "[0] A M\n[0, 0] B M\n");
    EXPECT_EQ(told.count, 1);
    Controller::titleClick(Enter);
    EXPECT_EQ(tree(), "[0] A E M\n[0, 0] B E M\n");
    EXPECT_TRUE(Model::it().getNode(dtpIntPath()).breakOnEnter) << "the root too";
}

TEST_F(DiagnosticModel, BreakSettingsOfMissingNodesAreLoggedAndChangeNothing) {
    const std::string logged = loggedWhile([] {
        // Nothing has been entered, so neither path 3, 1 nor the node 0 that the title click looks
        // for exists; both calls log the path and create no node.
        Controller::setBreak(Exit, dtpIntPath({3, 1}), true);
        Controller::titleClick(Exit);
    });
    EXPECT_NE(logged.find("setBreak node is invalid - 3, 1"), std::string::npos) << logged;
    EXPECT_NE(logged.find("titleClick node is invalid - 0"), std::string::npos) << logged;
    EXPECT_EQ(tree(), "");
}

}  // namespace
}  // namespace dtpdiagnosticdisplaytest
