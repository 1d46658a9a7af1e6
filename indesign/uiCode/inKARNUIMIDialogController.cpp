/*
 * Lists the mounted cells of a document, keeps the user's row selection in a model and, on OK,
 * unlocks the items of the selected rows and optionally mounts their cells again. The controller
 * fills the model from the document command and then rebuilds the tree, which asks the controller
 * for row count and row contents. The observer copies each change of the tree's selection into the
 * model, and ApplyDialogFields reads it from there, not from the tree. Controller and observer
 * share no pointer to each other; the single dtpMountedItemsModel instance connects them, with the
 * row index as the key.
 */
#include "indesign/uiCode/inKARNUIMIDialogController.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpMountedItemsModel.h"
#include "host/core/InterfacePtr.h"
#include "host/db/UIDList.h"
#include "host/doc/GenericCmdData.h"
#include "host/session/Session.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/ISelection.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UIIDs.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"
#include "indesign/uiCode/inKARNUIDBUpdateDialogObserver.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUILVUIDs.h"
#include "indesign/uiCode/inKARNUIPageItemRef.h"
#include "indesign/uiCode/inKARNUIUtils.h"

#include <map>
#include <set>
#include <vector>

namespace {
// One instance for controller and observer: setData here changes what both see, and row indices
// hold only until the next setData.
dtpMountedItemsModel& mountedCells() { return dtpMountedItemsModel::it(); }
}  // namespace

// Reads the mode, fills the model and only then refreshes the tree, because the row count the tree
// asks for comes from the model.
void inKARNUIMIDialogController::InitializeDialogFields(IActiveContext* context) {
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    InterfacePtr<IBoolData> flag(dialog ? dialog->GetDialogView() : nullptr, IID_IBOOLDATA);
    // The mode travels as a flag on the dialog's view. Without a dialog, a view or the flag it is
    // false, so OK only unlocks.
    fRemount = flag && flag->Get();

    const DialogControllerIPanelControlDataAdaptor panel(this);
    inKARNTreeViewWidget list(kinKARNUIMIListWidgetID);
    list.activate(panel);
    InterfacePtr<IinKARNLogicDocCmd> document(inKARNUIUtils::queryDocCommand(context));
    if (document) mountedCells().setData(document->getMountedCells());
    else dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
    if (list.getControlView()) list.changeRoot(false);
}

void inKARNUIMIDialogController::ApplyDialogFields(IActiveContext*, WidgetID) {
    InterfacePtr<IinKARNLogicDocCmd> document(inKARNUIUtils::queryDocCommand());
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
        return;
    }
    // A set, because rows may share items: two selected rows with items {a, b} and {b, c} give one
    // unlock call with three items.
    std::set<dtpPageItemIDData> items;
    IinKARNLogicDocCmd::MountedCells cells;
    for (unsigned long row = 0; row < mountedCells().size(); ++row) {
        if (!mountedCells().getItemSelected(row)) continue;
        const std::set<dtpPageItemIDData>& cellItems = mountedCells().getPageItems(row);
        items.insert(cellItems.begin(), cellItems.end());
        // Cells are gathered only in remount mode; each takes its mounted items along from the
        // same row of the model.
        if (fRemount) cells.emplace(mountedCells().getCell(row), mountedCells().getMountedItems(row));
    }
    // No selected row, or only rows without items: the document is left untouched, and nothing is
    // remounted either.
    if (items.empty()) return;
    // One call for all rows, made before the remount so that the items are already unlocked when
    // their cells are mounted again.
    document->unlockItems(items);
    if (fRemount && !cells.empty()) document->remountItems(cells);
}

int32_t inKARNUIMIDialogController::getNodeType() const { return kinKARNUIMIRowResourceID; }

std::size_t inKARNUIMIDialogController::getNumChildren() const { return mountedCells().size(); }

