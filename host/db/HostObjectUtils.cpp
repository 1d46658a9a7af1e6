/*
 * Traces an interface through its host object to the home that keeps it, passing null along when a
 * step is missing.
 */
#include "host/db/HostObjectUtils.h"

#include "host/core/HostObject.h"
#include "host/core/IPMUnknown.h"
#include "host/core/InterfaceCast.h"
#include "host/db/Database.h"

Database* GetDataBase(const IPMUnknown* iface) {
    const HostObject* object = iface ? iface->GetHostObject() : nullptr;
    return object ? HostCast<Database>(object->GetHome()) : nullptr;
}

UID GetUID(const IPMUnknown* iface) {
    const HostObject* object = iface ? iface->GetHostObject() : nullptr;
    // The home key counts as a UID only when that home is a Database.
    return object && GetDataBase(iface) ? UID(object->GetHomeKey()) : kInvalidUID;
}

UIDRef GetUIDRef(const IPMUnknown* iface) {
    return UIDRef(GetDataBase(iface), GetUID(iface));
}
