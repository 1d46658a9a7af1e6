// The update options dialog with both plug-ins, karn-sim and a real document whose placed
// values differ from the server: which boxes ask for an update, what the ticks leave in the
// options, the count and the select-all box, the table branch following "try table content",
// the locked-layer warning, reopening, and the update the menu action runs with them.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/ui/dtpAttrTreeController.h"
#include "generic/ui/dtpAttrTreeModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/uiCode/inKARNAttribTreeViewWidgetMgr.h"
#include "indesign/uiCode/inKARNUIActionComponent.h"
#include "indesign/uiCode/inKARNUIUpdateIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "tests/indesign/uiCode/SelectionFixture.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"
#include "tests/indesign/uiCode/UndoHistory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace inkarnuiupdatedialogtest {
namespace {

using uitest::SampleServer;
// The snapshot and row helpers below all work on this one tree.
constexpr WidgetID kTree = kinKARNUIUpdateTreeWidgetID;

// Sets up a session with both plug-ins, a document of three named layers and a login to the sample
// server. Tests drive the dialog through play or updateFromMenu, then look at the tree controller,
// the document's stories or the alerts.
class UpdateDialog : public ::testing::Test {
protected:
    // The text builder works on the document builder, which therefore has to be declared before
    // it.
    UpdateDialog() : text(builder) {
        dtpLog::resetInstance();
        ObjectModel& model = session().GetObjectModel();
        RegisterUIClasses(model);
        RegisterScriptClasses(model);
        EXPECT_TRUE(session().LoadPlugIn("inKARNLogic", &registerInKARNLogic));
        EXPECT_TRUE(session().LoadPlugIn("inKARNUI", &registerInKARNUI)) << session().GetLoadFault();
        // The layer names matter: the tests place frames on them and lock them by name.
        document = builder.PageSize(400, 600).Pages(1).Layer("Names").Layer("Notes").Layer("Prices").Build();
        EXPECT_FALSE(document.IsNull()) << builder.GetLastError();
        // The version stored: the login asks for none.
        dtpKARNAppDataHolder stored = dtpKARNUtils::getKARNAppDataHolder(false);
        // The login below is passed an empty version, and the version is set on the facade once
        // the login has succeeded.
        stored.version = L"V-BASE";
        stored.displayContext = L"";
        dtpKARNUtils::setKARNAppDataHolder(stored);
        EXPECT_TRUE(
            dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", ""));
        dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(), false, true, true);
    }
    ~UpdateDialog() override {
        // Done in the body, while the document, the builders and the server still exist, since
        // members are destroyed after it.
        session().Shutdown();
        dtpLog::resetInstance();
    }

    Session& session() { return env.GetSession(); }
    UIState& ui() { return *UIState::Current(); }

