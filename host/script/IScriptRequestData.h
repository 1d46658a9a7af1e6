#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/script/ScriptData.h"
#include "host/script/ScriptIDs.h"

#include <vector>

class IScript;
class ScriptInfoManager;

// One call of a scripting method or one access of a property: the parameters by their IDs,
// the data returned for each target and the error recorded by the engine's utilities.
class IScriptRequestData {
public:
    enum class Access { Method, PropertyGet, PropertyPut };

    struct ReturnRecord {
        IScript* target;  // borrowed: only compared
        ScriptID id;
        ScriptData data;
    };

    virtual ~IScriptRequestData() = default;

    virtual Access GetAccess() const = 0;
    bool IsPropertyGet() const { return GetAccess() == Access::PropertyGet; }
    bool IsPropertyPut() const { return GetAccess() == Access::PropertyPut; }

    virtual bool IsParameterPresent(ScriptID id) const = 0;
    // kSuccess with the parameter's data; kScriptMissingParameterError without it. The value
    // a property is set to is the parameter of the property's ID.
    virtual ErrorCode ExtractRequestData(ScriptID id, ScriptData& data) const = 0;
    virtual ErrorCode AppendReturnData(IScript* target, ScriptID id, const ScriptData& data) = 0;
    virtual const std::vector<ReturnRecord>& GetReturnData() const = 0;

    // The script-info table of the engine that made the request; null for a request made
    // outside one.
    virtual const ScriptInfoManager* GetScriptInfoContext() const = 0;

    // What the engine's error utilities recorded for a parameter of the wrong type.
    virtual void SetWrongTypeError(ScriptID parameter, ScriptID expectedType) = 0;
    virtual bool HasWrongTypeError(ScriptID& parameter, ScriptID& expectedType) const = 0;
};
