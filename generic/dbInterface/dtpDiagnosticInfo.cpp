/*
 * Brackets a named block between an Enter and an Exit announcement, with a timing item that lives
 * from just after the first to just after the second.
 */
#include "generic/dbInterface/dtpDiagnosticInfo.h"

#include "generic/dbInterface/dtpUIServiceAdapter.h"

#include <cstdarg>
#include <cwchar>

namespace {

constexpr std::size_t kMessageBufferSize = 4096;

}  // namespace

dtpDiagnosticInfo::dtpDiagnosticInfo(const std::wstring& name) : name(name) {
    if (name.empty()) return;
    dtpUIServiceAdapter::sendDiagnosticInfo(this, Enter);
    item = std::make_unique<dtpPerformance::Item>(dtpPerformance::FunctionState, name, std::wstring());
}

dtpDiagnosticInfo::~dtpDiagnosticInfo() {
    // Exit goes out while the item still exists, so this announcement falls inside the item's
    // life, while Enter came before it.
    if (!name.empty()) dtpUIServiceAdapter::sendDiagnosticInfo(this, Exit);
    item.reset();
}

void dtpDiagnosticInfo::message(const wchar_t* format, ...) {
    wchar_t buffer[kMessageBufferSize];
    // A null format skips the formatting below, so the buffer must already hold an empty text.
    buffer[0] = L'\0';
    if (format != nullptr) {
        va_list args;
        va_start(args, format);
        // Too long a text is cut to what fits; a format the library refuses gives an empty text.
        if (std::vswprintf(buffer, kMessageBufferSize, format, args) < 0) buffer[kMessageBufferSize - 1] = L'\0';
        va_end(args);
    }
    const std::wstring text(buffer);
    if (item) item->addInfo(text);
    dtpUIServiceAdapter::sendDiagnosticMessage(text);
}
