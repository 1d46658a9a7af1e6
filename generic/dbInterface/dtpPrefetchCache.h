#pragma once

// One prefetch cache: values under keys of context, workspace, object, attribute id, version
// object and plan. A prefetch files a value for every attribute of every object, so a key is
// never stored or compared whole: each object (with its context, workspace, version and plan)
// and each attribute id is kept once and numbered, and a value is found by its two numbers.
// The keys' own order (Key::compare) is given on demand, for the traces that list a cache.
//
// Lookups answer like a map's: find gives an iterator whose ->second is the value, or end().
// Values stay where they are until clear(), so references to them remain valid as others are
// added.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

template <class Key, class Value>
class dtpPrefetchCache {
    using Slot = std::uint64_t;
    using Entries = std::unordered_map<Slot, Value>;
    using AttribID = std::remove_cvref_t<decltype(std::declval<Key>().attribID)>;

public:
    using iterator = typename Entries::iterator;
    using const_iterator = typename Entries::const_iterator;

    // The parts of a key that name one object, as views of the caller's own texts.
    struct ObjectParts {
        const std::wstring* context;
        const std::wstring* workspace;
        const std::wstring* objectID;
        const std::wstring* objectTypeID;
        const std::wstring* versionObjectID;
        const std::wstring* planID;

        explicit ObjectParts(const Key& key)
            : context(&key.context.id), workspace(&key.workspace.id), objectID(&key.objectRef.objectID),
              objectTypeID(&key.objectRef.objectTypeID), versionObjectID(&key.versionObjectID),
              planID(&key.planID) {}
        template <class Context, class Workspace, class ObjectRef>
        ObjectParts(const Context& contextID, const Workspace& workspaceID, const ObjectRef& ref,
                    const std::wstring& version, const std::wstring& plan)
            : context(&contextID.id), workspace(&workspaceID.id), objectID(&ref.objectID),
              objectTypeID(&ref.objectTypeID), versionObjectID(&version), planID(&plan) {}

        bool operator==(const ObjectParts& other) const {
            return *objectID == *other.objectID && *objectTypeID == *other.objectTypeID &&
                   *versionObjectID == *other.versionObjectID && *planID == *other.planID &&
                   *context == *other.context && *workspace == *other.workspace;
        }
    };

    iterator begin() { return fEntries.begin(); }
    iterator end() { return fEntries.end(); }
    const_iterator begin() const { return fEntries.begin(); }
    const_iterator end() const { return fEntries.end(); }
    bool empty() const { return fEntries.empty(); }
    std::size_t size() const { return fEntries.size(); }

    iterator find(const Key& key) { return find(ObjectParts(key), key.attribID); }
    const_iterator find(const Key& key) const { return find(ObjectParts(key), key.attribID); }
    // The same lookups without a key built for them.
    iterator find(const ObjectParts& object, const AttribID& attrib) {
        const std::optional<Slot> slot = existingSlot(object, attrib);
        return slot ? fEntries.find(*slot) : fEntries.end();
    }
    const_iterator find(const ObjectParts& object, const AttribID& attrib) const {
        const std::optional<Slot> slot = existingSlot(object, attrib);
        return slot ? fEntries.find(*slot) : fEntries.end();
    }

    std::size_t count(const Key& key) const { return find(key) != end() ? 1 : 0; }
    const Value& at(const Key& key) const {
        const const_iterator found = find(key);
        if (found == end()) throw std::out_of_range("no entry under this key");
        return found->second;
    }
    Value& at(const Key& key) { return const_cast<Value&>(std::as_const(*this).at(key)); }

    template <class... Args>
    std::pair<iterator, bool> try_emplace(const Key& key, Args&&... args) {
        return fEntries.try_emplace(slotFor(key), std::forward<Args>(args)...);
    }
    Value& operator[](const Key& key) { return try_emplace(key).first->second; }
    void insert_or_assign(const Key& key, const Value& value) { fEntries.insert_or_assign(slotFor(key), value); }

    void clear() {
        fEntries.clear();
        fObjectSlots.clear();
        fObjects.clear();
        fAttribSlots.clear();
        fAttribs.clear();
        fLastObject = kNone;
    }

