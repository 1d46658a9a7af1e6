/*
 * Decides whether a drag may start from one of three widgets and fills the place request that
 * travels with it. WillDrag answers from the widget's state; DoAddDragContent then runs addContent
 * inside beganInFull. There the handler is emptied first, the request inside it is filled, and
 * finishDragContent promises the flavour last. The two trees turn their selected nodes into
 * integer paths and let the dtpDragNodeSource of that tree add the items, while the image grid
 * appends its single found object directly.
 */
#include "indesign/uiCode/inKARNDragDropSources.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPlaceData.h"
#include "generic/ui/dtpDragNodeSource.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IWidgetParent.h"
#include "host/ui/UIIDs.h"
#include "indesign/logicCode/IinKARNPlaceData.h"
#include "indesign/uiCode/IinKARNAssetOptions.h"
#include "indesign/uiCode/IinKARNImageSearchWidgetData.h"
#include "indesign/uiCode/IinKARNUIAttribTreeData.h"
#include "indesign/uiCode/inKARNDragSourceSupport.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUIUtils.h"

using namespace inKARNDragSourceSupport;

namespace {
// Every selected node must be one of the plug-in's int node IDs; the paths in order.
bool selectedPaths(const std::vector<NodeID>& nodes, std::vector<dtpIntPath>& paths, const char* function) {
    // One foreign node fails the whole selection. The paths gathered before it stay in the vector,
    // so callers must drop the result on false. An empty selection gives true and no paths.
    for (const NodeID& node : nodes) {
        const inKARNUIIntNodeID* intNode = inKARNUIIntNodeID::From(node);
        if (!intNode) {
            dtpAssert::method(__FILE__, __LINE__, function, "nodeID");
            return false;
        }
        paths.push_back(intNode->getPath());
    }
    return true;
}
// The facade's start of a request from the current version. The request then names the
// version's context and workspace too: the placement reads its version mapping by them.
void initFromCurrentVersion(dtpPlaceData& request) {
    dtpUIDBFacade::it()->init(request);
    // Only empty fields are filled, so a context or workspace that init has already set wins over
    // the one in the version detail.
    if (request.context.empty()) request.context = request.versionDetail.context;
    if (request.workspace.empty()) request.workspace = request.versionDetail.workspace;
}
}  // namespace

// ---- Structure tree

bool inKARNTreeViewDragDropSource::WillDrag(IEvent*) const {
    InterfacePtr<ITreeViewController> controller(queryTreeController(this));
    if (!controller) return false;
    dtpDragNodeSource* tree = dtpDragNodeSource::structureTree();
    if (!tree) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeData");
        return false;
    }
    // The tree's own switch is asked before the host: when it is off, no drag starts in either
    // application. Outside InCopy nothing more is checked, and the selection is not looked at
    // until addContent.
    if (!tree->getCanDrag()) return false;
    if (!inKARNUIUtils::isUnderInCopy()) return true;
    // The copy editor places values, assets and tables into its stories, never whole objects.
    std::vector<dtpIntPath> paths;
    if (!selectedPaths(controller->GetSelectedItems(), paths, __func__)) return false;
    // One invalid path or one object node refuses the whole drag. With two values and one object
    // selected, for example, nothing can be dragged, rather than the two values alone.
    for (const dtpIntPath& path : paths)
        if (!tree->isValidPath(path) || tree->isObjectNode(path)) return false;
    return true;
}

IPanelControlData* inKARNTreeViewDragDropSource::getRootPanelControlData() const {
    InterfacePtr<IPanelControlData> root(this, IID_IPANELCONTROLDATA);
    if (!root) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "rv");
        return nullptr;
    }
    // Climbs from panel to enclosing panel until a panel has no parent widget or no panel above
    // it; that one is the root. The loop holds a reference to the current panel while it looks for
    // the next, and forget passes the last reference to the caller, who must release it.
    for (;;) {
        InterfacePtr<IWidgetParent> parent(root, IID_IWIDGETPARENT);
        InterfacePtr<IPanelControlData> above(
            parent ? static_cast<IPanelControlData*>(parent->QueryParentFor(IID_IPANELCONTROLDATA)) : nullptr);
        if (!above) return root.forget();
        root = above;
    }
}

