/*
 * Lists the layers of the layer version model, one row each, and lets the user choose which
 * version each gets and how the update runs. The observers pass each choice to
 * dtpLayerVersionController and then show what the model holds, so the widgets follow the model. A
 * change that concerns all layers rebuilds the tree; a change in one row refreshes that row. The
 * update rule and the two flags live in their widgets until ApplyDialogFields reads them and
 * starts the updates.
 */
#include "indesign/uiCode/inKARNUILVUDialogController.h"

#include "generic/dtpLayerVersionModel.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpLayerVersionController.h"
#include "generic/ui/dtpUIDTPAdaptor.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UIIDs.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNServerDropDownWidgets.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUILVUIDs.h"

#include <string>
#include <vector>

namespace {

// The data update rules in entry order: the entry index is the rule.
constexpr const char* kLVURuleKeys[] = {"0xa7b00kinKARNUILVURuleUpdateValuesKey",
                                     "0xa7b00kinKARNUILVURuleKeepMatchingKey",
                                     "0xa7b00kinKARNUILVURuleDontUpdateKey"};

// Precondition for everything below: the model exists as long as the dialog does, as the pointer
// is not tested.
dtpLayerVersionModel& lvuModel() { return *dtpLayerVersionModel::it(); }

std::wstring lvuLocalised(const char* key) {
    return inKARNStringUtils::toStdWstring(PMString(std::string_view(key), true), true);
}

// The row a row widget's node stands for; false, after the assertion, when the node is not
// a list row.
bool lvuRowOf(const NodeID& node, const char* function, unsigned long& row) {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, function, "nodeID");
        return false;
    }
    // The root and deeper nodes are turned down without an assertion, since they are no error.
    // Path {4} stands for row 4, provided the model accepts that row.
    if (id->getPath().size() != 1 || id->getPath()[0] < 0) return false;
    row = static_cast<unsigned long>(id->getPath()[0]);
    return lvuModel().isValid(row);
}

// The row widgets that follow the row's applied version.
void lvuShowAppliedVersion(const inKARNPanelControlDataAdaptor& rowPanel, unsigned long row) {
    // Needed when a row is filled and again when its version changes, because context, workspace
    // and update setting are all read for the version applied at that moment.
    inKARNRowTextWidget context(kinKARNUILVURowVersionContextWidgetID);
    inKARNRowTextWidget workspace(kinKARNUILVURowAppliedWorkspaceWidgetID);
    inKARNCheckBoxWidget apply(kinKARNUILVURowApplyWidgetID);
    context.activate(rowPanel);
    workspace.activate(rowPanel);
    apply.activate(rowPanel);
    context.setString(dtpUIDBInterface::getContextName(lvuModel().getVersionContextID(row)), false);
    workspace.setString(dtpUIDBInterface::getWorkspaceName(lvuModel().getAppliedWorkspaceID(row)), false);
    apply.setState(lvuModel().getUpdateSetting(row), false);
}

// What the user may change in the row: the version unless the layer or the publication
// forbids it, the flags when the row can be updated at all, clearing the context override
// only when there is one.
void lvuEnableRow(const inKARNPanelControlDataAdaptor& rowPanel, unsigned long row) {
    inKARNDropDownListWidget version(kinKARNUILVURowVersionWidgetID);
    inKARNCheckBoxWidget apply(kinKARNUILVURowApplyWidgetID);
    inKARNCheckBoxWidget clear(kinKARNUILVURowClearOverrideWidgetID);
    version.activate(rowPanel);
    apply.activate(rowPanel);
    clear.activate(rowPanel);
    // The version list does not depend on canUpdateLayer: a version can still be chosen in a row
    // that cannot be updated as it stands.
    version.setEnable(!lvuModel().isLayerLocked(row) && !lvuModel().isMarketPublication());
    apply.setEnable(lvuModel().canUpdateLayer(row));
    // An updatable row without a context override has its apply box enabled and this one disabled.
    clear.setEnable(lvuModel().canUpdateLayer(row) && lvuModel().getHasContextOverride(row));
}

}  // namespace

