#pragma once

// The in-memory catalogue that karn-sim serves: every record the SOAP services and HTTP
// endpoints answer from. Field names follow the wire records wherever a record is passed
// through unchanged (tables, page plans, mount settings), so that answering is a plain copy.
// CATALOGUE.md documents the folder format these records are read from.

#include "generic/dbInterface/dtpPluginBuild.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace karnsim {

using Bytes = std::vector<unsigned char>;

// ---- server-wide settings (catalogue.xml) ----

struct ServerSettings {
    std::string version = "8.0.0";  // interface version the login compares
    std::string build;              // the build text of the login reply
    // served at the build-stamp path; by default the stamp the client was built with
    std::string buildStamp = KARN_PLUGIN_BUILD;
    std::string defaultAssetPath;
    int exportPolls = 0;  // status polls an export answers with progress before it finishes
    // Asset content up to this many bytes travels inside object details; larger content is
    // marked for a separate download.
    long long inlineAssetLimit = 1048576;
};

struct ConfigValue {
    std::string name;
    std::string value;
};

struct User {
    std::string name;
    std::string password;  // plain text; the wire carries it as base64
};

struct Context {
    std::string id;
    std::string name;
    std::string status = "OK";
    std::string locale;
};

struct Workspace {
    std::string id;
    std::string name;
    std::string status = "OK";
    bool terminated = false;
};

struct NodeFilter {
    std::string id;
};

struct Conversion {
    std::string format = "InDesign";
    int pubID = 0;
    long long convNo = 0;
    std::string name;
    std::optional<std::string> convStart;
    std::optional<std::string> convStop;
    std::optional<bool> wrapInTags;
};

// ---- types (types.xml) ----

struct ObjectType {
    std::string id;  // the object type identifier on the wire ("Product", "Asset", ...)
    std::string name;
    std::string category;  // product, asset, classification, entity, publishing, ...
    int searchCode = 0;    // the code that search requests name the type by
    std::string iconName;
    std::string iconFile;  // relative to the catalogue folder; may be empty
    Bytes icon;            // loaded from iconFile
};

struct UserType {
    std::string id;
    std::string name;
    std::string objectType;
    std::string parent;  // empty for a top-level user type
    std::string iconName;
    std::string iconFile;
    std::vector<std::string> validAttributes;
    Bytes icon;
};

struct ReferenceType {
    std::string id;
    std::string name;
    std::string kind;  // asset, product, classification or entity
    std::vector<std::string> attributes;  // the attributes a reference of this type carries
};

struct TableType {
    std::string id;
    std::string name;
    std::string parent;
    bool isGroup = false;
};

// ---- attributes (attributes.xml) ----

// A name as one context shows it.
struct LocalName {
    std::string context;
    std::string name;
};

struct Attribute {
    std::string id;
    std::string name;
    std::string type = "text";  // text, number, markup, asset, table or reference
    std::string status = "OK";
    std::vector<LocalName> localNames;
    // Writes refuse every value of a read-only attribute, and a value longer (in characters)
    // than the attribute's maximum length when it has one (0: none).
    bool readOnly = false;
    long long maxLength = 0;
};

struct AppliesTo {
    std::string typeID;
    bool isAttribute = true;
};

struct Transformation {
    std::string id;
    std::string name;
    std::vector<AppliesTo> appliesTo;
};

struct AttributeGroup {
    std::string id;
    std::string name;
    std::string status = "OK";
    std::vector<std::string> attributes;
    std::vector<AttributeGroup> groups;
    std::vector<LocalName> localNames;
};

// The name the context shows: its own when the record has one, else the record's name.
inline const std::string& nameInContext(const std::string& name, const std::vector<LocalName>& localNames,
                                        const std::string& context)
{
    for (const LocalName& local : localNames) {
        if (local.context == context) {
            return local.name;
        }
    }
    return name;
}

// ---- objects (objects/*.xml) ----

struct ObjectRef {
    std::string id;
    std::string type;
};

// An asset held by an object, an attribute value, a term or a cell reference: the asset
// object it points to and the reference type it is held through. Size, version, date and
// content come from the asset object.
struct AssetLink {
    std::string referenceType;
    std::string asset;  // the asset object's id
    std::string name;   // empty: the asset object's name
    std::optional<std::string> transformation;
};

struct Term {
    int number = 0;
    std::string value;
    std::optional<AssetLink> asset;
};

