/*
 * Connects the host's tree interfaces to an IinKARNUITreeComposite, which does the real work. The
 * hierarchy and widget manager bridges query the composite on their own object, while the node
 * observer bridge starts its search from its widget parent. A missing composite is asserted and
 * answered with a zero, null or false result, or with no action in the observer.
 */
#include "indesign/uiCode/inKARNUITreeCompositeBridges.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IWidgetParent.h"
#include "indesign/uiCode/IinKARNUITreeComposite.h"
#include "indesign/uiCode/inKARNUIQueryParent.h"

// Each call asks for the composite anew: the bridges keep nothing of it.

int32_t inKARNUITreeViewHierarchyAdapterBridge::getNodeType() const {
    InterfacePtr<IinKARNUITreeComposite> composite(this, IID_IINKARNUITREECOMPOSITE);
    if (!composite) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeComposite");
        return 0;
    }
    return composite->getNodeType();
}

std::size_t inKARNUITreeViewHierarchyAdapterBridge::getNumChildren(const dtpIntPath& path) const {
    InterfacePtr<IinKARNUITreeComposite> composite(this, IID_IINKARNUITREECOMPOSITE);
    if (!composite) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeComposite");
        // Without a composite the node counts as childless.
        return 0;
    }
    return composite->getNumChildren(path);
}

IControlView* inKARNUITreeWidgetMgrBridge::CreateWidgetForNode(const NodeID& node) const {
    InterfacePtr<IinKARNUITreeComposite> composite(this, IID_IINKARNUITREECOMPOSITE);
    if (!composite) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeComposite");
        return nullptr;
    }
    return composite->createWidgetForNode(node);
}

WidgetID inKARNUITreeWidgetMgrBridge::GetWidgetTypeForNode(const NodeID& node) const {
    InterfacePtr<IinKARNUITreeComposite> composite(this, IID_IINKARNUITREECOMPOSITE);
    if (!composite) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeComposite");
        return WidgetID(0);
    }
    return composite->getWidgetTypeForNode(node);
}

bool inKARNUITreeWidgetMgrBridge::ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const {
    InterfacePtr<IinKARNUITreeComposite> composite(this, IID_IINKARNUITREECOMPOSITE);
    if (!composite) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeComposite");
        return false;
    }
    return composite->applyNodeIDToWidget(node, widget, message);
}

PMReal inKARNUITreeWidgetMgrBridge::GetIndentForNode(const NodeID& node) const {
    InterfacePtr<IinKARNUITreeComposite> composite(this, IID_IINKARNUITREECOMPOSITE);
    if (!composite) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeComposite");
        return 0.0;
    }
    return composite->getIndentForNode(node);
}

// Returns a reference that the caller owns; the three callers below put it straight into an
// InterfacePtr, which releases it. Null means that one of the two lookups failed and has already
// been asserted.
IinKARNUITreeComposite* inKARNUITreeNodeObserverBridge::queryTreeComposite() const {
    InterfacePtr<IWidgetParent> parent(this, IID_IWIDGETPARENT);
    if (!parent) {
        dtpAssert::method(__FILE__, __LINE__, "queryTreeComposite", "widgetParent");
        return nullptr;
    }
    InterfacePtr<IinKARNUITreeComposite> composite = inKARNUIQueryParent<IinKARNUITreeComposite>(parent);
    if (!composite)
        dtpAssert::method(__FILE__, __LINE__, "queryTreeComposite", "treeComposite");
    // forget hands the reference over; with a plain get, composite would release it on return,
    // before the caller could take it.
    return composite.forget();
}

void inKARNUITreeNodeObserverBridge::AutoAttach() {
    InterfacePtr<IinKARNUITreeComposite> composite(queryTreeComposite());
    if (composite)
        composite->attachNodeObserver(this);
}

// Looks the composite up again instead of remembering the one from AutoAttach; if it can no longer
// be reached, nothing is detached.
void inKARNUITreeNodeObserverBridge::AutoDetach() {
    InterfacePtr<IinKARNUITreeComposite> composite(queryTreeComposite());
    if (composite)
        composite->detachNodeObserver(this);
}

// The bridge passes itself along so that the composite can tell which observer got the change. No
// base class call follows, so without a composite the change is dropped.
void inKARNUITreeNodeObserverBridge::Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) {
    InterfacePtr<IinKARNUITreeComposite> composite(queryTreeComposite());
    if (composite)
        composite->nodeObserverUpdate(this, change, subject, protocol, changedBy);
}
