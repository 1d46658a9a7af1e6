/*
 * Builds the user's text for an error code from the host's table and adds the log's last error in
 * brackets, so the same code can read differently from one call to the next.
 */
#include "indesign/logicCode/inKARNLogicErrorStringService.h"

#include "generic/dtpLog.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/inKARNLogicIDs.h"

#include <string_view>

inKARNLogicErrorStringService::inKARNLogicErrorStringService(HostObject& owner)
    : ErrorStringService(owner, kinKARNLogicPrefix, kinKARNLogicErrorStringTable) {}

PMString inKARNLogicErrorStringService::GetUserErrorString(ErrorCode code, IPMUnknown* context) {
    PMString text = ErrorStringService::GetUserErrorString(code, context);
    const std::wstring& lastError = dtpLog::it().lastError;
    // With no last error the table's text goes out as it is, without empty brackets.
    if (lastError.empty()) return text;
    text.Append(std::string_view(" ("));
    text.Append(inKARNStringUtils::toPMString(lastError));
    text.Append(std::string_view(")"));
    return text;
}
