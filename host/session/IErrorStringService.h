#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/session/SessionIDs.h"

// The user-facing texts of a plug-in's error codes: the codes from its prefix to the
// prefix + 0xFF.
class IErrorStringService : public IPMUnknown {
public:
    virtual ErrorCode GetErrorCodePrefix() const = 0;
    // Empty when the code has no text.
    virtual PMString GetUserErrorString(ErrorCode code, IPMUnknown* context = nullptr) = 0;
};
