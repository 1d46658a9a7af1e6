#pragma once

// The changes that write-back and workflow requests make to the catalogue. Each one checks
// everything first and then changes the catalogue completely, or answers why it refused and
// changes nothing (a write of several attribute values reports per value instead). Status texts
// are the server's answers: "OK" or a sentence saying why not.

#include "tools/karn-sim/CatalogueModel.h"
#include "tools/karn-sim/DocumentIdReservations.h"

#include <optional>
#include <string>
#include <vector>

namespace karnsim {

// ---- attribute values ----

// Result codes of one written value, as clients read them: 1 a value the attribute's type
// refuses (a number attribute given no number), 2 an attribute the server does not know (or a
// reference of the object it does not know), 3 a value its rule refuses (longer than its
// maximum length), 4 an attribute no one may write, 99 a value the write of its record could
// not keep (the code clients give a refused record).
inline constexpr int kWriteDone = 0;
inline constexpr int kWriteRefusedValue = 1;
inline constexpr int kWriteUnknownAttribute = 2;
inline constexpr int kWriteUnknownReference = 2;
inline constexpr int kWriteValidationFailed = 3;
inline constexpr int kWriteReadOnly = 4;
inline constexpr int kWriteNotKept = 99;

// Replaces the texts of the object's value of that attribute (reached through `referenceID`
// when it is not empty), or adds the value when the object has none. Terms of the old value go:
// the written texts are the value now. Returns one of the result codes above.
int writeAttributeValue(Catalogue& catalogue, CatalogueObject& object, const AttributeWrite& write);

struct ObjectWriteRequest {
    std::string objectID;
    std::string objectType;
    std::vector<AttributeWrite> attributes;
    struct Additional {
        ObjectRef object;
        std::vector<AttributeWrite> attributes;
    };
    std::vector<Additional> additional;
    // The object's new name, when the request renames it.
    std::optional<std::string> rename;
};

struct ObjectWriteOutcome {
    std::string status;
    std::vector<int> results;  // per attribute of the request, when the object was found
    // The name the object has after a rename: empty when the rename was refused (no name, or
    // the name of another object of its type).
    std::optional<std::string> renamed;
};

// Writes the values of one object and of the additional objects. "OK" when the object was
// found: each value's result says whether it was written, and values that could not be written
// leave the rest written. Any other status refuses the whole record and changes nothing.
ObjectWriteOutcome writeObject(Catalogue& catalogue, const ObjectWriteRequest& request);

// ---- documents ----

struct DocumentCheck {
    std::string status;
    std::string objectID;  // the id a new document will get, or the existing one's
    std::string objectType;
    std::string currentRevision;
};

// Who saves: the ids handed out for new documents and the one who asks.
struct DocumentSaver {
    DocumentIdReservations& reservations;
    std::string holder;
    // When given, the id a document was stored under goes here instead of being released at
    // once: the caller releases it once the write is kept (a write refused keeps its id held).
    std::vector<std::string>* storedIds = nullptr;
};

// What the server knows of a document before it is written: an existing object with its
// revision, or for a request without id the id that a document write will create it under
// (the first free "DOC-<n>", held for the saver until that write). The type may name a user
// type; the answer names the type as sent.
DocumentCheck checkDocumentWrite(const Catalogue& catalogue, const std::string& objectID, const std::string& objectType,
                                 const std::optional<ObjectRef>& parent, const DocumentSaver& saver);

struct DocumentWriteRequest {
    std::string objectID;  // empty: a new document under the first free "DOC-<n>" no one holds
    std::string objectType;  // or a user type, which a new document then has
    std::string name;
    std::optional<ObjectRef> parent;
    std::vector<AttributeWrite> attributes;
    std::vector<DocumentPage> pages;
    std::optional<std::string> fileName;  // with the bytes uploaded before, when the write carries them
    Bytes fileBytes;
    // Values of further objects, written with the document as a write writes them.
    std::vector<ObjectWriteRequest::Additional> additional;
    std::string beforePageInternalID;
};

// Creates or updates the document object: its name, pages, attribute values and content, one
// more revision; a new object is added below its parent; the values of the further objects are
// written too. Refuses unknown types, parents, objects, attributes and references and an object
// of another type, and a new document under an id handed out to another saver. The id the
// document was stored under is held no more.
std::string storeDocument(Catalogue& catalogue, const DocumentWriteRequest& request, const DocumentSaver& saver);

// ---- workflow ----

struct TaskOutcome {
    std::string status;
    std::optional<Task> task;  // the task after the operation; none for an unknown task
};

// Locks an open task for the user; a task the same user holds stays locked.
TaskOutcome lockTask(Catalogue& catalogue, const std::string& taskID, const std::string& user);

// Releases a task the user holds: completed (state released, the variables sent take their
// values by name, the note kept), or with `cancel` returned unchanged to the open tasks.
TaskOutcome releaseTask(Catalogue& catalogue, const std::string& taskID, const std::string& user, bool cancel,
                        const std::vector<TaskVariable>& variables, const std::optional<std::string>& note);

// Whether a task shows in the user's task list: not finished, and not locked by someone else.
bool taskListedFor(const Task& task, const std::string& user);

}  // namespace karnsim
