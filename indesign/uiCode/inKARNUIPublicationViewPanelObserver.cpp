/*
 * Carries a selection in the publication tree, and the variant picked for it, to the planned-page
 * view, the preview and the document. Update sorts incoming messages: a new front document
 * re-attaches the observer, changes of item data wait for an idle task, and tree or drop-down
 * messages are handled at once and end in showChosenVariant. buildVariantSelectionDropdown fills
 * the list on screen and fVariantOptions in step, so a drop-down index is also an index into that
 * vector. AutoAttach has to run first, as it activates the widget wrappers that the other methods
 * use.
 */
#include "indesign/uiCode/inKARNUIPublicationViewPanelObserver.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/ui/dtpPublicationTreeController.h"
#include "generic/ui/dtpPublicationTreeModel.h"
#include "generic/ui/dtpVariantHierarchyModel.h"
#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "host/session/Application.h"
#include "host/session/ISubject.h"
#include "host/session/Session.h"
#include "host/ui/IControlView.h"
#include "host/ui/ITreeView.h"
#include "host/ui/IActiveContext.h"
#include "host/ui/UIState.h"
#include "host/doc/IDocument.h"
#include "host/session/IWorkspace.h"
#include "host/session/SessionIDs.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/uiCode/IinKARNPagePreviewData.h"
#include "indesign/uiCode/IinKARNPlannedPageData.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNPublicationViewUtils.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUIUtils.h"

namespace {
using PanelTreeModel = dtpPublicationTreeModel;
using PanelTreeNode = dtpPublicationTreeNodeValue;

bool panelHasFrontDocument() {
    Session* session = Session::Current();
    return session && session->GetApplication().GetFrontDocument();
}

// The idle task that tells the gathered changes of the front document's items.
constexpr const char* kLazyTask = "inKARNUIPublicationViewPanelObserver";

// The subject of an open document's workspace; null when it is not open (then its subject
// went with it) or cannot be reached.
ISubject* queryWorkspaceSubject(Database* document) {
    Session* session = Session::Current();
    // The pointer may belong to a closed document, so IsOpen is asked before anything is read
    // through it.
    if (!document || !session || !session->GetApplication().IsOpen(document)) return nullptr;
    InterfacePtr<IDocument> doc(UIDRef(document, document->GetRootUID()), IID_IDOCUMENT);
    InterfacePtr<IWorkspace> workspace(doc ? doc->GetDocWorkspace() : UIDRef(), IID_IWORKSPACE);
    // The reference that QueryInterface adds passes to the caller; attachToFrontDoc and
    // detachFromDoc both hold it in an InterfacePtr.
    return static_cast<ISubject*>(workspace ? workspace->QueryInterface(IID_ISUBJECT) : nullptr);
}
}  // namespace

void inKARNUIPublicationViewPanelObserver::AutoAttach() {
    const ObserverIPanelControlDataAdaptor adaptor(this);
    fVariantDropDown.activate(adaptor);
    fVariantDropDown.attachObserver(adaptor, IID_ISTRINGLISTCONTROLDATA);
    fTree.activate(adaptor);
    fTree.attachObserver(adaptor, IID_ITREEVIEWCONTROLLER);
    // The label, the pages area and the planned-page widget are only activated: the observer works
    // on them but takes no messages from them.
    fVariantLabel.activate(adaptor);
    fPagesArea.activate(adaptor);
    fPlannedPageWidget.activate(adaptor);
    InterfacePtr<ISubject> context(GetActiveContext(), IID_ISUBJECT);
    if (context) {
        context->AttachObserver(this, IID_IACTIVECONTEXTCHANGES);
        // Remembered so that AutoDetach undoes only an attachment that was made.
        fAttachedToContext = true;
    }
    // Takes in the document already in front, without waiting for a context message.
    attachToFrontDoc();
}

