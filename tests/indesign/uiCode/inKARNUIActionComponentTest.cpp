// The main menu as a person uses it, with both plug-ins, karn-sim and a real document: which
// entries the selection enables, checks and names, and what choosing them does to the
// document, the preferences and the structure panel; the convert-to-links action and the
// script runner through the host's JavaScript engine.

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpDocumentNS.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPlaceData.h"
#include "host/cmd/CommandProcessor.h"
#include "host/cmd/ErrorUtils.h"
#include "host/doc/IDocument.h"
#include "host/doc/testsupport/PageDump.h"
#include "host/doc/LayoutHelper.h"
#include "host/text/TextIDs.h"
#include "host/text/ITableTextContainer.h"
#include "host/ui/IDialog.h"
#include "host/ui/IWindow.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/uiCode/inKARNUIActionComponent.h"
#include "indesign/uiCode/inKARNUIConvertToKARNLinksDialogController.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/CommandHook.h"
#include "tests/indesign/uiCode/SelectionFixture.h"
#include "tests/indesign/uiCode/ServerFaultKinds.h"
#include "tests/indesign/uiCode/UndoHistory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace inkarnuiactioncomponenttest {
namespace {

using namespace inKARNUIActions;
using uitest::SampleServer;
using uitest::SelectionFixture;

// States are compared for equality, so an entry expected at kOn fails the check when it is also
// checked. kChecked still means it can be chosen: the flags test below reads 3 for snapping and
// then chooses that entry.
constexpr int16_t kOff = 0;
constexpr int16_t kOn = 1;
constexpr int16_t kChecked = 3;

// The helpers ask the component and the preferences anew at every call and keep nothing, so a test
// can change the tree, the selection or a flag and read the new state on the next line with no
// refresh in between.
class Menu : public SelectionFixture {
public:
    int16_t state(ActionID action) { return ui().GetActionState(action, nullptr).state; }
    std::string label(ActionID action) { return ui().GetActionState(action, nullptr).label.GetUTF8String(); }
    const dtpKARNAppDataHolder& app() { return dtpKARNUtils::getKARNAppDataHolder(false); }
    InterfacePtr<IinKARNLogicDocCmd> facade() {
        return InterfacePtr<IinKARNLogicDocCmd>(inKARNUIUtils::queryDocCommand());
    }
    // Gives the position the tests use as the start of the cell's text, one past the text index
    // the table reports. A table without the text container interface gives -1, which is no valid
    // start for a selection; the callers pass the result straight to SelectText.
    static int32_t cellText(const UIDRef& table) {
        InterfacePtr<ITableTextContainer> container(table, IID_ITABLETEXTCONTAINER);
        return container ? container->GetTextIndex() + 1 : -1;
    }
};

// One selection a person can make on the page, and what the menu shows for it.
struct Selected {
    const char* name;
    std::function<void(Menu&)> select;
    int16_t gotoSelection;    // 0xa7b18: the selection leads to a server object
    int16_t updateSelection;  // 0xa7b1b: ... and may be edited
    int16_t updateTable;      // 0xa7b53: a server table
    int16_t markAsPlace;      // 0xa7b23 with a product selected in the structure tree
    int16_t setStatus;        // 0xa7b50
    const char* statusLabel;
};

// Joins the fixture to the table of selections, so each row runs in a document and session of its
// own and no selection carries over from the row before.
class States : public Menu, public ::testing::WithParamInterface<Selected> {};

TEST_P(States, TheSelectionDecidesWhichEntriesAreEnabledCheckedAndHowTheyRead) {
    const Selected& selected = GetParam();
    // The tree holds the same product for all rows and is set before the page selection is made.
    // Differences between rows therefore come from the page alone, and the entries checked at the
    // end can expect kOn in every row.
    tree.object = product(L"P-1001");
    tree.userType = L"UT-Boot";
    selected.select(*this);
    // The entries are checked in pairs that share one expected value: going to the selection and
    // showing it in the client need a server object, while the plain and the forced update need
    // one that may be edited. A change that splits such a pair needs a column of its own in the
    // table.
    EXPECT_EQ(state(kGotoSelection), selected.gotoSelection);
    EXPECT_EQ(state(kShowSelectionInClient), selected.gotoSelection);
    EXPECT_EQ(state(kUpdateSelection), selected.updateSelection);
    EXPECT_EQ(state(kForceUpdateSelection), selected.updateSelection);
    EXPECT_EQ(state(kUpdateTable), selected.updateTable);
    EXPECT_EQ(state(kForceUpdateTableContent), selected.updateTable);
    EXPECT_EQ(state(kMarkAsPlaceOf), selected.markAsPlace);
    EXPECT_EQ(state(kCycleStatus), selected.setStatus);
    EXPECT_EQ(label(kCycleStatus), selected.statusLabel);
    // A product node converts to a product template, whatever is selected on the page.
    EXPECT_EQ(state(kConvertToLinks), kOn);
    EXPECT_EQ(label(kConvertToLinks), "0xa7b00kinKARNUIConvertToKARNProductTemplateKey");
    EXPECT_EQ(state(kSaveTemplateAsDocument), kOn);
    EXPECT_EQ(state(kAutoPlaceBelow), kOn);
    EXPECT_EQ(state(kBuildTemplateList), kOn);
}

// The name of a row becomes the end of the test's name, so it must be unique and made of letters
// and digits. The values after the function follow the order of the fields in Selected: goto,
// update, update table, mark as place, set status, then the label.
INSTANTIATE_TEST_SUITE_P(
    Menu, States,
    ::testing::Values(
        // Nothing selected: no concrete suite answers, so "may" questions hold.
        Selected{"Nothing", [](Menu&) { UserDriver::DeselectAll(); }, kOff, kOff, kOff, kChecked, kOff,
                 "0xa7b00kinKARNUISetStatusTrueKey"},
        Selected{"TextFrame",
                 [](Menu& m) {
                     // A frame with plain text carries no server data and leads nowhere, yet it
                     // may still be marked as the place of the tree's product. That makes
                     // mark-as-place the one enabled page entry in this row.
                     UserDriver::SelectPageItems(UIDList(m.text.TextFrame(0, PMRect(20, 20, 300, 100), "Plain text")));
                 },
                 kOff, kOff, kOff, kOn, kOff, "0xa7b00kinKARNUISetStatusTrueKey"},
        Selected{"PlacedProductFrame",
                 [](Menu& m) {
                     // The frame belongs to P-1002 while the tree holds P-1001, so the
                     // mark-as-place entry is enabled but not checked. Status record 2 turns the
                     // status label to its False form, and this is the one row where the status
                     // entry is enabled.
                     const UIDRef frame = m.builder.Rectangle(0, PMRect(20, 20, 120, 120));
                     dtpKARNPageItemDataHolder holder;
                     holder.object = SelectionFixture::product(L"P-1002");
                     holder.statusRecord = 2;
                     m.bind(frame, holder);
                     UserDriver::SelectPageItems(UIDList(frame));
                 },
                 kOn, kOn, kOff, kOn, kOn, "0xa7b00kinKARNUISetStatusFalseKey"},
        Selected{"RangeInServerTable",
                 [](Menu& m) {
                     // Two characters inside the cell are selected, not the frame or the table as
                     // an object. That is enough to enable the table entries, while the entries
                     // for a single server object stay off.
                     UIDRef frame;
                     const UIDRef table = m.tableFrame(true, &frame);
                     const int32_t cell = Menu::cellText(table);
                     UserDriver::SelectText(m.text.Story(frame), cell, cell + 2);
                 },
                 kOff, kOff, kOn, kOn, kOff, "0xa7b00kinKARNUISetStatusTrueKey"},
        Selected{"Group",
                 [](Menu& m) {
                     // The two rectangles would each lead to the goto and update entries if
                     // selected alone, as the GraphicFrame row shows with an unbound rectangle.
                     // Grouped, they do not, so this row guards the difference between a group and
                     // its members.
                     UserDriver::SelectPageItems(
                         UIDList(m.builder.Group({m.builder.Rectangle(0, PMRect(20, 20, 60, 60)),
                                                  m.builder.Rectangle(0, PMRect(80, 20, 120, 60))})));
                 },
                 kOff, kOff, kOff, kOn, kOff, "0xa7b00kinKARNUISetStatusTrueKey"},
        Selected{
            "GraphicFrame",
            [](Menu& m) { UserDriver::SelectPageItems(UIDList(m.builder.Rectangle(0, PMRect(20, 20, 120, 120)))); },
            kOn, kOn, kOff, kOn, kOff, "0xa7b00kinKARNUISetStatusTrueKey"}),
    [](const auto& info) { return std::string(info.param.name); });

// Cycling maps a status to 5 minus itself: 1 becomes 4, 2 becomes 3, and back again, since 5 - (5
// - s) = s. The display entry reads its False form for 1 and 3 and its True form for 2 and 4, so a
// single cycle also flips what that entry offers.
TEST_F(Menu, TheStatusEntriesReadByTheStatusAndCyclingTwiceRestoresIt) {
    const UIDRef frame = builder.Rectangle(0, PMRect(20, 20, 120, 120));
    // One frame serves all four rounds. Each round binds a fresh holder with the next status, so
    // the outcome of a round does not depend on the cycling done in the one before.
    for (const int32_t status : {1, 2, 3, 4}) {
        dtpKARNPageItemDataHolder holder;
        holder.statusRecord = status;
        ASSERT_TRUE(bind(frame, holder));
        ASSERT_TRUE(UserDriver::SelectPageItems(UIDList(frame)));
        const bool shown = status == 1 || status == 3;
        EXPECT_EQ(label(kDisplayStatus),
                  shown ? "0xa7b00kinKARNUIDisplayStatusFalseKey" : "0xa7b00kinKARNUIDisplayStatusTrueKey");
        ASSERT_TRUE(UserDriver::ChooseMenuAction(kCycleStatus));
        EXPECT_EQ(dataOf(frame).statusRecord, 5 - status);
        ASSERT_TRUE(UserDriver::ChooseMenuAction(kCycleStatus));
        EXPECT_EQ(dataOf(frame).statusRecord, status);
    }
}

// Text in a server table's cell selects the table too, and this host's tables carry no
// page-item data: setting the status fails there. It changes nothing, says so once, and the
// host is ready for the user's next edit, typed text and a new frame alike.
TEST_F(Menu, ASetStatusThatFailsInATableCellChangesNothingAndTheNextEditsWork) {
    UIDRef frame;
    const UIDRef table = tableFrame(true, &frame);
    // The frame around the table does carry data, with status 1. If the failing action reached
    // past the table to its frame, cycling would show as a 4 in the check below.
    dtpKARNPageItemDataHolder holder;
    holder.object = SelectionFixture::product(L"P-1002");
    holder.statusRecord = 1;
    ASSERT_TRUE(bind(frame, holder));
    const UIDRef story = text.Story(frame);
    const int32_t cell = cellText(table);
    ASSERT_TRUE(UserDriver::SelectText(story, cell, cell + 2));
    const std::size_t alertsBefore = alerts().size();
    Database* db = document.GetDataBase();
    // A step the user undid before, which the failure leaves to redo.
    ASSERT_TRUE(uitest::leaveAStepToRedo(db));
    // The redo name and the undo depth are read after the undone step is in place and just before
    // the action. Comparing both catches a command that ran and was rolled back: the depth would
    // look the same, but the step to redo would be gone.
    const std::string redo = uitest::redoOffered(db);
    const std::size_t steps = session().GetCommandProcessor().GetUndoDepth(db);
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kCycleStatus));
    // An error code left standing after the failed action would get in the way of the commands
    // that follow, so it has to be back at success before the user edits again.
    EXPECT_EQ(ErrorUtils::GetGlobalErrorCode(), kSuccess);
    EXPECT_EQ(dataOf(frame).statusRecord, 1) << "no status changed";
    EXPECT_EQ(session().GetCommandProcessor().GetUndoDepth(db), steps) << "no step to undo";
    EXPECT_EQ(uitest::redoOffered(db), redo);
    ASSERT_EQ(alerts().size(), alertsBefore + 1);
    // The expected message is made by translating the same key the alert uses, so the test does
    // not depend on the wording in the string table.
    PMString told("0xa7b00kinKARNUIApplyFailedKey");
    told.Translate();
    EXPECT_EQ(alerts().back().message, told.GetUTF8String());
    UIDRef selected;
    int32_t start = 0;
    int32_t end = 0;
    // Reads the selection back as story, start and end. All three must match, because a failed
    // action that rebuilt the selection could leave the same story with a different range.
    ASSERT_TRUE(UserDriver::GetTextSelection(selected, start, end));
    EXPECT_EQ(selected, story);
    EXPECT_EQ(start, cell);
    EXPECT_EQ(end, cell + 2) << "the selection stays";

    // The text goes in at position 0, ahead of the text that starts with "Table:", so the dump
    // must show "Sizes Table:". The rectangle lies at 520 to 580, far below, and is looked for by
    // these exact coordinates. Together they cover a text command and a page item command after
    // the failure.
    EXPECT_TRUE(text.Insert(story, 0, "Sizes ")) << text.GetLastError();
    EXPECT_FALSE(builder.Rectangle(0, PMRect(20, 520, 120, 580)).IsNull()) << builder.GetLastError();
    const std::string page = docfixture::DumpDocument(db, docfixture::WithFrameText());
    EXPECT_NE(page.find("Sizes Table:"), std::string::npos) << page;
    EXPECT_NE(page.find("rectangle [20 520 120 580]"), std::string::npos) << page;
    EXPECT_EQ(ErrorUtils::GetGlobalErrorCode(), kSuccess);
    EXPECT_EQ(alerts().size(), alertsBefore + 1);
}

