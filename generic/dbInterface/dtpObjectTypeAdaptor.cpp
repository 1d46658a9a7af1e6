/*
 * Turns the SOAP records of user type replies into the program's values, with texts changed from
 * UTF-8 to wide strings. Both list conversions go through one template, which calls back the
 * single-record overload chosen by the record's pointer type.
 */
#include "generic/dbInterface/dtpObjectTypeAdaptor.h"

#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dtpKARNStringUtils.h"

#include "karnWSH.h"

namespace {

// For optional reply members: an absent text and an empty one both come out as an empty string, so
// callers cannot tell them apart.
std::wstring textOf(const std::string* text) {
    return text != nullptr ? dtpKARNStringUtils::fromUTF8(*text) : std::wstring();
}

// Value is named by the caller, since it appears only in the result; Record is deduced. Three
// entries with the second null give two values, so an index into the result need not fit the
// input.
template <class Value, class Record>
std::vector<Value> convertPresent(const std::vector<Record*>& records) {
    std::vector<Value> values;
    values.reserve(records.size());
    for (const Record* record : records) {
        if (record != nullptr) values.push_back(dtpObjectTypeAdaptor::convert(record));
    }
    return values;
}

}  // namespace

dtpObjectTypeDetail dtpObjectTypeAdaptor::convert(const objt__ObjectUserTypeIcon* record) {
    dtpObjectTypeDetail detail;
    if (record == nullptr) return detail;
    detail.status = dtpKARNStringUtils::fromUTF8(record->status);
    detail.objectUserTypeID = textOf(record->objectUserTypeID);
    detail.iconName = textOf(record->iconName);
    if (record->icon != nullptr && !record->icon->empty()) detail.icon = dtpInterfaceUtils::decodeBase64(*record->icon);
    return detail;
}

dtpUserTypeDetail::Info dtpObjectTypeAdaptor::convert(const objt__UserTypeInfo* record) {
    if (record == nullptr) return dtpUserTypeDetail::Info();
    return dtpUserTypeDetail::Info(dtpUserTypeDetail::ID(textOf(record->userTypeID)),
                                   dtpKARNStringUtils::fromUTF8(record->name));
}

std::vector<dtpAttribID> dtpObjectTypeAdaptor::convert(const std::vector<std::string>& attributeIDs) {
    std::vector<dtpAttribID> attributes;
    attributes.reserve(attributeIDs.size());
    for (const std::string& attributeID : attributeIDs) {
        // The texts "12", "" and "7" give two attributes, which stay in order but lose their
        // original positions.
        if (!attributeID.empty()) attributes.push_back(convert(attributeID));
    }
    return attributes;
}

dtpAttribID dtpObjectTypeAdaptor::convert(const std::string& attributeID) {
    return dtpAttribID(dtpKARNStringUtils::fromUTF8(attributeID));
}

std::vector<dtpUserTypeDetail::Info> dtpObjectTypeAdaptor::vectorConvert(
    const std::vector<objt__UserTypeInfo*>& records) {
    return convertPresent<dtpUserTypeDetail::Info>(records);
}

std::vector<dtpObjectTypeDetail> dtpObjectTypeAdaptor::vectorConvert(
    const std::vector<objt__ObjectUserTypeIcon*>& records) {
    return convertPresent<dtpObjectTypeDetail>(records);
}
