// What the task panel and the detail dialog read of one task: whose lock it is under, which
// variables the dialog lists, its one-line texts, and the object it is about, found through
// its links and shown in the structure or the publication view. Both plug-ins registered,
// karn-sim serving the sample.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpKARNTaskPanelUtils.h"
#include "generic/ui/dtpKARNTreeViewUtils.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "indesign/uiCode/inKARNPublicationViewUtils.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

namespace dtpkarntaskpanelutilstest {
namespace {

using uitest::SampleServer;
using Utils = dtpKARNTaskPanelUtils;

// Shortens the tables below: the second constructor argument is 0 for every variable here, and the
// marking is given as a character such as 'H', held as an int.
dtpTaskInfo::Variable variable(const wchar_t* name, const wchar_t* value, const wchar_t* description, int marking) {
    return dtpTaskInfo::Variable(name, 0, value, description, marking);
}

// Stands in for the structure panel and the publication view alike. The single gotoObject
// overrides that of both bases, so the fixture uses two objects to tell which view was addressed.
class Paths : public dtpKARNTreeViewUtils::Panel, public dtpKARNPublicationViewUtils::View {
public:
    std::vector<dtpNodeValue> selected() override { return {}; }
    dtpKARNObjectRef selection() override { return {}; }
    void gotoObject(const std::vector<dtpObjectDetail>& path) override {
        std::string text;
        // Narrows the ID character by character, which keeps the text intact only for plain ASCII
        // IDs such as the sample's. Every element ends in a slash, so a path reads
        // "CL-ROOT/CL-FOOT/".
        for (const dtpObjectDetail& element : path) text += std::string(element.object.objectID.begin(), element.object.objectID.end()) + "/";
        shown.push_back(text);
    }
    std::vector<std::string> shown;
};

class TaskUtils : public uitest::UIPlugInFixture {
protected:
    // The reset comes first, so it cannot undo the user name, the panel and the view set after it.
    // The user name is the one the lock test compares with.
    TaskUtils() {
        dtpProcessReset::runAll();
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.userName = L"editor";
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        dtpKARNTreeViewUtils::setPanel(&structure);
        dtpKARNPublicationViewUtils::setView(&publication);
    }
    // Both views are taken back before the members they point to are destroyed, since a
    // destructor's body runs ahead of its members' destructors.
    ~TaskUtils() override {
        dtpKARNTreeViewUtils::setPanel(nullptr);
        dtpKARNPublicationViewUtils::setView(nullptr);
        dtpProcessReset::runAll();
    }
    // Left to each test, because some need no connection and one checks what a task gives before
    // there is one.
    bool login() {
        return dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", "");
    }
    // The first variable is a link as well, under a name that must not be followed. A lookup that
    // took the first link it met would lead to P-1001 and fail the tests.
    static dtpTaskInfo linked(const std::wstring& link, const wchar_t* name = L"GOTOURL") {
        dtpTaskInfo task(L"OK");
        task.id = dtpTaskInfo::ID(L"T");
        task.variables = {variable(L"other", L"karn://product?id=P-1001", L"", 'O'), variable(name, link.c_str(), L"", 'H')};
        return task;
    }
    // Writes a path in the same form as Paths, so the expected strings can be compared with
    // either.
    static std::string path(const std::vector<dtpObjectDetail>& elements) {
        std::string text;
        for (const dtpObjectDetail& element : elements) text += std::string(element.object.objectID.begin(), element.object.objectID.end()) + "/";
        return text;
    }

