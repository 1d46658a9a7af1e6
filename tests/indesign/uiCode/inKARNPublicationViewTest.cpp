// The publication view panel and the choose-version dialogs from their resources, with both
// plug-ins loaded and karn-sim serving the sample catalogue: the tree's rows level by level,
// the current version's text, revealing and reading the selection, the choose-version dialog
// opened by a login without a version and by each of the choices it serves, and the object
// names of the planned-page cells. Pictures of the panel and of dialog 4320 stay in the build
// tree.

#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpPublicationTreeController.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "generic/ui/dtpUIDTPAdaptor.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/ui/IControlData.h"
#include "host/ui/IDialog.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/uiCode/IinKARNUIPublicationTreeData.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNPublicationViewIDs.h"
#include "indesign/uiCode/inKARNPublicationViewUtils.h"
#include "indesign/uiCode/inKARNUICVDialogController.h"
#include "indesign/uiCode/inKARNUIObjTypeIconCustomView.h"
#include "host/cmd/IStringData.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"
#include "tools/karn-sim/FaultInjector.h"

#include <filesystem>
#include <functional>
#include <string>

namespace inkarnpublicationviewtest {
namespace {

using uitest::SampleServer;
using Model = dtpPublicationTreeModel;

// The two trees have separate widget ids: the panel's helpers look under the first, the dialog
// drivers under the second.
constexpr WidgetID kTree = kinKARNPublicationTreeWidgetID;
constexpr WidgetID kDialogTree = kinKARNCVTreeWidgetID;

// A view without ITextControlData reads as "none", so a missing interface cannot be mistaken for
// an empty text, which several tests expect.
std::string text(IControlView* view) {
    InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
    return data ? data->GetString().GetPlatformString() : "none";
}

// Each test starts from reset process-wide state, stored preferences and a shown but not logged-in
// panel. The tests call login() themselves, so they can first change preferences or set a dialog
// driver. Nothing refreshes the panel explicitly: its rows and version text are expected to follow
// from the login alone.
class PublicationView : public uitest::UIPlugInFixture {
protected:
    // The reset comes first because it would otherwise act on the preferences written below. Those
    // are read, changed and written back, so fields not named here keep their values. They must be
    // stored before the panel is made and before any login: with V-BASE stored a login finds its
    // version, with an empty string it has to ask for one.
    explicit PublicationView(const std::wstring& version = L"V-BASE") {
        dtpProcessReset::runAll();
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = version;
        preferences.displayContext.clear();
        preferences.showIdAfterName = false;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        panel.reset(ui().QueryPanel(kinKARNPublicationViewResourceID));
        ui().ShowPanel(kinKARNPublicationViewResourceID);
    }
    ~PublicationView() override {
        // The panel is let go before the process state is reset, so the view does not outlive the
        // state it was showing.
        panel.reset();
        dtpProcessReset::runAll();
    }
    bool login() {
        return dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", "");
    }
    // The tree is looked up afresh on each call, so a test holds no pointer to it across a login
    // or a rebuild.
    InterfacePtr<IControlView> tree() { return InterfacePtr<IControlView>(panel->FindWidget(kTree, 9999)); }
    std::string rows() { return ViewPicture::TreeSnapshot(tree()); }
    std::string versionText() {
        return text(InterfacePtr<IControlView>(panel->FindWidget(kinKARNPublicationVersionTextWidgetID, 9999)));
    }
    // The place among the shown rows of the first row whose text contains the words; -1.
    static int32_t rowIn(IControlView* treeView, const std::string& words) {
        // Only rows now shown are searched, from the top, and a part of the text is enough. A
        // child of a closed row therefore gives -1 until its parent is opened, and loose words hit
        // the higher row: "Footwear" finds "Footwear and clothing", while "1 Footwear" finds the
        // planned page. Without a tree manager the loop does not run and the result is also -1.
        InterfacePtr<ITreeViewMgr> mgr(treeView, IID_ITREEVIEWMGR);
        for (int32_t row = 0; mgr && row < mgr->GetRowCount(); ++row) {
            InterfacePtr<IControlView> view(mgr->GetRowWidget(row)->FindWidget(kinKARNPublicationRowTextWidgetID, 9));
            if (text(view).find(words) != std::string::npos) return row;
        }
        return -1;
    }
    int32_t row(const std::string& words) { return rowIn(tree(), words); }
    bool expand(const std::string& words) { return UserDriver::ExpandTreeRow(panel, kTree, row(words)); }
    // This counts everything recorded since the last clear(), including what the login fetched, so
    // tests either clear the record first or compare with an earlier count.
    size_t objectRequests() { return sample.server->requests().forOperation("getObjectList").size(); }
    // The dialog answered by the function, then closed as it leaves it.
    void answer(int32_t resource, std::function<void(IDialog&)> act) {
        // The driver has to be set before the call that opens the dialog, because it runs inside
        // that call. It stays set for later openings of the same resource, and a later answer()
        // takes its place. The functions passed in capture test locals by reference, so the dialog
        // may open only while those locals live.
        ui().SetDialogDriver(resource, [act](IDialog& dialog) { act(dialog); });
    }

