// Finding the model path of an attribute, a table type, the place data of a drag or a type-ahead
// result, loading the part of the tree that holds it. Candidates come from the model's index
// of identifiers, in path order, as a walk of the whole tree would meet them.

#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPlaceData.h"
#include "generic/ui/dtpAttrTreeController.h"
#include "generic/ui/dtpAttrTreeModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "indesign/uiCode/dtpUIDBInterface.h"

namespace {

dtpAttrTreeModel& pathsModel() { return dtpAttrTreeModel::it(); }

constexpr const char* kWalkCutKey = "0xa7b00kinKARNUIServerTreeCutKey";

}  // namespace

// Searches for fLastKey and fLastAssetFlag, which the caller must set first. A hit is stored in
// fLastPath. On a miss fLastPath is left alone, and candidate receives a node worth expanding, if
// there is one.
bool dtpAttrTreeController::searchTree(dtpIntPath& candidate) {
    const dtpAttrTreeModel& tree = pathsModel();
    const std::wstring& reference = fLastKey.attributeRef.id;
    // The index knows only the identifier string, and several nodes can share it. The full
    // comparison, the asset flag and the parent below pick the right one.
    if (const std::set<dtpIntPath>* paths = tree.findPaths(fLastKey.id)) {
        for (const dtpIntPath& path : *paths) {
            if (isAssetPath(path) != fLastAssetFlag) continue;
            if (tree.getNodeData(path).fAttribID.attribIDCompare(fLastKey) != 0) continue;
            // If the key names a reference, the same attribute can hang below several reference
            // types, so only a node whose parent has that identifier counts.
            if (!reference.empty()) {
                const dtpAttrTreeNodeValue* parent = path.empty() ? nullptr : tree.findNode(path.getParent());
                if (!parent || parent->fAttribID.id != reference) continue;
            }
            fLastPath = path;
            return true;
        }
    }
    // Not found: the reference type the key names, the last one a walk would have met.
    if (!reference.empty()) {
        if (const std::set<dtpIntPath>* types = tree.findPaths(reference)) {
            // The paths are in ascending order, so going backwards and stopping at the first fit
            // gives the last one.
            for (auto it = types->rbegin(); it != types->rend(); ++it) {
                if (isAssetPath(*it) != fLastAssetFlag) continue;
                if (tree.getNodeData(*it).fAttribID.attribIDCompare(fLastKey) == 0) continue;
                candidate = *it;
                break;
            }
        }
    }
    return false;
}

// Expands one candidate by one level and searches once more. The second search may name another
// candidate, but it is dropped, so a call never expands more than one node.
bool dtpAttrTreeController::expandableSearchTree() {
    dtpIntPath candidate;
    if (searchTree(candidate)) return true;
    if (candidate.empty()) return false;
    expandSubTree(candidate, false);
    dtpIntPath unused;
    return searchTree(unused);
}

// Resets the cut flag and the expansion count that mayWalkInto keeps. Each recursive walk needs
// this call before it and endWalk after it, otherwise it would start with the count of the walk
// before.
void dtpAttrTreeController::beginWalk() {
    fWalkCut = false;
    fWalkExpansions = 0;
}

// Shows one alert for the whole walk, however many nodes were refused, and none if the walk was
// complete.
void dtpAttrTreeController::endWalk() {
    if (!fWalkCut) return;
    fWalkCut = false;
    dtpShowAlert::method(__FILE__, __LINE__, __func__, kWalkCutKey, dtpLog::Warning);
}

// Decides whether a walk may expand path, and counts the expansion when it says yes. It therefore
// has to be asked once for each node, directly before nodeExpanded.
bool dtpAttrTreeController::mayWalkInto(const dtpIntPath& top, const dtpIntPath& path) {
    const dtpAttrTreeModel& tree = pathsModel();
    // With a top of length 1, a path of length 1 + kMaxWalkDepth still passes and the next level
    // does not. The second limit covers trees that are wide rather than deep.
    bool allowed = path.size() <= top.size() + kMaxWalkDepth && fWalkExpansions < kMaxWalkExpansions;
    if (const dtpAttrTreeNodeValue* node = allowed ? tree.findNode(path) : nullptr) {
        // Compares with all ancestors, also those above top. Type and identifier must both be
        // equal to count as a repeat, so an attribute below a group with the same identifier is
        // still expanded.
        for (dtpIntPath up = path.getParent(); allowed && !up.empty(); up = up.getParent()) {
            const dtpAttrTreeNodeValue* ancestor = tree.findNode(up);
            allowed = !ancestor || ancestor->fNodeType != node->fNodeType ||
                      ancestor->fAttribID.attribIDCompare(node->fAttribID) != 0;
        }
    }
    if (!allowed) {
        // Only the first refusal of a walk is logged; the flag set below keeps the later ones
        // quiet.
        if (!fWalkCut)
            dtpLogMessage::warning(__FILE__, __LINE__, __func__,
                                   "%s not expanded: it repeats a group above it, lies deeper than %zu levels "
                                   "below %s or comes after %zu expansions\n",
                                   path.toString().c_str(), kMaxWalkDepth, top.toString().c_str(),
                                   kMaxWalkExpansions);
        fWalkCut = true;
        return false;
    }
    ++fWalkExpansions;
    return true;
}

