/*
 * Loads the publication tree from the server level by level and lets dialogs and panels work on
 * it. getRoot fetches the top level, getNumChildren triggers nodeExpanded for a node not loaded
 * yet, and the reply passes from getObjectDetail through setTreeModel to setNode into the model.
 * Two trees exist, one for the panels and one for version selection; sIsVersionSelect decides
 * which is in use. Under a publication the versions come before the other children, so paths in
 * views that hide versions are shifted by adaptPath and makeViewPath. A change of connection,
 * context or workspace discards both trees and rebuilds the panels' view.
 */
#include "generic/ui/dtpPublicationTreeController.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpProcessSingleton.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "generic/ui/dtpUIDTPAdaptor.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNPublicationViewUtils.h"

namespace {
using Model = dtpPublicationTreeModel;
using Node = dtpPublicationTreeNodeValue;

constexpr int kProductKind = 1;
constexpr int kAssetKind = 2;
// What the version list of a publication's children holds: the server's own reading.
constexpr int kVersionListForVersionSelect = 3;
constexpr int kVersionListForPanels = 1;

// A reply the server refused: nothing to merge.
dtpObjectDetail refused() {
    // The empty status is the mark that getRoot and setTreeModel test to leave the model as it is.
    dtpObjectDetail detail;
    detail.status.clear();
    return detail;
}

// Layout documents are recognised by user type first, so the kind is looked up only for the rest.
// What is dropped here gets no index in the model.
bool droppedFromTree(const dtpObjectDetail& child) {
    if (child.userTypeID == dtpKARNStringSupport::INDESIGN_DOCUMENT ||
        child.userTypeID == dtpKARNStringSupport::QUARK_DOCUMENT)
        return true;
    const int kind = dtpUIDBInterface::getObjectTypeKind(child.object);
    return kind == kProductKind || kind == kAssetKind;
}

// While a version choice applies itself, the change it announces is the panels' business:
// the panels' tree is the one rebuilt.
class PanelsTreeInUse {
public:
    // Saves the previous value instead of assuming it, so guards can nest: the inner one hands
    // back what the outer one set.
    PanelsTreeInUse() : fSaved(Model::DialogState::sIsVersionSelect) { Model::DialogState::sIsVersionSelect = false; }
    ~PanelsTreeInUse() { Model::DialogState::sIsVersionSelect = fSaved; }
    // A copy would write the saved flag back a second time, possibly after the flag had been
    // changed again.
    PanelsTreeInUse(const PanelsTreeInUse&) = delete;
    PanelsTreeInUse& operator=(const PanelsTreeInUse&) = delete;

private:
    bool fSaved;
};
}  // namespace

dtpPublicationTreeController& dtpPublicationTreeController::it() {
    return dtpProcessSingleton<dtpPublicationTreeController>::get();
}

dtpPublicationTreeController::dtpPublicationTreeController() {
    // Made before the controller, so that a process reset destroys the controller first.
    Model::panelsTree();
    // These two subjects are the ones update reacts to; both lead to refreshTree.
    addSubject(&DbConnectionChange::it);
    addSubject(&DbContextWorkspaceChange::it);
}

dtpPublicationTreeController::~dtpPublicationTreeController() = default;

