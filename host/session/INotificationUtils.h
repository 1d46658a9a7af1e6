#pragma once

#include "host/core/IPMUnknown.h"
#include "host/session/SessionIDs.h"

class Database;

// The host's notification utility on the utilities object: announces a change to a whole
// database.
class INotificationUtils : public IPMUnknown {
public:
    virtual void NotifyDatabase(Database* db, ClassID change, PMIID protocol, void* changedBy = nullptr,
                                void* changeData = nullptr) = 0;
};
