// The task tree from the server's task list: plan tasks grouped by the publication their
// description names, tasks without publication in one unnamed group after the others, hidden
// task names left out of every group, the free and all counts; and the task filter's edit
// list and its persisted form. Both plug-ins registered, karn-sim serving the sample.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpKARNTaskPanelUtils.h"
#include "generic/ui/dtpTaskFilterModel.h"
#include "generic/ui/dtpTaskTreeController.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <cwchar>

namespace dtptasktreecontrollertest {
namespace {

using uitest::SampleServer;

// A lock needs both fields, so a given lockedBy also sets the state to locked; without it the
// state keeps its default.
karnsim::Task task(const std::string& id, const std::string& name, const std::string& process,
                   const std::string& description, std::optional<std::string> publication, bool workflow = false,
                   std::optional<std::string> lockedBy = std::nullopt) {
    karnsim::Task made;
    made.id = id;
    made.karnDescription = name;
    made.procDescription = process;
    made.description = description;
    made.publicationName = std::move(publication);
    made.karnFlowSpecifics = workflow;
    made.startedBy = "editor";
    if (lockedBy) {
        made.state = "locked";
        made.lockedBy = lockedBy;
    }
    return made;
}

class TaskTree : public uitest::UIPlugInFixture {
protected:
    TaskTree() {
        // The reset comes first so that no model filled by an earlier test survives; application
        // data outlasts a reset, so the preferences are written afresh for each test.
        dtpProcessReset::runAll();
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        // Differs in case from the editor who logs in and holds T3 below, so the lock check has to
        // ignore case to count that task as the user's.
        preferences.userName = L"Editor";
        preferences.taskFilter = L"Hidden";
        preferences.showTasksForCurrentPub = false;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
    }
    ~TaskTree() override { dtpProcessReset::runAll(); }
    void serve(std::vector<karnsim::Task> tasks) {
        ASSERT_TRUE(sample.server->state().catalogue.modify([&](karnsim::Catalogue& c) { c.tasks = tasks; }));
    }
    bool login() {
        return dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", "");
    }
    // Every node: path, type, name (group) or task name and description.
    static std::string tree() {
        std::string text;
        for (const auto& [path, node] : dtpTaskTreeModel::it()) {
            const std::wstring shown = node.type == dtpTaskTreeNodeValue::Task ? node.taskName + L": " + node.description
                                                                               : L"'" + node.name + L"'";
            text += "[" + path.toString() + "] " + std::string(shown.begin(), shown.end()) + "\n";
        }
        return text;
    }
    static std::string summary(const dtpIntPath& path) {
        const std::wstring text = dtpTaskTreeController::it().getSummaryText(path);
        return std::string(text.begin(), text.end());
    }