// Gives its warnings first, then fills the widgets, and builds the tree last, after the controller
// knows the workspace the list starts with.
void inKARNUILVUDialogController::InitializeDialogFields(IActiveContext*) {
    const DialogControllerIPanelControlDataAdaptor dialog(this);
    inKARNTreeViewWidget tree(kinKARNUILVUTreeWidgetID);
    inKARNDropDownListWidget rule(kinKARNUILVURuleWidgetID);
    inKARNTextWidget used(kinKARNUILVUUsedPublicationWidgetID);
    inKARNTextWidget applied(kinKARNUILVUAppliedPublicationWidgetID);
    // The element type is spelled out because the pointers have different types, from which a
    // plain braced list could not deduce one.
    for (inKARNWidget* widget : std::initializer_list<inKARNWidget*>{&tree, &rule, &used, &applied})
        widget->activate(dialog);

    bool locked = false;
    // Stops at the first locked layer, so the warning appears once however many are locked. An
    // empty model gives none.
    for (unsigned long row = 0; row < lvuModel().size() && !locked; ++row) locked = lvuModel().isLayerLocked(row);
    if (locked) dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNLayerIsLocked", dtpLog::Warning);
    if (lvuModel().isMarketPublication())
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kKARNLVUMarketPubOnPage", dtpLog::Warning);

    inKARNWorkspaceDropDownWidget workspaces(kinKARNUILVUWorkspaceWidgetID, L"");
    workspaces.activate(dialog);
    workspaces.buildList();
    // The last argument is false for this starting value and true in Update, where the user makes
    // the choice.
    dtpLayerVersionController::it()->setOverrideWorkspaceID(workspaces.getSelectedWorkspaceID(), false);

    rule.clear();
    // Entries are added in the order of the array, because ApplyDialogFields turns the index of
    // the selected entry straight into the rule.
    for (const char* key : kLVURuleKeys) rule.addString(lvuLocalised(key));
    rule.select(0, false);
    for (const WidgetID id : {kinKARNUILVUSecondFlagWidgetID, kinKARNUILVUFirstFlagWidgetID}) {
        inKARNCheckBoxWidget flag(id);
        flag.activate(dialog);
        flag.enable();
    }

    used.setString(lvuModel().getUsedPublicationName(), false);
    applied.setString(lvuModel().getAppliedPublicationName(), false);
    // Tested this late so that a missing tree still leaves the other widgets filled.
    if (!tree.getControlView()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeView");
        return;
    }
    tree.changeRoot(false);
}

// Versions and row flags are already in the model, put there by the observers. Only the rule and
// the two dialog flags are read here, so their final state counts and not the changes in between.
void inKARNUILVUDialogController::ApplyDialogFields(IActiveContext*, WidgetID) {
    const DialogControllerIPanelControlDataAdaptor dialog(this);
    inKARNCheckBoxWidget first(kinKARNUILVUFirstFlagWidgetID);
    inKARNCheckBoxWidget second(kinKARNUILVUSecondFlagWidgetID);
    inKARNDropDownListWidget rule(kinKARNUILVURuleWidgetID);
    first.activate(dialog);
    second.activate(dialog);
    rule.activate(dialog);
    // A negative index means that nothing is selected, and rule 0, the first entry, is used: -1
    // gives 0, while 2 stays 2.
    const int chosen = rule.getSelection();
    dtpLayerVersionController::it()->performUpdates(
        first.getState(), static_cast<dtpPageItem::DataUpdateRule>(chosen < 0 ? 0 : chosen), second.getState());
}

int32_t inKARNUILVUDialogController::getNodeType() const { return kinKARNUILVURowResourceID; }

// One child for each layer of the model; the list is flat, so no path is needed.
std::size_t inKARNUILVUDialogController::getNumChildren() const { return lvuModel().size(); }

