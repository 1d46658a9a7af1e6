/*
 * Answers a drag's questions about the tree it starts in by passing each to the shared tree
 * controller, model or attribute filter, and reads the permission to drag from the options on the
 * tree widget. attach stores the widget and registers the object as its tree's source; release
 * undoes this. The structure tree remembers just its current source, while the attribute trees are
 * also kept in a list, so that an earlier one can take over.
 */
#include "indesign/uiCode/inKARNTreeDragNodes.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpAttrTreeController.h"
#include "generic/ui/dtpAttrTreeFilter.h"
#include "generic/ui/dtpTreeController.h"
#include "generic/ui/dtpTreeModel.h"
#include "host/core/InterfacePtr.h"
#include "indesign/uiCode/IinKARNUIAttribTreeData.h"
#include "indesign/uiCode/IinKARNUIStructureTreeOptions.h"

#include <algorithm>
#include <vector>

// ---- Structure tree

void inKARNStructureTreeDragNodes::attach(const IPMUnknown* treeWidget) {
    fTree = treeWidget;
    setStructureTree(this);
}

void inKARNStructureTreeDragNodes::release() {
    // Another structure tree may have attached since; its registration must outlive this release,
    // so only this object's own is cleared.
    if (structureTree() == this) setStructureTree(nullptr);
    fTree = nullptr;
}

bool inKARNStructureTreeDragNodes::getCanDrag() const {
    InterfacePtr<IinKARNUIStructureTreeOptions> options(fTree, IID_IINKARNUISTRUCTURETREEOPTIONS);
    if (!options) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeData");
        return false;
    }
    return options->getCanDrag();
}

void inKARNStructureTreeDragNodes::assignPlaceData(dtpPlaceData& request, const dtpIntPath& path) {
    dtpTreeController::it()->assignPlaceData(request, path);
}

bool inKARNStructureTreeDragNodes::isValidPath(const dtpIntPath& path) const {
    return dtpTreeModel::it()->isValid(path);
}

bool inKARNStructureTreeDragNodes::isObjectNode(const dtpIntPath& path) const {
    const dtpTreeModel* model = dtpTreeModel::it();
    // The validity test comes first, so that node data is asked for only at a path the model
    // accepts.
    return model->isValid(path) && model->getNodeData(path).type == dtpNodeValue::kObject;
}

// ---- Attribute tree

namespace {
// The attribute trees there now, the last made last.
std::vector<inKARNAttribTreeDragNodes*>& liveAttribTrees() {
    // The pointers own nothing: an object must leave the list before it dies, which the
    // destructor's release sees to.
    static std::vector<inKARNAttribTreeDragNodes*> trees;
    return trees;
}
}  // namespace

void inKARNAttribTreeDragNodes::attach(const IPMUnknown* treeWidget) {
    // Attaching again takes the old entry out first, so an object is listed at most once and moves
    // to the end.
    release();
    fTree = treeWidget;
    liveAttribTrees().push_back(this);
    setAttributeTree(this);
}

void inKARNAttribTreeDragNodes::release() {
    std::vector<inKARNAttribTreeDragNodes*>& trees = liveAttribTrees();
    const auto found = std::find(trees.begin(), trees.end(), this);
    // A release without an attach, or a second one, ends here and leaves the current source alone.
    if (found == trees.end()) return;
    trees.erase(found);
    fTree = nullptr;
    // With A, B and C attached in that order, releasing C makes B the source, while releasing A
    // leaves C in place; after the last one the source is null.
    if (attributeTree() == this) setAttributeTree(trees.empty() ? nullptr : trees.back());
}

bool inKARNAttribTreeDragNodes::getCanDrag() const {
    InterfacePtr<IinKARNUIAttribTreeData> options(fTree, IID_IINKARNUIATTRIBTREEDATA);
    if (!options) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeData");
        return false;
    }
    return options->getCanDrag();
}

void inKARNAttribTreeDragNodes::assignPlaceData(dtpPlaceData& request, const dtpIntPath& path) {
    // The attribute tree's nodes belong to the object its panel shows; the item names no
    // other object.
    dtpAttrTreeController::it()->assignPlaceData(request, path, dtpKARNObjectRef());
}

bool inKARNAttribTreeDragNodes::isValidPath(const dtpIntPath& path) const {
    // The same two flags are used here, in allowDrag and in getRealKey, so that a path is judged
    // and translated under one filter setting.
    return dtpAttrTreeFilter(false, false).isValid(path);
}

bool inKARNAttribTreeDragNodes::isObjectNode(const dtpIntPath&) const { return false; }

bool inKARNAttribTreeDragNodes::allowDrag(const dtpIntPath& path) const {
    return dtpAttrTreeFilter(false, false).allowDrag(path);
}

dtpIntPath inKARNAttribTreeDragNodes::getRealKey(const dtpIntPath& path) const {
    return dtpAttrTreeFilter(false, false).getRealKey(path);
}
