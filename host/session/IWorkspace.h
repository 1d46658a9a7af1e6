#pragma once

#include "host/core/IPMUnknown.h"
#include "host/session/SessionIDs.h"

// Marks a workspace object: the root of the session workspace (application data and
// preferences) or a document's workspace. Its object also carries a subject.
class IWorkspace : public IPMUnknown {};
