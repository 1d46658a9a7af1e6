#pragma once

// The toolbox of the plug-in's scripting objects: typed readers of a request's parameters,
// return values, the name of the method being run, messages for a host running as server and
// the error frame of a script object's document.
//
// Readers take the output, the parameter's ID, the request and the method's result code. They
// answer true when the output was set. On failure they write the code and leave the output
// as it was: 0xa7a01 when the request or the parameter is missing or the value is not of the
// expected kind, 0xa7a00 when the host cannot extract the parameter. Callers start with their
// own failure code and stop at the first reader that fails.

#include "host/cmd/ErrorCode.h"
#include "host/core/InterfacePtr.h"
#include "host/core/PMString.h"
#include "host/script/ScriptIDs.h"

#include <string>
#include <vector>

class IScript;
class IScriptRequestData;
class ScriptData;

// The plug-in's result codes of script methods.
inline constexpr ErrorCode kinKARNScriptFailure = 0xa7a00;
inline constexpr ErrorCode kinKARNScriptParameterError = 0xa7a01;
inline constexpr ErrorCode kinKARNScriptNotDone = 0xa7a03;

class inKARNLogicScriptUtils {
public:
    inKARNLogicScriptUtils() = delete;

    static bool getPMString(PMString& out, ScriptID id, IScriptRequestData* data, ErrorCode& result);
    // Replaces the output.
    static bool get(std::wstring& out, ScriptID id, IScriptRequestData* data, ErrorCode& result);
    // Append to the output; a list that is no list is recorded as the host's wrong-type error,
    // whose code becomes the result. An element that is no text stops the reading with
    // 0xa7a01, the texts before it appended. Success sets the result to 0.
    static bool get(std::vector<std::wstring>& out, ScriptID id, IScriptRequestData* data, ErrorCode& result);
    static bool getPMStrings(std::vector<PMString>& out, ScriptID id, IScriptRequestData* data, ErrorCode& result);
    // True only for the host's true.
    static bool get(bool& out, ScriptID id, IScriptRequestData* data, ErrorCode& result);
    static bool get(double& out, ScriptID id, IScriptRequestData* data, ErrorCode& result);
    // A real truncated toward zero; not a number, infinities and reals beyond the 32-bit
    // range are no integers (0xa7a01).
    static bool get(int32_t& out, ScriptID id, IScriptRequestData* data, ErrorCode& result);
    // Takes over the object, releasing what the output held.
    static bool get(InterfacePtr<IScript>& out, ScriptID id, IScriptRequestData* data, ErrorCode& result);

    static bool hasData(const IScriptRequestData* data, ScriptID id);
    static bool extractData(const IScriptRequestData* data, ScriptID id, ScriptData& out);
    static ErrorCode setReturnValue(IScriptRequestData* data, IScript* target, ScriptID id, const ScriptData& value);

    // The script-visible name of the method; empty (with an assertion logged) without the
    // request or its script-info table.
    static std::wstring getScriptMethodName(const IScriptRequestData* data, ScriptID method);

    // Traced always; on a host running as server also shown as an error or information alert,
    // which such a host writes to its log.
    static void serverLog(const std::wstring& message, bool isError);

    // An error frame listing the logged errors in the document of the target's one object:
    // 0, or 0xa7a00 when the target does not stand for exactly one object.
    static ErrorCode insertErrorFrame(IScript* target);
};