dtpObjectDetail dtpPublicationTreeController::getObjectDetail(const dtpIntPath& path) const {
    const Model& model = Model::it();
    const bool isNode = model.nodes().contains(path) && !model.isRoot(path);
    // The root, and a path without a node, ask for the top publication group, since the root has
    // no object reference of its own.
    const dtpKARNObjectRef ref =
        isNode ? model.getNodeData(path).objectRef : dtpKARNObjectRef::Factory::createPublicationGroup();
    dtpUIDBFacade* facade = dtpUIDBFacade::it();
    dtpObjectDetailRequest request = facade->createPublicationObjectDetailRequest(ref);
    request.setGetChildren()->getPriceTemplate = true;
    request.setGetObjectDetails()->versionListRequest =
        Model::DialogState::sIsVersionSelect ? kVersionListForVersionSelect : kVersionListForPanels;
    // A node's read refused once is asked again, and told (once) only when the second ask is
    // refused too: a tree opened in full tells nothing. The host opens nodes outside any action,
    // so the read collects its own failures; inside an action, the action's scope has them.
    dtpObjectDetail reply;
    {
        dtpUIDBInterface::FailureScope failures(nullptr);
        dtpUIDBInterface::readAskingAgainOnce([&] { reply = facade->getObjectDetail(request); });
        if (!failures.failedSoFar()) failures.completed();
    }
    if (!dtpUIDBInterface::isAnsweredOK(reply)) return refused();
    if (isNode) return reply;
    const std::vector<dtpObjectDetail>& children = reply.getChildren();
    // The top group comes wrapped as the single child of the reply and is unwrapped here, so that
    // its children become the root's. Any other number is logged and the reply handed on as it
    // came.
    if (children.size() == 1) return dtpUIDBInterface::isOK(children.front()) ? children.front() : refused();
    dtpLogMessage::error(__FILE__, __LINE__, __func__, "wrong number of children %d - should be 1\n",
                         static_cast<int>(children.size()));
    return reply;
}

const dtpIntPath& dtpPublicationTreeController::getRoot() {
    Model& model = Model::it();
    const dtpIntPath& root = model.getRoot();
    // Without a connection the path is returned though no node may exist for it, so callers check
    // the model before reading the root. Once the root is loaded, no further request is made.
    if (!dtpUIDBInterface::isConnected() || model.nodes().contains(root)) return root;
    const dtpObjectDetail detail = getObjectDetail(root);
    // After a refused read the root stays out of the model, so the next call asks again.
    if (detail.status.empty()) return root;
    // This first count still includes children that setTreeModel filters out; setNode then
    // replaces it with the number kept.
    model.setRootNode(static_cast<int>(detail.getChildren().size()));
    model.getNodeData(root).childrenLoaded = true;
    // A copy, because setTreeModel changes the model's nodes while it holds this one.
    const Node node = model.getNodeData(root);
    setTreeModel(root, node, detail);
    return root;
}

bool dtpPublicationTreeController::setTreeModel(const dtpIntPath& path, const Node& node,
                                                const dtpObjectDetail& detail) {
    if (detail.status.empty()) return false;
    Model& model = Model::it();
    const std::int32_t oldCount = node.childCount;
    // A section's reply holds every planned page: read in place, not copied.
    const std::vector<dtpObjectDetail>& children = detail.getChildren();
    // Pointers into the reply, good as long as detail lives. The position in this list becomes the
    // child index, so indices stay without gaps whatever was dropped.
    std::vector<const dtpObjectDetail*> kept;
    kept.reserve(children.size());
    for (const dtpObjectDetail& child : children)
        if (!droppedFromTree(child)) kept.push_back(&child);
    const auto count = static_cast<std::int32_t>(kept.size());
    // Removes children beyond the new end. With 5 children before and a reply of 4 of which one is
    // dropped, 3 are kept and the nodes at 3 and 4 are deleted.
    for (std::int32_t gone = count; gone < oldCount; ++gone) {
        const dtpIntPath child = path.getChild(gone);
        if (model.nodes().contains(child)) model.deleteChild(child);
    }
    setNode(path, detail.object, detail.name, detail.userTypeID, detail, count);
    for (std::int32_t index = 0; index < count; ++index) {
        const dtpObjectDetail& child = *kept[static_cast<std::size_t>(index)];
        // -1 says that the child's own number of children is not known from this reply; a node
        // already there then keeps its count.
        setNode(path.getChild(index), child.object, child.name, child.userTypeID, child, -1);
    }
    return true;
}

