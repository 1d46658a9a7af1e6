/*
 * Button presses travel from Update to the diagnostics Controller, and model notifications travel
 * through the nested adaptor to modelUpdate, which rebuilds both trees from the Model. The
 * adaptor's fPanelObserver pointer acts as the switch: it is set from AutoAttach to AutoDetach,
 * and notifications outside that span are dropped.
 */
#include "indesign/uiCode/inKARNUIDiagnosticPanelObserver.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpDiagnosticDisplay.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/IControlView.h"
#include "host/ui/UIIDs.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"

using namespace dtpDiagnosticDisplay;

// Subscribes once at construction, before there is a panel to tell; update therefore has to test
// the pointer.
inKARNUIDiagnosticPanelObserver::ModelObserverAdaptor::ModelObserverAdaptor() { addSubject(&Model::it()); }

void inKARNUIDiagnosticPanelObserver::ModelObserverAdaptor::update(Subject* subject) {
    if (fPanelObserver != nullptr && subject == &Model::it()) fPanelObserver->modelUpdate();
}

inKARNUIDiagnosticPanelObserver::inKARNUIDiagnosticPanelObserver(HostObject& owner)
    : HostImpl<IAttachingObserver>(owner) {}

inKARNUIDiagnosticPanelObserver::~inKARNUIDiagnosticPanelObserver() { fModelObserver.fPanelObserver = nullptr; }

void inKARNUIDiagnosticPanelObserver::AutoAttach() {
    fModelObserver.fPanelObserver = this;
    const ObserverIPanelControlDataAdaptor adaptor(this);
    for (inKARNButtonWidget* button : {&fContinue, &fEnterTitle, &fMessageTitle, &fExitTitle})
        button->attachObserver(adaptor, IID_IBOOLEANCONTROLDATA);
    fTree.activate(adaptor);
    fLog.activate(adaptor);
    // Catches up with whatever the model did while notifications were being dropped. Both trees
    // must have been activated by now.
    modelUpdate();
}

void inKARNUIDiagnosticPanelObserver::AutoDetach() {
    // Cleared first, so no model notification reaches the panel while its buttons are being
    // detached.
    fModelObserver.fPanelObserver = nullptr;
    const ObserverIPanelControlDataAdaptor adaptor(this);
    for (inKARNButtonWidget* button : {&fContinue, &fEnterTitle, &fMessageTitle, &fExitTitle})
        button->detachObserver(adaptor, IID_IBOOLEANCONTROLDATA);
}

void inKARNUIDiagnosticPanelObserver::Update(ClassID change, ISubject* subject, PMIID, void*) {
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cv");
        return;
    }
    // Only the change to the true state counts, so a button returning to false triggers nothing.
    if (change != kTrueStateMessage) return;
    const WidgetID widget = view->GetWidgetID();
    if (widget == kinKARNDiagnosticContinueWidgetID) Controller::clearBreak();
    else if (widget == kinKARNDiagnosticEnterTitleWidgetID) Controller::titleClick(Enter);
    else if (widget == kinKARNDiagnosticMessageTitleWidgetID) Controller::titleClick(Message);
    else if (widget == kinKARNDiagnosticExitTitleWidgetID) Controller::titleClick(Exit);
}

void inKARNUIDiagnosticPanelObserver::modelUpdate() {
    const Model& model = Model::it();
    fTree.changeRoot(true);
    // A block is selected only while a break is pending on a path the model holds; otherwise any
    // earlier selection is removed.
    if (model.contains(model.getCurrentPath()) && model.isBreakPending())
        fTree.showObject(model.getCurrentPath(), false, true);
    else
        fTree.deselectAll(false);
    fContinue.setEnable(model.isBreakPending());
    fLog.changeRoot(true);
    // Scrolls to the newest line: five lines give path {4}. The empty test keeps the unsigned size
    // from wrapping at zero.
    if (!model.getLogLines().empty())
        fLog.showObject(dtpIntPath({static_cast<std::int32_t>(model.getLogLines().size() - 1)}), false, false);
}
