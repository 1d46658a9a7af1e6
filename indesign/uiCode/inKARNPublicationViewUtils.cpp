/*
 * Serves the rest of the plug-in with the state of the publication tree and connects it to the
 * open documents. Selection queries take the first selected row of the panel's tree, translate its
 * view path into a model path and read the model's record there. Going to an object runs the other
 * way, from object references down through the rows. Other functions look up which document page
 * shows a plan, feed the front document's data to the planned-page view and scroll documents to a
 * plan. Two pieces of state are shared: a replacement view that can answer for the tree, and a
 * cache of object names that must be loaded before names are read.
 */
#include "indesign/uiCode/inKARNPublicationViewUtils.h"

#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpPublicationTreeController.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "host/session/Application.h"
#include "host/session/Session.h"
#include "host/ui/IActiveContext.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UIState.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/IinKARNPlannedPageData.h"
#include "indesign/uiCode/inKARNPublicationTreeDepth.h"
#include "indesign/uiCode/inKARNPublicationViewIDs.h"
#include "indesign/uiCode/inKARNUIIntNodeHierarchyAdaptor.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUIUtils.h"

#include <cwctype>
#include <map>

namespace {
using PubTreeModel = dtpPublicationTreeModel;
using PubTreeNode = dtpPublicationTreeNodeValue;

// Not owned. While it is set, getSelection and gotoObject go to it instead of the panel's tree;
// the other selection queries still read the tree.
dtpKARNPublicationViewUtils::View* gView = nullptr;
// Display names by object. An entry that holds the object's own ID means that no name was
// obtained, and it also stops a second request for that object.
std::map<dtpKARNObjectRef, std::wstring> fObjectNames;

void forgetView() {
    gView = nullptr;
    fObjectNames.clear();
}
// Ties forgetView to the process reset, so neither the replacement view's pointer nor names from
// before the reset outlive it.
const dtpProcessReset::Registration kResetView(&forgetView);

// The publication view panel when it was made; null otherwise.
InterfacePtr<IControlView> queryPanel() {
    // Having no toolkit and having no panel both end in a null pointer, so callers need only one
    // test.
    UIState* toolkit = UIState::Current();
    return InterfacePtr<IControlView>(toolkit ? toolkit->QueryPanelByWidgetID(kinKARNPublicationViewPanelWidgetID)
                                              : nullptr);
}

// The panel's tree widget, or null (reported under the caller's name when the panel is there
// without it).
InterfacePtr<IControlView> queryTree(const char* function) {
    InterfacePtr<IControlView> panel = queryPanel();
    if (!panel) return InterfacePtr<IControlView>();
    InterfacePtr<IControlView> tree(panel->FindWidget(kinKARNPublicationTreeWidgetID, 9999));
    if (!tree) dtpAssert::method(__FILE__, __LINE__, function, "treeView");
    return tree;
}

// The path of the first selected node of the panel's tree, as the tree shows it; false when
// nothing is selected or a part is missing.
bool firstSelectedViewPath(const char* function, dtpIntPath& path) {
    InterfacePtr<IControlView> tree = queryTree(function);
    if (!tree) return false;
    InterfacePtr<ITreeViewController> controller(tree, IID_ITREEVIEWCONTROLLER);
    if (!controller) {
        dtpAssert::method(__FILE__, __LINE__, function, "treeControl");
        return false;
    }
    const std::vector<NodeID> selected = controller->GetSelectedItems();
    // An empty selection is an ordinary state and is not reported, unlike the missing parts around
    // it. Only the front item counts when several rows are selected.
    if (selected.empty()) return false;
    const inKARNUIIntNodeID* node = inKARNUIIntNodeID::From(selected.front());
    if (!node) {
        dtpAssert::method(__FILE__, __LINE__, function, "nodeID");
        return false;
    }
    path = node->getPath();
    return true;
}

// A copy of the selected node's record; the default record (no node) when there is none.
PubTreeNode getSelectionNodeValue() {
    dtpIntPath path;
    if (!firstSelectedViewPath(__func__, path)) return PubTreeNode();
    // adaptPath rewrites the path in place from the tree's indices to the model's. getNodeData
    // must come after it, since the same indices can mean a different node in the model.
    if (!dtpPublicationTreeController::it().adaptPath(path, PubTreeModel::FullDepth)) return PubTreeNode();
    return PubTreeModel::it().getNodeData(path);
}

// The first page (ascending) of the map that shows the plan; -1 when none does.
int firstPageOf(const dtpDocumentNS::PageToPlanMap& pages, const std::wstring& planID) {
    for (const auto& [page, plan] : pages)
        if (plan == planID) return page;
    return -1;
}
}  // namespace

