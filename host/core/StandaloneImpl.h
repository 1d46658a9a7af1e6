#pragma once

#include "host/core/IPMUnknown.h"

#include <cstdint>

// The base of a host object that is not made from a class (a stream): it answers only its
// own interface identifier and is deleted with its last reference. It starts with the one
// reference its creator hands out.
template <class Interface>
class StandaloneImpl : public Interface {
public:
    explicit StandaloneImpl(PMIID ownIID) : fOwnIID(ownIID) {}
    StandaloneImpl(const StandaloneImpl&) = delete;
    StandaloneImpl& operator=(const StandaloneImpl&) = delete;

    IPMUnknown* QueryInterface(PMIID iid) const override {
        if (iid != fOwnIID && iid != IID_IUNKNOWN)
            return nullptr;
        AddRef();
        return const_cast<StandaloneImpl*>(this);
    }
    void AddRef() const override { ++fRefCount; }
    void Release() const override {
        if (--fRefCount == 0)
            delete this;
    }
    HostObject* GetHostObject() const override { return nullptr; }

private:
    const PMIID fOwnIID;
    mutable int32_t fRefCount = 1;
};
