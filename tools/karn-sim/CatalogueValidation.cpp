/*
 * Checks that a catalogue hangs together: that ids are not defined twice within their kind, that
 * the ids records refer to exist, and that certain fields hold one of their permitted words. A
 * Checker walks the catalogue without changing it, and its passes append messages to the caller's
 * list instead of stopping at the first problem, so one run reports them together. No pass relies
 * on an earlier one having found nothing; their order decides only the order of the messages.
 */
#include "tools/karn-sim/CatalogueValidation.h"

#include "tools/karn-sim/TableMountSteps.h"

#include <set>

namespace karnsim {

namespace {

// Keeps references to the catalogue and the error list, so both must outlive it. Meant for a
// single run(), because the group ids it gathers are not cleared.
class Checker {
public:
    Checker(const Catalogue& catalogue, std::vector<std::string>& errors) : fC(catalogue), fErrors(errors) {}

    void run()
    {
        uniqueIds();
        checkTypes();
        checkAttributes();
        checkObjects();
        checkVersions();
        checkTasks();
        checkLayout();
    }

private:
    // The key function picks the field that must be unique. The set is local to the call, so a
    // version and a task may share an id. Each repeat is reported: three items with one key give
    // two messages.
    template <class T, class Key>
    void unique(const std::vector<T>& items, Key key, const std::string& what)
    {
        std::set<std::string> seen;
        for (const T& item : items) {
            // insert() returns false in second when the key was already there, so one call both
            // tests and records it.
            if (!seen.insert(key(item)).second) {
                fail(what + " " + key(item) + " is defined twice");
            }
        }
    }

    // Groups nest, and an id must be unique across the whole tree, not just among its siblings:
    // "size" at the top and again inside "shoes" is reported. That is why the ids go into a member
    // set that survives the recursion, and why unique() cannot do this job.
    void collectGroups(const std::vector<AttributeGroup>& groups)
    {
        for (const AttributeGroup& group : groups) {
            if (!fGroupIds.insert(group.id).second) {
                fail("attribute group " + group.id + " is defined twice");
            }
            for (const std::string& member : group.attributes) {
                if (fC.findAttribute(member) == nullptr) {
                    fail("attribute group " + group.id + ": unknown attribute " + member);
                }
            }
            collectGroups(group.groups);
        }
    }

    void uniqueIds()
    {
        // Generic, so one lambda serves all the record types with an id; users and config values
        // are told apart by name instead.
        auto byId = [](const auto& item) { return item.id; };
        unique(fC.users, [](const User& u) { return u.name; }, "user");
        unique(fC.configValues, [](const ConfigValue& v) { return v.name; }, "config value");
        unique(fC.contexts, byId, "context");
        unique(fC.workspaces, byId, "workspace");
        unique(fC.nodeFilters, byId, "node filter");
        unique(fC.objectTypes, byId, "object type");
        unique(fC.userTypes, byId, "user type");
        unique(fC.referenceTypes, byId, "reference type");
        unique(fC.tableTypes, byId, "table type");
        unique(fC.attributes, byId, "attribute");
        unique(fC.transformations, byId, "transformation");
        unique(fC.versions, byId, "version");
        unique(fC.tasks, byId, "task");
        collectGroups(fC.groups);
    }

    bool isObjectOrUserType(const std::string& id) const
    {
        return fC.findObjectType(id) != nullptr || fC.findUserType(id) != nullptr;
    }

