// The alert service the user-interface plug-in offers the logic plug-in: the item is selected
// with the layout tool, the alert dialog reads the kept texts and answers with the button
// pressed; the logic plug-in's alerts about an item go through it, and without the
// user-interface plug-in they are plain alerts.

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemIDData.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "host/text/ITableTextContainer.h"
#include "host/session/StringTables.h"
#include "host/ui/ISelection.h"
#include "indesign/common/IinKARNUIServices.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <cstring>

namespace inkarnuiservicestest {
namespace {

using uitest::UIPlugInFixture;

// Each test installs a scripted button press with answerWith, raises an alert, and then compares
// the returned number with what the script saw. The script runs inside the alert call: it reads
// the texts back from the service, sets a result and closes the dialog. The fixture's frame is the
// item asked about, and the shown list is how the script reports to the test. WithoutUI makes the
// same call with the user-interface plug-in left out, and TableText sets up its own session to
// check how a table is selected.
constexpr const char* kKey = "0xa7a00kKARNUpdateItemKey";

// What the alert dialog showed: its message and button labels as the service gave them.
struct Shown {
    // Holds "-" when the service returns null, so that a missing text can be told from an empty
    // one.
    std::string message;
    std::vector<std::string> labels;  // "-" for a label the service does not have
};

class AlertService : public UIPlugInFixture {
protected:
    // The key gets a translation so that the two ways of asking differ: the dialog script reads
    // the raw key, while the plain alert shows "Update this item?".
    explicit AlertService(bool withUI = true) : UIPlugInFixture(true, withUI) {
        session().GetStringTables().AddTranslation(kKey, "Update this item?");
        // The document is built inside the condition because the frame needs page 0 to exist. If
        // the build fails, frame stays a null reference, which the button test checks first.
        frame = builder.Pages(1).Build().IsNull() ? UIDRef() : builder.TextFrame(0, PMRect(10, 10, 100, 100));
    }

    // Gives null when the user-interface plug-in is not loaded. answerWith uses the result
    // unchecked, so it belongs only in tests that load the plug-in.
    InterfacePtr<IinKARNUIServices> services() {
        return InterfacePtr<IinKARNUIServices>(
            static_cast<IinKARNUIServices*>(session().QueryUtils(IID_IINKARNUISERVICES)));
    }
    // The alert dialog's driver stands in for its controller: it reads the four texts and
    // presses the button (0: closes the dialog without one).
    void answerWith(int button) {
        // The lambda copies button and holds this, so it can run long after answerWith has
        // returned, but not once the fixture is gone.
        ui().SetDialogDriver(kinKARNUIAlertDialogResourceID, [this, button](IDialog& dialog) {
            Shown seen;
            const char* message = services()->getSetting(IinKARNUIServices::Message);
            seen.message = message ? message : "-";
            for (const auto setting : {IinKARNUIServices::FirstButton, IinKARNUIServices::SecondButton,
                                       IinKARNUIServices::ThirdButton}) {
                const char* label = services()->getSetting(setting);
                seen.labels.push_back(label ? label : "-");
            }
            shown.push_back(seen);
            // With 0 no result is set, so the alert call returns whatever the service itself had
            // put there.
            if (button != 0) services()->setAlertResult(button);
            dialog.CloseDialog();
        });
    }
    // Without an active selection the list is empty, so a length of 0 covers that case too.
    UIDList selected() {
        InterfacePtr<ISelectionUtils> utils(static_cast<ISelectionUtils*>(session().QueryUtils(IID_ISELECTIONUTILS)));
        InterfacePtr<ISelectionManager> selection(utils ? utils->QueryActiveSelection() : nullptr);
        return selection ? selection->GetSelectedItems() : UIDList();
    }
    ClassID activeTool() {
        InterfacePtr<IToolBoxUtils> tools(static_cast<IToolBoxUtils*>(session().QueryUtils(IID_ITOOLBOXUTILS)));
        return tools ? tools->GetActiveTool(kToolBoxToolType) : ClassID();
    }
    // Takes the logic plug-in's route to the service by handing over item data for the frame.
    // defaultResult is the answer that comes back when no dialog can be asked.
    int askAboutFrame(int defaultResult) {
        const dtpPageItemIDData item(frame);
        return dtpShowAlert::method("inKARN/generic/caller.cpp", 10, "update", kKey, "Update", "Skip", "Stop", &item,
                                    defaultResult, true);
    }

