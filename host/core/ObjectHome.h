#pragma once

#include "host/core/TypedID.h"

#include <memory>

class HostObject;
class SlotChange;

// Where a persistent object is kept (a database). It hears of every change an
// implementation announces before making it, so that it can record and save the change.
class ObjectHome {
public:
    virtual void WillModify(HostObject& object, ImplementationID impl) = 0;
    // The same for a change that knows how to be taken back; a home that keeps no such
    // changes hears of it as of any other.
    virtual void WillApply(HostObject& object, ImplementationID impl, const std::shared_ptr<const SlotChange>&) {
        WillModify(object, impl);
    }
    // An interface of the object was hidden or shown again: it answers differently now.
    virtual void InterfacesChanged(HostObject&) {}

protected:
    ~ObjectHome() = default;
};
