// The plug-in's dialogs opened through the utilities, waiting and not, with a title and with a
// value for the controller; the front document's facade and data.

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "host/cmd/CommandProcessor.h"
#include "host/cmd/ErrorUtils.h"
#include "host/doc/DocumentFiles.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IDocument.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/db/Database.h"
#include "host/session/Application.h"
#include "host/core/HostObject.h"
#include "host/session/ISession.h"
#include "host/session/UserInteraction.h"
#include "host/ui/CDialogController.h"
#include "host/ui/DragDrop.h"
#include "host/ui/IActiveContext.h"
#include "host/ui/ILayoutCmdData.h"
#include "host/ui/IStructureUtils.h"
#include "host/ui/SaveFileChooser.h"
#include "host/ui/UIIDs.h"
#include "host/ui/IControlView.h"
#include "host/ui/IWindow.h"
#include "host/ui/UserDriver.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/AlertWords.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <algorithm>
#include <optional>

namespace inkarnuiutilstest {
namespace {

using uitest::UIPlugInFixture;

// The ID binds the registered ValueController to the "controller 0x7E70" entries in both view
// texts below, so the three places must change together.
constexpr ImplementationID kValueControllerImpl{0x7E70};
// Resource IDs no dialog of the plug-in uses, the first one the host makes resizable.
constexpr int32_t kTestDialog = 2300;
// Has to equal the number in the "view 4997" line of kFixedView, just as kTestDialog has to equal
// the one in kTestView; a dialog is found by that number.
constexpr int32_t kFixedDialog = 4997;

// What the dialog's controller found when it initialised: the value its opener handed over.
std::optional<bool> gValueSeen;

// Controller of both test dialogs. It keeps what it finds in a file-wide variable because the host
// creates the object itself, so a test holds no pointer to it.
class ValueController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields(IActiveContext*) override {
        // The value sits on the dialog's outermost panel and not on the controller's own boss,
        // hence the step from dialog to view to boolean data.
        InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
        InterfacePtr<IBoolData> value(dialog ? dialog->GetDialogView() : nullptr, IID_IBOOLDATA);
        // Missing boolean data is stored as nullopt and not as false, so a test can tell "nothing
        // handed over" from "false handed over".
        gValueSeen = value ? std::optional<bool>(value->Get()) : std::nullopt;
    }
};

// Plain dialogs beside the plug-in's own.
constexpr std::string_view kTestView =
    "view 2300\n"
    "dialog 0 frame 0 0 300 100 controller 0x7E70\n"
    "  button 0x602 frame 200 60 80 26\n";
// A dialog the user may not resize.
constexpr std::string_view kFixedView =
    "view 4997\n"
    "dialog 0 frame 0 0 300 100 controller 0x7E70\n";

// Base for the dialog tests: it makes the two test views and their controller known to the host,
// and collects what a dialog shows while it opens.
class Dialogs : public UIPlugInFixture {
protected:
    Dialogs() {
        // gValueSeen outlives a single test, so it is emptied here and again in the destructor;
        // otherwise the value of an earlier dialog could satisfy a later test.
        gValueSeen.reset();
        // Registered before any test can open a dialog, because the views refer to the controller
        // only by its ID.
        session().GetObjectModel().RegisterImplementation(kValueControllerImpl, "value controller",
                                                          &MakeImplementation<ValueController>);
        std::string fault;
        // A non-fatal EXPECT is needed here: the ASSERT macros return from the enclosing function
        // in a form that a constructor does not allow.
        EXPECT_TRUE(ui().LoadPlugInResources(
            {{"test.view", kTestView}, {"fixed.view", kFixedView}}, fault)) << fault;
    }
    ~Dialogs() override { gValueSeen.reset(); }

    // The title of each dialog as its driver saw it, and the value handed over when the
    // dialog's own controller does not note it (the plug-in's database update dialog).
    void recordTitles(int32_t resource) {
        // The driver is tied to one resource, so dialogs with another ID add no title. It captures
        // the fixture and writes to its members.
        ui().SetDialogDriver(resource, [this](IDialog& dialog) {
            InterfacePtr<IWindow> window(&dialog, IID_IWINDOW);
            titles.push_back(window ? window->GetTitle().GetUTF8String() : "no window");
            InterfacePtr<IBoolData> value(dialog.GetDialogView(), IID_IBOOLDATA);
            // A value already noted is left alone, so where ValueController ran, its finding
            // stands and the driver only fills the gap.
            if (!gValueSeen && value) gValueSeen = value->Get();
        });
    }
    // One entry per driven dialog, in the order of opening; a dialog without a window adds "no
    // window", so the count still fits.
    std::vector<std::string> titles;
};

}  // namespace