    void checkTypes()
    {
        for (const UserType& type : fC.userTypes) {
            // An empty string means that no object type is given, so it is not looked up; the
            // parent below follows the same rule.
            if (!type.objectType.empty() && fC.findObjectType(type.objectType) == nullptr) {
                fail("user type " + type.id + ": unknown object type " + type.objectType);
            }
            if (!type.parent.empty() && fC.findUserType(type.parent) == nullptr) {
                fail("user type " + type.id + ": unknown parent " + type.parent);
            }
            for (const std::string& attribute : type.validAttributes) {
                if (fC.findAttribute(attribute) == nullptr) {
                    fail("user type " + type.id + ": unknown attribute " + attribute);
                }
            }
        }
        static const std::set<std::string> kinds = {"asset", "product", "classification", "entity"};
        // Gathered in full before any parent is checked, so a table type may name a parent that
        // comes later in the list.
        std::set<std::string> tableTypes;
        for (const TableType& type : fC.tableTypes) {
            tableTypes.insert(type.id);
        }
        for (const ReferenceType& type : fC.referenceTypes) {
            // The comparison is exact, so "Asset" or an empty kind is reported. The message spells
            // out the same four words; change both together.
            if (kinds.count(type.kind) == 0) {
                fail("reference type " + type.id + ": kind must be asset, product, classification or entity");
            }
            for (const std::string& attribute : type.attributes) {
                if (fC.findAttribute(attribute) == nullptr) {
                    fail("reference type " + type.id + ": unknown attribute " + attribute);
                }
            }
        }
        for (const TableType& type : fC.tableTypes) {
            if (!type.parent.empty() && tableTypes.count(type.parent) == 0) {
                fail("table type " + type.id + ": unknown parent " + type.parent);
            }
        }
    }

    void checkAttributes()
    {
        static const std::set<std::string> types = {"text", "number", "markup", "asset", "table", "reference"};
        for (const Attribute& attribute : fC.attributes) {
            if (types.count(attribute.type) == 0) {
                fail("attribute " + attribute.id + ": unknown type " + attribute.type);
            }
        }
        for (const Transformation& transformation : fC.transformations) {
            for (const AppliesTo& applies : transformation.appliesTo) {
                // The flag decides where the id is looked up: with isAttribute set, "price" must
                // be an attribute, and a user type called "price" does not count. Without it,
                // either an object type or a user type will do.
                const bool known = applies.isAttribute ? fC.findAttribute(applies.typeID) != nullptr
                                                       : isObjectOrUserType(applies.typeID);
                if (!known) {
                    fail("transformation " + transformation.id + ": unknown type " + applies.typeID);
                }
            }
        }
    }

    // An asset link points at an ordinary catalogue object. Only its existence is checked, not its
    // object type. The owner is the start of the message, so the reader can find the record
    // holding the link.
    void checkAsset(const AssetLink& link, const std::string& owner)
    {
        if (fC.findObject(link.asset) == nullptr) {
            fail(owner + ": unknown asset object " + link.asset);
        }
    }

    void checkRef(const ObjectRef& ref, const std::string& owner)
    {
        if (fC.findObject(ref.id) == nullptr) {
            fail(owner + ": unknown object " + ref.id);
        }
    }

    // Looks the id up as given, so callers with an optional or possibly empty id test that it is
    // set before calling.
    void checkVersionId(const std::string& id, const std::string& owner)
    {
        if (fC.findVersion(id) == nullptr) {
            fail(owner + ": unknown version " + id);
        }
    }

    // Price variants are plan variants themselves, so this recurses until a variant has none. The
    // owner is passed on unchanged: a message names the page plan's object and the variant at
    // fault, not the variants around it.
    void checkVariants(const std::vector<PlanVariant>& variants, const std::string& owner)
    {
        for (const PlanVariant& variant : variants) {
            if (!variant.versionObjectID.empty()) {
                checkVersionId(variant.versionObjectID, owner + " variant " + variant.name);
            }
            checkVariants(variant.priceVariants, owner);
        }
    }

    // The caller passes in the set of table type ids, so it is built once and not again for each
    // object.
    void checkTables(const CatalogueObject& object, const std::set<std::string>& tableTypes)
    {
        for (const Table& table : object.tables) {
            const std::string owner = "object " + object.id + " table " + table.id;
            if (!table.tableType.empty() && tableTypes.count(table.tableType) == 0) {
                fail(owner + ": unknown table type " + table.tableType);
            }
            // Having no version is fine; only one that is set must exist.
            if (table.version) {
                checkVersionId(*table.version, owner);
            }
            for (const TableRow& row : table.rows) {
                for (const TableCell& cell : row.cells) {
                    // Messages from cells carry the object and table but not the row or cell, so
                    // two bad cells in one table can give the same text.
                    for (const CellReference& reference : cell.references) {
                        for (const AssetLink& asset : reference.assets) {
                            checkAsset(asset, owner);
                        }
                        if (reference.objectID && fC.findObject(*reference.objectID) == nullptr) {
                            fail(owner + ": unknown object " + *reference.objectID);
                        }
                    }
                }
            }
        }
    }