    // Members are destroyed in reverse order, so the server declared here outlives the panel
    // declared after it.
    SampleServer sample;
    InterfacePtr<IControlView> panel;
};

// In a snapshot each level indents by two spaces, then come one column for the expander, one for
// the selection and a space. "-" marks a closed row, "+" an open one, a blank a row with nothing
// to open, and "*" the selected row. So "  -* Footwear and clothing" is a closed, selected row on
// the second level.
const char* const kTop = "-  Trailhead Outdoor 2024\n"
                         "-  Trailhead Outdoor 2023\n";

TEST_F(PublicationView, AfterLoginTheTreeShowsThePublicationsAndTheVersionItsPublication) {
    EXPECT_EQ(rows(), "") << "nothing before a login";
    EXPECT_EQ(versionText(), "");
    ASSERT_TRUE(login());
    EXPECT_EQ(rows(), kTop);
    EXPECT_EQ(versionText(), "Trailhead Outdoor 2024 / Base edition (EUR)");
    // The order matters: the section has no row to find until its publication has been opened.
    ASSERT_TRUE(expand("Trailhead Outdoor 2024"));
    ASSERT_TRUE(expand("Footwear and clothing"));
    EXPECT_EQ(rows(), "+  Trailhead Outdoor 2024\n"
                      "  +  Footwear and clothing\n"
                      "       1 Footwear\n"
                      "       2 Footwear - Waiting for copy\n"
                      "       footwear-actual.indd\n"
                      "  -  Camping and backpacks\n"
                      "     Backpacks\n"
                      "     price-list.indd\n"
                      "-  Trailhead Outdoor 2023\n")
        << "versions, the host document, products and assets are not shown";
}

TEST_F(PublicationView, RowsShowTheIdentifierWhenThePreferencesAskAndAreIndentedByLevel) {
    // The preference is changed before the login, so the rows are built with it already in force.
    dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
    preferences.showIdAfterName = true;
    dtpKARNUtils::setKARNAppDataHolder(preferences);
    ASSERT_TRUE(login());
    ASSERT_TRUE(expand("Trailhead Outdoor 2024"));
    ASSERT_TRUE(expand("Footwear and clothing"));
    // The identifier stands between the name and the status: "2 Footwear", then "[PG-2]", then "-
    // Waiting for copy".
    EXPECT_NE(rows().find("2 Footwear [PG-2] - Waiting for copy\n"), std::string::npos) << rows();
    EXPECT_NE(rows().find("Trailhead Outdoor 2023 [PUB-2023]\n"), std::string::npos) << rows();
    InterfacePtr<ITreeViewMgr> mgr(tree(), IID_ITREEVIEWMGR);
    InterfacePtr<ITreeViewWidgetMgr> widgets(tree(), IID_ITREEVIEWWIDGETMGR);
    ASSERT_TRUE(mgr && widgets);
    // The indent is 10 for each level counted from 1, so a publication gets 10, a section 20 and a
    // planned page 30.
    for (const auto& [words, indent] :
         std::vector<std::pair<std::string, double>>{{"Trailhead Outdoor 2024", 10}, {"Footwear and", 20}, {"1 Footwear", 30}})
        EXPECT_EQ(widgets->GetIndentForNode(mgr->GetRowNode(row(words))), indent) << words;
}

TEST_F(PublicationView, TheExpanderOfAClosedRowLoadsItsChildrenAndAnOpenOneFetchesNothing) {
    ASSERT_TRUE(login());
    // The login's own requests are dropped here, which lets the counts below be exact: 1 after
    // opening, still 1 after closing.
    sample.server->requests().clear();
    // The click goes to a widget inside the row instead of through expand(), so the row's own
    // handling of the mouse is covered too.
    ASSERT_TRUE(UserDriver::ClickInTreeRow(panel, kTree, row("Trailhead Outdoor 2024"), WidgetID(0x61E)));
    EXPECT_EQ(objectRequests(), 1u);
    EXPECT_NE(row("Footwear and clothing"), -1);
    ASSERT_TRUE(UserDriver::ClickInTreeRow(panel, kTree, row("Trailhead Outdoor 2024"), WidgetID(0x61E)));
    EXPECT_EQ(objectRequests(), 1u) << "closing fetches nothing";
    EXPECT_EQ(rows(), kTop);
}

TEST_F(PublicationView, AFailedExpansionLeavesTheRowsAsTheyWere) {
    ASSERT_TRUE(login());
    ASSERT_TRUE(expand("Trailhead Outdoor 2024"));
    // The snapshot is taken with the publication open. The comparison at the end therefore asks
    // for the opened row and the same children, not for the closed tree.
    const std::string before = rows();
    ASSERT_TRUE(UserDriver::CollapseTreeRow(panel, kTree, row("Trailhead Outdoor 2024")));
    // The fault is added only after the first opening and the collapse. Earlier it would have hit
    // the load that supplies the rows to compare with.
    sample.server->faults().add(karnsim::FaultTarget::operationNamed("getObjectList"),
                                karnsim::Fault::httpStatus(500), 1);
    ASSERT_TRUE(expand("Trailhead Outdoor 2024"));
    EXPECT_EQ(rows(), before);
}

TEST_F(PublicationView, GotoObjectSelectsThePlanWhoseParentIsItsSection) {
    ASSERT_TRUE(login());
    // The path is asked of the server by reference and not built by hand. Exactly one is expected,
    // since front() below would otherwise pick one of several.
    const auto paths = dtpUIDBInterface::getPathsToObject(
        dtpUIDBFacade::it()->createPublicationObjectDetailRequest(dtpKARNObjectRef(L"PG-1", L"Planned Page")));
    ASSERT_EQ(paths.size(), 1u);
    // The test has expanded nothing, so gotoObject must itself open the publication and the
    // section before the page's row can exist and be selected.
    dtpKARNPublicationViewUtils::gotoObject(paths.front());
    EXPECT_NE(rows().find("     * 1 Footwear\n"), std::string::npos) << rows();
    EXPECT_EQ(dtpKARNPublicationViewUtils::getSelection().objectID, L"PG-1");
    EXPECT_TRUE(dtpKARNPublicationViewUtils::selectionIsPage());
    EXPECT_EQ(dtpKARNPublicationViewUtils::getSelectionPlan().name, L"1 Footwear");
    EXPECT_EQ(dtpKARNPublicationViewUtils::getSelectionParent().objectID, L"SEC-FOOT")
        << "the section, not one of the publication's versions";
    EXPECT_EQ(dtpKARNPublicationViewUtils::getSelectionActual().object.objectID, L"AP-PG-1");

    // With a section selected the same calls answer one level higher: the parent is the
    // publication, and the plan is an empty detail because the selection is no page.
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, row("Footwear and clothing")));
    EXPECT_EQ(dtpKARNPublicationViewUtils::getSelectionParent().objectID, L"PUB-2024");
    EXPECT_FALSE(dtpKARNPublicationViewUtils::selectionIsPage());
    EXPECT_TRUE(dtpKARNPublicationViewUtils::getSelectionPlan().name.empty());