struct AttributeValue {
    std::string attribute;
    std::vector<std::string> texts;  // plain text, numbers as decimal text, or server markup
    std::vector<Term> terms;
    std::vector<AssetLink> assets;
    std::optional<int> termItem;
    std::optional<int> valueMode;
    std::optional<std::string> transformation;
    std::optional<std::string> refTypeID;
    std::optional<std::string> paraStyleName;
    std::optional<std::string> referenceID;
    std::optional<std::string> refTargetObjectID;
    std::optional<std::string> refTargetObjectTypeID;
    // The version the value belongs to: only requests naming that version get it, in place of
    // the value of the same attribute and reference without version.
    std::optional<std::string> version;
};

struct ChildLink {
    std::string id;
    std::optional<std::string> nodeFilter;
};

// An object's name in one context; the plain name serves the contexts without one.
struct ContextName {
    std::string context;
    std::string name;
};

struct ObjectReference {
    std::string refType;
    std::string target;
    std::optional<std::string> referenceID;
    std::optional<std::string> nodeFilter;
};

struct TableDimension {
    double size = 0;
    int unit = 0;
    std::optional<bool> noGrow;
};

struct CellReference {
    std::optional<int> refType;
    std::string objectTypeID;
    int startPos = 0;
    int endPos = 0;
    std::optional<int> priceN;
    std::optional<int> termItem;
    std::optional<int> valueMode;
    std::optional<std::string> targetObjectTypeID;
    std::optional<std::string> objectID;
    std::optional<std::string> attribID;
    std::vector<AssetLink> assets;
    std::optional<std::string> transformation;
    std::optional<std::string> targetObjectID;
    std::optional<std::string> referenceID;
};

struct TableCell {
    int rowSpan = 1;
    int colSpan = 1;
    int vjust = 0;
    int rotation = 0;
    int storyDirection = 0;
    int imageScale = 0;
    std::string content;
    std::optional<std::string> textStyle;
    std::optional<std::string> backgroupColor;  // the wire's own spelling
    std::optional<std::string> ruleAbove;
    std::optional<std::string> ruleBelow;
    std::optional<std::string> ruleLeft;
    std::optional<std::string> ruleRight;
    std::vector<CellReference> references;
    std::optional<std::string> processingFlags;
};

struct TableRow {
    bool keepWithNext = false;
    std::optional<int> type;
    std::optional<TableDimension> height;
    std::vector<TableCell> cells;
    std::optional<std::string> rowTypeID;
};

struct TableColumn {
    std::optional<TableDimension> width;
    std::optional<std::string> columnTypeID;
};

struct Table {
    std::string id;  // the table's attribute id, which selectors name in tableIDs
    std::string tableType;
    std::optional<TableDimension> width;
    std::optional<TableDimension> height;
    std::vector<TableColumn> columns;
    std::vector<TableRow> rows;
    std::optional<std::string> mountPlugin;
    std::optional<std::string> mountPluginData;
    int strokeDrawingOrder = 0;
    bool includeRulesInWidth = false;
    // The version the table belongs to: only requests naming that version get it, in place of
    // the table of the same id without version.
    std::optional<std::string> version;
};

struct CellMount {
    std::optional<std::string> placeVersion;
    bool isTemplate = false;
    std::optional<ObjectRef> object;
    std::optional<std::string> placeObjectID;
    std::vector<std::string> filterVersionObjectIDs;
    std::optional<ObjectRef> priceTemplate;
};

struct PageCell {
    double l = 0;
    double t = 0;
    double r = 0;
    double b = 0;
    std::optional<std::string> offer;
    int mode = 0;
    std::optional<bool> noteStatus;
    std::optional<std::string> cellId;
    std::optional<bool> cellPickup;
    std::optional<std::string> text;
    std::vector<CellMount> mounts;
};

struct PlanVariant {
    std::optional<bool> isDefault;
    std::string name;
    std::string versionObjectID;
    std::string contextID;
    std::vector<std::string> mountLayers;
    std::vector<PlanVariant> priceVariants;
    std::string info;
};

struct PagePlan {
    double width = 0;
    double height = 0;
    int documentPageCount = 0;
    int pubTemplateSpreadIndexForLeftPage = 0;
    int pubTemplateSpreadIndexForRightPage = 0;
    std::optional<bool> useMarkets;
    // The plan's state as the planners name it ("Waiting for copy"); empty when it has none.
    std::string status;
    std::vector<std::string> versionObjectIDs;
    std::vector<PageCell> cells;
    std::optional<std::string> publicationTemplateObjectID;
    std::optional<std::string> actualPageObjectID;
    std::optional<std::string> pageTemplateObjectID;
    std::optional<std::string> pickupPageID;
    std::optional<std::string> pubPageID;
    std::optional<std::string> pubPageVersionID;
    std::optional<std::string> pubSectionObjectID;
    std::vector<PlanVariant> variants;
};

// What a document write stored for one page.
struct AutopageSection {
    int nthInSection = 0;
    std::string sectionID;
};

