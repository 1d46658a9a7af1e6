// The active context over the front document, the layout windows of open documents with the
// page they show and their structure panes, the layout command that brings a page into view
// and the save-file chooser.

#include "host/cmd/CmdUtils.h"
#include "host/cmd/CommandProcessor.h"
#include "host/cmd/ErrorUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/HostObject.h"
#include "host/core/InterfacePtr.h"
#include "host/core/ObjectModel.h"
#include "host/db/Database.h"
#include "host/db/UIDList.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IDocument.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/DocumentSession.h"
#include "host/session/Application.h"
#include "host/session/Session.h"
#include "host/session/StringTables.h"
#include "host/session/UserInteraction.h"
#include "host/ui/CDialogController.h"
#include "host/ui/DragDrop.h"
#include "host/ui/IActionComponent.h"
#include "host/ui/IDialog.h"
#include "host/ui/IActiveContext.h"
#include "host/ui/IControlView.h"
#include "host/ui/ILayoutCmdData.h"
#include "host/ui/ILayoutUIUtils.h"
#include "host/ui/ISelection.h"
#include "host/ui/IStructureUtils.h"
#include "host/ui/OpenFileChooser.h"
#include "host/ui/SaveFileChooser.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UIState.h"
#include "host/ui/UserDriver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace activecontexttest {
namespace {

// The session member exists before the constructor body runs, so the UI classes are registered
// before a test builds a document or asks for a window.
class ActiveContext : public ::testing::Test {
protected:
    ActiveContext() { RegisterUIClasses(session().GetObjectModel()); }
    Session& session() { return env.GetSession(); }
    UIState& ui() { return *UIState::Current(); }

    // The spread and page a document's layout view shows.
    std::pair<UID, UID> shown(const UIDRef& document) {
        InterfacePtr<IControlView> view(ui().QueryLayoutView(document));
        InterfacePtr<ILayoutControlData> layout(view, IID_ILAYOUTCONTROLDATA);
        // Without a layout view the result is a pair of default UIDs.
        if (!layout) return {};
        return {layout->GetSpreadRef().GetUID(), layout->GetPage()};
    }
    int32_t paneState(const UIDRef& document) {
        InterfacePtr<IControlView> pane(ui().QueryStructurePane(document));
        InterfacePtr<IStructureShownState> state(pane, IID_ISTRUCTURESHOWNSTATE);
        // The -1 stands for a document that has no pane or a pane without this state.
        return state ? state->GetState() : -1;
    }
    // The layout command as a plug-in makes it: the spread, the view's data, the page.
    ErrorCode bringIntoView(const UIDRef& document, const UIDRef& spread, UID page) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetSpreadCmdBoss));
        EXPECT_TRUE(command);
        // ASSERT_TRUE needs a function returning void, so the failure is noted by EXPECT_TRUE and
        // the method leaves here before using the null command.
        if (!command) return kFailure;
        InterfacePtr<IControlView> view(ui().QueryLayoutView(document));
        InterfacePtr<ILayoutControlData> layout(view, IID_ILAYOUTCONTROLDATA);
        command->SetItemList(UIDList(spread));
        InterfacePtr<IBoolData>(command, IID_IBOOLDATA)->Set(false);
        InterfacePtr<ILayoutCmdData>(command, IID_ILAYOUTCMDDATA)->Set(document, layout);
        // The page is always paired with the spread's database. A default UID is passed on as it
        // is and means that no page was named.
        InterfacePtr<IUIDData>(command, IID_IUIDDATA)->Set(UIDRef(spread.GetDataBase(), page));
        const ErrorCode code = CmdUtils::ProcessCommand(command);
        // The result is kept first, then the global error code is cleared, so that a refused
        // command does not carry its error into the next call of the same test.
        ErrorUtils::ResetGlobalErrorCode();
        return code;
    }

    docfixture::DocumentSession env;
};

}  // namespace

