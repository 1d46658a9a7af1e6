/*
 * Keeps one object's implementations, made on demand, under a single reference count. A query maps
 * the interface to an implementation through the model's table and then finds or makes the
 * instance, so interfaces served by one implementation share its instance and state. Announcements
 * of changes go on to the home when there is one, and while it is set a count of zero does not
 * delete the object.
 */
#include "host/core/HostObject.h"

#include "host/core/HostPersistent.h"
#include "host/core/IPMUnknown.h"
#include "host/core/InterfaceCast.h"
#include "host/core/ObjectHome.h"
#include "host/core/ObjectModel.h"

#include <algorithm>

HostObject::HostObject(const ObjectModel& model, ClassID cls) : fModel(model), fClass(cls) {}

HostObject::~HostObject() {
    // An implementation may take and release references to this object while it is destroyed;
    // without the flag, the count returning to zero would delete the object again.
    fDestroying = true;
    // Implementations go in the reverse order of their making; one may still use another
    // while it is destroyed.
    while (!fInstances.empty()) {
        // Taken out of the list before it is destroyed, so a query made from its destructor does
        // not find the dying instance.
        std::unique_ptr<IPMUnknown> last = std::move(fInstances.back().iface);
        fInstances.pop_back();
        last.reset();
    }
}

IPMUnknown* HostObject::FindOrMake(ImplementationID impl) const {
    for (const Instance& instance : fInstances)
        if (instance.impl == impl)
            return instance.iface.get();
    IPMUnknown* made = fModel.NewImplementation(impl, const_cast<HostObject&>(*this));
    if (!made)
        return nullptr;
    // Added only once made, so implementations that its constructor asked for stand before it and
    // are destroyed after it.
    fInstances.push_back(Instance{impl, std::unique_ptr<IPMUnknown>(made)});
    return made;
}

ImplementationID HostObject::FindImplementation(PMIID iid) const {
    // The table is fetched again when anything was registered since, so a plug-in loaded later
    // also reaches existing objects.
    if (fByInterface == nullptr || fByInterfaceAt != fModel.GetRegistrationCount()) {
        fByInterface = &fModel.GetImplementationsByInterface(fClass);
        fByInterfaceAt = fModel.GetRegistrationCount();
    }
    const auto found = fByInterface->find(iid);
    return found == fByInterface->end() ? kInvalidImpl : found->second;
}

IPMUnknown* HostObject::QueryInterface(PMIID iid) const {
    if (fHidden.contains(iid))
        return nullptr;
    IPMUnknown* found = nullptr;
    // IID_IUNKNOWN is answered by the first interface of the class that is not hidden and can be
    // made.
    if (iid == IID_IUNKNOWN) {
        for (const InterfaceEntry& entry : fModel.GetInterfaces(fClass)) {
            if (fHidden.contains(entry.iid))
                continue;
            if ((found = FindOrMake(entry.impl)))
                break;
        }
    } else {
        ImplementationID impl = FindImplementation(iid);
        if (impl.IsValid())
            found = FindOrMake(impl);
    }
    if (found)
        AddRef();
    return found;
}

bool HostObject::HasInterface(PMIID iid) const {
    return !fHidden.contains(iid) && FindImplementation(iid).IsValid();
}

void HostObject::AddRef() const {
    ++fRefCount;
}

void HostObject::Release() const {
    if (fRefCount > 0)
        --fRefCount;
    // An object with a home stays at zero references until Detach.
    if (fRefCount == 0 && !fHome && !fDestroying)
        delete this;
}

std::vector<HostObject::PersistentSlot> HostObject::GetPersistentSlots() const {
    std::vector<PersistentSlot> slots;
    for (ImplementationID impl : fModel.GetImplementations(fClass)) {
        // Asked first, so implementations that cannot be persistent are not made merely to be
        // tested.
        if (!fModel.MayBePersistent(impl))
            continue;
        if (auto* data = InterfaceCast<HostPersistent>(FindOrMake(impl)))
            slots.push_back(PersistentSlot{impl, data});
    }
    return slots;
}

ImplementationID HostObject::GetImplementationID(const HostPersistent* data) const {
    for (const Instance& instance : fInstances)
        if (InterfaceCast<const HostPersistent>(instance.iface.get()) == data)
            return instance.impl;
    return kInvalidImpl;
}

void HostObject::PreDirty(const HostPersistent* data) {
    if (fHome)
        fHome->WillModify(*this, GetImplementationID(data));
}

void HostObject::PreChange(const HostPersistent* data, const std::shared_ptr<const SlotChange>& change) {
    if (fHome)
        fHome->WillApply(*this, GetImplementationID(data), change);
}

void HostObject::HideInterface(PMIID iid) {
    fHidden.insert(iid);
    if (fHome)
        fHome->InterfacesChanged(*this);
}

void HostObject::RevealInterface(PMIID iid) {
    fHidden.erase(iid);
    if (fHome)
        fHome->InterfacesChanged(*this);
}

void HostObject::SetHome(ObjectHome* home, uint32_t key) {
    fHome = home;
    fHomeKey = key;
}

void HostObject::Detach() {
    fHome = nullptr;
    fHomeKey = 0;
    // Otherwise the last Release deletes the object, as it no longer finds a home.
    if (fRefCount == 0)
        delete this;
}