TEST_F(Dialogs, WaitingRunsTheModalLoopAndWithoutItTheDialogStaysOpen) {
    // A driver that does nothing lets the modal loop end without a button pressed, which the first
    // record reports as kCancelledLeftOpen.
    ui().SetDialogDriver(kTestDialog, [](IDialog&) {});
    EXPECT_TRUE(inKARNUIUtils::showDialog(kTestDialog, true));
    EXPECT_TRUE(inKARNUIUtils::showDialog(kTestDialog, false));
    ASSERT_EQ(ui().GetDialogRecords().size(), 2u);
    EXPECT_TRUE(ui().GetDialogRecords()[0].modal);
    EXPECT_EQ(ui().GetDialogRecords()[0].outcome, DialogRecord::Outcome::kCancelledLeftOpen);
    EXPECT_FALSE(ui().GetDialogRecords()[1].modal);
    EXPECT_EQ(ui().GetDialogRecords()[1].outcome, DialogRecord::Outcome::kOpen);
    // Two dialogs were recorded but only the second, opened without waiting, is still on screen;
    // the cancelled one has left the list.
    ASSERT_EQ(ui().GetOpenDialogs().size(), 1u);
    EXPECT_EQ(ui().GetOpenDialogs()[0]->GetResourceID(), kTestDialog);
}

TEST_F(Dialogs, TheTitleKeyAndTheValueReachTheDialogBeforeItOpens) {
    recordTitles(kTestDialog);
    EXPECT_TRUE(inKARNUIUtils::showDialog(kTestDialog, true, PMString("0xa7b00kinKARNUIPlaceKey")));
    // value_or(true) makes this fail in two cases: when true was seen and when nothing was seen at
    // all. Only a recorded false passes.
    EXPECT_FALSE(gValueSeen.value_or(true)) << "no value given: the panel's own";
    // gValueSeen is not reset between passes. It starts as false from the dialog above, must turn
    // true and then false again, and since the driver does not overwrite a value, each change must
    // come from the controller.
    for (const bool value : {true, false}) {
        EXPECT_TRUE(inKARNUIUtils::showDialog(kTestDialog, false, PMString("0xa7b00kinKARNUIStartupKey"), value));
        ASSERT_TRUE(gValueSeen.has_value());
        EXPECT_EQ(*gValueSeen, value);
    }
    // The window carries the key itself, untranslated. Three entries also show that the driver
    // runs for dialogs opened without waiting.
    EXPECT_EQ(titles, (std::vector<std::string>{"0xa7b00kinKARNUIPlaceKey", "0xa7b00kinKARNUIStartupKey",
                                                "0xa7b00kinKARNUIStartupKey"}));
}

TEST_F(Dialogs, AnUnknownResourceLogsTheAssertionAndOpensNothing) {
    // Starts as true so that the false checked below can only come from the call.
    bool opened = true;
    const std::string logged = loggedWhile([&] { opened = inKARNUIUtils::showDialog(4999, true, PMString("K"), true); });
    EXPECT_FALSE(opened);
    EXPECT_NE(logged.find("software assert"), std::string::npos) << logged;
    // The text after the comma names the check that failed, which separates this refusal from
    // others that also log an assertion.
    EXPECT_NE(logged.find(", dialog"), std::string::npos) << logged;
    EXPECT_TRUE(ui().GetDialogRecords().empty());
    EXPECT_TRUE(ui().GetOpenDialogs().empty());
}

// Opens one dialog on the flag's list, one off it, and one of the plug-in's own, and compares the
// creation arguments the host recorded.
TEST_F(Dialogs, TheHostMakesEachDialogResizableByTheLastCreationFlag) {
    EXPECT_TRUE(inKARNUIUtils::showDialog(kTestDialog, true));
    EXPECT_TRUE(inKARNUIUtils::showDialog(kFixedDialog, true, PMString("K")));
    EXPECT_TRUE(inKARNUIUtils::showDialog(3200, false, PMString("K"), true));
    ASSERT_EQ(ui().GetDialogRecords().size(), 3u);
    // The flag is what lastCreationFlag gives for each ID: 2300 and 3200 are on its list, 4997 is
    // not.
    const std::pair<int32_t, bool> expected[] = {{kTestDialog, true}, {kFixedDialog, false}, {3200, true}};
    for (size_t i = 0; i < 3; ++i) {
        const DialogRecord& record = ui().GetDialogRecords()[i];
        EXPECT_EQ(record.resourceID, expected[i].first);
        // Only the last member varies. The movable modal kind is expected for 3200 as well,
        // although it is opened without waiting.
        EXPECT_EQ(record.creation, (DialogCreation{kMovableModalDialog, true, true, expected[i].second}))
            << record.resourceID;
    }
}

