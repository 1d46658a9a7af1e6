/*
 * Keeps catalogue writes in an SQLite database until the folder's files hold them. Opening checks
 * the database files, opens them through the held folder's descriptor, sets how commits are synced
 * and, when creating, makes the tables and names the folder. After that, commit adds rows, retire
 * removes them, and readAll and settle serve a start that finds rows left over. Changes that must
 * be whole run through transaction(), which can ask the folder's watch before COMMIT. The methods
 * share one connection opened without SQLite's own mutex, so one object must not be used by two
 * threads at the same time.
 */
#include "tools/karn-sim/WrittenRecords.h"

#include "tools/karn-sim/CatalogueOwnFiles.h"
#include "tools/karn-sim/FileUtil.h"
#include "tools/karn-sim/HeldCatalogue.h"

#include <fcntl.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <sqlite3.h>

#include <mutex>
#include <system_error>

namespace karnsim {

namespace {

// Finalises a statement when its owner leaves scope, on error paths too. sqlite3_close refuses to
// close a connection that still has statements, so none may outlive the method that prepared it.
struct StatementFree {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFree>;

// Reads the connection's most recent error, so it has to be called before another SQLite call on
// the same connection replaces it.
std::string messageOf(sqlite3* db, const std::string& doing)
{
    return doing + ": " + sqlite3_errmsg(db);
}

// Runs one or more statements separated by semicolons and stops at the first that fails. Result
// rows are dropped, and `error` is written on failure only.
bool execute(sqlite3* db, const char* sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        error = std::string(WrittenRecords::kFileName) + ": " + (message != nullptr ? message : "failed");
        // The message is allocated by SQLite and must go back to its own allocator; a null pointer
        // is accepted.
        sqlite3_free(message);
        return false;
    }
    return true;
}

Statement prepare(sqlite3* db, const char* sql, std::string& error)
{
    sqlite3_stmt* raw = nullptr;
    // The length -1 makes SQLite read the text up to its terminating zero.
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        error = messageOf(db, WrittenRecords::kFileName);
        sqlite3_finalize(raw);
        return nullptr;
    }
    return Statement(raw);
}

// SQLITE_STATIC means SQLite keeps the pointer and makes no copy: the text must stay alive and
// unchanged until the statement has been stepped. Parameters are counted from 1, result columns
// from 0.
void bindText(sqlite3_stmt* statement, int column, std::string_view text)
{
    sqlite3_bind_text(statement, column, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// An absent text is stored as NULL and an empty one as empty text, so columnOptional can tell them
// apart when reading back.
void bindOptional(sqlite3_stmt* statement, int column, const std::optional<std::string>& text)
{
    if (text) {
        bindText(statement, column, *text);
    } else {
        sqlite3_bind_null(statement, column);
    }
}

// The text is asked for before its size, because fetching it may convert the value and the size
// must be that of the converted form. The bytes are copied, as the pointer is valid only until the
// next step. NULL reads as an empty string.
std::string columnText(sqlite3_stmt* statement, int column)
{
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text == nullptr ? std::string()
                           : std::string(reinterpret_cast<const char*>(text),
                                         static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

std::optional<std::string> columnOptional(sqlite3_stmt* statement, int column)
{
    return sqlite3_column_type(statement, column) == SQLITE_NULL ? std::nullopt
                                                                 : std::optional<std::string>(columnText(statement, column));
}

// The type has to be tested first: SQLite returns a null pointer both for NULL and for a blob of
// length zero. Here NULL means no content, while a zero-length blob means content that is empty.
std::optional<std::string> columnBlob(sqlite3_stmt* statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
        return std::nullopt;
    }
    const void* blob = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return blob == nullptr ? std::string() : std::string(static_cast<const char*>(blob), static_cast<size_t>(size));
}

// Runs the work in one transaction, rolled back when it fails. `step` names it to the
// folder's watch (FileUtil.h) before it commits; a refused step fails as a full disk would.
template <class Work>
bool transaction(sqlite3* db, std::string& error, Work&& work, std::pair<dev_t, ino_t> folder = {},
                 std::string_view step = {})
{
    // IMMEDIATE takes the write lock at the start, so a competing writer is met here and not
    // halfway through the work. SQLite waits for the lock as long as the busy timeout set in open,
    // 5000 ms. If this fails, nothing has begun and there is nothing to roll back.
    if (!execute(db, "BEGIN IMMEDIATE", error)) {
        return false;
    }
    // Without a step name the watch is not asked, as when open names the folder.
    const auto refused = [&] {
        if (step.empty() || durableStep(folder.first, folder.second, step)) {
            return false;
        }
        error = std::string(WrittenRecords::kFileName) + ": " + sqlite3_errstr(SQLITE_FULL);
        return true;
    };
    // The order matters: the watch is asked once the work has succeeded and before anything is
    // committed. Statements prepared inside the work are already finalised when COMMIT runs. A
    // COMMIT that fails is rolled back as well, so that the connection is not left inside a
    // transaction.
    if (!work() || refused() || !execute(db, "COMMIT", error)) {
        // The rollback gets its own string, so that `error` still tells the first cause.
        std::string ignored;
        execute(db, "ROLLBACK", ignored);
        return false;
    }
    return true;
}

// The records' table of the earlier form, which kept every record ever written and said
// neither what a record replaced nor which folder it belonged to.
const char* const kEarlierTable = "records";

// A write-ahead log keeps every committed transaction through a crash of the process, and
// synced at every commit (FULL; NORMAL syncs only at checkpoints), through a power cut: a
// write is answered only once its commit is on the disk.
const char* const kDurability = "PRAGMA synchronous=FULL;";
// Can be run again on an existing journal, as open and settle do. WAL mode is stored in the
// database file, but `synchronous` belongs to the connection, which is why open also sets it when
// it makes no tables. The primary key on (kind, id) is what commit's ON CONFLICT clause relies on.
const char* const kSchema =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS folder (identity TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS pending (kind TEXT NOT NULL, id TEXT NOT NULL, file TEXT NOT NULL, "
    "text TEXT NOT NULL, content_file TEXT NOT NULL, content BLOB, replaced TEXT, "
    "content_replaced TEXT, PRIMARY KEY (kind, id));"
    "CREATE TABLE IF NOT EXISTS held (id TEXT PRIMARY KEY, holder TEXT NOT NULL);";

}  // namespace

// SHA-256 as lower-case hexadecimal: 32 bytes give 64 characters. The form must stay stable,
// because digests are stored in the journal and compared by a later start.
std::string contentDigest(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte comes first: 0xAF gives 10 and 15, written "af".
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 0xF]);
    }
    return text;
}

WrittenRecords::~WrittenRecords() { sqlite3_close(fDb); }

std::unique_ptr<WrittenRecords> WrittenRecords::open(const std::filesystem::path& folder, bool create,
                                                     std::string& error)
{
    // The folder is held for the length of this call; the journal object keeps just its device and
    // inode numbers.
    const std::shared_ptr<const HeldCatalogue> held = HeldCatalogue::open(folder, error);
    return held ? open(*held, create, error) : nullptr;
}

std::unique_ptr<WrittenRecords> WrittenRecords::open(const HeldCatalogue& folder, bool create, std::string& error)
{
    const std::string shown = folder.pathOf(kFileName);
    // The journal and its -wal and -shm files are karn-sim's own: never written through a link.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (!ownFileIsPlain(folder, std::string(kFileName) + suffix, error)) {
            return nullptr;
        }
    }
    // SQLite opens its files by name: the name leads through the held folder's descriptor, so
    // that the journal is the held folder's wherever its path now leads.
    const int top = folder.folder("", false)->descriptor();
    const std::string file = "/proc/self/fd/" + std::to_string(top) + "/" + kFileName;
    // Made readable by the user alone, whatever the umask: the journal holds copies of the
    // keeper's records, those of private files too (SQLite gives its -wal and -shm the mode of
    // the journal). An empty file is an empty database to SQLite.
    if (create) {
        // O_EXCL creates the file only if nothing has that name, so an existing journal keeps its
        // content and mode. A failure is not reported here; sqlite3_open_v2 below then meets
        // whatever is there.
        const int made = openat(top, kFileName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (made >= 0) {
            close(made);
        }
    }
    sqlite3* db = nullptr;
    // SQLite takes the descriptor's name for a link and would refuse it with SQLITE_OPEN_NOFOLLOW:
    // the journal's files are looked at through the held folder before and after instead.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails. It carries the message
        // and still has to be closed; it is null when there was no memory for it.
        error = db != nullptr ? messageOf(db, "cannot open " + shown) : "cannot open " + shown;
        sqlite3_close(db);
        return nullptr;
    }
    // Looked at again once open: a file put at a name meanwhile is never taken as the journal's.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (!ownFileIsPlain(folder, std::string(kFileName) + suffix, error)) {
            sqlite3_close(db);
            return nullptr;
        }
    }
    // From here on the object owns the connection, so the returns below close it by dropping
    // `records`. The constructor is private, which rules out make_unique.
    std::unique_ptr<WrittenRecords> records(new WrittenRecords(db, {folder.device(), folder.inode()}));
    // A file that is no database opens without complaint; it must not read as an empty journal.
    if (!execute(db, "PRAGMA busy_timeout=5000; SELECT count(*) FROM sqlite_master;", error) ||
        !execute(db, kDurability, error)) {
        return nullptr;
    }
    // A journal opened without `create` gets no tables and no identity, so the reading methods
    // check for a table before they use it.
    if (!create) {
        return records;
    }
    if (!execute(db, kSchema, error)) {
        return nullptr;
    }
    // A journal that already names a folder is returned as it is; its identity is not compared
    // with this folder's here.
    if (records->folderIdentity()) {
        return records;
    }
    // Two connections of one process may make the journal at once; they must name one folder.
    static std::mutex naming;
    // The lock covers making the identity and storing it. A second connection that waited does not
    // look again: its INSERT finds a row, adds nothing and still ends with SQLITE_DONE, so the
    // first name stays.
    std::lock_guard lock(naming);
    const std::string identity = ensureFolderIdentity(folder, error);
    if (identity.empty()) {
        return nullptr;
    }
    const bool named = transaction(db, error, [&] {
        Statement insert = prepare(db, "INSERT INTO folder (identity) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM folder)",
                                   error);
        if (!insert) {
            return false;
        }
        bindText(insert.get(), 1, identity);
        // The comma expression records the message and yields false, which makes transaction()
        // roll back.
        return sqlite3_step(insert.get()) == SQLITE_DONE || (error = messageOf(db, kFileName), false);
    });
    return named ? std::move(records) : nullptr;
}

