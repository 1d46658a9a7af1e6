/*
 * Turns a folder of XML files into a Catalogue and back, and reconciles the folder with a journal
 * of written records whose text may not have reached the files. Loading reads the section and
 * object files, lays pending journal records over them, then loads contents and validates. The
 * JournalSettlement filled on the way is what settleCatalogueFolder needs to write those records
 * out, sync the files and retire the records. For a single write, writtenRecordOf makes the record
 * and noteWhatRecordReplaces must note the old text before a mirror function changes the file,
 * because holdingOf compares the file with both texts at the next load.
 */
#include "tools/karn-sim/CatalogueFolder.h"

#include "tools/karn-sim/CatalogueFields.h"
#include "tools/karn-sim/CatalogueOwnFiles.h"
#include "tools/karn-sim/CatalogueValidation.h"
#include "tools/karn-sim/FileUtil.h"
#include "tools/karn-sim/HeldCatalogue.h"
#include "tools/karn-sim/PngSize.h"
#include "tools/karn-sim/SafePath.h"
#include "tools/karn-sim/WrittenRecords.h"
#include "tools/karn-sim/XmlDocument.h"
#include "tools/karn-sim/XmlRecordSplice.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <map>
#include <set>
#include <system_error>

namespace karnsim {

// The sections of the catalogue that live in one file each; their root elements hold lists
// of records described in CatalogueFields.h.
struct MainFile {
    // A reference, so reading fills the caller's catalogue in place and rendering takes from it
    // without a copy; the catalogue must outlive the wrapper. The other section structs work the
    // same way.
    Catalogue& c;
};
struct TypesFile {
    Catalogue& c;
};
struct AttributesFile {
    Catalogue& c;
};
struct VersionsFile {
    Catalogue& c;
};
struct WorkflowFile {
    Catalogue& c;
};
struct LayoutFile {
    Catalogue& c;
};
// Holds its own list instead of a reference to a catalogue, because objects are spread over many
// files: each one is given its sourceFile and checked for a duplicate id before it joins the
// catalogue.
struct ObjectsFile {
    std::vector<CatalogueObject> objects;
};

// One description serves both directions: the same record goes to XmlRecordReader in readText and
// to XmlRecordWriter in render. Changing an element name here therefore changes what is accepted
// as well as what is written, and folders saved under the old name no longer match.
template <class V>
void describe(V& v, MainFile& f)
{
    v.one("server", f.c.server);
    v.list("config", f.c.configValues);
    v.list("user", f.c.users);
    v.list("context", f.c.contexts);
    v.list("workspace", f.c.workspaces);
    v.list("nodeFilter", f.c.nodeFilters);
    v.list("conversion", f.c.conversions);
}

template <class V>
void describe(V& v, TypesFile& f)
{
    v.list("objectType", f.c.objectTypes);
    v.list("userType", f.c.userTypes);
    v.list("referenceType", f.c.referenceTypes);
    v.list("tableType", f.c.tableTypes);
}

template <class V>
void describe(V& v, AttributesFile& f)
{
    v.list("attribute", f.c.attributes);
    v.list("transformation", f.c.transformations);
    v.list("group", f.c.groups);
}

template <class V>
void describe(V& v, VersionsFile& f)
{
    v.list("version", f.c.versions);
}

template <class V>
void describe(V& v, WorkflowFile& f)
{
    v.list("task", f.c.tasks);
}

template <class V>
void describe(V& v, LayoutFile& f)
{
    v.list("mountSettings", f.c.mountSettings);
    v.list("planState", f.c.planStates);
    v.list("tableMount", f.c.tableMounts);
}

template <class V>
void describe(V& v, ObjectsFile& f)
{
    v.list("object", f.objects);
}

namespace {

namespace fs = std::filesystem;

const char* const kMainFile = "catalogue.xml";

template <class FileRecord>
void readText(const std::string& bytes, const std::string& name, const char* rootName, FileRecord& record,
              std::vector<std::string>& errors);

// `required` matters only when the file is absent. A file that is there but cannot be read is an
// error for optional sections too; an absent optional file leaves `record` as the caller made it.
template <class FileRecord>
void readFile(const HeldCatalogue& folder, const std::string& name, const char* rootName, bool required,
              FileRecord& record, std::vector<std::string>& errors)
{
    std::string bytes;
    std::string readError;
    if (!readFileBytes(folder, name, bytes, readError)) {
        // Relies on errno as the failed read left it, so no other call may come between the two.
        if (errno != ENOENT) {
            errors.push_back(name + ": " + readError);
        } else if (required) {
            errors.push_back(name + ": missing");
        }
        return;
    }
    readText(bytes, name, rootName, record, errors);
}

// Works on bytes already in memory, so overlayWrittenRecord can parse journal text through the
// same checks; `name` is then a label for messages and not a path.
template <class FileRecord>
void readText(const std::string& bytes, const std::string& name, const char* rootName, FileRecord& record,
              std::vector<std::string>& errors)
{
    XmlParseResult parsed = parseXml(bytes, name);
    if (!parsed.doc) {
        // Whatever the parser put before the first space gives way to `name` and a colon. If the
        // message has no space, find returns npos, npos + 1 wraps to 0, and the whole message is
        // kept.
        errors.push_back(name + ":" + parsed.error.substr(parsed.error.find(' ') + 1));
        return;
    }
    xmlNode* root = xmlDocGetRootElement(parsed.doc.get());
    ReadErrors readErrors{name, {}};
    // The null test has to come first, as the other two look into the node. A document with the
    // right root name but in a namespace is refused as well.
    if (root == nullptr || root->ns != nullptr || localName(root) != rootName) {
        readErrors.add(root, std::string("the root element must be <") + rootName + ">");
    } else {
        XmlRecordReader::read(root, record, readErrors);
    }
    errors.insert(errors.end(), readErrors.messages.begin(), readErrors.messages.end());
}

// Reads through the path safeRelativePath returns but reports the path as the catalogue spells it,
// so the user can find it in the XML. `bytes` is left untouched on failure.
bool loadContent(const HeldCatalogue& folder, const std::string& relative, const std::string& owner, Bytes& bytes,
                 std::vector<std::string>& errors)
{
    std::optional<std::string> safe = safeRelativePath(relative);
    if (!safe) {
        errors.push_back(owner + ": file \"" + relative + "\" is not a path inside the catalogue folder");
        return false;
    }
    std::string data;
    std::string readError;
    if (!readFileBytes(folder, *safe, data, readError)) {
        errors.push_back(owner + ": file \"" + relative + "\": " + readError);
        return false;
    }
    bytes.assign(data.begin(), data.end());
    return true;
}

// Objects whose content came with their written record are not read from their files.
void loadContents(const HeldCatalogue& folder, Catalogue& catalogue, const std::set<std::string>& contentKnown,
                  std::vector<std::string>& errors)
{
    for (ObjectType& type : catalogue.objectTypes) {
        if (!type.iconFile.empty()) {
            loadContent(folder, type.iconFile, "object type " + type.id, type.icon, errors);
        }
    }
    for (UserType& type : catalogue.userTypes) {
        if (!type.iconFile.empty()) {
            loadContent(folder, type.iconFile, "user type " + type.id, type.icon, errors);
        }
    }
    for (const CatalogueObject& listed : catalogue.objects()) {
        if (listed.file.empty() || contentKnown.count(listed.id) != 0) {
            continue;
        }
        // The listed entry is const here, so the one to fill is looked up again by id. That finds
        // the right object because loadCatalogue stops on a duplicate id before any contents are
        // loaded.
        CatalogueObject& object = *catalogue.findObject(listed.id);
        if (!loadContent(folder, object.file, "object " + object.id, object.content, errors)) {
            continue;
        }
        // The image's own size is taken only when neither dimension was given. An object with
        // width 640 and height 0 keeps exactly that, and content that yields no PNG size leaves
        // both at 0.
        if (object.width == 0 && object.height == 0) {
            if (auto size = pngSize(object.content)) {
                object.width = size->first;
                object.height = size->second;
            }
        }
    }
}

// Takes the record by non-const reference because the describe functions do. The root node is
// unattached until xmlDocSetRootElement hands it to the document, which frees it from then on.
template <class FileRecord>
std::string render(const char* rootName, FileRecord& record)
{
    XmlDocPtr doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    xmlNode* root = xmlNewDocNode(doc.get(), nullptr, reinterpret_cast<const xmlChar*>(rootName), nullptr);
    xmlDocSetRootElement(doc.get(), root);
    XmlRecordWriter::write(root, record);
    return serializeXml(doc.get());
}

// Objects go back to the file they came from; new objects to a file of their own.
std::map<std::string, ObjectsFile> objectsByFile(const Catalogue& catalogue)
{
    // Ordered by file name, so the object files come out in the same order whatever order the
    // catalogue holds its objects in. A file with no object left in it gets no entry.
    std::map<std::string, ObjectsFile> files;
    for (const CatalogueObject& object : catalogue.objects()) {
        files[objectFileOf(object)].objects.push_back(object);
    }
    return files;
}

const char* const kWrittenFolder = "objects/written";

// The element text of one record as a file whose root holds only it renders it.
template <class FileRecord>
std::string renderRecord(const char* rootName, FileRecord& record)
{
    // The record is rendered inside a whole file and then cut out, so its text has the layout a
    // saved file gives it. holdingOf compares record texts byte by byte, which would fail with a
    // differently formatted rendering.
    const std::string file = render(rootName, record);
    const std::string open = std::string("<") + rootName + ">\n";
    const size_t start = file.find(open);
    const size_t end = file.rfind(std::string("</") + rootName + ">");
    // Without an opening tag followed by a newline and a closing tag after it, as with a root that
    // has no children, the result is the empty string.
    if (start == std::string::npos || end == std::string::npos || end < start + open.size()) {
        return {};
    }
    // What remains starts at the element's own '<' and ends at its last visible character: the
    // indentation before it and the newline after it go. Lines inside the element keep the
    // indentation they have in the file.
    std::string text = file.substr(start + open.size(), end - start - open.size());
    const size_t first = text.find('<');
    text.erase(0, first == std::string::npos ? text.size() : first);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// Any kind other than "task" is treated as an object, here and in elementOfRecord; a new kind
// needs a branch in both, and in overlayWrittenRecord.
const char* rootOfRecord(const std::string& kind) { return kind == "task" ? "workflow" : "objects"; }
const char* elementOfRecord(const std::string& kind) { return kind == "task" ? "task" : "object"; }

// Lays a written record over the catalogue the XML files gave; the ids of objects whose
// content came with their record go to `contentKnown`.
void overlayWrittenRecord(const WrittenRecord& record, Catalogue& c, std::set<std::string>& contentKnown,
                          std::vector<std::string>& errors)
{
    const std::string name = std::string(WrittenRecords::kFileName) + " " + record.kind + " " + record.id;
    const std::string root = rootOfRecord(record.kind);
    // The journal keeps the bare element, so it is wrapped in the root its file would have, which
    // lets readText check it like any file.
    const std::string text = "<" + root + ">" + record.text + "</" + root + ">";
    if (record.kind == "task") {
        // Parsed into a catalogue of its own so that each task can be matched by id with those
        // from workflow.xml: a known task is replaced where it stands and keeps its place in the
        // list, a new one goes to the end.
        Catalogue tasks;
        WorkflowFile file{tasks};
        readText(text, name, "workflow", file, errors);
        for (Task& task : tasks.tasks) {
            if (Task* known = c.findTask(task.id)) {
                *known = std::move(task);
            } else {
                c.tasks.push_back(std::move(task));
            }
        }
        return;
    }
    ObjectsFile file;
    readText(text, name, "objects", file, errors);
    for (CatalogueObject& object : file.objects) {
        // Set before the object joins the catalogue, so that objectFileOf sends it back to the
        // record's file on a later save.
        object.sourceFile = record.file;
        if (record.content) {
            object.content.assign(record.content->begin(), record.content->end());
            // The content file may still hold the older bytes, as records are mirrored after
            // loading; without this mark loadContents would overwrite the content just taken from
            // the journal.
            contentKnown.insert(object.id);
        }
        if (!c.replaceObject(object)) {
            c.addObject(std::move(object));
        }
    }
}

// What a file of the folder holds where a record goes.
enum class Holding { kRecord, kReplaced, kOther };

// The file's bytes; none when there is no such file, or (`readable` false) it cannot be read.
std::optional<std::string> fileBytes(const HeldCatalogue& folder, const std::string& relative, bool& readable)
{
    // Together with the result this tells three cases apart: bytes, no bytes but readable (no such
    // file), and no bytes and not readable. Callers must look at `readable` before taking an empty
    // result to mean absence.
    readable = true;
    const std::optional<std::string> safe = safeRelativePath(relative);
    if (!safe) {
        readable = false;
        return std::nullopt;
    }
    std::string bytes;
    std::string ignored;
    if (!readFileBytes(folder, *safe, bytes, ignored)) {
        readable = errno == ENOENT;
        return std::nullopt;
    }
    return bytes;
}

// The record's element as its file holds it now; `readable` false when the file cannot be
// read or followed.
std::optional<std::string> currentElement(const HeldCatalogue& folder, const WrittenRecord& record, bool& readable)
{
    // A missing file gives none with `readable` still true, meaning that the record has no element
    // yet. That is a normal state for a new record and not a failure.
    const std::optional<std::string> bytes = fileBytes(folder, record.file, readable);
    if (!readable || !bytes) {
        return std::nullopt;
    }
    RecordText found = recordTextOf(*bytes, elementOfRecord(record.kind), record.id);
    readable = found.readable;
    return found.element;
}

std::optional<std::string> currentContentDigest(const HeldCatalogue& folder, const WrittenRecord& record, bool& readable)
{
    const std::optional<std::string> bytes = fileBytes(folder, record.contentFile, readable);
    return bytes ? std::optional<std::string>(contentDigest(*bytes)) : std::nullopt;
}

// What the folder holds of the record; `differing` names the file that holds something else.
Holding holdingOf(const HeldCatalogue& folder, const WrittenRecord& record, std::string& differing)
{
    // Set before any check, so the caller has a text for its message even when the element already
    // decides the outcome; it is replaced further down once the content file is the one in
    // question.
    differing = record.file + ": " + record.kind + " " + record.id;
    bool readable = true;
    const std::optional<std::string> element = currentElement(folder, record, readable);
    Holding holding = Holding::kOther;
    // The record's text is tested before the replaced one, so a write that left the element's text
    // as it was counts as already in the file.
    if (readable && element == record.text) {
        holding = Holding::kRecord;
    } else if (readable && record.replacedKnown && element == record.replaced) {
        // For a record that was new when written, `replaced` is none, and a file without the
        // element gives none too. The two empty optionals compare equal, so the write counts as
        // still to be done and not as a conflict.
        holding = Holding::kReplaced;
    }
    if (holding == Holding::kOther || !record.content || record.contentFile.empty()) {
        return holding;
    }
    differing = record.contentFile + ": the content of " + record.kind + " " + record.id + ",";
    const std::optional<std::string> digest = currentContentDigest(folder, record, readable);
    // The content is already the record's, so the element's state decides: done if the element is
    // the record's too, still to be written if it is the replaced one.
    if (readable && digest == contentDigest(*record.content)) {
        return holding;
    }
    // The old content outweighs an element that is already new. mirrorWrittenRecord writes the
    // element first and the content second, so a write cut off between them leaves exactly this
    // state, and the whole record is then laid over and mirrored again.
    if (readable && record.replacedKnown && digest == record.contentReplaced) {
        return Holding::kReplaced;
    }
    return Holding::kOther;
}

const char* const kChoosing =
    "to keep the files' text, start with --resolve files (or delete writes.sqlite with its -wal and -shm files); "
    "to lay the journal's records over them, start with --resolve journal";

// Reads the folder's journal: the records its files do not hold yet are laid over the
// catalogue; a journal of another folder, or a record whose file changed since, is an error
// unless the choice says which text stays.
void readJournal(const HeldCatalogue& folder, JournalChoice choice, Catalogue& c, std::set<std::string>& contentKnown,
                 JournalSettlement& settlement, std::vector<std::string>& errors)
{
    // Only a definite absence ends the function quietly. If the status fails for another reason,
    // the journal is still opened, so that the trouble is reported and pending records are not
    // passed over.
    struct stat status {};
    // A link leading nowhere is no journal; one leading to a file is refused as it is opened.
    if (!folder.status(WrittenRecords::kFileName, status, true) && errno == ENOENT) {
        return;
    }
    std::string error;
    std::unique_ptr<WrittenRecords> journal = WrittenRecords::open(folder, false, error);
    std::vector<WrittenRecord> records;
    if (!journal || !journal->readAll(records, error)) {
        errors.push_back(error);
        return;
    }
    // Set only once the journal has been opened and read in full; settleCatalogueFolder leaves the
    // journal alone without it.
    settlement.present = true;
    const std::string journalName = std::string(WrittenRecords::kFileName);
    const std::optional<std::string> named = journal->folderIdentity();
    const std::optional<std::string> own = folderIdentityOf(folder);
    // A journal that names no folder is taken as this folder's. One that names a folder counts as
    // foreign also when this folder has no identity at all, since a value never equals an empty
    // optional.
    if (named && named != own) {
        if (records.empty()) {
            // Nothing of it waits for a file (a folder copied without .karn-sim, a journal
            // whose writes are all in their files): it becomes this folder's; ids it held for
            // another folder's saves are not held here.
            settlement.foreign = true;
        } else if (choice == JournalChoice::kAsk) {
            errors.push_back(journalName + ": the journal of another catalogue folder" +
                             (own ? std::string(" (it was not made in this one)")
                                  : std::string(" or of this one copied without its .karn-sim folder (this folder has "
                                                "no identity, .karn-sim/identity, to tell which)")) +
                             ", holding " + std::to_string(records.size()) + " records; nothing was changed; " +
                             kChoosing);
            return;
        } else {
            settlement.foreign = true;
            settlement.notices.push_back(journalName + ": the journal of another catalogue folder, holding " +
                                         std::to_string(records.size()) + " records, becomes this folder's");
        }
        for (const auto& [id, holder] : journal->held()) {
            settlement.notices.push_back(journalName + ": the id " + id + " held for " + holder +
                                         " in another folder is held no more");
        }
    }
    std::vector<std::string> changed;
    for (WrittenRecord& record : records) {
        std::string differing = record.file + ": " + record.kind + " " + record.id;
        // The files of this folder say nothing about a foreign journal's writes, so they are not
        // compared and each record is a conflict for `choice` to settle. `differing` is filled
        // beforehand because holdingOf is not called in that case.
        const Holding holding = settlement.foreign ? Holding::kOther : holdingOf(folder, record, differing);
        const bool conflict = holding == Holding::kOther;
        if (conflict && choice == JournalChoice::kFiles) {
            settlement.notices.push_back("--resolve files: " + differing + " keeps the files' text; its record in " +
                                         journalName + " is dropped");
        } else if (conflict && choice == JournalChoice::kJournal) {
            settlement.notices.push_back("--resolve journal: " + differing + " is overwritten by its record in " +
                                         journalName);
        }
        // The loop goes on after a conflict so that one start names all the changed records. As
        // `changed` then becomes an error, loadCatalogue returns before contents and validation.
        if (conflict && choice == JournalChoice::kAsk) {
            changed.push_back(differing +
                              (record.replacedKnown ? " holds neither what the write in writes.sqlite replaced nor "
                                                      "its record"
                                                    : " does not hold its record in writes.sqlite (a journal of the "
                                                      "earlier form, which did not say what its writes replaced)"));
            continue;
        }
        // Laid over in two cases: the file still holds what the write replaced, or the user chose
        // the journal. A record the file already holds needs neither step, and with the choice of
        // files a conflicting record is left out of the catalogue.
        if (holding == Holding::kReplaced || (conflict && choice == JournalChoice::kJournal)) {
            overlayWrittenRecord(record, c, contentKnown, errors);
            settlement.toMirror.push_back(record);
        }
        // Dropped and already mirrored records are listed here too, because this is the list that
        // settling passes to the journal. The move must stay last: the overlay and the copy for
        // toMirror need the record whole.
        settlement.read.push_back(std::move(record));
    }
    if (!changed.empty()) {
        errors.insert(errors.end(), changed.begin(), changed.end());
        errors.push_back(std::string(WrittenRecords::kFileName) + ": nothing was changed; " + kChoosing);
    }
}

}  // namespace

CatalogueLoad loadCatalogue(const fs::path& folder, JournalChoice choice)
{
    // A folder that cannot be opened gives an empty catalogue with one error, so callers test
    // `errors` in the same way for both overloads.
    std::string error;
    const std::shared_ptr<const HeldCatalogue> held = HeldCatalogue::open(folder, error);
    if (!held) {
        CatalogueLoad load;
        load.errors.push_back(error);
        return load;
    }
    return loadCatalogue(*held, choice);
}

CatalogueLoad loadCatalogue(const HeldCatalogue& folder, JournalChoice choice)
{
    CatalogueLoad load;
    Catalogue& c = load.catalogue;
    MainFile main{c};
    TypesFile types{c};
    AttributesFile attributes{c};
    VersionsFile versions{c};
    WorkflowFile workflow{c};
    LayoutFile layout{c};
    // The main file alone must exist. Errors are gathered across all the files without stopping,
    // so one load reports the faults of each.
    readFile(folder, kMainFile, "catalogue", true, main, load.errors);
    readFile(folder, "types.xml", "types", false, types, load.errors);
    readFile(folder, "attributes.xml", "attributes", false, attributes, load.errors);
    readFile(folder, "versions.xml", "versions", false, versions, load.errors);
    readFile(folder, "workflow.xml", "workflow", false, workflow, load.errors);
    readFile(folder, "layout.xml", "layout", false, layout, load.errors);

    std::vector<std::string> objectFiles;
    // Both folders are named because the listing is not followed downwards: the inner folder turns
    // up among the entries of the outer one as a directory and is not a plain file.
    for (const std::string objects : {std::string("objects"), std::string(kWrittenFolder)}) {
        for (const auto& [name, type] : folder.entries(objects)) {
            const std::string relative = objects + "/" + name;
            struct stat status {};
            // A plain file as the folder lists it; a name whose type it does not tell is looked at,
            // as is a link in a folder read alone, which is read where it leads.
            const bool plain = type == DT_REG || ((type == DT_UNKNOWN || (type == DT_LNK && !folder.keepsWrites())) &&
                                                  folder.status(relative, status, true) && S_ISREG(status.st_mode));
            // The length test leaves out a file called just ".xml", and it keeps size() - 4 from
            // wrapping below zero for shorter names.
            if (plain && name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0) {
                objectFiles.push_back(relative);
            }
        }
    }
    // A directory lists its names in no fixed order. Sorting makes the order of objects, and which
    // file is blamed for a duplicate id, the same on each load.
    std::sort(objectFiles.begin(), objectFiles.end());
    for (const std::string& name : objectFiles) {
        ObjectsFile file;
        // Required, since the name was just listed: a file that vanishes between the listing and
        // the read is an error and does not silently lose its objects.
        readFile(folder, name, "objects", true, file, load.errors);
        for (CatalogueObject& object : file.objects) {
            object.sourceFile = name;
            // Copied first because the object is moved into the call, and the message still needs
            // the id afterwards.
            const std::string id = object.id;
            if (!c.addObject(std::move(object))) {
                load.errors.push_back(name + ": object " + id + " is defined twice");
            }
        }
    }
    std::set<std::string> contentKnown;
    // Must follow the XML files, whose tasks and objects the records replace, and come before
    // loadContents, which needs contentKnown and the content paths the overlay may have changed.
    readJournal(folder, choice, c, contentKnown, load.journal, load.errors);
    // With a file unread or a conflict open the catalogue is incomplete, and validating it would
    // add errors that merely follow from the first ones.
    if (!load.errors.empty()) {
        return load;
    }
    loadContents(folder, c, contentKnown, load.errors);
    validateCatalogue(c, load.errors);
    return load;
}

// The order of the result is part of the contract: six section files first, then the object files.
// saveCatalogue matches its flags to the sections by position.
std::vector<std::pair<std::string, std::string>> renderCatalogue(const Catalogue& catalogue)
{
    Catalogue& c = const_cast<Catalogue&>(catalogue);  // the writer only reads
    MainFile main{c};
    TypesFile types{c};
    AttributesFile attributes{c};
    VersionsFile versions{c};
    WorkflowFile workflow{c};
    LayoutFile layout{c};
    std::vector<std::pair<std::string, std::string>> files;
    files.emplace_back(kMainFile, render("catalogue", main));
    files.emplace_back("types.xml", render("types", types));
    files.emplace_back("attributes.xml", render("attributes", attributes));
    files.emplace_back("versions.xml", render("versions", versions));
    files.emplace_back("workflow.xml", render("workflow", workflow));
    files.emplace_back("layout.xml", render("layout", layout));
    for (auto& [name, file] : objectsByFile(catalogue)) {
        files.emplace_back(name, render("objects", file));
    }
    return files;
}

bool saveCatalogue(const Catalogue& catalogue, const fs::path& folder, std::string& error)
{
    const std::shared_ptr<const HeldCatalogue> held = HeldCatalogue::openOwn(folder, error);
    return held && saveCatalogue(catalogue, *held, error);
}

bool saveCatalogue(const Catalogue& catalogue, const HeldCatalogue& folder, std::string& error)
{
    // One flag for each section file, in the order renderCatalogue returns them. The first is
    // fixed at true because loading requires catalogue.xml; a new section needs an entry here at
    // the same position.
    const bool sectionFilled[] = {
        true,
        !catalogue.objectTypes.empty() || !catalogue.userTypes.empty() || !catalogue.referenceTypes.empty() ||
            !catalogue.tableTypes.empty(),
        !catalogue.attributes.empty() || !catalogue.transformations.empty() || !catalogue.groups.empty(),
        !catalogue.versions.empty(),
        !catalogue.tasks.empty(),
        !catalogue.mountSettings.empty() || !catalogue.planStates.empty() || !catalogue.tableMounts.empty(),
    };
    const auto files = renderCatalogue(catalogue);
    for (size_t i = 0; i < files.size(); ++i) {
        const auto& [name, bytes] = files[i];
        // Entries past the six flags are object files, which exist only if they have an object.
        // Index 3 asks whether there are versions, while index 6 is the first object file and is
        // always written.
        const bool filled = i >= std::size(sectionFilled) || sectionFilled[i];
        struct stat status {};
        // An empty section is skipped only if it has no file. If the file is there it is rewritten
        // empty, or its old records would come back at the next load.
        if (!filled && !folder.status(name, status)) {
            continue;
        }
        if (!writeFileIfChanged(folder, name, bytes, error)) {
            return false;
        }
    }
    // An empty path means there is no content file and counts as success. On failure the message
    // goes to the caller's `error` through the capture, so the loops below need only return false.
    auto writeContent = [&](const std::string& relative, const Bytes& content, const std::string& owner) {
        if (relative.empty()) {
            return true;
        }
        std::optional<std::string> safe = safeRelativePath(relative);
        if (!safe) {
            error = owner + ": file \"" + relative + "\" is not a path inside the catalogue folder";
            return false;
        }
        return writeFileIfChanged(folder, *safe, std::string(content.begin(), content.end()), error);
    };
    for (const ObjectType& type : catalogue.objectTypes) {
        if (!writeContent(type.iconFile, type.icon, "object type " + type.id)) {
            return false;
        }
    }
    for (const UserType& type : catalogue.userTypes) {
        if (!writeContent(type.iconFile, type.icon, "user type " + type.id)) {
            return false;
        }
    }
    for (const CatalogueObject& object : catalogue.objects()) {
        if (!writeContent(object.file, object.content, "object " + object.id)) {
            return false;
        }
    }
    return true;
}


// An object keeps the file it came from. For a new one the path is made from its id: "a/b 1" gives
// objects/written/a_b_1.xml. Ids such as "a.b" and "a_b" lead to the same name; they then share
// the file, where records are told apart by id and not by file name.
std::string objectFileOf(const CatalogueObject& object)
{
    if (!object.sourceFile.empty()) {
        return object.sourceFile;
    }
    std::string name;
    for (char c : object.id) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can have for bytes above 127.
        name.push_back(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_');
    }
    // A file name holds at most 255 bytes: a longer id keeps its start and a digest of the whole.
    constexpr size_t kLongestName = 200;
    // The result is at most 200 + 1 + 12 = 213 bytes, or 217 with ".xml". The digest is taken from
    // the original id, so long ids that agree in their first 200 characters, or differ only in
    // replaced ones, still get separate names.
    if (name.size() > kLongestName) {
        name = name.substr(0, kLongestName) + "-" + contentDigest(object.id).substr(0, 12);
    }
    return std::string(kWrittenFolder) + "/" + (name.empty() ? std::string("object") : name) + ".xml";
}

// Says nothing yet about what the write replaces; noteWhatRecordReplaces adds that from the
// folder.
WrittenRecord writtenRecordOf(const CatalogueObject& object)
{
    ObjectsFile file;
    file.objects.push_back(object);
    WrittenRecord record;
    record.kind = "object";
    record.id = object.id;
    record.file = objectFileOf(object);
    record.text = renderRecord("objects", file);
    // An object that names a file gets content even when it has no bytes, so an emptied file is
    // written as empty. Without a file name the optional stays unset, and writeContentOf has
    // nothing to do.
    if (!object.file.empty()) {
        record.contentFile = object.file;
        record.content = std::string(object.content.begin(), object.content.end());
    }
    return record;
}

// The scratch catalogue holds this one task, because WorkflowFile refers to a catalogue and
// renders all of its tasks.
WrittenRecord writtenRecordOf(const Task& task)
{
    Catalogue one;
    one.tasks.push_back(task);
    WorkflowFile file{one};
    WrittenRecord record;
    record.kind = "task";
    record.id = task.id;
    record.file = "workflow.xml";
    record.text = renderRecord("workflow", file);
    return record;
}

namespace {

// The file's text with the record in it: `existing` is what the file holds (none: no file).
std::optional<std::string> textWithRecord(const std::optional<std::string>& existing, const WrittenRecord& record,
                                          std::string& error)
{
    const std::string root = rootOfRecord(record.kind);
    // A file of no bytes is treated like a missing one, since it has no root element to put the
    // record into.
    if (!existing || existing->empty()) {
        // No file yet: the file holds the record alone.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">\n  " + record.text + "\n</" + root + ">\n";
    }
    // No result means the place for the record was not found; the callers then write nothing and
    // the file keeps its text.
    std::optional<std::string> text = spliceRecord(*existing, elementOfRecord(record.kind), record.id, record.text);
    if (!text) {
        error = record.file + ": cannot find where record " + record.id + " goes";
    }
    return text;
}

bool writeContentOf(const HeldCatalogue& folder, const WrittenRecord& record, std::string& error)
{
    if (!record.content || record.contentFile.empty()) {
        return true;
    }
    const std::optional<std::string> content = safeRelativePath(record.contentFile);
    if (!content) {
        error = "object " + record.id + ": file \"" + record.contentFile + "\" is not a path inside the catalogue folder";
        return false;
    }
    return writeFileIfChanged(folder, *content, *record.content, error);
}

// What the file holds now; none when there is none. False when it is there but cannot be read.
bool currentFileText(const HeldCatalogue& folder, const std::string& relative, std::optional<std::string>& text,
                     std::string& error)
{
    text.reset();
    std::string bytes;
    if (!readFileBytes(folder, relative, bytes, error)) {
        // An absent file is a success with `text` left none, which textWithRecord turns into a new
        // file. `error` may hold the read's message even then, so it counts only when the result
        // is false.
        return errno == ENOENT;
    }
    text = std::move(bytes);
    return true;
}

}  // namespace

bool mirrorWrittenRecord(const HeldCatalogue& folder, const WrittenRecord& record, std::string& error)
{
    const std::optional<std::string> file = safeRelativePath(record.file);
    if (!file) {
        error = record.kind + " " + record.id + ": file \"" + record.file + "\" is not a path inside the catalogue folder";
        return false;
    }
    std::optional<std::string> existing;
    if (!currentFileText(folder, *file, existing, error)) {
        return false;
    }
    const std::optional<std::string> text = textWithRecord(existing, record, error);
    // The element goes first and the content after it, each step only if the one before succeeded.
    // holdingOf recognises the state between the two, so this order should not be changed without
    // it.
    return text && writeFileIfChanged(folder, *file, *text, error) && writeContentOf(folder, record, error);
}

std::vector<WrittenRecord> mirrorWrittenRecords(const HeldCatalogue& folder, const std::vector<WrittenRecord>& records,
                                                const std::function<void(std::string_view)>& step,
                                                std::vector<std::string>& problems)
{
    // The files in the order their first record came, each with its records.
    std::vector<std::string> order;
    // Grouped so that each file is read and written once however many of its records changed. The
    // pointers refer into `records`, which must stay unchanged during the call.
    std::map<std::string, std::vector<const WrittenRecord*>> byFile;
    for (const WrittenRecord& record : records) {
        auto [it, added] = byFile.try_emplace(record.file);
        if (added) {
            order.push_back(record.file);
        }
        it->second.push_back(&record);
    }
    std::vector<WrittenRecord> mirrored;
    for (const std::string& name : order) {
        const std::vector<const WrittenRecord*>& held = byFile[name];
        if (step) {
            step("file " + name);
        }
        std::string error;
        const std::optional<std::string> file = safeRelativePath(name);
        std::optional<std::string> text;
        bool ok = file.has_value() && currentFileText(folder, *file, text, error);
        if (!file) {
            error = "file \"" + name + "\" is not a path inside the catalogue folder";
        }
        for (const WrittenRecord* record : held) {
            if (!ok) {
                break;
            }
            // Each record goes into the text the previous one produced, so of two records with the
            // same id the later one stays. Nothing reaches the disk until all have been placed.
            text = textWithRecord(text, *record, error);
            ok = text.has_value();
        }
        ok = ok && writeFileIfChanged(folder, *file, *text, error);
        for (const WrittenRecord* record : held) {
            // The records of a file stand or fall together up to here: if one could not be placed
            // or the file not written, each of them is reported with that same error and its
            // content is not touched.
            if (!ok) {
                problems.push_back(record->kind + " " + record->id + ": " + error);
                continue;
            }
            if (record->content && !record->contentFile.empty() && step) {
                step("file " + record->contentFile);
            }
            std::string contentError;
            // Contents are separate files, so a failure here concerns this record alone. Its
            // element is already written, but it is left out of `mirrored`, which lists just the
            // records that are wholly in the folder.
            if (writeContentOf(folder, *record, contentError)) {
                mirrored.push_back(*record);
            } else {
                problems.push_back(record->kind + " " + record->id + ": " + contentError);
            }
        }
    }
    return mirrored;
}

// Has to run before the record's text is written to its file, as it takes what the file holds at
// that moment for the old text. When it returns false the record is only partly filled in and must
// not be used.
bool noteWhatRecordReplaces(const HeldCatalogue& folder, WrittenRecord& record, std::string& error)
{
    bool readable = true;
    record.replacedKnown = true;
    record.replaced = currentElement(folder, record, readable);
    if (!readable) {
        error = folder.pathOf(record.file) +
                " cannot be read where the start found it (a link or another folder put on its way, a file that "
                "no longer parses, or one another user may write): nothing of the write is kept";
        return false;
    }
    record.contentReplaced.reset();
    if (record.content && !record.contentFile.empty()) {
        // Keeps a digest and not the old bytes. If there is no content file yet the digest is
        // none, which holdingOf later matches with a file that is still absent.
        record.contentReplaced = currentContentDigest(folder, record, readable);
        if (!readable) {
            error = folder.pathOf(record.contentFile) +
                    " cannot be read where the start found it (a link or another folder put on its way, or a file "
                    "another user may write): nothing of the write is kept";
            return false;
        }
    }
    return true;
}

bool settleCatalogueFolder(const fs::path& folder, const JournalSettlement& journal,
                           const std::function<void(std::string_view)>& step, std::string& error)
{
    const std::shared_ptr<const HeldCatalogue> held = HeldCatalogue::openOwn(folder, error);
    return held && settleCatalogueFolder(*held, journal, step, error);
}

// The order protects the pending writes: records are mirrored, then files found complete are
// synced, and only then does the journal let go. Any failure returns before that last step, so the
// records are still there for the next start.
bool settleCatalogueFolder(const HeldCatalogue& folder, const JournalSettlement& journal,
                           const std::function<void(std::string_view)>& step, std::string& error)
{
    auto at = [&](std::string_view name) {
        if (step) {
            step(name);
        }
    };
    at("temporary");
    clearTemporaryFiles(folder);
    if (!journal.present) {
        return true;
    }
    // Files the first loop wrote need no second sync, and a file shared by several records is
    // synced once. The empty name a record without content adds here does no harm, as the second
    // loop skips empty names.
    std::set<std::string> written;
    for (const WrittenRecord& record : journal.toMirror) {
        at("file " + record.file);
        if (!mirrorWrittenRecord(folder, record, error)) {
            return false;
        }
        written.insert(record.file);
        written.insert(record.contentFile);
    }
    // A file found holding its record may hold it only in memory, renamed into place by a
    // write that died before its folder was synced: synced before the record leaves.
    for (const WrittenRecord& record : journal.read) {
        for (const std::string& name : {record.file, record.contentFile}) {
            const std::optional<std::string> file = name.empty() ? std::nullopt : safeRelativePath(name);
            // The tests run in this order on purpose: a path that is empty or leads outside is
            // skipped, insert tells whether the file is still to be done, and only then is it
            // synced.
            if (file && written.insert(name).second && !syncKeptFile(folder, *file, error)) {
                return false;
            }
        }
    }
    at("retire");
    // Needed before settling, as the journal is given the identity it belongs to from now on. An
    // empty string means that the identity could neither be found nor made.
    const std::string identity = ensureFolderIdentity(folder, error);
    if (identity.empty()) {
        return false;
    }
    // Opened anew, because readJournal closed its own handle when it returned; between loading and
    // settling the state is carried by JournalSettlement alone.
    std::unique_ptr<WrittenRecords> records = WrittenRecords::open(folder, false, error);
    return records && records->settle(journal.read, identity, journal.foreign, error);
}

}  // namespace karnsim
