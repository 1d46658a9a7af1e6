// The line styles dialog with both plug-ins over a front document with three legacy line
// styles: editing a row's colour, weight and line type and the table-wide insets, confirmed
// into the document's "LS"; Cancel after adding, deleting and loading; deleting two rows
// whatever order the host lists them in; loading the styles of a second document from its
// file; the new line style dialog's checks; and the pictures of both dialogs.

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpLineStyleMap.h"
#include "host/core/IDFile.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "host/session/Application.h"
#include "host/session/UserInteraction.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IStrokeTypeUtils.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UIState.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/uiCode/inKARNUIActionComponent.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUILSDialogController.h"
#include "indesign/uiCode/inKARNUILSIDs.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace inkarnuilsdialogtest {
namespace {

// A style of the given name, colour and weight.
void addStyle(dtpLineStyleMap& styles, const std::wstring& name, const std::wstring& colour, double weight) {
    // The name goes in first, since both calls below address the style by it.
    styles.insert(name);
    styles.set(name, dtpLineStyleMap::StyleColour, colour);
    styles.set(name, dtpLineStyleMap::StyleWeight, weight);
}

// Keeps the order of the map, so comparing the result checks the sorting as well as the names.
std::vector<std::wstring> namesOf(const dtpLineStyleMap& styles) {
    std::vector<std::wstring> names;
    for (const dtpLineStyleMap::LineStyle& style : styles.styles) names.push_back(style.get(dtpLineStyleMap::StyleName));
    return names;
}

// Returns a reference into the given map, which must outlive its use. For an unknown name it
// refers to an empty static style, so a missing style fails by its values and the end iterator is
// never dereferenced.
const dtpLineStyleMap::LineStyle& styleNamed(const dtpLineStyleMap& styles, const std::wstring& name) {
    static const dtpLineStyleMap::LineStyle kNone;
    const auto found = styles.find(name);
    return found == styles.styles.end() ? kNone : *found;
}

// Each test gets a session of its own with both plug-ins and a front document with three styles.
// Tests register drivers, open the dialog with play and then read the document again through
// lineStylesOf.
class LineStylesDialog : public ::testing::Test {
protected:
    LineStylesDialog() {
        dtpLog::resetInstance();
        RegisterUIClasses(session().GetObjectModel());
        EXPECT_TRUE(session().LoadPlugIn("inKARNLogic", &registerInKARNLogic));
        EXPECT_TRUE(session().LoadPlugIn("inKARNUI", &registerInKARNUI)) << session().GetLoadFault();
        front = builder.PageSize(400, 600).Pages(1).Build();
        EXPECT_FALSE(front.IsNull()) << builder.GetLastError();
        // Written in the legacy form: a confirmed edit stores the current one.
        dtpLineStyleMap styles;
        addStyle(styles, L"Hairline", L"Black", 0.25);
        addStyle(styles, L"Heavy", L"Black", 2);
        // A colour the document has no swatch of.
        addStyle(styles, L"Rule", L"Spot Blue", 1);
        // A table-wide inset, separate from the insets a single style can have.
        styles.leftInset = 1;
        styles.formatVersion = 0;
        store(front, styles);
        // Read back from the document instead of copying styles, so later comparisons are between
        // two results of the same reading.
        original = lineStylesOf(front);
    }
    ~LineStylesDialog() override {
        // Before the members go: the body runs while env, which owns the session, still exists.
        session().Shutdown();
        dtpLog::resetInstance();
    }

    Session& session() { return env.GetSession(); }
    UIState& ui() { return *UIState::Current(); }

