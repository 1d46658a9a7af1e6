#pragma once

// The replies of AttributeGroupWS in the program's own types. Every conversion accepts a null
// record, answers by copy and decodes the texts from UTF-8; absent entries of reply lists are
// skipped.

#include "generic/dbInterface/dtpAttributeDetail.h"
#include "generic/dbInterface/dtpAttributeGroupDetail.h"
#include "generic/dtpTransformation.h"

#include <vector>

class attrib__AttributeDetail;
class attrib__AttributeGroupDetail;
class attrib__AttributeList;
class attrib__Transformation;
class attrib__TransformList;

struct dtpAttributeGroupAdaptor {
    dtpAttributeGroupAdaptor() = delete;

    // The identifier holds the id text only; the status stays empty whatever the reply says.
    static dtpAttributeDetail convert(const attrib__AttributeDetail* record);
    // Status, id text, name, then the sub-groups (whole trees) and the attributes in reply
    // order; the default value for a null record.
    static dtpAttributeGroupDetail convert(const attrib__AttributeGroupDetail* record);
    // Status "OK" with identifier and name; all three empty for a null record.
    static dtpTransformation convert(const attrib__Transformation* record);
    // The transformations in reply order when the list's status is "OK"; otherwise, and for
    // a null list, none.
    static std::vector<dtpTransformation> convert(const attrib__TransformList* record);
    // The attribute details in reply order.
    static std::vector<dtpAttributeDetail> convert(const attrib__AttributeList* record);
};