// Returns whether the node was created, replaced or touched. A count of -1 marks a node merely
// listed under its parent, any other value one whose children were just read.
bool dtpPublicationTreeController::setNode(const dtpIntPath& path, const dtpKARNObjectRef& ref,
                                           const std::wstring& name, const std::wstring& userType,
                                           const dtpObjectDetail& detail, int count) {
    Model& model = Model::it();
    if (model.isRoot(path)) {
        // The root stands for the top group and stays the root: no reference of its own,
        // its children loaded with it.
        if (count != -1) model.getNodeData(path).childCount = count;
        return true;
    }
    const Node::Type type = userType == dtpKARNStringSupport::PLANNED_PAGE_USERTYPE ? Node::PlannedPage : Node::ObjectNode;
    if (model.nodes().contains(path)) {
        Node& node = model.getNodeData(path);
        // The same object, name and type at this path means the node is updated in place, keeping
        // its child count and loaded state. Anything else falls through to a new node.
        if (node.objectRef == ref && node.name == name && node.type == type) {
            if (count != -1) {
                node.childCount = count;
                return true;
            }
            if (node.planDetail.pagePlan != detail.pagePlan) {
                node.planDetail.pagePlan = detail.pagePlan;
                // The flag belongs to the previous page plan, so it is reset along with it. The
                // next check resets it for an unchanged plan too, so a listing from the server
                // always leaves it false.
                node.actualPageLoaded = false;
                return true;
            }
            if (node.actualPageLoaded) {
                node.actualPageLoaded = false;
                return true;
            }
            return false;
        }
    }
    // A node newly listed starts with 0 children; the real number arrives when it is opened.
    model.setNode(path, Node(ref, name, userType, type, detail, count == -1 ? 0 : count));
    return true;
}

bool dtpPublicationTreeController::nodeExpanded(const dtpIntPath& path, DepthLimit limit) {
    Model& model = Model::it();
    if (!model.isValid(path)) return false;
    if (!model.hasOpenClose(path, limit)) {
        // At this depth the node is a leaf. Marking it as not loaded makes getNumChildren fetch it
        // when a deeper limit asks for the same node.
        model.getNodeData(path).childrenLoaded = false;
        return false;
    }
    const bool wasLoaded = model.getNodeData(path).childrenLoaded;
    // While this is set, getNumChildren starts no second fetch for the node. The former value is
    // kept so that a refused read can put it back.
    model.getNodeData(path).childrenLoaded = true;
    const dtpObjectDetail detail = getObjectDetail(path);
    const Node node = model.getNodeData(path);
    if (setTreeModel(path, node, detail)) return true;
    // Nothing came: the node stays as it was, to be fetched on the next opening.
    if (model.nodes().contains(path)) model.getNodeData(path).childrenLoaded = wasLoaded;
    return false;
}

int dtpPublicationTreeController::getNumChildren(const dtpIntPath& path, DepthLimit limit) {
    // Read only: asked for every row listed.
    const Model& model = Model::it();
    if (!model.isValid(path) || !model.hasOpenClose(path, limit)) return 0;
    if (!model.getNodeData(path).childrenLoaded) nodeExpanded(path, limit);
    // Looked up again because the fetch may have changed the tree.
    if (!model.nodes().contains(path)) return 0;
    const std::int32_t count = model.getNodeData(path).childCount;
    if (count <= 0) return 0;
    if (!model.isPublication(path)) return count;
    int shown = 0;
    for (std::int32_t index = 0; index < count; ++index) {
        const dtpIntPath child = path.getChild(index);
        if (!model.nodes().contains(child)) continue;
        // Under a publication, a view limited to versions counts only versions and the other views
        // count only the rest. With 3 versions and 2 plans the answer is 3 or 2.
        if ((limit == Model::VersionLeaves) == model.isVersion(child)) ++shown;
    }
    return shown;
}

int dtpPublicationTreeController::versionChildren(const Model& model, const dtpIntPath& publication) {
    return model.versionChildren(publication);
}