bool inKARNUILVUDialogController::applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t) {
    // lvuRowOf answers false both for a foreign node and for the root. Testing here first keeps
    // them apart: a foreign node is a failure, while the root is accepted with nothing to fill.
    if (!inKARNUIIntNodeID::From(node)) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return false;
    }
    unsigned long row = 0;
    if (!lvuRowOf(node, __func__, row)) return true;
    const IControlViewIPanelControlDataAdaptor rowPanel(widget);
    // The texts that editing a row does not change. The ones that follow the applied version are
    // set by lvuShowAppliedVersion.
    const struct {
        WidgetID id;
        std::wstring text;
    } texts[] = {
        {kinKARNUILVURowLayerWidgetID, lvuModel().getLayerName(row)},
        {kinKARNUILVURowUsedVersionWidgetID, lvuModel().getUsedVersionName(row)},
        {kinKARNUILVURowUsedContextWidgetID, dtpUIDBInterface::getContextName(lvuModel().getUsedContextID(row))},
        {kinKARNUILVURowUsedWorkspaceWidgetID, dtpUIDBInterface::getWorkspaceName(lvuModel().getUsedWorkspaceID(row))},
    };
    for (const auto& text : texts) {
        inKARNTextWidget shown(text.id);
        shown.activate(rowPanel);
        shown.setString(text.text, false);
    }
    inKARNDropDownListWidget version(kinKARNUILVURowVersionWidgetID);
    version.activate(rowPanel);
    // A row widget that is filled again would otherwise offer each version twice.
    version.clear();
    for (const std::wstring& name : lvuModel().getVersionList()) version.addString(name);
    const std::wstring& applied = lvuModel().getAppliedVersionName(row);
    // The version's ID decides, not its name: a row without an applied version shows an empty
    // selection.
    if (lvuModel().getAppliedVersionID(row).empty()) version.selectNothing(false);
    else version.select(applied, false);
    lvuShowAppliedVersion(rowPanel, row);
    inKARNWidget mark(kinKARNUILVURowOverrideMarkWidgetID);
    inKARNCheckBoxWidget clear(kinKARNUILVURowClearOverrideWidgetID);
    mark.activate(rowPanel);
    clear.activate(rowPanel);
    // The mark is hidden when the row has no context override; lvuEnableRow disables the clear box
    // in the same case.
    mark.setVisible(lvuModel().getHasContextOverride(row));
    clear.setState(lvuModel().getClearContextOverride(row), false);
    lvuEnableRow(rowPanel, row);
    return true;
}

// ---- Dialog observer ----

namespace {
bool lvuIsMarket(const dtpObjectDetail& publication) { return publication.isMarketPublication; }

// The server's workspace of the name shown; empty when there is none.
dtpWorkspaceID lvuWorkspaceNamed(const std::wstring& name) {
    // The list shows names only, so the first workspace with the name shown is taken.
    for (const dtpWorkspaceDetail& workspace : dtpUIDBInterface::getWorkspaceDetail())
        if (workspace.name == name) return workspace.workspaceID;
    return dtpWorkspaceID();
}
}  // namespace

// Besides attaching, this brings the model in line with the override box as it stands when the
// dialog opens, rereads the rows from that state and sets which widgets can be used.
void inKARNUILVUDialogObserver::AutoAttach() {
    AttachToWidget(kinKARNUILVUOverrideWorkspaceWidgetID, IID_ITRISTATECONTROLDATA);
    AttachToWidget(kinKARNUILVUWorkspaceWidgetID, IID_ISTRINGLISTCONTROLDATA);
    AttachToWidget(kinKARNUILVUChoosePublicationWidgetID, IID_IBOOLEANCONTROLDATA);
    AttachToWidget(kinKARNUILVURuleWidgetID, IID_ISTRINGLISTCONTROLDATA);
    const ObserverIPanelControlDataAdaptor dialog(this);
    inKARNCheckBoxWidget override(kinKARNUILVUOverrideWorkspaceWidgetID);
    inKARNWidget workspaces(kinKARNUILVUWorkspaceWidgetID);
    inKARNWidget choose(kinKARNUILVUChoosePublicationWidgetID);
    for (inKARNWidget* widget : std::initializer_list<inKARNWidget*>{&override, &workspaces, &choose})
        widget->activate(dialog);
    // The controller is told before the rows are reread, so that they show the versions that
    // belong to this state.
    dtpLayerVersionController::it()->setOverrideWorkspaceState(override.getState());
    rereadRows();
    // Another publication can be chosen only if there are layers to apply it to and none of this
    // concerns a market publication.
    choose.setEnable(!lvuModel().isMarketPublication() && lvuModel().size() > 0);
    // The workspace list is of use only while the override box is ticked; Update keeps the two
    // together later on.
    workspaces.setEnable(override.getState());
    CDialogObserver::AutoAttach();
}

