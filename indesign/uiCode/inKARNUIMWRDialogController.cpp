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

struct Category {
    Result result;
    const char* labelKey;
};

constexpr Category kCategories[kinKARNUIMWRCategoryCount + 1] = {
    {Result::Written, "0xa7b00kinKARNUIMWRWriteOKKey"},
    {Result::ValueError, "0xa7b00kinKARNUIMWRValueErrorKey"},
    {Result::AttributeError, "0xa7b00kinKARNUIMWRAttribErrorKey"},
    {Result::ValidationError, "0xa7b00kinKARNUIMWRValidationErrorKey"},
    {Result::PermissionError, "0xa7b00kinKARNUIMWRPermissionErrorKey"},
    {Result::SystemError, "0xa7b00kinKARNUIMWRSystemErrorKey"},
    {Result::Unconfirmed, "0xa7b00kinKARNUIMWRUnconfirmedKey"},
};

long linesOf(int index) {
    return static_cast<long>(dtpDBUpdateModel::getWriteResults().count(kCategories[index].result));
}

bool unconfirmedShown() { return linesOf(kinKARNUIMWRUnconfirmedCategory) > 0; }

bool isCategory(int index) {
    return (index >= 0 && index < kinKARNUIMWRCategoryCount) ||
           (index == kinKARNUIMWRUnconfirmedCategory && unconfirmedShown());
}

// The n-th line of the category; empty past its end.
std::wstring lineOf(int category, long n) {
    if (!isCategory(category) || n < 0 || n >= getCountForIndex(category)) return {};
    auto line = dtpDBUpdateModel::getWriteResults().lower_bound(kCategories[category].result);
    std::advance(line, n);
    return line->second;
}

}  // namespace

long getCountForIndex(int index) {
    if (!isCategory(index)) return 0;
    return linesOf(index);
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

std::size_t inKARNUIMWRTreeViewHierarchyAdaptor::getNumChildren(const dtpIntPath& path) const {
    if (path.empty()) return kinKARNUIMWRCategoryCount + (unconfirmedShown() ? 1 : 0);
    if (path.size() == 1) return static_cast<std::size_t>(getCountForIndex(path[0]));
    return 0;
}

IControlView* inKARNUIMWRTreeViewWidgetMgr::CreateWidgetForNode(const NodeID&) const {
    return CreateRowFromResource(kinKARNUIMWRRowResourceID);
}

WidgetID inKARNUIMWRTreeViewWidgetMgr::GetWidgetTypeForNode(const NodeID&) const {
    return WidgetID(static_cast<uint32_t>(kinKARNUIMWRRowResourceID));
}

PMReal inKARNUIMWRTreeViewWidgetMgr::GetIndentForNode(const NodeID& node) const {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return 10.0;
    }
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
    if (path.size() == 1) {
        const int category = path[0];
        std::wstring label;
        if (isCategory(category))
            label = inKARNStringUtils::toStdWstring(PMString(kCategories[category].labelKey), true) + L" - " +
                    std::to_wstring(getCountForIndex(category));
        text.setString(label, false);
        expander.show();
        expander.shiftLeftTo(indent);
        text.setLeft(expander.getRight());
    } else {
        text.setString(lineOf(path[0], path[1]), false);
        expander.hide();
        text.setLeft(indent);
    }
    return applied;
}
