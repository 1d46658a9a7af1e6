/*
 * Answers read-only questions about the catalogue: where an object sits, what lies below another,
 * and which names, ids or values contain a text. Paths are found by climbing from the object
 * through its parents, while isBelow walks down from the ancestor through child links; both keep a
 * set of ids so that a loop ends. searchObjects filters the objects and then cuts out a page, and
 * typeAhead collects objects and metadata under one shared limit. Returned pointers lead into the
 * catalogue, which must outlive them.
 */
#include "tools/karn-sim/CatalogueQueries.h"

#include <algorithm>
#include <set>

namespace karnsim {

namespace {

// Shifts A to Z alone, whatever the locale, so the bytes of UTF-8 letters beyond ASCII must match
// exactly.
char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

void collectPaths(const Catalogue& catalogue, const CatalogueObject& object, std::vector<const CatalogueObject*>& below,
                  std::set<std::string, std::less<>>& onPath, size_t limit,
                  std::vector<std::vector<const CatalogueObject*>>& paths)
{
    // Climbs from the object to its tops. The chain climbed so far is in below, the object first,
    // so a top is recorded by copying it reversed: with parents A and B, both tops, object C gives
    // A, C and then B, C. The limit is tested only before a parent is climbed to, so the caller
    // must rule out 0.
    below.push_back(&object);
    onPath.insert(object.id);
    const std::vector<const CatalogueObject*> parents = catalogue.parentsOf(object.id);
    if (parents.empty()) {
        paths.emplace_back(below.rbegin(), below.rend());
    }
    for (const CatalogueObject* parent : parents) {
        if (paths.size() >= limit) {
            break;
        }
        // A parent already on the chain would close a loop, so it is passed over. If that leaves
        // no other way up, the chain yields no path.
        if (onPath.count(parent->id) == 0) {
            collectPaths(catalogue, *parent, below, onPath, limit, paths);
        }
    }
    // Taken off again on the way back, so that an object reached through two parents can appear in
    // both paths.
    onPath.erase(object.id);
    below.pop_back();
}

bool anyValueContains(const CatalogueObject& object, const std::string& text, bool caseSensitive)
{
    for (const AttributeValue& value : object.values) {
        for (const std::string& valueText : value.texts) {
            if (containsText(valueText, text, caseSensitive)) {
                return true;
            }
        }
        for (const Term& term : value.terms) {
            if (containsText(term.value, text, caseSensitive)) {
                return true;
            }
        }
    }
    return false;
}

std::vector<ObjectRef> firstPath(const Catalogue& catalogue, const CatalogueObject& object)
{
    std::vector<ObjectRef> path;
    const auto paths = pathsToObject(catalogue, object.id, 1);
    // An object whose ancestors only loop has no top and so no path; it then stands as a path of
    // its own.
    if (paths.empty()) {
        path.push_back({object.id, object.type});
        return path;
    }
    for (const CatalogueObject* step : paths.front()) {
        path.push_back({step->id, step->type});
    }
    return path;
}

// Depth-first over the group tree, keeping the chain of groups that leads to each one.
template <class Visit>
void walkGroups(const std::vector<AttributeGroup>& groups, std::vector<ObjectRef>& chain, Visit&& visit)
{
    for (const AttributeGroup& group : groups) {
        // One chain serves the whole walk and shrinks again after each group, so a visitor must
        // copy it to keep it. A group is visited before the groups inside it.
        chain.push_back({group.id, kAttributeGroupType});
        visit(group, chain);
        walkGroups(group.groups, chain, visit);
        chain.pop_back();
    }
}

const AttributeGroup* findGroupIn(const std::vector<AttributeGroup>& groups, std::string_view id)
{
    for (const AttributeGroup& group : groups) {
        if (group.id == id) {
            return &group;
        }
        if (const AttributeGroup* inner = findGroupIn(group.groups, id)) {
            return inner;
        }
    }
    return nullptr;
}

}  // namespace

const AttributeGroup* findAttributeGroup(const Catalogue& catalogue, std::string_view id)
{
    return findGroupIn(catalogue.groups, id);
}

std::string scopeProblem(const Catalogue& catalogue, std::string_view contextID, std::string_view workspaceID)
{
    const bool knownContext = contextID.empty() || std::any_of(catalogue.contexts.begin(), catalogue.contexts.end(),
                                                               [&](const Context& c) { return c.id == contextID; });
    if (!knownContext) {
        return "Unknown context " + std::string(contextID);
    }
    const bool knownWorkspace =
        workspaceID.empty() || std::any_of(catalogue.workspaces.begin(), catalogue.workspaces.end(),
                                           [&](const Workspace& w) { return w.id == workspaceID; });
    if (!knownWorkspace) {
        return "Unknown workspace " + std::string(workspaceID);
    }
    return {};
}

std::vector<std::vector<const CatalogueObject*>> pathsToObject(const Catalogue& catalogue, std::string_view id,
                                                               size_t limit)
{
    std::vector<std::vector<const CatalogueObject*>> paths;
    const CatalogueObject* object = catalogue.findObject(id);
    // A limit of 0 has to end here, because collectPaths records a top without looking at the
    // limit.
    if (object == nullptr || limit == 0) {
        return paths;
    }
    std::vector<const CatalogueObject*> below;
    std::set<std::string, std::less<>> onPath;
    collectPaths(catalogue, *object, below, onPath, limit, paths);
    return paths;
}

std::optional<CatalogueObject> versionAsObject(const Catalogue& catalogue, std::string_view id)
{
    const Version* version = catalogue.findVersion(id);
    if (version == nullptr) {
        return std::nullopt;
    }
    CatalogueObject object;
    object.id = version->id;
    object.type = "Version";
    object.name = version->name;
    return object;
}

bool isBelow(const Catalogue& catalogue, std::string_view id, std::string_view ancestor)
{
    std::set<std::string, std::less<>> seen;
    std::vector<const CatalogueObject*> pending;
    if (const CatalogueObject* top = catalogue.findObject(ancestor)) {
        pending.push_back(top);
        seen.insert(top->id);
    }
    while (!pending.empty()) {
        const CatalogueObject* object = pending.back();
        pending.pop_back();
        for (const ChildLink& child : object->children) {
            // Compared before the lookup and before the seen test: a child id that findObject does
            // not know still counts as below, and an ancestor reached again through a loop is
            // found below itself.
            if (child.id == id) {
                return true;
            }
            if (seen.insert(child.id).second) {
                if (const CatalogueObject* next = catalogue.findObject(child.id)) {
                    pending.push_back(next);
                }
            }
        }
    }
    return false;
}

bool containsText(std::string_view text, std::string_view part, bool caseSensitive)
{
    if (caseSensitive) {
        return text.find(part) != std::string_view::npos;
    }
    auto it = std::search(text.begin(), text.end(), part.begin(), part.end(),
                          [](char a, char b) { return foldAscii(a) == foldAscii(b); });
    // An empty part is in every text, yet with an empty text std::search returns its end, which
    // would read as not found.
    return it != text.end() || part.empty();
}

std::vector<const CatalogueObject*> searchObjects(const Catalogue& catalogue, const SearchQuery& query)
{
    std::vector<const CatalogueObject*> found;
    for (const CatalogueObject& object : catalogue.objects()) {
        if (!query.typeCodes.empty()) {
            const ObjectType* type = catalogue.findObjectType(object.type);
            if (type == nullptr ||
                std::find(query.typeCodes.begin(), query.typeCodes.end(), type->searchCode) == query.typeCodes.end()) {
                continue;
            }
        }
        if (!query.under.empty() && !isBelow(catalogue, object.id, query.under)) {
            continue;
        }
        const bool matches = containsText(object.name, query.text, query.caseSensitive) ||
                             containsText(object.id, query.text, query.caseSensitive) ||
                             (query.freeText && anyValueContains(object, query.text, query.caseSensitive));
        if (matches) {
            found.push_back(&object);
        }
    }
    // Paging comes after all matches are gathered. With 10 found, first 8 and count 5, eight are
    // erased and the two left are fewer than count, so both stay. A negative first counts as 0,
    // and one at or past the end gives an empty page.
    const size_t first = static_cast<size_t>(std::max(0, query.first));
    if (first >= found.size()) {
        return {};
    }
    found.erase(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(first));
    if (query.count > 0 && found.size() > static_cast<size_t>(query.count)) {
        found.resize(static_cast<size_t>(query.count));
    }
    return found;
}

std::vector<TypeAheadHit> typeAhead(const Catalogue& catalogue, const TypeAheadQuery& query)
{
    std::vector<TypeAheadHit> hits;
    if (query.text.empty()) {
        return hits;
    }
    // The limit covers all kinds together: with a limit of 10, ten matching objects leave no room
    // for metadata. At 0 or less it is never reached.
    const auto full = [&] { return query.limit > 0 && hits.size() >= static_cast<size_t>(query.limit); };
    auto matches = [&](const std::string& name) { return containsText(name, query.text, false); };

    for (const CatalogueObject& object : catalogue.objects()) {
        if (full()) {
            return hits;
        }
        const ObjectType* type = catalogue.findObjectType(object.type);
        // An empty list of categories admits no object here, unlike empty typeCodes in
        // searchObjects, which admit every type.
        if (type == nullptr || std::find(query.categories.begin(), query.categories.end(), type->category) ==
                                   query.categories.end()) {
            continue;
        }
        // An object is found by its name or by its id (a bound page item asks by the id).
        if ((!matches(object.name) && !matches(object.id)) ||
            (!query.under.empty() && !isBelow(catalogue, object.id, query.under))) {
            continue;
        }
        hits.push_back({firstPath(catalogue, object), object.name, object.userType.value_or("")});
    }
    // Attributes and types carry the user types by which the plug-ins tell them apart (and
    // choose their icons).
    std::vector<ObjectRef> chain;
    if (query.attributeGroups || query.attributes) {
        // A single walk serves groups and attributes, so with both wanted a group's hit is
        // followed by its attributes and then by its inner groups. The walk does not stop early,
        // so each hit tests full() itself. An attribute listed in two groups can give two hits,
        // one for each path.
        walkGroups(catalogue.groups, chain, [&](const AttributeGroup& group, const std::vector<ObjectRef>& groups) {
            if (query.attributeGroups && !full() && matches(group.name)) {
                hits.push_back({groups, group.name, "varel.grouping attribute"});
            }
            if (!query.attributes) {
                return;
            }
            for (const std::string& member : group.attributes) {
                const Attribute* attribute = catalogue.findAttribute(member);
                if (attribute != nullptr && !full() && matches(attribute->name)) {
                    // Copied because groups is the walk's own chain, still needed for the
                    // attributes and groups after this one.
                    std::vector<ObjectRef> path = groups;
                    path.push_back({attribute->id, kAttributeType});
                    hits.push_back({std::move(path), attribute->name, "varel.normalattribute"});
                }
            }
        });
    }
    if (query.referenceTypes) {
        // The path holds the type alone, and query.under plays no part for metadata.
        for (const ReferenceType& type : catalogue.referenceTypes) {
            if (!full() && matches(type.name)) {
                hits.push_back({{{type.id, kReferenceTypeType}}, type.name, "referencetype." + type.kind});
            }
        }
    }
    if (query.tableTypes) {
        for (const TableType& type : catalogue.tableTypes) {
            if (!full() && matches(type.name)) {
                hits.push_back({{{type.id, kTableTypeType}}, type.name, "table type"});
            }
        }
    }
    return hits;
}

}  // namespace karnsim
