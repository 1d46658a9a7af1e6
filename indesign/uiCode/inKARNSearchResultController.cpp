/*
 * Shows the results held by the shared search result model as a flat tree under a status text, and
 * writes the row chosen there back to the model as an index. The hierarchy adaptor gives the root
 * one child per result, and the widget manager turns each one-element path into a row text read at
 * that index. Since a row is known only by its position, the model's results have to keep their
 * order while the tree is shown.
 */
#include "indesign/uiCode/inKARNSearchResultController.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpProductSearch.h"
#include "generic/ui/dtpSearchResultModel.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUITemplatePanelIDs.h"

#include <vector>

std::wstring inKARNSearchResultController::statusText(const std::wstring& text, std::uint64_t count) {
    static const std::wstring kPlaceholder = L"%%N%%";
    // A text without the placeholder comes back unchanged, so it shows no count.
    const std::size_t at = text.find(kPlaceholder);
    if (at == std::wstring::npos) return text;
    std::wstring number = std::to_wstring(count);
    // With a maximum of 500, a count of 499 gives "499" and a count of 500 already gives "500+".
    if (count >= dtpProductSearch::getSearchMax()) number += L"+";
    return text.substr(0, at) + number + text.substr(at + kPlaceholder.size());
}

void inKARNSearchResultController::InitializeDialogFields(IActiveContext*) {
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    inKARNTreeViewWidget list(kinKARNSRListWidgetID);
    list.activate(adaptor);
    if (list.getControlView())
        list.changeRoot(true);
    else
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeView");
    inKARNTextWidget status(kinKARNSRStatusWidgetID);
    status.activate(adaptor);
    const std::wstring text =
        inKARNStringUtils::toStdWstring(PMString("0xa7b00kinKARNUISearchResultStatusKey"), true);
    status.setString(statusText(text, dtpSearchResultModel::it()->getResultCount()), false);
}

void inKARNSearchResultController::ApplyDialogFields(IActiveContext*, WidgetID) {
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    inKARNTreeViewWidget list(kinKARNSRListWidgetID);
    list.activate(adaptor);
    std::vector<NodeID> selected;
    if (list.getControlView()) list.getSelectedNodes(selected);
    // With no row or several rows selected, the model keeps the selected result it had.
    if (selected.size() != 1) return;
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(selected.front());
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return;
    }
    // The root's path is empty and names no result; a row's path holds just its index.
    if (id->getPath().size() == 1) dtpSearchResultModel::it()->setSelectedResult(id->getPath()[0]);
}

int32_t inKARNUISRTreeViewHierarchyAdaptor::getNodeType() const { return kinKARNUISearchResultRowType; }

std::size_t inKARNUISRTreeViewHierarchyAdaptor::getNumChildren(const dtpIntPath& path) const {
    // A row such as {3} has no children, which ends the tree after one level.
    return path.empty() ? static_cast<std::size_t>(dtpSearchResultModel::it()->getResultCount()) : 0;
}

IControlView* inKARNUISRTreeViewWidgetMgr::CreateWidgetForNode(const NodeID&) const {
    return CreateRowFromResource(kinKARNUISearchResultRowResourceID);
}

WidgetID inKARNUISRTreeViewWidgetMgr::GetWidgetTypeForNode(const NodeID&) const {
    return WidgetID(static_cast<uint32_t>(kinKARNUISearchResultRowType));
}

bool inKARNUISRTreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, IControlView* widget,
                                                      int32_t message) const {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return false;
    }
    const dtpIntPath& path = id->getPath();
    dtpSearchResultModel* model = dtpSearchResultModel::it();
    // With 5 results, {4} gets its text, while {5} and the root are passed on to the base class
    // with their widget's text untouched.
    if (path.size() == 1 && path[0] >= 0 && static_cast<std::uint64_t>(path[0]) < model->getResultCount()) {
        const IControlViewIPanelControlDataAdaptor adaptor(widget);
        inKARNRowTextWidget text(kinKARNSRRowTextWidgetID);
        text.activate(adaptor);
        text.setString(model->getResultString(static_cast<std::uint64_t>(path[0])), false);
    }
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
}
