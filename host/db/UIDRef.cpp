/*
 * Resolves references through their database, so one without a database finds nothing, and puts
 * references in one consistent order.
 */
#include "host/db/UIDRef.h"

#include "host/db/Database.h"

#include <functional>

const UIDRef UIDRef::gNull;

bool UIDRef::ExistsInDB() const {
    return fDatabase && fDatabase->GetClass(fUID).IsValid();
}

IPMUnknown* UIDRef::Instantiate(PMIID iid) const {
    return fDatabase ? fDatabase->Instantiate(fUID, iid) : nullptr;
}

bool operator<(const UIDRef& a, const UIDRef& b) {
    // std::less orders unrelated pointers, which a plain < does not guarantee.
    if (a.fDatabase != b.fDatabase)
        return std::less<Database*>{}(a.fDatabase, b.fDatabase);
    return a.fUID < b.fUID;
}
