/*
 * Resolves a reference by UID in its database; the index plays no part.
 */
#include "host/text/XMLReference.h"

#include "host/db/Database.h"

IPMUnknown* XMLReference::Instantiate(PMIID iid) const {
    return IsValid() ? fDatabase->Instantiate(fUID, iid) : nullptr;
}
