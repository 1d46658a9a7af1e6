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
    if (!panel || top == tree.get()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "panelParent");
        return;
    }
    setPanel(std::move(panel));
}

void inKARNTreeViewObserver::Update(ClassID change, ISubject*, PMIID, void*) {
    if (change == kListSelectionChangedMessage) handleSelectionChanged();
}

void inKARNTreeViewObserver::AutoAttach() {
    InterfacePtr<IinKARNUIStructureTreeOptions> options(this, IID_IINKARNUISTRUCTURETREEOPTIONS);
    if (!options) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeOptions");
        return;
    }
    if (dtpUIDBInterface::isConnected() && !options->getExternallyCreated()) dtpKARNTreeViewUtils::createView();
    else dtpTreeController::it();
    if (!options->getExternallyCreated()) inKARNStructureTreeMountedItems::install();
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (!subject) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "subj");
        return;
    }
    subject->AttachObserver(this, IID_ITREEVIEWCONTROLLER, IID_IOBSERVER);
    handleSelectionChanged();
}

void inKARNTreeViewObserver::AutoDetach() {
    InterfacePtr<IinKARNUIStructureTreeOptions> options(this, IID_IINKARNUISTRUCTURETREEOPTIONS);
    if (options && !options->getExternallyCreated()) inKARNStructureTreeMountedItems::uninstall();
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (!subject) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "subj");
        return;
    }
    subject->DetachObserver(this, IID_ITREEVIEWCONTROLLER, IID_IOBSERVER);
}

void inKARNTreeViewObserver::handleSelectionChanged() {
    InterfacePtr<ITreeViewController> controller(this, IID_ITREEVIEWCONTROLLER);
    if (!controller) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controller");
        return;
    }
    const std::vector<NodeID> selected = controller->GetSelectedItems();
    MyPanelControlDataAdaptor adaptor(this);
    inKARNWidget preview(kinKARNStructurePreviewWidgetID);
    inKARNTextWidget valueText(kinKARNStructureValueTextWidgetID);
    inKARNWidget previewFrame(kinKARNStructurePreviewFrameWidgetID);
    if (IPanelControlData* panel = adaptor.getPanelControlData()) {
        // Only the widgets the panel holds: a dialog's tree may have neither.
        if (InterfacePtr<IControlView> found(panel->FindWidget(kinKARNStructurePreviewWidgetID, 9999)); found)
            preview.activate(adaptor);
        if (InterfacePtr<IControlView> found(panel->FindWidget(kinKARNStructureValueTextWidgetID, 9999)); found)
            valueText.activate(adaptor);
        if (InterfacePtr<IControlView> found(panel->FindWidget(kinKARNStructurePreviewFrameWidgetID, 9999)); found)
            previewFrame.activate(adaptor);
    }
    bool showPreview = true;
    std::wstring path;
    std::wstring text;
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
    preview.setVisible(showPreview);
    previewFrame.setVisible(showPreview);
    valueText.setVisible(!showPreview);
    if (showPreview) doPreview(preview, inKARNStringUtils::toPMString(path));
    else valueText.setString(text, false);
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
    IDFile file;
    if (!path.IsEmpty()) {
        const IDFile candidate = inKARNCompatUtils::pathToIDFile(path);
        // Only a file that opens is shown; a preview in the host's folders only as a plain file of
        // one name there (a named pipe in its place would stop the host).
        const int descriptor = HeldFolders::openForReading(candidate.GetPath());
        if (descriptor >= 0) {
            ::close(descriptor);
            file = candidate;
        }
    }
    fileData->Set(file);
    preview.invalidate();
}
