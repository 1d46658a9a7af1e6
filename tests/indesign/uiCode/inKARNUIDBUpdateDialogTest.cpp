// The database update dialog with both plug-ins, karn-sim and a real document whose placed
// values differ from the server: what the two trees show in both perspectives, choosing
// entries, browsing them in the layout with the layers restored afterwards, OK and Cancel in
// update mode, the write back through the dialog into the results dialog, and resizing.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/ui/dtpDBUpdateModel.h"
#include "generic/ui/dtpObjectListDBUpdateModel.h"
#include "host/cmd/CmdUtils.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/LayoutHelper.h"
#include "host/text/IXMLUtils.h"
#include "generic/dtpTable.h"
#include "host/ui/IControlData.h"
#include "host/ui/IDialog.h"
#include "host/ui/ISelection.h"
#include "host/ui/ViewPicture.h"
#include "indesign/uiCode/inKARNUIActionComponent.h"
#include "indesign/uiCode/inKARNUIDBUpdateIDs.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIMWRDialogController.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "tests/indesign/uiCode/SelectionFixture.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

namespace inkarnuidbupdatedialogtest {
namespace {

using uitest::SampleServer;

// Plays the database update dialog against a fresh document and sample server for each test. A
// test places tagged values, changes the server's values so that they differ, and calls play(),
// whose driver captures trees, counts and selections as text while the dialog is open. The checks
// after play() compare those texts, the stories and the requests the server received. Update and
// results models are static and outlive a dialog, so they are reset around each test. A write-back
// test registers its driver for the results dialog before play(), because OK leads straight into
// that dialog.
class DBUpdateDialog : public ::testing::Test {
protected:
    DBUpdateDialog() : text(builder) {
        // The log and the update model are shared by the whole process, so leftovers of an earlier
        // test are dropped before the plug-ins and the login can use them.
        dtpLog::resetInstance();
        dtpDBUpdateModel::resetInstance();
        ObjectModel& model = session().GetObjectModel();
        RegisterUIClasses(model);
        RegisterScriptClasses(model);
        // The logic plug-in is loaded before the user interface plug-in. Failures are recorded
        // with EXPECT, as a constructor cannot return through ASSERT; the test body still runs
        // afterwards, so the first message recorded is the one to read.
        EXPECT_TRUE(session().LoadPlugIn("inKARNLogic", &registerInKARNLogic));
        EXPECT_TRUE(session().LoadPlugIn("inKARNUI", &registerInKARNUI)) << session().GetLoadFault();
        // Two layers are added to the "Layer 1" the document already has. The browsing tests need
        // the values on different layers to see that only one is shown at a time.
        document = builder.PageSize(400, 600).Pages(1).Layer("Names").Layer("Notes").Build();
        EXPECT_FALSE(document.IsNull()) << builder.GetLastError();
        // A second workspace to write into; the sample serves only "Main".
        sample.server->state().catalogue.modify(
            [](karnsim::Catalogue& catalogue) { catalogue.workspaces.push_back({"Proof", "Proof", "OK", false}); });
        // The version stored: the login asks for none.
        dtpKARNAppDataHolder stored = dtpKARNUtils::getKARNAppDataHolder(false);
        stored.version = L"V-BASE";
        dtpKARNUtils::setKARNAppDataHolder(stored);
        EXPECT_TRUE(
            dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", ""));
        // The version is set once more after the login succeeded, this time on the facade itself;
        // the step above only stored it in the preferences.
        dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(), false, true, true);
    }
    ~DBUpdateDialog() override {
        // The model is reset while the session still exists, and the log goes last so that the
        // shutdown can still use it.
        dtpDBUpdateModel::resetInstance();
        session().Shutdown();
        dtpLog::resetInstance();
    }

    Session& session() { return env.GetSession(); }
    UIState& ui() { return *UIState::Current(); }