    docfixture::DocumentBuilder builder;
    UIDRef frame;
    // Gets one entry per opened dialog, so a size of 1 proves the user was asked exactly once.
    std::vector<Shown> shown;
};

// The parameter is the number of the button the script presses.
class Buttons : public AlertService, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(Buttons, AnUpdateAlertAboutAnItemSelectsItAndAnswersThePressedButton) {
    ASSERT_FALSE(frame.IsNull());
    InterfacePtr<IToolBoxUtils> tools(static_cast<IToolBoxUtils*>(session().QueryUtils(IID_ITOOLBOXUTILS)));
    // Starting from the text tool makes the later check for the selection tool prove a real
    // switch.
    ASSERT_TRUE(tools && tools->SetActiveTool(kToolBoxToolType, kTextToolBoss));
    answerWith(GetParam());

    // The default 9 is no button number, so a default passed on by mistake cannot look like an
    // answer.
    EXPECT_EQ(askAboutFrame(9), GetParam());

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, kKey);
    EXPECT_EQ(shown[0].labels, (std::vector<std::string>{"Update", "Skip", "Stop"}));
    const UIDList items = selected();
    ASSERT_EQ(items.Length(), 1);
    EXPECT_EQ(items.GetRef(0), frame);
    EXPECT_EQ(activeTool(), kSelectionToolBoss);
    EXPECT_TRUE(alerts().empty()) << "the plug-in's dialog, not the host's alert";
}

INSTANTIATE_TEST_SUITE_P(Pressed, Buttons, ::testing::Values(1, 2, 3));

// The dialog answers 0 when it opens: one closed without a button never passes on the
// caller's default or an earlier answer.
TEST_F(AlertService, ADialogClosedWithoutAButtonAnswersZero) {
    answerWith(0);
    // The default 7 differs from the expected 0, so the two cannot be confused.
    EXPECT_EQ(askAboutFrame(7), 0);
    ASSERT_EQ(shown.size(), 1u);
}

TEST_F(AlertService, TheTextsAreKeptAfterTheCallersAreGone) {
    answerWith(1);
    char message[32];
    char first[8];
    std::strcpy(message, "0xa7b00kSomeKey");
    std::strcpy(first, "Yes");
    // The second label is empty and the third is null. They must stay different: the empty one
    // reads back as "", the null one as null.
    EXPECT_EQ(services()->showAlert(message, first, "", nullptr, frame), 1);
    // The caller's buffers are overwritten after the call. Had the service kept only the pointers,
    // the reads below would find x's instead of "Yes" and the key.
    std::memset(message, 'x', sizeof message - 1);
    std::memset(first, 'x', sizeof first - 1);

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].labels, (std::vector<std::string>{"Yes", "", "-"}));
    ASSERT_NE(services()->getSetting(IinKARNUIServices::Message), nullptr);
    EXPECT_STREQ(services()->getSetting(IinKARNUIServices::Message), "0xa7b00kSomeKey");
    EXPECT_STREQ(services()->getSetting(IinKARNUIServices::FirstButton), "Yes");
    EXPECT_STREQ(services()->getSetting(IinKARNUIServices::SecondButton), "");
    EXPECT_EQ(services()->getSetting(IinKARNUIServices::ThirdButton), nullptr);
    // A number that names none of the four texts gives null, whether it lies above or below the
    // range.
    for (const int outside : {4, 5, -1})
        EXPECT_EQ(services()->getSetting(static_cast<IinKARNUIServices::SettingType>(outside)), nullptr) << outside;
}

