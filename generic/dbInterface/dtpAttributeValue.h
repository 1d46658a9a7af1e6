#pragma once

// The value of one attribute of a server object: its texts (one per value) or, for asset
// attributes, the asset details, with the paragraph style to set them in; and the values of
// one attribute group.

#include "generic/dtpAssetDetail.h"
#include "generic/dtpAttribID.h"

#include <cstdio>
#include <string>
#include <vector>

class dtpAttributeValue {
public:
    // Longest value text first: a is before b when its text (", " between values) is longer.
    // Values of equal length are equivalent.
    struct ValueLengthCompare {
        bool operator()(const dtpAttributeValue& a, const dtpAttributeValue& b) const;
    };

    dtpAttributeValue() = default;
    explicit dtpAttributeValue(const dtpAttribID& id) : attribID(id) {}
    dtpAttributeValue(const dtpAttribID& id, const std::wstring& value, const std::wstring& styleName)
        : attribID(id), values{value}, paraStyleName(styleName) {}

    // Same attribute (every part), same texts in order, same assets in order (by
    // dtpAssetDetail::compare) and the same paragraph style.
    bool operator==(const dtpAttributeValue& other) const;
    bool operator!=(const dtpAttributeValue& other) const { return !(*this == other); }

    // The texts joined with the separator; with assets, their toString texts instead and the
    // texts are ignored.
    std::wstring getValueString(const std::wstring& separator) const;
    // "dtpAttributeValue(" with the attribute id, the value text (", " between) and ")".
    void dump(FILE* stream) const;

    dtpAttribID attribID;
    std::vector<std::wstring> values;
    std::vector<dtpAssetDetail> assetReferences;
    std::wstring paraStyleName;
};

class dtpAttributeGroupValue {
public:
    // The attribute-group attribute.
    dtpAttribID groupID;
    std::vector<dtpAttributeValue> values;
};
