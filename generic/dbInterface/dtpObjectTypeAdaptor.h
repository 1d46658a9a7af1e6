#pragma once

// ObjectTypeWS replies into the program's values: user type icons, user type infos and the
// valid attributes of a user type. A null record gives the empty value; list conversions skip
// absent entries and keep the reply's order.

#include "generic/dtpAttribID.h"
#include "generic/dtpObjectTypeDetail.h"
#include "generic/dtpUserTypeDetail.h"

#include <string>
#include <vector>

class objt__ObjectUserTypeIcon;
class objt__UserTypeInfo;

class dtpObjectTypeAdaptor {
public:
    dtpObjectTypeAdaptor() = delete;

    // The icon bytes are the base64-decoded icon text; empty when the text is absent or empty.
    static dtpObjectTypeDetail convert(const objt__ObjectUserTypeIcon* record);
    // The id from userTypeID (empty when absent) and the name.
    static dtpUserTypeDetail::Info convert(const objt__UserTypeInfo* record);
    // One plain attribute identifier per non-empty text; empty texts are skipped.
    static std::vector<dtpAttribID> convert(const std::vector<std::string>& attributeIDs);
    // An attribute identifier of that id text and nothing else.
    static dtpAttribID convert(const std::string& attributeID);

    static std::vector<dtpUserTypeDetail::Info> vectorConvert(const std::vector<objt__UserTypeInfo*>& records);
    static std::vector<dtpObjectTypeDetail> vectorConvert(const std::vector<objt__ObjectUserTypeIcon*>& records);
};
