/*
 * Sorts a field's text into cleared, accepted or refused, and words the alert for the refused
 * case. The caller gives the range each time; nothing is kept between calls.
 */
#include "indesign/uiCode/inKARNNumberField.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/core/PMString.h"
#include "indesign/common/inKARNStringUtils.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>

namespace inKARNNumberField {

namespace {

// %g writes six significant digits and no trailing zeros: 0.5 stays 0.5, and 1000000 becomes
// 1e+06. Its longest result fits the buffer easily.
std::wstring numberText(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return std::wstring(buffer, buffer + std::char_traits<char>::length(buffer));
}

}  // namespace

Typed read(const std::wstring& text, const inKARNNumberRange& range, double& value) {
    size_t first = 0;
    while (first < text.size() && std::iswspace(text[first])) ++first;
    // Empty or blank text is settled before any number is read, so value is left untouched for a
    // cleared field.
    if (first == text.size()) return Typed::Cleared;
    // Read as a preferences file's number is read: what the dialog takes, the file may hold.
    return dtpKARNAppDataHolder::readNumber(text, {L"", range.minimum, range.maximum}, value) ? Typed::Accepted
                                                                                           : Typed::Refused;
}

double valueOr(const std::wstring& text, const inKARNNumberRange& range, double fallback) {
    double value = 0;
    // A cleared field and a refused one both give the fallback; callers that must tell them apart
    // use read.
    return read(text, range, value) == Typed::Accepted ? value : fallback;
}

void refuse(const inKARNNumberRange& range) {
    // The label's own colon and blanks are cut off before the range is added: "Width: " with 1 to
    // 100 gives "Width: 1 - 100".
    std::wstring name = inKARNStringUtils::toStdWstring(PMString(std::string_view(range.labelKey)), true);
    while (!name.empty() && (name.back() == L':' || std::iswspace(name.back()))) name.pop_back();
    const std::wstring detail = name + L": " + numberText(range.minimum) + L" - " + numberText(range.maximum);
    dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kinKARNNumberFieldRangeKey", detail, dtpLog::Warning);
}

}  // namespace inKARNNumberField