// Free space and galley placing depend on each other in both directions. Turning free space off
// moves galley placing from unavailable to available, and turning galley placing on makes free
// space unavailable. Snapping is independent, which the last two lines show by switching it back
// on while galley placing is active.
TEST_F(Menu, ThePlacingFlagsToggleTheirPreferenceAndCheckMarkAndExcludeEachOther) {
    // As a session starts: snapping and free space on, galley placing off and unavailable.
    EXPECT_EQ(state(kSnapToColumn), kChecked);
    // The starting values matter for the rest of the test: with free space on, galley placing must
    // be at kOff, and the steps below walk from here through the other states in order.
    EXPECT_EQ(state(kFreeSpace), kChecked);
    EXPECT_EQ(state(kGalleyPlace), kOff);
    EXPECT_FALSE(UserDriver::ChooseMenuAction(kGalleyPlace)) << "a disabled entry cannot be chosen";

    ASSERT_TRUE(UserDriver::ChooseMenuAction(kSnapToColumn));
    EXPECT_FALSE(app().snapToColumn);
    EXPECT_EQ(state(kSnapToColumn), kOn);
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kFreeSpace));
    EXPECT_FALSE(app().freeSpace);
    EXPECT_EQ(state(kFreeSpace), kOn);
    EXPECT_EQ(state(kGalleyPlace), kOn);
    // Chosen by its path in the menu instead of its action, so this line also checks that the
    // entry sits at that place and leads to the same action. Renaming or moving the entry breaks
    // it.
    ASSERT_TRUE(UserDriver::ChooseMenuEntry("Main:inKARN:Placing:Galley Placing"));
    EXPECT_TRUE(app().galleyPlace);
    EXPECT_EQ(state(kGalleyPlace), kChecked);
    EXPECT_EQ(state(kFreeSpace), kOff);
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kSnapToColumn));
    EXPECT_TRUE(app().snapToColumn);
}

