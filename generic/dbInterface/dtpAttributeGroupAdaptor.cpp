/*
 * Copies the reply records of AttributeGroupWS into the program's own value types, so that the
 * results stay usable after the SOAP context has deleted its records. The list conversions call
 * the single-record ones for each entry, and the group conversion calls itself for sub-groups.
 * Null entries are dropped before those calls, since a null record would convert to an empty value
 * and appear as a nameless item.
 */
#include "generic/dbInterface/dtpAttributeGroupAdaptor.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpKARNStringUtils.h"

#include "karnWSStub.h"

namespace {

std::wstring decoded(const std::string& text) {
    return dtpKARNStringUtils::fromUTF8(text);
}

}  // namespace

dtpAttributeDetail dtpAttributeGroupAdaptor::convert(const attrib__AttributeDetail* record) {
    if (record == nullptr) return dtpAttributeDetail();
    return dtpAttributeDetail(dtpAttribID(decoded(record->id)), decoded(record->name));
}

dtpAttributeGroupDetail dtpAttributeGroupAdaptor::convert(const attrib__AttributeGroupDetail* record) {
    dtpAttributeGroupDetail group;
    if (record == nullptr) return group;
    group.status = decoded(record->status);
    group.attribID = dtpAttribID(decoded(record->id));
    group.name = decoded(record->name);
    group.groups.reserve(record->attributeGroups.size());
    for (const attrib__AttributeGroupDetail* inner : record->attributeGroups) {
        // The recursion goes as deep as the reply is nested: a group holding one sub-group that
        // holds another gives three levels.
        if (inner != nullptr) group.groups.push_back(convert(inner));
    }
    group.attributes.reserve(record->attributeDetails.size());
    for (const attrib__AttributeDetail* attribute : record->attributeDetails) {
        if (attribute != nullptr) group.attributes.push_back(convert(attribute));
    }
    return group;
}

dtpTransformation dtpAttributeGroupAdaptor::convert(const attrib__Transformation* record) {
    if (record == nullptr) return dtpTransformation();
    // The OK status is set here and not read from the record; the list's own status is judged by
    // the list conversion.
    return dtpTransformation(dtpDBInterface::getOKString(), dtpTransformation::ID(decoded(record->id)),
                             decoded(record->name));
}

std::vector<dtpTransformation> dtpAttributeGroupAdaptor::convert(const attrib__TransformList* record) {
    std::vector<dtpTransformation> transformations;
    // A list with another status gives the same empty vector as a list without entries, so the
    // caller cannot tell the two apart.
    if (record == nullptr || decoded(record->status) != dtpDBInterface::getOKString()) return transformations;
    transformations.reserve(record->Transforms.size());
    for (const attrib__Transformation* transformation : record->Transforms) {
        if (transformation != nullptr) transformations.push_back(convert(transformation));
    }
    return transformations;
}

std::vector<dtpAttributeDetail> dtpAttributeGroupAdaptor::convert(const attrib__AttributeList* record) {
    std::vector<dtpAttributeDetail> attributes;
    // No status is looked at here, in contrast to the list of transformations.
    if (record == nullptr) return attributes;
    attributes.reserve(record->attributeDetails.size());
    for (const attrib__AttributeDetail* attribute : record->attributeDetails) {
        if (attribute != nullptr) attributes.push_back(convert(attribute));
    }
    return attributes;
}
