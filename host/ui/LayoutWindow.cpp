/*
 * UIState keeps one layout window for each open document, made on first demand by FindLayoutWindow
 * and dropped by a later lookup once the document is closed. The active context and the structure
 * utilities start from the application's front document and go through UIState to reach its view
 * or pane. SetSpreadCmd changes the spread and page a layout shows, taking its target from the
 * command's item list and data interfaces. Methods named Query return a reference the caller must
 * release, while the Get methods of the context lend a pointer.
 */
#include "host/cmd/Command.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/HostImpl.h"
#include "host/core/InterfacePtr.h"
#include "host/core/ObjectModel.h"
#include "host/db/Database.h"
#include "host/doc/CommandRegistry.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILayerList.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/session/Application.h"
#include "host/session/ISession.h"
#include "host/session/Session.h"
#include "host/session/SessionIDs.h"
#include "host/ui/DragDrop.h"
#include "host/ui/IActiveContext.h"
#include "host/ui/IControlView.h"
#include "host/ui/ILayoutCmdData.h"
#include "host/ui/ISelection.h"
#include "host/ui/IStructureUtils.h"
#include "host/ui/UIState.h"

#include <iterator>

namespace {

// Without a session or a front document the result is an empty reference, which FindLayoutWindow
// answers with no window.
UIDRef FrontDocument() {
    Session* session = Session::Current();
    Database* db = session ? session->GetApplication().GetFrontDocument() : nullptr;
    return db ? UIDRef(db, db->GetRootUID()) : UIDRef();
}

class ActiveContext : public HostImpl<IActiveContext> {
public:
    using HostImpl<IActiveContext>::HostImpl;
    IDocument* GetContextDocument() const override {
        const UIDRef front = FrontDocument();
        if (front.GetDataBase() == nullptr) return nullptr;
        // The document's database holds it while the document is open.
        return InterfacePtr<IDocument>(front, IID_IDOCUMENT).get();
    }
    ISelectionManager* GetContextSelection() const override {
        Session* session = Session::Current();
        InterfacePtr<ISelectionManager> selection(
            static_cast<ISelectionManager*>(session ? session->QueryUtils(IID_ISELECTIONMANAGER) : nullptr));
        // The utilities object holds it as long as the session lives.
        return selection.get();
    }
    IControlView* GetContextView() const override {
        UIState* state = UIState::Current();
        // A view set with SetFrontView wins; only without one does the front document's layout
        // view stand in, and asking for it may create the layout window.
        if (state && state->GetFrontView()) return state->GetFrontView();
        InterfacePtr<IControlView> view(state ? state->QueryLayoutView(FrontDocument()) : nullptr);
        // The layout window holds it while the document is open.
        return view.get();
    }
};

class StructureUtils : public HostImpl<IStructureUtils> {
public:
    using HostImpl<IStructureUtils>::HostImpl;
    // The reference that UIState adds passes straight to the caller.
    IControlView* QueryStructurePane() const override {
        UIState* state = UIState::Current();
        return state ? state->QueryStructurePane(FrontDocument()) : nullptr;
    }
};

// The pane's shown state and its widget's visibility are one.
class StructureShownState : public HostImpl<IStructureShownState> {
public:
    using HostImpl<IStructureShownState>::HostImpl;
    int32_t GetState() const override { return fState; }
    void SetState(int32_t state) override {
        // Any value other than kShown is stored as kHidden, so GetState returns one of these two.
        fState = state == kShown ? kShown : kHidden;
        // The view is looked up on this same object, so the state works on whichever widget
        // carries it; without a view only the state changes.
        InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
        if (view) view->Show(fState == kShown);
    }

private:
    int32_t fState = kHidden;
};

class LayoutCmdData : public HostImpl<ILayoutCmdData> {
public:
    using HostImpl<ILayoutCmdData>::HostImpl;
    void Set(const UIDRef& document, ILayoutControlData* layout) override {
        fDocument = document;
        // The new reference is taken before reset lets go of the old one. Setting the same layout
        // again could otherwise release its last reference before it is stored.
        if (layout) layout->AddRef();
        fLayout.reset(layout);
    }
    UIDRef GetDocument() const override { return fDocument; }
    ILayoutControlData* GetLayoutControlData() const override { return fLayout.get(); }

private:
    UIDRef fDocument;
    InterfacePtr<ILayoutControlData> fLayout;
};

// All checks come before the one call that changes the layout, so a command that fails sets the
// global error code and leaves the shown spread and page as they were.
class SetSpreadCmd : public Command {
public:
    using Command::Command;
    void Do() override {
        InterfacePtr<ILayoutCmdData> data(this, IID_ILAYOUTCMDDATA);
        InterfacePtr<IUIDData> pageData(this, IID_IUIDDATA);
        ILayoutControlData* layout = data ? data->GetLayoutControlData() : nullptr;
        const UIDList& items = GetItemList();
        // Exactly one item is expected, the spread, and it must lie in the same database as the
        // document given with the layout; a spread of another document is refused.
        if (!layout || !pageData || items.Length() != 1 || items.GetDataBase() == nullptr ||
            items.GetDataBase() != data->GetDocument().GetDataBase()) {
            ErrorUtils::SetGlobalErrorCode(kFailure);
            return;
        }
        const UIDRef spreadRef = items.GetRef(0);
        InterfacePtr<ISpread> spread(spreadRef, IID_ISPREAD);
        UID page = pageData->Get().GetUID();
        // An unset page means the spread's first page. A spread without pages leaves it unset, to
        // be judged by the position test below.
        if (spread && page == UID() && spread->GetNumPages() > 0) page = spread->GetNthPageUID(0);
        // A negative position means the page is not on this spread. Master spreads are refused
        // even when the page fits.
        if (!spread || spread->IsMasterSpread() || spread->GetPagePosition(page) < 0) {
            ErrorUtils::SetGlobalErrorCode(kFailure);
            return;
        }
        layout->SetSpreadAndPage(spreadRef, page);
    }
};

}  // namespace