void inKARNUIPublicationViewPanelObserver::AutoDetach() {
    if (fAttachedToContext) {
        InterfacePtr<ISubject> context(GetActiveContext(), IID_ISUBJECT);
        if (context) context->DetachObserver(this, IID_IACTIVECONTEXTCHANGES);
        fAttachedToContext = false;
    }
    detachFromDoc();
    const ObserverIPanelControlDataAdaptor adaptor(this);
    fVariantDropDown.detachObserver(adaptor, IID_ISTRINGLISTCONTROLDATA);
    fTree.detachObserver(adaptor, IID_ITREEVIEWCONTROLLER);
    fVariantLabel.deactivate();
    fVariantDropDown.deactivate();
    fPagesArea.deactivate();
    fPlannedPageWidget.deactivate();
}

void inKARNUIPublicationViewPanelObserver::attachToFrontDoc() {
    // Comes first because the next lines overwrite fFrontDocument, which names the document to
    // detach from.
    detachFromDoc();
    Session* session = Session::Current();
    // Null is a valid state here: the drop-down is then emptied and hidden, and no workspace is
    // observed.
    fFrontDocument = session ? session->GetApplication().GetFrontDocument() : nullptr;
    if (fFrontDocument) {
        // The host tells each change at once; a mount sets the data of many items, so they
        // are gathered and told once the host is idle (LazyUpdate).
        InterfacePtr<ISubject> workspace(queryWorkspaceSubject(fFrontDocument));
        if (!workspace) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "workspace");
            return;
        }
        workspace->AttachObserver(this, IID_IINKARNPAGEITEMDATA);
    }
    // The old choice is not kept, since its index may belong to another document's list.
    buildVariantSelectionDropdown(false);
    dtpKARNPublicationViewUtils::frontDocumentChanged();
    // Nothing is chosen in the new list: the cells show no variant.
    showChosenVariant();
}

void inKARNUIPublicationViewPanelObserver::detachFromDoc() {
    // Changes gathered in the document left behind are no longer the front document's.
    if (UIState* state = UIState::Current()) state->RemoveIdleTask(kLazyTask);
    if (!fFrontDocument) return;
    Session* session = Session::Current();
    // A closed document's workspace went with it, and its observers with it.
    if (session && session->GetApplication().IsOpen(fFrontDocument)) {
        InterfacePtr<ISubject> workspace(queryWorkspaceSubject(fFrontDocument));
        if (!workspace) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "workspace");
            return;
        }
        workspace->DetachObserver(this, IID_IINKARNPAGEITEMDATA);
    }
    fFrontDocument = nullptr;
}

void inKARNUIPublicationViewPanelObserver::LazyUpdate(PMIID protocol) {
    if (protocol != IID_IINKARNPAGEITEMDATA) return;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, "inKARNUIPublicationViewPanelObserver",
                         "Observer triggered buildVariantSelectionDropdown");
    frontDocumentContentChanged();
}

void inKARNUIPublicationViewPanelObserver::frontDocumentContentChanged() {
    // Read before the rebuild, which clears the selection; comparing it with the selection
    // afterwards shows whether the choice was lost.
    const int chosen = fVariantDropDown.getSelection();
    buildVariantSelectionDropdown(true);
    dtpKARNPublicationViewUtils::frontDocumentChanged();
    // The cells showed a variant that went with the change: they show none now.
    if (chosen >= 0 && fVariantDropDown.getSelection() < 0) showChosenVariant();
}

void inKARNUIPublicationViewPanelObserver::Update(ClassID change, ISubject* subject, PMIID protocol, void*) {
    // Context and item-data messages are settled before the control view is asked for, so only
    // messages on other protocols can reach the assert below.
    if (protocol == IID_IACTIVECONTEXTCHANGES) {
        if (change == kFrontDocumentChangedMessage) attachToFrontDoc();
        return;
    }
    if (protocol == IID_IINKARNPAGEITEMDATA) {
        if (UIState* state = UIState::Current()) {
            // The task captures this, so it must not outlive the attachment: AutoDetach calls
            // detachFromDoc, which removes it under the same name.
            state->AddIdleTask(kLazyTask, [this] {
                // The task takes itself off first, so it runs once, and a change told while
                // LazyUpdate works can add it again.
                if (UIState* idle = UIState::Current()) idle->RemoveIdleTask(kLazyTask);
                LazyUpdate(IID_IINKARNPAGEITEMDATA);
            });
        }
        return;
    }
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    const WidgetID widget = view->GetWidgetID();
    // While the flag is set the message comes from buildVariantSelectionDropdown, and
    // variantChosen would send a showVariant to the document.
    if (widget == kinKARNVariantDropDownWidgetID && fBuildingDropdown) return;
    if (widget == kinKARNPublicationTreeWidgetID) {
        treeSelectionChanged();
    } else if (widget == kinKARNVariantDropDownWidgetID) {
        variantChosen();
    } else {
        return;
    }
    showChosenVariant();
}

