/*
 * Carries one script request between the code that fills it and the code that handles it.
 * AddParameter puts the input in place, which the handler reads through ExtractRequestData.
 * Results and a possible wrong-type error gather in the same object and are read back from it
 * afterwards.
 */
#pragma once

#include "host/script/IScriptRequestData.h"

#include <map>

class ScriptRequestData final : public IScriptRequestData {
public:
    explicit ScriptRequestData(Access access = Access::Method, const ScriptInfoManager* context = nullptr)
        : fAccess(access), fContext(context) {}

    // Adding an ID again replaces its earlier value.
    void AddParameter(ScriptID id, const ScriptData& data) { fParameters[id] = data; }

    Access GetAccess() const override { return fAccess; }
    bool IsParameterPresent(ScriptID id) const override { return fParameters.contains(id); }
    ErrorCode ExtractRequestData(ScriptID id, ScriptData& data) const override;
    ErrorCode AppendReturnData(IScript* target, ScriptID id, const ScriptData& data) override;
    const std::vector<ReturnRecord>& GetReturnData() const override { return fReturns; }
    // The first data returned for the ID; none when nothing was.
    ScriptData GetReturnValue(ScriptID id) const;
    const ScriptInfoManager* GetScriptInfoContext() const override { return fContext; }
    void SetWrongTypeError(ScriptID parameter, ScriptID expectedType) override;
    bool HasWrongTypeError(ScriptID& parameter, ScriptID& expectedType) const override;

private:
    Access fAccess;
    // Held as a bare pointer and not deleted here; null by default.
    const ScriptInfoManager* fContext;
    std::map<ScriptID, ScriptData> fParameters;
    std::vector<ReturnRecord> fReturns;
    bool fWrongType = false;
    // Both IDs have meaning only while fWrongType is true.
    ScriptID fWrongParameter;
    ScriptID fExpectedType;
};