    // Opens the dialog in the mode and plays it.
    void play(bool writeBack, const std::function<void(IDialog&)>& driver) {
        // The driver is registered first because showing the dialog plays it. When play() returns,
        // the dialog has been closed and its effect on the document or server can be checked.
        ui().SetDialogDriver(kinKARNUIDBUpdateDialogResourceID, driver);
        inKARNUIUtils::showDBUpdateDialog(writeBack);
    }
    // Two values of the boot in one frame on "Names", the shoe's name in a frame on "Notes",
    // placed as the server held them; then the server changes all three. Edited on the page,
    // the three values the page shows are the designer's edits of what was placed, which their
    // tags keep: a write-back lists them, where it lists no value the page shows as placed.
    void sample3(bool editedOnPage = false) {
        boots = text.TextFrame(0, PMRect(20, 20, 380, 70), "Ridge GTX hiking boot Brown", 1, PMRect(), "Names");
        // "Ridge GTX hiking boot" is 21 characters long, so the range 0 to 21 ends just before the
        // blank. With editedOnPage only the value kept in the tag changes; the text on the page is
        // the same in both variants.
        tag(boots, 0, 21, "P-1001", "A-Name", editedOnPage ? "Ridge GTX trail boot" : "Ridge GTX hiking boot");
        // The first tag's markers moved the colour on.
        const auto colour = static_cast<int32_t>(storyOf(boots).find("Brown"));
        // Tagging the name put one marker before it and one after it, so "Brown" moved from 22 to
        // 24. Searching the story again finds that place, where a fixed index would tag the wrong
        // characters.
        tag(boots, colour, colour + 5, "P-1001", "A-Colour", editedOnPage ? "Tan" : "Brown");
        shoes = text.TextFrame(0, PMRect(20, 80, 380, 130), "Name: Summit Lite trail shoe", 1, PMRect(), "Notes");
        // The label "Name: " takes the first six characters and the shoe's name the next 22, which
        // gives 6 to 28. The label stays outside the tag and must survive an update.
        tag(shoes, 6, 28, "P-1002", "A-Name", editedOnPage ? "Summit Lite running shoe" : "Summit Lite trail shoe");
        // The server changes only after all tags are made. Each of the three values then differs
        // from both the page and the value kept in its tag.
        serve("P-1001", "A-Name", "Ridge GTX boot");
        serve("P-1001", "A-Colour", "Dark brown");
        serve("P-1002", "A-Name", "Summit Lite shoe");
    }
    // A value tag as placing leaves it: the value placed kept with it.
    void tag(const UIDRef& frame, int32_t start, int32_t end, const std::string& product, const std::string& attribute,
             const std::string& placed) {
        // The tag names the object, attribute, context and workspace that the comparison looks up
        // on the server. PV is passed separately from the tagged text, which is how a test makes
        // the page look edited.
        const UIDRef made = text.Tag(text.Story(frame), start, end, "KARNREF",
                                     {{"A", attribute},
                                      {"C", "EN"},
                                      {"O", product},
                                      {"OT", "Product"},
                                      {"W", "Main"},
                                      {"PV", placed}});
        EXPECT_FALSE(made.IsNull()) << text.GetLastError();
    }
    // The server's value of the attribute from now on.
    void serve(const std::string& product, const std::string& attribute, const std::string& value) {
        // The catalogue is changed inside modify(). The product must exist in the sample, because
        // the result of findObject is used directly.
        sample.server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (karnsim::AttributeValue& stored : catalogue.findObject(product)->values) {
                // Only values without a version are replaced, and all their texts become the
                // single new one. An attribute the product lacks is left missing, not added.
                if (stored.attribute == attribute && !stored.version) stored.texts = {value};
            }
        });
    }
    std::string storyOf(const UIDRef& frame) { return docfixture::StoryText(text.Story(frame)); }
    // Every row of the tree expanded, top to bottom.
    static void expandAll(IDialog& dialog, WidgetID tree) {
        InterfacePtr<IControlView> view(dialog.FindWidget(tree));
        InterfacePtr<ITreeViewMgr> shown(view, IID_ITREEVIEWMGR);
        if (!shown) return;
        // The row count is read again on each pass, since expanding a row inserts its children
        // below it. The loop reaches those children too: the two frame rows of sample3 grow to
        // fifteen rows in this way.
        for (int32_t row = 0; row < shown->GetRowCount(); ++row) UserDriver::ExpandTreeRow(dialog.GetDialogView(), tree, row);
    }
    // Each user layer, shown or hidden, in list order.
    std::string layers() {
        std::string listed;
        for (const char* name : {"Layer 1", "Names", "Notes"}) {
            // A layer that cannot be found is reported as "missing", so the comparison fails with
            // a readable text.
            InterfacePtr<IDocumentLayer> layer(UIDRef(document.GetDataBase(), builder.GetLayer(name)), IID_IDOCUMENTLAYER);
            listed += std::string(listed.empty() ? "" : " ") + name + ":" +
                      (layer ? (layer->IsVisible() ? "shown" : "hidden") : "missing");
        }
        return listed;
    }
    // The host's selection: a text range or the selected items' UIDs.
    std::string selection() {
        InterfacePtr<ISelectionUtils> utils(static_cast<ISelectionUtils*>(session().QueryUtils(IID_ISELECTIONUTILS)));
        InterfacePtr<ISelectionManager> manager(utils->QueryActiveSelection());
        UIDRef story;
        int32_t start = 0;
        int32_t end = 0;
        // A text selection is asked for first; only without one are page items listed. With
        // nothing selected at all the result is the bare word "items".
        if (manager->GetTextSelection(story, start, end))
            return "text " + std::to_string(start) + "-" + std::to_string(end);
        std::string items = "items";
        const UIDList selected = manager->GetSelectedItems();
        for (int32_t i = 0; i < selected.Length(); ++i) items += " " + std::to_string(selected.At(i).Get());
        return items;
    }
    // The vertical extent of each tree.
    static std::string treeFrames(IDialog& dialog) {
        InterfacePtr<IControlView> main(dialog.FindWidget(kinKARNUIDBUpdateTreeWidgetID));
        InterfacePtr<IControlView> lists(dialog.FindWidget(kinKARNUIObjectListDBUpdateTreeWidgetID));
        // A stream drops trailing zeros, so whole and half positions read as 393 and 215.5, where
        // std::to_string would add six decimals.
        const auto number = [](PMReal value) {
            std::ostringstream out;
            out << static_cast<double>(value);
            return out.str();
        };
        // Only the object-list tree can be reported as hidden; the main tree is given with its
        // extent in every case.
        return "main " + number(main->GetFrame().Top()) + "-" + number(main->GetFrame().Bottom()) + " lists " +
               (lists->IsVisible() ? number(lists->GetFrame().Top()) + "-" + number(lists->GetFrame().Bottom())
                                   : std::string("hidden"));
    }
    std::vector<std::string> storedValue(const std::string& product, const std::string& attribute) {
        std::vector<std::string> texts;
        // The value is read through modify() as well, though nothing is changed. The result is
        // empty if the product has no value without a version for the attribute.
        sample.server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (const karnsim::AttributeValue& value : catalogue.findObject(product)->values) {
                if (value.attribute == attribute && !value.version) texts = value.texts;
            }
        });
        return texts;
    }
    static std::string rows(IDialog& dialog, WidgetID tree) {
        InterfacePtr<IControlView> view(dialog.FindWidget(tree));
        return ViewPicture::TreeSnapshot(view);
    }

    // The order of these members matters. The builders work in the session, so env is constructed
    // before them and destroyed after them, and text takes builder in its constructor and has to
    // follow it.
    docfixture::TextSession env;
    docfixture::DocumentBuilder builder;
    docfixture::TextBuilder text;
    UIDRef document;
    UIDRef boots;
    UIDRef shoes;
    SampleServer sample;
};

constexpr WidgetID kMain = kinKARNUIDBUpdateTreeWidgetID;
constexpr WidgetID kLists = kinKARNUIObjectListDBUpdateTreeWidgetID;
// The rows of a tree share this one ID for their check boxes, so a click needs the row index with
// it.
constexpr WidgetID kRowBox = kinKARNUIDBUpdateRowCheckBoxWidgetID;

