// The logic plug-in's diagnostic-service adapter: announcements become debug traces.

#include "generic/dbInterface/dtpUIServiceAdapter.h"

#include "generic/dtpLogFrontEnds.h"

namespace {

constexpr const char* kCategory = "dtpUIServiceAdapter";

}  // namespace

void dtpUIServiceAdapter::sendDiagnosticInfo(const dtpDiagnosticInfo* block, dtpDiagnosticInfo::State state) {
    // Announced around every tag an update handles: built only when the trace is written.
    DTP_TRACE_FLOW(kCategory, "diagnostic info %ls - %s\n",
                   (block != nullptr ? block->getName() : std::wstring()).c_str(),
                   state == dtpDiagnosticInfo::Enter ? "ENTER" : "EXIT");
}

void dtpUIServiceAdapter::sendDiagnosticMessage(const std::wstring& text) {
    DTP_TRACE_FLOW(kCategory, "message %ls\n", text.c_str());
}