IActiveContext* GetActiveContext() {
    ISession* session = Session::CurrentISession();
    InterfacePtr<IActiveContext> context(session, IID_IACTIVECONTEXT);
    // The session object holds it as long as the session lives.
    return context.get();
}

// Returns the stored window, creating it if needed, or null when there is no session, the document
// is not open or a widget cannot be made. The pointer leads into the map and a later call may
// erase closed documents' entries, so use it at once rather than keep it.
UIState::LayoutWindow* UIState::FindLayoutWindow(const UIDRef& document) {
    Session* session = Session::Current();
    if (!session) return nullptr;
    const Application& application = session->GetApplication();
    // Closed documents are swept out on each lookup, whichever document is asked for, which
    // releases the window's references to its view and pane.
    std::erase_if(fLayoutWindows, [&](const auto& window) { return !application.IsOpen(window.second.document); });
    Database* db = document.GetDataBase();
    if (db == nullptr || !application.IsOpen(db)) return nullptr;
    auto found = fLayoutWindows.find(db->GetSerial());
    if (found != fLayoutWindows.end()) return &found->second;

    ObjectModel& model = session->GetObjectModel();
    // The window is built as a local and enters the map only when complete, so an early return
    // stores nothing and the next lookup tries again.
    LayoutWindow window;
    window.document = db;
    // CreateObject's result is handed to reset without AddRef: the window takes over the reference
    // that came with the new object.
    window.view.reset(static_cast<IControlView*>(model.CreateObject(kLayoutViewWidgetClass, IID_ICONTROLVIEW)));
    window.structurePane.reset(
        static_cast<IControlView*>(model.CreateObject(kStructurePaneWidgetClass, IID_ICONTROLVIEW)));
    if (!window.view || !window.structurePane) return nullptr;
    const UIDRef root(db, db->GetRootUID());
    InterfacePtr<ILayoutControlData> shown(window.view, IID_ILAYOUTCONTROLDATA);
    // The document is set first, before the spread, page and active layer that belong to it.
    shown->SetDocument(root);
    InterfacePtr<IPageList> pages(root, IID_IPAGELIST);
    if (pages && pages->GetPageCount() > 0) {
        const UID first = pages->GetNthPageUID(0);
        // The starting spread is found from the first page through its hierarchy. A document
        // without pages keeps the layout data's initial spread and page.
        InterfacePtr<IHierarchy> hierarchy(UIDRef(db, first), IID_IHIERARCHY);
        if (hierarchy) shown->SetSpreadAndPage(UIDRef(db, hierarchy->GetSpreadUID()), first);
    }
    // New items go on the first user layer until the user makes another active.
    if (InterfacePtr<ILayerList> layers(root, IID_ILAYERLIST); layers)
        for (UID layer : layers->GetLayers())
            if (InterfacePtr<IDocumentLayer> data(UIDRef(db, layer), IID_IDOCUMENTLAYER); data && data->IsUserLayer()) {
                // The search stops at the first match: with a non-user layer followed by two user
                // layers, the second in the list becomes active.
                shown->SetActiveLayer(layer);
                break;
            }
    InterfacePtr<IStructureShownState> pane(window.structurePane, IID_ISTRUCTURESHOWNSTATE);
    // Going through SetState hides the widget as well, so the stored state and the visibility
    // agree from the start.
    pane->SetState(IStructureShownState::kHidden);
    return &fLayoutWindows.emplace(db->GetSerial(), std::move(window)).first->second;
}