// Names the same four widgets and interests as AutoAttach; a widget added there has to be added
// here.
void inKARNUILVUDialogObserver::AutoDetach() {
    DetachFromWidget(kinKARNUILVUOverrideWorkspaceWidgetID, IID_ITRISTATECONTROLDATA);
    DetachFromWidget(kinKARNUILVUWorkspaceWidgetID, IID_ISTRINGLISTCONTROLDATA);
    DetachFromWidget(kinKARNUILVUChoosePublicationWidgetID, IID_IBOOLEANCONTROLDATA);
    DetachFromWidget(kinKARNUILVURuleWidgetID, IID_ISTRINGLISTCONTROLDATA);
    CDialogObserver::AutoDetach();
}

// Callers change the model through the controller first and call this afterwards, so that the rows
// are built from the new state.
void inKARNUILVUDialogObserver::rereadRows() {
    const ObserverIPanelControlDataAdaptor dialog(this);
    inKARNTreeViewWidget tree(kinKARNUILVUTreeWidgetID);
    tree.activate(dialog);
    if (!tree.getControlView()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeView");
        return;
    }
    tree.changeRoot(false);
}

void inKARNUILVUDialogObserver::choosePublication() {
    // A copy that the chooser changes in place; the model keeps its publication until the
    // controller is told.
    dtpObjectDetail publication = lvuModel().getAppliedPublication();
    dtpUIDTPAdaptor::choosePublication(&publication);
    // An empty choice, or the publication already applied, ends here without touching the model or
    // the rows.
    if (publication.object.empty() || publication.object == lvuModel().getAppliedPublication().object) return;
    // A market publication is refused before the controller hears of it, so the former one stays
    // applied.
    if (lvuIsMarket(publication)) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kKARNLVUMarketPubAssign", dtpLog::Warning);
        return;
    }
    dtpLayerVersionController::it()->setRequiredPublication(publication);
    const ObserverIPanelControlDataAdaptor dialog(this);
    inKARNTextWidget applied(kinKARNUILVUAppliedPublicationWidgetID);
    applied.activate(dialog);
    // The name is read back from the model and not from the choice, so the dialog shows what was
    // really applied.
    applied.setString(lvuModel().getAppliedPublicationName(), false);
    rereadRows();
}

