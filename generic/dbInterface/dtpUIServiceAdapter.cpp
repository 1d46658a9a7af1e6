// The logic plug-in's diagnostic-service adapter: announcements become debug traces.

#include "generic/dbInterface/dtpUIServiceAdapter.h"

#include "generic/dtpLogFrontEnds.h"

namespace {

constexpr const char* kCategory = "dtpUIServiceAdapter";

}  // namespace

void dtpUIServiceAdapter::sendDiagnosticInfo(const dtpDiagnosticInfo* block, dtpDiagnosticInfo::State state) {
    const std::wstring name = block != nullptr ? block->getName() : std::wstring();
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "diagnostic info %ls - %s\n", name.c_str(),
                         state == dtpDiagnosticInfo::Enter ? "ENTER" : "EXIT");
}

void dtpUIServiceAdapter::sendDiagnosticMessage(const std::wstring& text) {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "message %ls\n", text.c_str());
}
