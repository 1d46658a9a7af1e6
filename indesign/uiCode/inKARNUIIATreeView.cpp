/*
 * Fills a flat list from the string list that sits on the tree view's own object. The hierarchy
 * adaptor turns the length of that list into the number of root children; the widget manager
 * builds a row for a node and then writes the string at the node's index into it. Both query the
 * string list again on each call, so neither holds a copy that could fall behind it.
 */
#include "indesign/uiCode/inKARNUIIATreeView.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNImageSearchIDs.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"

int32_t inKARNUIIATreeViewHierarchyAdaptor::getNodeType() const { return kinKARNImageSearchAttributeTreeType; }

// With 3 strings the empty root path gives 3 and path {1} gives 0, which keeps the tree one level
// deep.
std::size_t inKARNUIIATreeViewHierarchyAdaptor::getNumChildren(const dtpIntPath& path) const {
    if (!path.empty()) return 0;
    InterfacePtr<IStringListControlData> strings(this, IID_ISTRINGLISTCONTROLDATA);
    if (!strings) {
        dtpAssert::method(__FILE__, __LINE__, "GetNumChildren", "stringListData");
        return 0;
    }
    return static_cast<std::size_t>(strings->Length());
}

IControlView* inKARNUIIATreeViewWidgetMgr::CreateWidgetForNode(const NodeID&) const {
    return CreateRowFromResource(kinKARNImageSearchAttributeRowResourceID);
}

WidgetID inKARNUIIATreeViewWidgetMgr::GetWidgetTypeForNode(const NodeID&) const {
    return kinKARNImageSearchRowWidgetType;
}

bool inKARNUIIATreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, "ApplyNodeIDToWidget", "nodeID");
        return false;
    }
    InterfacePtr<IStringListControlData> strings(this, IID_ISTRINGLISTCONTROLDATA);
    const dtpIntPath& path = id->getPath();
    // An index outside the list writes no text, but the base class still gets the row.
    if (strings && path.size() == 1 && path[0] >= 0 && path[0] < strings->Length()) {
        const IControlViewIPanelControlDataAdaptor adaptor(widget);
        inKARNRowTextWidget text(kinKARNImageSearchRowTextWidgetID);
        text.activate(adaptor);
        text.setString(strings->GetString(path[0]), false);
    }
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
}
