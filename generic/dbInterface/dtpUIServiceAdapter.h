#pragma once

// Where diagnostic blocks announce themselves. The logic plug-in writes the announcements
// as debug traces under the category "dtpUIServiceAdapter".

#include "generic/dbInterface/dtpDiagnosticInfo.h"

#include <string>

struct dtpUIServiceAdapter {
    dtpUIServiceAdapter() = delete;

    // "diagnostic info <name> - ENTER" or "... - EXIT".
    static void sendDiagnosticInfo(const dtpDiagnosticInfo* block, dtpDiagnosticInfo::State state);
    // "message <text>".
    static void sendDiagnosticMessage(const std::wstring& text);
};