// The pointer is kept as it is, so the view must live until another is set, null is passed or the
// process reset clears it. Null brings back the panel's tree.
void dtpKARNPublicationViewUtils::setView(View* view) { gView = view; }

void dtpKARNPublicationViewUtils::emptyTree() {
    InterfacePtr<IControlView> tree = queryTree(__func__);
    if (!tree) return;
    InterfacePtr<ITreeViewMgr> manager(tree, IID_ITREEVIEWMGR);
    if (!manager) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeViewMgr");
        return;
    }
    manager->ChangeRoot(true);
}

// The cached names go first, even when there is no panel, so that names are asked for again after
// a rebuild. The rest runs from the tree to the title, and a missing part ends it there with the
// earlier steps already done.
void dtpKARNPublicationViewUtils::createView() {
    clearObjectNames();
    InterfacePtr<IControlView> panel = queryPanel();
    if (!panel) return;
    InterfacePtr<IControlView> tree = queryTree(__func__);
    if (!tree) return;
    InterfacePtr<ITreeViewMgr> manager(tree, IID_ITREEVIEWMGR);
    if (!manager) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeViewMgr");
        return;
    }
    manager->ChangeRoot(false);
    InterfacePtr<ITreeViewController> controller(tree, IID_ITREEVIEWCONTROLLER);
    if (!controller) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeControl");
        return;
    }
    // The selection is read after the root change, so the row scrolled to is one the controller
    // still holds. It is the last selected item, whereas the selection queries use the first.
    const std::vector<NodeID> selected = controller->GetSelectedItems();
    if (!selected.empty()) manager->ScrollNodeIntoView(selected.back());
    InterfacePtr<IControlView> version(panel->FindWidget(kinKARNPublicationVersionTextWidgetID, 9999));
    if (!version) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "msgView");
        return;
    }
    InterfacePtr<ITextControlData> text(version, IID_ITEXTCONTROLDATA);
    if (!text) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textControl");
        return;
    }
    const dtpUIDBFacade* facade = dtpUIDBFacade::it();
    // Without a current version (logged out, or a login undone) there is nothing to name. A
    // server that did not give the publications leaves the tree empty: the title says so, and
    // Refresh, or the panel opened again, asks again.
    const dtpPublicationTreeModel& panels = dtpPublicationTreeModel::panelsTree();
    const bool named = !facade->getCurrentVersion().versionID.empty();
    // The tree counts as filled once the model holds its root node, even if that root has no
    // children.
    const bool filled = panels.nodes().contains(panels.getRoot());
    // The unfilled message wins over the name, but only while connected. With publication "Daily"
    // and version "Morning" the title is "Daily / Morning" when the tree is filled or the
    // connection is gone; without a current version it is empty.
    PMString shown = inKARNStringUtils::toPMString(
        dtpUIDBInterface::isConnected() && !filled
            ? dtpKARNStringSupport::getLocalisedString("0xa7b00kinKARNUIPublicationViewNotFilledKey")
            : named ? facade->publicationName + L" / " + facade->versionName : std::wstring());
    // The text is finished display text, so the host must not look it up as a translation key.
    shown.SetTranslatable(false);
    text->SetString(shown, true);
}

