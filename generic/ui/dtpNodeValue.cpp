/*
 * Holds one node of the structure tree and converts between a child's index in the full model and
 * its position among the children shown. The conversions rest on one fixed child order: attribute
 * values, then tables, then assets, then the remaining children, with childCount covering all four
 * groups. updateNodeValue records the sizes of the first three groups and which values have text,
 * and the getFiltered methods compute from those numbers, so it has to run before them. Copying or
 * moving a node does not carry these numbers along.
 */
#include "generic/ui/dtpNodeValue.h"

#include <utility>

#include <algorithm>

dtpNodeValue::dtpNodeValue(dtpKARNObjectRef object, std::wstring objectName, std::wstring objectUserType,
                           std::int32_t children)
    : type(kObject),
      objectRef(std::move(object)),
      name(std::move(objectName)),
      userType(std::move(objectUserType)),
      childCount(children) {}

dtpNodeValue::dtpNodeValue(const dtpKARNObjectRef& owner, const dtpAttribID& attribute, const std::wstring& valueText,
                           Type nodeType, const std::wstring& path)
    : type(nodeType), objectRef(owner), attribID(attribute), text(valueText), assetPath(path) {}

// A copy has childCount but zero for the other counts, so until updateNodeValue runs on it the
// filters treat all its children as the remaining kind and hide none.
dtpNodeValue::dtpNodeValue(const dtpNodeValue& other)
    : type(other.type),
      objectRef(other.objectRef),
      name(other.name),
      userType(other.userType),
      childCount(other.childCount),
      expanded(other.expanded),
      attribID(other.attribID),
      text(other.text),
      assetPath(other.assetPath) {}

// childCount is replaced here while valueCount, tableCount and assetCount keep the target's
// numbers, so the filtered queries fit the new content only after another updateNodeValue.
dtpNodeValue& dtpNodeValue::operator=(const dtpNodeValue& other) {
    if (this == &other) return *this;
    type = other.type;
    objectRef = other.objectRef;
    name = other.name;
    userType = other.userType;
    childCount = other.childCount;
    expanded = other.expanded;
    attribID = other.attribID;
    text = other.text;
    assetPath = other.assetPath;
    return *this;
}

dtpNodeValue::dtpNodeValue(dtpNodeValue&& other) noexcept
    : type(other.type),
      objectRef(std::move(other.objectRef)),
      name(std::move(other.name)),
      userType(std::move(other.userType)),
      childCount(other.childCount),
      expanded(other.expanded),
      attribID(std::move(other.attribID)),
      text(std::move(other.text)),
      assetPath(std::move(other.assetPath)) {}

dtpNodeValue& dtpNodeValue::operator=(dtpNodeValue&& other) noexcept {
    // Moving a string onto itself may leave it with unspecified content, hence the early return.
    if (this == &other) return *this;
    type = other.type;
    objectRef = std::move(other.objectRef);
    name = std::move(other.name);
    userType = std::move(other.userType);
    childCount = other.childCount;
    expanded = other.expanded;
    attribID = std::move(other.attribID);
    text = std::move(other.text);
    assetPath = std::move(other.assetPath);
    return *this;
}

void dtpNodeValue::updateNodeValue(const std::vector<dtpAttributeValue>& values, std::uint64_t tables,
                                   std::uint64_t assets) {
    valueCount = values.size();
    tableCount = tables;
    assetCount = assets;
    // Cleared first because a node can be updated repeatedly. Appending in loop order keeps the
    // indices ascending, which the binary search in getFilteredChildIndex depends on.
    filledValueIndices.clear();
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!values[i].values.empty()) filledValueIndices.push_back(static_cast<std::int32_t>(i));
}

std::int64_t dtpNodeValue::shownValues(dtpKARNAppDataHolder::ShowAttributesOption option) const {
    switch (option) {
    case dtpKARNAppDataHolder::SHOW_ALL_ATTRIBUTES: return static_cast<std::int64_t>(valueCount);
    case dtpKARNAppDataHolder::SHOW_ATTRIBUTES_WITH_TEXT: return static_cast<std::int64_t>(filledValueIndices.size());
    default: return 0;
    }
}

std::int64_t dtpNodeValue::getFilteredNumOfChildren(dtpKARNAppDataHolder::ShowAttributesOption option,
                                                    bool showTables, bool showAssets) const {
    // With no children the recorded counts must not be subtracted, as the result would fall below
    // zero.
    if (childCount == 0) return 0;
    // Swaps all values for the shown ones, then takes off hidden groups. With 10 children, 4
    // values of which 2 have text, 3 tables and 2 assets, showing only filled values and no tables
    // gives 10 - 4 + 2 - 3 = 5.
    std::int64_t count = childCount - static_cast<std::int64_t>(valueCount) + shownValues(option);
    if (!showTables) count -= static_cast<std::int64_t>(tableCount);
    if (!showAssets) count -= static_cast<std::int64_t>(assetCount);
    return count;
}

std::int64_t dtpNodeValue::getFilteredIdxOfNthChild(dtpKARNAppDataHolder::ShowAttributesOption option,
                                                    bool showTables, bool showAssets, std::int32_t n) const {
    const std::int64_t values = shownValues(option);
    if (n < values)
        return option == dtpKARNAppDataHolder::SHOW_ATTRIBUTES_WITH_TEXT ? filledValueIndices[static_cast<std::size_t>(n)]
                                                                         : n;
    const std::int64_t past = n - values;
    std::int64_t index = static_cast<std::int64_t>(valueCount) + past;
    if (!showTables) index += static_cast<std::int64_t>(tableCount);
    const std::int64_t shownTables = showTables ? static_cast<std::int64_t>(tableCount) : 0;
    // Assets are jumped only once the position lies past the shown tables. With 4 values (1 and 3
    // filled), 3 tables and 2 assets, and tables and assets hidden, n = 2 gives 4 + 0 + 3 + 2 = 9.
    if (past >= shownTables && !showAssets) index += static_cast<std::int64_t>(assetCount);
    return index;
}

std::int64_t dtpNodeValue::getFilteredChildIndex(dtpKARNAppDataHolder::ShowAttributesOption option, bool showTables,
                                                 bool showAssets, std::int32_t childIndex) const {
    const auto values = static_cast<std::int64_t>(valueCount);
    if (childIndex < values) {
        // A shown value: its place among the values shown.
        if (option == dtpKARNAppDataHolder::SHOW_ATTRIBUTES_WITH_TEXT) {
            const auto found = std::lower_bound(filledValueIndices.begin(), filledValueIndices.end(), childIndex);
            return found - filledValueIndices.begin();
        }
        return childIndex;
    }
    // The reverse of getFilteredIdxOfNthChild: with the same numbers, index 9 gives 9 - 4 + 2 = 7,
    // less 3 tables and 2 assets, so position 2.
    std::int64_t position = childIndex - values + shownValues(option);
    const auto tables = static_cast<std::int64_t>(tableCount);
    const auto assets = static_cast<std::int64_t>(assetCount);
    // Needs no range check: a child past the values that is shown while tables are hidden must
    // come after them. Assets do need one, since a shown table comes before them.
    if (!showTables) position -= tables;
    if (!showAssets && childIndex >= values + tables + assets) position -= assets;
    return position;
}
