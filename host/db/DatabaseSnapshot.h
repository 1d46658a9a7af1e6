#pragma once

#include "host/core/TypedID.h"
#include "host/db/UID.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// The stored state of one persistent implementation of an object.
struct StoredSlot {
    ImplementationID impl;
    std::vector<uint8_t> bytes;

    friend bool operator==(const StoredSlot&, const StoredSlot&) = default;
};

// The stored state of one object: its class and its slots in ascending implementation order.
struct ObjectImage {
    ClassID cls;
    std::vector<StoredSlot> slots;

    friend bool operator==(const ObjectImage&, const ObjectImage&) = default;
};

// A database's whole persistent state: its root and every object by UID.
struct DatabaseSnapshot {
    UID root;
    std::map<UID, ObjectImage> objects;

    friend bool operator==(const DatabaseSnapshot&, const DatabaseSnapshot&) = default;
};

// The objects that differ between two states of a database, with their image on each side
// (none where the object does not exist on that side).
struct DatabaseChanges {
    UID rootBefore;
    UID rootAfter;
    std::map<UID, std::optional<ObjectImage>> before;
    std::map<UID, std::optional<ObjectImage>> after;

    bool IsEmpty() const { return rootBefore == rootAfter && before.empty(); }
};

DatabaseChanges DiffSnapshots(const DatabaseSnapshot& before, const DatabaseSnapshot& after);