// A product's name in a frame, tagged as the logic plug-in tags a placed value.
class ServerMenu : public Menu {
protected:
    // The order counts: the version is stored, then the login runs, then the version is set for
    // the session. The checks here are EXPECT, since the ASSERT macros return from the function
    // and cannot be used in a constructor; a failed login is reported but the test body still
    // runs.
    ServerMenu() {
        // The version stored: the login asks for none.
        dtpKARNAppDataHolder stored = dtpKARNUtils::getKARNAppDataHolder(false);
        // The holder is copied, changed in one field and set back whole, so the other preferences
        // keep the values they had.
        stored.version = L"V-BASE";
        dtpKARNUtils::setKARNAppDataHolder(stored);
        EXPECT_TRUE(
            dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", ""));
        dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(), false, true, true);
    }
    // Builds "Name: " followed by the given text and tags the part after the label as the English
    // A-Name of P-1001. The label is 6 characters long, so "Old boot" is tagged from 6 to 14. The
    // end is counted in bytes, which equals characters for plain ASCII text such as the tests
    // pass. A tag that fails is reported, but the frame is returned all the same.
    UIDRef taggedFrame(const std::string& stale) {
        const UIDRef frame = text.TextFrame(0, PMRect(20, 20, 380, 120), "Name: " + stale);
        const UIDRef tag = text.Tag(text.Story(frame), 6, 6 + static_cast<int32_t>(stale.size()), "KARNREF",
                                    {{"A", "A-Name"}, {"C", "EN"}, {"O", "P-1001"}, {"OT", "Product"}, {"W", "Main"}});
        EXPECT_FALSE(tag.IsNull()) << text.GetLastError();
        return frame;
    }
    SampleServer sample;
};

// Selects just two characters inside the tagged name, positions 8 to 10, and expects the complete
// name from the server in the frame. A range within a tag therefore stands for the whole tagged
// value, both when the menu decides its state and when the update runs.
TEST_F(ServerMenu, UpdatingTheSelectionFromTheMenuUpdatesTheFrontDocument) {
    EXPECT_EQ(state(kReload), kOn) << "connected";
    const UIDRef frame = taggedFrame("Old boot");
    const UIDRef story = text.Story(frame);
    ASSERT_TRUE(UserDriver::SelectText(story, 8, 10));
    EXPECT_EQ(state(kGotoSelection), kOn) << "the range leads to the product";
    ASSERT_EQ(state(kUpdateSelection), kOn);
    ASSERT_TRUE(UserDriver::ChooseMenuEntry("Main:inKARN:Selection:Update"));
    EXPECT_NE(docfixture::FrameText(frame).find("Ridge GTX hiking boot"), std::string::npos)
        << docfixture::FrameText(frame);
}

// Writes back twice, first with text equal to the server's value and then with a changed one. The
// first must open nothing, and because dialog records add up, the single record at the end belongs
// to the second write-back.
TEST_F(ServerMenu, WritingBackASelectionReportsTheResultsOnlyWhenItHoldsAChange) {
    // The driver is set before either write-back, so a results dialog that opened for the
    // unchanged text would be closed with OK and leave a record for the check to find, instead of
    // blocking the test.
    ui().SetDialogDriver(4310, [](IDialog& dialog) { UserDriver::Click(dialog, kOKButtonWidgetID); });
    const UIDRef same = taggedFrame("Ridge GTX hiking boot");
    ASSERT_TRUE(UserDriver::SelectText(text.Story(same), 8, 10));
    ASSERT_EQ(state(kWriteBackSelection), kOn);
    ASSERT_TRUE(UserDriver::ChooseMenuEntry("Main:inKARN:Selection:Write Back"));
    EXPECT_TRUE(ui().GetDialogRecords().empty()) << "the selection matches the server";

    // The second frame has the same rectangle as the first. That does no harm, because the
    // selection is made through the frame's story and not by a point on the page.
    const UIDRef changed = taggedFrame("Old boot");
    ASSERT_TRUE(UserDriver::SelectText(text.Story(changed), 8, 10));
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kWriteBackSelection));
    ASSERT_EQ(ui().GetDialogRecords().size(), 1u);
    EXPECT_EQ(ui().GetDialogRecords()[0].resourceID, 4310);
    EXPECT_TRUE(ui().GetDialogRecords()[0].modal);
    EXPECT_EQ(ui().GetDialogRecords()[0].outcome, DialogRecord::Outcome::kConfirmed);
}

TEST_F(ServerMenu, ADocumentMissingAVariantAsksBeforeTheSaveDialog) {
    // A frame of the footwear page's euro variant; its pound and German variants are not mounted.
    {
        // The document wrapper and the page item live in this block alone, so both are gone before
        // the menu works on the same document.
        dtpDocument front(new inKARNDocumentHelper(document));
        const std::unique_ptr<dtpPageItem> frame =
            inKARNLogicUtils::createPageItem(text.TextFrame(0, PMRect(20, 20, 200, 60), "Euro"));
        ASSERT_TRUE(frame);
        dtpPlaceData placed;
        placed.appendItem(product(L"P-1001"));
        placed.plannedPage = dtpKARNObjectRef(L"PG-1", L"Planned Page");
        placed.cellID = L"C1";
        // The layer data names V-EUR as the only version, while the planned page and cell tie the
        // frame to a page that has more variants. This is what makes the document count as
        // incomplete.
        dtpDocumentNS::LayerData data(L"V-EUR", dtpContextID(L"EN"), dtpWorkspaceID(L"Main"));
        data.versionObjectIDs = {L"V-EUR"};
        front.getDocumentHelper()->markPlacedItems(placed, {frame.get()}, {{frame->getLayerName(), data}});
    }
    // Checks the precondition before the menu is used. Were all variants counted as mounted, the
    // question would not be asked and the later checks would fail for a reason hard to see.
    ASSERT_FALSE(facade()->allVariantsMounted());
    // The document must be on disk first. Without a file, saving to the server stops at an alert
    // asking for one, as a later test shows, and the question about variants would not be reached.
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(document, IDFile(env.GetFolder() + "/euro.indd")), kSuccess);
    ui().SetDialogDriver(3240, [](IDialog& dialog) { UserDriver::Click(dialog, kCancelButtonWidgetID); });

    // Answers are numbered from 1 in button order, so 2 is Cancel and the 1 queued further down is
    // OK. The answer has to be queued before the action, since the alert takes it while the action
    // is running.
    session().GetUserInteraction().QueueAnswer(2);
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kSaveToServer));
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].message, "Not every variant of the document is mounted. Save it to the server anyway?");
    EXPECT_EQ(alerts()[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_TRUE(ui().GetDialogRecords().empty()) << "cancelled at the question";

    session().GetUserInteraction().QueueAnswer(1);
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kSaveToServer));
    // The planned page's section, which the save dialog's structure tree does not hold, is
    // not preselected: the dialog opens without an alert.
    ASSERT_EQ(alerts().size(), 2u) << alerts().back().message;
    // One record after two attempts: the cancelled one opened nothing, and the confirmed one went
    // on to the save dialog, where the driver set above chose Cancel.
    ASSERT_EQ(ui().GetDialogRecords().size(), 1u);
    EXPECT_EQ(ui().GetDialogRecords()[0].resourceID, 3240);
}

