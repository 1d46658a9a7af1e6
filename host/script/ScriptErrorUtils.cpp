/*
 * Passes the details to the request when there is one, and answers the same error code either way.
 */
#include "host/script/ScriptErrorUtils.h"

#include "host/script/IScriptRequestData.h"

ErrorCode ScriptErrorUtils::SetWrongParameterTypeErrorData(IScriptRequestData* request, ScriptID parameter,
                                                           ScriptID expectedType) {
    if (request != nullptr) request->SetWrongTypeError(parameter, expectedType);
    return kScriptWrongParameterTypeError;
}