    // Opens the dialog as the menu action does, without the update, and plays it.
    void play(const std::function<void(IDialog&)>& driver) {
        // The driver acts while the dialog is open, so it must be set before showDialog. The
        // dialog has closed again when play returns.
        ui().SetDialogDriver(kinKARNUIUpdateDialogResourceID, driver);
        inKARNUIUtils::showDialog(kinKARNUIUpdateDialogResourceID, true);
    }
    // The update action of the menu with the driver playing its dialog.
    void updateFromMenu(const std::function<void(IDialog&)>& driver) {
        ui().SetDialogDriver(kinKARNUIUpdateDialogResourceID, driver);
        // Goes through the menu action, so unlike play it also runs the update if the dialog asked
        // for one.
        ASSERT_TRUE(UserDriver::ChooseMenuAction(inKARNUIActions::kUpdateDocument));
    }
    static std::string rows(IDialog& dialog) {
        InterfacePtr<IControlView> view(dialog.FindWidget(kTree));
        return ViewPicture::TreeSnapshot(view);
    }
    // The shown row whose line names the node; -1 when none does.
    static int32_t rowOf(IDialog& dialog, const std::string& name) {
        // The snapshot has one line for each shown row, so the line number is the row index. Rows
        // under a closed branch are not in it and give -1.
        std::istringstream lines(rows(dialog));
        std::string line;
        for (int32_t row = 0; std::getline(lines, line); ++row) {
            // The indent, the expander ("+" open, "-" closed, blank for a leaf), the name.
            std::size_t at = line.find_first_not_of(" +-");
            // The separator after the name is compared too, hence the 3 added characters. Looking
            // for "Object" thus compares 9 characters, "Object | ", and does not stop at a longer
            // name that begins with the same word.
            if (at != std::string::npos && line.compare(at, name.size() + 3, name + " | ") == 0) return row;
        }
        return -1;
    }
    static bool expand(IDialog& dialog, const std::string& name) {
        const int32_t row = rowOf(dialog, name);
        // An unknown name gives false here and never reaches the driver with row -1. The driver's
        // own failure gives false as well.
        return row >= 0 && UserDriver::ExpandTreeRow(dialog.GetDialogView(), kTree, row);
    }
    // Finds the row in a fresh snapshot, because expanding a branch moves the rows beneath it. The
    // parents of the node must already be open.
    static bool tick(IDialog& dialog, const std::string& name) {
        const int32_t row = rowOf(dialog, name);
        return row >= 0 &&
               UserDriver::ClickInTreeRow(dialog.GetDialogView(), kTree, row, kinKARNAttribTreeCheckBoxWidgetID);
    }
    // Gives a word that no count can equal when the widget or its text data is not there.
    static std::string count(IDialog& dialog) {
        InterfacePtr<IControlView> view(dialog.FindWidget(kinKARNUIUpdateCountWidgetID));
        InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
        return data ? data->GetString().GetUTF8String() : "missing";
    }
    // kUnknown also stands for a mixed state. A box that was not found would give it in every
    // reading, so the readings of selected and unselected around it tell the two apart.
    static ITriStateControlData::TriState selectAll(IDialog& dialog) {
        InterfacePtr<IControlView> view(dialog.FindWidget(kinKARNUIUpdateSelectAllWidgetID));
        InterfacePtr<ITriStateControlData> data(view, IID_ITRISTATECONTROLDATA);
        return data ? data->GetState() : ITriStateControlData::kUnknown;
    }
    // A value tag of the product's attribute on the frame's text, as placing left it.
    void tag(const UIDRef& frame, int32_t start, int32_t end, const std::string& attribute) {
        // The tag ties the characters from start up to, but not including, end to a value of
        // product P-1001. For "Old name" that is 0 to 8. The later change on the server is made to
        // this same product.
        EXPECT_FALSE(text.Tag(text.Story(frame), start, end, "KARNREF",
                              {{"A", attribute}, {"C", "EN"}, {"O", "P-1001"}, {"OT", "Product"}, {"W", "Main"}})
                         .IsNull())
            << text.GetLastError();
    }
    std::string storyOf(const UIDRef& frame) { return docfixture::StoryText(text.Story(frame)); }
    // Alerts add up over the session, so tests compare the number before and after instead of
    // expecting a total.
    std::size_t alertCount() { return session().GetUserInteraction().GetAlerts().size(); }

