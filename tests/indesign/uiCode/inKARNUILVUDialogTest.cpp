// The layer version update dialog with both plug-ins, karn-sim and a document whose layers
// were placed from the base edition: the rows it shows, re-mounting one layer with the UK
// edition, the rule that ignores the flags, the workspace override, choosing another
// publication, the refusal of a market publication, opening by itself only when a layer
// differs, and its picture.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLayerVersionModel.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpLayerVersionController.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "generic/ui/dtpUIDTPAdaptor.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "host/session/SessionIDs.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/uiCode/inKARNUIActionComponent.h"
#include "indesign/uiCode/inKARNUILVUIDs.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace inkarnuilvudialogtest {
namespace {

using uitest::SampleServer;

// Answers the choose-publication dialog with a fixed publication; the other dialogs are not
// asked for here.
class ChosenPublication : public dtpUIDTPAdaptor::PlanPanels {
public:
    bool openChoosePlan(const dtpKARNObjectRef&, dtpPagePlanState&) override { return false; }
    void openChooseVersion() override {}
    void openChoosePublication(dtpObjectDetail* publication) override {
        // Counted before the null check, so asked tells how often the dialog was wanted, even when
        // no place for an answer was given.
        ++asked;
        if (publication) *publication = chosen;
    }
    bool openChooseMountVersion(dtpPlaceData&, const std::vector<dtpIntPath>&) override { return false; }
    dtpUIDTPAdaptor::Variants chooseVariants(const dtpUIDTPAdaptor::Variants&, const dtpUIDTPAdaptor::Variants&) override { return {}; }
    dtpIntPath getPathToVersion(const std::wstring&) override { return {}; }

