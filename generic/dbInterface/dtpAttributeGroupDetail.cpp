/*
 * Prints a group and everything below it by recursion, the sub-groups before the group's own
 * attributes.
 */
#include "generic/dbInterface/dtpAttributeGroupDetail.h"

#include <cwchar>

namespace {

// The indent has the same width at every depth, so deeper levels are not set further in.
constexpr const wchar_t* kIndent = L"\n                ";

}  // namespace

void dtpAttributeGroupDetail::dump(FILE* stream) const {
    if (stream == nullptr) return;
    dtpServiceResult::dump(stream);
    std::fwprintf(stream, L"dtpAttributeGroupDetail(%ls, %ls)\n", attribID.id.c_str(), name.c_str());
    for (const dtpAttributeGroupDetail& group : groups) {
        std::fwprintf(stream, L"%ls", kIndent);
        group.dump(stream);
    }
    for (const dtpAttributeDetail& attribute : attributes) {
        std::fwprintf(stream, L"%ls", kIndent);
        attribute.dump(stream);
    }
}