TEST_F(AlertService, NoItemSelectsNothingAndTheAlertStillAsks) {
    answerWith(2);
    InterfacePtr<ISelectionUtils> utils(static_cast<ISelectionUtils*>(session().QueryUtils(IID_ISELECTIONUTILS)));
    InterfacePtr<ISelectionManager> selection(utils->QueryActiveSelection());
    // The frame is selected beforehand, so the empty selection at the end shows that a null item
    // clears the selection instead of leaving it alone.
    selection->SelectItems(UIDList(frame));
    EXPECT_EQ(services()->showAlert(kKey, "A", "B", "", UIDRef()), 2);
    EXPECT_EQ(selected().Length(), 0);
}

class WithoutUI : public AlertService {
protected:
    WithoutUI() : AlertService(false) {}
};

TEST_F(WithoutUI, TheSameAlertIsAPlainErrorAlertWithTheDefault) {
    EXPECT_FALSE(services());
    // No dialog can answer here, so the default 7 itself comes back.
    EXPECT_EQ(askAboutFrame(7), 7);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].kind, AlertKind::Error);
    EXPECT_EQ(alerts()[0].message, "Update this item?");
    EXPECT_TRUE(ui().GetDialogRecords().empty());
}

// A table's text is selected as text, with the text tool.
class TableText : public ::testing::Test {
protected:
    // The log is reset before the plug-ins load, and the logic plug-in is loaded ahead of the
    // user-interface one.
    TableText() : text(builder) {
        dtpLog::resetInstance();
        RegisterUIClasses(env.GetSession().GetObjectModel());
        EXPECT_TRUE(env.GetSession().LoadPlugIn("inKARNLogic", &registerInKARNLogic));
        EXPECT_TRUE(env.GetSession().LoadPlugIn("inKARNUI", &registerInKARNUI));
    }
    ~TableText() override {
        // A destructor's body runs before the members are destroyed, so the session shuts down
        // while builder and text still exist.
        env.GetSession().Shutdown();
        dtpLog::resetInstance();
    }
    docfixture::TextSession env;
    // Must stay declared before text, whose initialiser uses it: members are initialised in the
    // order of their declaration.
    docfixture::DocumentBuilder builder;
    docfixture::TextBuilder text;
};

TEST_F(TableText, ATablesRangeOfItsStoryIsSelectedWithTheTextTool) {
    ASSERT_FALSE(builder.Pages(1).Build().IsNull());
    const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 300, 300), "Before the table.");
    const UIDRef story = text.Story(frame);
    const UIDRef table = text.Table(story, 7, 0, 2, 0, 2);
    ASSERT_FALSE(table.IsNull());
    InterfacePtr<ITableTextContainer> container(table, IID_ITABLETEXTCONTAINER);
    ASSERT_TRUE(container);
    ASSERT_GE(container->GetTextIndex(), 0);

    InterfacePtr<IinKARNUIServices> services(
        static_cast<IinKARNUIServices*>(env.GetSession().QueryUtils(IID_IINKARNUISERVICES)));
    ASSERT_TRUE(services);
    services->selectPageItem(table);

    InterfacePtr<ISelectionUtils> utils(static_cast<ISelectionUtils*>(env.GetSession().QueryUtils(IID_ISELECTIONUTILS)));
    InterfacePtr<ISelectionManager> selection(utils->QueryActiveSelection());
    UIDRef selectedStory;
    // The table's index was checked to be at least 0, so a start or end left at -1 fails the
    // comparisons below.
    int32_t start = -1;
    int32_t end = -1;
    ASSERT_TRUE(selection->GetTextSelection(selectedStory, start, end));
    EXPECT_EQ(selectedStory, container->GetTextModelRef());
    EXPECT_EQ(start, container->GetTextIndex());
    // The end is the index plus the span: an index of 7 with a span of 9 would give the range 7 to
    // 16.
    EXPECT_EQ(end, container->GetTextIndex() + container->GetTextSpan());
    EXPECT_EQ(selection->GetSelectedItems().Length(), 0);
    InterfacePtr<IToolBoxUtils> tools(static_cast<IToolBoxUtils*>(env.GetSession().QueryUtils(IID_ITOOLBOXUTILS)));
    EXPECT_EQ(tools->GetActiveTool(kToolBoxToolType), kTextToolBoss);
}

}  // namespace inkarnuiservicestest