TEST_F(Dialogs, APanelWithoutBooleanDataKeepsTheDialogClosed) {
    // Every dialog's outermost panel made from now on lacks the boolean data.
    ASSERT_TRUE(session().GetObjectModel().AddInterfaces(kDialogWidgetClass, {{IID_IBOOLDATA, ImplementationID(0x7E7F)}}));
    bool opened = true;
    // The value argument is what matters here: with one to hand over, the missing panel data is an
    // error, and showDialog gives up before the dialog is opened.
    const std::string logged =
        loggedWhile([&] { opened = inKARNUIUtils::showDialog(kTestDialog, true, PMString("K"), true); });
    EXPECT_FALSE(opened);
    EXPECT_NE(logged.find(", boolData\n"), std::string::npos) << logged;
    EXPECT_TRUE(ui().GetDialogRecords().empty());
    EXPECT_FALSE(gValueSeen.has_value()) << "never initialised";
    // Without a value to hand over the same dialog opens.
    EXPECT_TRUE(inKARNUIUtils::showDialog(kTestDialog, true, PMString("K")));
    // The single record belongs to the second call, since the refused one left none.
    EXPECT_EQ(ui().GetDialogRecords().size(), 1u);
}

// One case for the parameterised test below: which utility to call, and the dialog, title and flag
// it must lead to.
struct Opener {
    const char* name;
    // Takes no arguments, so each case fixes the utility and its boolean inside its own lambda.
    std::function<void()> open;
    int32_t resource;
    const char* title;
    bool value;
};

// Dialogs already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring that base a second time.
class Openers : public Dialogs, public ::testing::WithParamInterface<Opener> {};

TEST_P(Openers, OpenTheirDialogWaitingWithTheirTitleAndFlag) {
    // The driver must be in place before open() runs: these dialogs are modal, and by the time the
    // call returns the dialog has already been dealt with.
    recordTitles(GetParam().resource);
    GetParam().open();
    ASSERT_EQ(ui().GetDialogRecords().size(), 1u);
    EXPECT_EQ(ui().GetDialogRecords()[0].resourceID, GetParam().resource);
    EXPECT_TRUE(ui().GetDialogRecords()[0].modal);
    EXPECT_EQ(titles, std::vector<std::string>{GetParam().title});
    ASSERT_TRUE(gValueSeen.has_value());
    EXPECT_EQ(*gValueSeen, GetParam().value);
}