    // Alerts are compared with the count before the call, so one raised earlier in the test cannot
    // satisfy the check.
    const size_t before = alerts().size();
    dtpObjectDetail unknown;
    unknown.object = dtpKARNObjectRef(L"PG-404", L"Planned Page");
    // A path that leads to no known object is reported to the user by one alert carrying the
    // identifier.
    dtpKARNPublicationViewUtils::gotoObject({unknown});
    ASSERT_EQ(alerts().size(), before + 1);
    EXPECT_NE(alerts().back().message.find("PG-404"), std::string::npos) << alerts().back().message;
}

TEST_F(PublicationView, ObjectNamesAreFetchedOnceInOneRequestUntilTheViewIsRebuilt) {
    ASSERT_TRUE(login());
    sample.server->requests().clear();
    // The set mixes a product on the server, a cell text and a reference with an empty identifier.
    // Together they may cost only one request.
    const std::set<dtpKARNObjectRef> objects{dtpKARNObjectRef(L"P-1001", L"Product"),
                                             dtpKARNObjectRef::Factory::createCellTextObjectRef(L"C5"),
                                             dtpKARNObjectRef(L"", L"Product")};
    dtpKARNPublicationViewUtils::loadObjectNames(objects);
    EXPECT_EQ(objectRequests(), 1u);
    EXPECT_EQ(dtpKARNPublicationViewUtils::getObjectName(dtpKARNObjectRef(L"P-1001", L"Product")),
              L"Ridge GTX hiking boot");
    // Where no name was loaded the identifier itself is the answer: C5 for the cell text, and P-9
    // for a product that was not in the set.
    EXPECT_EQ(dtpKARNPublicationViewUtils::getObjectName(dtpKARNObjectRef::Factory::createCellTextObjectRef(L"C5")),
              L"C5");
    EXPECT_EQ(dtpKARNPublicationViewUtils::getObjectName(dtpKARNObjectRef(L"P-9", L"Product")), L"P-9");
    dtpKARNPublicationViewUtils::loadObjectNames(objects);
    EXPECT_EQ(objectRequests(), 1u) << "cached";
    dtpKARNPublicationViewUtils::createView();
    // The count is taken after createView, because the rebuild may send object requests of its own
    // that are not about names.
    const size_t afterRebuild = objectRequests();
    EXPECT_EQ(dtpKARNPublicationViewUtils::getObjectName(dtpKARNObjectRef(L"P-1001", L"Product")), L"P-1001")
        << "emptied";
    // getObjectName only reads what is cached. A caller that wants real names after a rebuild has
    // to run loadObjectNames again, as the next step does with exactly one more request.
    EXPECT_EQ(objectRequests(), afterRebuild) << "nothing fetched until names are loaded again";
    dtpKARNPublicationViewUtils::loadObjectNames(objects);
    EXPECT_EQ(objectRequests(), afterRebuild + 1);
}

