#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/IPMUnknown.h"
#include "host/script/ScriptIDs.h"

class IScriptRequestData;

// Records errors of a request in the form the engine reports them to the script.
class IScriptErrorUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISCRIPTERRORUTILS;

    // A parameter that is not of the expected type; answers kScriptWrongParameterTypeError.
    virtual ErrorCode SetWrongParameterTypeErrorData(IScriptRequestData* request, ScriptID parameter,
                                                     ScriptID expectedType) = 0;
};