// A query that cannot be prepared counts as a missing table, and its message is dropped.
bool WrittenRecords::hasTable(const char* name) const
{
    std::string ignored;
    Statement select = prepare(fDb, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", ignored);
    if (!select) {
        return false;
    }
    sqlite3_bind_text(select.get(), 1, name, -1, SQLITE_STATIC);
    return sqlite3_step(select.get()) == SQLITE_ROW;
}

// No value covers three cases alike: no table, no row, or a failed read.
std::optional<std::string> WrittenRecords::folderIdentity() const
{
    if (!hasTable("folder")) {
        return std::nullopt;
    }
    std::string ignored;
    Statement select = prepare(fDb, "SELECT identity FROM folder LIMIT 1", ignored);
    if (!select || sqlite3_step(select.get()) != SQLITE_ROW) {
        return std::nullopt;
    }
    return columnText(select.get(), 0);
}

// An upsert that leaves `replaced` and `content_replaced` out of its update. If a first write
// turns A into B and a second turns B into C before the file is brought up to date, the row holds
// text C and still says it replaced A, which is what the file contains. The row also keeps its
// rowid, and with it its place in readAll.
bool WrittenRecords::commit(const std::vector<WrittenRecord>& records, std::string& error)
{
    return transaction(fDb, error, [&] {
        Statement insert = prepare(fDb,
                                   "INSERT INTO pending (kind, id, file, text, content_file, content, replaced, "
                                   "content_replaced) VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
                                   "ON CONFLICT (kind, id) DO UPDATE SET file = excluded.file, text = excluded.text, "
                                   "content_file = excluded.content_file, content = excluded.content",
                                   error);
        if (!insert) {
            return false;
        }
        for (const WrittenRecord& record : records) {
            // A stepped statement must be reset before it can be bound again. A reset keeps the
            // old bindings, so all eight parameters are set for each record, with NULL where a
            // value is absent; otherwise one record's content could end up in the next.
            sqlite3_reset(insert.get());
            bindText(insert.get(), 1, record.kind);
            bindText(insert.get(), 2, record.id);
            bindText(insert.get(), 3, record.file);
            bindText(insert.get(), 4, record.text);
            bindText(insert.get(), 5, record.contentFile);
            if (record.content) {
                sqlite3_bind_blob64(insert.get(), 6, record.content->data(), record.content->size(), SQLITE_STATIC);
            } else {
                sqlite3_bind_null(insert.get(), 6);
            }
            bindOptional(insert.get(), 7, record.replaced);
            bindOptional(insert.get(), 8, record.contentReplaced);
            // One failed record undoes the whole batch.
            if (sqlite3_step(insert.get()) != SQLITE_DONE) {
                error = messageOf(fDb, kFileName);
                return false;
            }
        }
        return true;
    }, fFolder, "commit");
}

// The text is part of the condition. If B has reached the file while a newer write has already put
// C in the row, retiring B matches nothing and C stays pending. A deletion that matches no row
// still counts as success.
bool WrittenRecords::retire(const std::vector<WrittenRecord>& records, std::string& error)
{
    return transaction(fDb, error, [&] {
        Statement remove = prepare(fDb, "DELETE FROM pending WHERE kind = ? AND id = ? AND text = ?", error);
        if (!remove) {
            return false;
        }
        for (const WrittenRecord& record : records) {
            sqlite3_reset(remove.get());
            bindText(remove.get(), 1, record.kind);
            bindText(remove.get(), 2, record.id);
            bindText(remove.get(), 3, record.text);
            if (sqlite3_step(remove.get()) != SQLITE_DONE) {
                error = messageOf(fDb, kFileName);
                return false;
            }
        }
        return true;
    }, fFolder, "retire");
}

// Asks the connection itself instead of repeating what was set. Journal mode comes back as a word
// and `synchronous` as a number, so "wal" and 2 give "wal full". Values other than 0, 1 and 2 are
// shown as they are.
std::string WrittenRecords::durability() const
{
    std::string ignored;
    std::string text;
    for (const char* sql : {"PRAGMA journal_mode", "PRAGMA synchronous"}) {
        Statement select = prepare(fDb, sql, ignored);
        if (select && sqlite3_step(select.get()) == SQLITE_ROW) {
            const std::string value = columnText(select.get(), 0);
            text += text.empty() ? "" : " ";
            text += value == "2" ? "full" : value == "1" ? "normal" : value == "0" ? "off" : value;
        }
    }
    return text;
}

// Rows of the earlier table come first, then the pending ones, so an object present in both
// appears twice with its pending record last. Records are appended to the vector, and those read
// before a failure remain in it.
bool WrittenRecords::readAll(std::vector<WrittenRecord>& records, std::string& error) const
{
    auto read = [&](const char* sql, bool replacedKnown) {
        Statement select = prepare(fDb, sql, error);
        if (!select) {
            return false;
        }
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
            WrittenRecord record;
            record.kind = columnText(select.get(), 0);
            record.id = columnText(select.get(), 1);
            record.file = columnText(select.get(), 2);
            record.text = columnText(select.get(), 3);
            record.contentFile = columnText(select.get(), 4);
            record.content = columnBlob(select.get(), 5);
            record.replacedKnown = replacedKnown;
            // The earlier table's query selects six columns; columns 6 and 7 exist in the query on
            // `pending` only.
            if (replacedKnown) {
                record.replaced = columnOptional(select.get(), 6);
                record.contentReplaced = columnOptional(select.get(), 7);
            }
            records.push_back(std::move(record));
        }
        // The loop ends on any result other than a row, so the last code tells the end of the
        // table from a failed read.
        if (step != SQLITE_DONE) {
            error = messageOf(fDb, kFileName);
            return false;
        }
        return true;
    };
    if (hasTable(kEarlierTable) &&
        !read("SELECT kind, id, file, text, content_file, content FROM records ORDER BY rowid", false)) {
        return false;
    }
    // A missing table is an empty journal, not an error.
    return !hasTable("pending") ||
           read("SELECT kind, id, file, text, content_file, content, replaced, content_replaced FROM pending "
                "ORDER BY rowid",
                true);
}