    // The order of these members counts: text is built from builder, and the session is made first
    // and destroyed last.
    docfixture::TextSession env;
    docfixture::DocumentBuilder builder;
    docfixture::TextBuilder text;
    SampleServer sample;
    UIDRef document;
};

// What the boxes and ticks of one confirmed opening ask for.
struct Choice {
    // Used as the last part of the test's name, so it must consist of letters and digits without
    // blanks.
    const char* name;
    std::vector<WidgetID> boxes;
    // Ticks the top "Attribute groups" row, which takes in the attributes below it without opening
    // any branch.
    bool tickAllAttributes;
    // Whether confirming with OK leaves an update requested. It is a separate field because OK
    // alone does not decide it.
    bool requested;
};

class UpdateDialogChoices : public UpdateDialog, public ::testing::WithParamInterface<Choice> {};

TEST_P(UpdateDialogChoices, OnlyWhatTouchesValuesAsksForAnUpdate) {
    const Choice& choice = GetParam();
    dtpUpdateOptions options;
    play([&](IDialog& dialog) {
        // An ASSERT in here leaves just the driver, not the test; the checks after play still run.
        for (const WidgetID box : choice.boxes) ASSERT_TRUE(UserDriver::SetCheckBox(dialog, box, true));
        if (choice.tickAllAttributes) {
            ASSERT_TRUE(tick(dialog, "Attribute groups")) << rows(dialog);
        }
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    // The dialog was confirmed in all cases, so a false here comes from the choice made and not
    // from a cancel.
    EXPECT_EQ(dtpAttrTreeController::it()->updateRequested, choice.requested);
    options = dtpAttrTreeController::it()->currentUpdateOptions();
    // All attributes ticked may be held as one flag or as a list, and either counts. Without the
    // tick neither may be set.
    EXPECT_EQ(options.fAllAttr || !options.fAttributes.empty(), choice.tickAllAttributes);
    // Tells whether this case ticked the box. Each flag is compared with it in both directions, so
    // a box that set its neighbour's option would be noticed as well.
    const auto has = [&](WidgetID id) {
        for (const WidgetID box : choice.boxes)
            if (box == id) return true;
        return false;
    };
    EXPECT_EQ(options.fForced, has(kinKARNUIUpdateForcedWidgetID));
    EXPECT_EQ(options.fTemplateSection, has(kinKARNUIUpdateTemplateSectionWidgetID));
    EXPECT_EQ(options.fRepeatArea, has(kinKARNUIUpdateRepeatAreaWidgetID));
    EXPECT_EQ(options.fTryTableContent, has(kinKARNUIUpdateTryTableContentWidgetID));
    EXPECT_EQ(options.fAttributeGroup, has(kinKARNUIUpdateAttributeGroupWidgetID));
    // The dialog leaves the rest as an update of the whole text wants them.
    EXPECT_FALSE(options.fDontUpdateValue);
    EXPECT_TRUE(options.fDisplayUpdateCount);
}

// Forcing and trying table content alter how an update works but give it nothing to do, even
// together. Sections, repeat areas and attribute groups each suffice alone, and forcing takes
// effect once attributes are ticked with it.
INSTANTIATE_TEST_SUITE_P(
    Boxes, UpdateDialogChoices,
    ::testing::Values(Choice{"Nothing", {}, false, false},
                      Choice{"OnlyForced", {kinKARNUIUpdateForcedWidgetID}, false, false},
                      Choice{"ForcedAndTryTableContent",
                             {kinKARNUIUpdateForcedWidgetID, kinKARNUIUpdateTryTableContentWidgetID}, false, false},
                      Choice{"OnlyTemplateSections", {kinKARNUIUpdateTemplateSectionWidgetID}, false, true},
                      Choice{"OnlyRepeatAreas", {kinKARNUIUpdateRepeatAreaWidgetID}, false, true},
                      Choice{"OnlyAttributeGroups", {kinKARNUIUpdateAttributeGroupWidgetID}, false, true},
                      Choice{"AllAttributesForced", {kinKARNUIUpdateForcedWidgetID}, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateDialog, SelectAllAndClearAllFollowAndSetTheTicksAndTheCount) {
    std::vector<std::string> counts;
    std::vector<ITriStateControlData::TriState> states;
    std::string total;
    play([&](IDialog& dialog) {
        counts.push_back(count(dialog));
        states.push_back(selectAll(dialog));
        // The branch has to be opened first, since a row can be found and ticked only while it is
        // shown.
        ASSERT_TRUE(expand(dialog, "Object")) << rows(dialog);
        ASSERT_TRUE(tick(dialog, "Asset content")) << rows(dialog);
        counts.push_back(count(dialog));
        states.push_back(selectAll(dialog));
        // Set from the mixed state that one ticked leaf left, so ticking the box must complete the
        // selection and not just keep it.
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUIUpdateSelectAllWidgetID, true));
        counts.push_back(count(dialog));
        states.push_back(selectAll(dialog));
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUIUpdateSelectAllWidgetID, false));
        counts.push_back(count(dialog));
        states.push_back(selectAll(dialog));
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    // Each stage adds one count and one state. A driver that stopped early would leave fewer, and
    // this says so plainly before the texts are compared.
    ASSERT_EQ(counts.size(), 4u);
    dtpAttrTreeController* controller = dtpAttrTreeController::it();
    // Asked of the controller and not written as a number, so the test survives a changed
    // attribute tree. It must exceed 1, because with a single leaf one tick would already select
    // everything and there would be no mixed state.
    const int leaves = controller->getTotalNumAttrs(controller->getRoot());
    ASSERT_GT(leaves, 1);
    const std::string n = std::to_string(leaves);
    EXPECT_EQ(counts, (std::vector<std::string>{"0 / " + n + " chosen", "1 / " + n + " chosen",
                                                n + " / " + n + " chosen", "0 / " + n + " chosen"}));
    EXPECT_EQ(states, (std::vector<ITriStateControlData::TriState>{
                          ITriStateControlData::kUnselected, ITriStateControlData::kUnknown,
                          ITriStateControlData::kSelected, ITriStateControlData::kUnselected}));
    // Cancel does not bring the earlier tick back: the controller holds what the cleared
    // select-all box left.
    EXPECT_EQ(controller->getNumSelected(controller->getRoot()), 0);
}

TEST_F(UpdateDialog, TryTableContentOpensAndClosesTheTableBranchToTicking) {
    std::vector<bool> enabled;
    dtpAttrTreeController* controller = dtpAttrTreeController::it();
    // Looks up the branch and its data anew on each call, so it gives the state at that moment. It
    // reads the model and not the picture, so the branch need not be visible.
    const auto branchEnabled = [&] {
        const dtpIntPath branch = controller->getRoot().getChild(dtpAttrTreeController::TABLEPSEUDO_ROOT);
        return dtpAttrTreeModel::it().getNodeData(branch).fCheckBoxEnabled;
    };
    play([&](IDialog& dialog) {
        enabled.push_back(branchEnabled());
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUIUpdateTryTableContentWidgetID, true));
        enabled.push_back(branchEnabled());
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUIUpdateTryTableContentWidgetID, false));
        enabled.push_back(branchEnabled());
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    // Closed on opening, open while the box is ticked and closed again afterwards. The last value
    // shows that the change works in both directions.
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, false}));
}

