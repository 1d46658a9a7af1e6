/*
 * Shows the results of a database write as a tree of two levels: categories with their number of
 * lines, and below each its lines. A node is a path of indices, [category] or [category, line],
 * and the hierarchy adaptor and the widget manager both resolve it through the same helpers.
 * Nothing is cached: counts, labels and lines are read from dtpDBUpdateModel's write results at
 * each request. If those results change while the tree is open, an index can come to mean another
 * category, so the tree has to be rebuilt with changeRoot.
 */
#include "indesign/uiCode/inKARNUIMWRDialogController.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpDBUpdateModel.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNTaskPanelIDs.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"

#include <iterator>
#include <string>

namespace {

using Result = dtpObjectWriteDetail::Attrib::WriteResult;

// Pairs a write result with the string key of its label. The position in the table below decides
// the display order.
struct Category {
    Result result;
    const char* labelKey;
};

// The six shown always, then those shown only while they have lines.
constexpr Category kCategories[] = {
    {Result::Written, "0xa7b00kinKARNUIMWRWriteOKKey"},
    {Result::ValueError, "0xa7b00kinKARNUIMWRValueErrorKey"},
    {Result::AttributeError, "0xa7b00kinKARNUIMWRAttribErrorKey"},
    {Result::ValidationError, "0xa7b00kinKARNUIMWRValidationErrorKey"},
    {Result::PermissionError, "0xa7b00kinKARNUIMWRPermissionErrorKey"},
    {Result::SystemError, "0xa7b00kinKARNUIMWRSystemErrorKey"},
    {Result::Unconfirmed, "0xa7b00kinKARNUIMWRUnconfirmedKey"},
    {Result::NotWrittenOtherEdit, "0xa7b00kinKARNUIMWRNotWrittenOtherEditKey"},
    {Result::NotWrittenVersionValue, "0xa7b00kinKARNUIMWRNotWrittenVersionValueKey"},
    {Result::NotWrittenDerivedValue, "0xa7b00kinKARNUIMWRNotWrittenDerivedValueKey"},
};
// Taken from the table, so a new entry at its end is picked up by both loops below without further
// change.
constexpr int kCategoryKinds = static_cast<int>(std::size(kCategories));

long linesOf(const Category& category) {
    return static_cast<long>(dtpDBUpdateModel::getWriteResults().count(category.result));
}

// The category shown at the index of the tree's first level; null for an index that shows none.
const Category* categoryAt(int index) {
    if (index < 0) return nullptr;
    // The leading entries have fixed positions, so the index is the table position even when the
    // category has no lines.
    if (index < kinKARNUIMWRCategoryCount) return &kCategories[index];
    // Later entries close up over the empty ones. With six fixed categories and lines only for
    // NotWrittenOtherEdit and NotWrittenDerivedValue, index 6 gives the former, index 7 the latter
    // and index 8 null.
    int shown = kinKARNUIMWRCategoryCount;
    for (int k = kinKARNUIMWRCategoryCount; k < kCategoryKinds; ++k) {
        if (linesOf(kCategories[k]) == 0) continue;
        if (shown == index) return &kCategories[k];
        ++shown;
    }
    return nullptr;
}

// Has to count by the same rule as categoryAt, so that each index below this number finds a
// category. In the example there it gives 8.
int categoriesShown() {
    int shown = kinKARNUIMWRCategoryCount;
    for (int k = kinKARNUIMWRCategoryCount; k < kCategoryKinds; ++k) shown += linesOf(kCategories[k]) > 0 ? 1 : 0;
    return shown;
}

// The n-th line of the category at the index; empty past its end.
std::wstring lineOf(int index, long n) {
    const Category* category = categoryAt(index);
    // The bound matters: stepping past the category's last line would land on the lines of the
    // next result.
    if (category == nullptr || n < 0 || n >= linesOf(*category)) return {};
    // Lines with the same result lie next to each other, so the n-th is n steps from the first.
    auto line = dtpDBUpdateModel::getWriteResults().lower_bound(category->result);
    std::advance(line, n);
    return line->second;
}

}  // namespace

// The number of children of a first-level node; 0 for an index without a category, which makes
// such a node a leaf.
long getCountForIndex(int index) {
    const Category* category = categoryAt(index);
    return category == nullptr ? 0 : linesOf(*category);
}

void inKARNUIMWRDialogController::InitializeDialogFields(IActiveContext*) {
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    inKARNTreeViewWidget tree(kinKARNUIMWRTreeWidgetID);
    tree.activate(adaptor);
    if (!tree.getControlView()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeView");
        return;
    }
    tree.changeRoot(false);
}

// The path's length tells the level: the root holds categories, a category holds lines, and a line
// has no children.
std::size_t inKARNUIMWRTreeViewHierarchyAdaptor::getNumChildren(const dtpIntPath& path) const {
    if (path.empty()) return static_cast<std::size_t>(categoriesShown());
    if (path.size() == 1) return static_cast<std::size_t>(getCountForIndex(path[0]));
    return 0;
}

IControlView* inKARNUIMWRTreeViewWidgetMgr::CreateWidgetForNode(const NodeID&) const {
    return CreateRowFromResource(kinKARNUIMWRRowResourceID);
}

// Categories and lines report the same type because both are built from one row resource;
// ApplyNodeIDToWidget makes the difference between them.
WidgetID inKARNUIMWRTreeViewWidgetMgr::GetWidgetTypeForNode(const NodeID&) const {
    return WidgetID(static_cast<uint32_t>(kinKARNUIMWRRowResourceID));
}

PMReal inKARNUIMWRTreeViewWidgetMgr::GetIndentForNode(const NodeID& node) const {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return 10.0;
    }
    // Ten units a level: a category at 10, a line at 20.
    return 10.0 * static_cast<double>(id->getPath().size());
}

bool inKARNUIMWRTreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, IControlView* widget,
                                                       int32_t message) const {
    const bool applied = CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return applied;
    }
    const dtpIntPath& path = id->getPath();
    if (path.empty()) return applied;
    const IControlViewIPanelControlDataAdaptor adaptor(widget);
    inKARNWidget expander(kinKARNTreeNodeExpanderWidgetID);
    expander.activate(adaptor);
    inKARNRowTextWidget text(kinKARNUIMWRRowTextWidgetID);
    text.activate(adaptor);
    const double indent = GetIndentForNode(node);
    // Both branches set the expander's visibility and the text's left edge, since the row resource
    // is the same for either level.
    if (path.size() == 1) {
        std::wstring label;
        if (const Category* category = categoryAt(path[0]))
            label = inKARNStringUtils::toStdWstring(PMString(category->labelKey), true) + L" - " +
                    std::to_wstring(linesOf(*category));
        text.setString(label, false);
        expander.show();
        expander.shiftLeftTo(indent);
        // Read after the expander has been shifted, so that the text starts at its new right edge.
        text.setLeft(expander.getRight());
    } else {
        text.setString(lineOf(path[0], path[1]), false);
        expander.hide();
        // Without an expander the text itself takes the indent.
        text.setLeft(indent);
    }
    return applied;
}
