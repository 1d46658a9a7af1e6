/*
 * Climbs from the observer's row widget to the parent tree view and turns the row's place there
 * into a node. `tree` is set before that place is known, so it can be filled while the node is
 * invalid.
 */
#include "indesign/uiCode/inKARNUITreeRowNode.h"

#include "host/core/InterfacePtr.h"
#include "host/session/IObserver.h"
#include "host/ui/IControlView.h"

namespace inKARNUITreeRowNode {

NodeID_rv of(IObserver* observer, IControlView** tree) {
    InterfacePtr<IControlView> row(observer, IID_ICONTROLVIEW);
    if (!row) return NodeID();
    InterfacePtr<ITreeViewMgr> rows(row->GetParentView(), IID_ITREEVIEWMGR);
    if (!rows) return NodeID();
    if (tree) *tree = row->GetParentView();
    const int32_t index = rows->GetWidgetRow(row);
    return index >= 0 ? rows->GetRowNode(index) : NodeID();
}

}  // namespace inKARNUITreeRowNode
