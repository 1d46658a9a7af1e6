/*
 * Both classes hold no list data; for each request they climb the widget parents to find the
 * dialog's list controller and pass the question on. The hierarchy adaptor supplies the root and
 * the row count, and the widget manager creates and fills the rows. The controller's node type
 * ties them together, serving as the root's tree type, the row's resource ID and its widget type,
 * so these must stay the same number.
 */
#include "indesign/uiCode/inKARNUIDialogListTreeView.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IWidgetParent.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUIListTreeDialogController.h"
#include "indesign/uiCode/inKARNUIQueryParent.h"

// The controllers answered here are not referenced for the caller: the dialog that holds
// them holds the tree view asking.

inKARNUIListTreeDialogController* inKARNUIDialogListTreeViewHierarchyAdaptor::findController() const {
    // The climb ends in one of three ways: a list controller is found, no dialog controller lies
    // above, or the widget parents run out. The last two give null.
    InterfacePtr<IWidgetParent> parent(this, IID_IWIDGETPARENT);
    while (parent) {
        InterfacePtr<IDialogController> controller = inKARNUIQueryParent<IDialogController>(parent);
        if (!controller)
            return nullptr;
        // The cast tells a list dialog from any other, such as a dialog nested inside the list's
        // own.
        if (auto* list = dynamic_cast<inKARNUIListTreeDialogController*>(controller.get()))
            return list;
        // Another dialog's controller: climb to the next widget parent above and ask again.
        parent = inKARNUIQueryParent<IWidgetParent>(parent);
    }
    return nullptr;
}

NodeID_rv inKARNUIDialogListTreeViewHierarchyAdaptor::GetRootNode() const {
    inKARNUIListTreeDialogController* controller = findController();
    if (!controller) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "dlgController");
        return kInvalidNodeID;
    }
    // The root takes the controller's node type rather than this class's generic one. Its empty
    // path is what getNumChildren recognises as the root.
    return inKARNUIIntNodeID::Create(controller->getNodeType(), dtpIntPath());
}

std::size_t inKARNUIDialogListTreeViewHierarchyAdaptor::getNumChildren(const dtpIntPath& path) const {
    inKARNUIListTreeDialogController* controller = findController();
    if (!controller) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "dlgController");
        return 0;
    }
    // A row has a path of its own and so reports no children, whatever the controller's count is.
    return path.empty() ? controller->getNumChildren() : 0;
}

// Asks only the nearest dialog controller and does not climb past one of another kind; the cast
// then gives null, as it does when no controller was found.
inKARNUIListTreeDialogController* inKARNUIDialogListTreeViewWidgetMgr::findController() const {
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    if (!view) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return nullptr;
    }
    InterfacePtr<IWidgetParent> parent(this, IID_IWIDGETPARENT);
    if (!parent) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "widgetParent");
        return nullptr;
    }
    InterfacePtr<IDialogController> controller = inKARNUIQueryParent<IDialogController>(parent);
    return dynamic_cast<inKARNUIListTreeDialogController*>(controller.get());
}

IControlView* inKARNUIDialogListTreeViewWidgetMgr::CreateWidgetForNode(const NodeID&) const {
    inKARNUIListTreeDialogController* controller = findController();
    if (!controller) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "dlgController");
        return nullptr;
    }
    // The node type doubles as the resource ID of the row, so a list controller must return a type
    // for which a row resource exists.
    IControlView* retval = CreateRowFromResource(controller->getNodeType());
    if (!retval)
        dtpAssert::method(__FILE__, __LINE__, __func__, "retval");
    return retval;
}

WidgetID inKARNUIDialogListTreeViewWidgetMgr::GetWidgetTypeForNode(const NodeID&) const {
    inKARNUIListTreeDialogController* controller = findController();
    if (!controller) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "dlgController");
        return WidgetID(0);
    }
    // All rows of one dialog share this type, since it depends on the controller and not on the
    // node.
    return WidgetID(static_cast<uint32_t>(controller->getNodeType()));
}

bool inKARNUIDialogListTreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, IControlView* widget,
                                                              int32_t message) const {
    inKARNUIListTreeDialogController* controller = findController();
    if (!controller) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "dlgController");
        return false;
    }
    // What a row shows is entirely the controller's business; its result is passed back unchanged.
    return controller->applyNodeIDToWidget(node, widget, message);
}