TEST_F(ActiveContext, TheContextFollowsTheFrontDocumentAndEachDocumentKeepsItsWindow) {
    IActiveContext* context = GetActiveContext();
    ASSERT_NE(context, nullptr);
    // With no document open the context itself exists and has a selection, but its document and
    // view are null.
    EXPECT_EQ(context->GetContextDocument(), nullptr);
    EXPECT_EQ(context->GetContextView(), nullptr);
    ASSERT_NE(context->GetContextSelection(), nullptr);
    InterfacePtr<ISelectionManager> selection(static_cast<ISelectionManager*>(session().QueryUtils(IID_ISELECTIONMANAGER)));
    EXPECT_EQ(context->GetContextSelection(), selection.get());

    docfixture::DocumentBuilder first;
    const UIDRef one = first.Pages(2).Build();
    docfixture::DocumentBuilder second;
    const UIDRef two = second.Pages(1).Build();
    // Goes from the newer document to the older, so the front document really changes and the
    // first one is left in front at the end.
    for (const UIDRef& front : {two, one}) {
        ASSERT_TRUE(session().GetApplication().SetFrontDocument(front.GetDataBase()));
        EXPECT_EQ(context->GetContextDocument(), InterfacePtr<IDocument>(front, IID_IDOCUMENT).get());
        InterfacePtr<ILayoutControlData> layout(context->GetContextView(), IID_ILAYOUTCONTROLDATA);
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->GetDocument(), front);
        // Asking the UI state for the document's view gives the same object the context holds, not
        // a new one.
        InterfacePtr<IControlView> again(ui().QueryLayoutView(front));
        EXPECT_EQ(again.get(), context->GetContextView()) << "one window per document";
    }
    // A window shows its document's first page when it is made.
    EXPECT_EQ(shown(one), std::make_pair(first.GetSpread(0), first.GetPage(0)));

    // A closed document's window goes with it: the host lets go of its view.
    InterfacePtr<IControlView> kept(ui().QueryLayoutView(two));
    ASSERT_TRUE(kept);
    // One reference is the host's and the other is kept's. Holding the view here also keeps it
    // alive past the closing, so the count can still be read.
    EXPECT_EQ(kept->GetHostObject()->GetRefCount(), 2);
    ASSERT_TRUE(session().GetApplication().CloseDocument(two.GetDataBase()));
    EXPECT_EQ(InterfacePtr<IControlView>(ui().QueryLayoutView(two)).get(), nullptr);
    EXPECT_EQ(InterfacePtr<IControlView>(ui().QueryStructurePane(two)).get(), nullptr);
    EXPECT_EQ(kept->GetHostObject()->GetRefCount(), 1);
}