struct PlacedItem {
    std::optional<ObjectRef> item;
    std::vector<AutopageSection> autopageSections;
};

struct NoteSetting {
    double l = 0;
    double t = 0;
    double r = 0;
    double b = 0;
    std::optional<bool> status;
    std::string noteID;
    std::optional<std::string> newText;
};

struct AttributeWrite {
    std::string attribID;
    std::string referenceID;
    std::vector<std::string> values;
    std::optional<int> result;
};

struct DocumentPage {
    std::vector<AttributeWrite> attributes;
    Bytes content;
    std::vector<PlacedItem> placedItems;
    std::optional<std::string> versionObjectID;
    std::optional<std::string> plannedPageObjectID;
    std::vector<NoteSetting> noteSettings;
};

struct CatalogueObject {
    std::string id;
    std::string type;  // the object type id
    std::string name;
    std::string status = "OK";
    std::optional<std::string> userType;
    std::optional<std::string> baseObjectType;
    std::optional<std::string> baseObjectID;
    std::optional<std::string> nameParaStyleName;
    std::optional<std::string> documentPrefix;
    std::optional<std::string> versionObjectID;
    std::optional<bool> isModule;
    std::optional<bool> isMarketPublication;

    std::vector<ContextName> contextNames;
    std::vector<ChildLink> children;
    std::vector<ObjectReference> references;
    std::vector<AttributeValue> values;
    std::vector<AssetLink> assets;
    std::vector<Table> tables;
    std::optional<AssetLink> defaultTemplate;
    std::optional<PagePlan> pagePlan;
    std::vector<ObjectRef> autoPage;
    // What the last document write said its pages go before.
    std::string beforePageInternalID;

    // Content of assets, templates and documents.
    std::string file;  // relative to the catalogue folder; empty: no content
    Bytes content;
    double width = 0;   // asset size in points; read from a PNG's header when not given
    double height = 0;
    std::string version = "1";
    std::string editDate;  // "dd.mm.yyyy hh:mm:ss"
    std::optional<std::string> relativePath;

    // Documents written back to the server.
    std::optional<std::string> currentRevision;
    std::vector<DocumentPage> pages;

    std::optional<std::string> exportText;  // what a background export of the object yields

    std::string sourceFile;  // the objects file it came from and is written back to
};

// ---- versions (versions.xml) ----

struct LayerMapping {
    std::string templateLayer;
    std::string documentLayer;
    std::string ownerVersionID;
    std::string ownerContextID;
    std::string ownerWorkspaceID;
};

struct Version {
    std::string id;
    std::string name;
    std::string contextID;
    std::string workspaceID = "Main";
    std::optional<std::string> publication;
    std::vector<LayerMapping> mappings;
};

// ---- workflow (workflow.xml) ----

struct DateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const DateTime&) const = default;
};

struct TaskVariable {
    std::string name;
    int type = 0;
    std::string value;
    std::string description;
    int marking = 0;
};

struct Task {
    std::string id;
    std::optional<std::string> versionID;  // the version whose task list holds it
    int priority = 0;
    bool karnFlowSpecifics = false;
    bool canRelease = true;
    std::optional<std::string> nodeUserObjectType;
    std::optional<int> plannedPageNumber;
    std::string procDescription;
    std::string description;
    std::string karnDescription;
    std::string startedBy;
    std::optional<DateTime> startDate;
    std::optional<DateTime> deadline;
    std::optional<std::string> lockedBy;
    std::optional<std::string> nodeURL;
    std::optional<std::string> nodeName;
    std::optional<std::string> publicationName;
    std::vector<TaskVariable> variables;
    std::string state = "open";  // open, locked, released or cancelled
    std::optional<std::string> note;  // the note of the last release
};

// ---- layout answers (layout.xml) ----

struct MountRule {
    std::string ruleName;
    std::string ruleAction;
};

struct MountInfo {
    int mountOption = 0;
    int mountPosition = 0;
    std::optional<double> mountGap;
    int overrideGapCalcMethod = 0;
    std::optional<double> overrideGap;
    std::string objectTypeID;
    std::optional<int> columnHandlingModel;
    std::optional<double> balanceGap;
    std::optional<double> minFirstSplitSize;
    std::optional<double> minLastSplitSize;
    std::optional<std::string> objectID;
    std::optional<AssetLink> mountObject;
    std::vector<std::string> scriptEventHandlers;
    std::vector<MountRule> objectRules;
};