bool inKARNTreeViewDragDropSource::DoAddDragContent(IDragDropController* controller) {
    // False comes back when addContent fails, and also when it succeeds but a failure was noted
    // while it ran, so a request that is only partly filled does not count as a started drag.
    return beganInFull([&] { return addContent(controller); });
}

bool inKARNTreeViewDragDropSource::addContent(IDragDropController* controller) {
    triggerPanelUpdate(this);
    InterfacePtr<IDataExchangeHandler> handler(queryEmptiedHandler(controller, __func__));
    if (!handler) return false;
    InterfacePtr<ITreeViewController> tree(queryTreeController(this));
    const std::vector<NodeID> nodes = sortedSelection(tree.get());
    // With nothing selected the item is still added and the flavour promised, but the handler is
    // not made the drag's source, and its request stays in the reset state.
    if (nodes.empty()) return finishDragContent(controller, handler, false, __func__);

    // The asset options sit elsewhere in the panel than the tree, so the search starts at the root
    // and goes down from there. InterfacePtr takes over the reference that getRootPanelControlData
    // hands out.
    InterfacePtr<IPanelControlData> rootPanel(getRootPanelControlData());
    if (!rootPanel) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "rootPanel");
        return false;
    }
    InterfacePtr<IControlView> optionsWidget(rootPanel->FindWidget(kinKARNAssetOptionsWidgetID, 9999));
    if (!optionsWidget) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "assetOptionsWidget");
        return false;
    }
    InterfacePtr<IinKARNAssetOptions> options(optionsWidget, IID_IINKARNASSETOPTIONS);
    if (!options) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "assetOptions");
        return false;
    }
    dtpPlaceData* request = placeDataOf(handler, __func__);
    if (!request) return false;
    dtpDragNodeSource* source = dtpDragNodeSource::structureTree();
    if (!source) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeData");
        return false;
    }

    // The version data goes in first, then the sizing chosen in the panel and the mount settings
    // from the application data, and the selected items last.
    initFromCurrentVersion(*request);
    request->assetSizeOption = static_cast<int>(options->getSizeOption());
    request->assetSizeValue = options->getOptionValue();
    const dtpKARNAppDataHolder& settings = dtpKARNUtils::getKARNAppDataHolder(false);
    request->mountSource = settings.templateName;
    request->mountType = dtpPlaceData::TEMPLATE_FILE;
    request->setMountOptions(settings.snapToColumn, settings.galleyPlace, settings.freeSpace, settings.multiGap);
    request->itemLimit = static_cast<int>(settings.multiDropCommitCount);

    std::vector<dtpIntPath> paths;
    // A false here leaves a request that has settings but no items. The flavour has not been
    // promised yet, and the next drag resets the request through queryEmptiedHandler.
    if (!selectedPaths(nodes, paths, __func__)) return false;
    // Items enter the request in the order sortedSelection gives, not necessarily in the order in
    // which the user selected them.
    for (const dtpIntPath& path : paths) source->assignPlaceData(*request, path);
    return finishDragContent(controller, handler, true, __func__);
}

// ---- Attribute tree

bool inKARNAttribTreeViewDragDropSource::WillDrag(IEvent*) const {
    InterfacePtr<ITreeViewController> controller(queryTreeController(this));
    if (!controller) return false;
    // Several attribute trees may be there at once, each with its own options: the one being
    // dragged from decides.
    InterfacePtr<IinKARNUIAttribTreeData> options(controller, IID_IINKARNUIATTRIBTREEDATA);
    dtpDragNodeSource* tree = dtpDragNodeSource::attributeTree();
    if (!options || !tree) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeData");
        return false;
    }
    // Two objects have a say: the options found through this tree's controller can forbid dragging
    // altogether, and the shared attribute tree then judges each selected path. A single refused
    // path stops the drag.
    if (!options->getCanDrag()) return false;
    std::vector<dtpIntPath> paths;
    if (!selectedPaths(controller->GetSelectedItems(), paths, __func__)) return false;
    for (const dtpIntPath& path : paths)
        if (!tree->allowDrag(path)) return false;
    return true;
}

