/*
 * Connects the generic tree code to the host's structure panel. The functions that touch the tree
 * look the panel up afresh, wrap its control data in an adaptor and activate a short-lived tree
 * widget on it before any other call. Only gotoObject and showObject open the panel; the others do
 * nothing, or give an empty answer, when it is not found. A Panel passed to setPanel takes over
 * getSelected and gotoObject, while everything else keeps working on the host's panel. Selected
 * paths become values through the shared dtpTreeModel.
 */
#include "generic/ui/dtpKARNTreeViewUtils.h"

#include "generic/dbInterface/dtpTypeAheadSearchParams.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpTreeModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/UIState.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNStructureTreeWidget.h"
#include "indesign/uiCode/inKARNUIIDs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Not owned: whoever sets a panel must set null before destroying it, since getSelected and
// gotoObject call through any pointer that is not null.
dtpKARNTreeViewUtils::Panel* gPanel = nullptr;

void forgetPanel() { gPanel = nullptr; }
const dtpProcessReset::Registration kResetPanel(&forgetPanel);

// The structure panel when it was ever opened; null otherwise.
InterfacePtr<IPanelControlData> findPanel() {
    UIState* toolkit = UIState::Current();
    if (!toolkit) return InterfacePtr<IPanelControlData>();
    InterfacePtr<IControlView> panel(toolkit->QueryPanelByWidgetID(kinKARNStructurePanelWidgetID));
    return InterfacePtr<IPanelControlData>(panel, IID_IPANELCONTROLDATA);
}

// The selected nodes' paths; empty without a panel.
std::vector<dtpIntPath> selectedPaths() {
    InterfacePtr<IPanelControlData> panel = findPanel();
    if (!panel) return {};
    inKARNPanelControlDataAdaptor adaptor(panel.get());
    inKARNStructureTreeWidget tree(kinKARNStructureTreeWidgetID);
    // Activation binds the widget to the panel and has to precede its use. Locals are destroyed in
    // reverse order, so the tree goes before the adaptor, and the adaptor before the panel pointer
    // it was built from.
    tree.activate(adaptor);
    return tree.getSelectedNodes();
}

// Opens the panel and hands its tree to the caller.
template <class Reveal>
void openAndReveal(Reveal reveal) {
    UIState* toolkit = UIState::Current();
    if (!toolkit) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "app");
        return;
    }
    // Has to come before findPanel, which gives null for a panel that was never opened.
    toolkit->ShowPanel(kinKARNUIStructurePanelResourceID, true);
    InterfacePtr<IPanelControlData> panel = findPanel();
    if (!panel) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "panelData");
        return;
    }
    inKARNPanelControlDataAdaptor adaptor(panel.get());
    inKARNStructureTreeWidget tree(kinKARNStructureTreeWidgetID);
    tree.activate(adaptor);
    // Runs before this function returns, so callers may capture their arguments by reference, but
    // must not keep the tree.
    reveal(tree);
}

}  // namespace

void dtpKARNTreeViewUtils::setPanel(Panel* panel) { gPanel = panel; }

void dtpKARNTreeViewUtils::emptyTree() {
    InterfacePtr<IPanelControlData> panel = findPanel();
    if (!panel) return;
    inKARNPanelControlDataAdaptor adaptor(panel.get());
    inKARNStructureTreeWidget tree(kinKARNStructureTreeWidgetID);
    tree.activate(adaptor);
    tree.emptyTree();
}

void dtpKARNTreeViewUtils::createView() {
    InterfacePtr<IPanelControlData> panel = findPanel();
    if (!panel) return;
    inKARNPanelControlDataAdaptor adaptor(panel.get());
    inKARNStructureTreeWidget tree(kinKARNStructureTreeWidgetID);
    inKARNTextWidget caption(kinKARNStructureCaptionWidgetID);
    tree.activate(adaptor);
    caption.activate(adaptor);
    // Rows the user opened stay open where their nodes still have children: the view is rebuilt
    // on every change of marking or preferences, and while marking on every selection.
    // A new connection or context empties the tree first.
    tree.changeRoot(false);
    // Read after the rebuild, so that showNode gets a node the rebuilt tree itself reports. Of
    // several selected nodes only the last is shown.
    std::vector<NodeID> selected;
    tree.getSelectedNodes(selected);
    if (!selected.empty()) tree.showNode(selected.back());
    const dtpUIDBFacade* facade = dtpUIDBFacade::it();
    // Without a current version (logged out, or a login undone) there is nothing to name. A
    // server that did not give the top level leaves the panel empty: the caption says so, and
    // the next rebuild (the panel opened again, or another change) asks again.
    const dtpTreeModel* model = dtpTreeModel::it();
    const bool named = !facade->getCurrentVersion().versionID.empty();
    // The message wins over the name, even when a version is set. Otherwise publication "A" and
    // version "B" give "A / B", and an empty version ID clears the caption.
    if (dtpUIDBInterface::isConnected() && !model->isValid(model->rootPath))
        caption.setString(dtpKARNStringSupport::getLocalisedString("0xa7b00kinKARNUIStructureNotFilledKey"), false);
    else
        caption.setString(named ? facade->publicationName + L" / " + facade->versionName : std::wstring(), false);
}

