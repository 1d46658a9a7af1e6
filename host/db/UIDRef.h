#pragma once

#include "host/core/TypedID.h"
#include "host/db/UID.h"

class Database;
class IPMUnknown;

// An object named by its database and UID. The null reference has neither.
class UIDRef {
public:
    UIDRef() = default;
    UIDRef(Database* db, UID uid) : fDatabase(db), fUID(uid) {}

    static const UIDRef gNull;

    Database* GetDataBase() const { return fDatabase; }
    UID GetUID() const { return fUID; }
    bool IsNull() const { return !fDatabase && !fUID.IsValid(); }
    // True while the database holds an object under the UID.
    bool ExistsInDB() const;

    // One of the object's interfaces with a reference for the caller; null when there is
    // no such object or interface.
    IPMUnknown* Instantiate(PMIID iid) const;

    friend bool operator==(const UIDRef&, const UIDRef&) = default;
    // The host's order: by database address, then by UID.
    friend bool operator<(const UIDRef& a, const UIDRef& b);

private:
    Database* fDatabase = nullptr;
    UID fUID;
};