    dtpObjectDetail chosen;
    int asked = 0;
};

// Each test gets a fresh session, document, server and login. The tests read results in two
// places: the model, which holds what the dialog plans, and the layer map, which shows what OK
// really did to the document.
class LayerVersionDialog : public ::testing::Test {
protected:
    // A constructor cannot use the ASSERT macros, so a failed step here is only recorded by EXPECT
    // and the test body still runs. When a test fails oddly, look first for a failure reported
    // from the set-up.
    LayerVersionDialog() : text(builder) {
        dtpLog::resetInstance();
        ObjectModel& model = session().GetObjectModel();
        RegisterUIClasses(model);
        EXPECT_TRUE(session().LoadPlugIn("inKARNLogic", &registerInKARNLogic));
        EXPECT_TRUE(session().LoadPlugIn("inKARNUI", &registerInKARNUI)) << session().GetLoadFault();
        // One page of 400 by 600 with three empty layers. A layer gets content only through
        // priceFrame, and the tests count on an empty layer having no row: with Text and Prices
        // filled the model has two rows, not three.
        document = builder.PageSize(400, 600).Pages(1).Layer("Text").Layer("Prices").Layer("Notes").Build();
        EXPECT_FALSE(document.IsNull()) << builder.GetLastError();
        // The catalogue is extended before the login below, so whatever the client reads after
        // logging in already holds the extra workspace, publications and versions.
        sample.server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
            catalogue.workspaces.push_back({"Proof", "Proof", "OK", false});
            // A second catalogue whose base edition has the name of PUB-2024's, and a market
            // publication, which layers may not take their versions from.
            karnsim::CatalogueObject reprint;
            reprint.id = "PUB-REPRINT";
            reprint.type = "Publication";
            reprint.name = "Trailhead Reprint";
            catalogue.addObject(reprint);
            // Copied from the reprint to take over its type; id, name and the market flag are then
            // replaced. The reprint was added before, so these changes do not reach it.
            karnsim::CatalogueObject market = reprint;
            market.id = "PUB-MARKET";
            market.name = "Trailhead Markets";
            market.isMarketPublication = true;
            catalogue.addObject(market);
            // Same name as the sample's base edition but another id. That lets a test tell a match
            // by name (V-RE-BASE) from a row that merely kept V-BASE. The context EN and workspace
            // Main are those that priceFrame writes by default.
            karnsim::Version base{"V-RE-BASE", "Base edition (EUR)", "EN", "Main", "PUB-REPRINT", {}};
            karnsim::Version other{"V-RE-NEW", "New edition", "EN", "Main", "PUB-REPRINT", {}};
            karnsim::Version marketVersion{"V-MK", "Nordic market", "EN", "Main", "PUB-MARKET", {}};
            catalogue.versions.push_back(base);
            catalogue.versions.push_back(other);
            catalogue.versions.push_back(marketVersion);
        });
        // The stored application data is read, changed in one field and written back, so its other
        // settings stay as they were.
        dtpKARNAppDataHolder stored = dtpKARNUtils::getKARNAppDataHolder(false);
        stored.version = L"V-BASE";
        dtpKARNUtils::setKARNAppDataHolder(stored);
        EXPECT_TRUE(
            dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", ""));
        dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(), false, true, true);
    }
    // The session is shut down here, in the body, while the server and the document helpers still
    // exist. Members are destroyed only afterwards, in reverse order, so the sample server would
    // otherwise go away under a running session.
    ~LayerVersionDialog() override {
        // A chooser registered by a test is a local of that test body. Clearing the pointer keeps
        // the next test from calling an object that no longer exists.
        dtpUIDTPAdaptor::setPlanPanels(nullptr);
        session().Shutdown();
        dtpLog::resetInstance();
    }

    Session& session() { return env.GetSession(); }
    UIState& ui() { return *UIState::Current(); }
    const std::vector<AlertRecord>& alerts() { return session().GetUserInteraction().GetAlerts(); }

    // A frame on the layer with the product's price as the version placed it.
    // With the context key "C" instead of the version's "VC", the reference carries a context
    // override.
    UIDRef priceFrame(int index, const std::string& layer, const std::string& version, const std::string& price,
                      const std::string& workspace = "Main", const std::string& contextKey = "VC") {
        const UIDRef frame = text.TextFrame(0, PMRect(20, 20 + 60 * index, 380, 70 + 60 * index), "Price: " + price,
                                            1, PMRect(), layer);
        EXPECT_EQ(text.GetLastError(), "");
        // The tag must cover the price and not the label. "Price: " has 7 characters, so for
        // "189.00" the range runs from 7 to 13. A change to the label text needs the same change
        // to both numbers. PV repeats the visible price.
        EXPECT_FALSE(text.Tag(text.Story(frame), 7, static_cast<int32_t>(7 + price.size()), "KARNREF",
                              {{"A", "A-Price"},
                               {"O", "P-1001"},
                               {"OT", "Product"},
                               {contextKey, "EN"},
                               {"W", workspace},
                               {"PV", price},
                               {"VO", version}})
                         .IsNull())
            << text.GetLastError();
        return frame;
    }
    // Text and prices from the base edition.
    void baseDocument() {
        priceFrame(0, "Text", "V-BASE", "189.00");
        prices = priceFrame(1, "Prices", "V-BASE", "189.00");
    }
    // The driver has to be set before openDialog, which runs it while the dialog is open and
    // returns after it is closed. Passing false opens the dialog whether or not a layer differs.
    // An ASSERT that fails inside a driver leaves only the driver, not the test, which is why many
    // tests carry values out and check them after play.
    void play(const std::function<void(IDialog&)>& driver) {
        ui().SetDialogDriver(kinKARNUILVUDialogResourceID, driver);
        dtpLayerVersionController::it()->openDialog(false);
    }
    static std::string rows(IDialog& dialog) {
        InterfacePtr<IControlView> view(dialog.FindWidget(kinKARNUILVUTreeWidgetID));
        return ViewPicture::TreeSnapshot(view);
    }
    // The row widget of the n-th layer.
    static IControlView* row(IDialog& dialog, int32_t n) {
        InterfacePtr<IControlView> view(dialog.FindWidget(kinKARNUILVUTreeWidgetID));
        InterfacePtr<ITreeViewMgr> shown(view, IID_ITREEVIEWMGR);
        return shown ? shown->GetRowWidget(n) : nullptr;
    }
    // A widget that is not found counts as disabled. A false result alone therefore does not prove
    // that the widget exists.
    static bool enabled(IDialog& dialog, WidgetID id) {
        InterfacePtr<IControlView> view(dialog.FindWidget(id));
        return view && view->IsEnabled();
    }
    // Reads the layer map anew and not the dialog's model, so it tells what became of the
    // document. A layer missing from the map gives "none", which differs from every version id
    // used here and so fails a comparison visibly.
    std::string layerVersion(const std::wstring& layer) {
        const dtpLayerMap layers = dtpUIDTPAdaptor::getLayerMap();
        const auto found = layers.find(layer);
        return found == layers.end() ? "none" : dtpKARNStringUtils::toUTF8(found->second.versionID);
    }
    // The messages are copied, so a test can compare or count them without holding on to the
    // session's own list.
    std::vector<std::string> alertKeys() {
        std::vector<std::string> keys;
        for (const AlertRecord& alert : alerts()) keys.push_back(alert.message);
        return keys;
    }

    // The order of declaration matters: text is built from builder and must come after it. env
    // stands first so that it is destroyed last, after the helpers and the server.
    docfixture::TextSession env;
    docfixture::DocumentBuilder builder;
    docfixture::TextBuilder text;
    UIDRef document;
    UIDRef prices;
    SampleServer sample;
};

