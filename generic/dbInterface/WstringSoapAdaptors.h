#pragma once

// Wide strings to the UTF-8 strings of the generated records: one string, a list of strings,
// and the attribute identifiers of a set (the table ids of a selector, the attribute list of
// an attribute-group call), leaving out the object-name and object-id pseudo attributes, which
// the server does not know.

#include "generic/dtpAttribID.h"
#include "generic/dbInterface/SoapDataAdaptor.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

// The UTF-8 text a request record carries. A text holding U+0000 is noted for the call, which
// then sends nothing (karnWSContext::refusesRequest): written, it would end at the NUL.
std::string requestText(const std::wstring& text);
// For a path or identifier sent outside SOAP: true, with the error reported, when the text holds
// U+0000; the caller then makes no request.
bool refusedForNul(const std::wstring& text, const char* operation);
// The same for a text already in UTF-8 (a path, a form field's value).
bool refusedForNul(const std::string& text, const char* operation);

class WstringSoapDataAdaptor : public SoapDataAdaptor<std::wstring, std::string> {
public:
    // Refers to the text, which must outlive the adaptor.
    explicit WstringSoapDataAdaptor(const std::wstring& text) : SoapDataAdaptor(text) {}
    ~WstringSoapDataAdaptor() override = default;

protected:
    std::unique_ptr<std::string> buildData() override;
};

// The texts in list order.
class WstringSoapArrayHolder : public SoapArrayHolder<std::wstring, std::string> {
public:
    // Refers to the strings of the list, which must outlive the holder unchanged.
    explicit WstringSoapArrayHolder(const std::vector<std::wstring>& texts);
    ~WstringSoapArrayHolder() override = default;
};

// The id texts in set order, without "varel.pseudoObjectName" and "varel.pseudoObjectID".
class dtpAttribIDSoapArrayHolder : public SoapArrayHolder<std::wstring, std::string> {
public:
    // Refers to the id texts inside the set, which must outlive the holder unchanged.
    explicit dtpAttribIDSoapArrayHolder(const std::set<dtpAttribID>& attribIDs);
    ~dtpAttribIDSoapArrayHolder() override = default;
};