    SampleServer sample;
    Paths structure, publication;
};

// The whole name has to match apart from its case: "editors" and "edito" share their beginning
// with the user's name and still count as somebody else's lock.
TEST_F(TaskUtils, TheLockIsTheUsersWhateverTheLetterCase) {
    const struct {
        const wchar_t* lockedBy;
        int state;
    } cases[] = {{L"", Utils::Free}, {L"EDITOR", Utils::LockedByUser}, {L"editor", Utils::LockedByUser},
                 {L"editors", Utils::LockedByOther}, {L"edito", Utils::LockedByOther}, {L"planner", Utils::LockedByOther}};
    for (const auto& one : cases) {
        dtpTaskInfo task;
        task.lockedBy = one.lockedBy;
        EXPECT_EQ(Utils::getTaskLockState(task), one.state) << std::string(one.lockedBy, one.lockedBy + std::wcslen(one.lockedBy));
    }
}

// Of the five variables, the marking 'H', the empty description and the name GOTOURL each rule one
// out. PAGEURL holds a link too but is listed. Visible numbers therefore differ from positions in
// the task: number 0 is variables[3] and number 1 is variables[4].
TEST_F(TaskUtils, HiddenUndescribedAndLinkVariablesAreNotListed) {
    dtpTaskInfo task;
    task.variables = {variable(L"hidden", L"1", L"Hidden", 'H'), variable(L"bare", L"2", L"", 'R'),
                      variable(L"GOTOURL", L"karn://x?id=1", L"Link", 'R'), variable(L"first", L"3", L"First", 'R'),
                      variable(L"PAGEURL", L"karn://y?id=2", L"Page", 'O')};
    ASSERT_EQ(Utils::getVisibleVariableCount(task), 2);
    // Guards the dereferences that follow, which would crash on a null result.
    ASSERT_NE(Utils::getNthVisibleVariable(task, 1), nullptr);
    EXPECT_EQ(Utils::getNthVisibleVariable(task, 0)->name, L"first");
    EXPECT_EQ(Utils::getNthVisibleVariable(task, 1)->name, L"PAGEURL");
    EXPECT_EQ(Utils::getNthVisibleVariable(task, 2), nullptr);
    Utils::setNthVisibleVariableValue(task, 0, L"changed");
    // Number 2 is past the last visible variable, so nothing may be written.
    Utils::setNthVisibleVariableValue(task, 2, L"nowhere");
    EXPECT_EQ(task.variables[3].value, L"changed");
    EXPECT_EQ(task.variables[1].value, L"2");
}

TEST_F(TaskUtils, TheDisplayTextsShowTheDeadlinePriorityAndStart) {
    dtpTaskInfo task;
    task.karnDescription = L"Copy check";
    task.priority = 2;
    task.procDescription = L"Catalogue production";
    task.description = L"Footwear";
    task.startedBy = L"editor";
    // The fields follow the C library's tm: years count from 1900 and months from 0, so 124 and 2
    // mean March 2024, shown as 01/03/24 with the day first.
    task.deadline.tm_year = 124;
    task.deadline.tm_mon = 2;
    task.deadline.tm_mday = 1;
    task.deadline.tm_hour = 17;
    task.startDate = task.deadline;
    EXPECT_EQ(Utils::getDisplayName(task), L"Copy check (01/03/24 17:00) - 2");
    EXPECT_EQ(Utils::getDisplayDescription(task),
              L"In Catalogue production process 'Footwear' started by editor on 01/03/24 17:00");
}

// The structure view gets the path from the root, the publication view the same path without its
// first element: "CL-ROOT/CL-FOOT/" becomes "CL-FOOT/".
TEST_F(TaskUtils, AClassificationLinkLeadsToItsPathAndTheOtherViewsDropTheTop) {
    ASSERT_TRUE(login());
    const dtpTaskInfo task = linked(L"karn://classification?contextid=EN&id=CL-FOOT&workspaceid=Main");
    EXPECT_EQ(path(Utils::getObjectPathForTask(task)), "CL-ROOT/CL-FOOT/");
    EXPECT_TRUE(Utils::canGotoUrl(task));
    Utils::gotoInStructureView(task);
    Utils::gotoInPublicationView(task);
    EXPECT_EQ(structure.shown, std::vector<std::string>{"CL-ROOT/CL-FOOT/"});
    EXPECT_EQ(publication.shown, std::vector<std::string>{"CL-FOOT/"});
    EXPECT_TRUE(alerts().empty());
}

// The node's link leads to a product and not to a planned page, so it is passed over and the path
// comes from PAGEURL. P-1002 must not appear in it.
TEST_F(TaskUtils, AWorkflowTaskWhoseNodeIsNoPlannedPageFallsBackToItsVariables) {
    ASSERT_TRUE(login());
    dtpTaskInfo task = linked(L"karn://classification?contextid=EN&id=CL-CAMP&workspaceid=Main", L"PAGEURL");
    task.karnFlowSpecifics = true;
    task.nodeURL = L"karn://product?contextid=EN&id=P-1002&workspaceid=Main";
    EXPECT_EQ(path(Utils::getObjectPathForTask(task)), "CL-ROOT/CL-CAMP/");
}

// Each of the two calls raises its own alert, so two are expected, and neither view is asked to
// show an empty path.
TEST_F(TaskUtils, WithoutAPathTheViewsShowTheAlertAndNothingElse) {
    ASSERT_TRUE(login());
    const dtpTaskInfo task = linked(L"karn://classification?contextid=EN&id=CL-NONE&workspaceid=Main");
    Utils::gotoInStructureView(task);
    Utils::gotoInPublicationView(task);
    EXPECT_TRUE(structure.shown.empty());
    EXPECT_TRUE(publication.shown.empty());
    ASSERT_EQ(alerts().size(), 2u);
    EXPECT_EQ(alerts()[0].message, "The object cannot be found or shown.");
    EXPECT_FALSE(Utils::hasDocument(task));
}

// The task does hold a link, variables and a comment; only the missing login makes the answers
// empty. After the login the same task gives its comment, even though that variable is marked 'H'.
TEST_F(TaskUtils, NotConnectedATaskHasNoLinkNoVariablesAndNoComment) {
    dtpTaskInfo task = linked(L"karn://classification?id=CL-FOOT");
    task.variables.push_back(variable(L"COMMENT", L"Mind the sizes", L"", 'H'));
    EXPECT_FALSE(Utils::canGotoUrl(task));
    EXPECT_FALSE(Utils::hasVariables(task));
    EXPECT_EQ(Utils::getTaskComment(task), L"");
    ASSERT_TRUE(login());
    EXPECT_EQ(Utils::getTaskComment(task), L"Mind the sizes");
}

}  // namespace
}  // namespace dtpkarntaskpanelutilstest
