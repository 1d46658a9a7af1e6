/*
 * Keeps a panel's preview or value text in step with the row selected in a structure tree. A
 * selection message goes from Update to choose, which copies the panes' state and the chosen rows'
 * model levels, lets handleSelectionChanged show the new choice, and restores the copies if
 * something failed. AutoAttach readies the tree's data before it subscribes, then shows the
 * selection it finds and records it as the one to go back to. The panes are looked up anew for
 * each use, through the tree's outermost view, so no widget is held between calls.
 */
#include "indesign/uiCode/inKARNTreeViewObserver.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpKARNTreeViewUtils.h"
#include "generic/ui/dtpTreeController.h"
#include "generic/ui/dtpShownText.h"
#include "generic/ui/dtpTreeModel.h"
#include "host/core/InterfacePtr.h"
#include "host/export/ISysFileData.h"
#include "host/session/ISubject.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UIState.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/IinKARNUIStructureTreeOptions.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNStructureTreeMountedItems.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "files/HeldFolders.h"

#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The panes that show the chosen row, those of them the panel holds (a dialog's tree may have
// neither).
struct ChosenRowPanes {
    // A widget is activated only after the panel is found to hold it; later code tells a missing
    // pane by its null control view.
    explicit ChosenRowPanes(const MyPanelControlDataAdaptor& adaptor) {
        IPanelControlData* panel = adaptor.getPanelControlData();
        if (!panel) return;
        inKARNWidget* const widgets[] = {&preview, &valueText, &previewFrame};
        for (inKARNWidget* widget : widgets)
            if (InterfacePtr<IControlView> found(panel->FindWidget(widget->getWidgetID(), 9999)); found)
                widget->activate(adaptor);
    }

    inKARNWidget preview{kinKARNStructurePreviewWidgetID};
    inKARNTextWidget valueText{kinKARNStructureValueTextWidgetID};
    inKARNWidget previewFrame{kinKARNStructurePreviewFrameWidgetID};
};

// What the panes showed before a choice, to show again when the choice is taken back.
struct ShownPanes {
    // Has to be built before handleSelectionChanged alters the panes. For a pane that is not there
    // the defaults stay: not shown, no file, empty text.
    explicit ShownPanes(const ChosenRowPanes& panes) {
        if (IControlView* view = panes.preview.getControlView()) {
            previewShown = view->IsVisible();
            if (InterfacePtr<ISysFileData> data(view, IID_ISYSFILEDATA); data) previewFile = data->GetSysFile();
        }
        if (panes.previewFrame.getControlView()) frameShown = panes.previewFrame.isVisible();
        if (panes.valueText.getControlView()) {
            valueShown = panes.valueText.isVisible();
            valueText = panes.valueText.getString();
        }
    }

    void showAgain(ChosenRowPanes& panes) const {
        panes.preview.setVisible(previewShown);
        panes.previewFrame.setVisible(frameShown);
        panes.valueText.setVisible(valueShown);
        if (IControlView* view = panes.preview.getControlView()) {
            // The file is set before the invalidate, so that the redraw finds the earlier
            // picture's file.
            if (InterfacePtr<ISysFileData> data(view, IID_ISYSFILEDATA); data) data->Set(previewFile);
            panes.preview.invalidate();
        }
        if (panes.valueText.getControlView()) panes.valueText.setString(valueText, false);
    }

    bool previewShown = false;
    bool frameShown = false;
    bool valueShown = false;
    IDFile previewFile;
    std::wstring valueText;
};

// The chosen rows' levels as the model holds them: the node and everything below it.
using KeptLevels = std::vector<std::pair<dtpIntPath, dtpNodeValue>>;

// Copies each chosen node with the run of entries up to its subtree's end. Nodes of another kind
// and paths the model lacks are passed over. If a row and one of its ancestors are both chosen,
// the lower levels are copied twice with equal values, which does no harm when they are written
// back.
KeptLevels levelsOf(const std::vector<NodeID>& chosen) {
    KeptLevels kept;
    const dtpTreeModel* model = dtpTreeModel::it();
    for (const NodeID& node : chosen) {
        const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
        if (!id) continue;
        const auto level = model->nodes.find(id->getPath());
        if (level != model->nodes.end()) kept.insert(kept.end(), level, model->subtreeEnd(level));
    }
    return kept;
}

