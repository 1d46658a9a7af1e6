/*
 * Holds the steps that the drag sources share, from finding the tree controller to promising the
 * flavour. A source obtains an emptied handler, writes into the request that placeDataOf finds on
 * it, and closes with finishDragContent; beganInFull wraps the whole sequence and decides whether
 * it counts. Helpers that take a function name log under the caller's name, so a logged assertion
 * points at the source that was dragging.
 */
#include "indesign/uiCode/inKARNDragSourceSupport.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPlaceData.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/DragDrop.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IWidgetParent.h"
#include "host/ui/UIIDs.h"
#include "indesign/logicCode/IinKARNPlaceData.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUIDragDropIDs.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"

#include <algorithm>

namespace inKARNDragSourceSupport {

IDataExchangeHandler* queryEmptiedHandler(IDragDropController* controller, const char* function) {
    // A null controller ends up in the same logged failure as a missing handler. On success the
    // caller receives a reference and must release it.
    InterfacePtr<IDataExchangeHandler> handler(controller ? controller->QueryHandler(kinKARNDragFlavor) : nullptr);
    if (!handler) {
        dtpAssert::method(__FILE__, __LINE__, function, "handler");
        return nullptr;
    }
    if (!handler->IsEmpty()) handler->Clear();
    // What an earlier drag left in the request (its items, destination, deferred flag) must
    // not travel with this one.
    if (InterfacePtr<IinKARNPlaceData> data(handler, IID_IINKARNPLACEDATA); data) data->getData() = dtpPlaceData();
    return handler.forget();
}

dtpPlaceData* placeDataOf(IDataExchangeHandler* handler, const char* function) {
    InterfacePtr<IinKARNPlaceData> data(handler, IID_IINKARNPLACEDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, function, "inKARNPlaceData");
        return nullptr;
    }
    // The handler's object holds the request while the handler lives.
    return &data->getData();
}

bool finishDragContent(IDragDropController* controller, IDataExchangeHandler* handler, bool makeSource,
                       const char* function) {
    // The controller is used unchecked: callers get here only after queryEmptiedHandler has
    // returned a handler, which it cannot do for a null controller.
    if (makeSource) controller->SetSourceHandler(handler);
    IPMDataObject* item = controller->AddDragItem(1);
    if (!item) {
        dtpAssert::method(__FILE__, __LINE__, function, "pmDataObject");
        return false;
    }
    item->PromiseFlavor(kinKARNDragFlavor, 0);
    return true;
}

bool beganInFull(const std::function<bool()>& addContent) {
    dtpUIDBInterface::FailureScope failures(nullptr);
    // The order matters: addContent must run before failedSoFar is asked, because failures arise
    // while it runs. completed is reached only when both tests pass.
    if (!addContent() || failures.failedSoFar()) return false;
    failures.completed();
    return true;
}

ITreeViewController* queryTreeController(const IPMUnknown* source) {
    // The widget's own controller is preferred; only without one are the widgets above it
    // searched. The caller owns the returned reference, and null has already been logged.
    InterfacePtr<ITreeViewController> own(source, IID_ITREEVIEWCONTROLLER);
    if (own) return own.forget();
    InterfacePtr<IWidgetParent> parent(source, IID_IWIDGETPARENT);
    if (!parent) {
        dtpAssert::method(__FILE__, __LINE__, "queryTreeController", "widgetParent");
        return nullptr;
    }
    InterfacePtr<ITreeViewController> controller(
        static_cast<ITreeViewController*>(parent->QueryParentFor(IID_ITREEVIEWCONTROLLER)));
    if (!controller) dtpAssert::method(__FILE__, __LINE__, "queryTreeController", "treeController");
    return controller.forget();
}

std::vector<NodeID> sortedSelection(const ITreeViewController* controller) {
    std::vector<NodeID> nodes = controller ? controller->GetSelectedItems() : std::vector<NodeID>();
    // The sort is stable, so nodes that compare equal keep the order in which the controller
    // listed them. A null controller gives an empty list.
    std::stable_sort(nodes.begin(), nodes.end(), inKARNUIIntNodeID::inKARNUIIntNodeIDCompare());
    return nodes;
}

void triggerPanelUpdate(const IPMUnknown* source) {
    InterfacePtr<IControlView> view(source, IID_ICONTROLVIEW);
    // Failures here are logged but not reported back, so the drag goes on even when the panel
    // cannot be found.
    if (!view) {
        dtpAssert::method(__FILE__, __LINE__, "triggerPanelUpdate", "controlView");
        return;
    }
    InterfacePtr<IWidgetParent> parent(view, IID_IWIDGETPARENT);
    InterfacePtr<IPanelControlData> above(
        parent ? static_cast<IPanelControlData*>(parent->QueryParentFor(IID_IPANELCONTROLDATA)) : nullptr);
    inKARNPanelControlDataAdaptor pcdAdaptor(above.get());
    if (!pcdAdaptor.getPanelControlData()) {
        dtpAssert::method(__FILE__, __LINE__, "triggerPanelUpdate", "pcdAdaptor.getPanelControlData()");
        return;
    }
    // The headless panel draws nothing ahead of time: looking the widget up among the panel's
    // children is all there is to bring up to date.
    InterfacePtr<IControlView> child(pcdAdaptor.getPanelControlData()->FindWidget(view->GetWidgetID(), 1));
}

}  // namespace inKARNDragSourceSupport
