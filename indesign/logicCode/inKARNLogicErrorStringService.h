#pragma once

// The host's texts of the plug-in's error codes (prefix 0xa7a00, error-string table 650),
// with the last error the log holds appended, so that a script's user sees why.

#include "host/session/ErrorStringService.h"

class inKARNLogicErrorStringService : public ErrorStringService {
public:
    explicit inKARNLogicErrorStringService(HostObject& owner);

    // The table's text, then " (" + the log's last error text + ")" when there is one. The
    // last error stays until a later error replaces it.
    PMString GetUserErrorString(ErrorCode code, IPMUnknown* context = nullptr) override;
};
