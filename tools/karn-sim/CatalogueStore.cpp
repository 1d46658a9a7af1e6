#include "tools/karn-sim/CatalogueStore.h"

#include "tools/karn-sim/CatalogueFolder.h"

#include <iostream>

namespace karnsim {

CatalogueStore::CatalogueStore(Catalogue catalogue, std::filesystem::path folder, bool persist)
    : fCatalogue(std::move(catalogue)), fFolder(std::move(folder)), fPersist(persist)
{
    fCatalogue.takeChanges();
}

CatalogueStore::~CatalogueStore() = default;

bool CatalogueStore::modify(const std::function<void(Catalogue&)>& change, std::string* error)
{
    std::unique_lock lock(fMutex);
    change(fCatalogue);
    Catalogue::Changes changes = fCatalogue.takeChanges();
    if (!persists() || changes.empty()) {
        return true;
    }
    std::string message;
    if (keep(std::move(changes), message)) {
        return true;
    }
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
        noteWhatRecordReplaces(fFolder, record);
    }
    step("commit");
    if (!fRecords) {
        fRecords = WrittenRecords::open(fFolder, true, error);
        if (!fRecords) {
            return false;
        }
    }
    if (!fRecords->commit(records, error)) {
        return false;
    }
    // Committed, the write is kept: a file that falls behind now is brought up to it at the
    // next start, where its record stays in the journal until then.
    std::vector<WrittenRecord> mirrored;
    for (const WrittenRecord& record : records) {
        step("file " + record.file);
        std::string problem;
        if (mirrorWrittenRecord(fFolder, record, problem)) {
            mirrored.push_back(record);
        } else {
            std::cerr << "karn-sim: " << problem << " (the write is kept; the file follows at the next start)\n";
        }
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