TEST_F(Menu, RelinkingRunsTheRelinkActionThroughTheScriptEngine) {
    // A failed ASSERT inside this function leaves the function and not the test, so the log is
    // still searched afterwards and its text appears in the failure messages.
    const std::string logged = loggedWhile([&] { ASSERT_TRUE(UserDriver::ChooseMenuAction(kRelinkAssets)); });
    // The script as the component ran it, and the action as the front document received it.
    EXPECT_NE(logged.find("inKARNUIActionComponent"), std::string::npos) << logged;
    EXPECT_NE(logged.find("app.activeDocument.xmlAction(\"<relinkAssets/>\");"), std::string::npos) << logged;
    // The document's requests are read whole and handed on as the reader took them.
    EXPECT_NE(logged.find("document perform action\n <relinkAssets />"), std::string::npos) << logged;
}

// Sends one request by two routes and compares what the document performs: once as an escaped
// string literal, once as numbers that need no escaping. Equal results show that the escaping
// neither loses nor changes a character.
TEST_F(Menu, EveryCharacterThatCouldEndOrBreakTheScriptsLiteralArrivesUnchanged) {
    // A quote inside an attribute of the other quote is well formed: the request is one the
    // document's reader takes, so what the document performs shows what the literal carried.
    const std::wstring action =
        L"<customEvent eventName='back\\slash, \" quote, \r return, \n feed, \u2028 line, \u2029 para'/>";
    std::wstring result;
    const std::string logged = loggedWhile([&] { result = handleScript(xmlActionScript(action)); });
    EXPECT_EQ(result, L"OK") << "the script ran to its end";
    // The same text built from its code units, with no literal to escape, is what it must equal.
    std::wstring codes;
    // Builds a list of decimal numbers separated by commas: "<c" becomes "60,99".
    // String.fromCharCode takes UTF-16 units, and all characters of the request fit in one unit,
    // so the width of wchar_t makes no difference here.
    for (const wchar_t unit : action) codes += (codes.empty() ? L"" : L",") + std::to_wstring(static_cast<unsigned>(unit));
    const std::string direct = loggedWhile(
        [&] { EXPECT_EQ(handleScript(L"app.activeDocument.xmlAction(String.fromCharCode(" + codes + L"));"), L"OK"); });
    // Cuts the performed request out of a log. The search for the closing line break starts at
    // offset 26 to pass the break inside the marker itself, so the result is the marker plus one
    // line. A log without the marker gives an empty string.
    const auto performed = [](const std::string& log) {
        const std::size_t at = log.find("document perform action\n ");
        return at == std::string::npos ? std::string() : log.substr(at, log.find("\n", at + 26) - at);
    };
    // Needed before the comparison: if neither route had reached the document, both excerpts would
    // be empty and would compare as equal.
    EXPECT_FALSE(performed(direct).empty()) << direct;
    EXPECT_EQ(performed(logged), performed(direct)) << logged;
    // The quote comes back as an entity because the request is written out again with its
    // attributes in double quotes. The backslash returns as a single one, which shows that the
    // doubling for the script was undone by the engine.
    EXPECT_NE(performed(logged).find("back\\slash, &quot; quote"), std::string::npos) << logged;
    EXPECT_NE(performed(logged).find("\u2028 line, \u2029 para"), std::string::npos) << logged;
    EXPECT_EQ(xmlActionScript(L"<relinkAssets/>"), L"app.activeDocument.xmlAction(\"<relinkAssets/>\");");
}

// A result has three forms: the failure text with the script quoted in it, the value of the last
// expression, or "OK" when the script yields no value. The failing script runs first, so the two
// that follow also show that the runner still works after an error.
TEST_F(Menu, AScriptThatFailsGivesTheFailureTextAndNoAlert) {
    EXPECT_EQ(handleScript(L"throw new Error('no');"), L"handleScript failed to run script \"throw new Error('no');\"");
    EXPECT_EQ(handleScript(L"1 + 1;"), L"2");
    EXPECT_EQ(handleScript(L"var nothing;"), L"OK");
    EXPECT_TRUE(alerts().empty());
}

// Follows one conversion from the tree's product through the dialog to the report. The title, the
// background colour and the mode are read separately, because the entry sets some of them and the
// person using the dialog sets others.
TEST_F(ServerMenu, ConvertingWithAProductSelectedLinksTheDocumentAndReportsTheCounts) {
    const UIDRef frame = text.TextFrame(0, PMRect(20, 20, 380, 200),
                                        "Ridge GTX hiking boot\rWaterproof leather boot for rough trails\rTH-1001");
    ASSERT_TRUE(UserDriver::SelectText(text.Story(frame), 0, 5));
    tree.object = product(L"P-1001");
    tree.userType = L"UT-Boot";
    ASSERT_EQ(state(kConvertToLinks), kOn);
    std::string title;
    // The driver runs while the action below is being carried out, so it must be set first, and
    // the title it captures by reference has to outlive that call. The title is read before OK is
    // clicked, while the window still exists.
    ui().SetDialogDriver(kinKARNUIConvertToKARNLinksDialogResourceID, [&title](IDialog& dialog) {
        InterfacePtr<IWindow> window(&dialog, IID_IWINDOW);
        title = window ? window->GetTitle().GetUTF8String() : "";
        UserDriver::ChooseDropDownEntry(dialog, WidgetID(0xa7c01), PMString("Paper"));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    // Clears what the setup may have recorded, so that the alerts checked below come from the
    // conversion.
    session().GetUserInteraction().ClearRecords();
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kConvertToLinks));

    EXPECT_EQ(title, "0xa7b00kinKARNUIConvertToKARNProductTemplateKey");
    // The mode and colour are static members of the dialog's controller. They keep their values
    // after the dialog has closed, which is how the action, and this test, can read the choices
    // afterwards.
    EXPECT_EQ(inKARNUIConvertToKARNLinksDialogController::sMode,
              inKARNUIConvertToKARNLinksDialogController::kModeObject);
    EXPECT_EQ(inKARNUIConvertToKARNLinksDialogController::sBGColour, L"Paper");
    const std::string converted = docfixture::DumpDocument(builder.GetDataBase(), docfixture::WithFrameText());
    EXPECT_NE(converted.find("KARN"), std::string::npos) << converted;
    ASSERT_FALSE(alerts().empty());
    EXPECT_EQ(alerts().back().kind, AlertKind::Information);
    EXPECT_NE(alerts().back().message.find("Links created: "), std::string::npos) << alerts().back().message;
    EXPECT_EQ(facade()->getDocData().dataLevel, dtpKARNDocDataHolder::PRODUCT_TEMPLATE);
}