TEST_F(PublicationView, EachTreeTakesItsDepthLimitFromItsResource) {
    InterfacePtr<IinKARNUIPublicationTreeData> panelDepth(tree(), IID_IINKARNUIPUBLICATIONTREEDATA);
    ASSERT_TRUE(panelDepth);
    EXPECT_EQ(panelDepth->getDepthLimit(), Model::FullDepth);
    // The dialogs are created but not opened, so no driver is needed and the limit read is the one
    // their resource gives.
    for (const int32_t resource : {kinKARNCVDialogResourceID, kinKARNCVMountDialogResourceID}) {
        InterfacePtr<IDialog> dialog(ui().CreateNewDialog(resource));
        ASSERT_TRUE(dialog);
        InterfacePtr<IControlView> dialogTree(dialog->GetDialogView()->FindWidget(kDialogTree, 9999));
        InterfacePtr<IinKARNUIPublicationTreeData> depth(dialogTree, IID_IINKARNUIPUBLICATIONTREEDATA);
        ASSERT_TRUE(depth) << resource;
        EXPECT_EQ(depth->getDepthLimit(), Model::VersionLeaves) << resource;
        // The limit can be changed on a live tree. That lets one dialog resource serve several
        // choices, as when choosing a publication shows PublicationLeaves in the dialog whose
        // resource says VersionLeaves.
        depth->setDepthLimit(Model::PublicationLeaves);
        EXPECT_EQ(depth->getDepthLimit(), Model::PublicationLeaves);
    }
}

