#include "indesign/uiCode/inKARNAttribTreeViewObserver.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpAttrTreeController.h"
#include "generic/ui/dtpAttrTreeFilter.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/IControlView.h"
#include "host/ui/ITreeView.h"
#include "host/ui/IWidgetParent.h"
#include "indesign/uiCode/inKARNAttribTreeHierarchyAdaptor.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUIQueryParent.h"

namespace {

// The subject of the row's check box; null when the row has none.
InterfacePtr<ISubject> checkBoxSubject(const IPMUnknown* observer, WidgetID checkBox) {
    InterfacePtr<IControlView> row(observer, IID_ICONTROLVIEW);
    InterfacePtr<IControlView> box(row ? row->FindWidget(checkBox, 1) : nullptr);
    return InterfacePtr<ISubject>(box, IID_ISUBJECT);
}

}  // namespace

// The check box is found anew for each notice and let go after it: a row's observer that held
// its own row's check box would keep the row alive.
void inKARNAttribTreeViewObserver::AutoAttach() {
    if (InterfacePtr<ISubject> subject = checkBoxSubject(this, fCheckBox.getWidgetID()))
        subject->AttachObserver(this, IID_ITRISTATECONTROLDATA, IID_IOBSERVER);
}

void inKARNAttribTreeViewObserver::AutoDetach() {
    if (InterfacePtr<ISubject> subject = checkBoxSubject(this, fCheckBox.getWidgetID()))
        subject->DetachObserver(this, IID_ITRISTATECONTROLDATA, IID_IOBSERVER);
}

void inKARNAttribTreeViewObserver::Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) {
    fCheckBox.activate(TreeViewNodeObserverIPanelControlDataAdaptor(this));
    handleCheckBox(subject);
    fCheckBox.deactivate();
}

void inKARNAttribTreeViewObserver::handleCheckBox(ISubject* subject) {
    if (!fCheckBox.getControlView() || !fCheckBox.isVisible()) return;
    InterfacePtr<IControlView> changed(subject, IID_ICONTROLVIEW);
    if (!changed) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    if (changed->GetWidgetID() != fCheckBox.getWidgetID()) return;

    InterfacePtr<IControlView> row(this, IID_ICONTROLVIEW);
    IControlView* tree = row ? row->GetParentView() : nullptr;
    InterfacePtr<ITreeViewMgr> rows(tree, IID_ITREEVIEWMGR);
    const int32_t index = rows ? rows->GetWidgetRow(row) : -1;
    if (!rows || index < 0) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeNodeData");
        return;
    }
    const NodeID node = rows->GetRowNode(index);
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeNode");
        return;
    }
    // Only the tree with check boxes gets here: the update dialog's, which shows every branch.
    dtpAttrTreeController::it()->setCheckedState(dtpAttrTreeFilter(true, false).getRealKey(id->getPath()),
                                                 fCheckBox.getState());

    // Every row shows its node's state again; the rows stay, so this observer and its check
    // box outlive the notice they are answering.
    InterfacePtr<IWidgetParent> parent(row, IID_IWIDGETPARENT);
    if (!parent) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "widgetParent");
        return;
    }
    InterfacePtr<ITreeViewWidgetMgr> widgets(tree, IID_ITREEVIEWWIDGETMGR);
    if (!widgets) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeViewMgr");
        return;
    }
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(tree, IID_ITREEVIEWHIERARCHYADAPTER);
    if (!adapter) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tvha");
        return;
    }
    rows->FillRowsAgain();
    if (!inKARNAttribTreeTellSelectionsUpdated(row)) dtpAssert::method(__FILE__, __LINE__, __func__, "dialogController");
}
