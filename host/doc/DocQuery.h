#pragma once

#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "host/db/UIDRef.h"

// Short forms for the document model's interfaces, each of which names its own identifier
// as kIID: Query<IHierarchy>(ref) is InterfacePtr<IHierarchy>(ref, IID_IHIERARCHY).
template <class I>
InterfacePtr<I> Query(const UIDRef& ref) {
    return InterfacePtr<I>(ref, I::kIID);
}

template <class I>
InterfacePtr<I> Query(const Database* db, UID uid) {
    return InterfacePtr<I>(UIDRef(const_cast<Database*>(db), uid), I::kIID);
}

template <class I>
InterfacePtr<I> QueryOn(const IPMUnknown* object) {
    return InterfacePtr<I>(object, I::kIID);
}
