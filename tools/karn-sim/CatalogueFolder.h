#pragma once

// Reading a catalogue folder into memory and writing it back (CATALOGUE.md gives the format).
// Failures come back as messages ("file:line: text"); nothing is thrown.

#include "tools/karn-sim/CatalogueModel.h"
#include "tools/karn-sim/WrittenRecords.h"

#include <filesystem>
#include <string>
#include <vector>

namespace karnsim {

struct CatalogueLoad {
    Catalogue catalogue;
    std::vector<std::string> errors;  // empty when the folder was read and is consistent
    bool ok() const { return errors.empty(); }
};

// Reads catalogue.xml, types.xml, attributes.xml, versions.xml, workflow.xml, layout.xml,
// objects/*.xml and objects/written/*.xml (every file but catalogue.xml is optional), lays the
// records of writes.sqlite over them, then reads the content files they name (but the content
// a written record brought), then checks that every id they use is defined.
CatalogueLoad loadCatalogue(const std::filesystem::path& folder);

// Writes the catalogue files, and the icons and object content whose bytes differ from their file.
// Each file is replaced atomically and only when its bytes change. Files whose section is empty
// and that do not exist yet are not created. Returns false with a message on the first failure.
bool saveCatalogue(const Catalogue& catalogue, const std::filesystem::path& folder, std::string& error);

// The catalogue file an object is kept in: the one it came from, or for an object a write
// created, "objects/written/<id>.xml".
std::string objectFileOf(const CatalogueObject& object);

// The record of a changed object (with its content, when it has a file) or task.
WrittenRecord writtenRecordOf(const CatalogueObject& object);
WrittenRecord writtenRecordOf(const Task& task);

// Brings the record's file, and its content file, up to the record: only the record's element
// in its file is replaced (or added), every other byte stays; a file that does not exist yet
// is made holding the record alone.
bool mirrorWrittenRecord(const std::filesystem::path& folder, const WrittenRecord& record, std::string& error);

// After a crash: removes the temporary files of replacements the process did not finish and
// brings the XML and content files up to every written record.
bool recoverCatalogueFolder(const std::filesystem::path& folder, std::string& error);

// The folder's catalogue files as they would be written, name -> bytes (for comparisons).
std::vector<std::pair<std::string, std::string>> renderCatalogue(const Catalogue& catalogue);

}  // namespace karnsim