void dtpAttrTreeController::expandSubTree(const dtpIntPath& path, bool recursive) {
    if (!recursive) {
        // The first child being in the model is the sign that this level is already loaded, so
        // nothing is requested again.
        if (pathsModel().contains(path) && !pathsModel().contains(path.getChild(0))) nodeExpanded(path);
        return;
    }
    beginWalk();
    expandSubTree(path, path);
    endWalk();
}

// A node whose first child is already loaded is left as it is, together with everything below it.
// recursiveNodeExpanded has no such test and calls nodeExpanded on loaded nodes as well.
void dtpAttrTreeController::expandSubTree(const dtpIntPath& top, const dtpIntPath& path) {
    if (!pathsModel().contains(path) || pathsModel().contains(path.getChild(0))) return;
    if (!mayWalkInto(top, path)) return;
    nodeExpanded(path);
    // nodeExpanded works on the model, so the path is looked up again before its data is read.
    if (!pathsModel().contains(path)) return;
    for (int index = pathsModel().getNodeData(path).fChildCount - 1; index >= 0; --index)
        expandSubTree(top, path.getChild(index));
}

bool dtpAttrTreeController::recursiveNodeExpanded(const dtpIntPath& path) {
    beginWalk();
    const bool changed = recursiveNodeExpanded(path, path);
    endWalk();
    return changed;
}

// The result is only about path itself; what happens to the children does not change it. The tests
// run from left to right, so an expansion is counted even when nodeExpanded then returns false.
bool dtpAttrTreeController::recursiveNodeExpanded(const dtpIntPath& top, const dtpIntPath& path) {
    if (!pathsModel().contains(path) || !mayWalkInto(top, path) || !nodeExpanded(path)) return false;
    // Path and child count are read anew in each round, because expanding a child can change the
    // model while the loop runs.
    for (int index = 0; pathsModel().contains(path) && index < pathsModel().getNodeData(path).fChildCount; ++index)
        recursiveNodeExpanded(top, path.getChild(index));
    return true;
}

// Tries the last result, then the loaded tree, then loads the branch that should hold the
// attribute and searches again. The result is empty if all of this fails. It refers to fLastPath,
// so copy it if another lookup follows.
const dtpIntPath& dtpAttrTreeController::getPathToAttribute(const dtpAttribID& attribID, bool asset) {
    const dtpAttribID key = dtpAttribID::Factory::createViewKey(attribID);
    // A miss is remembered as well: asking again for the same key returns the cleared path without
    // a new request.
    if (key.attribIDCompare(fLastKey) == 0 && asset == fLastAssetFlag) return fLastPath;
    fLastKey = key;
    fLastAssetFlag = asset;
    if (expandableSearchTree()) return fLastPath;
    dtpAttrTreeModel& tree = pathsModel();
    // Keys for assets or with a reference lie below the reference types, so each reference type
    // group is opened by one level. The search that follows can then open the one type it needs.
    if (asset || key.hasAttributeRef()) {
        const dtpIntPath references = tree.getRootPath().getChild(REFERENCETYPES_ROOT);
        if (tree.contains(tree.getRootPath()) && tree.contains(references))
            for (int index = tree.getNodeData(references).fChildCount - 1; index >= 0; --index)
                expandSubTree(references.getChild(index), false);
    } else {
        // For a plain attribute the server names the groups that lead to it, and only that path is
        // merged, which avoids expanding the whole branch.
        const dtpAttributeGroupDetail path = dtpUIDBFacade::it()->getPathForTemplate(key.id, false);
        if (dtpUIDBInterface::isOK(path) && !path.attribID.id.empty())
            mergeIntoModel(tree.getRootPath().getChild(ATTRIBUTEGROUPS_ROOT), path);
    }
    // fLastPath still holds the path of an earlier key at this point, so it has to be cleared when
    // nothing was found.
    if (!expandableSearchTree()) fLastPath.clear();
    return fLastPath;
}

// Uses the same fLastKey and fLastPath as getPathToAttribute, so a lookup here replaces the result
// remembered there.
const dtpIntPath& dtpAttrTreeController::getPathToTable(const dtpAttribID& tableType) {
    if (tableType.attribIDCompare(fLastKey) == 0) return fLastPath;
    fLastKey = tableType;
    const dtpAttrTreeModel& tree = pathsModel();
    auto find = [&]() -> bool {
        if (const std::set<dtpIntPath>* paths = tree.findPaths(tableType.id))
            for (const dtpIntPath& path : *paths)
                if (tree.getNodeData(path).fAttribID.attribIDCompare(tableType) == 0) {
                    fLastPath = path;
                    return true;
                }
        return false;
    };
    if (find()) return fLastPath;
    // Table types are found by loading their whole branch within the limits of a walk. The return
    // value is not needed, as the second search decides.
    recursiveNodeExpanded(tree.getRootPath().getChild(TABLETYPES_ROOT));
    if (!find()) fLastPath.clear();
    return fLastPath;
}

