/*
 * Serves a request's parameters from a map and gathers its returns in a list, where one ID may
 * occur more than once.
 */
#include "host/script/ScriptRequestData.h"

ErrorCode ScriptRequestData::ExtractRequestData(ScriptID id, ScriptData& data) const {
    // A missing ID leaves data as the caller had it.
    const auto found = fParameters.find(id);
    if (found == fParameters.end()) return kScriptMissingParameterError;
    data = found->second;
    return kSuccess;
}

ErrorCode ScriptRequestData::AppendReturnData(IScript* target, ScriptID id, const ScriptData& data) {
    fReturns.push_back(ReturnRecord{target, id, data});
    return kSuccess;
}

ScriptData ScriptRequestData::GetReturnValue(ScriptID id) const {
    // The search is linear, so the earliest record wins even when a later one has another target.
    for (const ReturnRecord& record : fReturns)
        if (record.id == id) return record.data;
    return {};
}

void ScriptRequestData::SetWrongTypeError(ScriptID parameter, ScriptID expectedType) {
    fWrongType = true;
    fWrongParameter = parameter;
    fExpectedType = expectedType;
}

bool ScriptRequestData::HasWrongTypeError(ScriptID& parameter, ScriptID& expectedType) const {
    if (!fWrongType) return false;
    parameter = fWrongParameter;
    expectedType = fExpectedType;
    return true;
}