TEST_F(ActiveContext, TheLayoutCommandBringsAPageOfTheDocumentIntoViewAndNothingElse) {
    docfixture::DocumentBuilder builder;
    // Facing pages put page 0 alone on spread 0, pages 1 and 2 on spread 1 and page 3 on a later
    // spread. The cases below depend on this layout.
    const UIDRef document = builder.Facing().Pages(4).Build();
    docfixture::DocumentBuilder other;
    const UIDRef elsewhere = other.Pages(1).Build();
    // The other document was built last, so this one is put in front explicitly.
    ASSERT_TRUE(session().GetApplication().SetFrontDocument(document.GetDataBase()));
    Database* db = document.GetDataBase();
    const UIDRef middle(db, builder.GetSpread(1));

    // One call of the layout command: the spread and page given, whether it succeeds, and the
    // spread and page the window shows afterwards.
    struct Case {
        const char* what;
        UIDRef spread;
        UID page;
        bool made;
        std::pair<UID, UID> shows;
    };
    // What a refused command has to leave in view. It is the same spread and page that the loop
    // sets before each case.
    const std::pair<UID, UID> before{builder.GetSpread(0), builder.GetPage(0)};
    const Case cases[] = {
        {"a page on the spread", middle, builder.GetPage(2), true, {middle.GetUID(), builder.GetPage(2)}},
        {"no page: the spread's first", middle, UID(), true, {middle.GetUID(), builder.GetPage(1)}},
        {"a page of another spread", middle, builder.GetPage(3), false, before},
        {"a spread of another document", UIDRef(elsewhere.GetDataBase(), other.GetSpread(0)), other.GetPage(0), false,
         before},
        {"not a spread", UIDRef(db, builder.GetPage(0)), builder.GetPage(0), false, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Going back to the first page before each case makes a refused command that still moved
        // the view show up, and keeps the second case from passing on what the first one left
        // behind.
        ASSERT_EQ(bringIntoView(document, UIDRef(db, builder.GetSpread(0)), builder.GetPage(0)), kSuccess);
        EXPECT_EQ(bringIntoView(document, c.spread, c.page) == kSuccess, c.made);
        EXPECT_EQ(shown(document), c.shows);
    }
    // Ten commands have been processed by now, two for each of the five cases, and none is on the
    // undo stack.
    EXPECT_EQ(session().GetCommandProcessor().GetUndoDepth(db), 0u) << "what a window shows is not undone";
    EXPECT_FALSE(db->IsModified());
}

// The layout utilities give the page a layout view shows, and no page for any other view; a
// window put in front of the layout window makes its view the context's until it goes again.
TEST_F(ActiveContext, TheCurrentPageIsTheLayoutViewsAndAnotherWindowInFrontShowsNone) {
    docfixture::DocumentBuilder builder;
    const UIDRef document = builder.Facing().Pages(4).Build();
    ASSERT_TRUE(session().GetApplication().SetFrontDocument(document.GetDataBase()));
    Database* db = document.GetDataBase();
    InterfacePtr<ILayoutUIUtils> utils(static_cast<ILayoutUIUtils*>(session().QueryUtils(IID_ILAYOUTUIUTILS)));
    ASSERT_TRUE(utils);
    IActiveContext* context = GetActiveContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(utils->GetCurrentPage(context->GetContextView()), builder.GetPage(0)) << "the first page when made";
    ASSERT_EQ(bringIntoView(document, UIDRef(db, builder.GetSpread(1)), builder.GetPage(2)), kSuccess);
    EXPECT_EQ(utils->GetCurrentPage(context->GetContextView()), builder.GetPage(2));

    InterfacePtr<IControlView> pane(ui().QueryStructurePane(document));
    ASSERT_TRUE(pane);
    // Puts the structure pane in front without changing the front document. The context's view
    // becomes the pane, which has no page to give.
    ui().SetFrontView(pane);
    EXPECT_EQ(context->GetContextView(), pane.get());
    EXPECT_EQ(utils->GetCurrentPage(context->GetContextView()), UID()) << "no layout view";
    EXPECT_EQ(utils->GetCurrentPage(nullptr), UID());
    // Null takes the override away, and the context falls back to the front document's layout
    // view.
    ui().SetFrontView(nullptr);
    InterfacePtr<IControlView> layout(ui().QueryLayoutView(document));
    EXPECT_EQ(context->GetContextView(), layout.get());
    // The layout view kept its page while the pane was in front: it is still page 2 and not the
    // first page again.
    EXPECT_EQ(utils->GetCurrentPage(context->GetContextView()), builder.GetPage(2));
}

TEST_F(ActiveContext, TheStructureActionShowsAndHidesTheFrontWindowsPaneOnly) {
    // Before a document is open the action has no window to work on, and DoAction reports that by
    // returning false.
    EXPECT_FALSE(ui().DoAction(kToggleStructureViewActionID, nullptr)) << "no layout window";
    docfixture::DocumentBuilder first;
    const UIDRef one = first.Pages(1).Build();
    docfixture::DocumentBuilder second;
    const UIDRef two = second.Pages(1).Build();
    EXPECT_EQ(paneState(one), IStructureShownState::kHidden);
    EXPECT_EQ(paneState(two), IStructureShownState::kHidden);

    InterfacePtr<IStructureUtils> utils(static_cast<IStructureUtils*>(session().QueryUtils(IID_ISTRUCTUREUTILS)));
    ASSERT_TRUE(utils);
    // Both panes start hidden, so three toggles give shown, hidden, shown. The second document is
    // in front because it was built last, and its pane is left shown for the check at the end of
    // the test.
    for (const int32_t expected : {IStructureShownState::kShown, IStructureShownState::kHidden,
                                   IStructureShownState::kShown}) {
        EXPECT_TRUE(ui().DoAction(kToggleStructureViewActionID, nullptr));
        EXPECT_EQ(paneState(two), expected);
        EXPECT_EQ(paneState(one), IStructureShownState::kHidden);
        // This query takes no document: it finds the pane through the front window, and has to
        // give the same object as asking for that document by name.
        InterfacePtr<IControlView> pane(utils->QueryStructurePane());
        ASSERT_TRUE(pane);
        EXPECT_EQ(pane->IsVisible(), expected == IStructureShownState::kShown);
        EXPECT_EQ(pane.get(), InterfacePtr<IControlView>(ui().QueryStructurePane(two)).get());
    }
    ASSERT_TRUE(session().GetApplication().SetFrontDocument(one.GetDataBase()));
    // After the switch the toggle works on the first document's pane, hidden until now. The second
    // stays shown, so the state belongs to a document's window and not to the session.
    EXPECT_TRUE(ui().DoAction(kToggleStructureViewActionID, nullptr));
    EXPECT_EQ(paneState(one), IStructureShownState::kShown);
    EXPECT_EQ(paneState(two), IStructureShownState::kShown);
}

TEST_F(ActiveContext, TheSaveFileChooserTakesTheQueuedChoiceAndCancelsWithoutOne) {
    session().GetStringTables().AddTranslation("k.filter", "Documents");
    UserInteraction& user = session().GetUserInteraction();
    user.QueueFileChoice(IDFile(env.Path("chosen.indd")));
    // An empty optional is a user who cancels. Two choices are queued for three dialogs: the first
    // takes the path, the second is cancelled, and the third finds the queue empty and ends like a
    // cancelled one.
    user.QueueFileChoice(std::nullopt);
    const std::string expected[] = {env.Path("chosen.indd"), "", ""};
    for (const std::string& path : expected) {
        // A new chooser each round, so an earlier choice cannot be mistaken for the current one.
        SaveFileChooser chooser;
        chooser.SetFilename(PMString("document"));
        chooser.AddFilter(PMString("indd"), PMString("k.filter"));
        chooser.ShowDialog();
        EXPECT_EQ(chooser.IsChosen(), !path.empty());
        EXPECT_EQ(chooser.GetIDFile().GetPath(), path);
    }
    // Cancelled dialogs are recorded as well, in the order they were shown, with an empty chosen
    // file.
    ASSERT_EQ(user.GetFileChoosers().size(), 3u);
    EXPECT_EQ(user.GetFileChoosers()[0].defaultName, "document");
    // The filter keeps its extension as given, while its name goes through the string table:
    // "k.filter" is recorded as "Documents".
    EXPECT_EQ(user.GetFileChoosers()[0].filters, (std::vector<FileFilter>{{"indd", "Documents"}}));
    EXPECT_EQ(user.GetFileChoosers()[0].chosen.GetPath(), env.Path("chosen.indd"));
    EXPECT_TRUE(user.GetFileChoosers()[2].chosen.IsEmpty());
}

TEST_F(ActiveContext, TheOpenFileChooserTakesTheQueuedChoiceUnderItsTranslatedTitle) {
    session().GetStringTables().AddTranslation("k.open", "Choose a document");
    session().GetStringTables().AddTranslation("k.filter", "Documents");
    UserInteraction& user = session().GetUserInteraction();
    user.QueueFileChoice(IDFile(env.Path("other.indd")));
    // One choice is queued for two dialogs, so the second ends without a file.
    const std::string expected[] = {env.Path("other.indd"), ""};
    for (const std::string& path : expected) {
        OpenFileChooser chooser;
        chooser.SetTitle(PMString("k.open"));
        chooser.AddFilter(PMString("indd"), PMString("k.filter"));
        chooser.ShowDialog();
        EXPECT_EQ(chooser.IsChosen(), !path.empty());
        EXPECT_EQ(chooser.GetIDFile().GetPath(), path);
    }
    ASSERT_EQ(user.GetFileChoosers().size(), 2u);
    // For an open dialog the record's defaultName holds the translated title; for a save dialog it
    // holds the file name.
    EXPECT_EQ(user.GetFileChoosers()[0].defaultName, "Choose a document");
    EXPECT_EQ(user.GetFileChoosers()[0].filters, (std::vector<FileFilter>{{"indd", "Documents"}}));
}

}  // namespace activecontexttest

