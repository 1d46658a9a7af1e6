/*
 * Handles a mouse press on a row's expander, doing extra work only when the press opens the node.
 * The row's node, the hierarchy adaptor and the tree view manager are found through the widget's
 * parents; the adaptor is told of the expansion first, then the manager if need be, and the
 * inherited handler gets the press last.
 */
#include "indesign/uiCode/inKARNTreeViewNodeExpanderEH.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlData.h"
#include "host/ui/ITreeView.h"
#include "host/ui/IWidgetParent.h"
#include "indesign/uiCode/inKARNUIIntNodeHierarchyAdaptor.h"
#include "indesign/uiCode/inKARNUIQueryParent.h"

bool inKARNTreeViewNodeExpanderEH::LButtonDn(IControlView* widget) {
    InterfacePtr<IBooleanControlData> state(this, IID_IBOOLEANCONTROLDATA);
    if (!state) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "bcd");
        return false;
    }
    // The state is read before the press changes it: selected means the node is open, so this
    // press closes it.
    if (state->IsSelected()) return inKARNUIDelegateEH::LButtonDn(widget);
    InterfacePtr<IWidgetParent> parent(this, IID_IWIDGETPARENT);
    if (!parent) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "widgetParent");
        return false;
    }
    InterfacePtr<ITreeNodeIDData> nodeData = inKARNUIQueryParent<ITreeNodeIDData>(parent);
    if (!nodeData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "parentNodeData");
        return false;
    }
    const NodeID node = nodeData->Get();
    InterfacePtr<ITreeViewHierarchyAdapter> adapter = inKARNUIQueryParent<ITreeViewHierarchyAdapter>(parent);
    auto* intAdapter = dynamic_cast<inKARNUIIntNodeHierarchyAdaptor*>(adapter.get());
    if (!intAdapter) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "hierAdaptor");
        return false;
    }
    InterfacePtr<ITreeViewMgr> manager = inKARNUIQueryParent<ITreeViewMgr>(parent);
    // The manager is needed only when the adaptor returns true, so its absence does not stop other
    // presses. NodeChanged has to precede the inherited handler, which would otherwise act on the
    // row's old children.
    if (intAdapter->nodeExpanded(node)) {
        if (!manager) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "treeViewMgr");
            return false;
        }
        manager->NodeChanged(node);
    }
    return inKARNUIDelegateEH::LButtonDn(widget);
}
