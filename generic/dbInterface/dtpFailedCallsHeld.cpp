#include "generic/dbInterface/dtpFailedCallsHeld.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpReportFailedCall.h"

namespace {

thread_local dtpFailedCallsHeld* sInnermost = nullptr;

}  // namespace

dtpFailedCallsHeld::dtpFailedCallsHeld() : fOuter(sInnermost) {
    sInnermost = this;
}

dtpFailedCallsHeld::~dtpFailedCallsHeld() {
    sInnermost = fOuter;
}

bool dtpFailedCallsHeld::hold(const char* file, int line, const char* operation, const std::string& text,
                              const std::wstring& inWords) {
    dtpFailedCallsHeld* holder = sInnermost;
    if (holder == nullptr) return false;
    dtpLogMessage::error(file, line, operation, "%s", text.c_str());
    if (!holder->fFirst) holder->fFirst = Held{file, line, operation, text, inWords};
    return true;
}

void dtpFailedCallsHeld::tellFirst() {
    if (!fFirst) return;
    const Held first = std::move(*fFirst);
    fFirst.reset();
    dtpReportFailedCall::method(first.file, first.line, first.operation, first.text, first.inWords);
}
