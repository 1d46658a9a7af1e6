// Panels that a failing server leaves without content after the login (a version change, a
// refresh, a reset): each says in its own caption or count that it could not be filled, and
// fills again when the user asks for it (Refresh, Reset, Reload) once the server answers.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/ui/IControlData.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/uiCode/inKARNImageSearchIDs.h"
#include "indesign/uiCode/inKARNImageSearchWidgetData.h"
#include "indesign/uiCode/inKARNPublicationViewActionIDs.h"
#include "indesign/uiCode/inKARNPublicationViewIDs.h"
#include "indesign/uiCode/inKARNTaskPanelIDs.h"
#include "indesign/uiCode/inKARNUIActionComponent.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"
#include "tools/karn-sim/FaultInjector.h"

#include <string>

namespace inkarnuipanelsnotfilledtest {
namespace {

using uitest::SampleServer;

// Shows a panel, logs in to a sample server and notes what the filled panel displays, then lets
// one server operation fail and has the panel read again. The panel must now display a translated
// message in place of its caption or count. Once the faults are cleared, the user's own action has
// to bring the content back. The fixture sets the stored preferences before each test and resets
// the process-wide state before and after it, so the noted texts do not depend on an earlier test.
constexpr WidgetID kStructureTree{0xa7b01};

class PanelsNotFilled : public uitest::UIPlugInFixture {
protected:
    PanelsNotFilled() {
        dtpProcessReset::runAll();
        // Changes a copy of the stored preferences and writes it back whole, so fields not named
        // here keep their values. The version is the one that logIn expects to land on.
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.displayContext.clear();
        preferences.userName = L"editor";
        preferences.taskFilter.clear();
        preferences.showTasksForCurrentPub = false;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
    }
    ~PanelsNotFilled() override {
        // The server is put right first, so neither the panel's release nor the process reset runs
        // against failing or held calls.
        sample.server->faults().clear();
        sample.server->faults().releaseHeld();
        panel.reset();
        dtpProcessReset::runAll();
    }

    // An ASSERT in a helper leaves only the helper: after a failed login the test is marked as
    // failed but still runs on.
    void logIn() {
        ASSERT_TRUE(dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"",
                                                      ""));
        ASSERT_EQ(dtpUIDBFacade::it()->getCurrentVersion().versionID, L"V-BASE");
    }
    void show(int32_t resource) {
        panel.reset(ui().QueryPanel(resource));
        ASSERT_TRUE(panel);
        ui().ShowPanel(resource);
    }
    // Every call of the operation fails from now on, as a server whose database is gone.
    void failEvery(const char* operation) {
        // The fault matches by operation name, so other calls still get answers. That is how
        // setVersion can succeed while the object list it leads to does not come.
        sample.server->faults().add(karnsim::FaultTarget::operationNamed(operation), karnsim::Fault::httpStatus(503),
                                    -1);
    }
    // Gives "none" for a widget without text data, which keeps that case apart from an empty
    // caption.
    std::string text(WidgetID id) {
        InterfacePtr<IControlView> view(panel->FindWidget(id, 9999));
        InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
        return data ? data->GetString().GetUTF8String() : "none";
    }
    std::string rows(WidgetID tree) { return ViewPicture::TreeSnapshot(InterfacePtr<IControlView>(panel->FindWidget(tree, 9999))); }
    // Falls back to the key itself when the table has no entry. Keys here begin with "0x", so the
    // tests check that no "0x" is left: otherwise a panel displaying the raw key would match the
    // raw key returned here and pass.
    std::string translated(const std::string& key) {
        std::u16string words;
        if (!session().GetStringTables().Lookup(key, words)) return key;
        return PMString(words, false).GetUTF8String();
    }

    SampleServer sample;
    InterfacePtr<IControlView> panel;
};

}  // namespace

TEST_F(PanelsNotFilled, TheStructurePanelSaysItsObjectsCouldNotBeReadAndFillsOnReload) {
    // The panel is shown before the login, so it has to fill through the login itself and not
    // through being opened.
    show(kinKARNUIStructurePanelResourceID);
    logIn();
    const std::string filled = rows(kStructureTree);
    ASSERT_NE(filled.find("Footwear"), std::string::npos) << filled;
    ASSERT_EQ(text(kinKARNStructureCaptionWidgetID), "Trailhead Outdoor 2024 / Base edition (EUR)");

    // The version changes; the server's objects of the new version do not come.
    failEvery("getObjectList");
    // The version change as such succeeds; only the reading of the objects fails, and the caption
    // has to tell so.
    ASSERT_TRUE(dtpUIDBFacade::it()->setVersion(L"V-UK", dtpContextID(L"EN"), true, false, false));
    // The base edition's rows must go, or they would stand under a version they were not read for.
    EXPECT_EQ(rows(kStructureTree), "");
    const std::string notRead = translated("0xa7b00kinKARNUIStructureNotFilledKey");
    ASSERT_EQ(notRead.find("0x"), std::string::npos) << notRead;
    EXPECT_EQ(text(kinKARNStructureCaptionWidgetID), notRead);

    sample.server->faults().clear();
    ASSERT_TRUE(UserDriver::ChooseMenuAction(inKARNUIActions::kReload));
    // Both editions give the same rows in the sample data, so it is the caption below that proves
    // the new version is displayed.
    EXPECT_EQ(rows(kStructureTree), filled);
    EXPECT_EQ(text(kinKARNStructureCaptionWidgetID), "Trailhead Outdoor 2024 / UK edition (GBP)");
}