    // Replaces only the line styles in the document's data; reading the holder first keeps
    // everything else in it. A failed ASSERT leaves only this method, and the test goes on.
    static void store(const UIDRef& document, const dtpLineStyleMap& styles) {
        InterfacePtr<IinKARNLogicDocCmd> command(document, IID_IINKARNLOGICDOCCMD);
        ASSERT_TRUE(command);
        dtpKARNDocDataHolder holder = command->getDocData();
        holder.lineStyles = styles;
        command->setDocData(holder, false);
    }
    // Gives an empty map when the document lacks the interface, which then fails the comparison of
    // names.
    static dtpLineStyleMap lineStylesOf(const UIDRef& document) {
        InterfacePtr<IinKARNLogicDocCmd> command(document, IID_IINKARNLOGICDOCCMD);
        return command ? command->getDocData().lineStyles : dtpLineStyleMap();
    }

    // A second document, saved to a file and closed, whose "Heavy" differs from the front
    // document's and whose "Dotted" the front document lacks.
    IDFile secondDocument() {
        // A builder of its own, so the fixture's builder and its front document are not touched.
        docfixture::DocumentBuilder secondBuilder;
        const UIDRef second = secondBuilder.Pages(1).Build();
        EXPECT_FALSE(second.IsNull()) << secondBuilder.GetLastError();
        dtpLineStyleMap styles;
        addStyle(styles, L"Heavy", L"Registration", 3);
        addStyle(styles, L"Dotted", L"Black", 0.5);
        // Stored before the file is written, as the dialog later sees only what the file contains.
        store(second, styles);
        const IDFile file(env.GetFolder() + "/second.kdoc");
        EXPECT_EQ(LayoutHelper::SaveDocumentAs(second, file), kSuccess);
        // Closed again, so that loading has to open the file and cannot find the document among
        // the open ones.
        EXPECT_EQ(LayoutHelper::CloseDocument(second), kSuccess);
        return file;
    }

    // The driver has to be registered before the menu action, which runs the dialog to its end.
    // Variables the driver fills can therefore be read as soon as play returns.
    void play(const std::function<void(IDialog&)>& driver) {
        ui().SetDialogDriver(kinKARNUILSDialogResourceID, driver);
        EXPECT_TRUE(UserDriver::ChooseMenuAction(inKARNUIActions::kLineStyles));
    }
    // Null when the list is missing or has no such row, so tests check the row count before they
    // use a row's widget.
    static IControlView* row(IDialog& dialog, int32_t index) {
        InterfacePtr<IControlView> list(dialog.FindWidget(kinKARNUILSListWidgetID));
        InterfacePtr<ITreeViewMgr> rows(list, IID_ITREEVIEWMGR);
        return rows && index < rows->GetRowCount() ? rows->GetRowWidget(index) : nullptr;
    }
    // -1 means that there is no list, which keeps it apart from a list with 0 rows.
    static int32_t rowCount(IDialog& dialog) {
        InterfacePtr<IControlView> list(dialog.FindWidget(kinKARNUILSListWidgetID));
        InterfacePtr<ITreeViewMgr> rows(list, IID_ITREEVIEWMGR);
        return rows ? rows->GetRowCount() : -1;
    }
    static std::string rowText(IDialog& dialog, int32_t index, WidgetID widget) {
        IControlView* shown = row(dialog, index);
        InterfacePtr<IControlView> field(shown ? shown->FindWidget(widget, 1) : nullptr);
        InterfacePtr<ITextControlData> text(field, IID_ITEXTCONTROLDATA);
        return text ? text->GetString().GetUTF8String() : std::string("<none>");
    }
    // The same for widgets that belong to the dialog itself and not to a row.
    static std::string text(IDialog& dialog, WidgetID widget) {
        InterfacePtr<IControlView> view(dialog.FindWidget(widget));
        InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
        return data ? data->GetString().GetUTF8String() : std::string("<none>");
    }
    // A widget that is not found counts as disabled.
    static bool enabled(IDialog& dialog, WidgetID widget) {
        InterfacePtr<IControlView> view(dialog.FindWidget(widget));
        return view && view->IsEnabled();
    }
    // Always writes to the session's folder and checks that; the further copy is written only when
    // the environment variable names a folder.
    void writePicture(IDialog& dialog, const std::string& name) {
        EXPECT_TRUE(ViewPicture::WritePNG(dialog.GetDialogView(), env.GetFolder() + "/" + name));
        if (const char* keep = std::getenv("KARN_KEEP_PICTURES"))
            ViewPicture::WritePNG(dialog.GetDialogView(), std::string(keep) + "/" + name);
    }
    // The messages alone, in the order the alerts were recorded since the records were last
    // cleared.
    std::vector<std::string> alerts() {
        std::vector<std::string> shown;
        for (const AlertRecord& alert : session().GetUserInteraction().GetAlerts()) shown.push_back(alert.message);
        return shown;
    }

