/*
 * Shows a task's variables as rows and writes the user's edits back. The hierarchy adapter
 * supplies the row count, the widget manager makes and fills the rows, and a row's observer
 * listens to its value field and stores the text. All of them reach the same dialog task through
 * dtpKARNTaskPanelUtils. The manager and the observer find a variable by the first number of the
 * node's path, its index among the visible variables, so a row stays right only while that set
 * does not change.
 */
#include "indesign/uiCode/inKARNUITDTreeView.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpKARNTaskPanelUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/UIIDs.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"

namespace {

using Utils = dtpKARNTaskPanelUtils;

const char* const kTraceCategory = "KARNtask";

// The row's value field's subject, found anew each time: holding it would keep the row alive.
InterfacePtr<ISubject> valueSubject(const IPMUnknown* observer) {
    InterfacePtr<IControlView> row(observer, IID_ICONTROLVIEW);
    InterfacePtr<IControlView> edit(row ? row->FindWidget(kinKARNUITDRowValueWidgetID, 1) : nullptr);
    return InterfacePtr<ISubject>(edit, IID_ISUBJECT);
}

// Values may be edited only where they go back to the server: a return or a completion.
bool editable(const dtpTaskInfo::Variable& variable) {
    const Utils::DetailsDialogMode mode = Utils::getDetailsDialogMode();
    // A variable marked 'D' stays read-only even in these two modes.
    return (mode == Utils::ReturnTask || mode == Utils::CompleteTask) && variable.marking != 'D';
}

}  // namespace

std::size_t inKARNUITDTreeViewHierarchyAdapter::getNumChildren(const dtpIntPath& path) const {
    // Only the root, whose path is empty, has children; a path such as {2} reports none, which
    // keeps the list flat.
    if (!path.empty()) return 0;
    const int count = Utils::getVisibleVariableCount(Utils::getDetailsDialogTask());
    // A negative count is turned into 0 before the cast, since -1 would become a huge unsigned
    // number.
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

inKARNTaskDetailTreeViewWidgetMgr::inKARNTaskDetailTreeViewWidgetMgr(HostObject& owner) : CTreeViewWidgetMgr(owner) {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kTraceCategory, "task detail widget manager made");
}

IControlView* inKARNTaskDetailTreeViewWidgetMgr::CreateWidgetForNode(const NodeID&) const {
    DTP_TRACE_FLOW(kTraceCategory, "row %d", kinKARNUITaskDetailRowResourceID);
    return CreateRowFromResource(kinKARNUITaskDetailRowResourceID);
}

// One type for every node, in step with the single resource used by CreateWidgetForNode; a second
// kind of row would need both methods changed together.
WidgetID inKARNTaskDetailTreeViewWidgetMgr::GetWidgetTypeForNode(const NodeID&) const {
    DTP_TRACE_FLOW(kTraceCategory, "widget type 0x%x", static_cast<unsigned>(kinKARNUITDRowWidgetType.Get()));
    return kinKARNUITDRowWidgetType;
}

bool inKARNTaskDetailTreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, IControlView* widget,
                                                           int32_t message) const {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
    }
    // Path {3} shows variable 3. The empty path of the root has no first element to read, so it
    // falls back to index 0.
    const int n = id->getPath().empty() ? 0 : id->getPath()[0];
    if (const dtpTaskInfo::Variable* variable = Utils::getNthVisibleVariable(Utils::getDetailsDialogTask(), n)) {
        const IControlViewIPanelControlDataAdaptor row(widget);
        inKARNRowTextWidget description(kinKARNUITDRowDescriptionWidgetID);
        description.activate(row);
        description.setString(variable->description, false);
        inKARNTextWidget value(kinKARNUITDRowValueWidgetID);
        value.activate(row);
        value.setString(variable->value, false);
        // Set each time a node is applied, because it depends on the dialog's mode and on the
        // variable now shown in the row.
        InterfacePtr<IEditBoxAttributes> attributes(value.getControlView(), IID_IEDITBOXATTRIBUTES);
        if (attributes)
            attributes->SetReadOnly(!editable(*variable));
        else
            dtpAssert::method(__FILE__, __LINE__, __func__, "valueEditBoxAttributes");
    }
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
}

void inKARNUITDTreeViewNodeObserver::AutoAttach() {
    if (InterfacePtr<ISubject> edit = valueSubject(this)) edit->AttachObserver(this, IID_ITEXTCONTROLDATA, IID_IOBSERVER);
}

// The field is looked up again through the row, and the protocol and observer ids must match those
// of AutoAttach, or the attachment would remain.
void inKARNUITDTreeViewNodeObserver::AutoDetach() {
    if (InterfacePtr<ISubject> edit = valueSubject(this)) edit->DetachObserver(this, IID_ITEXTCONTROLDATA, IID_IOBSERVER);
}

// Carries an edit from the field to the task: the changed control must be the value field, and the
// node data on this observer's own object tells which variable the row stands for.
void inKARNUITDTreeViewNodeObserver::Update(ClassID, ISubject* subject, PMIID, void*) {
    InterfacePtr<IControlView> changed(subject, IID_ICONTROLVIEW);
    if (!changed) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    if (changed->GetWidgetID() != kinKARNUITDRowValueWidgetID) return;
    InterfacePtr<ITreeNodeIDData> nodeData(this, IID_ITREENODEIDDATA);
    if (!nodeData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeNodeData");
        return;
    }
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(nodeData->Get());
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeNode");
        return;
    }
    // Just a path of one number names a variable; this also keeps the index read below from
    // touching an empty path.
    if (id->getPath().size() != 1) return;
    InterfacePtr<ITextControlData> text(changed, IID_ITEXTCONTROLDATA);
    if (!text) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pWidget");
        return;
    }
    // Stored on the change itself, without waiting for OK: the controller's ApplyDialogFields
    // reads no values from the list.
    Utils::setNthVisibleVariableValue(Utils::getDetailsDialogTask(), id->getPath()[0],
                                      inKARNStringUtils::toStdWstring(text->GetString(), false));
}
