/*
 * Keeps the open documents in two lists: one owns the databases in the order they were added, the
 * other holds bare pointers in front order. Adding, closing and bringing forward each note the old
 * front, change the lists and then let FrontMayHaveChanged compare. Both lists must hold the same
 * databases, or the front could point to a destroyed one.
 */
#include "host/session/Application.h"

#include "host/cmd/CommandProcessor.h"
#include "host/db/Database.h"

#include <algorithm>

Application::~Application() {
    CloseAll();
}

Database* Application::AddDocument(std::unique_ptr<Database> db, IDFile file, bool toFront) {
    if (!db)
        return nullptr;
    Database* added = db.get();
    const Database* before = GetFrontDocument();
    fProcessor.Attach(*added);
    fDocuments.push_back(OpenDocument{std::move(db), std::move(file)});
    if (toFront)
        fFront.push_back(added);
    else
        fFront.insert(fFront.begin(), added);
    // A document put behind others leaves the front as it was, so the listener stays silent.
    FrontMayHaveChanged(before);
    return added;
}

bool Application::CloseDocument(Database* db) {
    auto found = std::find_if(fDocuments.begin(), fDocuments.end(), [db](const OpenDocument& d) { return d.db.get() == db; });
    if (found == fDocuments.end())
        return false;
    const Database* before = GetFrontDocument();
    // The bare pointer goes first, so the front order never holds a destroyed database.
    std::erase(fFront, db);
    // Ownership moves out before the entry is erased, so the database is already unlisted while
    // its destructor runs.
    std::unique_ptr<Database> closing = std::move(found->db);
    fDocuments.erase(found);
    closing.reset();
    // When the front document was closed, before points to a destroyed database; it is only
    // compared, never followed.
    FrontMayHaveChanged(before);
    return true;
}

void Application::CloseAll() {
    // Each pass removes the last entry, and the listener hears of each new front on the way.
    while (!fDocuments.empty())
        CloseDocument(fDocuments.back().db.get());
}

std::vector<Database*> Application::GetDocuments() const {
    std::vector<Database*> documents;
    for (const OpenDocument& d : fDocuments)
        documents.push_back(d.db.get());
    return documents;
}

bool Application::SetFrontDocument(Database* db) {
    if (!IsOpen(db))
        return false;
    const Database* before = GetFrontDocument();
    // Erasing first keeps one entry per document: A, B, C with A brought forward becomes B, C, A.
    std::erase(fFront, db);
    fFront.push_back(db);
    FrontMayHaveChanged(before);
    return true;
}

void Application::FrontMayHaveChanged(const Database* before) {
    Database* front = GetFrontDocument();
    if (front == before || !fFrontListener)
        return;
    // The listener may set another while it runs: it runs from a copy.
    const FrontDocumentListener listener = fFrontListener;
    listener(front);
}

bool Application::IsOpen(const Database* db) const {
    return db && std::any_of(fDocuments.begin(), fDocuments.end(), [db](const OpenDocument& d) { return d.db.get() == db; });
}

Database* Application::FindDocument(const IDFile& file) const {
    if (file.IsEmpty())
        return nullptr;
    for (const OpenDocument& d : fDocuments)
        if (!d.file.IsEmpty() && d.file == file)
            return d.db.get();
    return nullptr;
}

IDFile Application::GetDocumentFile(const Database* db) const {
    for (const OpenDocument& d : fDocuments)
        if (d.db.get() == db)
            return d.file;
    return IDFile();
}

bool Application::SetDocumentFile(const Database* db, IDFile file) {
    for (OpenDocument& d : fDocuments) {
        if (d.db.get() == db) {
            d.file = std::move(file);
            return true;
        }
    }
    return false;
}
