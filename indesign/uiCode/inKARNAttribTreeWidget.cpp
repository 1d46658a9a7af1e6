/*
 * Ties an attribute tree view to the shared tree controller and answers questions about its
 * selection. While active it holds the view's place data, and its view adaptor is registered so
 * that the controller can empty and rebuild the tree. The selection queries read the host's node
 * IDs, turn their shown paths into model paths through the tree's filter, and ask the model or the
 * controller about those.
 */
#include "indesign/uiCode/inKARNAttribTreeWidget.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpAttrTreeController.h"
#include "generic/ui/dtpAttrTreeModel.h"
#include "host/ui/IControlView.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/uiCode/inKARNAttribTreeHierarchyAdaptor.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"

inKARNAttribTreeWidget::~inKARNAttribTreeWidget() {
    fViewAdaptor.reset();
    fPlaceData.reset();
}

void inKARNAttribTreeWidget::activate(const inKARNPanelControlDataAdaptor& adaptor) {
    // Must come first, because getControlView gives the view that this call binds.
    inKARNTreeViewWidget::activate(adaptor);
    IControlView* view = getControlView();
    if (!view) return;
    InterfacePtr<IinKARNPlaceData> placeData(view, IID_IINKARNPLACEDATA);
    if (!placeData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "spd");
        return;
    }
    fPlaceData = std::move(placeData);
    // A holder that sets the adaptor after the first activation has none registered by that
    // activation; this line registers it from the next one on.
    if (fViewAdaptor) dtpAttrTreeController::it()->addView(fViewAdaptor.get());
}

void inKARNAttribTreeWidget::deactivate() {
    inKARNTreeViewWidget::deactivate();
    fPlaceData.reset();
    // The counterpart of addView, so that the controller does not go on driving an inactive tree.
    if (fViewAdaptor) dtpAttrTreeController::it()->removeView(fViewAdaptor.get());
}

namespace {

// The selected rows as shown paths, in the selection's order; false at a node that is not
// one of the tree's own.
bool selectedShownPaths(const inKARNAttribTreeWidget& widget, std::vector<dtpIntPath>& paths) {
    std::vector<NodeID> nodes;
    widget.getSelectedNodes(nodes);
    for (const NodeID& node : nodes) {
        const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
        if (!id) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
            // Paths gathered before the foreign node stay in the vector, so the caller must
            // discard them.
            return false;
        }
        paths.push_back(id->getPath());
    }
    return true;
}

}  // namespace

std::vector<dtpIntPath> inKARNAttribTreeWidget::getSelectedNodes() const {
    std::vector<dtpIntPath> shown;
    if (!selectedShownPaths(*this, shown)) return {};
    const dtpAttrTreeFilter filter = inKARNAttribTreeFilterOf(getControlView());
    std::vector<dtpIntPath> paths;
    for (const dtpIntPath& path : shown) {
        dtpIntPath real = filter.getRealKey(path);
        // Rows whose path the model does not hold are left out, so the result can be shorter than
        // the selection.
        if (dtpAttrTreeModel::it().contains(real)) paths.push_back(std::move(real));
    }
    return paths;
}

bool inKARNAttribTreeWidget::isPriceNumberNeeded() const {
    std::vector<NodeID> nodes;
    inKARNTreeViewWidget::getSelectedNodes(nodes);
    const dtpAttrTreeFilter filter = inKARNAttribTreeFilterOf(getControlView());
    for (const NodeID& node : nodes) {
        const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
        if (!id) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
            return false;
        }
        // One selected node that needs it is enough; an empty selection gives false.
        if (dtpAttrTreeController::it()->priceWithNEntry(filter.getRealKey(id->getPath()))) return true;
    }
    return false;
}

bool inKARNAttribTreeWidget::isReferenceSourceAllowed() const {
    std::vector<NodeID> nodes;
    inKARNTreeViewWidget::getSelectedNodes(nodes);
    // Without this test an empty selection would pass the loop and count as allowed.
    if (nodes.empty()) return false;
    const dtpAttrTreeFilter filter = inKARNAttribTreeFilterOf(getControlView());
    for (const NodeID& node : nodes) {
        const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
        if (!id) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
            return false;
        }
        // Here every selected node has to agree, and the first that does not decides.
        if (!dtpAttrTreeController::it()->isReferenceSourceAllowed(filter.getRealKey(id->getPath()))) return false;
    }
    return true;
}
