/*
 * Compares, orders and prints attribute values; ordering and dump both go through getValueString,
 * so a value with assets is measured and shown by their texts.
 */
#include "generic/dbInterface/dtpAttributeValue.h"

#include <cwchar>

bool dtpAttributeValue::ValueLengthCompare::operator()(const dtpAttributeValue& a, const dtpAttributeValue& b) const {
    // Strictly greater, since sorting needs equal lengths to compare false both ways.
    return a.getValueString(L", ").size() > b.getValueString(L", ").size();
}

bool dtpAttributeValue::operator==(const dtpAttributeValue& other) const {
    return attribID.attribIDCompare(other.attribID) == 0 && values == other.values &&
           assetReferences == other.assetReferences && paraStyleName == other.paraStyleName;
}

std::wstring dtpAttributeValue::getValueString(const std::wstring& separator) const {
    std::wstring text;
    // A flag, not text.empty(), so an empty first part still gets its separator: "" and "b" give
    // ", b".
    bool first = true;
    auto append = [&](const std::wstring& part) {
        if (!first) text += separator;
        text += part;
        first = false;
    };
    if (!assetReferences.empty()) {
        for (const dtpAssetDetail& asset : assetReferences) append(asset.toString());
    } else {
        for (const std::wstring& value : values) append(value);
    }
    return text;
}

void dtpAttributeValue::dump(FILE* stream) const {
    if (stream == nullptr) return;
    std::fwprintf(stream, L"dtpAttributeValue(%ls", attribID.id.c_str());
    // Passed as an argument, so a percent sign in the text is not read as a format.
    std::fwprintf(stream, L"%ls", getValueString(L", ").c_str());
    std::fwprintf(stream, L")");
}
