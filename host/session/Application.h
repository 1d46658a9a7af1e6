#pragma once

#include "host/core/IDFile.h"

#include <functional>
#include <memory>
#include <vector>

class CommandProcessor;
class Database;

// The application's open documents, each a database (its root is the document) with the
// file it was opened from or saved to. The front document is the one of the active
// context: the document added or brought to the front last.
class Application {
public:
    explicit Application(CommandProcessor& processor) : fProcessor(processor) {}
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Takes the database, records its changes for undo and brings it to the front; a document
    // opened without a window (toFront false) goes behind the others, in front only when it
    // is the only one.
    Database* AddDocument(std::unique_ptr<Database> db, IDFile file = {}, bool toFront = true);
    // Destroys the document; false when it is not open.
    bool CloseDocument(Database* db);
    void CloseAll();

    // In the order they were added.
    std::vector<Database*> GetDocuments() const;
    Database* GetFrontDocument() const { return fFront.empty() ? nullptr : fFront.back(); }
    bool SetFrontDocument(Database* db);
    bool IsOpen(const Database* db) const;

    // The open document of the file (the host's file equality); null when none.
    Database* FindDocument(const IDFile& file) const;
    IDFile GetDocumentFile(const Database* db) const;
    bool SetDocumentFile(const Database* db, IDFile file);

    // Called with the new front document (null when none is left) each time another document
    // comes to the front: added, brought forward, or the front one closed.
    using FrontDocumentListener = std::function<void(Database* front)>;
    void SetFrontDocumentListener(FrontDocumentListener listener) { fFrontListener = std::move(listener); }

private:
    struct OpenDocument {
        std::unique_ptr<Database> db;
        IDFile file;
    };

    CommandProcessor& fProcessor;
    std::vector<OpenDocument> fDocuments;
    // Tells the listener when the front document is no longer the one given.
    void FrontMayHaveChanged(const Database* before);

    std::vector<Database*> fFront;  // least recently in front first
    FrontDocumentListener fFrontListener;
};