bool inKARNAttribTreeViewDragDropSource::DoAddDragContent(IDragDropController* controller) {
    return beganInFull([&] { return addContent(controller); });
}

bool inKARNAttribTreeViewDragDropSource::addContent(IDragDropController* controller) {
    triggerPanelUpdate(this);
    InterfacePtr<IDataExchangeHandler> handler(queryEmptiedHandler(controller, __func__));
    if (!handler) return false;
    InterfacePtr<ITreeViewController> tree(queryTreeController(this));
    const std::vector<NodeID> nodes = sortedSelection(tree.get());
    if (nodes.empty()) return finishDragContent(controller, handler, false, __func__);

    dtpPlaceData* request = placeDataOf(handler, __func__);
    if (!request) return false;
    InterfacePtr<IinKARNPlaceData> sourceData(this, IID_IINKARNPLACEDATA);
    if (!sourceData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "srcData");
        return false;
    }
    // Unlike the structure tree, which climbs to the root, this takes the nearest panel above and
    // only requires that it exists; nothing is read from it.
    InterfacePtr<IWidgetParent> treeParent(this, IID_IWIDGETPARENT);
    if (!treeParent) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeParent");
        return false;
    }
    InterfacePtr<IPanelControlData> panel(static_cast<IPanelControlData*>(treeParent->QueryParentFor(IID_IPANELCONTROLDATA)));
    if (!panel) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pcd");
        return false;
    }
    dtpDragNodeSource* source = dtpDragNodeSource::attributeTree();
    if (!source) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeData");
        return false;
    }

    // Everything but the items and the versions comes from the panel's request; the versions
    // are settled at the drop.
    const dtpPlaceData& from = sourceData->getData();
    *request = dtpPlaceData(from);
    // These calls work on the handler's copy. The panel's own request is reached through a const
    // reference and keeps its versions for the next drag.
    request->init(from.context);
    request->clearVersionDetail();
    request->versionObjectIDs.clear();

    std::vector<dtpIntPath> paths;
    if (!selectedPaths(nodes, paths, __func__)) return false;
    // The path shown in the attribute tree is first turned into its real key, and the item is
    // assigned by that key. WillDrag, by contrast, passes the shown path to allowDrag.
    for (const dtpIntPath& path : paths) source->assignPlaceData(*request, source->getRealKey(path));
    return finishDragContent(controller, handler, true, __func__);
}

// ---- Image search grid

bool inKARNImageSearchWidgetDragDropSource::WillDrag(IEvent*) const {
    InterfacePtr<IinKARNImageSearchWidgetData> data(this, IID_IINKARNIMAGESEARCHWIDGETDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "data");
        return false;
    }
    // Minus one means that no image is selected. addContent passes the selection on without
    // testing it again, so it relies on this refusal.
    return data->getSelection() != -1;
}

bool inKARNImageSearchWidgetDragDropSource::DoAddDragContent(IDragDropController* controller) {
    return beganInFull([&] { return addContent(controller); });
}

bool inKARNImageSearchWidgetDragDropSource::addContent(IDragDropController* controller) {
    InterfacePtr<IDataExchangeHandler> handler(queryEmptiedHandler(controller, __func__));
    if (!handler) return false;
    InterfacePtr<IinKARNImageSearchWidgetData> data(this, IID_IINKARNIMAGESEARCHWIDGETDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "data");
        return false;
    }
    const dtpObjectDetail found = data->getObject(data->getSelection());
    dtpPlaceData* request = placeDataOf(handler, __func__);
    if (!request) return false;
    // This has to come before appendItem and the size fields, since it starts the request afresh
    // from the current version.
    initFromCurrentVersion(*request);
    request->appendItem(found.object, dtpAttribID(), dtpPlaceData::ASSET_TEXT);
    // A found image is placed at its own size, whatever the structure panel's options say.
    request->assetSizeOption = 5;
    request->assetSizeValue = 100.0;
    return finishDragContent(controller, handler, true, __func__);
}