bool inKARNUIMIDialogController::applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t) {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return false;
    }
    const dtpIntPath& path = id->getPath();
    // A path that is no current row, such as the root's empty path, counts as handled and leaves
    // the widget as it is. The sign is tested before the cast, since -1 would turn into a huge
    // unsigned index.
    if (path.size() != 1 || path[0] < 0 || !mountedCells().isValid(static_cast<unsigned long>(path[0]))) return true;
    const auto row = static_cast<unsigned long>(path[0]);
    // The lookup starts from the row's own widget, so each row fills its own three controls.
    const IControlViewIPanelControlDataAdaptor panel(widget);
    inKARNRowTextWidget product(kinKARNUIMIRowProductWidgetID);
    inKARNRowTextWidget source(kinKARNUIMIRowMountSourceWidgetID);
    inKARNCheckBoxWidget locked(kinKARNUIMIRowLockedWidgetID);
    product.activate(panel);
    source.activate(panel);
    locked.activate(panel);
    product.setString(mountedCells().getProduceName(row), false);
    source.setString(mountedCells().getMountSource(row), false);
    locked.setState(mountedCells().isLocked(row), false);
    // Display only: the lock changes through OK.
    locked.disable();
    return true;
}

void inKARNUIMIDialogObserver::AutoAttach() {
    AttachToWidget(kinKARNUIMIListWidgetID, IID_ITREEVIEWCONTROLLER);
    const ObserverIPanelControlDataAdaptor dialog(this);
    inKARNWidget ok(kOKButtonWidgetID);
    ok.activate(dialog);
    // Nothing has been chosen yet; selectionChanged enables the button once at least one row is
    // selected.
    ok.disable();
    CDialogObserver::AutoAttach();
}

void inKARNUIMIDialogObserver::AutoDetach() {
    DetachFromWidget(kinKARNUIMIListWidgetID, IID_ITREEVIEWCONTROLLER);
    CDialogObserver::AutoDetach();
}

void inKARNUIMIDialogObserver::Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) {
    // A selection change of the list is dealt with here alone; every other message goes on to the
    // base class.
    if (change == kListSelectionChangedMessage && WidgetOf(subject) == kinKARNUIMIListWidgetID) {
        selectionChanged();
        return;
    }
    CDialogObserver::Update(change, subject, protocol, changedBy);
}

void inKARNUIMIDialogObserver::selectionChanged() {
    const ObserverIPanelControlDataAdaptor dialog(this);
    inKARNTreeViewWidget list(kinKARNUIMIListWidgetID);
    inKARNWidget ok(kOKButtonWidgetID);
    list.activate(dialog);
    ok.activate(dialog);
    std::vector<NodeID> selected;
    list.getSelectedNodes(selected);
    ok.setEnable(!selected.empty());
    // All flags are cleared first, so that rows the user has deselected do not stay chosen for OK.
    // The flags then mirror the tree exactly.
    for (unsigned long row = 0; row < mountedCells().size(); ++row) mountedCells().setItemSelected(row, false);
    for (const NodeID& node : selected) {
        const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
        if (id && id->getPath().size() == 1 && id->getPath()[0] >= 0)
            mountedCells().setItemSelected(static_cast<unsigned long>(id->getPath()[0]), true);
    }
    // The layout follows only a single chosen row. With none or several, the layout selection
    // stays as it was, while the flags and the button are already up to date.
    if (selected.size() != 1) return;
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(selected.front());
    if (!id || id->getPath().size() != 1 || id->getPath()[0] < 0) return;
    UIDList items;
    for (const dtpPageItemIDData& item : mountedCells().getPageItems(static_cast<unsigned long>(id->getPath()[0]))) {
        const UIDRef ref = inKARNUIPageItemRef(item);
        // A list belongs to one database, which is known only from the first item, so the still
        // unbound list is replaced by one bound to that item's database before the first append.
        if (items.GetDataBase() == nullptr) items = UIDList(ref.GetDataBase());
        items.Append(ref);
    }
    inKARNUIDBUpdateDialogObserver::activateLayoutManipulationTool();
    Session* session = Session::Current();
    InterfacePtr<ILayoutSelectionSuite> suite(
        static_cast<ILayoutSelectionSuite*>(session ? session->QueryUtils(IID_ILAYOUTSELECTIONSUITE) : nullptr));
    if (!suite) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "layoutSelectionSuite");
        return;
    }
    suite->SelectPageItems(items, 0, 0);
}
