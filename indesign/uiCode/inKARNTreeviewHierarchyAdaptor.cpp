/*
 * Translates between the rows the host's tree view asks for and the children held in the shared
 * tree model. Counting rows, fetching the nth row and finding a row's index each read the display
 * filter afresh and let the model node do the filtered arithmetic, while the base class builds and
 * compares the node IDs. The three must apply the same filter, or row numbers and nodes drift
 * apart. Root and expansion requests go through the tree controller instead.
 */
#include "indesign/uiCode/inKARNTreeviewHierarchyAdaptor.h"

#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpTreeController.h"
#include "generic/ui/dtpTreeModel.h"
#include "host/core/InterfacePtr.h"
#include "indesign/uiCode/IinKARNUIStructureTreeOptions.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"

bool inKARNTreeviewHierarchyAdaptor::readFilter(Filter& filter) const {
    InterfacePtr<IinKARNUIStructureTreeOptions> options(this, IID_IINKARNUISTRUCTURETREEOPTIONS);
    if (!options) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeOptions");
        return false;
    }
    if (!options->getUsePreferences()) {
        filter = {dtpKARNAppDataHolder::SHOW_NO_ATTRIBUTES, false, false};
        return true;
    }
    const dtpKARNAppDataHolder& preferences = dtpKARNUtils::getKARNAppDataHolder(false);
    // Filled by position, so the order must match the fields of Filter; showImages lands in
    // showAssets.
    filter = {preferences.showAttributes, preferences.showTables, preferences.showImages};
    return true;
}

NodeID_rv inKARNTreeviewHierarchyAdaptor::GetRootNode() const {
    // Called for its effect on the controller, before the base class hands out the root; the
    // result is dropped.
    dtpTreeController::it()->getRoot();
    return inKARNUIIntNodeHierarchyAdaptor::GetRootNode();
}

namespace {
int32_t nextTreeType() {
    static int32_t made = 0;
    // The increment comes first, so the first tree gets 0x0a7b0001 and the next 0x0a7b0002; a
    // number is not given back when its tree goes.
    return 0x0a7b0000 + ++made;
}
}  // namespace

inKARNTreeviewHierarchyAdaptor::inKARNTreeviewHierarchyAdaptor(HostObject& owner)
    : inKARNUIIntNodeHierarchyAdaptor(owner), fTreeType(nextTreeType()) {}

int32_t inKARNTreeviewHierarchyAdaptor::getNodeType() const { return fTreeType; }

std::size_t inKARNTreeviewHierarchyAdaptor::getNumChildren(const dtpIntPath& path) const {
    dtpTreeModel* model = dtpTreeModel::it();
    const dtpNodeValue* node = model->findNode(path);
    if (!node) return 0;
    Filter filter{};
    if (!readFilter(filter)) return 0;
    // The node found above is still read after this call, so caching the names must leave it in
    // place.
    if (filter.option != dtpKARNAppDataHolder::SHOW_NO_ATTRIBUTES) model->cacheAttributeNames(path);
    const std::int64_t count = node->getFilteredNumOfChildren(filter.option, filter.showTables, filter.showAssets);
    // A negative count becomes 0 here; cast directly, -1 would turn into a huge unsigned number of
    // rows.
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

NodeID_rv inKARNTreeviewHierarchyAdaptor::GetNthChild(const NodeID& node, const int32_t& nth) const {
    const inKARNUIIntNodeID* intNode = inKARNUIIntNodeID::From(node);
    const dtpNodeValue* parent = intNode && nth >= 0 ? dtpTreeModel::it()->findNode(intNode->getPath()) : nullptr;
    if (!parent) return kInvalidNodeID;
    // Only values, tables and assets are left out by the filter: the children of a node without
    // any are listed as they stand, and the preferences are not read again for each of them.
    std::int64_t index = nth;
    if (parent->valueCount != 0 || parent->tableCount != 0 || parent->assetCount != 0) {
        Filter filter{};
        if (!readFilter(filter)) return kInvalidNodeID;
        // Turns the visible row number into the child's index in the unfiltered list, which the
        // base class expects.
        index = parent->getFilteredIdxOfNthChild(filter.option, filter.showTables, filter.showAssets, nth);
    }
    return inKARNUIIntNodeHierarchyAdaptor::GetNthChild(node, static_cast<int32_t>(index));
}

// The reverse of GetNthChild: the base class finds the unfiltered index, which is then turned into
// the visible one. Zero and negative results pass through unchanged, and an unknown parent or
// unreadable filter gives 0.
int32_t inKARNTreeviewHierarchyAdaptor::GetChildIndex(const NodeID& parent, const NodeID& node) const {
    const int32_t index = inKARNUIIntNodeHierarchyAdaptor::GetChildIndex(parent, node);
    if (index <= 0) return index;
    const inKARNUIIntNodeID* intParent = inKARNUIIntNodeID::From(parent);
    const dtpTreeModel* model = dtpTreeModel::it();
    if (!intParent || !model->isValid(intParent->getPath())) return 0;
    Filter filter{};
    if (!readFilter(filter)) return 0;
    return static_cast<int32_t>(model->getNodeData(intParent->getPath())
                                    .getFilteredChildIndex(filter.option, filter.showTables, filter.showAssets, index));
}

bool inKARNTreeviewHierarchyAdaptor::nodeExpanded(const NodeID& node) {
    const inKARNUIIntNodeID* intNode = inKARNUIIntNodeID::From(node);
    return intNode && dtpTreeController::it()->nodeExpanded(intNode->getPath());
}
