#pragma once

// The wrappers through which panels, dialogs, tree rows and observers read and set their
// widgets: constructed with the widget ID, activated against an adaptor that knows the
// panel, then asked. Setters compare with the control's value first, so an unchanged value
// neither redraws nor notifies; each passes the caller's notification choice on.

#include "host/core/TypedID.h"
#include "host/doc/PMPoint.h"

class IControlView;
class inKARNPanelControlDataAdaptor;
class ObserverIPanelControlDataAdaptor;

class inKARNWidget {
public:
    explicit inKARNWidget(WidgetID widgetID) : fWidgetID(widgetID) {}
    // Never detaches: observers attached through a wrapper are detached through one.
    virtual ~inKARNWidget() = default;

    virtual void activate(const inKARNPanelControlDataAdaptor& adaptor);
    virtual void deactivate();
    virtual void attachObserver(const ObserverIPanelControlDataAdaptor& adaptor);
    virtual void attachObserver(const ObserverIPanelControlDataAdaptor& adaptor, PMIID interest);
    virtual void detachObserver(const ObserverIPanelControlDataAdaptor& adaptor, PMIID interest);
    virtual void detachObserver(const ObserverIPanelControlDataAdaptor& adaptor);

    void show();
    void hide();
    void setVisible(bool visible);
    void enable();
    void disable();
    void setEnable(bool enable);
    bool isEnabled() const;
    bool isVisible() const;
    void invalidate();

    double getLeft() const;
    double getTop() const;
    double getRight() const;
    double getBottom() const;
    double getHeight() const;
    void setLeft(double left);
    void setRight(double right);
    void setBottom(double bottom);
    // Moves without resizing; a visible control is hidden while it moves.
    void shiftLeftTo(double x);
    void shiftTopTo(double y);

    WidgetID getWidgetID() const { return fWidgetID; }
    // The control found by the last activation; null when inactive. Not referenced.
    IControlView* getControlView() const { return fControlView; }
    PMIID getAttachedInterest() const { return fAttachedInterest; }

protected:
    virtual PMIID defaultInterest() const;

private:
    void shiftTo(double left, double top);

    const WidgetID fWidgetID;
    IControlView* fControlView = nullptr;
    PMIID fAttachedInterest = kInvalidInterfaceID;
};