// Clears what lies below the kept nodes, then writes the kept values. If {2} was copied without
// children and the choice fetched {2,0} and {2,1}, both are deleted and {2} gets its old value.
// Clearing one kept node may already have removed another further down, hence the test before each
// deletion.
void putBack(KeptLevels kept) {
    dtpTreeModel* model = dtpTreeModel::it();
    for (const auto& [path, value] : kept)
        if (model->nodes.contains(path)) model->deleteDescendants(path);
    for (auto& [path, value] : kept) model->nodes[path] = std::move(value);
}

}  // namespace

MyPanelControlDataAdaptor::MyPanelControlDataAdaptor(inKARNTreeViewObserver* observer)
    : ObserverIPanelControlDataAdaptor(observer, true) {
    InterfacePtr<IControlView> tree(observer, IID_ICONTROLVIEW);
    if (!tree) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "widgetParent");
        return;
    }
    IControlView* top = tree;
    while (top->GetParentView()) top = top->GetParentView();
    InterfacePtr<IPanelControlData> panel(top, IID_IPANELCONTROLDATA);
    // A tree without a parent view is its own outermost view and has no panel around it, so none
    // is set.
    if (!panel || top == tree.get()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "panelParent");
        return;
    }
    setPanel(std::move(panel));
}

void inKARNTreeViewObserver::Update(ClassID change, ISubject*, PMIID, void*) {
    if (change == kListSelectionChangedMessage) choose();
}

void inKARNTreeViewObserver::AutoAttach() {
    InterfacePtr<IinKARNUIStructureTreeOptions> options(this, IID_IINKARNUISTRUCTURETREEOPTIONS);
    if (!options) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeOptions");
        return;
    }
    // The model has to be ready before handleSelectionChanged reads it below. A tree created
    // externally takes the second branch even when connected; there it() is called for its effect
    // alone, its result being dropped.
    if (dtpUIDBInterface::isConnected() && !options->getExternallyCreated()) dtpKARNTreeViewUtils::createView();
    else dtpTreeController::it();
    // AutoDetach uninstalls under the same condition, so the option must keep its value while the
    // observer is attached.
    if (!options->getExternallyCreated()) inKARNStructureTreeMountedItems::install();
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (!subject) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "subj");
        return;
    }
    subject->AttachObserver(this, IID_ITREEVIEWCONTROLLER, IID_IOBSERVER);
    // Called directly and not through choose, since there is no earlier choice to return to yet.
    handleSelectionChanged();
    if (InterfacePtr<ITreeViewController> controller(this, IID_ITREEVIEWCONTROLLER); controller)
        fShownSelection = controller->GetSelectedItems();
}

void inKARNTreeViewObserver::AutoDetach() {
    InterfacePtr<IinKARNUIStructureTreeOptions> options(this, IID_IINKARNUISTRUCTURETREEOPTIONS);
    if (options && !options->getExternallyCreated()) inKARNStructureTreeMountedItems::uninstall();
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (!subject) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "subj");
        return;
    }
    // The protocol and observer IDs have to match those given to AttachObserver, or the
    // subscription would stay.
    subject->DetachObserver(this, IID_ITREEVIEWCONTROLLER, IID_IOBSERVER);
}

