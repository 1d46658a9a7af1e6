#pragma once

// The journal of a catalogue folder ("writes.sqlite"): the records writes changed that its XML
// files may not hold yet. A write commits the records it changed in one transaction, so that
// it is kept whole or not at all, whatever moment the process dies; the files are then brought
// up to them and the records retired. Each record says what it replaced in its file, and the
// journal names the folder it belongs to (CatalogueOwnFiles.h), so that a start lays a record
// over a file only where the file still holds what the write replaced.
//
// It also holds the ids handed out for documents not stored yet (DocumentIdReservations.h).

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace karnsim {
class HeldCatalogue;
}

namespace karnsim {

struct WrittenRecord {
    std::string kind;  // "object" or "task"
    std::string id;
    std::string file;  // the catalogue file that holds the record, relative to the folder
    std::string text;  // the record's element as that file holds it
    // The object's content and where in the folder it lives, when it has content.
    std::string contentFile;
    std::optional<std::string> content;
    // What the write replaced: the record's element as its file held it (none: not there), and
    // the digest of the content file's bytes (none: no such file). A journal of the earlier
    // form did not say (`replacedKnown` false).
    bool replacedKnown = true;
    std::optional<std::string> replaced;
    std::optional<std::string> contentReplaced;
};

// The digest a record keeps of the content it replaced.
std::string contentDigest(std::string_view bytes);

class WrittenRecords {
public:
    static constexpr const char* kFileName = "writes.sqlite";

    ~WrittenRecords();
    WrittenRecords(const WrittenRecords&) = delete;
    WrittenRecords& operator=(const WrittenRecords&) = delete;

    // Opens the folder's journal. With `create` it is made when missing and names the folder
    // (made for a journal that names none yet); without, nothing in it is changed. Null with a
    // message when it cannot be opened (or does not exist and is not to be created).
    static std::unique_ptr<WrittenRecords> open(const HeldCatalogue& folder, bool create, std::string& error);
    // The same for the folder at the path, read as HeldCatalogue::open reads it.
    static std::unique_ptr<WrittenRecords> open(const std::filesystem::path& folder, bool create, std::string& error);

    // Adds the records, or replaces the ones of the same object or task, in one transaction. A
    // record the files do not hold yet keeps what its first write replaced.
    bool commit(const std::vector<WrittenRecord>& records, std::string& error);

    // The files hold these records now: they leave the journal (unless written again since).
    bool retire(const std::vector<WrittenRecord>& records, std::string& error);

    // Every record, in the order they were first written.
    bool readAll(std::vector<WrittenRecord>& records, std::string& error) const;

    // The identity of the folder the journal belongs to; none for a journal of the earlier form.
    std::optional<std::string> folderIdentity() const;

    // After a start settled the journal: the records left, the earlier form's table dropped,
    // the journal now naming `identity`; the held ids go too when `dropHeld`.
    bool settle(const std::vector<WrittenRecord>& retired, const std::string& identity, bool dropHeld,
                std::string& error);

    // How the journal keeps a commit: "wal full" when every commit is on the disk before it
    // is answered (SQLite's write-ahead log, synced at each commit).
    std::string durability() const;

    // Ids handed out for documents not stored yet, with who holds them.
    bool hold(const std::string& id, const std::string& holder, std::string& error);
    bool release(const std::string& id, std::string& error);
    std::map<std::string, std::string, std::less<>> held() const;

private:
    WrittenRecords(sqlite3* db, std::pair<dev_t, ino_t> folder) : fDb(db), fFolder(folder) {}
    bool hasTable(const char* name) const;
    sqlite3* fDb;
    // The identity of the catalogue folder, whose watch sees the journal's steps (FileUtil.h).
    std::pair<dev_t, ino_t> fFolder;
};

}  // namespace karnsim