IControlView* UIState::QueryLayoutView(const UIDRef& document) {
    LayoutWindow* window = FindLayoutWindow(document);
    if (!window) return nullptr;
    // One reference goes to the caller, while the window keeps its own.
    window->view->AddRef();
    return window->view.get();
}

// Null clears the front view, after which GetContextView falls back to the front document's layout
// view. As in LayoutCmdData::Set, the new reference is taken before the old is dropped.
void UIState::SetFrontView(IControlView* view) {
    if (view) view->AddRef();
    fFrontView.reset(view);
}

IControlView* UIState::QueryStructurePane(const UIDRef& document) {
    LayoutWindow* window = FindLayoutWindow(document);
    if (!window) return nullptr;
    window->structurePane->AddRef();
    return window->structurePane.get();
}

// Returns whether there was a pane to toggle, not whether it is now shown. If the lookup has just
// created the window, its pane starts hidden, so this first toggle shows it.
bool UIState::ToggleStructurePane() {
    LayoutWindow* window = FindLayoutWindow(FrontDocument());
    if (!window) return false;
    InterfacePtr<IStructureShownState> pane(window->structurePane, IID_ISTRUCTURESHOWNSTATE);
    if (!pane) return false;
    pane->SetState(pane->GetState() == IStructureShownState::kShown ? IStructureShownState::kHidden
                                                                     : IStructureShownState::kShown);
    return true;
}

void RegisterLayoutWindowClasses(ObjectModel& model) {
    model.RegisterImplementation(kActiveContextImpl, "kActiveContextImpl", &MakeImplementation<ActiveContext>);
    // Both session classes get the active context, so GetActiveContext finds it on either kind of
    // session.
    model.AddInterfaces(kSessionClass, {{IID_IACTIVECONTEXT, kActiveContextImpl}});
    model.AddInterfaces(kServerSessionClass, {{IID_IACTIVECONTEXT, kActiveContextImpl}});
    model.RegisterImplementation(kStructureUtilsImpl, "kStructureUtilsImpl", &MakeImplementation<StructureUtils>);
    model.AddInterfaces(kUtilsClass, {{IID_ISTRUCTUREUTILS, kStructureUtilsImpl}});
    model.RegisterImplementation(kStructureShownStateImpl, "kStructureShownStateImpl",
                                 &MakeImplementation<StructureShownState>);
    model.RegisterImplementation(kLayoutCmdDataImpl, "kLayoutCmdDataImpl", &MakeImplementation<LayoutCmdData>);
    // SetSpreadCmd reads its page from the IUIDData listed here and its layout from the
    // ILayoutCmdData added below; without either it fails.
    RegisterCommands(model, {{kSetSpreadCmdBoss, kSetSpreadCmdImpl, "kSetSpreadCmdBoss",
                              &MakeImplementation<SetSpreadCmd>, {IID_IBOOLDATA, IID_IUIDDATA}}});
    model.AddInterfaces(kSetSpreadCmdBoss, {{IID_ILAYOUTCMDDATA, kLayoutCmdDataImpl}});
}
