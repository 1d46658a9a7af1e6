/*
 * Finds an object's plain children in its map of related lists, to read or to move out, and prints
 * the whole object tree as text. Both lookups must build the same key the lists were filed under,
 * or they find nothing.
 */
#include "generic/dbInterface/dtpObjectDetail.h"

#include <cwchar>
#include <utility>

const std::vector<dtpObjectDetail>& dtpObjectDetail::getChildren() const {
    // Static, so the reference returned when there is no such list does not dangle.
    static const std::vector<dtpObjectDetail> none;
    const auto found = relatedObjects.find(dtpAttribID::Factory::createChildrenSource(L"").sourceRef);
    return found != relatedObjects.end() ? found->second : none;
}

std::vector<dtpObjectDetail> dtpObjectDetail::takeChildren() {
    const auto found = relatedObjects.find(dtpAttribID::Factory::createChildrenSource(L"").sourceRef);
    // Only the list is moved and its key stays in the map, so a second call returns an empty
    // vector.
    return found != relatedObjects.end() ? std::move(found->second) : std::vector<dtpObjectDetail>();
}

void dtpObjectDetail::dump(FILE* stream) const {
    if (stream == nullptr) return;
    std::fwprintf(stream, L"dtpOjectDetail(%ls, %ls, %ls,", workspace.id.c_str(), context.id.c_str(),
                  object.objectID.c_str());
    for (const auto& [source, objects] : relatedObjects) {
        std::fwprintf(stream, L"\n   %ls - ", source.id.c_str());
        for (const dtpObjectDetail& related : objects) {
            std::fwprintf(stream, L"\n         ");
            // Recurses depth first, so a related object prints completely, closing parenthesis
            // included, before the outer one continues; the indent does not grow with depth.
            related.dump(stream);
        }
    }
    for (const dtpAttributeValue& value : attributeValues) {
        std::fwprintf(stream, L"\n                ");
        value.dump(stream);
    }
    for (const dtpAssetDetail& asset : assets) {
        std::fwprintf(stream, L"\n                ");
        std::fwprintf(stream, L"dtpAssetDetail(%ls)\n", asset.toString().c_str());
    }
    std::fwprintf(stream, L"\n                %ls", object.objectTypeID.c_str());
    std::fwprintf(stream, L"\n                %ls)\n", name.c_str());
}
