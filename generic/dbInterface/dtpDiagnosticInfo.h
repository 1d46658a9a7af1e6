#pragma once

// Marks a named block of work for diagnostics. Making one announces that the block starts
// and times it; its messages go to its timing record and are announced; destroying it
// announces the end and closes the timing. An anonymous block (or one named with an empty
// text) only announces its messages. Lives on the stack for the block it marks.

#include <memory>
#include <string>

#include "generic/dbInterface/dtpPerformance.h"

class dtpDiagnosticInfo {
public:
    // The phase announced for a block.
    enum State { Enter = 0, Exit = 1 };

    dtpDiagnosticInfo() = default;
    explicit dtpDiagnosticInfo(const std::wstring& name);
    dtpDiagnosticInfo(const dtpDiagnosticInfo&) = delete;
    dtpDiagnosticInfo& operator=(const dtpDiagnosticInfo&) = delete;
    virtual ~dtpDiagnosticInfo();

    // Formats with wide printf rules (at most 4095 characters are kept), adds the text to
    // the innermost timing record when this block is timed, and announces it.
    void message(const wchar_t* format, ...);

    const std::wstring& getName() const { return name; }

private:
    std::wstring name;
    std::unique_ptr<dtpPerformance::Item> item;
};
