/*
 * Turns clicks in the database update dialog into changes of the two update models, and shows the
 * entry behind a selected tree row in the document. Update sorts messages by widget: the
 * perspective list and the boxes change the models or the trees' layout, while a row picked in a
 * tree is resolved from its index path to a page item. That item is shown as a text range or a
 * frame: the fitting tool is activated, the item's layer becomes the one visible user layer, and
 * the selection is set last. The models are shared with the dialog's controller, which is told to
 * recount after the select-all box has changed them.
 */
#include "indesign/uiCode/inKARNUIDBUpdateDialogObserver.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpDBUpdateModel.h"
#include "generic/ui/dtpObjectListDBUpdateModel.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILayerList.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/ISpreadLayer.h"
#include "host/session/Session.h"
#include "host/text/IFrameList.h"
#include "host/text/ITableTextContainer.h"
#include "host/text/TextIDs.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/ILayoutUIUtils.h"
#include "host/ui/ISelection.h"
#include "host/ui/ITreeView.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"
#include "indesign/uiCode/inKARNUIDBUpdateDialogController.h"
#include "indesign/uiCode/inKARNUIDBUpdateIDs.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUIPageItemRef.h"
#include "indesign/uiCode/inKARNUIUtils.h"

#include <vector>

namespace {

// AutoAttach and AutoDetach both walk this list, so what is attached is also detached. A box added
// here also needs its place in the tri-state branch of Update, which names the boxes one by one.
constexpr WidgetID kObservedBoxes[] = {kinKARNUIDBUpdateShowObjectListsWidgetID,
                                       kinKARNUIDBUpdateHideMatchingTablesWidgetID,
                                       kinKARNUIDBUpdateSelectAllWidgetID};
// Shared by attaching, detaching and refreshTree.
constexpr WidgetID kTrees[] = {kinKARNUIDBUpdateTreeWidgetID, kinKARNUIObjectListDBUpdateTreeWidgetID};

// The cast is unchecked: T must be the interface that iid names. Without a session the pointer is
// null, so callers test the result.
template <class T>
InterfacePtr<T> queryUtils(PMIID iid) {
    Session* session = Session::Current();
    return InterfacePtr<T>(static_cast<T*>(session != nullptr ? session->QueryUtils(iid) : nullptr));
}

UIDRef frontDocument() {
    InterfacePtr<ILayoutUIUtils> layout = queryUtils<ILayoutUIUtils>(IID_ILAYOUTUIUTILS);
    return layout ? layout->GetFrontDocument() : UIDRef();
}

// The path of the one selected row; false when none or several are selected.
bool singleSelectedPath(const IPMUnknown* dialogObject, WidgetID treeID, dtpIntPath& path) {
    InterfacePtr<IDialog> dialog(dialogObject, IID_IDIALOG);
    InterfacePtr<IControlView> view(dialog ? dialog->FindWidget(treeID) : nullptr);
    InterfacePtr<ITreeViewController> tree(view, IID_ITREEVIEWCONTROLLER);
    // No assertion here: a tree without a selection, or with several rows selected, is an ordinary
    // state. The path is written only on success.
    if (!tree) return false;
    const std::vector<NodeID> selected = tree->GetSelectedItems();
    if (selected.size() != 1) return false;
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(selected.front());
    if (!id) return false;
    path = id->getPath();
    return true;
}

// The filter of the nodes on the path: each node sets the key of its kind.
dtpDBUpdateModel::dtpDBUpdateFilter filterOf(const dtpIntPath& path) {
    using dtpDBUpdateModel::dtpDBUpdateItem;
    // The filter holds addresses of fields inside the model's nodes, not copies, so it must be
    // used up before the model is given new data.
    dtpDBUpdateModel::dtpDBUpdateFilter filter;
    dtpIntPath prefix;
    // Each ancestor is looked up by its own prefix: the path {2, 0, 1} visits {2}, then {2, 0},
    // then {2, 0, 1}. A key whose kind does not occur on the way keeps its initial value, and of
    // two nodes of one kind the deeper one wins.
    for (std::size_t level = 0; level < path.size(); ++level) {
        prefix.push_back(path[level]);
        const dtpDBUpdateItem& node = dtpDBUpdateModel::getUpdateItem(prefix);
        switch (node.nodeKind) {
        case dtpDBUpdateItem::Frame: filter.pageItem = &node.pageItem; break;
        case dtpDBUpdateItem::Object: filter.objectKey = &node.objectKey; break;
        case dtpDBUpdateItem::Group: filter.group = node.group; break;
        case dtpDBUpdateItem::Update: filter.updateData = &node.updateData; break;
        default: break;
        }
    }
    return filter;
}

// The database is tested first because an empty reference has none to ask for the class.
bool isTable(const UIDRef& item) {
    return item.GetDataBase() != nullptr && item.GetDataBase()->GetClass(item.GetUID()) == kTableModelBoss;
}

// The spline holding the text item; null after an assertion.
UIDRef splineOf(const UIDRef& textItem) {
    InterfacePtr<IHierarchy> hierarchy(textItem, IID_IHIERARCHY);
    if (!hierarchy) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "splineHier");
        return UIDRef();
    }
    // The parent lies in the same database as the text item, so only the UID has to be looked up.
    return UIDRef(textItem.GetDataBase(), hierarchy->GetParentUID());
}

}  // namespace