    SampleServer sample;
};

TEST_F(TaskTree, PlanTasksAreGroupedByTheirQuotedPublicationAndLooseTasksComeLast) {
    // T1 and T6 lose the quoted publication and what follows: "More in 'Summer' soon" goes under
    // Summer as "More". T2 is a workflow task, so its description stays whole and its
    // publicationName, Sent, decides. T3 has no closing quote and also falls back to its
    // publicationName. T5 is hidden by the fixture's filter.
    serve({task("T1", "Plan", "Flat Planning", "Plan the pages in 'Winter 2025'", "Sent"),
           task("T2", "Flow", "Flat Planning", "Plan the pages in 'Winter 2025'", "Sent", true),
           task("T3", "Mount", "Mount plan", "Mount in 'Open", "Summer", false, "editor"),
           task("T4", "Loose", "Review", "No publication", std::nullopt),
           task("T5", "Hidden", "Review", "Filtered", "Winter 2025"),
           task("T6", "Plan", "Flat Planning", "More in 'Summer' soon", "Sent")});
    ASSERT_TRUE(login());
    dtpTaskTreeController::it().getTaskTreeModel();
    // Named groups stand in the order their first shown task arrives, not by name: T1 opens Winter
    // 2025, T2 Sent and T3 Summer, which T6 joins later.
    EXPECT_EQ(tree(), "[] ''\n"
                      "[0] 'Winter 2025'\n"
                      "[0, 0] Plan: Plan the pages\n"
                      "[1] 'Sent'\n"
                      "[1, 0] Flow: Plan the pages in 'Winter 2025'\n"
                      "[2] 'Summer'\n"
                      "[2, 0] Mount: Mount in 'Open\n"
                      "[2, 1] Plan: More\n"
                      "[3] ''\n"
                      "[3, 0] Loose: No publication\n");
    // Free before all: five tasks are shown and only T3 is locked, so 4/5. The hidden T5 is in
    // neither number.
    EXPECT_EQ(summary(dtpIntPath()), "4/5");
    EXPECT_EQ(summary(dtpIntPath({2})), "1/2") << "one held by the user, named in another case";
    // A task node has no tasks below it and gives 0/0, while a path the tree lacks gives an empty
    // text.
    EXPECT_EQ(summary(dtpIntPath({2, 0})), "0/0");
    EXPECT_EQ(summary(dtpIntPath({9})), "");
    EXPECT_EQ(dtpKARNTaskPanelUtils::getTaskLockState(dtpTaskTreeModel::it().getNodeData(dtpIntPath({2, 0})).task),
              dtpKARNTaskPanelUtils::LockedByUser);
}

TEST_F(TaskTree, WithoutLooseTasksThereIsNoUnnamedGroupAndAnEmptyGroupIsNotMade) {
    // The hidden task is the only one of Winter 2025, so that group never appears and Summer takes
    // index 0.
    serve({task("T1", "Hidden", "Review", "Filtered", "Winter 2025"), task("T2", "Seen", "Review", "Shown", "Summer")});
    ASSERT_TRUE(login());
    dtpTaskTreeController::it().getTaskTreeModel();
    EXPECT_EQ(tree(), "[] ''\n[0] 'Summer'\n[0, 0] Seen: Shown\n");
}

TEST_F(TaskTree, NotConnectedTheTreeHasOnlyItsRootAndNoSummary) {
    dtpTaskTreeController::it().updateTasks();
    EXPECT_EQ(tree(), "[] ''\n");
    EXPECT_EQ(summary(dtpIntPath()), "0/0");
}

TEST_F(TaskTree, TheFilterPersistsTheHiddenNamesInNameOrder) {
    dtpTaskFilterModel& filter = dtpTaskFilterModel::it();
    EXPECT_FALSE(filter.isEnabled(L"Hidden")) << "read from the application data";
    // Asking about an unknown name answers true and also adds it to the list, which is why three
    // items can be edited below without any task from the server.
    EXPECT_TRUE(filter.isEnabled(L"Zeta"));
    EXPECT_TRUE(filter.isEnabled(L"Alpha"));
    filter.beginEdit();
    // In name order the items are Alpha 0, Hidden 1 and Zeta 2; index 3 is past the end, reads as
    // empty and unselected, and selecting it changes nothing.
    ASSERT_EQ(filter.getNumberItems(), 3u);
    EXPECT_EQ(filter.getNthItem(0), L"Alpha");
    EXPECT_EQ(filter.getNthItem(3), L"");
    EXPECT_FALSE(filter.isNthItemSelected(3));
    filter.selectNthItem(3, false);
    filter.selectNthItem(2, false);  // Zeta
    filter.selectNthItem(0, false);  // Alpha
    filter.selectNthItem(1, true);   // Hidden shown again
    filter.abandonChanges();
    EXPECT_EQ(filter.toString(), L"Hidden") << "abandoned";
    filter.beginEdit();
    filter.selectNthItem(2, false);
    filter.selectNthItem(0, false);
    filter.selectNthItem(1, true);
    filter.commitChanges();
    EXPECT_EQ(filter.toString(), L"Alpha|Zeta");

    // The text replaces the former hidden names, and empty pieces between or after separators are
    // dropped.
    filter.fromString(L"One||Two|");
    EXPECT_EQ(filter.toString(), L"One|Two");
    filter.fromString(L"");
    EXPECT_TRUE(filter.isEnabled(L"One"));
}

// Task names are the server's: a "|" or a backslash in one is part of the name, and a hidden
// name stays hidden, alone, after a restart.
TEST_F(TaskTree, AHiddenNameWithTheSeparatorOrABackslashIsHiddenAgainAfterARestart) {
    const std::vector<std::wstring> hidden = {L"Copy|check", L"|", L"Back\\", L"Both\\|", L"\\|Lead"};
    dtpTaskFilterModel& filter = dtpTaskFilterModel::it();
    // Makes each name known to the filter, so that it has a row in the edit list below.
    for (const std::wstring& name : hidden) EXPECT_TRUE(filter.isEnabled(name));
    filter.beginEdit();
    // Selected means shown: only the row of Hidden is selected, so it is shown again and each
    // other name becomes hidden.
    for (std::size_t index = 0; index < filter.getNumberItems(); ++index)
        filter.selectNthItem(index, filter.getNthItem(index) == L"Hidden");
    filter.commitChanges();
    dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
    preferences.taskFilter = filter.toString();
    dtpKARNUtils::setKARNAppDataHolder(preferences);

    // A restart: the plug-in's state is gone, the application data stays.
    dtpProcessReset::runAll();
    dtpTaskFilterModel& again = dtpTaskFilterModel::it();
    for (const std::wstring& name : hidden)
        EXPECT_FALSE(again.isEnabled(name)) << std::string(name.begin(), name.end());
    // Splitting at an escaped separator would hide these pieces as names of their own; Hidden was
    // shown again before the restart.
    for (const wchar_t* part : {L"Copy", L"check", L"Back", L"Both", L"Lead", L"Hidden"})
        EXPECT_TRUE(again.isEnabled(part)) << std::string(part, part + std::wcslen(part));
    // A list written before names were escaped reads as it did: a lone backslash is itself.
    again.fromString(L"C:\\temp|Plain");
    // The backslash stands before a t, not before a separator or another backslash, so it is kept
    // and only the | splits.
    EXPECT_FALSE(again.isEnabled(L"C:\\temp"));
    EXPECT_FALSE(again.isEnabled(L"Plain"));
}

}  // namespace
}  // namespace dtptasktreecontrollertest
