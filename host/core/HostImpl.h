#pragma once

#include "host/core/HostObject.h"
#include "host/core/HostPersistent.h"
#include "host/core/IPMUnknown.h"
#include "host/core/SlotChange.h"

#include <memory>

// The base of an implementation of one interface on a host object: the three object-model
// operations go to the object, so every interface of the object shares one count.
template <class Interface>
class HostImpl : public Interface {
public:
    explicit HostImpl(HostObject& owner) : fOwnerObject(owner) {}
    HostImpl(const HostImpl&) = delete;
    HostImpl& operator=(const HostImpl&) = delete;

    IPMUnknown* QueryInterface(PMIID iid) const override { return fOwnerObject.QueryInterface(iid); }
    void AddRef() const override { fOwnerObject.AddRef(); }
    void Release() const override { fOwnerObject.Release(); }
    HostObject* GetHostObject() const override { return &fOwnerObject; }

private:
    HostObject& fOwnerObject;
};

// The base of a persistent implementation. It transfers its state in ReadWrite and calls
// PreDirty before every change, which records the change for undo and marks its database
// as modified; changes are made inside commands.
template <class Interface>
class HostPersistImpl : public HostImpl<Interface>, public HostPersistent {
public:
    using HostImpl<Interface>::HostImpl;

    void PreDirty() { this->GetHostObject()->PreDirty(this); }
    // Announces a change that undo can take back by itself, then makes it.
    void MakeChange(const std::shared_ptr<const SlotChange>& change) {
        this->GetHostObject()->PreChange(this, change);
        change->Apply(*this, true);
    }
    // Announces a change the implementation has just made itself and that undo can take
    // back by itself: for state whose edits tell what they changed only once made.
    void ChangeMade(const std::shared_ptr<const SlotChange>& change) { this->GetHostObject()->PreChange(this, change); }
};