// The base class attaches first here and detaches last in AutoDetach. Once the widgets are
// observed, the model's hide flag is set from the box, because the model lives outside the dialog
// and does not follow the box by itself. A missing box counts as not hiding. The trees are then
// rebuilt whatever the setter answers, which also clears the selection in the document.
void inKARNUIDBUpdateDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kinKARNUIDBUpdatePerspectiveWidgetID, IID_ISTRINGLISTCONTROLDATA);
    for (const WidgetID box : kObservedBoxes) AttachToWidget(box, IID_ITRISTATECONTROLDATA);
    for (const WidgetID tree : kTrees) AttachToWidget(tree, IID_ITREEVIEWCONTROLLER);
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    InterfacePtr<IControlView> hideView(dialog ? dialog->FindWidget(kinKARNUIDBUpdateHideMatchingTablesWidgetID)
                                               : nullptr);
    InterfacePtr<ITriStateControlData> hideBox(hideView, IID_ITRISTATECONTROLDATA);
    const bool hide = hideBox && hideBox->IsSelected();
    dtpDBUpdateModel::setHideMatchNoChangeTables(hide);
    refreshTree();
}

void inKARNUIDBUpdateDialogObserver::AutoDetach() {
    DetachFromWidget(kinKARNUIDBUpdatePerspectiveWidgetID, IID_ISTRINGLISTCONTROLDATA);
    for (const WidgetID box : kObservedBoxes) DetachFromWidget(box, IID_ITRISTATECONTROLDATA);
    for (const WidgetID tree : kTrees) DetachFromWidget(tree, IID_ITREEVIEWCONTROLLER);
    CDialogObserver::AutoDetach();
}

