#pragma once

#include "host/core/TypedID.h"
#include "host/db/UIDRef.h"

#include <cstdint>
#include <string>
#include <vector>

// A change a subject or the notification utility sent. The subject is the object whose
// subject sent it, or the database (invalid UID) the notification utility was given.
struct NotificationRecord {
    ClassID change;
    PMIID protocol;
    UIDRef subject;
    const void* changedBy = nullptr;
};

// A signal the host sent and how many responders answered it.
struct SignalRecord {
    ServiceID service;
    UIDRef document;        // document signals
    ClassID commandClass;   // link signals
    int32_t responders = 0;
};

// A notice a plug-in's interface received from another plug-in: the interface, the notice's
// name, the object the interface lives on and the arguments as text.
struct NoticeRecord {
    PMIID protocol;
    std::string notice;
    UIDRef target;
    std::vector<std::string> arguments;
};
