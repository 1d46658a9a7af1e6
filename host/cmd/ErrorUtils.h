#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/PMString.h"

#include <functional>

// The host's global error code: a command that fails sets it, and the host then rolls the
// command back. It stays set until someone resets it.
class ErrorUtils {
public:
    static ErrorCode GetGlobalErrorCode();
    // A text given with the code is the code's error string until the code changes.
    static void SetGlobalErrorCode(ErrorCode code, const PMString* text = nullptr);
    static void ResetGlobalErrorCode() { SetGlobalErrorCode(kSuccess); }
    // The text given with the code, else the host's text for the code (the session asks
    // its error-string services), else a generic text; empty for success.
    static PMString GetGlobalErrorString();

    // How the host finds the text of a code; an empty result means it knows none.
    using TextLookup = std::function<PMString(ErrorCode)>;
    static TextLookup SetTextLookup(TextLookup lookup);
};