void inKARNUIDBUpdateDialogObserver::Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) {
    const WidgetID widget = WidgetOf(subject);
    const ObserverIPanelControlDataAdaptor dialog(this);
    if (widget == kinKARNUIDBUpdatePerspectiveWidgetID && change == kPopupChangeStateMessage) {
        inKARNDropDownListWidget perspective(widget);
        perspective.activate(dialog);
        const int chosen = perspective.getSelection();
        // The list's index serves as the enum value: the controller adds the frame entry and then
        // the object entry, and selects by the same number. An index that matches neither value,
        // such as that of an empty choice, changes nothing.
        if (chosen == dtpDBUpdateModel::ByFrame || chosen == dtpDBUpdateModel::ByObject) {
            dtpDBUpdateModel::setPerspective(static_cast<dtpDBUpdateModel::Perspective>(chosen));
            refreshTree();
        }
    } else if (protocol == IID_ITRISTATECONTROLDATA &&
               (widget == kinKARNUIDBUpdateShowObjectListsWidgetID ||
                widget == kinKARNUIDBUpdateHideMatchingTablesWidgetID || widget == kinKARNUIDBUpdateSelectAllWidgetID)) {
        inKARNCheckBoxWidget box(widget);
        box.activate(dialog);
        const bool on = box.getState();
        if (widget == kinKARNUIDBUpdateShowObjectListsWidgetID) {
            showObjectLists(on);
        } else if (widget == kinKARNUIDBUpdateHideMatchingTablesWidgetID) {
            // The trees are rebuilt only when the model answers true; otherwise their open rows
            // and the document's selection stay untouched.
            if (dtpDBUpdateModel::setHideMatchNoChangeTables(on)) refreshTree();
        } else {
            // Both models are changed before the controller is told, since it adds up their counts
            // for the text and the box. It sets the box without notifying, so this branch is not
            // entered again by its own result.
            if (on) {
                dtpDBUpdateModel::selectAll();
                dtpObjectListDBUpdateModel::selectAll();
            } else {
                dtpDBUpdateModel::deselectAll();
                dtpObjectListDBUpdateModel::deselectAll();
            }
            // The controller is reached through the listener interface it implements, which keeps
            // this call independent of the controller's class.
            InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER);
            if (auto* listener = dynamic_cast<inKARNUIDBUpdateSelectionsListener*>(controller.get()))
                listener->selectionsUpdated();
            else
                dtpAssert::method(__FILE__, __LINE__, __func__, "dialogController");
            inKARNCheckBoxWidget showLists(kinKARNUIDBUpdateShowObjectListsWidgetID);
            showLists.activate(dialog);
            // The object-list tree is rebuilt only while its box is on; its model has been changed
            // in either case.
            rebuildTrees(showLists.getState());
        }
    } else if (change == kListSelectionChangedMessage && widget == kinKARNUIDBUpdateTreeWidgetID) {
        handleSelectionChanged();
    } else if (change == kListSelectionChangedMessage && widget == kinKARNUIObjectListDBUpdateTreeWidgetID) {
        showObjectListSelection();
    }
    // Reached for every message, handled above or not, because no branch returns early.
    CDialogObserver::Update(change, subject, protocol, changedBy);
}

// Moves only the main tree's bottom edge. This relies on inKARNUIDBUpdateLayOutTrees giving the
// object-list tree its frame even while it is hidden. With the main tree's top at 10 and the limit
// at 390, the list tree lies from 200 to 390: shown, the main tree ends at 200; hidden, it reaches
// down to 390.
void inKARNUIDBUpdateDialogObserver::showObjectLists(bool shown) {
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    InterfacePtr<IControlView> mainTree(dialog ? dialog->FindWidget(kinKARNUIDBUpdateTreeWidgetID) : nullptr);
    InterfacePtr<IControlView> listTree(dialog ? dialog->FindWidget(kinKARNUIObjectListDBUpdateTreeWidgetID) : nullptr);
    if (!mainTree || !listTree) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    listTree->Show(shown);
    const PMRect main = mainTree->GetFrame();
    const PMRect list = listTree->GetFrame();
    mainTree->SetFrame(PMRect(main.Left(), main.Top(), main.Right(), shown ? list.Top() : list.Bottom()));
}

// For changes of the check marks alone: unlike refreshTree it neither empties the trees first nor
// touches the document's selection.
void inKARNUIDBUpdateDialogObserver::rebuildTrees(bool objectLists) {
    const ObserverIPanelControlDataAdaptor dialog(this);
    inKARNTreeViewWidget mainTree(kinKARNUIDBUpdateTreeWidgetID);
    mainTree.activate(dialog);
    mainTree.changeRoot(false);
    if (!objectLists) return;
    inKARNTreeViewWidget listTree(kinKARNUIObjectListDBUpdateTreeWidgetID);
    listTree.activate(dialog);
    listTree.changeRoot(false);
}

