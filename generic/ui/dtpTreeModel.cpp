/*
 * Keeps the fetched tree in one map ordered by path, where a node is directly followed by
 * everything below it. Removing a subtree and walking a node's children both rest on that order,
 * through subtreeEnd. No parent links are stored: a parent is found by shortening the path, and
 * childCount is kept beside the entries, so code that adds or removes nodes has to keep the two in
 * step. Apart from the tree, the model decides whether a node counts as mounted, from a list of
 * requests indexed by object.
 */
#include "generic/ui/dtpTreeModel.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessSingleton.h"
#include "generic/ui/dtpUIDBFacade.h"

#include <algorithm>
#include <iterator>
#include <set>

dtpTreeModel* dtpTreeModel::it() { return &dtpProcessSingleton<dtpTreeModel>::get(); }

dtpTreeModel::~dtpTreeModel() {
    if (nodes.contains(rootPath)) deleteChild(rootPath);
}

bool dtpTreeModel::isValid(const dtpIntPath& path) const {
    return findNode(path) != nullptr;
}

const dtpNodeValue* dtpTreeModel::findNode(const dtpIntPath& path) const {
    if (nodes.empty()) {
        DTP_TRACE_FLOW("dtpTreeModel", "Path %s invalid - tree is empty\n", path.toString().c_str());
        return nullptr;
    }
    const auto found = nodes.find(path);
    return found != nodes.end() ? &found->second : nullptr;
}

bool dtpTreeModel::isRoot(const dtpIntPath& path) const {
    return isValid(path) && nodes.contains(rootPath) && path == rootPath;
}

// An existing root is logged and then overwritten. Nodes below it stay in the map, so the tree has
// to be emptied beforehand.
void dtpTreeModel::setRootNode(std::int32_t childCount) {
    // The model's own consistency, nothing a user did or can mend: the log's, never an alert.
    if (nodes.contains(rootPath))
        dtpLogMessage::error(__FILE__, __LINE__, "dtpTreeModel::setRootNode",
                               "root node not null when setRootNode called\n");
    nodes[rootPath] = dtpNodeValue(dtpKARNObjectRef(), std::wstring(), std::wstring(), childCount);
}

void dtpTreeModel::deleteChild(const dtpIntPath& path) {
    const auto found = nodes.find(path);
    if (found == nodes.end()) {
        dtpLogMessage::error(__FILE__, __LINE__, "dtpTreeModel::deleteChild", "delete called for invalid key\n");
        return;
    }
    // The root has no parent to correct. Siblings keep their indices: of children 0, 1 and 2,
    // deleting 2 leaves 0 and 1 with a count of 2.
    if (!(path == rootPath)) {
        const auto parent = nodes.find(path.getParent());
        if (parent != nodes.end()) --parent->second.childCount;
    }
    // The descendants go first, because their run is located from the node's own entry.
    deleteDescendants(path);
    nodes.erase(path);
}

void dtpTreeModel::deleteDescendants(const dtpIntPath& path) {
    // The subtree is the run of paths that follow the node in depth-first order and start
    // with its path: it goes in one sweep, whatever the counts say, so that no descendant is
    // left behind to show under a node that later takes one of the paths.
    const auto found = nodes.find(path);
    if (found == nodes.end()) return;
    nodes.erase(std::next(found), subtreeEnd(found));
}

// Needs an iterator to an existing node, not end(). For {0,1} the walk passes {0,1,0} and
// {0,1,0,3} and stops at {0,2}.
std::map<dtpIntPath, dtpNodeValue>::const_iterator dtpTreeModel::subtreeEnd(
    std::map<dtpIntPath, dtpNodeValue>::const_iterator node) const {
    const std::vector<std::int32_t>& prefix = node->first.indices();
    auto end = std::next(node);
    while (end != nodes.end()) {
        const std::vector<std::int32_t>& indices = end->first.indices();
        // The length test comes first: it ends the run at a sibling and keeps std::equal from
        // reading past the end of a shorter path.
        if (indices.size() <= prefix.size() || !std::equal(prefix.begin(), prefix.end(), indices.begin())) break;
        ++end;
    }
    return end;
}

