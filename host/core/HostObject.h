#pragma once

#include "host/core/TypedID.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class HostPersistent;
class IPMUnknown;
class ObjectHome;
class ObjectModel;
class SlotChange;

// An object of a class: it carries the class's interfaces, making each implementation when
// it is first asked for, and counts references for all of them together. An object kept
// in a database lives until the database lets go of it and its last reference is gone; any
// other object is deleted with its last reference.
class HostObject {
public:
    struct PersistentSlot {
        ImplementationID impl;
        HostPersistent* data;
    };

    HostObject(const ObjectModel& model, ClassID cls);
    ~HostObject();
    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;

    ClassID GetClass() const { return fClass; }
    const ObjectModel& GetObjectModel() const { return fModel; }

    IPMUnknown* QueryInterface(PMIID iid) const;
    bool HasInterface(PMIID iid) const;
    void AddRef() const;
    void Release() const;
    int32_t GetRefCount() const { return fRefCount; }

    // Fault injection: a hidden interface is not found by QueryInterface; its data stays.
    void HideInterface(PMIID iid);
    void RevealInterface(PMIID iid);

    // Every persistent implementation of the class, made when missing, in ascending order
    // of implementation identifiers.
    std::vector<PersistentSlot> GetPersistentSlots() const;
    ImplementationID GetImplementationID(const HostPersistent* data) const;
    // Stored slots of implementations this class does not carry (a plug-in that is not
    // loaded); they are kept and written back unchanged so that nothing is lost.
    std::map<ImplementationID, std::vector<uint8_t>>& GetForeignSlots() { return fForeignSlots; }
    const std::map<ImplementationID, std::vector<uint8_t>>& GetForeignSlots() const { return fForeignSlots; }

    // Announces a change of a persistent implementation to the object's home.
    void PreDirty(const HostPersistent* data);
    // Announces a change that can be taken back by itself, before it is made.
    void PreChange(const HostPersistent* data, const std::shared_ptr<const SlotChange>& change);

    ObjectHome* GetHome() const { return fHome; }
    uint32_t GetHomeKey() const { return fHomeKey; }
    void SetHome(ObjectHome* home, uint32_t key);
    // The home lets go: the object goes now when nobody holds it, else with its last
    // reference. The caller must not use the object afterwards.
    void Detach();

private:
    struct Instance {
        ImplementationID impl;
        std::unique_ptr<IPMUnknown> iface;
    };

    IPMUnknown* FindOrMake(ImplementationID impl) const;
    // The implementation of the interface in the object's class; invalid when it has none.
    ImplementationID FindImplementation(PMIID iid) const;

    const ObjectModel& fModel;
    const ClassID fClass;
    mutable int32_t fRefCount = 0;
    bool fDestroying = false;
    ObjectHome* fHome = nullptr;
    uint32_t fHomeKey = 0;
    mutable std::vector<Instance> fInstances;
    // The class's implementations by interface, looked up once rather than at every query,
    // and the model's registration count they were taken at.
    mutable const std::unordered_map<PMIID, ImplementationID>* fByInterface = nullptr;
    mutable uint64_t fByInterfaceAt = 0;
    std::set<PMIID> fHidden;
    std::map<ImplementationID, std::vector<uint8_t>> fForeignSlots;
};
