#pragma once

#include "host/core/TypedID.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class HostObject;
class IPMUnknown;

// Makes one implementation for the object that will carry it; the object owns the result.
using ImplementationFactory = IPMUnknown* (*)(HostObject& owner);

template <class Impl>
IPMUnknown* MakeImplementation(HostObject& owner) {
    return new Impl(owner);
}

struct InterfaceEntry {
    PMIID iid;
    ImplementationID impl;
};

// An interface with the implementation that is registered for it at the same time.
struct ImplementedInterface {
    PMIID iid;
    ImplementationID impl;
    const char* name;
    ImplementationFactory factory;
};

// A class: the interfaces its objects carry and the implementation behind each. A class
// may name a parent whose interfaces it inherits; its own entries replace the parent's
// entry for the same interface.
struct ClassDefinition {
    ClassID id;
    ClassID parent;
    std::string name;
    std::vector<InterfaceEntry> interfaces;
};

// The implementation and class registries. The host fills them with its own classes, and
// every plug-in fills them through its registration function when it is loaded. A failed
// registration (duplicate or invalid identifier, unknown parent) changes nothing.
class ObjectModel {
public:
    ObjectModel() = default;
    ObjectModel(const ObjectModel&) = delete;
    ObjectModel& operator=(const ObjectModel&) = delete;

    bool RegisterImplementation(ImplementationID id, std::string name, ImplementationFactory factory);
    bool RegisterClass(ClassDefinition definition);
    // Adds interfaces to a class that is already registered (a plug-in extending a host
    // class); an entry for an interface the class has replaces it.
    bool AddInterfaces(ClassID cls, const std::vector<InterfaceEntry>& interfaces);
    // Registers each implementation, then adds the interfaces to the class.
    bool AddImplementedInterfaces(ClassID cls, const std::vector<ImplementedInterface>& interfaces);

    bool IsImplementationRegistered(ImplementationID id) const;
    bool IsClassRegistered(ClassID cls) const;
    std::string GetImplementationName(ImplementationID id) const;
    std::string GetClassName(ClassID cls) const;

    // The class's interfaces with inherited ones first; empty for an unknown class.
    const std::vector<InterfaceEntry>& GetInterfaces(ClassID cls) const;
    ImplementationID FindImplementation(ClassID cls, PMIID iid) const;
    // The class's implementations by interface, as FindImplementation answers them; an object
    // keeps it for its queries while GetRegistrationCount stays as it was.
    const std::unordered_map<PMIID, ImplementationID>& GetImplementationsByInterface(ClassID cls) const;
    // Moves with every registration that changes a class.
    uint64_t GetRegistrationCount() const { return fRegistrationCount; }
    // The class's implementations, each once, in ascending order.
    const std::vector<ImplementationID>& GetImplementations(ClassID cls) const;
    // Classes in registration order.
    const std::vector<ClassID>& GetClasses() const { return fClassOrder; }

    // A new implementation for the owner; null for an unknown implementation.
    IPMUnknown* NewImplementation(ImplementationID id, HostObject& owner) const;
    // False once an implementation was seen to keep nothing in its database, so that
    // storing an object need not make its other implementations.
    bool MayBePersistent(ImplementationID id) const;

    // A new object of the class that lives by its references alone, returned as the
    // asked interface; null (and no object) when the class lacks that interface.
    IPMUnknown* CreateObject(ClassID cls, PMIID iid) const;

private:
    struct Implementation {
        std::string name;
        ImplementationFactory factory;
    };

    std::unordered_map<ImplementationID, Implementation> fImplementations;
    std::unordered_map<ClassID, ClassDefinition> fClasses;
    std::vector<ClassID> fClassOrder;
    // A class's interfaces resolved through its parents, with what every query and every image
    // of its objects asks of them; dropped whenever a registration changes a class.
    struct Resolved {
        std::vector<InterfaceEntry> interfaces;
        std::unordered_map<PMIID, ImplementationID> byInterface;
        std::vector<ImplementationID> implementations;
    };
    const Resolved& Resolve(ClassID cls) const;

    mutable std::unordered_map<ClassID, Resolved> fResolved;
    uint64_t fRegistrationCount = 0;
    mutable std::unordered_map<ImplementationID, bool> fPersistent;
};
