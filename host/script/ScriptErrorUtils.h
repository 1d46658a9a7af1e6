/*
 * Declares an error utility that lives on a host object and keeps no state of its own between
 * calls.
 */
#pragma once

#include "host/core/HostImpl.h"
#include "host/script/IScriptErrorUtils.h"

class ScriptErrorUtils : public HostImpl<IScriptErrorUtils> {
public:
    explicit ScriptErrorUtils(HostObject& owner) : HostImpl<IScriptErrorUtils>(owner) {}

    ErrorCode SetWrongParameterTypeErrorData(IScriptRequestData* request, ScriptID parameter,
                                             ScriptID expectedType) override;
};