// Each of the four observed widgets has its own branch, and only messages from other widgets reach
// the base class. Messages that a branch ignores end there.
void inKARNUILVUDialogObserver::Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) {
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    const ObserverIPanelControlDataAdaptor dialog(this);
    const WidgetID widget = view->GetWidgetID();
    if (widget == kinKARNUILVUChoosePublicationWidgetID) {
        if (change == kTrueStateMessage) choosePublication();
    } else if (widget == kinKARNUILVUOverrideWorkspaceWidgetID) {
        inKARNCheckBoxWidget override(kinKARNUILVUOverrideWorkspaceWidgetID);
        inKARNWidget workspaces(kinKARNUILVUWorkspaceWidgetID);
        override.activate(dialog);
        workspaces.activate(dialog);
        // The state is taken from the box and not from the message, so ticking and unticking share
        // one path: tell the controller, reread the rows, then enable or disable the workspace
        // list.
        dtpLayerVersionController::it()->setOverrideWorkspaceState(override.getState());
        rereadRows();
        workspaces.setEnable(override.getState());
    } else if (widget == kinKARNUILVUWorkspaceWidgetID) {
        if (change != kPopupChangeStateMessage) return;
        // Read as it stands: the workspace list would build itself anew when activated.
        inKARNDropDownListWidget workspaces(kinKARNUILVUWorkspaceWidgetID);
        workspaces.activate(dialog);
        dtpLayerVersionController::it()->setOverrideWorkspaceID(lvuWorkspaceNamed(workspaces.getString()), true);
        rereadRows();
        inKARNCheckBoxWidget override(kinKARNUILVUOverrideWorkspaceWidgetID);
        override.activate(dialog);
        // Choosing a workspace can alter whether the override is in force, so the box is set from
        // the model after the controller has run.
        override.setState(lvuModel().isVersionWorkspaceOverridden(), false);
    } else if (widget == kinKARNUILVURuleWidgetID) {
        inKARNDropDownListWidget rule(kinKARNUILVURuleWidgetID);
        rule.activate(dialog);
        if (!rule.getControlView()) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "pcd");
            return;
        }
        // The two flags can be changed only under a rule that heeds them. The rule itself is not
        // passed on here; ApplyDialogFields reads it at the end.
        const bool flagsCount = rule.getSelection() != kinKARNUILVURuleIgnoringFlags;
        for (const WidgetID id : {kinKARNUILVUSecondFlagWidgetID, kinKARNUILVUFirstFlagWidgetID}) {
            inKARNCheckBoxWidget flag(id);
            flag.activate(dialog);
            flag.setEnable(flagsCount);
        }
    } else {
        CDialogObserver::Update(change, subject, protocol, changedBy);
    }
}

// ---- Row observer ----

namespace {
// Both boxes are observed under the tri-state interest. The version drop-down has another interest
// and is attached on its own.
constexpr WidgetID kLVURowBoxes[] = {kinKARNUILVURowApplyWidgetID, kinKARNUILVURowClearOverrideWidgetID};

// The subject of one of the row's own widgets; null when the row has none. Found anew each
// time: holding it would keep the row alive.
InterfacePtr<ISubject> lvuRowSubject(const IPMUnknown* observer, WidgetID id) {
    InterfacePtr<IControlView> row(observer, IID_ICONTROLVIEW);
    InterfacePtr<IControlView> widget(row ? row->FindWidget(id, 1) : nullptr);
    return InterfacePtr<ISubject>(widget, IID_ISUBJECT);
}

// The row the observer's node stands for; false after the assertion naming what is missing.
bool lvuObservedRow(const IPMUnknown* observer, const char* function, unsigned long& row) {
    InterfacePtr<ITreeNodeIDData> nodeData(observer, IID_ITREENODEIDDATA);
    if (!nodeData) {
        dtpAssert::method(__FILE__, __LINE__, function, "treeNodeData");
        return false;
    }
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(nodeData->Get());
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, function, "treeNode");
        return false;
    }
    // The root, or a row the model does not accept, gives false without an assertion. The caller
    // must not use row then.
    if (id->getPath().size() != 1 || id->getPath()[0] < 0) return false;
    row = static_cast<unsigned long>(id->getPath()[0]);
    return lvuModel().isValid(row);
}
}  // namespace

