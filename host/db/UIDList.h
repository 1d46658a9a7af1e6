#pragma once

#include "host/db/UIDRef.h"

#include <cstdint>
#include <vector>

// Objects of one database, in the order given.
class UIDList {
public:
    UIDList() = default;
    explicit UIDList(Database* db) : fDatabase(db) {}
    // The list of the one object (empty when the reference has no valid UID).
    explicit UIDList(const UIDRef& ref);

    Database* GetDataBase() const { return fDatabase; }
    int32_t Length() const { return static_cast<int32_t>(fUIDs.size()); }
    bool IsEmpty() const { return fUIDs.empty(); }
    // The UID at the index; the invalid UID outside the list.
    UID At(int32_t index) const;
    UID operator[](int32_t index) const { return At(index); }
    UIDRef GetRef(int32_t index) const { return UIDRef(fDatabase, At(index)); }
    // The index of the UID, -1 when absent.
    int32_t Location(UID uid) const;
    bool Contains(UID uid) const { return Location(uid) >= 0; }

    void Append(UID uid) { fUIDs.push_back(uid); }
    // A list without a database takes the reference's; a reference of another database is
    // refused.
    bool Append(const UIDRef& ref);
    // Removes the entry at the index; nothing outside the list.
    void Remove(int32_t index);
    void Clear() { fUIDs.clear(); }

    const std::vector<UID>& GetUIDs() const { return fUIDs; }

    friend bool operator==(const UIDList&, const UIDList&) = default;

private:
    Database* fDatabase = nullptr;
    std::vector<UID> fUIDs;
};
