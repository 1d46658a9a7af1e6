#pragma once

// One object that answers for a whole tree view: its hierarchy (through the hierarchy
// adapter bridge), its rows (through the widget manager bridge) and the observers of its
// rows (through the node observer bridge on each row).

#include "generic/ui/dtpIntPath.h"
#include "host/core/IPMUnknown.h"
#include "host/doc/PMPoint.h"
#include "host/session/IObserver.h"
#include "host/ui/NodeID.h"
#include "host/ui/UIIDs.h"

#include <cstddef>

class IControlView;
class ISubject;

inline constexpr PMIID IID_IINKARNUITREECOMPOSITE{0xa7b0e};

class IinKARNUITreeComposite : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IINKARNUITREECOMPOSITE;

    // A new row widget, referenced for the caller.
    virtual IControlView* createWidgetForNode(const NodeID& node) = 0;
    virtual WidgetID getWidgetTypeForNode(const NodeID& node) = 0;
    virtual bool applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) = 0;
    virtual PMReal getIndentForNode(const NodeID&) { return 0.0; }
    virtual std::size_t getNumChildren(const dtpIntPath& path) = 0;
    virtual int32_t getNodeType() = 0;
    virtual void attachNodeObserver(IObserver*) {}
    virtual void detachNodeObserver(IObserver*) {}
    virtual void nodeObserverUpdate(IObserver*, ClassID, ISubject*, PMIID, void*) {}
};