// For changes of which rows exist or how they nest. Each tree is emptied before its root is set
// again, so no row keeps an index path of the former arrangement. The document's selection goes
// too, as the row it belonged to is no longer selected.
void inKARNUIDBUpdateDialogObserver::refreshTree() {
    const ObserverIPanelControlDataAdaptor dialog(this);
    for (const WidgetID id : kTrees) {
        inKARNTreeViewWidget tree(id);
        tree.activate(dialog);
        if (!tree.getControlView()) continue;
        tree.emptyTree();
        tree.changeRoot(false);
    }
    clearSelection();
    // Two toggles close the structure view and open it again, so it ends shown as it began. A
    // hidden view is left alone.
    if (inKARNUIUtils::structureViewShown()) {
        inKARNUIUtils::toggleStructureView();
        inKARNUIUtils::toggleStructureView();
    }
}

// Concerns the selection in the document, not the rows of the trees. With no active selection
// there is nothing to do, so that case is not asserted.
void inKARNUIDBUpdateDialogObserver::clearSelection() {
    InterfacePtr<ISelectionUtils> utils = queryUtils<ISelectionUtils>(IID_ISELECTIONUTILS);
    InterfacePtr<ISelectionManager> selection(utils ? utils->QueryActiveSelection() : nullptr);
    if (selection) selection->DeselectAll();
}

// The old selection is cleared before the page item is tested, so a row whose path holds no frame
// node leaves nothing selected in the document. A row with a frame but no update node counts as
// NoUpdate and ends in showFrame.
void inKARNUIDBUpdateDialogObserver::handleSelectionChanged() {
    dtpIntPath path;
    if (!singleSelectedPath(this, kinKARNUIDBUpdateTreeWidgetID, path)) return;
    const dtpDBUpdateModel::dtpDBUpdateFilter filter = filterOf(path);
    clearSelection();
    if (!filter.pageItem) return;
    const UIDRef item = inKARNUIPageItemRef(*filter.pageItem);
    const std::int32_t kind = filter.updateData ? filter.updateData->fType : dtpFrameUpdateData::NoUpdate;
    if (kind == dtpFrameUpdateData::TableUpdate) {
        activateTextEditor();
        // The record names the table itself, or the text frame whose story holds it; the
        // record's range lies in that story either way.
        UIDRef story;
        if (isTable(item)) {
            InterfacePtr<ITableTextContainer> container(item, IID_ITABLETEXTCONTAINER);
            if (!container) {
                dtpAssert::method(__FILE__, __LINE__, __func__, "tableTextContainer");
                return;
            }
            story = container->GetTextModelRef();
        } else {
            story = getTextModelForAttr(item);
        }
        // The range is selected in the story, but the layer comes from a frame: getFrameRef finds
        // the one holding the table, or hands back the item when it is a frame already.
        showRange(story, getLayerUID(getFrameRef(item)), filter.updateData->fRangeStart, filter.updateData->fRangeEnd);
    } else if (kind == dtpFrameUpdateData::AttributeValueUpdate) {
        activateTextEditor();
        showRange(getTextModelForAttr(item), getLayerUID(item), filter.updateData->fRangeStart,
                  filter.updateData->fRangeEnd);
    } else {
        showFrame(item);
    }
}

// The counterpart of handleSelectionChanged for the second tree. The row's own node carries both
// page item and update data, so no filter is collected along the path. Only a repeat area has a
// text range to show; other kinds select the frame.
void inKARNUIDBUpdateDialogObserver::showObjectListSelection() {
    dtpIntPath path;
    if (!singleSelectedPath(this, kinKARNUIObjectListDBUpdateTreeWidgetID, path)) return;
    const dtpObjectListDBUpdateModel::dtpObjectListDBUpdateItem& node = dtpObjectListDBUpdateModel::getUpdateItem(path);
    clearSelection();
    if (node.pageItem.isEmpty()) return;
    const UIDRef item = inKARNUIPageItemRef(node.pageItem);
    if (node.updateData.fType == dtpFrameUpdateData::RepeatAreaUpdate) {
        activateTextEditor();
        showRange(getTextModelForAttr(item), getLayerUID(item), node.updateData.fRangeStart,
                  node.updateData.fRangeEnd);
    } else {
        showFrame(item);
    }
}