TEST_F(PublicationView, APlannedPagesNumberIsTheNumberItsNameBeginsWith) {
    // Leading blanks are skipped, so "  7 Camping" gives 7. A name that does not begin with a
    // number, or an empty one, gives 0.
    const std::pair<std::wstring, int> cases[] = {{L"12", 12}, {L"12 Footwear", 12}, {L"  7 Camping", 7},
                                                  {L"Footwear", 0}, {L"", 0}};
    for (const auto& [name, number] : cases) {
        dtpObjectDetail plan;
        plan.name = name;
        EXPECT_EQ(dtpKARNPublicationViewUtils::getPageNumberForPlannedPage(plan), number)
            << std::string(name.begin(), name.end());
    }
    // Here -1 means there is no document to look in, unlike the 0 above for a name without a
    // number. This test does not log in, so the selection calls below run against an empty tree
    // and must still answer.
    EXPECT_EQ(dtpKARNPublicationViewUtils::getPagePlanMountedOn(dtpObjectDetail()), -1) << "no front document";
    EXPECT_TRUE(dtpKARNPublicationViewUtils::getSelection().empty()) << "nothing selected";
    EXPECT_FALSE(dtpKARNPublicationViewUtils::selectionIsPage());
}

TEST_F(PublicationView, ThePanelIsDrawn) {
    ASSERT_TRUE(login());
    ASSERT_TRUE(expand("Trailhead Outdoor 2024"));
    ASSERT_TRUE(expand("Footwear and clothing"));
    // A nested row is selected before drawing, so the picture holds three levels and a selection.
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, row("2 Footwear")));
    const std::string file = std::string(KARN_TEST_OUTPUT_DIR) + "/publication-view.png";
    ASSERT_TRUE(ViewPicture::WritePNG(panel, file));
    // The check is only that a file with content was written. The picture is not compared with a
    // stored one.
    EXPECT_GT(std::filesystem::file_size(file), 0u);
}

// A login without a stored version.
class PublicationViewWithoutVersion : public PublicationView {
protected:
    // The empty version makes login() open the choose-version dialog, so a test of this class must
    // call answer() before it logs in.
    PublicationViewWithoutVersion() : PublicationView(L"") {}
};

