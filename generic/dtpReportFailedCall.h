#pragma once

// The error report of a failed server call, beside the front-ends of dtpLogFrontEnds.h.

#include "generic/dtpLogFrontEnds.h"

#include <string>

// Reports a failed server call: the call's own text (the fault or transport text) is logged at
// error level, and the failure is shown in an error alert in the words given (the server's
// operation and address, and the cause), never in the transport's. While a user's action
// collects the failures it tells once (the host side knows), the alert is left to the action,
// which tells the failure in those words.
class dtpReportFailedCall : public dtpLogError {
public:
    using dtpLogError::dtpLogError;

    static void method(const char* file, int line, const char* function, const std::string& text,
                       const std::wstring& inWords) {
        dtpReportFailedCall(file, line, function)(text, inWords);
    }

    // The host side.
    void operator()(const std::string& text, const std::wstring& inWords) const;
};