dtpKARNObjectRef dtpKARNPublicationViewUtils::getSelection() {
    if (gView != nullptr) return gView->selection();
    const PubTreeNode node = getSelectionNodeValue();
    // This relies on the order of the node types: a type after PlannedPage gives an empty
    // reference, PlannedPage and those before it give their object. A type added to the
    // enumeration has to be placed with this comparison in mind.
    return node.type > PubTreeNode::PlannedPage ? dtpKARNObjectRef() : node.objectRef;
}

// Rows that are not planned pages give an empty detail, so a caller can pass on the result without
// testing the row type first.
dtpObjectDetail dtpKARNPublicationViewUtils::getSelectionPlan() {
    const PubTreeNode node = getSelectionNodeValue();
    return node.type == PubTreeNode::PlannedPage ? node.getPagePlan() : dtpObjectDetail();
}

dtpObjectDetail dtpKARNPublicationViewUtils::getSelectionActual() {
    const PubTreeNode node = getSelectionNodeValue();
    return node.type == PubTreeNode::PlannedPage ? node.getActualPage() : dtpObjectDetail();
}

bool dtpKARNPublicationViewUtils::selectionIsPage() { return getSelectionNodeValue().type == PubTreeNode::PlannedPage; }

// Without a selected row the root stands in as the parent, provided that the model has been
// filled. A selected root has an empty path and no parent, which gives an empty reference.
dtpKARNObjectRef dtpKARNPublicationViewUtils::getSelectionParent() {
    dtpIntPath path;
    const PubTreeModel& model = PubTreeModel::it();
    if (!firstSelectedViewPath(__func__, path))
        return model.nodes().contains(model.getRoot()) ? model.getNodeData(model.getRoot()).objectRef
                                                       : dtpKARNObjectRef();
    if (path.empty()) return dtpKARNObjectRef();
    // The parent of the row as the tree shows it, then in the model: below a publication with
    // versions the view's indices are not the model's.
    dtpIntPath parent = path.getParent();
    if (!dtpPublicationTreeController::it().adaptPath(parent, PubTreeModel::FullDepth)) return dtpKARNObjectRef();
    return model.getNodeData(parent).objectRef;
}

// The path names one object for each level, starting below the root and ending with the object to
// select. Each turn searches the children of the current node for the next element. An inner
// element is expanded and becomes the current node, and the last one is scrolled to and selected.
void dtpKARNPublicationViewUtils::gotoObject(const std::vector<dtpObjectDetail>& path) {
    if (gView != nullptr) {
        gView->gotoObject(path);
        return;
    }
    UIState* toolkit = UIState::Current();
    if (!toolkit) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "app");
        return;
    }
    toolkit->ShowPanel(kinKARNPublicationViewResourceID);
    InterfacePtr<IControlView> tree = queryTree(__func__);
    if (!tree) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "panelData");
        return;
    }
    InterfacePtr<ITreeViewMgr> manager(tree, IID_ITREEVIEWMGR);
    InterfacePtr<ITreeViewController> controller(tree, IID_ITREEVIEWCONTROLLER);
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(tree, IID_ITREEVIEWHIERARCHYADAPTER);
    if (!manager || !controller || !adapter) {
        dtpAssert::method(__FILE__, __LINE__, __func__,
                          !manager ? "treeViewMgr" : !controller ? "treeViewController" : "hierAdaptor");
        return;
    }
    // The depth limit belongs to this tree, and the same value has to go to adaptPath and
    // nodeExpanded so that both translate rows in the way this tree shows them.
    const PubTreeModel::DepthLimit limit = publicationTreeDepthOf(tree);
    dtpPublicationTreeController& treeController = dtpPublicationTreeController::it();
    NodeID current = adapter->GetRootNode();
    bool found = false;
    for (std::size_t element = 0; element < path.size(); ++element) {
        const bool last = element + 1 == path.size();
        const int32_t count = adapter->GetNumChildren(current);
        for (int32_t index = 0; index < count; ++index) {
            NodeID child = adapter->GetNthChild(current, index);
            const inKARNUIIntNodeID* childID = inKARNUIIntNodeID::From(child);
            if (!childID) break;
            dtpIntPath modelPath = childID->getPath();
            if (!treeController.adaptPath(modelPath, limit)) break;
            // Rows are compared by object reference, not by name, so two rows with the same title
            // are told apart.
            if (PubTreeModel::it().getNodeData(modelPath).objectRef != path[element].object) continue;
            if (last) {
                manager->ScrollNodeIntoView(child);
                // The old selection is cleared first, so that the new row is the only one and
                // therefore the one the selection queries find at the front.
                controller->DeselectAll(false);
                controller->Select(child, true);
                found = true;
            } else {
                // The controller hears of the expansion before the widget does, because the next
                // turn asks the adapter for this node's children.
                treeController.nodeExpanded(modelPath, limit);
                manager->ExpandNode(child);
                current = child;
            }
            // Leaves the row loop once a row has matched. After an inner match the current node
            // has changed, and going on would use the old count and index on the new node's
            // children.
            break;
        }
    }
    // Only a match of the last element counts as success. An empty path runs no turn, so it also
    // ends in the alert, with an empty ID.
    if (found) return;
    dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kUnableToShowObjectKey",
                         path.empty() ? std::wstring() : path.back().object.objectID, dtpLog::Info);
}