namespace activecontexttest {
namespace {

// What an action component and a dialog controller were given.
std::vector<IActiveContext*> gContexts;

// Notes the context it is given, so the test can compare it with the active one after the action
// has run.
class ContextAction : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void DoAction(IActiveContext* context, ActionID, IControlView*) override { gContexts.push_back(context); }
};

// Adds one entry for each of the three dialog steps. A confirmed dialog goes through filling,
// validating and applying, and so leaves three entries.
class ContextController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields(IActiveContext* context) override { gContexts.push_back(context); }
    WidgetID ValidateDialogFields(IActiveContext* context) override {
        gContexts.push_back(context);
        // The default widget ID reports that no field is at fault, which lets the confirmation go
        // on to ApplyDialogFields.
        return kDefaultWidgetId;
    }
    void ApplyDialogFields(IActiveContext* context, WidgetID) override { gContexts.push_back(context); }
};

// The plug-in resources in the tests name these implementations by number, as 0x7e10 and 0x7e11,
// so a change here has to be made in those strings too.
constexpr ImplementationID kContextActionImpl{0x7E10};
constexpr ImplementationID kContextControllerImpl{0x7E11};

// Adds an action component and a dialog controller that note the context they are called with.
// Both are registered in the constructor because the tests load resources that refer to them.
class GivenTheContext : public ActiveContext {
protected:
    GivenTheContext() {
        // The list is global and outlives a test, so it is emptied before use; the entry count
        // below relies on that.
        gContexts.clear();
        ObjectModel& model = session().GetObjectModel();
        model.RegisterImplementation(kContextActionImpl, "action", &MakeImplementation<ContextAction>);
        model.RegisterImplementation(kContextControllerImpl, "controller", &MakeImplementation<ContextController>);
    }
    // Runs before the base class gives up its session, so the noted pointers are dropped while
    // that session still exists.
    ~GivenTheContext() override { gContexts.clear(); }
};

}  // namespace