void inKARNUIPublicationViewPanelObserver::treeSelectionChanged() {
    // The variants depend on the selected plan, so the list is rebuilt first, even if the
    // planned-page view cannot be had.
    buildVariantSelectionDropdown(true);
    InterfacePtr<IinKARNPlannedPageData> plannedPage(fPlannedPageWidget.getControlView(), IID_IINKARNPLANNEDPAGEDATA);
    if (!plannedPage) return;
    IControlView* panel = fPagesArea.getControlView();
    InterfacePtr<IControlView> previewView(panel ? panel->FindWidget(kinKARNPagePreviewWidgetID, 9999) : nullptr);
    InterfacePtr<IinKARNPagePreviewData> preview(previewView, IID_IINKARNPAGEPREVIEWDATA);
    if (!preview) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "actualData");
        return;
    }
    // Both views are emptied before the selection is examined, so the returns below leave them
    // blank instead of showing the previous page.
    plannedPage->getPlannedPageData()->clearPage();
    preview->clearPage();
    std::vector<NodeID> selected;
    fTree.getSelectedNodes(selected);
    // One page can be shown at a time: no selection or several selected rows leave the views
    // empty.
    if (selected.size() != 1) return;
    const inKARNUIIntNodeID* node = inKARNUIIntNodeID::From(selected.front());
    if (!node) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return;
    }
    dtpIntPath path = node->getPath();
    if (!dtpPublicationTreeController::it().adaptPath(path, PanelTreeModel::FullDepth)) return;
    const PanelTreeModel& model = PanelTreeModel::it();
    if (!model.nodes().contains(path)) return;
    const PanelTreeNode& value = model.getNodeData(path);
    // Rows of other types rebuild the variant list but show no page.
    if (value.type != PanelTreeNode::PlannedPage) return;
    plannedPage->setPlan(value.getPagePlan());
    preview->setPage(value.getActualPage());
    // Mounts given while no page was shown were not kept: they come again from the document.
    dtpKARNPublicationViewUtils::frontDocumentChanged();
    const dtpKARNObjectRef plan = value.getPagePlan().object;
    // The documents scroll only if the plan has an object reference and pubViewScroll is set in
    // the app data.
    if (!plan.empty() && dtpKARNUtils::getKARNAppDataHolder(false).pubViewScroll)
        dtpKARNPublicationViewUtils::scrollDocumentsToPageForPlan(plan);
}

// Turns a drop-down index into a usable index of fVariantOptions: with four entries, 3 passes,
// while 4 and -1 are logged and give 0, the blank entry. Callers must rule out an empty vector
// themselves, because 0 is then out of range as well.
size_t inKARNUIPublicationViewPanelObserver::chosenOption(int selected) const {
    if (selected < 0 || static_cast<size_t>(selected) >= fVariantOptions.size()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Variant Selection dropdown index error %d >= %d", selected,
                             static_cast<int>(fVariantOptions.size()));
        return 0;
    }
    return static_cast<size_t>(selected);
}

void inKARNUIPublicationViewPanelObserver::variantChosen() {
    if (fVariantOptions.empty()) return;
    const size_t chosen = chosenOption(fVariantDropDown.getSelection());
    InterfacePtr<IinKARNLogicDocCmd> docCmd(inKARNUIUtils::queryDocCommand());
    if (!docCmd) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
        return;
    }
    docCmd->showVariant(fVariantOptions[chosen].first.versionObjectID);
}