// Convert to links from P-1001 in the structure tree, with a frame of three lines on the page
// and a frame the user drew and took back before, so that Redo offers it.
class ConvertToLinks : public ServerMenu {
protected:
    // The frame is made before the undone step, because a new edit after an undo discards what
    // could be redone. The level is checked to differ from the product template, as otherwise a
    // test could not tell a level that was set from one that was left alone.
    ConvertToLinks() {
        text.TextFrame(0, PMRect(20, 20, 380, 200),
                       "Ridge GTX hiking boot\rWaterproof leather boot for rough trails\rTH-1001");
        EXPECT_TRUE(uitest::leaveAStepToRedo(db()));
        tree.object = product(L"P-1001");
        tree.userType = L"UT-Boot";
        EXPECT_NE(facade()->getDocData().dataLevel, dtpKARNDocDataHolder::PRODUCT_TEMPLATE) << "the level it sets";
        session().GetUserInteraction().ClearRecords();
    }
    // A test that stops early may leave faults in the server. Removing them here, while the server
    // still exists in the base class, keeps them from affecting the rest of the teardown.
    ~ConvertToLinks() override { sample.server->faults().clear(); }

    Database* db() { return builder.GetDataBase(); }

    // What the user can tell of the document and its history.
    struct Seen {
        std::string items;  // every layer's items with their text and server data
        dtpKARNDocDataHolder::DataChoice level;
        size_t undoDepth;
        std::string redo;
    };
    // Adds the server data of each item to the dump, so a change to the data alone shows up even
    // when text and geometry are the same. The values in the return follow the order of the fields
    // in Seen and must be kept in step with it.
    Seen seen() {
        docfixture::DumpOptions options = docfixture::WithFrameText();
        options.boundData = [this](const UIDRef& item) { return dtpKARNStringUtils::toUTF8(dataOf(item).toString()); };
        return {docfixture::DumpDocument(db(), options), facade()->getDocData().dataLevel,
                session().GetCommandProcessor().GetUndoDepth(db()), uitest::redoOffered(db())};
    }

    // Chooses the entry and closes the dialog with the button; the fault, when given, refuses
    // every server call from the moment the dialog closes.
    void convert(WidgetID button, const karnsim::Fault* fault = nullptr) {
        convert(button, [this, fault] {
            if (fault) sample.server->faults().add(karnsim::FaultTarget{}, *fault);
        });
    }
    // As above, with what the test sets up as the dialog closes.
    void convert(WidgetID button, const std::function<void()>& atClose) {
        ui().SetDialogDriver(kinKARNUIConvertToKARNLinksDialogResourceID, [this, button, atClose](IDialog& dialog) {
            atClose();
            requestsAtFault = sample.server->requests().size();
            UserDriver::Click(dialog, button);
        });
        ASSERT_EQ(state(kConvertToLinks), kOn);
        loggedWhile([&] { ASSERT_TRUE(UserDriver::ChooseMenuAction(kConvertToLinks)); });
        sample.server->faults().clear();
    }

    // The number of requests the server had received when the dialog closed; used both to prove
    // that the conversion asked the server and as the index of its first request.
    size_t requestsAtFault = 0;
};

// Redo is compared along with the undo depth because a conversion that set the level as a command
// and took it back would leave the depth unchanged but lose the step to redo.
TEST_F(ConvertToLinks, CancelLeavesTheDocumentItsLevelTheHistoryAndRedoAsTheyWere) {
    const Seen before = seen();
    convert(kCancelButtonWidgetID);

    const Seen after = seen();
    EXPECT_EQ(after.items, before.items);
    EXPECT_EQ(after.level, before.level);
    EXPECT_EQ(after.undoDepth, before.undoDepth);
    EXPECT_EQ(after.redo, before.redo);
    EXPECT_TRUE(alerts().empty()) << alerts().front().message;
}

// The depth grows by exactly one although three lines are linked and the level changes, so a
// single undo has to restore both. Redo is not compared after the undo, since the conversion
// itself has replaced what was offered before.
TEST_F(ConvertToLinks, AConversionIsOneStepWhoseUndoTakesBackTheLinksAndTheLevel) {
    const Seen before = seen();
    convert(kOKButtonWidgetID);

    const Seen converted = seen();
    EXPECT_NE(converted.items, before.items) << "the text is linked";
    EXPECT_EQ(converted.level, dtpKARNDocDataHolder::PRODUCT_TEMPLATE) << "kept after a conversion that ran";
    EXPECT_EQ(converted.undoDepth, before.undoDepth + 1);
    EXPECT_EQ(session().GetCommandProcessor().GetUndoName(db()).GetUTF8String(), "Convert to Product Template");
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].kind, AlertKind::Information);
    EXPECT_NE(alerts()[0].message.find("Links created: 3\n"), std::string::npos) << "the three lines linked";

    ASSERT_TRUE(session().GetCommandProcessor().Undo(db()));
    const Seen undone = seen();
    EXPECT_EQ(undone.items, before.items);
    EXPECT_EQ(undone.level, before.level);
    EXPECT_EQ(undone.undoDepth, before.undoDepth);
}

// A server that refuses the conversion's calls.
class ConvertToLinksRefused : public ConvertToLinks, public ::testing::WithParamInterface<uitest::ServerFaultKind> {};

TEST_P(ConvertToLinksRefused, LeavesTheDocumentItsLevelTheHistoryAndRedoAndTellsTheFailureOnceWithoutCounts) {
    const Seen before = seen();
    convert(kOKButtonWidgetID, &GetParam().fault);
    // Without this check the test could pass on cached answers that never met the fault.
    EXPECT_GT(sample.server->requests().size(), requestsAtFault) << "the conversion asked the server";

    const Seen after = seen();
    EXPECT_EQ(after.items, before.items);
    EXPECT_EQ(after.level, before.level);
    EXPECT_EQ(after.undoDepth, before.undoDepth);
    EXPECT_EQ(after.redo, before.redo);
    ASSERT_EQ(alerts().size(), 1u) << "told once";
    EXPECT_EQ(alerts()[0].kind, AlertKind::Error) << alerts()[0].message;
    // The counts belong to a conversion that is kept. After one taken back they would describe
    // links that no longer exist, so none of the three lines may appear in the error.
    for (const char* count : {"Links created", "Frames left without content", "Characters not linked"})
        EXPECT_EQ(alerts()[0].message.find(count), std::string::npos) << alerts()[0].message;
}

