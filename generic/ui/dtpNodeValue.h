#pragma once

// The value the structure tree keeps for one node: what the node shows and, for an object,
// how its children divide into attribute values, tables, assets and child objects, so that a
// view can leave out what the display preferences hide without copying the tree.

#include "generic/dbInterface/dtpAttributeValue.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNObjectRef.h"

#include <cstdint>
#include <string>
#include <vector>

class dtpNodeValue {
public:
    enum Type : std::int32_t {
        kObject = 0,
        kAttributeValue = 1,
        kAsset = 2,
        kTable = 3,
        kUnset = 6,
    };

    // What a map lookup makes before anything is assigned.
    dtpNodeValue() = default;
    // An object node.
    dtpNodeValue(dtpKARNObjectRef object, std::wstring objectName, std::wstring objectUserType, std::int32_t children);
    // A value, asset or table node of the owning object.
    dtpNodeValue(const dtpKARNObjectRef& owner, const dtpAttribID& attribute, const std::wstring& valueText,
                 Type nodeType, const std::wstring& path);
    // The counts and filled indices belong to the node they were computed for: a copy starts
    // without them and an assignment leaves the target's as they were.
    dtpNodeValue(const dtpNodeValue& other);
    dtpNodeValue& operator=(const dtpNodeValue& other);
    // The same, taking the other's texts instead of copying them.
    dtpNodeValue(dtpNodeValue&& other) noexcept;
    dtpNodeValue& operator=(dtpNodeValue&& other) noexcept;

    // The values are the node's attribute-value children in child order.
    void updateNodeValue(const std::vector<dtpAttributeValue>& values, std::uint64_t tables, std::uint64_t assets);

    // How many children show under the preferences.
    std::int64_t getFilteredNumOfChildren(dtpKARNAppDataHolder::ShowAttributesOption option, bool showTables,
                                          bool showAssets) const;
    // The model index of the n-th shown child.
    std::int64_t getFilteredIdxOfNthChild(dtpKARNAppDataHolder::ShowAttributesOption option, bool showTables,
                                          bool showAssets, std::int32_t n) const;
    // The shown position of the child at the model index; only asked for shown children.
    std::int64_t getFilteredChildIndex(dtpKARNAppDataHolder::ShowAttributesOption option, bool showTables,
                                       bool showAssets, std::int32_t childIndex) const;

    Type type = kUnset;
    dtpKARNObjectRef objectRef;
    std::wstring name;
    std::wstring userType;
    std::int32_t childCount = 0;
    bool expanded = false;
    std::uint64_t valueCount = 0;
    std::uint64_t tableCount = 0;
    std::uint64_t assetCount = 0;
    // Ascending model indices of the values holding at least one text.
    std::vector<std::int32_t> filledValueIndices;
    dtpAttribID attribID;
    std::wstring text;
    std::wstring assetPath;

private:
    std::int64_t shownValues(dtpKARNAppDataHolder::ShowAttributesOption option) const;
};