TEST_F(DBUpdateDialog, TheMainTreeShowsEachFrameOrEachObjectWithPlacedAndServerValues) {
    sample3(true);
    std::string byFrame;
    std::string byObject;
    std::string lists;
    play(true, [&](IDialog& dialog) {
        expandAll(dialog, kMain);
        byFrame = rows(dialog, kMain);
        // Changing the perspective gives the tree other rows, so it is expanded again before the
        // second snapshot is taken.
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUIDBUpdatePerspectiveWidgetID,
                                                    PMString("by object", false)));
        expandAll(dialog, kMain);
        byObject = rows(dialog, kMain);
        lists = rows(dialog, kLists);
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    // "Placed" is the text on the page, not the value kept in the tag: the tag holds "Ridge GTX
    // trail boot", which appears nowhere. The first frame is labelled with both of its attributes,
    // the second with its only one.
    EXPECT_EQ(byFrame,
              "+  Frame:Product name; Colour | [ ]\n"
              "  +  Context:EN | Workspace:Main | Object:P-1001 | Type:Product | [ ]\n"
              "    +  Attributes | [ ]\n"
              "      +  Product name | [ ]\n"
              "           Placed:Ridge GTX hiking boot\n"
              "           Server:Ridge GTX boot\n"
              "      +  Colour | [ ]\n"
              "           Placed:Brown\n"
              "           Server:Dark brown\n"
              "+  Frame:Product name | [ ]\n"
              "  +  Context:EN | Workspace:Main | Object:P-1002 | Type:Product | [ ]\n"
              "    +  Attributes | [ ]\n"
              "      +  Product name | [ ]\n"
              "           Placed:Summit Lite trail shoe\n"
              "           Server:Summit Lite shoe\n");
    // Grouped by object, the boot's frame appears twice, once under each attribute it shows, and
    // both times with its full label. The placed and server values now hang under the frame.
    EXPECT_EQ(byObject,
              "+  Context:EN | Workspace:Main | Object:P-1001 | Type:Product | [ ]\n"
              "  +  Attribute:Product name | [ ]\n"
              "    +  Frame:Product name; Colour | [ ]\n"
              "         Placed:Ridge GTX hiking boot\n"
              "         Server:Ridge GTX boot\n"
              "  +  Attribute:Colour | [ ]\n"
              "    +  Frame:Product name; Colour | [ ]\n"
              "         Placed:Brown\n"
              "         Server:Dark brown\n"
              "+  Context:EN | Workspace:Main | Object:P-1002 | Type:Product | [ ]\n"
              "  +  Attribute:Product name | [ ]\n"
              "    +  Frame:Product name | [ ]\n"
              "         Placed:Summit Lite trail shoe\n"
              "         Server:Summit Lite shoe\n");
    EXPECT_EQ(lists, "") << "no object list differs";
    // The perspective is a static of the model, so it can still be read after Cancel has closed
    // the dialog.
    EXPECT_EQ(dtpDBUpdateModel::getPerspective(), dtpDBUpdateModel::ByObject) << "kept for the next opening";
}

// The boot's attribute group in the frame perspective holds two of the three entries.
TEST_F(DBUpdateDialog, AGroupRowChoosesItsEntriesAndItsAncestorsAndTheCountFollow) {
    sample3();
    // Each step keeps the count, the select-all box and the tree together, so the three can be
    // checked against each other for the same moment.
    struct Step {
        std::string counted;
        ITriStateControlData::TriState all;
        std::string shown;
    };
    std::vector<Step> steps;
    play(false, [&](IDialog& dialog) {
        const auto record = [&] {
            InterfacePtr<IControlView> count(dialog.FindWidget(kinKARNUIDBUpdateCountWidgetID));
            InterfacePtr<ITextControlData> countText(count, IID_ITEXTCONTROLDATA);
            InterfacePtr<IControlView> box(dialog.FindWidget(kinKARNUIDBUpdateSelectAllWidgetID));
            InterfacePtr<ITriStateControlData> all(box, IID_ITRISTATECONTROLDATA);
            steps.push_back({countText->GetString().GetUTF8String(), all->GetState(), rows(dialog, kMain)});
        };
        // Expanding the frame and then its object brings the attribute group to row 2. The group
        // itself stays collapsed.
        UserDriver::ExpandTreeRow(dialog.GetDialogView(), kMain, 0);
        UserDriver::ExpandTreeRow(dialog.GetDialogView(), kMain, 1);
        record();
        // The click lands on a group whose two values are not expanded, so the choice has to reach
        // entries that have no visible row.
        ASSERT_TRUE(UserDriver::ClickInTreeRow(dialog.GetDialogView(), kMain, 2, kRowBox));
        record();
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUIDBUpdateSelectAllWidgetID, true));
        record();
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUIDBUpdateSelectAllWidgetID, false));
        record();
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].counted, "0 / 3 chosen");
    EXPECT_EQ(steps[0].all, ITriStateControlData::kUnselected);
    // Two of three entries leave the select-all box in its third state, while the frame and object
    // above the group hold nothing else and count as fully chosen.
    EXPECT_EQ(steps[1].counted, "2 / 3 chosen");
    EXPECT_EQ(steps[1].all, ITriStateControlData::kUnknown);
    EXPECT_EQ(steps[1].shown,
              "+  Frame:Product name; Colour | [x]\n"
              "  +  Context:EN | Workspace:Main | Object:P-1001 | Type:Product | [x]\n"
              "    -  Attributes | [x]\n"
              "-  Frame:Product name | [ ]\n");
    EXPECT_EQ(steps[2].counted, "3 / 3 chosen");
    EXPECT_EQ(steps[2].all, ITriStateControlData::kSelected);
    EXPECT_EQ(steps[2].shown,
              "+  Frame:Product name; Colour | [x]\n"
              "  +  Context:EN | Workspace:Main | Object:P-1001 | Type:Product | [x]\n"
              "    -  Attributes | [x]\n"
              "-  Frame:Product name | [x]\n");
    EXPECT_EQ(steps[3].counted, "0 / 3 chosen");
    EXPECT_EQ(steps[3].all, ITriStateControlData::kUnselected);
}