TEST_F(PanelsNotFilled, ThePublicationViewSaysItsPublicationsCouldNotBeReadAndFillsOnRefresh) {
    show(kinKARNPublicationViewResourceID);
    logIn();
    const std::string filled = rows(kinKARNPublicationTreeWidgetID);
    ASSERT_NE(filled.find("Trailhead Outdoor 2024"), std::string::npos) << filled;
    // The message takes the place of this title, so the title is kept to check that it returns.
    const std::string title = text(kinKARNPublicationVersionTextWidgetID);
    ASSERT_EQ(title, "Trailhead Outdoor 2024 / Base edition (EUR)");

    failEvery("getObjectList");
    // True means that the action could be chosen, not that the server answered: it is expected in
    // the failing round too.
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNPubViewRefreshActionID));
    EXPECT_EQ(rows(kinKARNPublicationTreeWidgetID), "");
    const std::string notRead = translated("0xa7b00kinKARNUIPublicationViewNotFilledKey");
    ASSERT_EQ(notRead.find("0x"), std::string::npos) << notRead;
    EXPECT_EQ(text(kinKARNPublicationVersionTextWidgetID), notRead);

    sample.server->faults().clear();
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNPubViewRefreshActionID));
    EXPECT_EQ(rows(kinKARNPublicationTreeWidgetID), filled);
    EXPECT_EQ(text(kinKARNPublicationVersionTextWidgetID), title);
}

TEST_F(PanelsNotFilled, TheTaskPanelKeepsItsTasksSaysTheListCouldNotBeReadAndFillsOnRefresh) {
    show(kinKARNTaskPanelResourceID);
    logIn();
    const std::string filled = rows(kinKARNTaskTreeViewWidgetID);
    ASSERT_NE(filled, "");
    const std::string summary = text(kinKARNTaskSummaryTextWidgetID);
    // A no-break space joins number and word; an ordinary space would not compare equal.
    ASSERT_EQ(summary, "1/4\u00a0Tasks");

    failEvery("getTaskList");
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNTaskRefreshActionID));
    EXPECT_EQ(rows(kinKARNTaskTreeViewWidgetID), filled) << "nothing the user had is dropped";
    const std::string notRead = translated("0xa7b00kinKARNUITaskPanelListNotReadKey");
    ASSERT_EQ(notRead.find("0x"), std::string::npos) << notRead;
    EXPECT_EQ(text(kinKARNTaskSummaryTextWidgetID), notRead);
    // Drawing the panel again asks nobody: only Refresh does.
    const std::size_t asked = sample.server->requests().forOperation("getTaskList").size();
    // Only the drawing matters here; its text is not used.
    rows(kinKARNTaskTreeViewWidgetID);
    EXPECT_EQ(sample.server->requests().forOperation("getTaskList").size(), asked);

    sample.server->faults().clear();
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNTaskRefreshActionID));
    EXPECT_EQ(rows(kinKARNTaskTreeViewWidgetID), filled);
    EXPECT_EQ(text(kinKARNTaskSummaryTextWidgetID), summary);
}

TEST_F(PanelsNotFilled, TheImageSearchSaysItsImagesCouldNotBeReadAndFillsOnResetOrReload) {
    show(kinKARNImageSearchPanelResourceID);
    logIn();
    // The same text is expected later for both versions, as each has four images in the sample
    // data.
    const std::string found = text(kinKARNImageSearchCountWidgetID);
    ASSERT_EQ(found, "Found:\u00a04\u00a0images");
    const std::string notRead = translated("0xa7b00kinKARNISNotReadKey");
    ASSERT_EQ(notRead.find("0x"), std::string::npos) << notRead;

    // The version changes; the top of the new version's images does not come.
    failEvery("getObjectList");
    ASSERT_TRUE(dtpUIDBFacade::it()->setVersion(L"V-UK", dtpContextID(L"EN"), true, false, false));
    EXPECT_EQ(text(kinKARNImageSearchCountWidgetID), notRead);
    // Reset reads again, and a second failure must leave the message standing and not turn into a
    // count.
    ASSERT_TRUE(UserDriver::Click(panel, kinKARNImageSearchResetWidgetID));
    EXPECT_EQ(text(kinKARNImageSearchCountWidgetID), notRead) << "the server still fails";

    sample.server->faults().clear();
    ASSERT_TRUE(UserDriver::Click(panel, kinKARNImageSearchResetWidgetID));
    EXPECT_EQ(text(kinKARNImageSearchCountWidgetID), found);
    // Reset also brings the search location back to the top.
    EXPECT_EQ(text(kinKARNImageSearchLocationPathWidgetID), "/");

    // Again, and this time the whole connection is read again.
    failEvery("getObjectList");
    // The version is V-UK by now, so going back to V-BASE is again a real change that makes the
    // panel read.
    ASSERT_TRUE(dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(L"EN"), true, false, false));
    EXPECT_EQ(text(kinKARNImageSearchCountWidgetID), notRead);
    sample.server->faults().clear();
    ASSERT_TRUE(UserDriver::ChooseMenuAction(inKARNUIActions::kReload));
    EXPECT_EQ(text(kinKARNImageSearchCountWidgetID), found);
}

}  // namespace inkarnuipanelsnotfilledtest