// Reads the number at the start of the page's name, after leading white space: " 12a" gives 12,
// "007" gives 7 and "A3" gives 0. A page named "0" also gives 0, so the result cannot tell it from
// a name without a number.
int dtpKARNPublicationViewUtils::getPageNumberForPlannedPage(const dtpObjectDetail& plannedPage) {
    const std::wstring& name = plannedPage.name;
    std::size_t at = 0;
    while (at < name.size() && std::iswspace(name[at])) ++at;
    int number = 0;
    bool digits = false;
    // The bound is tested before each digit is added, so the largest result is 999999999, which
    // fits a 32-bit int. For "1234567890" the loop stops at 123456789 and the last digit is
    // ignored.
    while (at < name.size() && name[at] >= L'0' && name[at] <= L'9' && number < 100000000) {
        number = number * 10 + (name[at] - L'0');
        digits = true;
        ++at;
    }
    return digits ? number : 0;
}

// Asks the document command that inKARNUIUtils supplies. A result of -1 means either that no page
// shows the plan or that there was no command; only the second is reported.
int dtpKARNPublicationViewUtils::getPagePlanMountedOn(const dtpObjectDetail& plannedPage) {
    InterfacePtr<IinKARNLogicDocCmd> facade(inKARNUIUtils::queryDocCommand());
    if (!facade) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
        return -1;
    }
    return firstPageOf(facade->getPageToPlanMap(), plannedPage.object.objectID);
}

int dtpKARNPublicationViewUtils::getPagePlanItemsMountedOn(IinKARNLogicDocCmd& document, const std::wstring& planID) {
    const int page = firstPageOf(document.getPageToPlanMap(), planID);
    // Being assigned to a page is not enough here: a plan from which no items have been mounted
    // also gives -1. That is the difference from getPagePlanMountedOn, which looks at the page map
    // alone.
    if (page == -1 || document.getItemsMountedFromPlan(planID).empty()) return -1;
    return page;
}

void dtpKARNPublicationViewUtils::frontDocumentChanged() {
    // The planned-page view comes with the pages area of the panel.
    // Not made yet (its observer attaches while the panel is being made): nothing to show.
    InterfacePtr<IControlView> panel = queryPanel();
    if (!panel) return;
    InterfacePtr<IControlView> planView(panel->FindWidget(kinKARNPlannedPageViewWidgetID, 9999));
    if (!planView) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "planWidget");
        return;
    }
    InterfacePtr<IinKARNPlannedPageData> pageData(planView, IID_IINKARNPLANNEDPAGEDATA);
    if (!pageData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageData");
        return;
    }
    dtpKARNPlannedPageData* model = pageData->getPlannedPageData();
    Session* session = Session::Current();
    Database* front = session ? session->GetApplication().GetFrontDocument() : nullptr;
    // Without a front document both parts of the model are emptied, so the view does not go on
    // showing a document that is no longer in front. A document without the command is different:
    // it is reported, and the model keeps what it had.
    if (!front) {
        model->setDocData(dtpKARNDocDataHolder());
        model->setMountedPlans({});
        return;
    }
    InterfacePtr<IinKARNLogicDocCmd> facade(UIDRef(front, front->GetRootUID()), IID_IINKARNLOGICDOCCMD);
    if (!facade) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "docKARNCmd");
        return;
    }
    model->setDocData(facade->getDocData());
    model->setMountedPlans(facade->getMountedPlanData(std::wstring()));
}

