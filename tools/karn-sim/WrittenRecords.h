#pragma once

// The records that writes changed, kept in an SQLite database in the catalogue folder
// ("writes.sqlite"). A write commits the records it changed in one transaction, so that it is
// kept whole or not at all, whatever moment the process dies; the folder's XML files are then
// brought up to them. Loading a folder lays the database's records over what its XML files
// say, so a write committed before the files were all replaced is whole again.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace karnsim {

struct WrittenRecord {
    std::string kind;  // "object" or "task"
    std::string id;
    std::string file;  // the catalogue file that holds the record, relative to the folder
    std::string text;  // the record's element as that file holds it
    // The object's content and where in the folder it lives, when it has content.
    std::string contentFile;
    std::optional<std::string> content;
};

class WrittenRecords {
public:
    static constexpr const char* kFileName = "writes.sqlite";

    ~WrittenRecords();
    WrittenRecords(const WrittenRecords&) = delete;
    WrittenRecords& operator=(const WrittenRecords&) = delete;

    // Opens the folder's database, creating it when `create`; null with a message when it
    // cannot be opened (or does not exist and is not to be created).
    static std::unique_ptr<WrittenRecords> open(const std::filesystem::path& folder, bool create, std::string& error);

    // Replaces or adds the records in one transaction.
    bool commit(const std::vector<WrittenRecord>& records, std::string& error);

    // Every record, in the order they were first written.
    bool readAll(std::vector<WrittenRecord>& records, std::string& error) const;

private:
    explicit WrittenRecords(sqlite3* db) : fDb(db) {}
    sqlite3* fDb;
};

}  // namespace karnsim
