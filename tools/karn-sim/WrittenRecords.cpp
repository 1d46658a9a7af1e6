#include "tools/karn-sim/WrittenRecords.h"

#include <sqlite3.h>

namespace karnsim {

namespace {

struct StatementFree {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFree>;

std::string messageOf(sqlite3* db, const std::string& doing)
{
    return doing + ": " + sqlite3_errmsg(db);
}

bool execute(sqlite3* db, const char* sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        error = std::string(WrittenRecords::kFileName) + ": " + (message != nullptr ? message : "failed");
        sqlite3_free(message);
        return false;
    }
    return true;
}

std::string columnText(sqlite3_stmt* statement, int column)
{
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text == nullptr ? std::string()
                           : std::string(reinterpret_cast<const char*>(text),
                                         static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

}  // namespace

WrittenRecords::~WrittenRecords() { sqlite3_close(fDb); }

std::unique_ptr<WrittenRecords> WrittenRecords::open(const std::filesystem::path& folder, bool create,
                                                     std::string& error)
{
    const std::string file = (folder / kFileName).string();
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        error = db != nullptr ? messageOf(db, "cannot open " + file) : "cannot open " + file;
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<WrittenRecords> records(new WrittenRecords(db));
    // A write-ahead log keeps every committed transaction through a crash of the process.
    if (!execute(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=5000;", error) ||
        !execute(db,
                 "CREATE TABLE IF NOT EXISTS records (kind TEXT NOT NULL, id TEXT NOT NULL, file TEXT NOT NULL, "
                 "text TEXT NOT NULL, content_file TEXT NOT NULL, content BLOB, PRIMARY KEY (kind, id))",
                 error)) {
        return nullptr;
    }
    return records;
}

bool WrittenRecords::commit(const std::vector<WrittenRecord>& records, std::string& error)
{
    if (!execute(fDb, "BEGIN IMMEDIATE", error)) {
        return false;
    }
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(fDb,
                           "INSERT INTO records (kind, id, file, text, content_file, content) VALUES (?, ?, ?, ?, ?, ?) "
                           "ON CONFLICT (kind, id) DO UPDATE SET file = excluded.file, text = excluded.text, "
                           "content_file = excluded.content_file, content = excluded.content",
                           -1, &raw, nullptr) != SQLITE_OK) {
        error = messageOf(fDb, kFileName);
        std::string ignored;
        execute(fDb, "ROLLBACK", ignored);
        return false;
    }
    Statement insert(raw);
    for (const WrittenRecord& record : records) {
        sqlite3_reset(insert.get());
        sqlite3_bind_text(insert.get(), 1, record.kind.data(), static_cast<int>(record.kind.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert.get(), 2, record.id.data(), static_cast<int>(record.id.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert.get(), 3, record.file.data(), static_cast<int>(record.file.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert.get(), 4, record.text.data(), static_cast<int>(record.text.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert.get(), 5, record.contentFile.data(), static_cast<int>(record.contentFile.size()),
                          SQLITE_STATIC);
        if (record.content) {
            sqlite3_bind_blob64(insert.get(), 6, record.content->data(), record.content->size(), SQLITE_STATIC);
        } else {
            sqlite3_bind_null(insert.get(), 6);
        }
        if (sqlite3_step(insert.get()) != SQLITE_DONE) {
            error = messageOf(fDb, kFileName);
            std::string ignored;
            execute(fDb, "ROLLBACK", ignored);
            return false;
        }
    }
    return execute(fDb, "COMMIT", error);
}

bool WrittenRecords::readAll(std::vector<WrittenRecord>& records, std::string& error) const
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(fDb, "SELECT kind, id, file, text, content_file, content FROM records ORDER BY rowid", -1,
                           &raw, nullptr) != SQLITE_OK) {
        error = messageOf(fDb, kFileName);
        return false;
    }
    Statement select(raw);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
        WrittenRecord record;
        record.kind = columnText(select.get(), 0);
        record.id = columnText(select.get(), 1);
        record.file = columnText(select.get(), 2);
        record.text = columnText(select.get(), 3);
        record.contentFile = columnText(select.get(), 4);
        if (sqlite3_column_type(select.get(), 5) != SQLITE_NULL) {
            const void* blob = sqlite3_column_blob(select.get(), 5);
            const int size = sqlite3_column_bytes(select.get(), 5);
            record.content = blob == nullptr ? std::string() : std::string(static_cast<const char*>(blob), size);
        }
        records.push_back(std::move(record));
    }
    if (step != SQLITE_DONE) {
        error = messageOf(fDb, kFileName);
        return false;
    }
    return true;
}

}  // namespace karnsim
