#pragma once

// Reading a catalogue folder into memory and writing it back (CATALOGUE.md gives the format).
// Failures come back as messages ("file:line: text"); nothing is thrown.

#include "tools/karn-sim/CatalogueModel.h"
#include "tools/karn-sim/HeldCatalogue.h"
#include "tools/karn-sim/WrittenRecords.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace karnsim {

// What a start does with a record of the journal whose file no longer holds what the write
// replaced (a keeper's edit, a file restored), and with a journal of another folder: ask (the
// start stops, naming each), keep the files' text (the records leave the journal), or lay the
// journal's records over the files.
enum class JournalChoice { kAsk, kFiles, kJournal };

// What a start does to the folder's journal once it holds the folder and its port.
struct JournalSettlement {
    bool present = false;
    bool foreign = false;  // the journal named another folder, and the choice was made
    std::vector<WrittenRecord> toMirror;  // records the files are to be brought up to
    std::vector<WrittenRecord> read;      // every record read: all leave the journal
    // What a --resolve start drops or overwrites, one line each, told before it acts.
    std::vector<std::string> notices;
};

struct CatalogueLoad {
    Catalogue catalogue;
    std::vector<std::string> errors;  // empty when the folder was read and is consistent
    JournalSettlement journal;
    bool ok() const { return errors.empty(); }
};

// Reads catalogue.xml, types.xml, attributes.xml, versions.xml, workflow.xml, layout.xml,
// objects/*.xml and objects/written/*.xml (every file but catalogue.xml is optional), lays the
// records of writes.sqlite that its files do not hold yet over them, then reads the content
// files they name (but the content a written record brought), then checks that every id they
// use is defined. A journal of another folder, or a record whose file holds neither the record
// nor what its write replaced, is an error naming it, unless `choice` says which text stays.
// Changes nothing in the folder.
CatalogueLoad loadCatalogue(const HeldCatalogue& folder, JournalChoice choice = JournalChoice::kAsk);
// The same for the folder at the path, read as HeldCatalogue::open reads it.
CatalogueLoad loadCatalogue(const std::filesystem::path& folder, JournalChoice choice = JournalChoice::kAsk);

// The start's changes to a folder it loaded, once it holds the folder and its port: clears
// karn-sim's temporary files, brings the files up to the journal's records and retires them.
// `step` is called with the name of each step before it ("temporary", "file <name>",
// "retire"); tests stop the process there.
bool settleCatalogueFolder(const HeldCatalogue& folder, const JournalSettlement& journal,
                           const std::function<void(std::string_view)>& step, std::string& error);
// The same for the folder at the path, held as HeldCatalogue::openOwn holds it.
bool settleCatalogueFolder(const std::filesystem::path& folder, const JournalSettlement& journal,
                           const std::function<void(std::string_view)>& step, std::string& error);

// Writes the catalogue files, and the icons and object content whose bytes differ from their file.
// Each file is replaced atomically and only when its bytes change. Files whose section is empty
// and that do not exist yet are not created. Returns false with a message on the first failure.
bool saveCatalogue(const Catalogue& catalogue, const HeldCatalogue& folder, std::string& error);
// The same for the folder at the path, held as HeldCatalogue::openOwn holds it.
bool saveCatalogue(const Catalogue& catalogue, const std::filesystem::path& folder, std::string& error);

// The catalogue file an object is kept in: the one it came from, or for an object a write
// created, "objects/written/<id>.xml".
std::string objectFileOf(const CatalogueObject& object);

// The record of a changed object (with its content, when it has a file) or task.
WrittenRecord writtenRecordOf(const CatalogueObject& object);
WrittenRecord writtenRecordOf(const Task& task);

// Notes in the record what its write replaces in the folder's files; false, with a message
// naming the file, when a file it replaces cannot be read (a link put in its place, a folder on
// its way moved away or swapped for a link): what it replaces is then unknown.
bool noteWhatRecordReplaces(const HeldCatalogue& folder, WrittenRecord& record, std::string& error);

// Brings the record's file, and its content file, up to the record: only the record's element
// in its file is replaced (or added), every other byte stays; a file that does not exist yet
// is made holding the record alone.
bool mirrorWrittenRecord(const HeldCatalogue& folder, const WrittenRecord& record, std::string& error);

// Brings the files up to the records of one write: each catalogue file is written once with
// all of its records spliced in, then each content file. `step` is called before each file is
// written ("file <name>"). Answers the records whose files (the record's and its content's)
// are now synced; each one that could not be written adds a message to `problems`.
std::vector<WrittenRecord> mirrorWrittenRecords(const HeldCatalogue& folder,
                                                const std::vector<WrittenRecord>& records,
                                                const std::function<void(std::string_view)>& step,
                                                std::vector<std::string>& problems);

// The folder's catalogue files as they would be written, name -> bytes (for comparisons).
std::vector<std::pair<std::string, std::string>> renderCatalogue(const Catalogue& catalogue);

}  // namespace karnsim