// Expects the range as stored in the update record and brings it into order: -1 to -1 becomes 0 to
// 0, and 12 to 5 becomes 12 to 12, a bare insertion point. The start is corrected first because
// the end is measured against it.
void inKARNUIDBUpdateDialogObserver::showRange(const UIDRef& story, const UIDRef& layer, std::int64_t start,
                                               std::int64_t end) {
    if (story.GetDataBase() == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textModel");
        return;
    }
    if (start < 0) start = 0;
    if (end < start) end = start;
    // The layer comes first, so that the text is visible by the time it is selected.
    setVisibleLayer(layer);
    InterfacePtr<ITextSelectionSuite> suite = queryUtils<ITextSelectionSuite>(IID_ITEXTSELECTIONSUITE);
    if (!suite) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textSelectionSuite");
        return;
    }
    suite->SetTextSelection(story, static_cast<int32_t>(start), static_cast<int32_t>(end), 0, 0);
}

void inKARNUIDBUpdateDialogObserver::showFrame(const UIDRef& item) {
    activateLayoutManipulationTool();
    // For a table this is the frame that holds it, as a table is no page item that could be
    // selected in the layout.
    const UIDRef frame = getFrameRef(item);
    if (frame.GetDataBase() == nullptr || !frame.GetUID().IsValid()) return;
    setVisibleLayer(getLayerUID(frame));
    InterfacePtr<ILayoutSelectionSuite> suite = queryUtils<ILayoutSelectionSuite>(IID_ILAYOUTSELECTIONSUITE);
    if (!suite) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "layoutSelectionSuite");
        return;
    }
    suite->SelectPageItems(UIDList(frame), 0, 0);
}

// A tool that is already of the text kind stays, so the user's choice among such tools is kept. A
// failed switch is only asserted, and the caller goes on to set its selection.
void inKARNUIDBUpdateDialogObserver::activateTextEditor() {
    InterfacePtr<IToolBoxUtils> tools = queryUtils<IToolBoxUtils>(IID_ITOOLBOXUTILS);
    if (!tools) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tool");
        return;
    }
    if (tools->GetToolKind(tools->GetActiveTool(kToolBoxToolType)) == kTextToolKind) return;
    if (!tools->SetActiveTool(kToolBoxToolType, kTextToolBoss)) dtpAssert::method(__FILE__, __LINE__, __func__, "beamTool");
}

void inKARNUIDBUpdateDialogObserver::activateLayoutManipulationTool() {
    InterfacePtr<IToolBoxUtils> tools = queryUtils<IToolBoxUtils>(IID_ITOOLBOXUTILS);
    if (!tools) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tool");
        return;
    }
    // Tests the kind, not the tool: whichever layout tool is active stays, and the selection tool
    // is set only when coming from another kind, such as the text tool.
    if (tools->GetToolKind(tools->GetActiveTool(kToolBoxToolType)) == kLayoutManipulationToolKind) return;
    if (!tools->SetActiveTool(kToolBoxToolType, kSelectionToolBoss)) dtpAssert::method(__FILE__, __LINE__, __func__, "tool");
}

// Expects the spline, whose direct children are searched; the first one that is a multi-column
// text frame supplies the story. An item without such a child gives an empty reference, which
// showRange asserts.
UIDRef inKARNUIDBUpdateDialogObserver::getTextModelForAttr(const UIDRef& item) {
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (!hierarchy) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "itemHier");
        return UIDRef();
    }
    for (int32_t index = 0; index < hierarchy->GetChildCount(); ++index) {
        const UIDRef child(item.GetDataBase(), hierarchy->GetChildUID(index));
        InterfacePtr<IMultiColumnTextFrame> text(child, IID_IMULTICOLUMNTEXTFRAME);
        if (text) return UIDRef(item.GetDataBase(), text->GetStoryUID());
    }
    return UIDRef();
}

