/*
 * Reads, orders, prints and classifies references that consist of an object id and a type id. The
 * category depends on the type id alone, so a reference without an object id can be classified
 * too.
 */
#include "generic/dtpKARNObjectRef.h"

#include "generic/dtpTextOrder.h"
#include "generic/dtpXMLElement.h"

#include <string_view>
#include <utility>

dtpKARNObjectRef::dtpKARNObjectRef(const dtpXMLElement& element) {
    if (element.name != L"objectref") return;
    objectID = element.getAttrValue(L"O");
    objectTypeID = element.getAttrValue(L"OT");
}

int dtpKARNObjectRef::compare(const dtpKARNObjectRef& other) const {
    const int byID = dtpTextOrder::compare(objectID, other.objectID);
    // The type decides only between equal object ids: "5" with "Asset" and "5" with "Product" are
    // ordered by their types.
    return byID != 0 ? byID : dtpTextOrder::compare(objectTypeID, other.objectTypeID);
}

std::wstring dtpKARNObjectRef::toString() const {
    return objectID + L", " + objectTypeID;
}

dtpKARNObjectRef::Category dtpKARNObjectRef::getCategory(const dtpKARNObjectRef& ref) {
    // In the order the type ids are tried.
    static constexpr std::pair<std::wstring_view, Category> categories[] = {
        {L"Product", ProductCategory},
        {L"Asset", AssetCategory},
        {L"Classification", ClassificationCategory},
        {L"entity", EntityCategory},
        {L"PublicationGroup", PublicationGroupCategory},
        {L"Publication", PublicationCategory},
        {L"PublicationSection", PublicationSectionCategory},
        {L"Planned Page", PlannedPageCategory},
    };
    for (const auto& [typeID, category] : categories) {
        // The whole type id must match, including case: "entity" is found, "Entity" is not and
        // gives NoCategory.
        if (ref.objectTypeID == typeID) return category;
    }
    return NoCategory;
}