// Visits the open documents in turn and scrolls those that have a page for the plan, each to the
// first such page. A missing part ends the loop with a break instead of a return, so the front
// document is still restored below.
void dtpKARNPublicationViewUtils::scrollDocumentsToPageForPlan(const dtpKARNObjectRef& plan) {
    Session* session = Session::Current();
    if (!session) return;
    Application& application = session->GetApplication();
    Database* front = application.GetFrontDocument();
    // This host's layout windows show the front document: each document comes to the front
    // for its scroll, and the front document is the same one afterwards.
    for (Database* document : application.GetDocuments()) {
        if (!document) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "doc");
            break;
        }
        InterfacePtr<IinKARNLogicDocCmd> facade(UIDRef(document, document->GetRootUID()), IID_IINKARNLOGICDOCCMD);
        if (!facade) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "docKARNCmd");
            break;
        }
        const int page = firstPageOf(facade->getPageToPlanMap(), plan.objectID);
        if (page == -1) continue;
        application.SetFrontDocument(document);
        // Fetched after the document has come to the front and anew for each one, because the
        // scroll works through the active context.
        IActiveContext* context = GetActiveContext();
        if (!context) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "activeContext");
            break;
        }
        inKARNUIUtils::scrollToPage(context, page);
    }
    // Restores the front document only if the loop changed it, which avoids a needless switch when
    // no document shows the plan.
    if (front && application.GetFrontDocument() != front) application.SetFrontDocument(front);
}

// Fills the cache for a set of objects with one list request, so that getObjectName can answer
// without asking the database. Objects with an empty ID and those already cached are skipped.
void dtpKARNPublicationViewUtils::loadObjectNames(const std::set<dtpKARNObjectRef>& objects) {
    // The factory is used only to learn the type IDs of plan notes and cell texts. Objects of
    // these two types are not requested and keep their own ID as their name.
    const std::wstring planNote = dtpKARNObjectRef::Factory::createPlanNoteObjectRef(std::wstring()).objectTypeID;
    const std::wstring cellText = dtpKARNObjectRef::Factory::createCellTextObjectRef(std::wstring()).objectTypeID;
    dtpUIDBFacade* facade = dtpUIDBFacade::it();
    std::vector<dtpObjectDetailRequest> requests;
    for (const dtpKARNObjectRef& object : objects) {
        if (object.objectID.empty() || fObjectNames.contains(object)) continue;
        if (object.objectTypeID != planNote && object.objectTypeID != cellText)
            requests.push_back(facade->createObjectDetailRequest(object));
        // The ID is stored before the answer is known. If the request fails for this object the ID
        // stays as its name, and later calls do not ask again until the cache is cleared.
        fObjectNames[object] = object.objectID;
    }
    if (requests.empty()) return;
    // Answers are matched by the object they carry, not by their position in the list, so a failed
    // or missing answer does not shift the names of the others.
    for (const dtpObjectDetail& detail : facade->getObjectList(requests))
        if (dtpUIDBInterface::isOK(detail)) fObjectNames[detail.object] = detail.name;
}

// Only reads the cache. An object that was not loaded gives its ID, so loadObjectNames has to run
// first where real names are wanted.
std::wstring dtpKARNPublicationViewUtils::getObjectName(const dtpKARNObjectRef& object) {
    const auto found = fObjectNames.find(object);
    return found != fObjectNames.end() ? found->second : object.objectID;
}

// After this, getObjectName gives bare IDs until loadObjectNames has run again.
void dtpKARNPublicationViewUtils::clearObjectNames() { fObjectNames.clear(); }