bool WrittenRecords::settle(const std::vector<WrittenRecord>& retired, const std::string& identity, bool dropHeld,
                            std::string& error)
{
    // The schema comes first because a journal of the earlier form has no `pending` table for
    // retire to delete from. It runs outside a transaction, since SQLite cannot switch to WAL mode
    // inside one. Retiring commits on its own, so if a later step fails the retired records are
    // gone but the old identity remains.
    if (!execute(fDb, kSchema, error) ||
        !retire(retired, error)) {
        return false;
    }
    // Dropping the earlier table, clearing held ids and changing the identity take effect
    // together. The folder table is emptied before the insert, so it ends with exactly one row.
    return transaction(fDb, error, [&] {
        if (!execute(fDb, "DROP TABLE IF EXISTS records; DELETE FROM folder;", error) ||
            (dropHeld && !execute(fDb, "DELETE FROM held", error))) {
            return false;
        }
        Statement insert = prepare(fDb, "INSERT INTO folder (identity) VALUES (?)", error);
        if (!insert) {
            return false;
        }
        bindText(insert.get(), 1, identity);
        return sqlite3_step(insert.get()) == SQLITE_DONE || (error = messageOf(fDb, kFileName), false);
    });
}

// Holding an id again replaces its holder instead of failing on the primary key.
bool WrittenRecords::hold(const std::string& id, const std::string& holder, std::string& error)
{
    return transaction(fDb, error, [&] {
        Statement insert = prepare(fDb, "INSERT OR REPLACE INTO held (id, holder) VALUES (?, ?)", error);
        if (!insert) {
            return false;
        }
        bindText(insert.get(), 1, id);
        bindText(insert.get(), 2, holder);
        return sqlite3_step(insert.get()) == SQLITE_DONE || (error = messageOf(fDb, kFileName), false);
    }, fFolder, "hold");
}

// A single statement is its own transaction in SQLite, so this does not go through transaction()
// and the folder's watch is not asked. Releasing an id that is not held succeeds.
bool WrittenRecords::release(const std::string& id, std::string& error)
{
    Statement remove = prepare(fDb, "DELETE FROM held WHERE id = ?", error);
    if (!remove) {
        return false;
    }
    bindText(remove.get(), 1, id);
    return sqlite3_step(remove.get()) == SQLITE_DONE || (error = messageOf(fDb, kFileName), false);
}

// A journal without the table yields an empty map.
std::map<std::string, std::string, std::less<>> WrittenRecords::held() const
{
    std::map<std::string, std::string, std::less<>> held;
    std::string ignored;
    if (!hasTable("held")) {
        return held;
    }
    Statement select = prepare(fDb, "SELECT id, holder FROM held", ignored);
    while (select && sqlite3_step(select.get()) == SQLITE_ROW) {
        held.emplace(columnText(select.get(), 0), columnText(select.get(), 1));
    }
    return held;
}

}  // namespace karnsim