// One server answers with an error status and the other gives no answer at all; the user must see
// the same outcome for both.
INSTANTIATE_TEST_SUITE_P(Menu, ConvertToLinksRefused,
                         ::testing::Values(uitest::ServerFaultKind{"Status500", karnsim::Fault::httpStatus(500)},
                                           uitest::ServerFaultKind{"DroppedConnection",
                                                                   karnsim::Fault::dropConnection()}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each operation the conversion asks refused every time, with caches emptied: the conversion is
// taken back and the failure told once, in words, without counts.
TEST_F(ConvertToLinks, EachOperationRefusedEveryTimeIsToldOnceInWordsWithoutCounts) {
    const Seen before = seen();
    convert(kOKButtonWidgetID);
    ASSERT_EQ(alerts().size(), 1u);
    std::set<std::string> asked;
    const auto requests = sample.server->requests().all();
    // Starts at the first request after the dialog closed, which leaves out the login and the
    // filling of the dialog. A request without an operation name is listed by its path, and the
    // set keeps a repeated operation from being tried twice.
    for (std::size_t r = requestsAtFault; r < requests.size(); ++r)
        asked.insert(requests[r].operation.empty() ? requests[r].path : requests[r].operation);
    ASSERT_FALSE(asked.empty());
    ASSERT_TRUE(session().GetCommandProcessor().Undo(db()));
    for (const std::string& operation : asked) {
        SCOPED_TRACE(operation);
        // Empties the caches before each round. An answer kept from the round before would spare
        // the server call, and the fault for that operation would not be met.
        dtpDBInterface::it()->notify();
        const std::size_t alertsBefore = alerts().size();
        convert(kOKButtonWidgetID, [this, &operation] {
            sample.server->faults().add(karnsim::FaultTarget::operationNamed(operation),
                                        karnsim::Fault::httpStatus(500));
        });
        EXPECT_EQ(seen().items, before.items);
        ASSERT_EQ(alerts().size(), alertsBefore + 1) << "told once";
        const AlertRecord& told = alerts().back();
        EXPECT_EQ(told.kind, AlertKind::Error) << told.message;
        // The helper returns the part of the message that reads like transport or developer text,
        // so an empty result means the user is told in plain words.
        EXPECT_EQ(uitest::transportOrDeveloperText(told.message), "") << told.message;
        EXPECT_EQ(told.message.find("Links created"), std::string::npos) << told.message;
    }
}

// A conversion that went through although something on its way failed or warned tells one
// alert: the counts of what it made, and below them what failed or warned; never the two apart.
struct MetOnTheWay {
    const char* name;
    dtpLog::LogLevel level;
    AlertKind told;
};
// GoogleTest finds this function through the namespace of the type and uses it to print the
// parameter. Without it the raw bytes of the structure would be printed, pointers included, which
// differ from run to run.
void PrintTo(const MetOnTheWay& c, std::ostream* out) {
    *out << c.name;
}
class ConvertToLinksMetOnTheWay : public ConvertToLinks, public ::testing::WithParamInterface<MetOnTheWay> {};

TEST_P(ConvertToLinksMetOnTheWay, IsToldInOneAlertBelowTheCounts) {
    const MetOnTheWay& c = GetParam();
    bool converting = false;
    bool met = false;
    // The hook watches commands and raises a message at the first text insert of the conversion.
    // Two flags limit it: inserts before the dialog closes are ignored, and with three links to
    // insert, the message still comes once. Returning kCmdNotHandled lets the insert itself go
    // ahead, so the conversion succeeds.
    const logictest::CommandHook hook(session().GetObjectModel(), session().GetCommandProcessor(),
                                      [&](ICommand* command) {
                                          const HostObject* object = command->GetHostObject();
                                          if (converting && !met && object &&
                                              object->GetClass() == kInsertTextCmdBoss) {
                                              met = true;
                                              dtpShowAlert::method(__FILE__, __LINE__, __func__,
                                                                   "Met on the way", c.level);
                                          }
                                          return ICommandInterceptor::kCmdNotHandled;
                                      });
    convert(kOKButtonWidgetID, [&] { converting = true; });
    converting = false;
    // Shows that the message was really raised during the conversion; without it, a plain success
    // alert would fail the checks below for no visible reason.
    ASSERT_TRUE(met);
    EXPECT_EQ(facade()->getDocData().dataLevel, dtpKARNDocDataHolder::PRODUCT_TEMPLATE) << "converted";
    ASSERT_EQ(alerts().size(), 1u) << alerts().back().message;
    const AlertRecord& told = alerts().front();
    EXPECT_EQ(told.kind, c.told) << told.message;
    EXPECT_NE(told.message.find("Links created: 3\n"), std::string::npos) << told.message;
    EXPECT_NE(told.message.find("Met on the way"), std::string::npos) << told.message;
}

INSTANTIATE_TEST_SUITE_P(Menu, ConvertToLinksMetOnTheWay,
                         ::testing::Values(MetOnTheWay{"AnError", dtpLog::Error, AlertKind::Error},
                                           MetOnTheWay{"AWarning", dtpLog::Warning, AlertKind::Warning}),
                         [](const auto& info) { return std::string(info.param.name); });

// A conversion that converts nothing, or not all: the product is gone from the server, the
// server answers its details with no object or with two, or the page refuses the second of the
// three links. Each is taken back whole and told once, naming the product, with no counts.
struct NotConverted {
    const char* name;
    const wchar_t* product;
    // The result of every details read in place of the server's; null: the server's own.
    const char* details;
    // The text insert refused, counted from the first of the conversion; 0: none.
    int refusedInsert;
};
void PrintTo(const NotConverted& c, std::ostream* out) {
    *out << c.name;
}

class ConvertToLinksNotConverted : public ConvertToLinks, public ::testing::WithParamInterface<NotConverted> {
protected:
    // Wraps the given objects in a complete SOAP reply, so the conversion reads a well-formed
    // answer with the wrong number of objects. This tests how it handles the content, as opposed
    // to a reply that cannot be parsed.
    static std::string detailsReply(const std::string& result) {
        return "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
               "<obj:getObjectListResponse xmlns:obj=\"urn:ObjectRetrievalWS\"><result>" +
               result + "</result></obj:getObjectListResponse></e:Body></e:Envelope>";
    }
};

TEST_P(ConvertToLinksNotConverted, IsTakenBackWholeAndToldOnceNamingTheProduct) {
    const NotConverted& c = GetParam();
    // Replaces the product that the base class put in the tree, before the state is recorded and
    // before the menu is asked.
    tree.object = product(c.product);
    const Seen before = seen();
    const std::size_t alertsBefore = alerts().size();

    bool converting = false;
    int inserts = 0;
    CommandProcessor& processor = session().GetCommandProcessor();
    // Counts inserts during the conversion and arms the failure when the count reaches the row's
    // number. With 2, the first insert makes the count 1 and passes, and the second makes it 2 and
    // is refused, so one link already exists when the conversion has to be taken back. Rows with 0
    // count nothing.
    const logictest::CommandHook hook(session().GetObjectModel(), processor, [&](ICommand* command) {
        const HostObject* object = command->GetHostObject();
        if (converting && c.refusedInsert > 0 && object && object->GetClass() == kInsertTextCmdBoss &&
            ++inserts == c.refusedInsert)
            processor.FailNextCommand(kInsertTextCmdBoss, 17, PMString("refused", false));
        return ICommandInterceptor::kCmdNotHandled;
    });
    // The test is on the pointer: null leaves the server's own answer in place, and a given text
    // replaces the result of each details call until convert clears the faults.
    convert(kOKButtonWidgetID, [&] {
        converting = true;
        if (c.details)
            sample.server->faults().add(karnsim::FaultTarget::operationNamed("getObjectList"),
                                        karnsim::Fault::rawBody(detailsReply(c.details)));
    });
    converting = false;
    // Equality says two things: the refused insert was reached, and no further insert was tried
    // after it.
    if (c.refusedInsert > 0) EXPECT_EQ(inserts, c.refusedInsert) << "the page refused a link after the first";

    const Seen after = seen();
    EXPECT_EQ(after.items, before.items);
    EXPECT_EQ(after.level, before.level);
    EXPECT_EQ(after.undoDepth, before.undoDepth);
    EXPECT_EQ(after.redo, before.redo);
    ASSERT_EQ(alerts().size(), alertsBefore + 1) << "told once";
    const AlertRecord& told = alerts().back();
    EXPECT_EQ(told.kind, AlertKind::Error) << told.message;
    EXPECT_NE(told.message.find(dtpKARNStringUtils::toUTF8(c.product)), std::string::npos) << told.message;
    for (const char* count : {"Links created", "Frames left without content", "Characters not linked"})
        EXPECT_EQ(told.message.find(count), std::string::npos) << told.message;
}

// The replies with no object and with two objects ask for the existing P-1001, so there it is the
// number of objects that stops the conversion and not a missing product. The last row refuses the
// second of the three inserts.
INSTANTIATE_TEST_SUITE_P(
    Replies, ConvertToLinksNotConverted,
    ::testing::Values(NotConverted{"UnknownObject", L"P-9999", nullptr, 0},
                      NotConverted{"NoObject", L"P-1001", "", 0},
                      NotConverted{"TwoObjects", L"P-1001",
                                   "<value><status>OK</status><objectID>P-1001</objectID><objectTypeID>Product"
                                   "</objectTypeID></value><value><status>OK</status><objectID>P-1002</objectID>"
                                   "<objectTypeID>Product</objectTypeID></value>",
                                   0},
                      NotConverted{"InsertRefusedMidway", L"P-1001", nullptr, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Separates what the menu offers from what the component does. The entry is off, so choosing it
// through the menu would be refused; the test calls the component's DoAction directly and finds
// the request without attributes in both the script and the document's log.
TEST_F(Menu, WithNothingSelectedInTheTreeThePlainElementIsSentWithoutADialog) {
    EXPECT_EQ(state(kConvertToLinks), kOff) << "the menu offers it only for a node";
    EXPECT_EQ(label(kConvertToLinks), "0xa7b00kinKARNUIConvertToKARNTagsKey") << "the mode as the component began";
    // The host may still ask the component to do it.
    const std::string logged = loggedWhile([&] { ASSERT_TRUE(ui().DoAction(kConvertToLinks, nullptr)); });
    EXPECT_TRUE(ui().GetDialogRecords().empty());
    EXPECT_NE(logged.find("app.activeDocument.xmlAction(\"<convertToKARNLinks />\");"), std::string::npos) << logged;
    EXPECT_NE(logged.find("document perform action\n <convertToKARNLinks />"), std::string::npos) << logged;
    // Other kinds of alert are allowed here, but an Information alert would be a report of counts.
    for (const AlertRecord& alert : alerts()) EXPECT_NE(alert.kind, AlertKind::Information) << alert.message;
}

// Covers what the report leaves out: a missing or negative count gives no line, while 0 is a real
// count and does. A different element yields nothing even with a matching attribute, and so does a
// reply that is plain text. The lines keep their fixed order of links, frames and characters.
TEST(ConvertToLinksReport, OneLineForEachCountTheReplyGivesAndAMissingCountIsMinusOne) {
    const struct {
        const wchar_t* reply;
        const wchar_t* report;
    } cases[] = {
        {L"<convertToKARNLinks numCreatedLinks=\"3\" numFramesNoContent=\"1\" numUnreferencedChars=\"0\"/>",
         L"Links created: 3\nFrames left without content: 1\nCharacters not linked: 0\n"},
        {L"<convertToKARNLinks numFramesNoContent=\"2\"/>", L"Frames left without content: 2\n"},
        {L"<convertToKARNLinks/>", L""},
        {L"<convertToKARNLinks numCreatedLinks=\"-4\"/>", L""},
        {L"<relinkAssets numCreatedLinks=\"3\"/>", L""},
        {L"OK", L""},
        {L"Document not found", L""},
    };
    // This test has no fixture, so it opens the session, registers the classes and loads the
    // plug-in itself, and must shut the session down at the end. Its checks are EXPECT so that a
    // failing case does not skip the shutdown.
    docfixture::DocumentSession env;
    RegisterUIClasses(env.GetSession().GetObjectModel());
    EXPECT_TRUE(env.GetSession().LoadPlugIn("inKARNUI", &registerInKARNUI));
    for (const auto& c : cases) EXPECT_EQ(convertToLinksReport(c.reply), c.report) << c.reply;
    env.GetSession().Shutdown();
}

// Choosing the entry for a product affects the document's data level, so a level is stored by hand
// first and the same value is looked for after Cancel. The log must hold no xmlAction, which shows
// that cancelling ends the work before a script is run.
TEST_F(Menu, CancellingTheDialogRestoresTheDataLevelAndSendsNothing) {
    dtpKARNDocDataHolder data = facade()->getDocData();
    data.dataLevel = static_cast<dtpKARNDocDataHolder::DataChoice>(3);
    facade()->setDocData(data, false);
    tree.object = product(L"P-1001");
    tree.userType = L"UT-Boot";
    ui().SetDialogDriver(kinKARNUIConvertToKARNLinksDialogResourceID,
                         [](IDialog& dialog) { UserDriver::Click(dialog, kCancelButtonWidgetID); });
    std::string logged = loggedWhile([&] { ASSERT_TRUE(UserDriver::ChooseMenuAction(kConvertToLinks)); });
    EXPECT_EQ(logged.find("xmlAction"), std::string::npos) << logged;
    EXPECT_EQ(facade()->getDocData().dataLevel, static_cast<dtpKARNDocDataHolder::DataChoice>(3));
    EXPECT_EQ(inKARNUIConvertToKARNLinksDialogController::sMode,
              inKARNUIConvertToKARNLinksDialogController::kModeCancelled);
}

// Walks the entry through its states in order: off with an empty tree, on for P-1003, checked once
// marked, and on again for P-1004. The check mark therefore depends on the frame and the tree
// agreeing on the product, and not just on the frame being marked.
TEST_F(Menu, MarkingTheSelectionAsThePlaceOfTheTreesProductChecksTheEntry) {
    const UIDRef frame = builder.Rectangle(0, PMRect(20, 20, 120, 120));
    ASSERT_TRUE(UserDriver::SelectPageItems(UIDList(frame)));
    EXPECT_EQ(state(kMarkAsPlaceOf), kOff) << "nothing selected in the structure tree";
    tree.object = product(L"P-1003");
    tree.userType = L"UT-Boot";
    ASSERT_EQ(state(kMarkAsPlaceOf), kOn);
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kMarkAsPlaceOf));
    EXPECT_EQ(state(kMarkAsPlaceOf), kChecked);
    tree.object = product(L"P-1004");
    EXPECT_EQ(state(kMarkAsPlaceOf), kOn) << "marked for another product";
}

// The object stays the same while the user type changes, so the type alone decides in the loop.
// The comparison is case-sensitive: "varel.ProductTemplate.InDesign" opens and
// "varel.producttemplate.InDesign" does not.
TEST_F(Menu, TheTreesSelectionDecidesWhatOpensAsAServerDocument) {
    const struct {
        const wchar_t* userType;
        int16_t open;
    } cases[] = {{L"InDesign Document", kOn},
                 {L"varel.ProductTemplate.InDesign", kOn},
                 {L"varel.PriceTemplate.InDesign", kOn},
                 {L"varel.PageTemplate.InDesign", kOn},
                 {L"varel.Master Document.InDesign", kOn},
                 {L"varel.producttemplate.InDesign", kOff},
                 {L"UT-Boot", kOff}};
    tree.object = product(L"P-1001");
    for (const auto& c : cases) {
        tree.userType = c.userType;
        EXPECT_EQ(state(kOpenServerDocument), c.open) << dtpKARNStringUtils::toUTF8(c.userType);
    }
    EXPECT_EQ(state(kReload), kOff) << "not connected";
    // An empty reference stands for a tree with nothing selected. Entries that act on the tree's
    // node must then be off whatever the user type still says.
    tree.object = dtpKARNObjectRef();
    EXPECT_EQ(state(kOpenServerDocument), kOff);
    EXPECT_EQ(state(kShowTreeSelectionInClient), kOff);
    EXPECT_EQ(state(kUnplace), kOff);
}

// A menu entry that opens a dialog, and the title the entry gives it (null: the dialog's own).
struct Opens {
    const char* name;
    ActionID action;
    int32_t resource;
    const char* title;
};

class Dialogs : public Menu, public ::testing::WithParamInterface<Opens> {};

// The title is captured before the click, while the window exists. Cancel closes the dialog
// without applying anything, so the same test fits all rows. Exactly one record is required, which
// also rules out a second dialog opening behind the first.
TEST_P(Dialogs, TheActionOpensItsDialogAndWaits) {
    const Opens& opens = GetParam();
    std::string title;
    ui().SetDialogDriver(opens.resource, [&title](IDialog& dialog) {
        InterfacePtr<IWindow> window(&dialog, IID_IWINDOW);
        title = window ? window->GetTitle().GetUTF8String() : "";
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    ASSERT_TRUE(UserDriver::ChooseMenuAction(opens.action));
    ASSERT_EQ(ui().GetDialogRecords().size(), 1u);
    EXPECT_EQ(ui().GetDialogRecords()[0].resourceID, opens.resource);
    EXPECT_TRUE(ui().GetDialogRecords()[0].modal);
    if (opens.title) EXPECT_EQ(title, opens.title);
}

// Three rows expect a title because the entry sets one on opening. The others pass null, which
// skips the title check instead of expecting an empty title.
INSTANTIATE_TEST_SUITE_P(
    Menu, Dialogs,
    ::testing::Values(Opens{"Connect", kConnect, 2100, nullptr}, Opens{"UpdateOptions", kUpdateDocument, 2140, nullptr},
                      Opens{"Preferences", kPreferences, 2320, nullptr},
                      Opens{"LineStyles", kLineStyles, 4200, nullptr}, Opens{"EditorLink", kEditorLink, 4724, nullptr},
                      Opens{"TypeAhead", kTypeAheadSearch, 251, "0xa7b00kinKARNSearchKey"},
                      Opens{"ChooseVersion", kChooseVersion, 4320, "0xa7b00kinKARNUICVChangeDialogTitleKey"},
                      Opens{"LayerVersions", kLayerVersions, 2200, "0xa7b00kinKARNUILVUDialogTitleKey"}),
    [](const auto& info) { return std::string(info.param.name); });

// Tries the same entry before and after the document has a file. The first attempt ends in an
// alert and opens no dialog, although a driver is ready for it. The alert count is still 1 at the
// end, so the second attempt asked nothing.
TEST_F(Menu, SavingToTheServerTakesADocumentSavedToDiskThenOpensTheSaveDialog) {
    ui().SetDialogDriver(3240, [](IDialog& dialog) { UserDriver::Click(dialog, kCancelButtonWidgetID); });
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kSaveToServer));
    EXPECT_TRUE(ui().GetDialogRecords().empty()) << "never saved to disk";
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].message, "Save the document to disk before saving it to KARN.");

    ASSERT_EQ(LayoutHelper::SaveDocumentAs(document, IDFile(env.GetFolder() + "/saved.indd")), kSuccess);
    ASSERT_TRUE(UserDriver::ChooseMenuEntry("Main:inKARN:Save to Server..."));
    ASSERT_EQ(ui().GetDialogRecords().size(), 1u);
    EXPECT_EQ(ui().GetDialogRecords()[0].resourceID, 3240);
    EXPECT_TRUE(ui().GetDialogRecords()[0].modal);
    EXPECT_EQ(alerts().size(), 1u) << "no plan in the document: nothing to ask";
}

// Both plug-ins in a host without a scripting engine.
class NoScripting : public uitest::UIPlugInFixture {};

// The missing engine is reported in two ways: the caller gets a text it can show or test, and the
// log gets an assertion naming the pointer that was null. The user sees no alert, and the runner
// returns normally.
TEST_F(NoScripting, WithoutAScriptEngineTheRunnerSaysWhatIsMissing) {
    std::wstring result;
    const std::string logged = loggedWhile([&] { result = handleScript(xmlActionScript(L"<relinkAssets/>")); });
    EXPECT_EQ(result, L"Failed to get IScriptManager interface");
    EXPECT_NE(logged.find("software assert"), std::string::npos) << logged;
    EXPECT_NE(logged.find("scriptManager"), std::string::npos) << logged;
    EXPECT_TRUE(alerts().empty());
}

TEST_F(Menu, DumpingAsksForAFileThenWhetherToIncludeFrameIdentifiers) {
    // Cancelled in the file chooser: no question, nothing written.
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kDumpDocument));
    ASSERT_EQ(session().GetUserInteraction().GetFileChoosers().size(), 1u);
    EXPECT_TRUE(alerts().empty());

    const std::string file = env.GetFolder() + "/dump.xml";
    // The file and the answer are queued before the action because both questions come up while it
    // runs. Answer 1 is the first button, Yes. In the first attempt nothing was queued, which the
    // chooser takes as a cancel.
    session().GetUserInteraction().QueueFileChoice(IDFile(file));
    session().GetUserInteraction().QueueAnswer(1);
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kDumpDocument));
    ASSERT_EQ(session().GetUserInteraction().GetFileChoosers().size(), 2u);
    // Chooser records add up over the test, so index 1 is the second attempt.
    const FileChooserRecord& chooser = session().GetUserInteraction().GetFileChoosers()[1];
    ASSERT_EQ(chooser.filters.size(), 1u);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

}  // namespace
}  // namespace inkarnuiactioncomponenttest