// Attaches first and looks up the row afterwards, so the widgets are observed even if the node
// stands for no row; Update looks the row up again before it changes anything.
void inKARNUILVUTreeViewNodeObserver::AutoAttach() {
    if (InterfacePtr<ISubject> version = lvuRowSubject(this, kinKARNUILVURowVersionWidgetID))
        version->AttachObserver(this, IID_ISTRINGLISTCONTROLDATA, IID_IOBSERVER);
    for (const WidgetID box : kLVURowBoxes)
        if (InterfacePtr<ISubject> subject = lvuRowSubject(this, box))
            subject->AttachObserver(this, IID_ITRISTATECONTROLDATA, IID_IOBSERVER);
    unsigned long row = 0;
    if (!lvuObservedRow(this, __func__, row)) return;
    InterfacePtr<IControlView> rowView(this, IID_ICONTROLVIEW);
    const IControlViewIPanelControlDataAdaptor rowPanel(rowView.get());
    inKARNDropDownListWidget version(kinKARNUILVURowVersionWidgetID);
    inKARNCheckBoxWidget apply(kinKARNUILVURowApplyWidgetID);
    inKARNCheckBoxWidget clear(kinKARNUILVURowClearOverrideWidgetID);
    version.activate(rowPanel);
    apply.activate(rowPanel);
    clear.activate(rowPanel);
    // Only the selection is set here; the entries themselves are put in by applyNodeIDToWidget.
    // Without an applied version the selection is left alone.
    if (!lvuModel().getAppliedVersionID(row).empty()) version.select(lvuModel().getAppliedVersionName(row), false);
    apply.setState(lvuModel().getUpdateSetting(row), false);
    clear.setState(lvuModel().getClearContextOverride(row), false);
    lvuEnableRow(rowPanel, row);
}

// Needs no valid row, so a row whose layer has left the model can still be detached.
void inKARNUILVUTreeViewNodeObserver::AutoDetach() {
    if (InterfacePtr<ISubject> version = lvuRowSubject(this, kinKARNUILVURowVersionWidgetID))
        version->DetachObserver(this, IID_ISTRINGLISTCONTROLDATA, IID_IOBSERVER);
    for (const WidgetID box : kLVURowBoxes)
        if (InterfacePtr<ISubject> subject = lvuRowSubject(this, box))
            subject->DetachObserver(this, IID_ITRISTATECONTROLDATA, IID_IOBSERVER);
}

void inKARNUILVUTreeViewNodeObserver::Update(ClassID change, ISubject* subject, PMIID, void*) {
    InterfacePtr<IControlView> changed(subject, IID_ICONTROLVIEW);
    if (!changed) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    unsigned long row = 0;
    // The row is worked out from the node on each message. No index is kept in the observer, so
    // none can go stale.
    if (!lvuObservedRow(this, __func__, row)) return;
    InterfacePtr<IControlView> rowView(this, IID_ICONTROLVIEW);
    const IControlViewIPanelControlDataAdaptor rowPanel(rowView.get());
    dtpLayerVersionController* controller = dtpLayerVersionController::it();
    const WidgetID widget = changed->GetWidgetID();
    if (widget == kinKARNUILVURowClearOverrideWidgetID) {
        // For both boxes the message carries the new state: the true message means ticked, and any
        // other counts as unticked.
        controller->setClearContextOverride(static_cast<int>(row), change == kTrueStateMessage);
        inKARNCheckBoxWidget apply(kinKARNUILVURowApplyWidgetID);
        apply.activate(rowPanel);
        // The controller may change the update setting along with the override, so the apply box
        // is set from the model again.
        apply.setState(lvuModel().getUpdateSetting(row), false);
    } else if (widget == kinKARNUILVURowApplyWidgetID) {
        controller->setApply(static_cast<int>(row), change == kTrueStateMessage);
    } else if (widget == kinKARNUILVURowVersionWidgetID) {
        if (change != kPopupChangeStateMessage) return;
        inKARNDropDownListWidget version(kinKARNUILVURowVersionWidgetID);
        version.activate(rowPanel);
        // Having nothing selected is passed on as an empty name, so the text of a list without a
        // selection is never taken for a version.
        controller->setAppliedVersion(row, version.getSelection() < 0 ? std::wstring() : version.getString());
        // The controller has run by now, so context, workspace, apply box and enabled state are
        // read for the new version. Only this row is refreshed; the tree is not rebuilt.
        lvuShowAppliedVersion(rowPanel, row);
        lvuEnableRow(rowPanel, row);
    }
}