void inKARNUIPublicationViewPanelObserver::showChosenVariant() {
    InterfacePtr<IinKARNPlannedPageData> plannedPage(fPlannedPageWidget.getControlView(), IID_IINKARNPLANNEDPAGEDATA);
    if (!plannedPage) return;
    dtpKARNPlannedPageData* model = plannedPage->getPlannedPageData();
    const int selected = fVariantDropDown.getSelection();
    // No choice is told to the model as two empty strings, so that an earlier variant does not
    // stay in the cells. The test also keeps -1 from being logged as an index error by
    // chosenOption.
    if (selected < 0 || fVariantOptions.empty()) {
        model->setVariant(std::wstring(), std::wstring());
        return;
    }
    const auto& [variant, base] = fVariantOptions[chosenOption(selected)];
    model->setVariant(variant.versionObjectID, base);
}

// Rebuilds the drop-down from the selected plan. For a base variant A with child B and a second
// base C, the entries are 0 blank, 1 A, 2 B indented, 3 C, and fVariantOptions holds the same four
// in that order, B paired with A's version ID and the others with an empty base.
void inKARNUIPublicationViewPanelObserver::buildVariantSelectionDropdown(bool keepSelection) {
    // Emptying the list tells that nothing is chosen; that is not the user choosing the blank
    // entry, which would show every layer of the document.
    fBuildingDropdown = true;
    // The destructor lowers the flag on each way out, including the early returns; a flag left set
    // would make Update ignore the user's choices.
    struct Built {
        bool& building;
        ~Built() { building = false; }
    } built{fBuildingDropdown};
    const int remembered = fVariantDropDown.getSelection();
    fVariantDropDown.clear();
    fVariantOptions.clear();
    if (!panelHasFrontDocument()) {
        fVariantLabel.hide();
        fVariantDropDown.hide();
        return;
    }
    const dtpObjectDetail plan = dtpKARNPublicationViewUtils::getSelectionPlan();
    if (!plan.pagePlan.useMarkets) {
        fVariantLabel.hide();
        fVariantDropDown.hide();
    } else {
        InterfacePtr<IinKARNLogicDocCmd> docCmd(inKARNUIUtils::queryDocCommand());
        if (!docCmd) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
            return;
        }
        const std::vector<dtpPagePlan::Variant> toMount = docCmd->getToMountVariants(plan);
        dtpVariantHierarchyModel::setVariantData(plan.pagePlan.variants, &toMount);
        addVariantOption(L" ", dtpPagePlan::Variant(), std::wstring(), true);
        const dtpVariantHierarchyModel::dtpVariantNodeElement* root = dtpVariantHierarchyModel::getNodeItem(dtpIntPath());
        for (const auto& base : root->children) {
            // The model's flag on a node decides whether its entry is enabled. A disabled variant
            // still takes its place in the list, so the indices stay aligned.
            addVariantOption(base.getDisplayString(), base.variant, std::wstring(), base.flagged);
            for (const auto& child : base.children)
                addVariantOption(L"  " + child.getDisplayString(), child.variant, base.variant.versionObjectID,
                                 child.flagged);
        }
        fVariantLabel.show();
        fVariantDropDown.show();
        // The choice is kept by position: index 3 is restored only if the new list has at least
        // four entries.
        if (keepSelection && remembered >= 0 && static_cast<size_t>(remembered) < fVariantOptions.size())
            fVariantDropDown.select(remembered, false);
    }
    // The pages area lays its views out again, lower while the drop-down shows.
    if (IControlView* area = fPagesArea.getControlView()) area->SetFrame(area->GetFrame());
}

void inKARNUIPublicationViewPanelObserver::addVariantOption(const std::wstring& label,
                                                            const dtpPagePlan::Variant& variant,
                                                            const std::wstring& baseVariantID, bool enabled) {
    fVariantDropDown.addString(label);
    fVariantOptions.emplace_back(variant, baseVariantID);
    // Items are enabled by index, and the entry just added is the last one.
    fVariantDropDown.enableItem(fVariantDropDown.getLength() - 1, enabled, false);
}