// A choice is one action: the reads it needs come whole, what failed on the way asked again and
// answered, or the choice is taken back. The rows chosen before are chosen again, the chosen
// rows' levels and the panes are as they were (nothing is read again for them), and the failure
// is told once. A drag that then starts from the earlier choice reads what it needs itself.
void inKARNTreeViewObserver::choose() {
    InterfacePtr<ITreeViewController> controller(this, IID_ITREEVIEWCONTROLLER);
    if (!controller) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controller");
        return;
    }
    MyPanelControlDataAdaptor adaptor(this);
    ChosenRowPanes panes(adaptor);
    // The panes and levels are copied before the failure scope opens and before any reading, so
    // they hold the state from before this choice.
    const ShownPanes shownBefore(panes);
    const std::vector<NodeID> chosen = controller->GetSelectedItems();
    KeptLevels levels = levelsOf(chosen);
    dtpUIDBInterface::FailureScope failures(nullptr);
    handleSelectionChanged();
    if (!failures.failedSoFar()) {
        // The remembered selection moves on only after success, so after a failure it still names
        // the rows to return to. completed is left uncalled on the other path, where the scope
        // ends with the method.
        fShownSelection = chosen;
        failures.completed();
        return;
    }
    // The model goes back first, then the selection, then the panes. If A was shown and choosing B
    // failed, B's levels are restored, A is selected again and A's picture or text returns.
    putBack(std::move(levels));
    // Quietly: telling the observers would read the earlier choice's rows once more.
    controller->DeselectAll(false);
    for (const NodeID& node : fShownSelection) controller->Select(node, false);
    shownBefore.showAgain(panes);
}

void inKARNTreeViewObserver::handleSelectionChanged() {
    InterfacePtr<ITreeViewController> controller(this, IID_ITREEVIEWCONTROLLER);
    if (!controller) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controller");
        return;
    }
    const std::vector<NodeID> selected = controller->GetSelectedItems();
    MyPanelControlDataAdaptor adaptor(this);
    ChosenRowPanes panes(adaptor);
    inKARNWidget& preview = panes.preview;
    inKARNTextWidget& valueText = panes.valueText;
    inKARNWidget& previewFrame = panes.previewFrame;
    // An empty preview is the default: it serves no selection, several rows, a row the model lacks
    // and node types not handled below. With two rows selected, path stays empty and doPreview
    // clears the picture.
    bool showPreview = true;
    std::wstring path;
    std::wstring text;
    // With neither pane there, the asset path is not asked for, as nothing could show it.
    if (selected.size() == 1 && (preview.getControlView() || valueText.getControlView())) {
        const inKARNUIIntNodeID* node = inKARNUIIntNodeID::From(selected.front());
        if (!node) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
            return;
        }
        const dtpTreeModel* model = dtpTreeModel::it();
        if (model->nodes.contains(node->getPath())) {
            const dtpNodeValue& value = model->nodes.at(node->getPath());
            if (value.type == dtpNodeValue::kObject || value.type == dtpNodeValue::kAsset) {
                path = dtpTreeController::it()->getAssetPath(node->getPath());
            } else if (value.type == dtpNodeValue::kAttributeValue) {
                showPreview = false;
                text = dtpShownText::plain(value.text);
            }
        }
    }
    // The preview and its frame share one state and the value text has the opposite one, so
    // picture and text are not shown together.
    preview.setVisible(showPreview);
    previewFrame.setVisible(showPreview);
    valueText.setVisible(!showPreview);
    if (showPreview) doPreview(preview, inKARNStringUtils::toPMString(path));
    else valueText.setString(text, false);
    // Comes last, once path and text have been taken from the model. When called from choose this
    // still lies within the failure scope, so a failure recorded here takes the choice back too.
    if (dtpTreeModel::it()->markMountedItems) dtpKARNTreeViewUtils::createView();
}

void inKARNTreeViewObserver::doPreview(inKARNWidget& preview, const PMString& path) {
    IControlView* view = preview.getControlView();
    if (!view) return;
    InterfacePtr<ISysFileData> fileData(view, IID_ISYSFILEDATA);
    if (!fileData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "sysFileData");
        return;
    }
    // Stays empty for an empty path or a file that does not open, and is set all the same, so that
    // the previous row's picture does not linger.
    IDFile file;
    if (!path.IsEmpty()) {
        const IDFile candidate = inKARNCompatUtils::pathToIDFile(path);
        // Only a file that opens is shown; a preview in the host's folders only as a plain file of
        // one name there (a named pipe in its place would stop the host).
        const int descriptor = HeldFolders::openForReading(candidate.GetPath());
        // The descriptor only proves that the file opens; it is closed at once, and the pane is
        // given the file's location.
        if (descriptor >= 0) {
            ::close(descriptor);
            file = candidate;
        }
    }
    fileData->Set(file);
    preview.invalidate();
}
