#pragma once

#include "host/db/UIDRef.h"

class Database;
class IPMUnknown;

// Where an interface's object is kept: its database and UID; none (null database, invalid
// UID) for an object that lives outside databases or was deleted.
Database* GetDataBase(const IPMUnknown* iface);
UID GetUID(const IPMUnknown* iface);
UIDRef GetUIDRef(const IPMUnknown* iface);