// A "[-]" marks a row of which only some entries are chosen. It climbs from the colour through the
// attribute group and the object to the frame, while the sibling value and the other frame stay
// unchosen.
TEST_F(DBUpdateDialog, OneValueChosenMakesItsObjectAndFrameMixed) {
    sample3();
    std::string shown;
    play(false, [&](IDialog& dialog) {
        expandAll(dialog, kMain);
        // Row 6 is the boot's colour.
        ASSERT_TRUE(UserDriver::ClickInTreeRow(dialog.GetDialogView(), kMain, 6, kRowBox));
        shown = rows(dialog, kMain);
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_EQ(shown,
              "+  Frame:Product name; Colour | [-]\n"
              "  +  Context:EN | Workspace:Main | Object:P-1001 | Type:Product | [-]\n"
              "    +  Attributes | [-]\n"
              "      +  Product name | [ ]\n"
              "           Placed:Ridge GTX hiking boot\n"
              "           Server:Ridge GTX boot\n"
              "      +  Colour | [x]\n"
              "           Placed:Brown\n"
              "           Server:Dark brown\n"
              "+  Frame:Product name | [ ]\n"
              "  +  Context:EN | Workspace:Main | Object:P-1002 | Type:Product | [ ]\n"
              "    +  Attributes | [ ]\n"
              "      +  Product name | [ ]\n"
              "           Placed:Summit Lite trail shoe\n"
              "           Server:Summit Lite shoe\n");
}

// The same entry is chosen twice, first ended with Cancel and then with OK, so the closing button
// is the only difference between the two runs.
TEST_F(DBUpdateDialog, OKAppliesExactlyTheChosenEntriesAndCancelNothing) {
    sample3();
    play(false, [&](IDialog& dialog) {
        expandAll(dialog, kMain);
        ASSERT_TRUE(UserDriver::ClickInTreeRow(dialog.GetDialogView(), kMain, 6, kRowBox));
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_EQ(storyOf(boots), "{Ridge GTX hiking boot} {Brown}\\r");
    EXPECT_EQ(storyOf(shoes), "Name: {Summit Lite trail shoe}\\r");

    play(false, [&](IDialog& dialog) {
        expandAll(dialog, kMain);
        // The click has to choose the colour again, since a new opening starts with nothing
        // chosen. Had the cancelled choice been kept, this click would have switched it off.
        ASSERT_TRUE(UserDriver::ClickInTreeRow(dialog.GetDialogView(), kMain, 6, kRowBox));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    // The new text replaces what stands between the markers, and the markers stay, so the value
    // can be compared again later. The name and the shoe also differ from the server but are left
    // alone because they were not chosen.
    EXPECT_EQ(storyOf(boots), "{Ridge GTX hiking boot} {Dark brown}\\r");
    EXPECT_EQ(storyOf(shoes), "Name: {Summit Lite trail shoe}\\r");
}

TEST_F(DBUpdateDialog, WithoutDifferencesNothingIsShownAndAllCountsAsChosen) {
    boots = text.TextFrame(0, PMRect(20, 20, 380, 70), "Ridge GTX hiking boot", 1, PMRect(), "Names");
    // The page, the tag and the server's unchanged sample value all agree here, so the comparison
    // has nothing to list.
    tag(boots, 0, 21, "P-1001", "A-Name", "Ridge GTX hiking boot");
    std::string snapshot;
    play(false, [&](IDialog& dialog) {
        snapshot = rows(dialog, kMain) + "|" + rows(dialog, kLists);
        InterfacePtr<IControlView> count(dialog.FindWidget(kinKARNUIDBUpdateCountWidgetID));
        InterfacePtr<ITextControlData> countText(count, IID_ITEXTCONTROLDATA);
        InterfacePtr<IControlView> box(dialog.FindWidget(kinKARNUIDBUpdateSelectAllWidgetID));
        InterfacePtr<ITriStateControlData> all(box, IID_ITRISTATECONTROLDATA);
        EXPECT_EQ(countText->GetString().GetUTF8String(), "0 / 0 chosen");
        // With no entries, all of them count as chosen, so the box is ticked although the count is
        // 0 of 0.
        EXPECT_EQ(all->GetState(), ITriStateControlData::kSelected);
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    // The bar only separates the two tree snapshots; standing alone it means that both are empty.
    EXPECT_EQ(snapshot, "|");
    // A single dialog record shows that confirming an empty update opens no further dialog.
    ASSERT_EQ(ui().GetDialogRecords().size(), 1u);
    EXPECT_EQ(ui().GetDialogRecords()[0].outcome, DialogRecord::Outcome::kConfirmed);
}

// A layer hidden before the dialog stays hidden after it; browsing shows only the browsed
// item's layer meanwhile.
TEST_F(DBUpdateDialog, BrowsingSelectsTheValueOrFrameWithOnlyItsLayerAndClosingRestoresTheLayers) {
    sample3();
    ASSERT_TRUE(builder.HideLayer("Layer 1"));
    // Both ways of closing are tried on the same document. The second round also starts from the
    // layers the first one restored.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        std::vector<std::string> seen;
        play(false, [&](IDialog& dialog) {
            expandAll(dialog, kMain);
            // Row 6 is the colour value and row 9 the second frame, so one selection should give a
            // text range and the other a page item.
            ASSERT_TRUE(UserDriver::SelectTreeRow(dialog.GetDialogView(), kMain, 6));
            seen.push_back(layers() + " " + selection());
            ASSERT_TRUE(UserDriver::SelectTreeRow(dialog.GetDialogView(), kMain, 9));
            seen.push_back(layers() + " " + selection());
            UserDriver::Click(dialog, confirm ? kOKButtonWidgetID : kCancelButtonWidgetID);
        });
        ASSERT_EQ(seen.size(), 2u);
        // "Brown" is five characters long, and the range of seven includes the marker on either
        // side: 24 is the opening marker and 31 lies just after the closing one.
        EXPECT_EQ(seen[0], "Layer 1:hidden Names:shown Notes:hidden text 24-31");
        EXPECT_EQ(seen[1], "Layer 1:hidden Names:hidden Notes:shown items " + std::to_string(shoes.GetUID().Get()));
        // "Names" and "Notes" come back, while "Layer 1" stays hidden as it was before. Restoring
        // must therefore use the remembered states and not simply show each layer.
        EXPECT_EQ(layers(), "Layer 1:hidden Names:shown Notes:shown");
    }
    // Browsing moves the selection only. OK in the second round finds no ticked entry and leaves
    // the story as it was.
    EXPECT_EQ(storyOf(boots), "{Ridge GTX hiking boot} {Brown}\\r") << "nothing was chosen";
}

TEST_F(DBUpdateDialog, ALockedLayerIsToldOnceAndItsItemsStayInTheTree) {
    sample3();
    // Both layers holding values are locked, so one alert for each layer or each frame would make
    // the count below fail.
    ASSERT_TRUE(builder.LockLayer("Names"));
    ASSERT_TRUE(builder.LockLayer("Notes"));
    // The count is taken before opening, because earlier steps may already have left alerts in the
    // list.
    const std::size_t before = session().GetUserInteraction().GetAlerts().size();
    std::string shown;
    play(false, [&](IDialog& dialog) {
        shown = rows(dialog, kMain);
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    const std::vector<AlertRecord>& alerts = session().GetUserInteraction().GetAlerts();
    ASSERT_EQ(alerts.size(), before + 1);
    EXPECT_NE(alerts.back().message.find("locked"), std::string::npos) << alerts.back().message;
    EXPECT_EQ(shown, "-  Frame:Product name; Colour | [ ]\n-  Frame:Product name | [ ]\n");
}

TEST_F(DBUpdateDialog, ObjectListsShowBelowTheMainTreeAndResizingKeepsBothAboveTheSelectAllBox) {
    sample3();
    std::vector<std::string> frames;
    play(false, [&](IDialog& dialog) {
        // The extents are recorded after each step: at opening, with the lists shown, made larger,
        // with the lists hidden again, and made smaller. A resize is thus tried in both layouts.
        frames.push_back(treeFrames(dialog));
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUIDBUpdateShowObjectListsWidgetID, true));
        frames.push_back(treeFrames(dialog));
        ASSERT_TRUE(UserDriver::ResizePanel(dialog.GetDialogView(), PMPoint(700, 600)));
        frames.push_back(treeFrames(dialog));
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUIDBUpdateShowObjectListsWidgetID, false));
        frames.push_back(treeFrames(dialog));
        ASSERT_TRUE(UserDriver::ResizePanel(dialog.GetDialogView(), PMPoint(500, 400)));
        frames.push_back(treeFrames(dialog));
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    ASSERT_EQ(frames.size(), 5u);
    // The select-all box's top lies at the dialog's height less 82: 398, 518 and 318.
    EXPECT_EQ(frames[0], "main 38-393 lists hidden");
    // The trees end 5 above the select-all box, so they fill 38 to 393 at first and meet halfway,
    // at (38 + 393) / 2 = 215.5. After growing to a height of 600 the middle is (38 + 513) / 2 =
    // 275.5.
    EXPECT_EQ(frames[1], "main 38-215.5 lists 215.5-393");
    EXPECT_EQ(frames[2], "main 38-275.5 lists 275.5-513");
    // With the lists hidden, the main tree takes over their half at once, without waiting for
    // another resize.
    EXPECT_EQ(frames[3], "main 38-513 lists hidden");
    EXPECT_EQ(frames[4], "main 38-313 lists hidden");
}

TEST_F(DBUpdateDialog, WriteBackModeWritesTheChosenPlacedValueAndShowsTheResults) {
    sample3(true);
    std::string results;
    // This driver is registered before the update dialog opens, because the results dialog follows
    // from the OK click inside play().
    ui().SetDialogDriver(kinKARNUIWriteResultsDialogResourceID, [&](IDialog& dialog) {
        UserDriver::ExpandTreeRow(dialog.GetDialogView(), kinKARNUIMWRTreeWidgetID, 0);
        results = rows(dialog, kinKARNUIMWRTreeWidgetID);
        EXPECT_TRUE(ViewPicture::WritePNG(dialog.GetDialogView(), env.GetFolder() + "/writeresults.png"));
        // The picture is written to the session's folder in any case; the variable adds a second
        // copy in a folder that outlasts the test.
        if (const char* keep = std::getenv("KARN_KEEP_PICTURES"))
            ViewPicture::WritePNG(dialog.GetDialogView(), std::string(keep) + "/writeresults.png");
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    std::string snapshot;
    play(true, [&](IDialog& dialog) {
        // The snapshot covers the whole dialog and is taken before any click, so it shows which
        // controls this mode starts with.
        snapshot = ViewPicture::Snapshot(dialog.GetDialogView());
        expandAll(dialog, kMain);
        ASSERT_TRUE(UserDriver::ClickInTreeRow(dialog.GetDialogView(), kMain, 6, kRowBox));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_EQ(snapshot.find("checkbox 0xa7b32"), std::string::npos) << "no object lists in write-back mode";
    EXPECT_EQ(snapshot.find("checkbox 0xa7b33"), std::string::npos);
    EXPECT_NE(snapshot.find("checkbox 0xa7b36"), std::string::npos);
    EXPECT_NE(snapshot.find("dropdown 0xa7b2f"), std::string::npos);
    // Three entries are listed but one is chosen, and its write takes a single request.
    EXPECT_EQ(sample.server->requests().forOperation("write").size(), 1u);
    // The value from the page replaces the server's "Dark brown". The name was not chosen, so the
    // server keeps its own newer text.
    EXPECT_EQ(storedValue("P-1001", "A-Colour"), std::vector<std::string>{"Brown"});
    EXPECT_EQ(storedValue("P-1001", "A-Name"), std::vector<std::string>{"Ridge GTX boot"});
    // Outcomes without entries are still listed with a zero. Only the first row has a child, which
    // is why expanding row 0 was enough.
    EXPECT_EQ(results,
              "+  Written - 1\n"
              "     Context:EN| Workspace:Main| Object:P-1001| Type:Product: A-Colour = Brown\n"
              "   Values refused - 0\n"
              "   Unknown attributes - 0\n"
              "   Validation failed - 0\n"
              "   Not permitted - 0\n"
              "   Not written (server error) - 0\n");
}

// The " " entry writes each object into the workspace it was placed from; a named one into it.
TEST_F(DBUpdateDialog, WriteBackIntoAChosenWorkspace) {
    sample3(true);
    std::string results;
    ui().SetDialogDriver(kinKARNUIWriteResultsDialogResourceID, [&](IDialog& dialog) {
        UserDriver::ExpandTreeRow(dialog.GetDialogView(), kinKARNUIMWRTreeWidgetID, 0);
        results = rows(dialog, kinKARNUIMWRTreeWidgetID);
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    play(true, [&](IDialog& dialog) {
        expandAll(dialog, kMain);
        ASSERT_TRUE(UserDriver::ClickInTreeRow(dialog.GetDialogView(), kMain, 6, kRowBox));
        // The choice is made after the entry is ticked, so it has to apply to entries already
        // chosen when OK is clicked.
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUIDBUpdateWorkspaceWidgetID, PMString("Proof", false)));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    const std::vector<karnsim::CapturedRequest> writes = sample.server->requests().forOperation("write");
    ASSERT_EQ(writes.size(), 1u);
    // The tag names "Main" as its workspace. The request must carry "Proof" and must not mention
    // "Main" as an element's content, so the chosen workspace replaces the tag's own instead of
    // being added to it.
    EXPECT_NE(writes[0].body.find(">Proof</"), std::string::npos) << writes[0].body;
    EXPECT_EQ(writes[0].body.find(">Main</"), std::string::npos) << writes[0].body;
    EXPECT_NE(results.find("Workspace:Proof| Object:P-1001| Type:Product: A-Colour = Brown"), std::string::npos)
        << results;
}

TEST_F(DBUpdateDialog, WriteBackWithNothingChosenSendsNothingAndCancelWritesNothing) {
    sample3(true);
    std::string results;
    ui().SetDialogDriver(kinKARNUIWriteResultsDialogResourceID, [&](IDialog& dialog) {
        results = rows(dialog, kinKARNUIMWRTreeWidgetID);
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    play(true, [&](IDialog& dialog) {
        // Everything is chosen before Cancel, so a write at this point could not be missed for
        // lack of entries.
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUIDBUpdateSelectAllWidgetID, true));
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_TRUE(results.empty()) << "Cancel opens no results";
    // The second opening is confirmed without touching anything. The three entries chosen before
    // Cancel must not count any more, or this OK would write them.
    play(true, [&](IDialog& dialog) { UserDriver::Click(dialog, kOKButtonWidgetID); });
    EXPECT_EQ(sample.server->requests().forOperation("write").size(), 0u);
    // The results dialog opens even when nothing was sent, with each outcome at zero. The earlier
    // check for an empty string therefore shows that Cancel did not open it.
    EXPECT_EQ(results,
              "   Written - 0\n"
              "   Values refused - 0\n"
              "   Unknown attributes - 0\n"
              "   Validation failed - 0\n"
              "   Not permitted - 0\n"
              "   Not written (server error) - 0\n");
}

// Opened without a front document after an opening that listed entries, the dialog lists
// nothing, and OK can write none of the earlier document's entries.
TEST_F(DBUpdateDialog, WithoutADocumentTheEarlierEntriesAreGoneAndNothingIsWritten) {
    sample3(true);
    play(true, [&](IDialog& dialog) {
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUIDBUpdateSelectAllWidgetID, true));
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    // Cancel leaves the entries and their choice in the model. Without this check the test could
    // pass merely because there was nothing left to write.
    ASSERT_EQ(dtpDBUpdateModel::getNumSelected(), 3);
    ASSERT_EQ(LayoutHelper::CloseDocument(document), kSuccess);
    // The starting text differs from the expected empty tree, so a dialog that never opened would
    // not pass.
    std::string shown = "not played";
    play(true, [&](IDialog& dialog) {
        shown = rows(dialog, kMain);
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_EQ(shown, "");
    EXPECT_EQ(dtpDBUpdateModel::getTotalNum(), 0);
    EXPECT_EQ(sample.server->requests().forOperation("write").size(), 0u);
}

// The boot's size chart placed as a two-by-two table after the "a" of "ab" on "Notes"; the
// server's chart has another structure.
TEST_F(DBUpdateDialog, ATableRowSelectsTheTableInItsStoryWithOnlyItsFramesLayerShown) {
    const UIDRef frame = text.TextFrame(0, PMRect(20, 200, 380, 400), "ab", 1, PMRect(), "Notes");
    // Position 1 lies between the two letters, so the table has text on both sides and its range
    // does not start at the beginning of the story.
    const UIDRef table = text.Table(text.Story(frame), 1, 0, 2, 0, 2);
    ASSERT_FALSE(table.IsNull()) << text.GetLastError();
    dtpTable placed;
    // The structure kept in the tag matches the table on the page. The difference the dialog lists
    // therefore comes from the server's chart.
    placed.columns.resize(2);
    placed.rows.resize(2);
    InterfacePtr<IXMLElementCommands> elements(
        static_cast<IXMLElementCommands*>(session().QueryUtils(IID_IXMLELEMENTCOMMANDS)));
    XMLReference created;
    // The element is made on the table itself and returned in created, to which the attributes are
    // then attached one by one.
    ASSERT_EQ(elements->CreateTableElement(table, WideString(u"KARNTABLE"), WideString(u"KARNREF"), &created), kSuccess);
    InterfacePtr<IXMLAttributeCommands> values(
        static_cast<IXMLAttributeCommands*>(session().QueryUtils(IID_IXMLATTRIBUTECOMMANDS)));
    const std::wstring pv = placed.toString();
    // A table's tag has TT where a value's tag has A. The serialised structure is copied character
    // by character into UTF-16, which is right as long as it has no characters beyond the basic
    // plane.
    for (const auto& [name, value] : std::vector<std::pair<std::u16string, std::u16string>>{
             {u"TT", u"A-Sizes"}, {u"O", u"P-1001"}, {u"OT", u"Product"}, {u"C", u"EN"}, {u"W", u"Main"},
             {u"PV", std::u16string(pv.begin(), pv.end())}})
        ASSERT_EQ(values->CreateAttribute(created, WideString(name), WideString(value)), kSuccess);
    std::string shown;
    std::string browsed;
    play(false, [&](IDialog& dialog) {
        expandAll(dialog, kMain);
        shown = rows(dialog, kMain);
        // Row 3 is the table, after its frame, its object and the group of tables. It has no
        // placed and server rows below it, only the note that the structure changed.
        ASSERT_TRUE(UserDriver::SelectTreeRow(dialog.GetDialogView(), kMain, 3));
        browsed = layers() + " " + selection();
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_EQ(shown,
              "+  Frame:Size chart | [ ]\n"
              "  +  Context:EN | Workspace:Main | Object:P-1001 | Type:Product | [ ]\n"
              "    +  Tables | [ ]\n"
              "         Size chart: structure changed | [ ]\n");
    // The table's range in its story, as the comparison gives it.
    EXPECT_EQ(browsed, "Layer 1:hidden Names:hidden Notes:shown text 1-7");
    // All layers were shown before the dialog, so all of them return, including the two hidden
    // while browsing.
    EXPECT_EQ(layers(), "Layer 1:shown Names:shown Notes:shown");
}

// Entries the comparison seldom gives, put into the model while the dialog is open: a table
// whose range starts before its story, a repeat area and a section template in the object-list
// tree. Each row shows its range or its frame, with only that frame's layer.
TEST_F(DBUpdateDialog, RangesBeforeTheStoryStartAtItsStartAndObjectListRowsShowTheirItem) {
    sample3();
    // The three entries share this key, so the rows name the boot as their object even where the
    // entry lies in the shoe's frame.
    const auto key = dtpFrameUpdateData::ObjectData(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"),
                                                    dtpKARNObjectRef(L"P-1001", L"Product"), L"");
    // The range starts at -1, one before the first position of a story, and ends at 3. Selecting
    // it has to cut the start to 0.
    dtpFrameUpdateData::UpdateData table(dtpAttribID(L"A-Sizes"), -1, 3, L"table");
    table.fType = dtpFrameUpdateData::TableUpdate;
    // The objects passed here are those placed, and fDatabaseObjects are the server's. P-1003
    // against P-1004 gives one removed and one added line in the tree.
    dtpFrameUpdateData::UpdateData repeat({dtpKARNObjectRef(L"P-1003", L"Product")}, false, 2, 9);
    repeat.fType = dtpFrameUpdateData::RepeatAreaUpdate;
    repeat.fDatabaseObjects = {dtpKARNObjectRef(L"P-1004", L"Product")};
    // The placed and server objects are the same, so this row gets no added or removed lines.
    // Without a range, browsing has to fall back to the frame.
    dtpFrameUpdateData::UpdateData section({dtpKARNObjectRef(L"P-1002", L"Product")}, true, -1, -1);
    section.fType = dtpFrameUpdateData::TemplateSectionUpdate;
    section.fDatabaseObjects = {dtpKARNObjectRef(L"P-1002", L"Product")};
    dtpDBUpdateModel::UpdateMap updates;
    updates[dtpPageItemIDData(boots)].add(key, table);
    updates[dtpPageItemIDData(boots)].add(key, repeat);
    updates[dtpPageItemIDData(shoes)].add(key, section);
    std::vector<std::string> seen;
    play(false, [&](IDialog& dialog) {
        // The entries are set after the dialog has opened, because opening fills the model from
        // the document and would replace them.
        dtpDBUpdateModel::setUpdateData(updates);
        // Switching the box on has the trees made anew from the models.
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUIDBUpdateHideMatchingTablesWidgetID, true));
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUIDBUpdateShowObjectListsWidgetID, true));
        expandAll(dialog, kMain);
        expandAll(dialog, kLists);
        seen.push_back(rows(dialog, kLists));
        ASSERT_TRUE(UserDriver::SelectTreeRow(dialog.GetDialogView(), kMain, 3));
        seen.push_back(layers() + " " + selection());
        // Row 1 is the repeat area. Its two object lines and the next group follow, which puts the
        // section template at row 5.
        ASSERT_TRUE(UserDriver::SelectTreeRow(dialog.GetDialogView(), kLists, 1));
        seen.push_back(layers() + " " + selection());
        ASSERT_TRUE(UserDriver::SelectTreeRow(dialog.GetDialogView(), kLists, 5));
        seen.push_back(layers() + " " + selection());
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0],
              "+  Repeat areas | [ ]\n"
              "  +  Repeat area:Context:EN| Workspace:Main| Object:P-1001| Type:Product | [ ]\n"
              "       Added:P-1004\n"
              "       Removed:P-1003\n"
              "+  Section templates | [ ]\n"
              "     Section template:Context:EN| Workspace:Main| Object:P-1001| Type:Product| Source:the object | [ ]\n");
    EXPECT_EQ(seen[1], "Layer 1:hidden Names:shown Notes:hidden text 0-3") << "the table";
    EXPECT_EQ(seen[2], "Layer 1:hidden Names:shown Notes:hidden text 2-9") << "the repeat area";
    // The entry has -1 for both ends, so the frame it was filed under is selected as an item, on
    // that frame's own layer.
    EXPECT_EQ(seen[3], "Layer 1:hidden Names:hidden Notes:shown items " + std::to_string(shoes.GetUID().Get()))
        << "the section template";
    EXPECT_EQ(layers(), "Layer 1:shown Names:shown Notes:shown");
}

// In write-back mode the object-list tree is hidden, but its entries count and the select-all
// box switches them; the write sends only values.
TEST_F(DBUpdateDialog, SelectAllInWriteBackModeCountsTheHiddenObjectListsAndTheWriteIgnoresThem) {
    sample3(true);
    const auto key = dtpFrameUpdateData::ObjectData(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"),
                                                    dtpKARNObjectRef(L"P-1001", L"Product"), L"");
    dtpFrameUpdateData::UpdateData repeat({dtpKARNObjectRef(L"P-1003", L"Product")}, false, 2, 9);
    repeat.fType = dtpFrameUpdateData::RepeatAreaUpdate;
    repeat.fDatabaseObjects = {dtpKARNObjectRef(L"P-1004", L"Product")};
    dtpFrameUpdateData::UpdateData colour(dtpAttribID(L"A-Colour"), 0, 5, L"Brown", L"", L"");
    colour.fType = dtpFrameUpdateData::AttributeValueUpdate;
    colour.fDbValue = L"Dark brown";
    dtpDBUpdateModel::UpdateMap updates;
    // One value and one repeat area are filed under the same frame and object, so anything the
    // write sends from the lists would go along with this object.
    updates[dtpPageItemIDData(boots)].add(key, colour);
    updates[dtpPageItemIDData(boots)].add(key, repeat);
    // The results are not read here, but OK opens their dialog, which needs a driver to close it.
    ui().SetDialogDriver(kinKARNUIWriteResultsDialogResourceID,
                         [](IDialog& dialog) { UserDriver::Click(dialog, kOKButtonWidgetID); });
    std::string counted;
    // The flag starts as true, so a driver that was not played fails the check below.
    bool listsShown = true;
    play(true, [&](IDialog& dialog) {
        dtpDBUpdateModel::setUpdateData(updates);
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUIDBUpdateSelectAllWidgetID, true));
        InterfacePtr<IControlView> count(dialog.FindWidget(kinKARNUIDBUpdateCountWidgetID));
        InterfacePtr<ITextControlData> countText(count, IID_ITEXTCONTROLDATA);
        counted = countText->GetString().GetUTF8String();
        InterfacePtr<IControlView> lists(dialog.FindWidget(kLists));
        listsShown = lists->IsShown();
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    // Only one of the two entries has a visible row; the second one counted belongs to the hidden
    // object lists.
    EXPECT_EQ(counted, "2 / 2 chosen");
    EXPECT_FALSE(listsShown);
    // The repeat area is still chosen after the write. It was left out of the request and not
    // removed from the choice.
    EXPECT_EQ(dtpObjectListDBUpdateModel::getNumSelected(), 1);
    const std::vector<karnsim::CapturedRequest> writes = sample.server->requests().forOperation("write");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_NE(writes[0].body.find("A-Colour"), std::string::npos);
    EXPECT_EQ(writes[0].body.find("P-1003"), std::string::npos) << writes[0].body;
    EXPECT_EQ(writes[0].body.find("P-1004"), std::string::npos) << writes[0].body;
    // The single result record belongs to the boot, and the repeat area gets no record of its own.
    ASSERT_EQ(dtpDBUpdateModel::getWriteResults().size(), 1u);
}

// Two objects chosen: the first is one the server does not know, so its record is refused;
// the second's values are refused each for its own reason.
TEST_F(DBUpdateDialog, TheResultsDialogListsEachRefusalUnderItsOutcomeAndARefusedRecordLast) {
    sample3(true);
    sample.server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        // The two limits are set on the server's catalogue, so the refusals come from the server's
        // answer and not from a check in the dialog.
        catalogue.findAttribute("A-ArticleNo")->readOnly = true;
        catalogue.findAttribute("A-ShortDesc")->maxLength = 10;
    });
    const auto keyOf = [](const std::wstring& id) {
        return dtpFrameUpdateData::ObjectData(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"),
                                              dtpKARNObjectRef(id, L"Product"), L"");
    };
    // Each value gets its own start and a range one character long, which keeps the five entries
    // of the shoe apart. The type is left at its default, and such entries are still written as
    // attribute values.
    const auto value = [](const std::wstring& attribute, std::int64_t start, const std::wstring& placed) {
        dtpFrameUpdateData::UpdateData record(dtpAttribID(attribute), start, start + 1, placed, L"", L"");
        record.fDbValue = L"server";
        return record;
    };
    dtpDBUpdateModel::UpdateMap updates;
    // This object is listed in the first frame, yet its failure must end up as the last group: the
    // order follows the outcomes, not the entries.
    updates[dtpPageItemIDData(boots)].add(keyOf(L"P-0000"), value(L"A-Name", 0, L"Ghost"));
    updates[dtpPageItemIDData(shoes)].add(keyOf(L"P-1002"), value(L"A-Colour", 0, L"Slate"));
    updates[dtpPageItemIDData(shoes)].add(keyOf(L"P-1002"), value(L"A-Weight", 1, L"heavy"));
    updates[dtpPageItemIDData(shoes)].add(keyOf(L"P-1002"), value(L"A-Unknown", 2, L"x"));
    // The text has 19 characters against the limit of 10 set above, so its validation fails.
    updates[dtpPageItemIDData(shoes)].add(keyOf(L"P-1002"), value(L"A-ShortDesc", 3, L"Far too long a text"));
    updates[dtpPageItemIDData(shoes)].add(keyOf(L"P-1002"), value(L"A-ArticleNo", 4, L"TH-9"));
    std::string results;
    ui().SetDialogDriver(kinKARNUIWriteResultsDialogResourceID, [&](IDialog& dialog) {
        // The rows are expanded from the bottom up. Children appear below their row, so the
        // indexes of the groups still to be expanded do not move.
        for (int32_t row = 5; row >= 0; --row)
            UserDriver::ExpandTreeRow(dialog.GetDialogView(), kinKARNUIMWRTreeWidgetID, row);
        results = rows(dialog, kinKARNUIMWRTreeWidgetID);
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    play(true, [&](IDialog& dialog) {
        dtpDBUpdateModel::setUpdateData(updates);
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUIDBUpdateSelectAllWidgetID, true));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    // There is one request for each object: the shoe's five values travel together, and the
    // unknown object is sent separately.
    EXPECT_EQ(sample.server->requests().forOperation("write").size(), 2u);
    const std::string shoe = "Context:EN| Workspace:Main| Object:P-1002| Type:Product: ";
    // A refused value does not hold back the others of its object: the colour is written although
    // four values in the same request are turned down.
    EXPECT_EQ(results,
              "+  Written - 1\n"
              "     " + shoe + "A-Colour = Slate\n"
              "+  Values refused - 1\n"
              "     " + shoe + "A-Weight = heavy\n"
              "+  Unknown attributes - 1\n"
              "     " + shoe + "A-Unknown = x\n"
              "+  Validation failed - 1\n"
              "     " + shoe + "A-ShortDesc = Far too long a text\n"
              "+  Not permitted - 1\n"
              "     " + shoe + "A-ArticleNo = TH-9\n"
              "+  Not written (server error) - 1\n"
              "     Context:EN| Workspace:Main| Object:P-0000| Type:Product: A-Name = Ghost\n");
}

TEST_F(DBUpdateDialog, PicturesOfBothModes) {
    sample3(true);
    const std::string folder = env.GetFolder();
    // The same document serves both modes. Its values differ from the server and also from what
    // their tags keep, so either mode has entries to draw.
    for (const bool writeBack : {false, true}) {
        play(writeBack, [&](IDialog& dialog) {
            expandAll(dialog, kMain);
            // Row 3 is the boot's name. Ticking it puts all three box states into the picture:
            // chosen for the value, mixed for the rows above it and unchosen elsewhere.
            UserDriver::ClickInTreeRow(dialog.GetDialogView(), kMain, 3, kRowBox);
            const std::string name = writeBack ? "dbupdate-writeback.png" : "dbupdate.png";
            EXPECT_TRUE(ViewPicture::WritePNG(dialog.GetDialogView(), folder + "/" + name));
            if (const char* keep = std::getenv("KARN_KEEP_PICTURES"))
                ViewPicture::WritePNG(dialog.GetDialogView(), std::string(keep) + "/" + name);
            UserDriver::Click(dialog, kCancelButtonWidgetID);
        });
    }
}

}  // namespace
}  // namespace inkarnuidbupdatedialogtest
