/*
 * Supplies two fixed user-type identifiers and the text form of a user type. The dump writes that
 * text unchanged and ignores a null stream.
 */
#include "generic/dtpUserTypeDetail.h"

#include <cwchar>
#include <utility>

dtpUserTypeDetail::ID dtpUserTypeDetail::ID::createAttributeType() {
    return ID(L"varel.normalattribute");
}

dtpUserTypeDetail::ID dtpUserTypeDetail::ID::createCommercialTermRoot() {
    return ID(L"Term-list user-type root");
}

dtpUserTypeDetail::dtpUserTypeDetail(const std::wstring& statusText) : dtpServiceResult(statusText) {}

dtpUserTypeDetail::dtpUserTypeDetail(const dtpUserTypeDetail& other) = default;

dtpUserTypeDetail::dtpUserTypeDetail(dtpUserTypeDetail&& other) = default;

dtpUserTypeDetail& dtpUserTypeDetail::operator=(const dtpUserTypeDetail& other) = default;

dtpUserTypeDetail& dtpUserTypeDetail::operator=(dtpUserTypeDetail&& other) = default;

dtpUserTypeDetail::~dtpUserTypeDetail() = default;

void dtpUserTypeDetail::dump(FILE* stream) const {
    if (stream == nullptr) return;
    // The text ends with the closing bracket and no line end, so output that follows continues on
    // the same line.
    std::fwprintf(stream, L"%ls", toString().c_str());
}

std::wstring dtpUserTypeDetail::toString() const {
    std::wstring text = L"dtpUserTypeDetail(" + status + L", " + info.id.id + L", " + info.name + L"\n";
    // Children come first and show identifier and name; the attributes after them have the same
    // indent but show only their identifier. With neither, the bracket follows the first line.
    for (const Info& child : children) text += L"   " + child.id.id + L", " + child.name + L"\n";
    for (const dtpAttribID& attribute : validAttributes) text += L"   " + attribute.id + L"\n";
    text += L")";
    return text;
}
