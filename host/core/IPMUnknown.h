#pragma once

#include "host/core/TypedID.h"

class HostObject;

// The base of every host interface. An interface lives on an object and shares that
// object's reference count: AddRef and Release count references to the whole object, and
// QueryInterface reaches the object's other interfaces (null when it has none of that
// identifier). A returned interface carries one reference for the caller.
class IPMUnknown {
public:
    virtual ~IPMUnknown() = default;

    virtual IPMUnknown* QueryInterface(PMIID iid) const = 0;
    virtual void AddRef() const = 0;
    virtual void Release() const = 0;

    // The object this interface belongs to; null for stand-alone host objects such as
    // streams, which are not made from a class.
    virtual HostObject* GetHostObject() const = 0;
};

// Asking any object for this identifier gives one of its interfaces, whatever its kind.
inline constexpr PMIID IID_IUNKNOWN{0x101};
