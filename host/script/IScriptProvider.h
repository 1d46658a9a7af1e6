#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/IPMUnknown.h"
#include "host/script/ScriptIDs.h"

class IScript;
class IScriptRequestData;

// Answers the methods and properties the script-info table gives it, for a target object.
class IScriptProvider : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISCRIPTPROVIDER;

    virtual ErrorCode HandleMethod(ScriptID method, IScriptRequestData* data, IScript* target) = 0;
    virtual ErrorCode AccessProperty(ScriptID property, IScriptRequestData* data, IScript* target) = 0;
};