std::vector<dtpNodeValue> dtpKARNTreeViewUtils::getSelected() {
    // The registered panel's answer is final: when it is empty, the host's tree is not asked
    // instead.
    if (gPanel) return gPanel->selected();
    std::vector<dtpNodeValue> values;
    const dtpTreeModel* model = dtpTreeModel::it();
    for (const dtpIntPath& path : selectedPaths()) values.push_back(model->nodes.at(path));
    return values;
}

void dtpKARNTreeViewUtils::getFirstSelection(dtpKARNPageItemDataHolder& holder) {
    std::wstring userType;
    getFirstSelection(holder, userType);
}

void dtpKARNTreeViewUtils::getFirstSelection(dtpKARNPageItemDataHolder& holder, std::wstring& userType) {
    const std::vector<dtpNodeValue> selected = getSelected();
    // With nothing selected, holder and userType keep what they held, so a caller has to start
    // them in a state it can recognise.
    if (selected.empty()) return;
    const dtpKARNObjectRef& object = selected.front().objectRef;
    const std::wstring& type = selected.front().userType;
    const dtpVersionDetail& version = dtpUIDBFacade::it()->getCurrentVersion();
    // Context and workspace come from the current version, not from the node; only the object and
    // its user type are the node's own.
    holder.templateContext = version.context;
    holder.workspace = version.workspace;
    holder.object = object;
    userType = type;
}

void dtpKARNTreeViewUtils::getFirstObjectSelectionPath(std::vector<dtpKARNObjectRef>& refs) {
    refs.clear();
    // Asks the host's tree even while a Panel is registered, unlike getSelected. Without a panel
    // or a selection, refs stays empty.
    const std::vector<dtpIntPath> paths = selectedPaths();
    if (!paths.empty()) dtpTreeModel::it()->getPath(refs, paths.front());
}

void dtpKARNTreeViewUtils::search(const dtpKARNPageItemDataHolder& holder) {
    InterfacePtr<IPanelControlData> panel = findPanel();
    if (!panel) return;
    dtpTypeAheadSearchParams parameters;
    parameters.searchText = holder.object.objectID;
    parameters.resultLimit = 1;
    // The category narrows the search to one kind: 6, for instance, sets publishing alone. A
    // category outside 1 to 8 sets no kind here, and isValid then decides whether to search at
    // all.
    switch (dtpKARNObjectRef::getCategory(holder.object)) {
    case 1: parameters.product = true; break;
    case 2: parameters.asset = true; break;
    case 3: parameters.classification = true; break;
    case 4: parameters.entity = true; break;
    case 5:
    case 6:
    case 7:
    case 8: parameters.publishing = true; break;
    default: break;
    }
    if (!parameters.isValid()) return;
    const std::vector<dtpTypeAheadSearchResult> results = dtpUIDBFacade::it()->typeAheadSearch(parameters);
    // One hit was asked for; with none, the tree is left as it is.
    if (results.size() != 1) return;
    inKARNPanelControlDataAdaptor adaptor(panel.get());
    inKARNStructureTreeWidget tree(kinKARNStructureTreeWidgetID);
    tree.activate(adaptor);
    tree.showObject(results.front().path, false);
}

void dtpKARNTreeViewUtils::gotoObject(const std::vector<dtpObjectDetail>& path) {
    // A registered panel gets the whole request, and the host's panel is then not opened.
    if (gPanel) {
        gPanel->gotoObject(path);
        return;
    }
    openAndReveal([&](inKARNStructureTreeWidget& tree) { tree.showObject(path, false); });
}

void dtpKARNTreeViewUtils::showObject(const std::vector<dtpKARNObjectRef>& path) {
    // Goes to the host's panel even when a Panel is registered.
    openAndReveal([&](inKARNStructureTreeWidget& tree) { tree.showObject(path, false); });
}

void dtpKARNTreeViewUtils::buildTemplateDropDown() {
    InterfacePtr<IPanelControlData> panel = findPanel();
    if (!panel) return;
    inKARNPanelControlDataAdaptor adaptor(panel.get());
    inKARNDropDownListWidget templates(kinKARNStructureTemplatesWidgetID);
    templates.activate(adaptor);
    // Emptied before the folder is looked at, so a missing setting or an unreadable folder leaves
    // an empty list rather than old names.
    templates.clear();
    const dtpKARNAppDataHolder& preferences = dtpKARNUtils::getKARNAppDataHolder(false);
    if (preferences.templatePath.empty()) return;
    std::error_code error;
    std::filesystem::directory_iterator entries(std::filesystem::path(preferences.templatePath), error);
    if (error) {
        dtpLogMessage::warning(__FILE__, __LINE__, __func__, "template folder not read: %s", error.message().c_str());
        return;
    }
    // In name order, whatever order the file system lists them in.
    std::vector<std::wstring> names;
    for (const std::filesystem::directory_entry& entry : entries) {
        std::error_code kind;
        // An entry whose kind cannot be read counts as no directory here and is still judged by
        // its extension.
        if (entry.is_directory(kind)) continue;
        // The match is exact: "a.indd" is listed, "a.INDD" is not, nor is a file named just
        // ".indd", which has no extension.
        if (entry.path().extension() == ".indd") names.push_back(entry.path().filename().wstring());
    }
    // Plain character order, in which "B.indd" comes before "a.indd".
    std::sort(names.begin(), names.end());
    for (const std::wstring& name : names) templates.addString(name);
    // Comes last because the name can only be selected once it is in the list.
    templates.select(preferences.templateName, false);
}