TEST_F(PublicationViewWithoutVersion, TheLoginAsksForAVersionAndTheChosenOneBecomesCurrent) {
    int opened = 0;
    std::string dialogRows;
    // This runs inside login(). A failed ASSERT leaves only this function, not the test, so the
    // dialog would go without its OK click and the checks after login() would still run.
    answer(kinKARNCVDialogResourceID, [&](IDialog& dialog) {
        ++opened;
        IControlView* view = dialog.GetDialogView();
        InterfacePtr<IControlView> dialogTree(view->FindWidget(kDialogTree, 9999));
        ASSERT_TRUE(UserDriver::ExpandTreeRow(view, kDialogTree, rowIn(dialogTree, "Trailhead Outdoor 2024")));
        // The rows are kept before anything is selected, which is why the expected text has no
        // "*".
        dialogRows = ViewPicture::TreeSnapshot(dialogTree);
        InterfacePtr<IControlView> ok(view->FindWidget(kOKButtonWidgetID, 9));
        // OK follows the selection in both directions: off with none, on for a version, off again
        // for a publication.
        EXPECT_FALSE(ok->IsEnabled()) << "nothing chosen yet";
        ASSERT_TRUE(UserDriver::SelectTreeRow(view, kDialogTree, rowIn(dialogTree, "UK edition")));
        EXPECT_TRUE(ok->IsEnabled());
        ASSERT_TRUE(UserDriver::SelectTreeRow(view, kDialogTree, rowIn(dialogTree, "Trailhead Outdoor 2023")));
        EXPECT_FALSE(ok->IsEnabled()) << "a publication is no version";
        // The version is selected again because the step before left a publication selected and OK
        // disabled, and the click below needs it enabled.
        ASSERT_TRUE(UserDriver::SelectTreeRow(view, kDialogTree, rowIn(dialogTree, "UK edition")));
        InterfacePtr<ITreeViewMgr> mgr(dialogTree, IID_ITREEVIEWMGR);
        InterfacePtr<IControlView> icon(
            mgr->GetRowWidget(rowIn(dialogTree, "UK edition"))->FindWidget(kinKARNPublicationRowIconWidgetID, 9));
        InterfacePtr<IStringData> iconName(icon, IID_ISTRINGDATA_OF_VIEW);
        ASSERT_TRUE(iconName);
        EXPECT_EQ(iconName->GetString().GetPlatformString(), "Version.gif") << "a version row shows the version icon";
        const std::string file = std::string(KARN_TEST_OUTPUT_DIR) + "/choose-version-dialog.png";
        EXPECT_TRUE(ViewPicture::WritePNG(view, file));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    ASSERT_TRUE(login());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(dialogRows, "+  Trailhead Outdoor 2024\n"
                          "     Base edition (EUR)\n"
                          "     UK edition (GBP)\n"
                          "     Euro market\n"
                          "     UK market\n"
                          "     German market\n"
                          "     Euro market, recommended prices\n"
                          "     Euro market, trade prices\n"
                          "   Trailhead Outdoor 2023\n")
        << "a publication without versions has nothing to open where versions are chosen";
    // getUserCancelled() reads true after a confirmed choice and false after Cancel, the reverse
    // of what its name suggests. Callers must follow the values checked here.
    EXPECT_TRUE(inKARNUICVDialogController::getUserCancelled()) << "confirmed and applied";
    // The chosen version has to arrive in three places: the facade's current version, the stored
    // preferences and the panel's text.
    EXPECT_EQ(dtpUIDBFacade::it()->getCurrentVersion().versionID, L"V-UK");
    EXPECT_EQ(dtpKARNUtils::getKARNAppDataHolder(false).version, L"V-UK");
    EXPECT_EQ(dtpKARNUtils::getKARNAppDataHolder(false).displayContext, L"") << "the version's own context";
    EXPECT_EQ(versionText(), "Trailhead Outdoor 2024 / UK edition (GBP)");
    EXPECT_EQ(rows(), kTop);

    // A row is opened first, so that finding only the two closed publications after the second
    // login shows the tree was rebuilt and not merely kept.
    ASSERT_TRUE(expand("Trailhead Outdoor 2024"));
    ASSERT_TRUE(login());
    EXPECT_EQ(opened, 1) << "the version is stored now";
    EXPECT_EQ(rows(), kTop) << "a second login rebuilds the tree from the top";
    // Every node is a child its parent counts: nothing is left of the first login's tree.
    for (const auto& [path, node] : Model::it().nodes()) {
        // The empty path is the root, which has no parent to check.
        if (path.empty()) continue;
        // The parent must be known before its data is read below. For a node at {0, 4} the parent
        // is {0}, and its childCount must be at least 5.
        ASSERT_TRUE(Model::it().nodes().contains(path.getParent())) << path.toString();
        EXPECT_LT(path.back(), Model::it().getNodeData(path.getParent()).childCount) << path.toString();
    }
}

TEST_F(PublicationView, TheChooseDialogServesEachChoiceAtItsDepth) {
    ASSERT_TRUE(login());
    // A publication: publications are leaves, a section cannot be confirmed.
    dtpObjectDetail publication;
    // Only the reference is filled in. The same object carries the initial choice in and the
    // result out.
    publication.object = dtpKARNObjectRef(L"PUB-2023", L"Publication");
    std::string shown;
    bool okForPublication = false;
    answer(kinKARNCVDialogResourceID, [&](IDialog& dialog) {
        InterfacePtr<IControlView> dialogTree(dialog.GetDialogView()->FindWidget(kDialogTree, 9999));
        shown = ViewPicture::TreeSnapshot(dialogTree);
        InterfacePtr<IinKARNUIPublicationTreeData> depth(dialogTree, IID_IINKARNUIPUBLICATIONTREEDATA);
        EXPECT_EQ(depth ? depth->getDepthLimit() : -1, Model::PublicationLeaves);
        InterfacePtr<IControlView> ok(dialog.GetDialogView()->FindWidget(kOKButtonWidgetID, 9));
        okForPublication = ok->IsEnabled();
        ASSERT_TRUE(UserDriver::SelectTreeRow(dialog.GetDialogView(), kDialogTree, rowIn(dialogTree, "2024")));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    // "2024" then finds the first row, and confirming it replaces PUB-2023. Publications are
    // leaves at this depth, so neither row shows an expander.
    inKARNUICVDialogController::openChoosePublication(&publication);
    EXPECT_EQ(shown, "   Trailhead Outdoor 2024\n * Trailhead Outdoor 2023\n") << "the initial path selected";
    EXPECT_TRUE(okForPublication);
    EXPECT_EQ(publication.object.objectID, L"PUB-2024");
    EXPECT_EQ(publication.getChildren().size(), 11u) << "the chosen publication with its children";

    // A plan: full depth; the plan already set returns false.
    dtpPagePlanState plan;
    answer(kinKARNCVDialogResourceID, [&](IDialog& dialog) {
        IControlView* view = dialog.GetDialogView();
        InterfacePtr<IControlView> dialogTree(view->FindWidget(kDialogTree, 9999));
        shown = ViewPicture::TreeSnapshot(dialogTree);
        InterfacePtr<IControlView> ok(view->FindWidget(kOKButtonWidgetID, 9));
        EXPECT_FALSE(ok->IsEnabled()) << "a section is no plan";
        ASSERT_TRUE(UserDriver::ExpandTreeRow(view, kDialogTree, rowIn(dialogTree, "Footwear and clothing")));
        ASSERT_TRUE(UserDriver::SelectTreeRow(view, kDialogTree, rowIn(dialogTree, "1 Footwear")));
        EXPECT_TRUE(ok->IsEnabled());
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    // The section passed in is only the starting point: it is shown selected but cannot be
    // confirmed. The driver stays set, so the second call below repeats the same clicks. The first
    // call returns true because the plan changed, the second false because plan already holds that
    // page.
    EXPECT_TRUE(inKARNUICVDialogController::openChoosePlan(dtpKARNObjectRef(L"SEC-FOOT", L"PublicationSection"), plan));
    EXPECT_NE(shown.find("  -* Footwear and clothing\n"), std::string::npos) << shown;
    // The plan path is the names from the publication down to the page, joined by slashes.
    EXPECT_EQ(plan.planPath, L"Trailhead Outdoor 2024/Footwear and clothing/1 Footwear");
    EXPECT_EQ(plan.state, dtpPagePlanState::PlanUser);
    EXPECT_FALSE(inKARNUICVDialogController::openChoosePlan(dtpKARNObjectRef(L"SEC-FOOT", L"PublicationSection"), plan))
        << "the same plan confirmed again";

    // Cancel.
    answer(kinKARNCVDialogResourceID, [&](IDialog& dialog) { UserDriver::Click(dialog, WidgetID(0x603)); });
    inKARNUICVDialogController::openChooseVersion();
    EXPECT_FALSE(inKARNUICVDialogController::getUserCancelled());
    // Cancelling leaves the version from the login current.
    EXPECT_EQ(dtpUIDBFacade::it()->getCurrentVersion().versionID, L"V-BASE");

    // A double click on a version row chooses it.
    answer(kinKARNCVDialogResourceID, [&](IDialog& dialog) {
        InterfacePtr<IControlView> dialogTree(dialog.GetDialogView()->FindWidget(kDialogTree, 9999));
        shown = ViewPicture::TreeSnapshot(dialogTree);
        // The double click stands in for selecting and pressing OK, so the driver presses no
        // button. It needs no expanding either, because selecting the current version has already
        // opened its publication.
        EXPECT_TRUE(UserDriver::DoubleClickTreeRow(dialog, kDialogTree, rowIn(dialogTree, "German market")));
    });
    inKARNUICVDialogController::openChooseVersion();
    EXPECT_NE(shown.find("   * Base edition (EUR)\n"), std::string::npos) << "the current version selected\n" << shown;
    EXPECT_TRUE(inKARNUICVDialogController::getUserCancelled());
    EXPECT_EQ(dtpUIDBFacade::it()->getCurrentVersion().versionID, L"V-DE");
}

TEST_F(PublicationView, MountVersionsSelectTheSiblingsAndGoIntoThePlaceDataAndTheDocument) {
    ASSERT_TRUE(login());
    docfixture::DocumentBuilder builder;
    ASSERT_FALSE(builder.Pages(1).Build().IsNull());
    // An empty holder is stored in the new document first, so the versions read back at the end
    // can only come from the dialog.
    ASSERT_TRUE(dtpKARNUtils::setKARNDocDataHolder(dtpKARNDocDataHolder()));
    std::string shown;
    answer(kinKARNCVMountDialogResourceID, [&](IDialog& dialog) {
        InterfacePtr<IControlView> dialogTree(dialog.GetDialogView()->FindWidget(kDialogTree, 9999));
        shown = ViewPicture::TreeSnapshot(dialogTree);
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    // V-UK and V-DE below PUB-2024, and PUB-2023 itself, under another parent.
    const std::vector<dtpIntPath> initial{dtpIntPath({0, 1}), dtpIntPath({0, 4}), dtpIntPath({1})};
    dtpPublicationTreeController::it().getPathToVersion(L"V-UK");
    dtpPlaceData place;
    // The place data starts with another version, to show that the choice replaces the list and
    // does not add to it.
    place.addVersionObjectID(L"V-OLD");
    EXPECT_TRUE(inKARNUICVDialogController::openChooseMountVersion(place, initial));
    EXPECT_EQ(shown, "+  Trailhead Outdoor 2024\n"
                     "     Base edition (EUR)\n"
                     "   * UK edition (GBP)\n"
                     "     Euro market\n"
                     "     UK market\n"
                     "   * German market\n"
                     "     Euro market, recommended prices\n"
                     "     Euro market, trade prices\n"
                     "   Trailhead Outdoor 2023\n");
    EXPECT_EQ(place.versionObjectIDs, (std::vector<std::wstring>{L"V-UK", L"V-DE"}));
    // Several versions may be mounted, but the detail holds one, here the first of the list.
    EXPECT_EQ(place.versionDetail.versionID, L"V-UK");
    dtpKARNDocDataHolder document;
    ASSERT_TRUE(dtpKARNUtils::getKARNDocDataHolder(document));
    // The front document gets the same versions in the same order as the place data.
    EXPECT_EQ(document.dropVersions, (std::vector<std::wstring>{L"V-UK", L"V-DE"}));
}

}  // namespace
// The panel's observer attaches while the panel is being made, before the toolkit lists it: the
// planned-page view has nothing to follow yet, which is no fault.
class PublicationViewMade : public uitest::UIPlugInFixture, public ::testing::WithParamInterface<bool> {};

// This class does not build on PublicationView, whose constructor already makes the panel. Here
// the making has to happen inside loggedWhile to have its output caught.
TEST_P(PublicationViewMade, MakingThePanelAssertsNothing) {
    docfixture::DocumentBuilder builder;
    // The document is built before the panel, so with a true parameter the panel's observer finds
    // one while it attaches.
    if (GetParam()) ASSERT_FALSE(builder.Pages(1).Build().IsNull());
    InterfacePtr<IControlView> made;
    // Only the making is recorded. The pointer lives outside the function, so the panel is not
    // released while the log is being taken.
    const std::string logged = loggedWhile([&] { made.reset(ui().QueryPanel(kinKARNPublicationViewResourceID)); });
    ASSERT_TRUE(made);
    EXPECT_EQ(logged.find("software assert"), std::string::npos) << logged;
}

// Bool() runs the test with false and true, and the function turns each value into a readable
// suffix for the test's name.
INSTANTIATE_TEST_SUITE_P(FrontDocument, PublicationViewMade, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "WithADocument" : "WithoutADocument"); });

}  // namespace inkarnpublicationviewtest