void dtpTreeModel::getPath(std::vector<dtpKARNObjectRef>& refs, const dtpIntPath& path) const {
    refs.clear();
    if (!isValid(path)) return;
    dtpIntPath current = path;
    while (true) {
        const auto found = nodes.find(current);
        if (found == nodes.end()) break;
        const dtpKARNObjectRef& object = found->second.objectRef;
        // The walk goes upwards and inserts at the front, so the list ends up root first. Only
        // neighbours are compared: a node carrying the same object as its parent adds no second
        // entry.
        if (refs.empty() || refs.front() != object) refs.insert(refs.begin(), object);
        if (current.empty()) break;
        current = current.getParent();
    }
}

void dtpTreeModel::cacheAttributeNames(const dtpIntPath& path) const {
    const auto found = nodes.find(path);
    if (found == nodes.end()) return;
    std::set<dtpAttribID> attributes;
    // The children in one walk along the subtree, passing over what was fetched below each:
    // asked for a list of the node's rows, so one look-up per child would cost each row again.
    const std::size_t childDepth = path.size() + 1;
    const auto last = subtreeEnd(found);
    // Below {2}, with {2,0}, {2,0,1} and {2,1} stored, the step from {2,0} lands on {2,1}.
    for (auto child = std::next(found); child != last; child = subtreeEnd(child)) {
        if (child->first.size() != childDepth) continue;
        const std::int32_t index = child->first.back();
        if (index >= 0 && index < found->second.childCount && child->second.type == dtpNodeValue::kAttributeValue)
            attributes.insert(child->second.attribID);
    }
    if (!attributes.empty()) dtpUIDBFacade::it()->cacheAttributeNames(attributes);
}

void dtpTreeModel::setMountedItems(const std::vector<dtpObjectDetailRequest>& requests) {
    mountedItems = requests;
    mountedIndex.clear();
    // The index holds positions in mountedItems, so both have to be replaced together. Several
    // requests for one object each get an entry.
    for (std::size_t i = 0; i < mountedItems.size(); ++i) mountedIndex.emplace(mountedItems[i].objectRef, i);
}

// Expects a request already matched to the node's object, as isMounted does through the index;
// only context, workspace and selection are tested here.
bool dtpTreeModel::requestMarks(const dtpObjectDetailRequest& request, const dtpNodeValue& node) const {
    const dtpVersionDetail& version = dtpUIDBFacade::it()->getCurrentVersion();
    if (request.context.compare(version.context) != 0 || request.workspace.compare(version.workspace) != 0)
        return false;
    // An object node is marked by a request for it whatever that request selects; the other types
    // need their own identifier among the selection.
    if (node.type == dtpNodeValue::kObject) return true;
    const dtpObjectDetailSelector* selector = request.setGetObjectDetails();
    if (!selector) return false;
    switch (node.type) {
    case dtpNodeValue::kAttributeValue: return selector->attribSelectors.contains(node.attribID);
    case dtpNodeValue::kAsset:
        if (request.attribIDs.contains(node.attribID) ||
            request.attribIDs.contains(dtpAttribID::Factory::createNoNth(node.attribID)))
            return true;
        for (const dtpAssetSelector& asset : selector->assetSelectors)
            if (asset.referenceType.attribIDCompare(node.attribID) == 0) return true;
        return false;
    case dtpNodeValue::kTable: return selector->tableIDs.contains(node.attribID);
    default: return false;
    }
}

bool dtpTreeModel::isMounted(const dtpNodeValue& node) const {
    if (!markMountedItems) return false;
    const auto [first, last] = mountedIndex.equal_range(node.objectRef);
    for (auto at = first; at != last; ++at)
        if (requestMarks(mountedItems[at->second], node)) return true;
    return false;
}
