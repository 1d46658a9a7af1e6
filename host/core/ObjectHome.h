#pragma once

#include "host/core/TypedID.h"

class HostObject;

// Where a persistent object is kept (a database). It hears of every change an
// implementation announces before making it, so that it can record and save the change.
class ObjectHome {
public:
    virtual void WillModify(HostObject& object, ImplementationID impl) = 0;
    // An interface of the object was hidden or shown again: it answers differently now.
    virtual void InterfacesChanged(HostObject&) {}

protected:
    ~ObjectHome() = default;
};
