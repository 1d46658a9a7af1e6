#include "tools/karn-sim/CatalogueStore.h"

#include "tools/karn-sim/CatalogueFolder.h"
#include "tools/karn-sim/FileUtil.h"
#include "tools/karn-sim/HeldCatalogue.h"
#include "tools/karn-sim/XmlDocument.h"

#include <libxml/entities.h>

#include <iostream>
#include <optional>
#include <set>

namespace karnsim {

namespace {

// What the write put in place of the reference to the entity of that name, as the file (parsed
// as the loader parses it, its own document type read, nothing outside it) declares it.
std::string writtenInPlaceOf(const xmlDoc* doc, const std::string& name)
{
    const xmlEntity* entity = doc == nullptr ? nullptr
                                             : xmlGetDocEntity(const_cast<xmlDoc*>(doc),
                                                               reinterpret_cast<const xmlChar*>(name.c_str()));
    if (entity == nullptr) {
        return "an entity the file does not declare, served as nothing";
    }
    if (entity->etype == XML_INTERNAL_GENERAL_ENTITY) {
        return "an internal entity, written out as its text";
    }
    return "an external entity, never read, as nothing";
}

// Each entity reference (but the five XML predefines and character references) that the
// record's element held in its file and the record written in its place no longer holds, said
// on standard error naming the file: the write replaces the whole element with what karn-sim
// served, an internal entity's text spelled out and an external entity, never read, as nothing.
void tellEntityReferencesWrittenOut(const HeldCatalogue& folder, const WrittenRecord& record)
{
    if (!record.replaced) {
        return;
    }
    const std::string& held = *record.replaced;
    std::set<std::string> told;
    // Read once, at the first reference told: the file still holds what the write replaces.
    std::optional<XmlParseResult> file;
    for (size_t at = held.find('&'); at != std::string::npos; at = held.find('&', at + 1)) {
        const size_t end = held.find(';', at);
        if (end == std::string::npos) {
            break;
        }
        const std::string reference = held.substr(at, end - at + 1);
        static const std::set<std::string> kPredefined{"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
        if (reference.size() < 3 || reference[1] == '#' || kPredefined.count(reference) != 0 ||
            reference.find_first_of(" <>&\"'", 1) != std::string::npos || reference.size() > 3 + 64 ||
            record.text.find(reference) != std::string::npos || !told.insert(reference).second) {
            continue;
        }
        if (!file) {
            std::string bytes;
            std::string unread;
            file = readFileBytes(folder, record.file, bytes, unread) ? parseXml(bytes, record.file) : XmlParseResult{};
        }
        std::cerr << "karn-sim: " << record.file << ": " << record.kind << " " << record.id << " held the entity reference "
                  << reference << ", which the write replaces with what karn-sim served ("
                  << writtenInPlaceOf(file->doc.get(), reference.substr(1, reference.size() - 2)) << ")\n";
    }
}

}  // namespace

CatalogueStore::CatalogueStore(Catalogue catalogue, std::shared_ptr<const HeldCatalogue> folder, bool persist)
    : fCatalogue(std::move(catalogue)), fFolder(std::move(folder)), fPersist(persist)
{
    fCatalogue.takeChanges();
}

CatalogueStore::~CatalogueStore() = default;

bool CatalogueStore::modify(const std::function<void(Catalogue&)>& change, std::string* error)
{
    std::unique_lock lock(fMutex);
    // Readers wait for the lock: they see the change only once it is kept, or never.
    const bool keeping = persists();
    if (keeping) {
        fCatalogue.beginUndo();
    }
    change(fCatalogue);
    Catalogue::Changes changes = fCatalogue.takeChanges();
    if (!keeping || changes.empty()) {
        fCatalogue.endUndo();
        return true;
    }
    std::string message;
    if (keep(std::move(changes), message)) {
        fCatalogue.endUndo();
        return true;
    }
    fCatalogue.undo();
    if (error != nullptr) {
        *error = message;
    }
    return false;
}

bool CatalogueStore::keep(Catalogue::Changes changes, std::string& error)
{
    std::vector<WrittenRecord> records;
    for (const std::string& id : changes.objects) {
        if (CatalogueObject* object = fCatalogue.findObject(id)) {
            // A new object keeps the file it is first written to.
            object->sourceFile = objectFileOf(*object);
            records.push_back(writtenRecordOf(*object));
        }
    }
    for (const std::string& id : changes.tasks) {
        if (const Task* task = fCatalogue.findTask(id)) {
            records.push_back(writtenRecordOf(*task));
        }
    }
    auto step = [&](std::string_view name) {
        if (fStep) {
            fStep(name);
        }
    };
    for (WrittenRecord& record : records) {
        if (!noteWhatRecordReplaces(*fFolder, record, error)) {
            return false;
        }
    }
    step("commit");
    if (!fRecords) {
        fRecords = WrittenRecords::open(*fFolder, true, error);
        if (!fRecords) {
            return false;
        }
    }
    if (!fRecords->commit(records, error)) {
        return false;
    }
    for (const WrittenRecord& record : records) {
        tellEntityReferencesWrittenOut(*fFolder, record);
    }
    // Committed (and synced), the write is kept: a file that falls behind now is brought up
    // to it at the next start, where its record stays in the journal until then. A record
    // leaves the journal only once its files and their folders are synced.
    std::vector<std::string> problems;
    const std::vector<WrittenRecord> mirrored = mirrorWrittenRecords(*fFolder, records, step, problems);
    for (const std::string& problem : problems) {
        std::cerr << "karn-sim: " << problem << " (the write is kept; the file follows at the next start)\n";
    }
    step("retire");
    std::string problem;
    if (!fRecords->retire(mirrored, problem)) {
        std::cerr << "karn-sim: " << problem << " (the files hold the write; the next start retires it)\n";
    }
    step("kept");
    return true;
}

}  // namespace karnsim
