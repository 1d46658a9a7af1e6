/*
 * Makes the structure tree's rows and fills them from the tree model. All nodes share one row
 * resource and one widget type; what sets them apart is applied by ApplyNodeIDToWidget, which
 * looks up the node's path, sets text, icon and expander, shifts the row by its depth and then
 * hands over to the base class. Name and mounted text are two widgets laid over each other, of
 * which one is visible.
 */
#include "indesign/uiCode/inKARNTreeViewWidgetMgr.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpTreeController.h"
#include "generic/ui/dtpTreeModel.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IOwnerDrawnView.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUIObjTypeIconCustomView.h"

IControlView* inKARNTreeViewWidgetMgr::CreateWidgetForNode(const NodeID&) const {
    return CreateRowFromResource(kinKARNUIStructureTreeRowResourceID);
}

// With one type for all nodes a row widget can pass from one node to another, so
// ApplyNodeIDToWidget has to set each state both ways, hiding as well as showing.
WidgetID inKARNTreeViewWidgetMgr::GetWidgetTypeForNode(const NodeID&) const { return kinKARNStructureRowWidgetType; }

PMReal inKARNTreeViewWidgetMgr::GetIndentForNode(const NodeID& node) const {
    const inKARNUIIntNodeID* intNode = inKARNUIIntNodeID::From(node);
    if (!intNode) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return 10;
    }
    // Ten units for each step of the path: {2} gives 10 and {2,0,1} gives 30. The fallback above
    // equals the first level.
    return static_cast<double>(intNode->getPath().size()) * 10;
}

// The version test comes first, so a version shows the version icon whatever its user type is. The
// comparisons are exact, and a type not listed is returned unchanged, as the icon's name.
std::wstring inKARNTreeViewWidgetMgr::iconName(const dtpNodeValue& node) {
    if (node.objectRef.objectTypeID == L"Version") return L"Version.gif";
    const std::wstring& type = node.userType;
    if (type == L"Actual Page") return L"FlatPlannerPage.gif";
    if (type == L"InDesign Document" || type == L"Quark Document") return L"PublicationDocument.gif";
    if (type == L"varel.ProductTemplate.InDesign" || type == L"varel.PriceTemplate.InDesign")
        return L"ProductTemplate.png";
    if (type == L"varel.PageTemplate.InDesign") return L"PageTemplate.gif";
    if (type == L"varel.Master Document.InDesign") return L"PublicationTemplate.png";
    return type;
}

bool inKARNTreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const {
    const inKARNUIIntNodeID* intNode = inKARNUIIntNodeID::From(node);
    if (!intNode) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return false;
    }
    const dtpTreeModel* model = dtpTreeModel::it();
    const dtpIntPath& path = intNode->getPath();
    // A row can outlive its node in the model. It is then left to the base class, before the
    // lookup with at below, which must not meet a missing path.
    if (!model->nodes.contains(path)) {
        DTP_TRACE_FLOW("inKARNTreeViewWidgetMgr", "Called to ApplyNodeIDToWidget for invalid key!!!!\n");
        return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
    }
    InterfacePtr<ITreeViewController> controller(this, IID_ITREEVIEWCONTROLLER);
    if (!controller) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeController");
        return false;
    }
    IControlViewIPanelControlDataAdaptor adaptor(widget);
    inKARNWidget expander(kTreeNodeExpanderWidgetID);
    inKARNObjectIconWidget icon(kinKARNStructureRowIconWidgetID);
    inKARNRowTextWidget nameText(kinKARNStructureRowNameWidgetID);
    inKARNRowTextWidget mountedText(kinKARNStructureRowMountedWidgetID);
    expander.activate(adaptor);
    icon.activate(adaptor);
    nameText.activate(adaptor);
    mountedText.activate(adaptor);

    const dtpNodeValue& value = model->nodes.at(path);
    const bool mounted = model->isMounted(value);
    const bool selected = controller->IsSelected(node);
    // Exactly one of the two texts is visible: the mounted one for a mounted row that is not
    // selected, the name in the other three cases. Both receive the same string.
    nameText.setVisible(!mounted || selected);
    mountedText.setVisible(mounted && !selected);
    const std::wstring text = dtpTreeController::it()->getDisplayString(path);
    nameText.setString(text, false);
    mountedText.setString(text, false);
    if (value.type == dtpNodeValue::kObject) {
        expander.show();
        icon.setIconName(iconName(value));
        icon.show();
    } else {
        // Hiding is needed because the widget may have shown an object before and would keep its
        // icon and expander.
        expander.hide();
        icon.hide();
    }
    indent(node, widget, nameText.getControlView(), mountedText.getControlView());
    if (InterfacePtr<IOwnerDrawnView> drawing(icon.getControlView(), IID_IOWNERDRAWNVIEW); drawing)
        drawing->Hilite(selected ? 1 : 0);
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
}

// Moves the row to its depth and fits both texts to the width that is left. The row and the name
// text are required and the mounted text is optional; if a required one is missing, no frame is
// changed.
void inKARNTreeViewWidgetMgr::indent(const NodeID& node, IControlView* row, IControlView* nameText,
                                     IControlView* mountedText) const {
    if (!row) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pWidget");
        return;
    }
    if (!nameText) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pTextWidget");
        return;
    }
    const PMRect frame = row->GetFrame();
    const PMReal indentation = GetIndentForNode(node);
    // The left edge is set from the indentation and not added to the present one, so applying a
    // node again does not push the row further right.
    row->SetFrame(PMRect(indentation, frame.Top(), indentation + frame.Width(), frame.Bottom()));
    // The texts reach to the row's right edge, in the row's own coordinates, which the tree
    // view narrows by the indentation.
    const PMRect text = nameText->GetFrame();
    // With a row 200 wide, an indentation of 30 and a text starting at 40, the row spans 30 to 230
    // and the text 40 to 170.
    PMReal right = frame.Width() - indentation;
    // Keeps a deep row's text frame from turning inside out: at an indentation of 180 the right
    // edge would be 20, left of the start at 40, so it becomes 40 and the frame is empty.
    if (right < text.Left()) right = text.Left();
    const PMRect textFrame(text.Left(), text.Top(), right, text.Bottom());
    nameText->SetFrame(textFrame);
    // The mounted text takes the name's frame, so the text stays in place when selecting a row
    // switches between them.
    if (mountedText) mountedText->SetFrame(textFrame);
}