    void checkObjects()
    {
        // Reference and table type ids are collected once, before the loop, since they are tested
        // for many objects.
        std::set<std::string> referenceTypes;
        for (const ReferenceType& type : fC.referenceTypes) {
            referenceTypes.insert(type.id);
        }
        std::set<std::string> tableTypes;
        for (const TableType& type : fC.tableTypes) {
            tableTypes.insert(type.id);
        }
        for (const CatalogueObject& object : fC.objects()) {
            const std::string owner = "object " + object.id;
            if (fC.findObjectType(object.type) == nullptr) {
                fail(owner + ": unknown object type " + object.type);
            }
            // Tested before it is dereferenced: an object without a user type passes, one with an
            // unknown user type does not.
            if (object.userType && fC.findUserType(*object.userType) == nullptr) {
                fail(owner + ": unknown user type " + *object.userType);
            }
            for (const ChildLink& child : object.children) {
                if (fC.findObject(child.id) == nullptr) {
                    fail(owner + ": unknown child " + child.id);
                }
            }
            // Type and target are checked independently, so one reference can yield two messages.
            for (const ObjectReference& reference : object.references) {
                if (referenceTypes.count(reference.refType) == 0) {
                    fail(owner + ": unknown reference type " + reference.refType);
                }
                if (fC.findObject(reference.target) == nullptr) {
                    fail(owner + ": unknown reference target " + reference.target);
                }
            }
            for (const AttributeValue& value : object.values) {
                if (fC.findAttribute(value.attribute) == nullptr) {
                    fail(owner + ": unknown attribute " + value.attribute);
                }
                if (value.version) {
                    checkVersionId(*value.version, owner + " value of " + value.attribute);
                }
                for (const AssetLink& asset : value.assets) {
                    checkAsset(asset, owner);
                }
                // A term's asset is optional, unlike the value's own asset links above, which are
                // all checked.
                for (const Term& term : value.terms) {
                    if (term.asset) {
                        checkAsset(*term.asset, owner);
                    }
                }
            }
            for (const AssetLink& asset : object.assets) {
                checkAsset(asset, owner);
            }
            if (object.defaultTemplate) {
                checkAsset(*object.defaultTemplate, owner);
            }
            for (const ObjectRef& ref : object.autoPage) {
                checkRef(ref, owner + " auto-page");
            }
            if (object.versionObjectID) {
                checkVersionId(*object.versionObjectID, owner);
            }
            checkTables(object, tableTypes);
            // Only objects with a page plan get these checks. The plan's versions, the objects
            // mounted in its cells and its variants share one owner text.
            if (object.pagePlan) {
                for (const std::string& version : object.pagePlan->versionObjectIDs) {
                    checkVersionId(version, owner + " page plan");
                }
                for (const PageCell& cell : object.pagePlan->cells) {
                    for (const CellMount& mount : cell.mounts) {
                        // A mount need not hold an object; one without is passed over.
                        if (mount.object) {
                            checkRef(*mount.object, owner + " page plan");
                        }
                    }
                }
                checkVariants(object.pagePlan->variants, owner + " page plan");
            }
        }
    }

    void checkVersions()
    {
        for (const Version& version : fC.versions) {
            // An empty context or an unset publication means the version is not tied to one, which
            // is allowed.
            if (!version.contextID.empty() && !hasContext(version.contextID)) {
                fail("version " + version.id + ": unknown context " + version.contextID);
            }
            if (version.publication && fC.findObject(*version.publication) == nullptr) {
                fail("version " + version.id + ": unknown publication " + *version.publication);
            }
        }
    }

    void checkTasks()
    {
        static const std::set<std::string> states = {"open", "locked", "released", "cancelled"};
        for (const Task& task : fC.tasks) {
            if (task.versionID) {
                checkVersionId(*task.versionID, "task " + task.id);
            }
            // Unlike the optional version above, the state must always be given: an empty one is
            // not in the set and is reported.
            if (states.count(task.state) == 0) {
                fail("task " + task.id + ": state must be open, locked, released or cancelled");
            }
        }
    }