// Turns a view path into a model path and tells whether it is valid; the path is rewritten even
// when the answer is false. In a view showing versions both are equal, since versions come first.
bool dtpPublicationTreeController::adaptPath(dtpIntPath& path, DepthLimit limit) const {
    const Model& model = Model::it();
    if (limit != Model::VersionLeaves) {
        dtpIntPath adapted = model.getRoot();
        for (const std::int32_t index : path.indices()) {
            // Asked of the path built so far, not the view path, because the model knows only its
            // own indices. If child 1 of the root is a publication with 3 versions, view path 1, 0
            // becomes 1, 3.
            const std::int32_t shift = model.isPublication(adapted) ? versionChildren(model, adapted) : 0;
            adapted.push_back(index + shift);
        }
        path = adapted;
    }
    return model.isValid(path);
}

// The reverse of adaptPath: with the same 3 versions, model path 1, 3 becomes 1, 0.
void dtpPublicationTreeController::makeViewPath(dtpIntPath& path, DepthLimit limit) const {
    if (limit == Model::VersionLeaves) return;
    const Model& model = Model::it();
    dtpIntPath built = model.getRoot();
    dtpIntPath view;
    for (const std::int32_t index : path.indices()) {
        std::int32_t shown = index;
        if (model.isPublication(built)) {
            const int versions = versionChildren(model, built);
            // The index of a version itself is left unchanged, as subtracting would make it
            // negative.
            if (index >= versions) shown = index - versions;
        }
        view.push_back(shown);
        // The walk follows model indices, while view collects the shifted ones.
        built.push_back(index);
    }
    path = view;
}

dtpIntPath dtpPublicationTreeController::getPathToVersion(const std::wstring& versionObjectID) {
    return getPathToObject(dtpKARNObjectRef::Factory::createVersionObjectRef(versionObjectID));
}

dtpIntPath dtpPublicationTreeController::getPathToObject(const dtpKARNObjectRef& ref) {
    if (ref.empty()) return dtpIntPath();
    const std::vector<std::vector<dtpObjectDetail>> paths =
        dtpUIDBInterface::getPathsToObject(dtpUIDBFacade::it()->createPublicationObjectDetailRequest(ref));
    if (paths.empty() || paths.front().empty()) return dtpIntPath();
    // Only the first path found is followed. Its first element is left out because getPathTo
    // starts at the root, which already stands for it.
    const std::vector<dtpObjectDetail> below(paths.front().begin() + 1, paths.front().end());
    return getPathTo(below, ref);
}

// Walks down from the root, matching each element among the children of the node reached so far
// and loading the next level on the way. An element with no match is passed over and the next one
// is tried at the same level. An empty path means the target was not reached.
dtpIntPath dtpPublicationTreeController::getPathTo(const std::vector<dtpObjectDetail>& path,
                                                   const dtpKARNObjectRef& target) {
    dtpIntPath current = getRoot();
    Model& model = Model::it();
    for (const dtpObjectDetail& element : path) {
        if (!model.nodes().contains(current)) break;
        const std::int32_t count = model.getNodeData(current).childCount;
        for (std::int32_t index = 0; index < count; ++index) {
            const dtpIntPath child = current.getChild(index);
            if (!model.nodes().contains(child) || model.getNodeData(child).objectRef != element.object) continue;
            if (element.object == target) return child;
            current = child;
            // The children must be in the model before the next element is looked for among them.
            nodeExpanded(current, Model::FullDepth);
            // Needed because current has moved: the count and the remaining indices belong to the
            // level above.
            break;
        }
    }
    return dtpIntPath();
}

