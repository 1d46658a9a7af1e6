#pragma once

#include "host/core/TypedID.h"
#include "host/db/UIDRef.h"

#include <cstdint>

class Database;
class IPMUnknown;

// Names an XML element: the database that keeps it, its UID and an index (always 0 here,
// every element being an object of its own). The invalid reference has no database.
class XMLReference {
public:
    XMLReference() = default;
    XMLReference(Database* db, UID uid, int32_t index = 0) : fDatabase(db), fUID(uid), fIndex(index) {}

    Database* GetDataBase() const { return fDatabase; }
    UID GetUID() const { return fUID; }
    int32_t GetIndex() const { return fIndex; }
    UIDRef GetUIDRef() const { return UIDRef(fDatabase, fUID); }
    bool IsValid() const { return fDatabase && fUID.IsValid(); }

    // The element's interface with a reference for the caller; null for an invalid
    // reference or a deleted element.
    IPMUnknown* Instantiate(PMIID iid) const;

    friend bool operator==(const XMLReference&, const XMLReference&) = default;

private:
    Database* fDatabase = nullptr;
    UID fUID;
    int32_t fIndex = 0;
};

inline const XMLReference kInvalidXMLReference{};