TEST_F(UpdateDialog, ThreeLockedLayersAreToldOnce) {
    // All three layers of the document are locked, so one message for each would raise the count
    // by three and not by one.
    for (const char* name : {"Names", "Notes", "Prices"}) ASSERT_TRUE(builder.LockLayer(name));
    const std::size_t before = alertCount();
    bool opened = false;
    play([&](IDialog& dialog) {
        // Stays false unless the dialog opened with its tree filled, the top branch in row 0.
        opened = rowOf(dialog, "Attribute groups") == 0;
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_TRUE(opened) << "the warning does not keep the dialog from opening";
    // Must hold before the last alert is read, as back() on an empty list would be undefined.
    ASSERT_EQ(alertCount(), before + 1);
    EXPECT_NE(session().GetUserInteraction().GetAlerts().back().message.find("locked"), std::string::npos);
}

TEST_F(UpdateDialog, ReopeningShowsTheTicksOfTheLastOpening) {
    play([&](IDialog& dialog) {
        ASSERT_TRUE(expand(dialog, "Object"));
        ASSERT_TRUE(tick(dialog, "Asset content"));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    std::string shown;
    std::string counted;
    play([&](IDialog& dialog) {
        // Read before any branch is opened, so the count has to come from the remembered ticks and
        // not from rows being shown.
        counted = count(dialog);
        // Opened again in this second opening so that the ticked leaf is among the rows.
        ASSERT_TRUE(expand(dialog, "Object"));
        shown = rows(dialog);
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    // The first four characters are enough; the total after them depends on the attribute tree.
    EXPECT_EQ(counted.substr(0, 4), "1 / ");
    EXPECT_NE(shown.find("Asset content | [x]"), std::string::npos) << shown;
    // The parent shows a mixed mark because one of its leaves is ticked and others are not.
    EXPECT_NE(shown.find("Object | [-]"), std::string::npos) << shown;
}

// Two values of the same product are placed and one attribute is ticked, so the second frame shows
// whether the update kept to the choice.
TEST_F(UpdateDialog, OneTickedAttributeUpdatesOnlyItsValuesAndACancelAfterwardsNothing) {
    const UIDRef names = text.TextFrame(0, PMRect(20, 20, 380, 70), "Old name", 1, PMRect(), "Names");
    tag(names, 0, 8, "A-Name");
    const UIDRef numbers = text.TextFrame(0, PMRect(20, 80, 380, 130), "Old number", 1, PMRect(), "Notes");
    tag(numbers, 0, 10, "A-ArticleNo");
    std::string ticked;
    updateFromMenu([&](IDialog& dialog) {
        // Each branch opened reveals the next: the attribute groups, all attributes, then
        // Marketing with the product name in it.
        ASSERT_TRUE(expand(dialog, "Attribute groups"));
        ASSERT_TRUE(expand(dialog, "All attributes")) << rows(dialog);
        ASSERT_TRUE(expand(dialog, "Marketing")) << rows(dialog);
        ASSERT_TRUE(tick(dialog, "Product name")) << rows(dialog);
        // Kept for the failure message, where it shows what was ticked if the old text is still
        // there.
        ticked = rows(dialog);
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    const std::string updatedName = storyOf(names);
    // Checks that the old text has gone and not what replaced it, so the test is not bound to the
    // name stored on the server.
    EXPECT_EQ(updatedName.find("Old name"), std::string::npos) << updatedName << "\n" << ticked;
    EXPECT_NE(storyOf(numbers).find("Old number"), std::string::npos) << "not ticked, not touched";

    // The server changes again; a cancelled opening updates nothing, whatever was confirmed before.
    const std::string before = storyOf(names);
    sample.server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        // Changes the value that has no version of its own. The server now differs from the
        // document again, so an update run despite the cancel would show in the story.
        for (karnsim::AttributeValue& stored : catalogue.findObject("P-1001")->values)
            if (stored.attribute == "A-Name" && !stored.version) stored.texts = {"Renamed boot"};
    });
    updateFromMenu([](IDialog& dialog) { UserDriver::Click(dialog, kCancelButtonWidgetID); });
    EXPECT_EQ(storyOf(names), before);
    // Opened by anyone, the dialog drops a confirmation it did not give.
    dtpAttrTreeController::it()->updateRequested = true;
    // Cancelled on purpose: the request set by hand just above must be gone although this opening
    // confirmed nothing.
    play([](IDialog& dialog) { UserDriver::Click(dialog, kCancelButtonWidgetID); });
    EXPECT_FALSE(dtpAttrTreeController::it()->updateRequested);
}

TEST_F(UpdateDialog, TheUpdateIsOneStepTheEditMenuNamesInWordsAndUndoTakesItBack) {
    const UIDRef names = text.TextFrame(0, PMRect(20, 20, 380, 70), "Old name", 1, PMRect(), "Names");
    tag(names, 0, 8, "A-Name");
    // Found before the update: the builder's look-ups settle the document, history and all.
    const UIDRef story = text.Story(names);
    Database* db = document.GetDataBase();
    // Taken after the text was placed and tagged, so those steps are in the number and the
    // difference belongs to the update alone.
    const size_t steps = session().GetCommandProcessor().GetUndoDepth(db);
    updateFromMenu([&](IDialog& dialog) {
        ASSERT_TRUE(expand(dialog, "Attribute groups"));
        ASSERT_TRUE(expand(dialog, "All attributes")) << rows(dialog);
        ASSERT_TRUE(expand(dialog, "Marketing")) << rows(dialog);
        ASSERT_TRUE(tick(dialog, "Product name")) << rows(dialog);
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    // Must hold first: if the update had changed nothing, the text found after Undo would prove
    // nothing.
    ASSERT_EQ(docfixture::StoryText(story).find("Old name"), std::string::npos) << docfixture::StoryText(story);
    EXPECT_EQ(session().GetCommandProcessor().GetUndoDepth(db), steps + 1);
    EXPECT_EQ(uitest::undoShown(db), "Update");
    // One call has to bring the old text back in full, which would fail if the update were spread
    // over several steps.
    ASSERT_TRUE(session().GetCommandProcessor().Undo(db));
    EXPECT_NE(docfixture::StoryText(story).find("Old name"), std::string::npos) << docfixture::StoryText(story);
}

// After Undo the Edit menu offers to redo the update in words, and after Redo to undo it again.
TEST_F(UpdateDialog, TheEditMenuNamesTheUpdateInWordsAfterUndoAndRedo) {
    const UIDRef names = text.TextFrame(0, PMRect(20, 20, 380, 70), "Old name", 1, PMRect(), "Names");
    tag(names, 0, 8, "A-Name");
    // Looked up before the update for the sake of the undo history; using storyOf afterwards would
    // go through the builder again.
    const UIDRef story = text.Story(names);
    Database* db = document.GetDataBase();
    CommandProcessor& processor = session().GetCommandProcessor();
    // The same path to the product name as in the tests above, ended with OK so that the menu
    // action goes on to update.
    const auto chooseName = [&](IDialog& dialog) {
        ASSERT_TRUE(expand(dialog, "Attribute groups"));
        ASSERT_TRUE(expand(dialog, "All attributes")) << rows(dialog);
        ASSERT_TRUE(expand(dialog, "Marketing")) << rows(dialog);
        ASSERT_TRUE(tick(dialog, "Product name")) << rows(dialog);
        UserDriver::Click(dialog, kOKButtonWidgetID);
    };
    updateFromMenu(chooseName);
    ASSERT_EQ(docfixture::StoryText(story).find("Old name"), std::string::npos);
    ASSERT_TRUE(processor.Undo(db));
    // Undo has moved the step to the redo side, so its name is asked for there, and after Redo on
    // the undo side again.
    EXPECT_EQ(processor.GetShownRedoName(db).GetUTF8String(), "Update");
    ASSERT_TRUE(processor.Redo(db));
    EXPECT_EQ(uitest::undoShown(db), "Update");
}

// Shows a ticked leaf, its mixed parent and a ticked option in one picture. The test checks that
// the picture can be written, not how it looks.
TEST_F(UpdateDialog, Picture) {
    play([&](IDialog& dialog) {
        ASSERT_TRUE(expand(dialog, "Object"));
        ASSERT_TRUE(tick(dialog, "Asset content"));
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUIUpdateTemplateSectionWidgetID, true));
        // Written to the session's folder, and copied to a lasting place just when the environment
        // variable names one.
        EXPECT_TRUE(ViewPicture::WritePNG(dialog.GetDialogView(), env.GetFolder() + "/updateoptions.png"));
        if (const char* keep = std::getenv("KARN_KEEP_PICTURES"))
            ViewPicture::WritePNG(dialog.GetDialogView(), std::string(keep) + "/updateoptions.png");
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
}

}  // namespace
}  // namespace inkarnuiupdatedialogtest