    void checkLayout()
    {
        for (const MountSettings& settings : fC.mountSettings) {
            // At least one of the two must say what the settings apply to. Both may be given, and
            // each one present is then looked up on its own.
            if (settings.sectionID.empty() && !settings.objectID) {
                fail("mount settings: a sectionID or an objectID is required");
            }
            if (!settings.sectionID.empty() && fC.findObject(settings.sectionID) == nullptr) {
                fail("mount settings: unknown section " + settings.sectionID);
            }
            if (settings.objectID && fC.findObject(*settings.objectID) == nullptr) {
                fail("mount settings: unknown object " + *settings.objectID);
            }
            // Leaving the side unset is valid; a set one must match exactly, so "Left" is
            // reported.
            if (settings.pageSide && *settings.pageSide != "left" && *settings.pageSide != "right") {
                fail("mount settings: pageSide must be left or right");
            }
            for (const MountInfo& info : settings.infos) {
                if (info.mountObject) {
                    checkAsset(*info.mountObject, "mount settings of " + settings.sectionID);
                }
            }
        }
        for (const TableMountAnswer& answer : fC.tableMounts) {
            const CatalogueObject* object = fC.findObject(answer.objectID);
            if (object == nullptr) {
                fail("table mount: unknown object " + answer.objectID);
                // The object is dereferenced from here on, so an answer for an unknown one has to
                // be left at this point.
                continue;
            }
            // Without a table id the answer is about the object's first table; an object with no
            // tables leaves this null.
            const Table* table = object->tables.empty() ? nullptr : &object->tables.front();
            if (answer.tableID) {
                // Drops the first-table default, so that an unknown table id is not quietly
                // checked against the wrong table.
                table = nullptr;
                for (const Table& candidate : object->tables) {
                    // Keeps the current pick when the id differs. There is no early exit, so if
                    // two tables share the id the last one is used.
                    table = candidate.id == *answer.tableID ? &candidate : table;
                }
                if (table == nullptr) {
                    fail("table mount: object " + answer.objectID + " has no table " + *answer.tableID);
                }
            }
            // Called even when the table is null: badly written rows are still reported, and
            // well-formed ones count as past the end of a table with 0 body rows.
            checkTableMountSteps(answer, table);
        }
    }

    void checkTableMountSteps(const TableMountAnswer& answer, const Table* table)
    {
        for (const TableMountStep& step : answer.steps) {
            // A step that names no rows has nothing to compare with the table.
            if (!step.rows) {
                continue;
            }
            const std::string where = "table mount of " + answer.objectID + ": rows \"" + *step.rows + "\"";
            const std::optional<BodyRowRange> range = readBodyRows(*step.rows);
            // Tells text that cannot be read as rows from rows the table lacks. With 4 body rows,
            // "2-4" passes and "2-5" is reported because its last row, 5, exceeds 4. The null test
            // comes first, so bodyRowCount() is never given a missing table.
            if (!range) {
                fail(where + " is not a body row or a range of them (\"3\", \"2-5\")");
            } else if (table == nullptr || range->last > bodyRowCount(*table)) {
                fail(where + " goes past the table's " + std::to_string(table ? bodyRowCount(*table) : 0) +
                     " body rows");
            }
        }
    }

    // Walks the list for each call, which happens once for each version that names a context.
    bool hasContext(const std::string& id) const
    {
        for (const Context& context : fC.contexts) {
            if (context.id == id) {
                return true;
            }
        }
        return false;
    }

    // Every finding is recorded here. Nothing is thrown, so the check that called it simply goes
    // on.
    void fail(const std::string& message) { fErrors.push_back(message); }

    const Catalogue& fC;
    std::vector<std::string>& fErrors;
    // Ids of the groups met so far, at whatever depth; shared by the recursive calls of
    // collectGroups().
    std::set<std::string> fGroupIds;
};

}  // namespace

// Appends to the list and leaves earlier entries in place, so a caller that passes a filled list
// must compare its size before and after to see whether this check found anything.
void validateCatalogue(const Catalogue& catalogue, std::vector<std::string>& errors)
{
    Checker(catalogue, errors).run();
}

}  // namespace karnsim
