/*
 * Fills the rows of the publication tree. The host asks for a row widget made from the row
 * resource, then hands it back with a node ID to be filled. The node's path, adapted to the depth
 * limit of this tree, leads to a value in the shared publication tree model, and that value
 * decides on the expander, icon and text. The frames are then set from the indent, and the base
 * class finishes the row. Because the tree controller and model are shared, the depth limit is
 * what makes one tree's rows differ from another's.
 */
#include "indesign/uiCode/inKARNPublicationTreeViewWidgetMgr.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpPublicationTreeController.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IOwnerDrawnView.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNPublicationTreeDepth.h"
#include "indesign/uiCode/inKARNPublicationViewIDs.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUIObjTypeIconCustomView.h"

namespace {
constexpr double kIndentPerLevel = 10.0;
}  // namespace

IControlView* inKARNPublicationTreeViewWidgetMgr::CreateWidgetForNode(const NodeID&) const {
    return CreateRowFromResource(kinKARNPublicationTreeRowResourceID);
}

WidgetID inKARNPublicationTreeViewWidgetMgr::GetWidgetTypeForNode(const NodeID&) const {
    return kinKARNPublicationRowWidgetType;
}

// A node ID of another kind is reported and gets the indent of one level, so the caller still has
// a usable number.
PMReal inKARNPublicationTreeViewWidgetMgr::GetIndentForNode(const NodeID& node) const {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return kIndentPerLevel;
    }
    // The path's length is the level: a path of three entries gives 10.0 * 3 = 30.
    return kIndentPerLevel * static_cast<double>(id->getPath().size());
}

void inKARNPublicationTreeViewWidgetMgr::indent(const NodeID& node, IControlView* widget,
                                                IControlView* textWidget) const {
    if (!widget) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pWidget");
        return;
    }
    if (!textWidget) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pTextWidget");
        return;
    }
    const PMRect row = widget->GetFrame();
    const double left = GetIndentForNode(node);
    // The right edge stays where it was unless the indent passes it. With an indent of 50 and a
    // right edge at 40, the row becomes 50 to 50, empty rather than inverted.
    widget->SetFrame(PMRect(left, row.Top(), row.Right() > left ? row.Right() : left, row.Bottom()));
    // The text's frame is in the row's own coordinates: it reaches to the row's right edge.
    const PMRect moved = widget->GetFrame();
    const PMRect text = textWidget->GetFrame();
    // Measured from the row's width after the move: a row from 30 to 200 is 170 wide, so the text
    // ends at 170. The text's own left edge is the lower bound.
    const double right = moved.Width() > text.Left() ? moved.Width() : text.Left();
    textWidget->SetFrame(PMRect(text.Left(), text.Top(), right, text.Bottom()));
}

bool inKARNPublicationTreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, IControlView* widget,
                                                               int32_t message) const {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return false;
    }
    const dtpPublicationTreeModel::DepthLimit limit = publicationTreeDepthOf(this);
    // A copy, because the path is adapted to the depth limit below while the node ID must keep its
    // own.
    dtpIntPath path = id->getPath();
    const dtpPublicationTreeController& controller = dtpPublicationTreeController::it();
    // The model is asked only with a path that could be adapted; otherwise the row's contents stay
    // untouched and the base class alone handles the node.
    if (!controller.adaptPath(path, limit)) return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
    const dtpPublicationTreeModel& model = dtpPublicationTreeModel::it();
    const dtpPublicationTreeNodeValue& value = model.getNodeData(path);
    InterfacePtr<ITreeViewController> treeController(this, IID_ITREEVIEWCONTROLLER);
    if (!treeController) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeController");
        return false;
    }

    const IControlViewIPanelControlDataAdaptor adaptor(widget);
    inKARNWidget expander(kinKARNPublicationRowExpanderWidgetID);
    expander.activate(adaptor);
    inKARNObjectIconWidget icon(kinKARNPublicationRowIconWidgetID);
    icon.activate(adaptor);
    inKARNRowTextWidget text(kinKARNPublicationRowTextWidgetID);
    text.activate(adaptor);

    bool showExpander = model.hasOpenClose(path, limit);
    if (value.type == dtpPublicationTreeNodeValue::ObjectNode || value.type == dtpPublicationTreeNodeValue::PlannedPage) {
        std::wstring extra;
        if (value.type == dtpPublicationTreeNodeValue::PlannedPage) {
            extra = value.getPagePlan().pagePlan.status;
            // A planned page is shown as a leaf, whatever the model answered above.
            showExpander = false;
        }
        std::wstring shown = value.name;
        if (dtpKARNUtils::getKARNAppDataHolder(false).showIdAfterName)
            shown += L" [" + value.objectRef.objectID + L"]";
        expander.setVisible(showExpander);
        icon.setIconName(value.objectRef.objectTypeID == L"Version" ? std::wstring(L"Version.gif") : value.userType);
        icon.show();
        // The status comes last, after the ID when that is shown: name "12", ID "77" and status
        // "Done" give "12 [77] - Done".
        if (!extra.empty()) shown += L" - " + extra;
        text.setString(shown, false);
    } else {
        text.setString(PMString("0xa7b00kinKARNUINameNotFoundKey"), false);
    }
    // The indent is taken from the node's own path, not from the adapted copy.
    indent(node, widget, text.getControlView());
    if (InterfacePtr<IOwnerDrawnView> drawn(icon.getControlView(), IID_IOWNERDRAWNVIEW); drawn)
        drawn->Hilite(treeController->IsSelected(node) ? 1 : 0);
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
}
