#pragma once

// Where the widgets of a wrapper live: the panel (IPanelControlData) found from what the
// caller holds, an observer, a dialog controller, a control view or a tree row's observer.

#include "host/core/InterfacePtr.h"
#include "host/ui/IPanelControlData.h"

class IControlView;
class IDialogController;
class IObserver;

class inKARNPanelControlDataAdaptor {
public:
    // A panel the caller holds; null for none.
    explicit inKARNPanelControlDataAdaptor(IPanelControlData* panel = nullptr);
    virtual ~inKARNPanelControlDataAdaptor() = default;
    inKARNPanelControlDataAdaptor(const inKARNPanelControlDataAdaptor&) = delete;
    inKARNPanelControlDataAdaptor& operator=(const inKARNPanelControlDataAdaptor&) = delete;

    virtual bool isValid() const { return fPanel != nullptr; }
    // Not referenced for the caller.
    IPanelControlData* getPanelControlData() const { return fPanel.get(); }

protected:
    void setPanel(InterfacePtr<IPanelControlData> panel) { fPanel = std::move(panel); }

private:
    InterfacePtr<IPanelControlData> fPanel;
};

// The panel of the observer's own object, else the nearest one above it.
class ObserverIPanelControlDataAdaptor : public inKARNPanelControlDataAdaptor {
public:
    explicit ObserverIPanelControlDataAdaptor(IObserver* observer);
    IObserver* getObserver() const { return fObserver; }

protected:
    // For subclasses that find the panel their own way.
    ObserverIPanelControlDataAdaptor(IObserver* observer, bool) : fObserver(observer) {}

private:
    IObserver* fObserver;
};

// A tree row's observer: the row's own panel only.
class TreeViewNodeObserverIPanelControlDataAdaptor : public ObserverIPanelControlDataAdaptor {
public:
    explicit TreeViewNodeObserverIPanelControlDataAdaptor(IObserver* observer);
};

// The nearest panel above the controller's object: the dialog's.
class DialogControllerIPanelControlDataAdaptor : public inKARNPanelControlDataAdaptor {
public:
    explicit DialogControllerIPanelControlDataAdaptor(IDialogController* controller);
};

// The view's own panel.
class IControlViewIPanelControlDataAdaptor : public inKARNPanelControlDataAdaptor {
public:
    explicit IControlViewIPanelControlDataAdaptor(IControlView* view);
};