// The model is shared with the controller and still holds its rows once the dialog is closed, so
// tests may read it after play.
dtpLayerVersionModel& model() { return *dtpLayerVersionModel::it(); }

}  // namespace

// Row 0 is Prices and row 1 is Text. Only row 0 is given another version, so the test can check
// both sides: V-UK arrives on Prices, and V-BASE stays on Text although OK was clicked for the
// whole dialog.
TEST_F(LayerVersionDialog, EachLayerShowsItsVersionAndOKRemountsOnlyTheChangedLayer) {
    baseDocument();
    std::string shown;
    bool opened = false;
    play([&](IDialog& dialog) {
        opened = true;
        shown = rows(dialog);
        ASSERT_EQ(model().size(), 2u);
        EXPECT_EQ(model().getLayerName(0), L"Prices");
        EXPECT_EQ(model().getUsedPublicationName(), L"Trailhead Outdoor 2024");
        EXPECT_FALSE(model().getUpdateSetting(0));
        // These are the versions of the publication in use. The three versions added by the
        // fixture belong to other publications and must not be counted; a version added to the
        // sample's own publication would change the number.
        EXPECT_EQ(model().getVersionList().size(), 7u);
        EXPECT_TRUE(enabled(dialog, kinKARNUILVUChoosePublicationWidgetID));
        {
            InterfacePtr<IControlView> mark(row(dialog, 1)->FindWidget(kinKARNUILVURowOverrideMarkWidgetID, 1));
            InterfacePtr<IControlView> clear(row(dialog, 1)->FindWidget(kinKARNUILVURowClearOverrideWidgetID, 1));
            ASSERT_TRUE(mark && clear);
            EXPECT_FALSE(mark->IsVisible()) << "no context override";
            EXPECT_FALSE(clear->IsEnabled());
            EXPECT_FALSE(model().getHasContextOverride(1));
        }
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(row(dialog, 0), kinKARNUILVURowVersionWidgetID,
                                                    PMString("UK edition (GBP)", false)));
        // Nobody touched the apply box: choosing a version that differs from the used one marks
        // the row for update by itself, and only that row.
        EXPECT_TRUE(model().getUpdateSetting(0));
        EXPECT_FALSE(model().getUpdateSetting(1));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    // The expectations inside the driver count for nothing if the dialog never opened, so this is
    // checked before the rest.
    ASSERT_TRUE(opened);
    EXPECT_NE(shown.find("Prices"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Base edition (EUR)"), std::string::npos) << shown;
    EXPECT_TRUE(alertKeys().empty());
    EXPECT_EQ(layerVersion(L"Prices"), "V-UK");
    EXPECT_EQ(layerVersion(L"Text"), "V-BASE");
}

// Both layers are given the UK edition, then one row's apply box is turned off again: OK
// re-mounts only the layer whose box is on.
TEST_F(LayerVersionDialog, OKRemountsOnlyTheLayersWhoseApplyBoxIsOn) {
    baseDocument();
    std::vector<bool> updates;
    play([&](IDialog& dialog) {
        ASSERT_EQ(model().size(), 2u);
        ASSERT_EQ(model().getLayerName(1), L"Text");
        for (int32_t n = 0; n < 2; ++n) {
            ASSERT_TRUE(UserDriver::ChooseDropDownEntry(row(dialog, n), kinKARNUILVURowVersionWidgetID,
                                                        PMString("UK edition (GBP)", false)));
        }
        // Both boxes were turned on by choosing the UK edition. Turning off the one in row 1 takes
        // the update setting from {true, true} to {true, false}, while the drop-down is left on
        // the chosen version.
        ASSERT_TRUE(UserDriver::SetCheckBox(row(dialog, 1), kinKARNUILVURowApplyWidgetID, false));
        for (unsigned long n = 0; n < model().size(); ++n) updates.push_back(model().getUpdateSetting(n));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_EQ(updates, (std::vector<bool>{true, false}));
    EXPECT_TRUE(alertKeys().empty());
    EXPECT_EQ(layerVersion(L"Prices"), "V-UK");
    EXPECT_EQ(layerVersion(L"Text"), "V-BASE") << "its box was off";
}

// The same choice as in the OK test, but closed with Cancel: the choice reaches the model only,
// and the layer map still gives V-BASE.
TEST_F(LayerVersionDialog, CancelLeavesTheLayersAsTheyWere) {
    baseDocument();
    play([&](IDialog& dialog) {
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(row(dialog, 0), kinKARNUILVURowVersionWidgetID,
                                                    PMString("UK edition (GBP)", false)));
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_EQ(layerVersion(L"Prices"), "V-BASE");
}

// Two locked layers: one alert; their rows cannot change.
TEST_F(LayerVersionDialog, LockedLayersAreNamedOnceAndStayAsTheyAre) {
    baseDocument();
    priceFrame(2, "Notes", "V-BASE", "189.00");
    // Locking Notes and Text leaves Prices as the only open layer, so rows 0 and 2 are locked and
    // the row between them is not. This shows that locking works on single rows.
    ASSERT_TRUE(builder.LockLayer("Notes"));
    ASSERT_TRUE(builder.LockLayer("Text"));
    // Both variables start with the opposite of the expected value, so the checks at the end fail
    // if the driver does not run or stops early.
    bool versionEnabled = true;
    bool openVersionEnabled = false;
    play([&](IDialog& dialog) {
        ASSERT_EQ(model().size(), 3u);
        EXPECT_TRUE(model().isLayerLocked(0) && model().isLayerLocked(2));
        InterfacePtr<IControlView> version(row(dialog, 0)->FindWidget(kinKARNUILVURowVersionWidgetID, 1));
        versionEnabled = version && version->IsEnabled();
        InterfacePtr<IControlView> open(row(dialog, 1)->FindWidget(kinKARNUILVURowVersionWidgetID, 1));
        openVersionEnabled = open && open->IsEnabled();
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    // Two layers are locked but there is one alert, not one for each.
    EXPECT_EQ(alertKeys().size(), 1u);
    EXPECT_FALSE(versionEnabled);
    EXPECT_TRUE(openVersionEnabled);
}

// Rule 2 keeps the values: both flags are disabled but still read on OK.
TEST_F(LayerVersionDialog, TheRuleThatKeepsValuesDisablesBothFlags) {
    baseDocument();
    std::vector<bool> states;
    play([&](IDialog& dialog) {
        EXPECT_TRUE(enabled(dialog, kinKARNUILVUFirstFlagWidgetID));
        InterfacePtr<IControlView> rule(dialog.FindWidget(kinKARNUILVURuleWidgetID));
        InterfacePtr<IStringListControlData> entries(rule, IID_ISTRINGLISTCONTROLDATA);
        ASSERT_TRUE(entries);
        // The length is checked first because the entries are taken by position below. Using the
        // drop-down's own strings keeps the test free of the wording of the rules.
        ASSERT_EQ(entries->Length(), 3);
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUILVURuleWidgetID, entries->GetString(2)));
        states.push_back(enabled(dialog, kinKARNUILVUFirstFlagWidgetID));
        states.push_back(enabled(dialog, kinKARNUILVUSecondFlagWidgetID));
        // Going back to entry 1 shows that the flags are enabled again and that entry 2 did not
        // disable them for good. It also proves that both widgets exist, since a missing one would
        // read as disabled.
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUILVURuleWidgetID, entries->GetString(1)));
        states.push_back(enabled(dialog, kinKARNUILVUFirstFlagWidgetID));
        states.push_back(enabled(dialog, kinKARNUILVUSecondFlagWidgetID));
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    // The first pair was read under entry 2, the second under entry 1; within each pair the first
    // flag comes before the second.
    EXPECT_EQ(states, (std::vector<bool>{false, false, true, true}));
}

// The override is set for the whole dialog but must respect locks. No row's version is touched, so
// an update setting that is on can only come from the override.
TEST_F(LayerVersionDialog, TheWorkspaceOverrideMarksEveryUnlockedRow) {
    baseDocument();
    ASSERT_TRUE(builder.LockLayer("Text"));
    std::vector<bool> updates;
    bool dropDownBefore = true;
    bool dropDownAfter = false;
    play([&](IDialog& dialog) {
        // Read before the box is ticked: the workspace drop-down is disabled until the override is
        // on, so the order of these steps is part of the test.
        dropDownBefore = enabled(dialog, kinKARNUILVUWorkspaceWidgetID);
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUILVUOverrideWorkspaceWidgetID, true));
        dropDownAfter = enabled(dialog, kinKARNUILVUWorkspaceWidgetID);
        // "Proof" is the workspace the fixture added to the catalogue; the frames were placed with
        // "Main", so the change can be seen in the layer map.
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUILVUWorkspaceWidgetID, PMString("Proof", false)));
        for (unsigned long n = 0; n < model().size(); ++n) updates.push_back(model().getUpdateSetting(n));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_FALSE(dropDownBefore);
    EXPECT_TRUE(dropDownAfter);
    EXPECT_EQ(updates, (std::vector<bool>{true, false})) << "Prices open, Text locked";
    const dtpLayerMap layers = dtpUIDTPAdaptor::getLayerMap();
    ASSERT_EQ(layers.count(L"Prices"), 1u);
    EXPECT_EQ(layers.at(L"Prices").workspace.id, L"Proof");
}

// Another publication: rows keep the version of the same name, others lose theirs; a market
// publication is refused.
TEST_F(LayerVersionDialog, AnotherPublicationKeepsVersionsByNameAndAMarketOneIsRefused) {
    baseDocument();
    // Notes come from the UK edition, which the reprint lacks.
    priceFrame(2, "Notes", "V-UK", "159.00");
    ChosenPublication chooser;
    dtpUIDTPAdaptor::setPlanPanels(&chooser);
    std::wstring appliedAfterMarket;
    std::wstring applied;
    std::wstring shownPublication;
    // Three rows: Notes (0) uses the UK edition, Prices (1) and Text (2) the base edition. The
    // market publication is tried first, so the check after it still sees the publication the
    // layers came from.
    play([&](IDialog& dialog) {
        // The Prices layer asks for the UK edition first, which the reprint lacks.
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(row(dialog, 1), kinKARNUILVURowVersionWidgetID,
                                                    PMString("UK edition (GBP)", false)));
        chooser.chosen.object = dtpKARNObjectRef(L"PUB-MARKET", L"Publication");
        chooser.chosen.name = L"Trailhead Markets";
        chooser.chosen.isMarketPublication = true;
        ASSERT_TRUE(UserDriver::Click(dialog, kinKARNUILVUChoosePublicationWidgetID));
        // Kept at once, because the second choice overwrites the applied publication and the model
        // is otherwise read only after the dialog has closed.
        appliedAfterMarket = model().getAppliedPublicationName();

        // Starts from an empty detail to drop the market flag. Were it left on from the first
        // choice, the reprint would be handed over as a market publication as well.
        chooser.chosen = dtpObjectDetail();
        chooser.chosen.object = dtpKARNObjectRef(L"PUB-REPRINT", L"Publication");
        chooser.chosen.name = L"Trailhead Reprint";
        ASSERT_TRUE(UserDriver::Click(dialog, kinKARNUILVUChoosePublicationWidgetID));
        applied = model().getAppliedPublicationName();
        InterfacePtr<IControlView> name(dialog.FindWidget(kinKARNUILVUAppliedPublicationWidgetID));
        InterfacePtr<ITextControlData> data(name, IID_ITEXTCONTROLDATA);
        if (data) shownPublication = dtpKARNStringUtils::fromUTF8(data->GetString().GetUTF8String());
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    // The refused choice was asked for too, so the count is 2, while the one alert below belongs
    // to the refusal: choosing the reprint raises none.
    EXPECT_EQ(chooser.asked, 2);
    EXPECT_EQ(appliedAfterMarket, L"Trailhead Outdoor 2024");
    ASSERT_EQ(alertKeys().size(), 1u);
    EXPECT_EQ(applied, L"Trailhead Reprint");
    EXPECT_EQ(shownPublication, L"Trailhead Reprint");
    // Only the reprint's two versions are left. The model is read after Cancel, which closes the
    // dialog without emptying it.
    ASSERT_EQ(model().getVersionList(), (std::vector<std::wstring>{L"Base edition (EUR)", L"New edition"}));
    ASSERT_EQ(model().size(), 3u);
    // Rows take the reprint's base edition by the name they used; Notes lose theirs.
    EXPECT_TRUE(model().getAppliedVersionID(0).empty());
    EXPECT_FALSE(model().getUpdateSetting(0));
    // Prices had asked for the UK edition, which the reprint lacks. It ends on V-RE-BASE and not
    // empty, so the match goes by the name of the version the layer uses, not by the one chosen in
    // the row.
    EXPECT_EQ(model().getAppliedVersionID(1).objectID, L"V-RE-BASE");
    EXPECT_EQ(model().getAppliedVersionID(2).objectID, L"V-RE-BASE");
    // The names are the same but the ids differ (V-BASE and V-RE-BASE), so the row counts as
    // changed.
    EXPECT_TRUE(model().getUpdateSetting(1));
}

// A layer whose references carry a context override shows the mark; clearing the override
// marks the row for update and OK passes the clearing on.
TEST_F(LayerVersionDialog, ClearingAContextOverrideMarksTheRowForUpdate) {
    baseDocument();
    // The frame carries the same context EN as the others, only under the key "C". The key and not
    // the value makes it an override.
    priceFrame(2, "Notes", "V-BASE", "189.00", "Main", "C");
    bool markShown = false;
    bool clearEnabled = false;
    bool updateBefore = true;
    play([&](IDialog& dialog) {
        ASSERT_EQ(model().size(), 3u);
        ASSERT_EQ(model().getLayerName(0), L"Notes");
        ASSERT_TRUE(model().getHasContextOverride(0));
        InterfacePtr<IControlView> mark(row(dialog, 0)->FindWidget(kinKARNUILVURowOverrideMarkWidgetID, 1));
        InterfacePtr<IControlView> clear(row(dialog, 0)->FindWidget(kinKARNUILVURowClearOverrideWidgetID, 1));
        markShown = mark && mark->IsVisible();
        clearEnabled = clear && clear->IsEnabled();
        // Read before the box is ticked: an override alone does not mark the row, clearing it
        // does. The row's version is not changed, so the update rests on the clearing only.
        updateBefore = model().getUpdateSetting(0);
        ASSERT_TRUE(UserDriver::SetCheckBox(row(dialog, 0), kinKARNUILVURowClearOverrideWidgetID, true));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_TRUE(markShown);
    EXPECT_TRUE(clearEnabled);
    EXPECT_FALSE(updateBefore);
    EXPECT_TRUE(model().getUpdateSetting(0));
    EXPECT_TRUE(model().getClearContextOverride(0));
    // The layer map is fetched after OK, so this checks the document and not just the setting in
    // the model.
    const dtpLayerMap layers = dtpUIDTPAdaptor::getLayerMap();
    ASSERT_EQ(layers.count(L"Notes"), 1u);
    EXPECT_FALSE(layers.at(L"Notes").first) << "the layer action dropped the override";
}

// Layers from a market publication: said once, and neither the versions nor the publication
// can be changed.
TEST_F(LayerVersionDialog, LayersFromAMarketPublicationCannotChange) {
    // baseDocument is left out on purpose: the market version must be the only one in use, so that
    // the model has one row and one publication.
    priceFrame(0, "Prices", "V-MK", "189.00");
    bool chooseEnabled = true;
    bool versionEnabled = true;
    play([&](IDialog& dialog) {
        ASSERT_EQ(model().size(), 1u);
        EXPECT_TRUE(model().isMarketPublication());
        chooseEnabled = enabled(dialog, kinKARNUILVUChoosePublicationWidgetID);
        InterfacePtr<IControlView> version(row(dialog, 0)->FindWidget(kinKARNUILVURowVersionWidgetID, 1));
        versionEnabled = version && version->IsEnabled();
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_FALSE(chooseEnabled);
    EXPECT_FALSE(versionEnabled);
    ASSERT_EQ(alertKeys().size(), 1u);
}

// Layers from two publications name no used publication and offer no versions until one is
// chosen.
TEST_F(LayerVersionDialog, LayersFromTwoPublicationsOfferNoVersions) {
    // V-BASE and V-RE-NEW belong to different publications, so there is no single one whose
    // versions could be offered.
    priceFrame(0, "Prices", "V-BASE", "189.00");
    priceFrame(1, "Text", "V-RE-NEW", "189.00");
    // The expected result is an empty string, so the variable starts with another text. A missing
    // widget or a driver that did not run then fails the check.
    std::wstring used = L"unread";
    play([&](IDialog& dialog) {
        InterfacePtr<IControlView> name(dialog.FindWidget(kinKARNUILVUUsedPublicationWidgetID));
        InterfacePtr<ITextControlData> data(name, IID_ITEXTCONTROLDATA);
        if (data) used = dtpKARNStringUtils::fromUTF8(data->GetString().GetUTF8String());
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_EQ(used, L"");
    ASSERT_EQ(model().size(), 2u);
    EXPECT_TRUE(model().getVersionList().empty());
    // The rows still know the names of their own versions; only the shared list of choices is
    // empty.
    EXPECT_EQ(model().getUsedVersionName(1), L"New edition");
}

// The controller refuses changes the model cannot take, says why, and leaves the row as it
// was.
TEST_F(LayerVersionDialog, TheControllerRefusesBadRowsLockedRowsAndUnknownVersions) {
    baseDocument();
    ASSERT_TRUE(builder.LockLayer("Text"));
    dtpLayerVersionController* controller = dtpLayerVersionController::it();
    // Fills the model from the document without opening the dialog, so the controller can be
    // called directly with arguments the widgets would not send.
    controller->init();
    ASSERT_EQ(model().size(), 2u);
    // With two rows, index 2 is the first one past the end and -1 lies before the start. Row 1 is
    // the locked Text layer, and row 0 is open, so there only the unknown name can be the reason
    // for refusing.
    const struct {
        const char* what;
        std::function<void()> change;
        const char* message;
    } cases[] = {
        {"a row past the end", [&] { controller->setAppliedVersion(2, L"UK edition (GBP)"); },
         "Bad index passed to setAppliedVersion 2"},
        {"a locked row", [&] { controller->setAppliedVersion(1, L"UK edition (GBP)"); },
         "Trying to set version on a locked layer 1"},
        {"an unknown version", [&] { controller->setAppliedVersion(0, L"Winter edition"); },
         "Trying to set version - couldn't find it 0, Winter edition"},
        {"apply past the end", [&] { controller->setApply(5, true); }, "Bad index passed to setApply 5"},
        {"apply on a locked row", [&] { controller->setApply(1, true); }, "Trying to set apply on a locked layer 1"},
        {"clearing past the end", [&] { controller->setClearContextOverride(-1, true); },
         "Bad index passed to setClearContextOverride -1"},
        {"clearing on a locked row", [&] { controller->setClearContextOverride(1, true); },
         "Trying to set clear context override on a locked layer 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The change runs inside loggedWhile, which returns what was logged meanwhile. Each case
        // is thus matched against its own message and not one left by an earlier case.
        const std::string logged = loggedWhile(c.change);
        EXPECT_NE(logged.find(c.message), std::string::npos) << logged;
        // Checked after every case, since all cases share one model: a refusal that still changed
        // something would show here and not spoil the following cases unnoticed.
        EXPECT_EQ(model().getAppliedVersionName(0), L"Base edition (EUR)");
        EXPECT_FALSE(model().getUpdateSetting(0));
        EXPECT_FALSE(model().getUpdateSetting(1));
    }
    // An empty name applies nothing: the row can no longer be updated.
    controller->setAppliedVersion(0, L"");
    EXPECT_TRUE(model().getAppliedVersionID(0).empty());
    EXPECT_FALSE(model().canUpdateLayer(0));
    // With row 0 without a version and row 1 locked there is no layer to update. That counts as
    // success, and the document keeps its version.
    EXPECT_TRUE(controller->performUpdates(false, dtpPageItem::kUpdateValues, false)) << "nothing to do";
    EXPECT_EQ(layerVersion(L"Prices"), "V-BASE");
}

// One driver serves all three calls, and its counter tells which of them opened the dialog. The
// argument true means open only if a layer differs from its version; false opens in any case.
TEST_F(LayerVersionDialog, OpeningByItselfOnlyWhenALayerDiffers) {
    int opened = 0;
    ui().SetDialogDriver(kinKARNUILVUDialogResourceID, [&](IDialog& dialog) {
        ++opened;
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    baseDocument();
    dtpLayerVersionController::it()->openDialog(true);
    EXPECT_EQ(opened, 0) << "every layer uses its version's context and workspace";
    // A layer placed from another workspace than its version's.
    priceFrame(2, "Notes", "V-BASE", "189.00", "Proof");
    // Notes uses "Proof" while its version V-BASE has another workspace. This one layer is enough
    // to open the dialog, though the other two agree with their version.
    dtpLayerVersionController::it()->openDialog(true);
    EXPECT_EQ(opened, 1);
    dtpLayerVersionController::it()->openDialog(false);
    EXPECT_EQ(opened, 2);
}

// With "ASVU" on, an opened layout window offers the dialog, and only while a layer differs.
TEST_F(LayerVersionDialog, AnOpenedWindowOffersTheDialogWhenAsked) {
    int opened = 0;
    ui().SetDialogDriver(kinKARNUILVUDialogResourceID, [&](IDialog& dialog) {
        ++opened;
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    baseDocument();
    // The differing layer is placed before the first signal, so the count of 0 after it is due to
    // the setting alone.
    priceFrame(2, "Notes", "V-BASE", "189.00", "Proof");
    session().SignalDocument(kAfterOpenLayoutWindowSignalResponderService, document);
    EXPECT_EQ(opened, 0) << "not asked for";
    // The same signal is sent again with only this setting changed, and the count goes from 0 to
    // 1.
    dtpKARNAppDataHolder settings = dtpKARNUtils::getKARNAppDataHolder(false);
    settings.autoShowVersionUpdate = true;
    dtpKARNUtils::setKARNAppDataHolder(settings);
    session().SignalDocument(kAfterOpenLayoutWindowSignalResponderService, document);
    EXPECT_EQ(opened, 1);
}

// Goes through the menu action instead of the controller. The two rows in the model show that the
// action also loaded the layers before the dialog opened.
TEST_F(LayerVersionDialog, TheMenuActionOpensTheDialog) {
    baseDocument();
    int opened = 0;
    ui().SetDialogDriver(kinKARNUILVUDialogResourceID, [&](IDialog& dialog) {
        ++opened;
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_TRUE(UserDriver::ChooseMenuAction(inKARNUIActions::kLayerVersions));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(model().size(), 2u);
}

// A row is changed before the picture is taken, so it shows a changed row beside an unchanged one.
// Cancel then leaves the document alone.
TEST_F(LayerVersionDialog, Picture) {
    baseDocument();
    const std::string folder = env.GetFolder();
    play([&](IDialog& dialog) {
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(row(dialog, 0), kinKARNUILVURowVersionWidgetID,
                                                    PMString("UK edition (GBP)", false)));
        EXPECT_TRUE(ViewPicture::WritePNG(dialog.GetDialogView(), folder + "/layerversion.png"));
        // The first picture goes to the session's folder and its writing is checked. If
        // KARN_KEEP_PICTURES names a folder, a second copy is written there for looking at after
        // the run.
        if (const char* keep = std::getenv("KARN_KEEP_PICTURES"))
            ViewPicture::WritePNG(dialog.GetDialogView(), std::string(keep) + "/layerversion.png");
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
}

}  // namespace inkarnuilvudialogtest
