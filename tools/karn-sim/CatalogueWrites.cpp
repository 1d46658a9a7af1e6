#include "tools/karn-sim/CatalogueWrites.h"

#include "tools/karn-sim/MarkupFormat.h"
#include "tools/karn-sim/SafePath.h"
#include "tools/karn-sim/WrittenRecords.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace karnsim {

namespace {

// A write names no version: it changes the value without one, never a version's own value.
bool isWrittenBy(const AttributeValue& value, const AttributeWrite& write)
{
    return !value.version && value.attribute == write.attribID && value.referenceID.value_or("") == write.referenceID;
}

AttributeValue* findValue(CatalogueObject& object, const AttributeWrite& write)
{
    for (AttributeValue& value : object.values) {
        if (isWrittenBy(value, write)) {
            return &value;
        }
    }
    return nullptr;
}

const ObjectReference* findReference(const CatalogueObject& object, const std::string& referenceID)
{
    for (const ObjectReference& reference : object.references) {
        if (reference.referenceID && *reference.referenceID == referenceID) {
            return &reference;
        }
    }
    return nullptr;
}

// Why a write of the value is refused. Unknown attributes and references share their code on
// the wire, but the checks of further objects and documents name them apart.
enum class Refusal { kNotRefused, kUnknownAttribute, kUnknownReference, kReadOnly, kRefusedValue, kValidation };

// A number as a person writes one: an optional sign, digits with at most one decimal point.
bool isNumber(const std::string& text)
{
    size_t at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        ++at;
    }
    bool digits = false;
    bool point = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

// Characters of UTF-8 text: every byte that does not continue a sequence.
long long characterCount(const std::string& text)
{
    return std::count_if(text.begin(), text.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

// The format of the conversions that turn the markup clients write back into text.
const std::string kClientFormat = "InDesign";

// The texts a write stores: clients write server markup, and a plain text attribute keeps the
// text that markup stands for.
std::vector<std::string> storedTexts(const Catalogue& catalogue, const Attribute& attribute,
                                     const std::vector<std::string>& written)
{
    if (attribute.type != "text") {
        return written;
    }
    std::vector<std::string> texts;
    texts.reserve(written.size());
    for (const std::string& value : written) {
        texts.push_back(markupAsText(value, catalogue.conversions, kClientFormat));
    }
    return texts;
}

Refusal refusalOf(const Catalogue& catalogue, const CatalogueObject& object, const AttributeWrite& write)
{
    const Attribute* attribute = catalogue.findAttribute(write.attribID);
    if (attribute == nullptr) {
        return Refusal::kUnknownAttribute;
    }
    if (attribute->readOnly) {
        return Refusal::kReadOnly;
    }
    // A value written through a reference the object has not, and no value of it stored under
    // that reference, has nowhere to go.
    if (!write.referenceID.empty() && findReference(object, write.referenceID) == nullptr &&
        std::none_of(object.values.begin(), object.values.end(),
                     [&](const AttributeValue& value) { return isWrittenBy(value, write); })) {
        return Refusal::kUnknownReference;
    }
    for (const std::string& value : storedTexts(catalogue, *attribute, write.values)) {
        if (attribute->type == "number" && !value.empty() && !isNumber(value)) {
            return Refusal::kRefusedValue;
        }
        if (attribute->maxLength > 0 && characterCount(value) > attribute->maxLength) {
            return Refusal::kValidation;
        }
    }
    return Refusal::kNotRefused;
}

// Why a value refused for a further object or a document refuses the whole write; empty when
// it is not refused.
std::string refusalText(Refusal refusal, const AttributeWrite& write)
{
    switch (refusal) {
    case Refusal::kUnknownAttribute: return "Unknown attribute " + write.attribID;
    case Refusal::kUnknownReference: return "Unknown reference " + write.referenceID;
    case Refusal::kReadOnly: return "Attribute " + write.attribID + " is read-only";
    case Refusal::kRefusedValue: return "A value of " + write.attribID + " is no number";
    case Refusal::kValidation: return "A value of " + write.attribID + " is too long";
    case Refusal::kNotRefused: break;
    }
    return {};
}

// The code writeAttributeValue would answer, without changing anything.
int checkAttributeWrite(const Catalogue& catalogue, const CatalogueObject& object, const AttributeWrite& write)
{
    switch (refusalOf(catalogue, object, write)) {
    case Refusal::kNotRefused: return kWriteDone;
    case Refusal::kUnknownAttribute: return kWriteUnknownAttribute;
    case Refusal::kUnknownReference: return kWriteUnknownReference;
    case Refusal::kReadOnly: return kWriteReadOnly;
    case Refusal::kRefusedValue: return kWriteRefusedValue;
    case Refusal::kValidation: return kWriteValidationFailed;
    }
    return kWriteDone;
}

// The object type a document write names, or the user type it names and the object type of
// that user type: clients name documents by the user type they save them as.
struct DocumentType {
    std::string objectType;
    std::optional<std::string> userType;
};

std::optional<DocumentType> documentTypeOf(const Catalogue& catalogue, const std::string& named)
{
    if (catalogue.findObjectType(named) != nullptr) {
        return DocumentType{named, std::nullopt};
    }
    if (const UserType* userType = catalogue.findUserType(named)) {
        return DocumentType{userType->objectType, named};
    }
    return std::nullopt;
}

// Why the values for the further objects cannot all be written; empty when they can.
std::string additionalWriteProblem(const Catalogue& catalogue,
                                   const std::vector<ObjectWriteRequest::Additional>& additional)
{
    for (const ObjectWriteRequest::Additional& write : additional) {
        const CatalogueObject* other = catalogue.findObject(write.object.id);
        if (other == nullptr) {
            return "Unknown object " + write.object.id;
        }
        for (const AttributeWrite& value : write.attributes) {
            if (std::string problem = refusalText(refusalOf(catalogue, *other, value), value); !problem.empty()) {
                return problem;
            }
        }
    }
    return {};
}

// Clients name a document write by its file; the object is named without the file's extension.
std::string objectNameOf(const std::string& written)
{
    static const std::string kExtension = ".indd";
    const bool hasExtension = written.size() > kExtension.size() &&
                              written.compare(written.size() - kExtension.size(), kExtension.size(), kExtension) == 0;
    return hasExtension ? written.substr(0, written.size() - kExtension.size()) : written;
}

std::string nextRevision(const std::optional<std::string>& current)
{
    long long number = 0;
    if (current) {
        const char* begin = current->data();
        std::from_chars(begin, begin + current->size(), number);
    }
    return std::to_string(number + 1);
}

// Where a document's content lives in the catalogue folder.
std::string contentFileFor(const std::string& objectID, const std::string& fileName)
{
    const std::string name = isSafeName(fileName) ? fileName : "document";
    if (isSafeName(objectID)) {
        return "documents/" + objectID + "/" + name;
    }
    // Ids that differ only in the characters a folder name cannot take must not share one.
    std::string folder;
    for (char c : objectID) {
        folder.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    }
    folder = (isSafeName(folder) ? folder : std::string("document")) + "-" + contentDigest(objectID).substr(0, 12);
    return "documents/" + folder + "/" + name;
}

}  // namespace

int writeAttributeValue(Catalogue& catalogue, CatalogueObject& object, const AttributeWrite& write)
{
    const int check = checkAttributeWrite(catalogue, object, write);
    if (check != kWriteDone) {
        return check;
    }
    std::vector<std::string> texts = storedTexts(catalogue, *catalogue.findAttribute(write.attribID), write.values);
    catalogue.noteObjectChanged(object.id);
    if (AttributeValue* value = findValue(object, write)) {
        value->texts = std::move(texts);
        value->terms.clear();
        return kWriteDone;
    }
    AttributeValue value;
    value.attribute = write.attribID;
    value.texts = std::move(texts);
    if (!write.referenceID.empty()) {
        const ObjectReference* reference = findReference(object, write.referenceID);
        value.referenceID = write.referenceID;
        value.refTypeID = reference->refType;
        value.refTargetObjectID = reference->target;
        if (const CatalogueObject* target = catalogue.findObject(reference->target)) {
            value.refTargetObjectTypeID = target->type;
        }
    }
    object.values.push_back(std::move(value));
    return kWriteDone;
}

ObjectWriteOutcome writeObject(Catalogue& catalogue, const ObjectWriteRequest& request)
{
    ObjectWriteOutcome outcome;
    CatalogueObject* object = catalogue.findObject(request.objectID);
    if (object == nullptr) {
        outcome.status = "Unknown object " + request.objectID;
        return outcome;
    }
    if (!request.objectType.empty() && object->type != request.objectType) {
        outcome.status = "Object " + request.objectID + " is of type " + object->type + ", not " + request.objectType;
        return outcome;
    }
    for (const ObjectWriteRequest::Additional& additional : request.additional) {
        if (catalogue.findObject(additional.object.id) == nullptr) {
            outcome.status = "Unknown object " + additional.object.id;
            return outcome;
        }
    }
    for (const AttributeWrite& write : request.attributes) {
        outcome.results.push_back(writeAttributeValue(catalogue, *object, write));
    }
    // The further objects' values have no result of their own in the answer: one refused
    // among them refuses the record's status.
    bool everyFurther = true;
    for (const ObjectWriteRequest::Additional& additional : request.additional) {
        CatalogueObject* other = catalogue.findObject(additional.object.id);
        for (const AttributeWrite& write : additional.attributes) {
            everyFurther = writeAttributeValue(catalogue, *other, write) == kWriteDone && everyFurther;
        }
    }
    if (request.rename) {
        const std::vector<CatalogueObject>& objects = catalogue.objects();
        const bool taken = std::any_of(objects.begin(), objects.end(), [&](const CatalogueObject& o) {
            return o.id != object->id && o.type == object->type && o.name == *request.rename;
        });
        if (request.rename->empty() || taken) {
            outcome.renamed = std::string();
        } else {
            object->name = *request.rename;
            outcome.renamed = object->name;
            catalogue.noteObjectChanged(object->id);
        }
    }
    // The object's own results say which of its values were refused; the record was taken.
    outcome.status = everyFurther ? "OK" : "Not every attribute value was written";
    return outcome;
}

DocumentCheck checkDocumentWrite(const Catalogue& catalogue, const std::string& objectID, const std::string& objectType,
                                 const std::optional<ObjectRef>& parent, const DocumentSaver& saver)
{
    DocumentCheck check;
    check.objectType = objectType;
    const std::optional<DocumentType> type = documentTypeOf(catalogue, objectType);
    if (!type) {
        check.status = "Unknown object type " + objectType;
        check.objectID = objectID;
        return check;
    }
    if (parent && catalogue.findObject(parent->id) == nullptr) {
        check.status = "Unknown parent object " + parent->id;
        check.objectID = objectID;
        return check;
    }
    if (objectID.empty()) {
        std::string error;
        const std::optional<std::string> held = saver.reservations.reserve(catalogue, saver.holder, error);
        check.status = held ? "OK" : "Not saved: " + error;
        check.objectID = held.value_or("");
        return check;
    }
    check.objectID = objectID;
    const CatalogueObject* object = catalogue.findObject(objectID);
    if (object == nullptr) {
        // A save tried again after its write's answer was lost names the id it was handed: still
        // held for it, that id is where its write creates the document, never a second one.
        check.status = saver.reservations.holderOf(objectID) == saver.holder ? "OK" : "Unknown object " + objectID;
        return check;
    }
    if (object->type != type->objectType) {
        check.status = "Object " + objectID + " is of type " + object->type + ", not " + type->objectType;
        return check;
    }
    check.status = "OK";
    check.currentRevision = object->currentRevision.value_or("");
    return check;
}

std::string storeDocument(Catalogue& catalogue, const DocumentWriteRequest& request, const DocumentSaver& saver)
{
    const std::optional<DocumentType> type = documentTypeOf(catalogue, request.objectType);
    if (!type) {
        return "Unknown object type " + request.objectType;
    }
    CatalogueObject* parent = nullptr;
    if (request.parent) {
        parent = catalogue.findObject(request.parent->id);
        if (parent == nullptr) {
            return "Unknown parent object " + request.parent->id;
        }
    }
    const std::string id = request.objectID.empty() ? saver.reservations.firstFree(catalogue) : request.objectID;
    CatalogueObject* existing = catalogue.findObject(id);
    if (existing == nullptr) {
        // Two saves handed the same id would both take it: the second would replace the first.
        const std::optional<std::string> holder = saver.reservations.holderOf(id);
        if (holder && *holder != saver.holder) {
            return "The id " + id + " is held for another save";
        }
    }
    if (existing != nullptr && existing->type != type->objectType) {
        return "Object " + id + " is of type " + existing->type + ", not " + type->objectType;
    }
    CatalogueObject created;
    created.id = id;
    created.type = type->objectType;
    created.userType = type->userType;
    const CatalogueObject& probe = existing != nullptr ? *existing : created;
    for (const AttributeWrite& write : request.attributes) {
        if (std::string problem = refusalText(refusalOf(catalogue, probe, write), write); !problem.empty()) {
            return problem;
        }
    }
    if (std::string problem = additionalWriteProblem(catalogue, request.additional); !problem.empty()) {
        return problem;
    }

    if (existing == nullptr) {
        catalogue.addObject(std::move(created));
        existing = catalogue.findObject(id);
        if (parent != nullptr) {
            parent = catalogue.findObject(request.parent->id);  // the addition may have moved it
            const bool linked = std::any_of(parent->children.begin(), parent->children.end(),
                                            [&](const ChildLink& child) { return child.id == id; });
            if (!linked) {
                parent->children.push_back({id, std::nullopt});
                catalogue.noteObjectChanged(parent->id);
            }
        }
    }
    if (!request.name.empty()) {
        existing->name = objectNameOf(request.name);
    }
    for (const AttributeWrite& write : request.attributes) {
        writeAttributeValue(catalogue, *existing, write);
    }
    existing->pages = request.pages;
    existing->beforePageInternalID = request.beforePageInternalID;
    for (const ObjectWriteRequest::Additional& write : request.additional) {
        CatalogueObject* other = catalogue.findObject(write.object.id);
        for (const AttributeWrite& value : write.attributes) {
            writeAttributeValue(catalogue, *other, value);
        }
    }
    if (request.fileName) {
        existing->file = contentFileFor(id, *request.fileName);
        existing->content = request.fileBytes;
    }
    existing->currentRevision = nextRevision(existing->currentRevision);
    catalogue.noteObjectChanged(id);
    if (saver.storedIds != nullptr) {
        saver.storedIds->push_back(id);
    } else {
        saver.reservations.release(id);
    }
    return "OK";
}

TaskOutcome lockTask(Catalogue& catalogue, const std::string& taskID, const std::string& user)
{
    TaskOutcome outcome;
    Task* task = catalogue.findTask(taskID);
    if (task == nullptr) {
        outcome.status = "Unknown task " + taskID;
        return outcome;
    }
    if (task->state == "released" || task->state == "cancelled") {
        outcome.status = "Task " + taskID + " is finished";
    } else if (task->state == "locked" && task->lockedBy.value_or("") != user) {
        outcome.status = "Task " + taskID + " is locked by " + task->lockedBy.value_or("another user");
    } else {
        task->state = "locked";
        task->lockedBy = user;
        catalogue.noteTaskChanged(task->id);
        outcome.status = "OK";
    }
    outcome.task = *task;
    return outcome;
}

TaskOutcome releaseTask(Catalogue& catalogue, const std::string& taskID, const std::string& user, bool cancel,
                        const std::vector<TaskVariable>& variables, const std::optional<std::string>& note)
{
    TaskOutcome outcome;
    Task* task = catalogue.findTask(taskID);
    if (task == nullptr) {
        outcome.status = "Unknown task " + taskID;
        return outcome;
    }
    if (task->state != "locked" || task->lockedBy.value_or("") != user) {
        outcome.status = "Task " + taskID + " is not locked by " + user;
        outcome.task = *task;
        return outcome;
    }
    task->lockedBy.reset();
    catalogue.noteTaskChanged(task->id);
    if (cancel) {
        task->state = "open";
    } else {
        for (const TaskVariable& sent : variables) {
            for (TaskVariable& variable : task->variables) {
                if (variable.name == sent.name) {
                    variable.value = sent.value;
                }
            }
        }
        task->note = note;
        task->state = "released";
    }
    outcome.status = "OK";
    outcome.task = *task;
    return outcome;
}

bool taskListedFor(const Task& task, const std::string& user)
{
    if (task.state == "released" || task.state == "cancelled") {
        return false;
    }
    return task.state != "locked" || task.lockedBy.value_or("") == user;
}

}  // namespace karnsim
