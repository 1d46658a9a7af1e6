#pragma once

// Questions the object-retrieval service asks of the catalogue: where an object sits in the
// structure (its paths, what lies below another object), search and type-ahead matching.
// Structure means child links only; references are not structure.

#include "tools/karn-sim/CatalogueModel.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karnsim {

// Why a request's context and workspace cannot be served ("Unknown context X"), or empty when
// they can. An empty id stands for the client's default and is accepted.
std::string scopeProblem(const Catalogue& catalogue, std::string_view contextID, std::string_view workspaceID);

// The attribute group with this id at any depth of the group tree, or null.
const AttributeGroup* findAttributeGroup(const Catalogue& catalogue, std::string_view id);

// Every path from a top object (one that is nobody's child) down to the object, top first and
// the object last, in catalogue order of the parents. An object that is nobody's child has one
// path holding only itself; an unknown object has none. A structure that loops back on itself
// contributes no path through the loop, and at most `limit` paths are returned.
std::vector<std::vector<const CatalogueObject*>> pathsToObject(const Catalogue& catalogue, std::string_view id,
                                                               size_t limit = 100);

// A version of versions.xml as the object ("Version") that paths end in; none for an unknown
// version.
std::optional<CatalogueObject> versionAsObject(const Catalogue& catalogue, std::string_view id);

// Whether `id` lies below `ancestor` (a child, a child's child, ...). Only a structure that
// loops puts an object below itself.
bool isBelow(const Catalogue& catalogue, std::string_view id, std::string_view ancestor);

// Whether `text` contains `part`; without case sensitivity ASCII letters compare alike.
bool containsText(std::string_view text, std::string_view part, bool caseSensitive);

struct SearchQuery {
    std::string text;
    bool caseSensitive = false;
    bool freeText = false;       // also search the attribute value texts, not only names and ids
    std::string under;           // only objects below this one; empty: anywhere
    std::vector<int> typeCodes;  // object types by their search code; empty: every type
    int first = 0;               // index of the first result, 0 for the first one
    int count = 0;               // the most results; 0 or less: all
};

// The objects a search finds, in catalogue order. An empty text finds every object that the
// other conditions admit.
std::vector<const CatalogueObject*> searchObjects(const Catalogue& catalogue, const SearchQuery& query);

struct TypeAheadQuery {
    std::string text;
    std::string under;  // only objects below this one; empty: anywhere
    int limit = 0;      // the most matches; 0 or less: all
    // Object categories to search (product, asset, classification, entity, publishing,
    // commercial) and the metadata kinds.
    std::vector<std::string> categories;
    bool attributeGroups = false;
    bool attributes = false;
    bool referenceTypes = false;
    bool tableTypes = false;
};

struct TypeAheadHit {
    std::vector<ObjectRef> path;  // top first, the match last
    std::string name;
    std::string userType;
};

// Pseudo object types under which metadata matches travel in a type-ahead path.
inline constexpr const char* kAttributeGroupType = "AttributeGroup";
inline constexpr const char* kAttributeType = "Attribute";
inline constexpr const char* kReferenceTypeType = "ReferenceType";
inline constexpr const char* kTableTypeType = "TableType";

// Names containing the text, without case sensitivity: objects in catalogue order first, then
// attribute groups, attributes, reference types and table types. An empty text matches nothing.
std::vector<TypeAheadHit> typeAhead(const Catalogue& catalogue, const TypeAheadQuery& query);

}  // namespace karnsim