// The pointers choose the purpose: publication first, then placeData, and with both null the
// chosen version becomes the current one. False means that no valid node was chosen or the version
// could not be set.
bool dtpPublicationTreeController::applyDialogSelection(const std::vector<dtpIntPath>& paths,
                                                        const dtpContextID& context, dtpObjectDetail* publication,
                                                        dtpPlaceData* placeData) const {
    const Model& model = Model::it();
    if (paths.empty() || !model.isValid(paths.front())) return false;
    if (publication) {
        *publication = getObjectDetail(paths.front());
        return true;
    }
    if (placeData) {
        dtpKARNDocDataHolder document;
        if (!dtpKARNUtils::getKARNDocDataHolder(document)) return true;
        std::vector<std::wstring> versions;
        // Paths without a node are skipped. All remaining versions are stored, but the detail is
        // read for the first one only.
        for (const dtpIntPath& path : paths)
            if (model.nodes().contains(path)) versions.push_back(model.getNodeData(path).objectRef.objectID);
        placeData->versionObjectIDs.clear();
        document.dropVersions = versions;
        placeData->clearVersionDetail();
        if (!versions.empty()) placeData->setVersionDetail(dtpUIDBInterface::getVersionDetail(versions.front()));
        for (const std::wstring& version : versions) placeData->addVersionObjectID(version);
        // The holder was read into a local variable, so the versions to drop reach the document
        // only through this call.
        dtpKARNUtils::setKARNDocDataHolder(document);
        return true;
    }
    // Taken by value: the change announced by setVersion can clear the tree through refreshTree,
    // and a reference into the node would then dangle.
    const std::wstring versionID = model.getNodeData(paths.front()).objectRef.objectID;
    {
        const PanelsTreeInUse panels;
        // A version the server could not give is not the user's choice from now on.
        if (!dtpUIDBFacade::it()->setVersion(versionID, context, true, false, true)) return false;
    }
    // Remembered only after the server accepted the version, and outside the guard's scope.
    dtpUIDTPAdaptor::saveChosenUIVersion(versionID);
    dtpUIDTPAdaptor::saveChosenUIContext(context.id);
    return true;
}

// Describes the chosen plan with its parent and a readable path. The names are put in front while
// climbing, ending at the publication: page P1 in plan Main of publication Spring gives
// Spring/Main/P1.
bool dtpPublicationTreeController::applyDialogSelection(const std::vector<dtpIntPath>& paths,
                                                        dtpPagePlanState& planState) const {
    const Model& model = Model::it();
    if (paths.empty() || !model.isValid(paths.front())) return false;
    const dtpIntPath& path = paths.front();
    const Node& node = model.getNodeData(path);
    planState.planID = node.objectRef.objectID;
    planState.plan = node.objectRef;
    planState.parent = dtpKARNObjectRef();
    planState.state = dtpPagePlanState::PlanUser;
    planState.planPath = node.name;
    if (model.isRoot(path)) return true;
    dtpIntPath ancestor = path;
    while (!ancestor.empty()) {
        ancestor = ancestor.getParent();
        if (!model.nodes().contains(ancestor)) break;
        // True for the first ancestor only, one level above the chosen node; higher ones add just
        // their names.
        if (ancestor.size() + 1 == path.size()) planState.parent = model.getNodeData(ancestor).objectRef;
        planState.planPath = model.getNodeData(ancestor).name + L"/" + planState.planPath;
        if (model.isPublication(ancestor)) break;
    }
    return true;
}

bool dtpPublicationTreeController::canApplyDialogSelection(const dtpIntPath& path, int request) const {
    const Model& model = Model::it();
    if (!model.isValid(path)) return false;
    switch (request) {
    case PublicationRequest: return model.isPublication(path);
    case VersionRequest: return model.isVersion(path);
    case PlanRequest: return model.isPlan(path);
    // A request of another kind accepts any valid node.
    default: return true;
    }
}

void dtpPublicationTreeController::update(Subject* subject) {
    if (subject == &DbConnectionChange::it || subject == &DbContextWorkspaceChange::it) refreshTree();
}

void dtpPublicationTreeController::refreshTree() {
    Model& panels = Model::panelsTree();
    if (panels.nodes().contains(panels.getRoot())) {
        // The view is emptied while the nodes still exist, so it is not left with rows whose nodes
        // are gone.
        dtpKARNPublicationViewUtils::emptyTree();
        panels.clear();
    }
    // A version choice opened later starts from the server's tree as it is now.
    Model::versionSelectTree().clear();
    // createView must fill the panels' tree even if a version choice is open at this moment; the
    // flag returns to its former value on leaving.
    const PanelsTreeInUse panelsInUse;
    dtpKARNPublicationViewUtils::createView();
}