// The answer to mount-settings questions for one section (and optionally one object type),
// or for one object; optionally only on left (even) or right (odd) pages.
struct MountSettings {
    // Empty when the settings answer only for their object.
    std::string sectionID;
    std::optional<std::string> objectTypeID;
    std::optional<std::string> objectID;
    // "left" or "right".
    std::optional<std::string> pageSide;
    std::optional<int> pubTemplateSpreadForLeftPage;
    std::optional<int> pubTemplateSpreadForRightPage;
    std::optional<int> continuationNotesSpread;
    std::optional<int> continuationNotesPosition;
    std::optional<int> minPages;
    std::optional<int> justifyOption;
    std::optional<std::string> docStoreSectionID;
    std::optional<std::string> status;
    std::vector<MountInfo> infos;
    std::vector<MountRule> sectionRules;
};

struct PlanState {
    std::optional<std::string> publicationID;
    std::optional<std::string> documentID;
    std::optional<std::string> sectionID;
    int pageNumber = 0;
    std::optional<int> state;
    std::optional<std::string> planID;
    std::optional<std::string> planPath;
};

// One step of a table pagination that answers by the state it is sent: the answer for the
// state `whenState` (absent: any state), with the body rows of the table it hands out ("3" or
// "2-5", counted from 1 among the body rows; absent: all of them).
struct TableMountStep {
    std::optional<std::string> whenState;
    int action = 0;
    std::string state;
    std::optional<std::string> rows;
};

// The answer of the table pagination for one object's table: the first of its steps that
// matches the state sent, else its own action and state with the whole table.
struct TableMountAnswer {
    std::string objectID;
    std::optional<std::string> tableID;
    int action = 0;
    std::string state;
    std::vector<TableMountStep> steps;
};

// ---- the whole catalogue ----

class Catalogue {
public:
    ServerSettings server;
    std::vector<ConfigValue> configValues;
    std::vector<User> users;
    std::vector<Context> contexts;
    std::vector<Workspace> workspaces;
    std::vector<NodeFilter> nodeFilters;
    std::vector<Conversion> conversions;

    std::vector<ObjectType> objectTypes;
    std::vector<UserType> userTypes;
    std::vector<ReferenceType> referenceTypes;
    std::vector<TableType> tableTypes;

    std::vector<Attribute> attributes;
    std::vector<Transformation> transformations;
    std::vector<AttributeGroup> groups;

    std::vector<Version> versions;
    std::vector<Task> tasks;

    std::vector<MountSettings> mountSettings;
    std::vector<PlanState> planStates;
    std::vector<TableMountAnswer> tableMounts;

    // Objects keep their catalogue order (answers list them in it) and are found by id.
    const std::vector<CatalogueObject>& objects() const { return fObjects; }
    const CatalogueObject* findObject(std::string_view id) const;
    CatalogueObject* findObject(std::string_view id);
    // Adds an object; false (and nothing added) when its id is already taken.
    bool addObject(CatalogueObject object);
    // Every object that lists `id` among its children, in catalogue order.
    std::vector<const CatalogueObject*> parentsOf(std::string_view id) const;

    // Replaces the object of the same id, keeping its place; false (and nothing changed) when
    // there is none.
    bool replaceObject(CatalogueObject object);

    // What writes changed since the changes were last taken: the ids of objects and tasks, so
    // that persisting a write touches only them.
    struct Changes {
        std::set<std::string> objects;
        std::set<std::string> tasks;
        bool empty() const { return objects.empty() && tasks.empty(); }
    };
    void noteObjectChanged(const std::string& id) { fChanges.objects.insert(id); }
    void noteTaskChanged(const std::string& id) { fChanges.tasks.insert(id); }
    Changes takeChanges() { return std::exchange(fChanges, Changes{}); }

    // A write that may yet be refused: from `beginUndo` on, each object and task as it was
    // before the write first reached it for changing (through the finds that hand out what may
    // be changed), so that `undo` puts back exactly what the write changed and removes the
    // objects it added; `endUndo` keeps the write.
    void beginUndo();
    void undo();
    void endUndo();

    const User* findUser(std::string_view name) const;
    const ObjectType* findObjectType(std::string_view id) const;
    const UserType* findUserType(std::string_view id) const;
    const Attribute* findAttribute(std::string_view id) const;
    Attribute* findAttribute(std::string_view id);
    const Version* findVersion(std::string_view id) const;
    Task* findTask(std::string_view id);
    const Task* findTask(std::string_view id) const;

private:
    struct Undo {
        bool on = false;
        size_t objectCount = 0;
        size_t taskCount = 0;
        std::map<size_t, CatalogueObject> objects;
        std::map<size_t, Task> tasks;
    };
    void keepForUndo(size_t objectIndex);

    std::vector<CatalogueObject> fObjects;
    std::map<std::string, size_t, std::less<>> fObjectIndex;
    Changes fChanges;
    Undo fUndo;
};

}  // namespace karnsim