const dtpIntPath& dtpAttrTreeController::getPathToPlaceData(const dtpPlaceData& placeData) {
    const dtpKARNObjectRef object = placeData.getObjectRef();
    // The reference made from an empty attribute serves only to obtain the type ID for the
    // comparison.
    if (object.objectTypeID != dtpKARNObjectRef::Factory::createAttributeObjectRef(dtpAttribID()).objectTypeID)
        return getPathToAttribute(placeData.getAttribID(), false);
    // The place data reads a value of the attribute itself: find the attribute, then its entry.
    const dtpIntPath& attribute = getPathToAttribute(dtpAttribID(object.objectID), false);
    if (attribute.empty() || placeData.getAttribID().empty()) return attribute;
    // The returned reference leads to fLastPath, so a copy is kept before the expansion and the
    // further steps.
    const dtpIntPath attributePath = attribute;
    nodeExpanded(attributePath);
    const dtpAttribID key = dtpAttribID::Factory::createViewKey(placeData.getAttribID());
    const dtpAttrTreeModel& tree = pathsModel();
    if (tree.contains(attributePath))
        for (int index = 0; index < tree.getNodeData(attributePath).fChildCount; ++index) {
            const dtpAttrTreeNodeValue* child = tree.findNode(attributePath.getChild(index));
            if (child && child->fAttribID.attribIDCompare(key) == 0) {
                // A member of its own is used here so that fLastPath keeps matching fLastKey.
                fMetadataPath = attributePath.getChild(index);
                return fMetadataPath;
            }
        }
    fMetadataPath = attributePath;
    return fMetadataPath;
}

// With fetch set, the model is searched first, then the fitting branch is loaded and the search
// runs once more. If nothing fits, the result is the root path.
const dtpIntPath& dtpAttrTreeController::getPathToSelectedResult(const dtpTypeAheadSearchResult& result, bool fetch) {
    dtpAttrTreeModel& tree = pathsModel();
    const std::wstring id = result.path.empty() ? std::wstring() : result.path.back().objectID;
    const std::wstring& type = result.userType;
    const dtpAttribID priceValue = dtpAttribID::Factory::createPriceValue(dtpUserTypeDetail::ID(id));
    if (const std::set<dtpIntPath>* paths = tree.findPaths(id)) {
        for (const dtpIntPath& path : *paths) {
            const dtpAttrTreeNodeValue& node = tree.getNodeData(path);
            DTP_TRACE_FLOW("typeAheadSearch", "%s = %ls (%d) [%d]\n", path.toString().c_str(),
                           node.fAttribID.toString().c_str(), node.fChildCount, static_cast<int>(node.fNodeType));
            if (path.empty()) continue;
            const bool attribute = node.fNodeType == dtpAttrTreeNodeValue::ATTRIBUTE;
            // An identifier can occur in several branches, so the user type decides which branch
            // and node type count. For reference types the type only has to start with the given
            // word, and the path must have exactly three elements.
            bool matches = false;
            if (type == L"varel.normalattribute")
                matches = attribute && path[0] == ATTRIBUTEGROUPS_ROOT;
            else if (type == L"varel.grouping attribute")
                matches = !attribute && path[0] == ATTRIBUTEGROUPS_ROOT;
            else if (type == L"table type")
                matches = path[0] == TABLETYPES_ROOT;
            else if (type == L"Term-list user-type root")
                matches = path[0] == PRICETERMS_ROOT && node.fAttribID.attribIDCompare(priceValue) == 0;
            else if (type.rfind(L"referencetype", 0) == 0)
                matches = path.size() == 3 && path[0] == REFERENCETYPES_ROOT;
            if (matches) {
                fResultPath = path;
                return fResultPath;
            }
        }
    }
    if (!fetch) {
        fResultPath = tree.getRootPath();
        return fResultPath;
    }
    const dtpIntPath root = tree.getRootPath();
    if (type == L"varel.normalattribute" || type == L"varel.grouping attribute") {
        const dtpAttributeGroupDetail path =
            dtpUIDBFacade::it()->getPathForTemplate(id, type == L"varel.grouping attribute");
        if (dtpUIDBInterface::isOK(path) && !path.attribID.id.empty())
            mergeIntoModel(root.getChild(ATTRIBUTEGROUPS_ROOT), path);
    } else if (type == L"table type") {
        if (tree.contains(root)) expandSubTree(root.getChild(TABLETYPES_ROOT), true);
    } else if (type.rfind(L"referencetype", 0) == 0) {
        const dtpIntPath references = root.getChild(REFERENCETYPES_ROOT);
        if (tree.contains(root) && tree.contains(references))
            for (int index = tree.getNodeData(references).fChildCount - 1; index >= 0; --index)
                expandSubTree(references.getChild(index), false);
    }
    // Passing false makes this the last round, so a result that is still not found cannot cause
    // endless loading.
    return getPathToSelectedResult(result, false);
}
