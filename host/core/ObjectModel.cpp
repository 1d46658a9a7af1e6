/*
 * Keeps the registered implementations and classes and makes objects from them. Registration fills
 * the tables; the interface and implementation queries go through Resolve, which flattens a class
 * with its ancestors once and caches the result until a class changes. The references those
 * queries return point into that cache, so they must not be held across a registration that
 * changes a class. CreateObject starts an object tied to this model, and NewImplementation runs a
 * registered factory for its owner.
 */
#include "host/core/ObjectModel.h"

#include "host/core/HostObject.h"
#include "host/core/HostPersistent.h"
#include "host/core/IPMUnknown.h"
#include "host/core/InterfaceCast.h"

#include <algorithm>

namespace {

// A replaced entry keeps its position and new ones go to the end, which keeps inherited interfaces
// first. Merging {B:3, C:4} into {A:1, B:2} gives {A:1, B:3, C:4}.
void Merge(std::vector<InterfaceEntry>& into, const std::vector<InterfaceEntry>& entries) {
    for (const InterfaceEntry& entry : entries) {
        auto same = std::find_if(into.begin(), into.end(), [&](const InterfaceEntry& e) { return e.iid == entry.iid; });
        if (same != into.end())
            same->impl = entry.impl;
        else
            into.push_back(entry);
    }
}

bool Valid(const std::vector<InterfaceEntry>& entries) {
    return std::all_of(entries.begin(), entries.end(),
                       [](const InterfaceEntry& e) { return e.iid.IsValid() && e.impl.IsValid(); });
}
}  // namespace

bool ObjectModel::RegisterImplementation(ImplementationID id, std::string name, ImplementationFactory factory) {
    if (!id.IsValid() || !factory || fImplementations.contains(id))
        return false;
    // Classes refer to implementations by identifier alone, so the resolved classes and the
    // registration count stay as they are.
    fImplementations.emplace(id, Implementation{std::move(name), factory});
    return true;
}

bool ObjectModel::RegisterClass(ClassDefinition definition) {
    if (!definition.id.IsValid() || fClasses.contains(definition.id) || !Valid(definition.interfaces))
        return false;
    // A parent must exist already, which also keeps the inheritance free of cycles.
    if (definition.parent.IsValid() && !fClasses.contains(definition.parent))
        return false;
    // Copied out because the definition is moved from on the next line.
    const ClassID id = definition.id;
    fClasses.emplace(id, std::move(definition));
    fClassOrder.push_back(id);
    fResolved.clear();
    ++fRegistrationCount;
    return true;
}

bool ObjectModel::AddInterfaces(ClassID cls, const std::vector<InterfaceEntry>& interfaces) {
    auto found = fClasses.find(cls);
    if (found == fClasses.end() || !Valid(interfaces))
        return false;
    Merge(found->second.interfaces, interfaces);
    // The whole cache goes, not just this class's entry, since every descendant's resolved list
    // holds a copy of these interfaces.
    fResolved.clear();
    ++fRegistrationCount;
    return true;
}

bool ObjectModel::AddImplementedInterfaces(ClassID cls, const std::vector<ImplementedInterface>& interfaces) {
    std::vector<InterfaceEntry> entries;
    entries.reserve(interfaces.size());
    for (const ImplementedInterface& entry : interfaces) {
        // The result is ignored on purpose: an identifier that is already registered keeps its
        // first name and factory, and the class still gets the entry.
        RegisterImplementation(entry.impl, entry.name, entry.factory);
        entries.push_back({entry.iid, entry.impl});
    }
    return AddInterfaces(cls, entries);
}

bool ObjectModel::IsImplementationRegistered(ImplementationID id) const {
    return fImplementations.contains(id);
}

bool ObjectModel::IsClassRegistered(ClassID cls) const {
    return fClasses.contains(cls);
}

std::string ObjectModel::GetImplementationName(ImplementationID id) const {
    auto found = fImplementations.find(id);
    return found == fImplementations.end() ? std::string() : found->second.name;
}

std::string ObjectModel::GetClassName(ClassID cls) const {
    auto found = fClasses.find(cls);
    return found == fClasses.end() ? std::string() : found->second.name;
}

const ObjectModel::Resolved& ObjectModel::Resolve(ClassID cls) const {
    if (auto cached = fResolved.find(cls); cached != fResolved.end())
        return cached->second;
    static const Resolved kUnknown;
    auto found = fClasses.find(cls);
    if (found == fClasses.end())
        return kUnknown;
    Resolved resolved;
    // The recursion ends because a parent has to be registered before its child. The parent's list
    // is copied, so merging below leaves the parent's cached answer untouched.
    if (found->second.parent.IsValid())
        resolved.interfaces = Resolve(found->second.parent).interfaces;
    Merge(resolved.interfaces, found->second.interfaces);
    for (const InterfaceEntry& entry : resolved.interfaces) {
        resolved.byInterface.emplace(entry.iid, entry.impl);
        resolved.implementations.push_back(entry.impl);
    }
    // One implementation may serve several interfaces, and unique drops only neighbouring
    // duplicates, hence the sort: 7, 3, 7 becomes 3, 7.
    std::sort(resolved.implementations.begin(), resolved.implementations.end());
    resolved.implementations.erase(std::unique(resolved.implementations.begin(), resolved.implementations.end()),
                                   resolved.implementations.end());
    return fResolved.emplace(cls, std::move(resolved)).first->second;
}

const std::vector<InterfaceEntry>& ObjectModel::GetInterfaces(ClassID cls) const {
    return Resolve(cls).interfaces;
}

ImplementationID ObjectModel::FindImplementation(ClassID cls, PMIID iid) const {
    const Resolved& resolved = Resolve(cls);
    auto found = resolved.byInterface.find(iid);
    // An unknown class resolves to an empty map, so it gives the invalid identifier just as a
    // missing interface does.
    return found == resolved.byInterface.end() ? kInvalidImpl : found->second;
}

const std::unordered_map<PMIID, ImplementationID>& ObjectModel::GetImplementationsByInterface(ClassID cls) const {
    return Resolve(cls).byInterface;
}

const std::vector<ImplementationID>& ObjectModel::GetImplementations(ClassID cls) const {
    return Resolve(cls).implementations;
}

IPMUnknown* ObjectModel::NewImplementation(ImplementationID id, HostObject& owner) const {
    auto found = fImplementations.find(id);
    if (found == fImplementations.end())
        return nullptr;
    IPMUnknown* made = found->second.factory(owner);
    // Whether an implementation is persistent is learned from the first one made; emplace leaves
    // an existing answer alone.
    if (made)
        fPersistent.emplace(id, InterfaceCast<HostPersistent>(made) != nullptr);
    return made;
}

bool ObjectModel::MayBePersistent(ImplementationID id) const {
    auto found = fPersistent.find(id);
    // An implementation not yet made counts as possibly persistent, so its data is not overlooked.
    return found == fPersistent.end() || found->second;
}

IPMUnknown* ObjectModel::CreateObject(ClassID cls, PMIID iid) const {
    if (!IsClassRegistered(cls))
        return nullptr;
    auto* object = new HostObject(*this, cls);
    // The guard reference keeps the object alive while its implementations are made.
    object->AddRef();
    // The interface found carries its own reference and outlives the guard; when there is none,
    // dropping the guard lets the object go.
    IPMUnknown* iface = object->QueryInterface(iid);
    object->Release();
    return iface;
}