// The cases come in pairs sharing a resource: the boolean chooses the title and also reaches the
// dialog. For 3200, true gives the write-back title and false the plain update title. The names
// become part of the test names, so they must be unique and use only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, Openers,
    ::testing::Values(
        Opener{"WriteBack", [] { inKARNUIUtils::showDBUpdateDialog(true); }, 3200,
               "0xa7b00kinKARNUIDBUWritebackDialogTitleKey", true},
        Opener{"Update", [] { inKARNUIUtils::showDBUpdateDialog(false); }, 3200, "0xa7b00kinKARNUIDBUDialogTitleKey", false},
        Opener{"Remount", [] { inKARNUIUtils::showMountedItemsDialog(true); }, 4725,
               "0xa7b00kinKARNUIMIRemountItemsDlgTitleKey", true},
        Opener{"Unlock", [] { inKARNUIUtils::showMountedItemsDialog(false); }, 4725,
               "0xa7b00kinKARNUIMIUnlockItemsDlgTitleKey", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Needs no fixture, because the answer depends on the resource ID alone and no dialog is opened.
TEST(inKARNUIUtils, TheLastCreationFlagIsSetForItsListOnly) {
    for (const uint32_t resource : {251u, 2140u, 2300u, 2400u, 3200u, 3240u, 4150u, 4310u, 4320u, 4321u, 4710u, 4724u,
                                    4725u, 4800u, 4802u})
        EXPECT_TRUE(inKARNUIUtils::lastCreationFlag(resource)) << resource;
    // Neighbours of listed IDs are checked on purpose: 4801 and 4803 are off the list although
    // 4800 and 4802 are on it, so a range test could not replace the list.
    for (const uint32_t resource : {0u, 250u, 2100u, 2350u, 3201u, 4801u, 4803u, 0xFFFFFFFFu})
        EXPECT_FALSE(inKARNUIUtils::lastCreationFlag(resource)) << resource;
}

class FrontDocument : public UIPlugInFixture {};

TEST_F(FrontDocument, TheFacadeAndTheDataAreTheFrontDocumentsAndNeutralWithoutOne) {
    // With no document open yet, the facade is null and the data holder is empty; both calls log
    // the failed check and neither throws.
    std::string logged = loggedWhile([] {
        EXPECT_EQ(inKARNUIUtils::queryDocCommand(), nullptr);
        EXPECT_TRUE(inKARNUIUtils::getKARNDocDataHolder().object.empty());
    });
    // The line break belongs to the pattern: without it ", doc" would also match the ", document"
    // entry looked for next.
    EXPECT_NE(logged.find(", doc\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find(", document\n"), std::string::npos) << logged;

    docfixture::DocumentBuilder builder;
    const UIDRef document = builder.Pages(1).Build();
    ASSERT_FALSE(document.IsNull());
    InterfacePtr<IinKARNLogicDocCmd> facade(inKARNUIUtils::queryDocCommand());
    ASSERT_TRUE(facade);
    // Compares pointers, so it must be the document's own facade and not merely an equal one. The
    // temporary InterfacePtr lives until the whole expression has been evaluated.
    EXPECT_EQ(facade.get(), InterfacePtr<IinKARNLogicDocCmd>(document, IID_IINKARNLOGICDOCCMD).get());

    dtpKARNDocDataHolder holder;
    holder.object = dtpKARNObjectRef(L"DOC-1", L"DTPDocument");
    holder.dataLevel = dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA;
    // The data is stored through the utility and then read back two ways, through the utility and
    // straight from the facade, so both must reach the same document.
    inKARNUIUtils::setKARNDocData(holder);
    EXPECT_EQ(inKARNUIUtils::getKARNDocDataHolder().object, holder.object);
    EXPECT_EQ(facade->getDocData().object, holder.object);
    // Stored by a command: undo takes it back.
    EXPECT_EQ(session().GetCommandProcessor().GetUndoDepth(document.GetDataBase()), 1u);
}

TEST_F(FrontDocument, TheCopyEditorIsRecognisedByTheLocalesFeatureSet) {
    // The high byte decides, and it must be 0x02 or 0xFF as a whole. 0x02FF passes because the low
    // byte is ignored; 0x1200 fails although its high byte ends in 2, and 0xFE00 fails although it
    // is close to 0xFF00.
    const std::pair<int32_t, bool> cases[] = {{0, false},      {0x0100, false}, {0x0200, true},  {0x02FF, true},
                                              {0xFF00, true},  {0xFE00, false}, {0x1200, false}, {0x0300, false}};
    for (const auto& [featureSet, inCopy] : cases) {
        session().SetLocaleFeatureSet(featureSet);
        EXPECT_EQ(inKARNUIUtils::isUnderInCopy(), inCopy) << featureSet;
    }
}

}  // namespace inkarnuiutilstest

namespace inkarnuiutilstest {
namespace {

// A document in front, saved to a file or not, changed or not, and the preference to save
// before a server save.
class BeforeServerSave : public UIPlugInFixture {
protected:
    // The new document has no file until saveToDisk gives it one, so a test that skips that call
    // works with a never-saved document.
    BeforeServerSave() { document = builder.Pages(1).Build(); }
    void saveBeforeServerSave(bool on) {
        // The current holder is copied, one field changed and the whole stored again, so the other
        // preferences keep their values.
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.autoSaveBeforeDB = on;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
    }
    void saveToDisk() {
        // A failed ASSERT in a helper leaves only the helper; the calling test would carry on.
        ASSERT_EQ(LayoutHelper::SaveDocumentAs(document, IDFile(env.Path("saved.indd"))), kSuccess);
        ASSERT_FALSE(document.GetDataBase()->IsModified());
    }
    // Sets the database's flag directly, so the document counts as changed without any edit or
    // command having run.
    void change() { document.GetDataBase()->SetModified(true); }
    bool askedToSaveFirst() {
        // Requires exactly one alert since the records were last cleared, so a second message
        // fails the check as surely as a wrong one.
        return alerts().size() == 1 && alerts()[0].kind == AlertKind::Error &&
               alerts()[0].message == "Save the document to disk before saving it to KARN.";
    }

    docfixture::DocumentBuilder builder;
    UIDRef document;
};

}  // namespace

TEST_F(BeforeServerSave, ANeverSavedDocumentIsRefusedEvenWithSavingOn) {
    // The preference cannot help here, since there is no file yet to save to; the user is asked to
    // choose one by saving first.
    saveBeforeServerSave(true);
    EXPECT_FALSE(inKARNUIUtils::checkForUnSavedDocument(document));
    EXPECT_TRUE(askedToSaveFirst()) << alerts().size();
}

TEST_F(BeforeServerSave, ASavedUnchangedDocumentMayGoAtOnce) {
    saveToDisk();
    // Switched off so that the approval cannot come from an automatic save: a document with a file
    // and no changes needs none.
    saveBeforeServerSave(false);
    EXPECT_TRUE(inKARNUIUtils::checkForUnSavedDocument(document));
    EXPECT_TRUE(alerts().empty());
}

TEST_F(BeforeServerSave, AChangedDocumentIsSavedFirstOnlyWhenThePreferenceSaysSo) {
    saveToDisk();
    change();
    saveBeforeServerSave(false);
    EXPECT_FALSE(inKARNUIUtils::checkForUnSavedDocument(document));
    EXPECT_TRUE(askedToSaveFirst());
    // The refusal must not save behind the user's back, so the document still counts as changed.
    // The second half relies on this and does not call change() again.
    EXPECT_TRUE(document.GetDataBase()->IsModified());

    // Drops the alert from the refused attempt; otherwise the check for no alerts below would
    // fail.
    session().ClearRecords();
    saveBeforeServerSave(true);
    EXPECT_TRUE(inKARNUIUtils::checkForUnSavedDocument(document));
    EXPECT_TRUE(alerts().empty());
    EXPECT_FALSE(document.GetDataBase()->IsModified());
}

TEST_F(BeforeServerSave, AFailedSaveIsReportedAndRefusesTheServerSave) {
    saveToDisk();
    change();
    saveBeforeServerSave(true);
    // Armed only after saveToDisk, because the failure applies to the next save and would
    // otherwise hit that one instead of the one under test.
    ASSERT_TRUE(DocFileHandlerImpl::FailNextSave(kFailure));
    const std::string logged =
        loggedWhile([&] { EXPECT_FALSE(inKARNUIUtils::checkForUnSavedDocument(document)); });
    // The numeric error code is expected in the log only, while the alert checked below carries
    // the host's reason in words.
    EXPECT_NE(logged.find("Process Command failed (" + std::to_string(kFailure) + " : "), std::string::npos) << logged;
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].kind, AlertKind::Error);
    // In words, with the host's reason; the command's code and text are the log's.
    EXPECT_EQ(alerts()[0].message, "The document was not saved:\nSave: injected failure");
    EXPECT_EQ(uitest::transportOrDeveloperText(alerts()[0].message), "");
    // In InDesign a global error code left set makes later commands fail, so it has to be cleared
    // once the user has been told.
    EXPECT_EQ(ErrorUtils::GetGlobalErrorCode(), kSuccess) << "cleared";
    // The changes are not on disk, so the document must still count as modified after the failed
    // save.
    EXPECT_TRUE(document.GetDataBase()->IsModified());
}

}  // namespace inkarnuiutilstest

namespace inkarnuiutilstest {
namespace {

// Two documents open, the second in front, and the host's active context over them.
class ActiveContextDocs : public UIPlugInFixture {
protected:
    // The order of building matters: the document built last is the one in front.
    ActiveContextDocs() {
        first = firstBuilder.Pages(1).Build();
        front = frontBuilder.Facing().Pages(3).Build();
    }
    // Asked for at each use and not kept, so a test gets the present context after changing the
    // front document or closing all.
    IActiveContext* context() { return GetActiveContext(); }
    void bringToFront(const UIDRef& document) {
        ASSERT_TRUE(session().GetApplication().SetFrontDocument(document.GetDataBase()));
    }
    // The spread and page the front layout window shows.
    std::pair<UID, UID> shown() {
        InterfacePtr<ILayoutControlData> layout(context()->GetContextView(), IID_ILAYOUTCONTROLDATA);
        // Without a layout window both UIDs are default ones, which do not match any page a test
        // expects.
        if (!layout) return {};
        return {layout->GetSpreadRef().GetUID(), layout->GetPage()};
    }

    docfixture::DocumentBuilder firstBuilder;
    docfixture::DocumentBuilder frontBuilder;
    UIDRef first;
    UIDRef front;
};

}  // namespace

TEST_F(ActiveContextDocs, TheFacadeIsThatOfTheContextsDocument) {
    ASSERT_NE(context(), nullptr);
    // Begins with the document already in front and then switches, so a facade kept from the first
    // pass would be noticed.
    for (const UIDRef& document : {front, first}) {
        bringToFront(document);
        InterfacePtr<IinKARNLogicDocCmd> facade(inKARNUIUtils::queryDocCommand(context()));
        ASSERT_TRUE(facade);
        EXPECT_EQ(facade.get(), InterfacePtr<IinKARNLogicDocCmd>(document, IID_IINKARNLOGICDOCCMD).get());
    }
    // A null context and, further down, a context with no document open end the same way: a null
    // facade and the same log entry.
    std::string logged = loggedWhile([] { EXPECT_EQ(inKARNUIUtils::queryDocCommand(nullptr), nullptr); });
    EXPECT_NE(logged.find(", doc\n"), std::string::npos) << logged;
    session().GetApplication().CloseAll();
    logged = loggedWhile([&] { EXPECT_EQ(inKARNUIUtils::queryDocCommand(context()), nullptr); });
    EXPECT_NE(logged.find(", doc\n"), std::string::npos) << logged;
}

TEST_F(ActiveContextDocs, TheDocumentDataIsThatOfTheContextsDocument) {
    dtpKARNDocDataHolder holder;
    holder.object = dtpKARNObjectRef(L"DOC-2", L"DTPDocument");
    inKARNUIUtils::setKARNDocData(holder);
    EXPECT_EQ(inKARNUIUtils::getKARNDocDataHolder().object, holder.object);
    bringToFront(first);
    // Empty because the data was stored with the other document only; bringing that one back finds
    // it unchanged.
    EXPECT_TRUE(inKARNUIUtils::getKARNDocDataHolder().object.empty());
    bringToFront(front);
    EXPECT_EQ(inKARNUIUtils::getKARNDocDataHolder().object, holder.object);

    // Without an active context: the empty holder, and nothing stored.
    Session::CurrentISession()->GetHostObject()->HideInterface(IID_IACTIVECONTEXT);
    const std::string logged = loggedWhile([] {
        EXPECT_TRUE(inKARNUIUtils::getKARNDocDataHolder().object.empty());
        // Tries to store an empty holder while the context is hidden. That DOC-2 is still read at
        // the end proves the call stored nothing.
        inKARNUIUtils::setKARNDocData(dtpKARNDocDataHolder());
    });
    // Must come before the final read, which needs the context again.
    Session::CurrentISession()->GetHostObject()->RevealInterface(IID_IACTIVECONTEXT);
    EXPECT_NE(logged.find(", activeContext\n"), std::string::npos) << logged;
    EXPECT_EQ(inKARNUIUtils::getKARNDocDataHolder().object, holder.object);
}

TEST_F(ActiveContextDocs, ScrollingShowsThePageWhoseShownNumberIsAsked) {
    // Pages 1, 2, 3 and, from the fourth, a section starting at 10: the fourth page is 10.
    docfixture::DocumentBuilder builder;
    // The section index counts from zero, so index 3 is the fourth page. The five pages therefore
    // show the numbers 1, 2, 3, 10 and 11.
    const UIDRef document = builder.Facing().Pages(5).Section(3, 10).Build();
    ASSERT_FALSE(document.IsNull()) << builder.GetLastError();
    // Despite its name the pair holds the spread first and then the page, the same order shown()
    // returns.
    const auto pageAndSpread = [&](int32_t index) {
        InterfacePtr<IHierarchy> hierarchy(UIDRef(document.GetDataBase(), builder.GetPage(index)), IID_IHIERARCHY);
        return std::make_pair(hierarchy ? hierarchy->GetSpreadUID() : UID(), builder.GetPage(index));
    };
    struct Case {
        int number;
        int32_t shows;  // page index
    };
    // A number no page shows keeps the page shown before.
    const Case cases[] = {{3, 2}, {10, 3}, {1, 0}, {11, 4}, {4, 4}, {0, 4}, {2, 1}, {-1, 1}};
    // Counts the spread-setting commands among all processed ones, so that a scroll that found
    // nothing can be told from one that went to the page already shown.
    const auto layoutCommands = [&] {
        const CommandRecords& processed = session().GetCommandProcessor().GetProcessedCommands();
        return std::count_if(processed.begin(), processed.end(),
                             [](const CommandRecord& record) { return record.cls == kSetSpreadCmdBoss; });
    };
    // The cases build on each other, so their order matters. After 11 shows index 4, neither 4 nor
    // 0 moves the view: the fourth page shows 10, so asking for 4 finds nothing. Then 2 moves to
    // index 1, and -1 stays there.
    for (const Case& c : cases) {
        inKARNUIUtils::scrollToPage(context(), c.number);
        EXPECT_EQ(shown(), pageAndSpread(c.shows)) << c.number;
    }
    // Of the eight cases, 3, 10, 1, 11 and 2 find a page, which makes five commands; 4, 0 and -1
    // issue none.
    EXPECT_EQ(layoutCommands(), 5) << "one command per page found";
    // Scrolling changes only the view, so it must leave nothing for the user to undo.
    EXPECT_EQ(session().GetCommandProcessor().GetUndoDepth(document.GetDataBase()), 0u);

    session().GetApplication().CloseAll();
    const std::string logged = loggedWhile([&] { inKARNUIUtils::scrollToPage(context(), 1); });
    EXPECT_NE(logged.find(", document\n"), std::string::npos) << logged;
}

TEST_F(ActiveContextDocs, TheStructurePaneIsToggledAndReadInTheFrontWindow) {
    // Both documents' windows are made before anything is toggled.
    bringToFront(first);
    EXPECT_FALSE(inKARNUIUtils::structureViewShown());
    bringToFront(front);
    EXPECT_FALSE(inKARNUIUtils::structureViewShown());
    // Ends with the pane shown, so that the front window differs from the other one when the two
    // are compared below.
    for (const bool expected : {true, false, true}) {
        inKARNUIUtils::toggleStructureView();
        EXPECT_EQ(inKARNUIUtils::structureViewShown(), expected);
    }
    bringToFront(first);
    EXPECT_FALSE(inKARNUIUtils::structureViewShown()) << "the other window's pane";
    bringToFront(front);
    EXPECT_TRUE(inKARNUIUtils::structureViewShown());

    // A pane that cannot tell its state counts as shown.
    InterfacePtr<IStructureUtils> utils(static_cast<IStructureUtils*>(session().QueryUtils(IID_ISTRUCTUREUTILS)));
    ASSERT_TRUE(utils);
    InterfacePtr<IControlView> pane(utils->QueryStructurePane());
    ASSERT_TRUE(pane);
    // Without this interface the pane can be neither read nor toggled; the reading falls back to
    // shown and logs the failed check.
    pane->GetHostObject()->HideInterface(IID_ISTRUCTURESHOWNSTATE);
    inKARNUIUtils::toggleStructureView();
    std::string logged = loggedWhile([] { EXPECT_TRUE(inKARNUIUtils::structureViewShown()); });
    EXPECT_NE(logged.find(", structureIsShown\n"), std::string::npos) << logged;
    pane->GetHostObject()->RevealInterface(IID_ISTRUCTURESHOWNSTATE);
    // The pane was shown before the interface was hidden. Had the toggle taken effect it would now
    // be hidden, so true proves the toggle did nothing.
    EXPECT_TRUE(inKARNUIUtils::structureViewShown()) << "hidden, the state could not be toggled";

    session().GetApplication().CloseAll();
    logged = loggedWhile([] {
        inKARNUIUtils::toggleStructureView();
        // With no document the answer is false, unlike the pane of unknown state above, which
        // counts as shown.
        EXPECT_FALSE(inKARNUIUtils::structureViewShown());
    });
    EXPECT_NE(logged.find(", logicDocCmd\n"), std::string::npos) << logged;
}

namespace {

// A front document bound to a server template, and the user's answer to the file chooser.
class TemplateToDocument : public ActiveContextDocs {
protected:
    // Object and parent are the same for each level, so the data level alone decides how
    // saveTemplateAsDocument treats the document.
    void bindAs(dtpKARNDocDataHolder::DataChoice level) {
        dtpKARNDocDataHolder holder;
        holder.dataLevel = level;
        holder.object = dtpKARNObjectRef(L"T-1", L"varel.ProductTemplate.InDesign");
        holder.parentObject = dtpKARNObjectRef(L"P-1", L"Publication");
        inKARNUIUtils::setKARNDocData(holder);
    }
    dtpKARNDocDataHolder data() { return InterfacePtr<IinKARNLogicDocCmd>(inKARNUIUtils::queryDocCommand())->getDocData(); }
    // Reads the document held in the front member, while data() goes through the active context.
    // The two agree as long as a test does not bring the first document forward.
    IDFile file() { return InterfacePtr<IDocument>(front, IID_IDOCUMENT)->GetFile(); }
    UserInteraction& user() { return session().GetUserInteraction(); }
};

}  // namespace

TEST_F(TemplateToDocument, EachTemplateKindBecomesAPlainDocumentUnderTheChosenFile) {
    // The same document goes through all passes; bindAs turns it back into a template after the
    // previous pass made it a plain document.
    for (const auto level : {dtpKARNDocDataHolder::PRODUCT_TEMPLATE, dtpKARNDocDataHolder::PAGE_TEMPLATE,
                             dtpKARNDocDataHolder::PUBLICATION_TEMPLATE, dtpKARNDocDataHolder::PRICE_TEMPLATE}) {
        SCOPED_TRACE(level);
        // Clears the earlier chooser and alert records, so that the counts below apply to this
        // pass alone.
        session().ClearRecords();
        bindAs(level);
        // The level is part of the name, so each pass chooses a different file and the one left
        // from the previous pass cannot satisfy the check.
        const IDFile chosen(env.Path("plain-" + std::to_string(level) + ".indd"));
        // The answer is queued first because the chooser opens and is answered inside the call.
        user().QueueFileChoice(chosen);
        inKARNUIUtils::saveTemplateAsDocument(context());
        ASSERT_EQ(user().GetFileChoosers().size(), 1u);
        // The proposed name stays the same from the second pass on, when the document already has
        // a file of its own.
        EXPECT_EQ(user().GetFileChoosers()[0].defaultName, "document");
        EXPECT_EQ(user().GetFileChoosers()[0].filters, (std::vector<FileFilter>{{"indd", "XML Files"}}));
        EXPECT_EQ(file(), chosen);
        // The document keeps its place for document and page data but loses its link to the
        // server: both the object and its parent are emptied.
        EXPECT_EQ(data().dataLevel, dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA);
        EXPECT_TRUE(data().object.objectID.empty() && data().object.objectTypeID.empty());
        EXPECT_TRUE(data().parentObject.objectID.empty() && data().parentObject.objectTypeID.empty());
        EXPECT_TRUE(alerts().empty());
    }
}

TEST_F(TemplateToDocument, CancellingTheChooserChangesNothing) {
    bindAs(dtpKARNDocDataHolder::PAGE_TEMPLATE);
    // An empty choice stands for the user cancelling the chooser.
    user().QueueFileChoice(std::nullopt);
    inKARNUIUtils::saveTemplateAsDocument(context());
    // Shows that the question was really put; without it, a call that returned early would pass
    // the remaining checks too.
    ASSERT_EQ(user().GetFileChoosers().size(), 1u);
    EXPECT_TRUE(file().IsEmpty());
    EXPECT_EQ(data().dataLevel, dtpKARNDocDataHolder::PAGE_TEMPLATE);
    EXPECT_EQ(data().object, dtpKARNObjectRef(L"T-1", L"varel.ProductTemplate.InDesign"));
    EXPECT_EQ(data().parentObject, dtpKARNObjectRef(L"P-1", L"Publication"));
}

TEST_F(TemplateToDocument, ADocumentThatIsNotATemplateIsRefusedWithTheAlert) {
    // The levels outside the four template kinds, including one with no data at all.
    for (const auto level : {dtpKARNDocDataHolder::NO_DATA, dtpKARNDocDataHolder::PAGE_DATA,
                             dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA}) {
        SCOPED_TRACE(level);
        session().ClearRecords();
        bindAs(level);
        inKARNUIUtils::saveTemplateAsDocument(context());
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(alerts()[0].kind, AlertKind::Modal);
        EXPECT_EQ(alerts()[0].message, "The front document is not a template.");
        EXPECT_EQ(alerts()[0].buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(alerts()[0].defaultButton, 1);
        EXPECT_EQ(alerts()[0].icon, 2);
        // The refusal comes before the file question, so the user is not asked to choose a file
        // for nothing.
        EXPECT_TRUE(user().GetFileChoosers().empty());
        EXPECT_TRUE(file().IsEmpty());
        EXPECT_EQ(data().dataLevel, level);
    }
    // A null context is a caller's error and not the user's, so it is looked for in the log.
    const std::string logged = loggedWhile([] { inKARNUIUtils::saveTemplateAsDocument(nullptr); });
    EXPECT_NE(logged.find(", pActiveContext\n"), std::string::npos) << logged;
}

}  // namespace inkarnuiutilstest