    // Declared first and so destroyed last, after the builder and the documents' references.
    docfixture::TextSession env;
    docfixture::DocumentBuilder builder;
    UIDRef front;
    // The front document's styles before any edit, used for comparing and for restoring.
    dtpLineStyleMap original;
};

}  // namespace

TEST_F(LineStylesDialog, TheRowsShowTheFrontDocumentsStylesAndTheInsets) {
    std::vector<std::string> shown;
    std::string inset;
    play([&](IDialog& dialog) {
        ASSERT_EQ(rowCount(dialog), 3);
        // Name, colour, weight and line type with a blank between them. An empty field leaves its
        // blank: "Rule  1 " has no colour, because the document has no swatch for it, and no line
        // type.
        for (int32_t index = 0; index < 3; ++index) {
            shown.push_back(rowText(dialog, index, kinKARNUILSRowNameWidgetID) + " " +
                            rowText(dialog, index, kinKARNUILSRowColourWidgetID) + " " +
                            rowText(dialog, index, kinKARNUILSRowWeightWidgetID) + " " +
                            rowText(dialog, index, kinKARNUILSRowLineTypeWidgetID));
        }
        inset = text(dialog, kinKARNUILSLeftInsetWidgetID);
        // Deleting works on selected rows, so without a selection the button must be off.
        EXPECT_FALSE(enabled(dialog, kinKARNUILSDeleteButtonWidgetID)) << "nothing is selected";
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    // The legacy form keeps no line type: no stroke type is chosen.
    EXPECT_EQ(shown, (std::vector<std::string>{"Hairline Black 0.25 ", "Heavy Black 2 ", "Rule  1 "}));
    EXPECT_EQ(inset, "1");
}

// A colour, a weight and a line type of three rows and a table-wide inset, confirmed: the
// document's styles hold them in the current form. The wavy stroke's class lies above 0xFFFF:
// its low 16 bits are kept.
TEST_F(LineStylesDialog, EditsOfTheRowsAreStoredOnConfirmation) {
    play([&](IDialog& dialog) {
        ASSERT_EQ(rowCount(dialog), 3);
        // Each edit goes to a different row, so a value stored in the wrong style would be seen.
        EXPECT_TRUE(UserDriver::ChooseDropDownEntry(row(dialog, 0), kinKARNUILSRowColourWidgetID, PMString("Registration")));
        EXPECT_TRUE(UserDriver::SetText(row(dialog, 1), kinKARNUILSRowWeightWidgetID, PMString("0.5")));
        EXPECT_TRUE(UserDriver::ChooseDropDownEntry(row(dialog, 2), kinKARNUILSRowLineTypeWidgetID, PMString("Wavy")));
        EXPECT_TRUE(UserDriver::ChooseDropDownEntry(row(dialog, 2), kinKARNUILSRowGapColourWidgetID, PMString("Black")));
        EXPECT_TRUE(UserDriver::SetText(dialog, kinKARNUILSBelowInsetWidgetID, PMString("4")));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    const dtpLineStyleMap stored = lineStylesOf(front);
    // The front document was stored with 0; confirming raises it to 1, which the VER attribute
    // checked below repeats in the text form.
    EXPECT_EQ(stored.formatVersion, 1);
    EXPECT_NE(stored.toString().find(L"VER=\"1\""), std::wstring::npos) << stored.toString();
    EXPECT_EQ(namesOf(stored), (std::vector<std::wstring>{L"Hairline", L"Heavy", L"Rule"}));
    EXPECT_EQ(styleNamed(stored, L"Hairline").get(dtpLineStyleMap::StyleColour), L"Registration");
    // Weights such as 0.5 and 0.25 are exact in binary, so comparing them for equality is
    // reliable.
    EXPECT_EQ(styleNamed(stored, L"Heavy").get(dtpLineStyleMap::StyleWeight), 0.5);
    // Only the weight of this row was edited; its colour must come through unchanged.
    EXPECT_EQ(styleNamed(stored, L"Heavy").get(dtpLineStyleMap::StyleColour), L"Black");
    EXPECT_EQ(styleNamed(stored, L"Rule").get(dtpLineStyleMap::StyleLineType), 0xA4E1u);
    EXPECT_EQ(styleNamed(stored, L"Rule").get(dtpLineStyleMap::StyleGapColour), L"Black");
    EXPECT_EQ(styleNamed(stored, L"Rule").get(dtpLineStyleMap::StyleColour), L"Spot Blue") << "kept until another is chosen";
    EXPECT_EQ(stored.belowInset, 4);
    // Not touched in the dialog, so it keeps the value the constructor gave it while the inset
    // below changes.
    EXPECT_EQ(stored.leftInset, 1);
}

// Whatever was added, deleted or loaded, Cancel leaves the document's styles as they were,
// and the next opening starts from the document again.
TEST_F(LineStylesDialog, CancelAfterAddingDeletingAndLoadingLeavesTheDocumentAlone) {
    const IDFile file = secondDocument();
    // Queued before the dialog opens; the click on the load button further down takes it as the
    // chosen file.
    session().GetUserInteraction().QueueFileChoice(file);
    // The second dialog opens from within the first one's driver, so its own driver has to be
    // registered beforehand.
    ui().SetDialogDriver(kinKARNUINewLineStyleDialogResourceID, [](IDialog& dialog) {
        UserDriver::SetText(dialog, kinKARNUINLSNameWidgetID, PMString("Added"));
        UserDriver::ChooseDropDownEntry(dialog, kinKARNUINLSColourWidgetID, PMString("Black"));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    std::vector<std::wstring> edited;
    play([&](IDialog& dialog) {
        EXPECT_TRUE(UserDriver::Click(dialog, kinKARNUILSNewButtonWidgetID));
        ASSERT_TRUE(UserDriver::SelectTreeRow(dialog.GetDialogView(), kinKARNUILSListWidgetID, 1));
        EXPECT_TRUE(UserDriver::Click(dialog, kinKARNUILSDeleteButtonWidgetID));
        EXPECT_TRUE(UserDriver::Click(dialog, kinKARNUILSLoadButtonWidgetID));
        // The controller's map is static and holds the edits while the dialog is open, so it is
        // read before Cancel closes it.
        edited = namesOf(inKARNUILSDialogController::fLineStyleMap);
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    // Row 1 was Hairline once Added stood before it.
    EXPECT_EQ(edited, (std::vector<std::wstring>{L"Added", L"Dotted", L"Heavy", L"Rule"}));
    const dtpLineStyleMap stored = lineStylesOf(front);
    // Compares the complete maps, so insets and values count too and not just the names.
    EXPECT_TRUE(stored == original);
    EXPECT_EQ(stored.formatVersion, 0);
    // Starts at -1, so a dialog that never opened cannot pass for one with the right rows.
    int32_t rows = -1;
    play([&](IDialog& dialog) {
        rows = rowCount(dialog);
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_EQ(rows, 3);
}

// Two selected rows go, whichever of them the host lists first: removing the earlier one
// first would shift the later one's style up and remove the wrong one.
TEST_F(LineStylesDialog, DeletingTwoRowsRemovesExactlyThoseInAnyListedOrder) {
    using Listing = UIState::TreeSelectionListing;
    // Three ways of listing times two orders of selecting make six rounds, all on the same front
    // document.
    for (const Listing listing : {Listing::kRowOrder, Listing::kSelectionOrder, Listing::kReverseSelectionOrder}) {
        for (const bool lowerFirst : {true, false}) {
            SCOPED_TRACE(testing::Message() << "listing " << static_cast<int>(listing) << ", lower first " << lowerFirst);
            ui().SetTreeSelectionListing(listing);
            std::vector<std::wstring> left;
            std::vector<std::string> shown;
            bool deleteEnabled = true;
            play([&](IDialog& dialog) {
                // Selects row 0 and then 1, or row 1 and then 0.
                const int32_t first = lowerFirst ? 0 : 1;
                ASSERT_TRUE(UserDriver::SelectTreeRow(dialog.GetDialogView(), kinKARNUILSListWidgetID, first));
                // The last argument adds the row to the selection; both rows have to be selected
                // when the delete button is clicked.
                ASSERT_TRUE(UserDriver::SelectTreeRow(dialog.GetDialogView(), kinKARNUILSListWidgetID, 1 - first, true));
                EXPECT_TRUE(enabled(dialog, kinKARNUILSDeleteButtonWidgetID));
                // From Hairline, Heavy, Rule the rows 0 and 1 have to go. Removing 0 first leaves
                // Heavy, Rule, and index 1 would then hit Rule.
                EXPECT_TRUE(UserDriver::Click(dialog, kinKARNUILSDeleteButtonWidgetID));
                left = namesOf(inKARNUILSDialogController::fLineStyleMap);
                // Checks the list as well as the map: the rows shown must follow the deletion at
                // once, while the dialog is still open.
                ASSERT_EQ(rowCount(dialog), 1);
                shown.push_back(rowText(dialog, 0, kinKARNUILSRowNameWidgetID));
                // The selected rows are gone, so nothing is selected any more and the button has
                // to be off again.
                deleteEnabled = enabled(dialog, kinKARNUILSDeleteButtonWidgetID);
                UserDriver::Click(dialog, kOKButtonWidgetID);
            });
            EXPECT_EQ(left, (std::vector<std::wstring>{L"Rule"}));
            EXPECT_EQ(shown, (std::vector<std::string>{"Rule"}));
            EXPECT_FALSE(deleteEnabled);
            EXPECT_EQ(namesOf(lineStylesOf(front)), (std::vector<std::wstring>{L"Rule"}));
            // OK has stored the single remaining style, so the next round needs the three styles
            // back.
            store(front, original);
        }
    }
}

// Loading: the same name is replaced without asking, a new name is added in name order; the
// file's document is closed again and the chooser asked under its title.
TEST_F(LineStylesDialog, LoadingReplacesTheSameNameAndAddsTheNewOneSorted) {
    const IDFile file = secondDocument();
    session().GetUserInteraction().QueueFileChoice(file);
    // Counted after the second document was closed, so the same number at the end shows that
    // loading left no document open.
    const std::size_t open = session().GetApplication().GetDocuments().size();
    std::vector<std::string> shown;
    play([&](IDialog& dialog) {
        EXPECT_TRUE(UserDriver::Click(dialog, kinKARNUILSLoadButtonWidgetID));
        // The names are read from the rows and later compared with the stored map, so list and map
        // must agree on the order.
        for (int32_t index = 0; index < rowCount(dialog); ++index)
            shown.push_back(rowText(dialog, index, kinKARNUILSRowNameWidgetID));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"Dotted", "Hairline", "Heavy", "Rule"}));
    const dtpLineStyleMap stored = lineStylesOf(front);
    EXPECT_EQ(namesOf(stored), (std::vector<std::wstring>{L"Dotted", L"Hairline", L"Heavy", L"Rule"}));
    // The values of the file: the front document had Heavy in Black with weight 2.
    EXPECT_EQ(styleNamed(stored, L"Heavy").get(dtpLineStyleMap::StyleColour), L"Registration");
    EXPECT_EQ(styleNamed(stored, L"Heavy").get(dtpLineStyleMap::StyleWeight), 3);
    // The file has no Rule, so loading must leave that style alone.
    EXPECT_EQ(styleNamed(stored, L"Rule").get(dtpLineStyleMap::StyleColour), L"Spot Blue");
    EXPECT_EQ(stored.formatVersion, 1);
    EXPECT_EQ(session().GetApplication().GetDocuments().size(), open);
    const std::vector<FileChooserRecord>& choosers = session().GetUserInteraction().GetFileChoosers();
    // Exactly one chooser was shown; this also has to hold before element 0 is read.
    ASSERT_EQ(choosers.size(), 1u);
    EXPECT_EQ(choosers[0].chosen, file);
}

// A cancelled chooser, and a chosen file that is no document, change nothing.
TEST_F(LineStylesDialog, LoadingNothingOrAMissingFileChangesNothing) {
    // No file stands for a cancelled chooser. The choices are used in the order queued, so the
    // first click on load is cancelled and the second gets the missing file.
    session().GetUserInteraction().QueueFileChoice(std::nullopt);
    session().GetUserInteraction().QueueFileChoice(IDFile(env.GetFolder() + "/missing.kdoc"));
    std::vector<std::wstring> afterCancel;
    std::vector<std::wstring> afterMissing;
    play([&](IDialog& dialog) {
        EXPECT_TRUE(UserDriver::Click(dialog, kinKARNUILSLoadButtonWidgetID));
        // Names are taken after each click, so a failure shows which of the two changed the map.
        afterCancel = namesOf(inKARNUILSDialogController::fLineStyleMap);
        EXPECT_TRUE(UserDriver::Click(dialog, kinKARNUILSLoadButtonWidgetID));
        afterMissing = namesOf(inKARNUILSDialogController::fLineStyleMap);
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    const std::vector<std::wstring> three{L"Hairline", L"Heavy", L"Rule"};
    EXPECT_EQ(afterCancel, three);
    EXPECT_EQ(afterMissing, three);
}

// The new style dialog refuses a name the styles have and a style without a colour, keeping
// itself open on the field to mend; an empty name is a name like another: accepted once.
TEST_F(LineStylesDialog, NewStylesNeedAFreeNameAndAColour) {
    struct Case {
        const char* name;
        const char* colour;  // none chosen when null
        bool accepted;
        // Checked for refused cases only: the widget that has the focus after the failed
        // validation.
        WidgetID focus;
        // Part of the expected message; null where the style is accepted and no alert is looked
        // for.
        const char* alert;
    };
    // The order matters: the third case adds the empty name, and only because of that is the
    // fourth refused.
    const Case cases[] = {
        {"Heavy", "Black", false, kinKARNUINLSNameWidgetID, "exists already"},
        {"Thin", nullptr, false, kinKARNUINLSColourWidgetID, "Choose a colour"},
        {"", "Paper", true, WidgetID(0), nullptr},
        {"", "Black", false, kinKARNUINLSNameWidgetID, "exists already"},
    };
    std::vector<std::wstring> names;
    play([&](IDialog& dialog) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("name '") + c.name + "'");
            // Drops the alerts of the cases before, so that each refused case can expect exactly
            // one.
            session().ClearRecords();
            ui().SetDialogDriver(kinKARNUINewLineStyleDialogResourceID, [&](IDialog& added) {
                UserDriver::SetText(added, kinKARNUINLSNameWidgetID, PMString(c.name));
                // With no colour in the case the drop-down stays as the dialog opened it, which
                // has to count as not chosen.
                if (c.colour) UserDriver::ChooseDropDownEntry(added, kinKARNUINLSColourWidgetID, PMString(c.colour));
                UserDriver::Click(added, kOKButtonWidgetID);
                // After a refused OK the dialog is still open and needs Cancel to close; an
                // accepted one has closed already.
                if (!c.accepted) UserDriver::Click(added, kCancelButtonWidgetID);
            });
            EXPECT_TRUE(UserDriver::Click(dialog, kinKARNUILSNewButtonWidgetID));
            const std::vector<DialogRecord>& records = ui().GetDialogRecords();
            ASSERT_FALSE(records.empty());
            // The last record is the new style dialog just closed, as its resource ID confirms.
            const DialogRecord& record = records.back();
            EXPECT_EQ(record.resourceID, kinKARNUINewLineStyleDialogResourceID);
            EXPECT_EQ(record.outcome, c.accepted ? DialogRecord::Outcome::kConfirmed : DialogRecord::Outcome::kCancelled);
            if (!c.accepted) {
                // One click on OK, one failed validation; the Cancel after it must not be
                // validated.
                EXPECT_EQ(record.failedValidations, 1);
                EXPECT_EQ(record.lastFocus, c.focus);
                const std::vector<std::string> shown = alerts();
                ASSERT_EQ(shown.size(), 1u);
                EXPECT_NE(shown[0].find(c.alert), std::string::npos) << shown[0];
            }
        }
        names = namesOf(inKARNUILSDialogController::fLineStyleMap);
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    // Four attempts add a single style, and the empty name sorts before the others.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"", L"Hairline", L"Heavy", L"Rule"}));
    const dtpLineStyleMap stored = lineStylesOf(front);
    EXPECT_EQ(styleNamed(stored, L"").get(dtpLineStyleMap::StyleColour), L"Paper");
}

// Every widget of the new style dialog lands in the style; a new style strokes solid with
// full tints unless told otherwise, and the rows show it.
TEST_F(LineStylesDialog, ANewStyleTakesEveryFieldOfItsDialog) {
    bool solidFirst = false;
    std::string tint;
    ui().SetDialogDriver(kinKARNUINewLineStyleDialogResourceID, [&](IDialog& added) {
        // Line type and tint are read before anything is entered, so they are the dialog's
        // defaults.
        solidFirst = text(added, kinKARNUINLSLineTypeWidgetID) == "Solid";
        tint = text(added, kinKARNUINLSTintWidgetID);
        UserDriver::SetText(added, kinKARNUINLSNameWidgetID, PMString("Double"));
        UserDriver::ChooseDropDownEntry(added, kinKARNUINLSColourWidgetID, PMString("Registration"));
        UserDriver::ChooseDropDownEntry(added, kinKARNUINLSGapColourWidgetID, PMString("Paper"));
        UserDriver::ChooseDropDownEntry(added, kinKARNUINLSLineTypeWidgetID, PMString("Thin - Thick"));
        // Every number differs from the others, so two widgets that were swapped would show in the
        // stored style.
        const struct {
            WidgetID widget;
            const char* text;
        } numbers[] = {{kinKARNUINLSWeightWidgetID, "1.5"},   {kinKARNUINLSLeftInsetWidgetID, "1"},
                       {kinKARNUINLSRightInsetWidgetID, "2"}, {kinKARNUINLSAboveInsetWidgetID, "3"},
                       {kinKARNUINLSBelowInsetWidgetID, "4"}, {kinKARNUINLSGapTintWidgetID, "50"}};
        for (const auto& number : numbers) UserDriver::SetText(added, number.widget, PMString(number.text));
        UserDriver::Click(added, kOKButtonWidgetID);
    });
    std::string shownLineType;
    play([&](IDialog& dialog) {
        UserDriver::Click(dialog, kinKARNUILSNewButtonWidgetID);
        ASSERT_EQ(rowCount(dialog), 4);
        // "Double" sorts before "Hairline", so the new style is row 0.
        shownLineType = rowText(dialog, 0, kinKARNUILSRowLineTypeWidgetID);
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_TRUE(solidFirst);
    EXPECT_EQ(tint, "100");
    EXPECT_EQ(shownLineType, "Thin - Thick");
    const dtpLineStyleMap stored = lineStylesOf(front);
    const dtpLineStyleMap::LineStyle& style = styleNamed(stored, L"Double");
    EXPECT_EQ(style.get(dtpLineStyleMap::StyleColour), L"Registration");
    EXPECT_EQ(style.get(dtpLineStyleMap::StyleGapColour), L"Paper");
    EXPECT_EQ(style.get(dtpLineStyleMap::StyleLineType), 0x5A32u);
    EXPECT_EQ(style.get(dtpLineStyleMap::StyleWeight), 1.5);
    EXPECT_EQ(style.get(dtpLineStyleMap::StyleLeftInset), 1);
    EXPECT_EQ(style.get(dtpLineStyleMap::StyleRightInset), 2);
    EXPECT_EQ(style.get(dtpLineStyleMap::StyleAboveInset), 3);
    EXPECT_EQ(style.get(dtpLineStyleMap::StyleBelowInset), 4);
    // Never entered in the dialog: the default of 100 is stored as it was shown, whereas the gap
    // tint was changed to 50.
    EXPECT_EQ(style.get(dtpLineStyleMap::StyleTint), 100);
    EXPECT_EQ(style.get(dtpLineStyleMap::StyleGapTint), 50);
}

// The rows' and the new style dialog's stroke lists are let go when they close.
TEST_F(LineStylesDialog, TheStrokeListsAreReleased) {
    InterfacePtr<IStrokeTypeUtils> strokes(static_cast<IStrokeTypeUtils*>(session().QueryUtils(IID_ISTROKETYPEUTILS)));
    ASSERT_TRUE(strokes);
    // Both counts start at -1, a value no count of lists has, so a driver that did not run is
    // noticed.
    int32_t whileOpen = -1;
    int32_t whileNew = -1;
    ui().SetDialogDriver(kinKARNUINewLineStyleDialogResourceID, [&](IDialog& added) {
        // Counted while the new style dialog stands over the line styles dialog, so the lists of
        // both are filled.
        whileNew = strokes->CountFilledLists();
        UserDriver::Click(added, kCancelButtonWidgetID);
    });
    play([&](IDialog& dialog) {
        whileOpen = strokes->CountFilledLists();
        UserDriver::Click(dialog, kinKARNUILSNewButtonWidgetID);
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    // One filled list for each of the three rows; the new style dialog adds the fourth.
    EXPECT_EQ(whileOpen, 3);
    EXPECT_EQ(whileNew, 4);
    // Read after both dialogs have closed. Cancel was used in both, so the release must not depend
    // on confirming.
    EXPECT_EQ(strokes->CountFilledLists(), 0);
}

TEST_F(LineStylesDialog, Pictures) {
    // Works on a copy of the original styles, which is stored before the dialog opens so the rows
    // show the added values.
    dtpLineStyleMap styles = original;
    styles.set(L"Hairline", dtpLineStyleMap::StyleLineType, kSolidStrokeTypeClass.Get());
    styles.set(L"Hairline", dtpLineStyleMap::StyleGapColour, L"Paper");
    styles.set(L"Hairline", dtpLineStyleMap::StyleTint, 100);
    styles.set(L"Heavy", dtpLineStyleMap::StyleLineType, 0x5A2Au);
    store(front, styles);
    ui().SetDialogDriver(kinKARNUINewLineStyleDialogResourceID, [&](IDialog& added) {
        UserDriver::SetText(added, kinKARNUINLSNameWidgetID, PMString("Double"));
        UserDriver::ChooseDropDownEntry(added, kinKARNUINLSColourWidgetID, PMString("Black"));
        UserDriver::SetText(added, kinKARNUINLSWeightWidgetID, PMString("1.5"));
        writePicture(added, "newlinestyle.png");
        // Cancelled after its picture is taken, so the list behind it keeps its three rows.
        UserDriver::Click(added, kCancelButtonWidgetID);
    });
    play([&](IDialog& dialog) {
        UserDriver::Click(dialog, kinKARNUILSNewButtonWidgetID);
        // Selects Heavy, so the second picture shows a selected row.
        UserDriver::SelectTreeRow(dialog.GetDialogView(), kinKARNUILSListWidgetID, 1);
        writePicture(dialog, "linestyles.png");
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
}

}  // namespace inkarnuilsdialogtest
