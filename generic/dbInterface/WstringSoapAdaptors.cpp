/*
 * Turns wide strings into the UTF-8 texts of request records and catches those that hold a NUL.
 * Texts bound for a SOAP record go through requestText, which converts them whatever they hold and
 * leaves a note in karnWSContext that makes the call refuse to send. Texts sent outside SOAP are
 * tested with refusedForNul, which reports at once and leaves no note, so its caller must stop by
 * itself. The array holders make one adaptor per text, and each adaptor converts its text when its
 * data is built.
 */
#include "generic/dbInterface/WstringSoapAdaptors.h"

#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"

namespace {

// The text with each NUL written as "\0", for a message.
std::string shownWithNul(const std::wstring& text) {
    std::wstring shown;
    for (const wchar_t c : text) shown += c == L'\0' ? std::wstring(L"\\0") : std::wstring(1, c);
    return dtpKARNStringUtils::toUTF8(shown);
}

std::string shownWithNul(const std::string& text) {
    std::string shown;
    for (const char c : text) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    return shown;
}

void reportNul(const std::string& shown, const char* operation) {
    dtpReportError::method(__FILE__, __LINE__, operation,
                           "The request was not sent: the text \"%s\" holds a NUL character, which cannot be sent "
                           "whole",
                           shown.c_str());
}

}  // namespace

std::string requestText(const std::wstring& text) {
    // Must run before the binding's call, which looks for the note. The noted form is printable:
    // the letter a, a NUL and the letter b are named as a\0b.
    if (text.find(L'\0') != std::wstring::npos) karnWSContext::noteTextWithNul(shownWithNul(text));
    return dtpKARNStringUtils::toUTF8(text);
}

bool refusedForNul(const std::wstring& text, const char* operation) {
    if (text.find(L'\0') == std::wstring::npos) return false;
    reportNul(shownWithNul(text), operation);
    return true;
}

bool refusedForNul(const std::string& text, const char* operation) {
    if (text.find('\0') == std::string::npos) return false;
    reportNul(shownWithNul(text), operation);
    return true;
}

std::unique_ptr<std::string> WstringSoapDataAdaptor::buildData() {
    return std::make_unique<std::string>(requestText(fSource));
}

WstringSoapArrayHolder::WstringSoapArrayHolder(const std::vector<std::wstring>& texts) {
    fAdaptors.reserve(texts.size());
    for (const std::wstring& text : texts) fAdaptors.add(std::make_unique<WstringSoapDataAdaptor>(text));
}

dtpAttribIDSoapArrayHolder::dtpAttribIDSoapArrayHolder(const std::set<dtpAttribID>& attribIDs) {
    fAdaptors.reserve(attribIDs.size());
    for (const dtpAttribID& attribID : attribIDs) {
        // A skipped id leaves no gap, so the holder can be shorter than the set and positions in
        // the two need not match.
        if (attribID.id == dtpKARNStringSupport::OBJ_NAME_PSEUDO_ATTR ||
            attribID.id == dtpKARNStringSupport::OBJ_ID_PSEUDO_ATTR) {
            continue;
        }
        fAdaptors.add(std::make_unique<WstringSoapDataAdaptor>(attribID.id));
    }
}