TEST_F(GivenTheContext, MenuActionsAndDialogControllersWorkInTheActiveContext) {
    std::string fault;
    // The first resource describes view 70 as a dialog with the noting controller and a button;
    // the second binds action 0x95 to the noting component. A failed load puts its reason in
    // fault.
    ASSERT_TRUE(ui().LoadPlugInResources(
        {{"d.view", "view 70\ndialog 0 frame 0 0 100 50 controller 0x7e11\n  button 0x602 frame 0 0 40 20\n"},
         {"a.actions", "action 0x95 component 0x7e10 menu \"Main:Test\"\n"}},
        fault))
        << fault;
    ASSERT_TRUE(ui().DoAction(ActionID(0x95), nullptr));
    // The driver acts for the user when the dialog opens, so it has to be set before Open. Here it
    // confirms at once.
    ui().SetDialogDriver(70, [](IDialog& dialog) { dialog.ConfirmDialog(); });
    InterfacePtr<IDialog> dialog(ui().CreateNewDialog(70));
    ASSERT_TRUE(dialog);
    dialog->Open(true);
    // One entry from the menu action and three from the controller.
    ASSERT_EQ(gContexts.size(), 4u);
    for (IActiveContext* context : gContexts) EXPECT_EQ(context, GetActiveContext());
    // The comparison above would also hold if all the pointers were null; this rules that out.
    EXPECT_NE(GetActiveContext(), nullptr);
}

TEST_F(GivenTheContext, APlugInCannotTakeTheHostsOwnAction) {
    std::string fault;
    // The action number is one the host already defines, so the load is refused. The message names
    // the resource, the line and the action, with the number in lower-case hexadecimal.
    EXPECT_FALSE(ui().LoadPlugInResources({{"a.actions", "action 0x1333D component 0x7e10 menu \"Main:Structure\"\n"}},
                                          fault));
    EXPECT_EQ(fault, "a.actions: line 1: the action 0x1333d is also defined by the host");
}

}  // namespace activecontexttest