    // The number of an attribute id among the interned ones (those of the keys and any other
    // interned here), interned when new; numbers stay until clear().
    std::uint32_t internAttrib(const AttribID& attrib) {
        auto attribSlot = fAttribSlots.find(&attrib);
        if (attribSlot == fAttribSlots.end()) {
            fAttribs.push_back(attrib);
            attribSlot =
                fAttribSlots.emplace(&fAttribs.back(), static_cast<std::uint32_t>(fAttribs.size() - 1)).first;
        }
        return attribSlot->second;
    }
    const AttribID& internedAttrib(std::uint32_t number) const { return fAttribs[number]; }

    // Every key, in the keys' own order.
    std::vector<Key> keysInOrder() const {
        std::vector<Key> keys;
        keys.reserve(fEntries.size());
        for (const auto& entry : fEntries) {
            Key key(fObjects[static_cast<std::size_t>(entry.first >> 32)]);
            key.attribID = fAttribs[static_cast<std::size_t>(entry.first & 0xffffffffu)];
            keys.push_back(std::move(key));
        }
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.compare(b) < 0; });
        return keys;
    }

private:
    static constexpr std::uint32_t kNone = 0xffffffffu;

    struct ObjectHash {
        std::size_t operator()(const ObjectParts& parts) const {
            const std::hash<std::wstring> hash;
            std::size_t result = hash(*parts.objectID);
            for (const std::wstring* part :
                 {parts.objectTypeID, parts.versionObjectID, parts.planID, parts.context, parts.workspace}) {
                result = result * 31 + hash(*part);
            }
            return result;
        }
    };
    template <class Attrib>
    struct AttribHash {
        std::size_t operator()(const Attrib* attrib) const {
            const std::hash<std::wstring> hash;
            std::size_t result = hash(attrib->id);
            if (!attrib->sourceRef.id.empty()) result = result * 31 + hash(attrib->sourceRef.id);
            if (!attrib->attributeRef.id.empty()) result = result * 31 + hash(attrib->attributeRef.id);
            if (!attrib->attributeRef.targetObject.objectID.empty()) {
                result = result * 31 + hash(attrib->attributeRef.targetObject.objectID);
            }
            return result * 31 + static_cast<std::size_t>(attrib->priceNumber);
        }
    };
    template <class Attrib>
    struct AttribEqual {
        bool operator()(const Attrib* a, const Attrib* b) const { return a->attribIDCompare(*b) == 0; }
    };
    static Slot slotOf(std::uint32_t object, std::uint32_t attrib) { return (Slot{object} << 32) | attrib; }

    std::optional<Slot> existingSlot(const ObjectParts& object, const AttribID& attrib) const {
        const std::uint32_t objectSlot = findObject(object);
        if (objectSlot == kNone) return std::nullopt;
        const auto attribSlot = fAttribSlots.find(&attrib);
        if (attribSlot == fAttribSlots.end()) return std::nullopt;
        return slotOf(objectSlot, attribSlot->second);
    }

    std::uint32_t findObject(const ObjectParts& object) const {
        // A prefetch files one object's values one after the other.
        if (fLastObject != kNone && ObjectParts(fObjects[fLastObject]) == object) return fLastObject;
        const auto found = fObjectSlots.find(object);
        if (found == fObjectSlots.end()) return kNone;
        fLastObject = found->second;
        return fLastObject;
    }

    Slot slotFor(const Key& key) {
        std::uint32_t objectSlot = findObject(ObjectParts(key));
        if (objectSlot == kNone) {
            objectSlot = static_cast<std::uint32_t>(fObjects.size());
            fObjects.push_back(key);
            fObjectSlots.emplace(ObjectParts(fObjects.back()), objectSlot);
            fLastObject = objectSlot;
        }
        return slotOf(objectSlot, internAttrib(key.attribID));
    }

    Entries fEntries;
    // The objects and attribute ids of the keys, each once; the maps look them up in place.
    std::deque<Key> fObjects;
    std::unordered_map<ObjectParts, std::uint32_t, ObjectHash> fObjectSlots;
    std::deque<AttribID> fAttribs;
    std::unordered_map<const AttribID*, std::uint32_t, AttribHash<AttribID>, AttribEqual<AttribID>> fAttribSlots;
    // The object of the last lookup or filing.
    mutable std::uint32_t fLastObject = kNone;
};