UIDRef inKARNUIDBUpdateDialogObserver::getFrameRef(const UIDRef& item) {
    if (item.GetDataBase() == nullptr || !item.GetUID().IsValid()) return UIDRef();
    if (!isTable(item)) return item;
    InterfacePtr<ITableTextContainer> container(item, IID_ITABLETEXTCONTAINER);
    if (!container) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tableTextContainer");
        return UIDRef();
    }
    // From the table to its frame: the container names the story and the table's position in it,
    // the story's frame list names the frame showing that position, and the frame's parent is the
    // spline.
    InterfacePtr<IFrameList> frames(container->GetTextModelRef(), IID_IFRAMELIST);
    if (!frames) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "frameList");
        return UIDRef();
    }
    const int32_t index = frames->GetFrameIndexForText(container->GetTextIndex());
    // A negative index means that no frame shows the position, as with overset text; it must not
    // reach GetNthFrameUID.
    const UID textItem = index >= 0 ? frames->GetNthFrameUID(index) : kInvalidUID;
    if (textItem == kInvalidUID) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textHier");
        return UIDRef();
    }
    return splineOf(UIDRef(item.GetDataBase(), textItem));
}

// Gives a full reference, not a bare UID. The frame's hierarchy knows only the layer of its own
// spread; that spread layer names the document layer, which is what setVisibleLayer compares with
// the layer list.
UIDRef inKARNUIDBUpdateDialogObserver::getLayerUID(const UIDRef& frame) {
    if (frame.GetDataBase() == nullptr || !frame.GetUID().IsValid()) return UIDRef();
    InterfacePtr<IHierarchy> hierarchy(frame, IID_IHIERARCHY);
    if (!hierarchy) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "hier");
        return UIDRef();
    }
    InterfacePtr<ISpreadLayer> spreadLayer(UIDRef(frame.GetDataBase(), hierarchy->GetSpreadLayerUID()),
                                           IID_ISPREADLAYER);
    if (!spreadLayer) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "spreadLayer");
        return UIDRef();
    }
    return UIDRef(frame.GetDataBase(), spreadLayer->GetDocLayerUID());
}

// Isolates one layer: it is shown and the other user layers are hidden. With A and C visible, B
// hidden and B wanted, three commands run: hide A, show B, hide C. Picking another row on B then
// runs none. The changes go through commands so that the sequence the controller holds open can
// take them back.
void inKARNUIDBUpdateDialogObserver::setVisibleLayer(const UIDRef& layer) {
    const UIDRef document = frontDocument();
    InterfacePtr<ILayerList> layers(document, IID_ILAYERLIST);
    if (!layers) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "layerList");
        return;
    }
    for (int32_t index = 0; index < layers->GetCount(); ++index) {
        const UIDRef each(document.GetDataBase(), layers->GetNthLayerUID(index));
        InterfacePtr<IDocumentLayer> docLayer(each, IID_IDOCUMENTLAYER);
        if (!docLayer) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "docLayer");
            return;
        }
        // The pages and guides belong to no user layer: they stay as they are.
        if (!docLayer->IsUserLayer()) continue;
        const bool wanted = each == layer;
        if (docLayer->IsVisible() == wanted) continue;
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kShowHideLayerCmdBoss));
        if (!command) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "showHideLayerCmd");
            return;
        }
        InterfacePtr<IBoolData> data(command, IID_IBOOLDATA);
        if (!data) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "showHideData");
            return;
        }
        data->Set(wanted);
        command->SetItemList(UIDList(each));
        // A layer that could not be switched is passed over. The global error code is reset
        // because, left standing, it would make the commands that follow fail as well.
        if (CmdUtils::ProcessCommand(command) != kSuccess) ErrorUtils::ResetGlobalErrorCode();
    }
}
