// ObjectWriteWS: attribute values written back, the check before a document is saved, and the
// saving of a document with its pages (and the bytes uploaded before through the document
// upload, named by the record's file path).

#include "tools/karn-sim/Base64.h"
#include "tools/karn-sim/CatalogueWrites.h"
#include "tools/karn-sim/GeneratedService.h"
#include "tools/karn-sim/SoapRecords.h"
#include "tools/karn-sim/SoapServices.h"

#include "karnsrvObjectWriteWSService.h"

namespace karnsim {

namespace {

using namespace karnsrv;

// Null records are skipped, so positions in the answer count only the non-null records. write()
// relies on that count when it hands the results back.
std::vector<AttributeWrite> attributeWrites(const std::vector<objw__AttributeWriteValue*>& records)
{
    std::vector<AttributeWrite> writes;
    for (const objw__AttributeWriteValue* record : records) {
        if (record != nullptr) {
            writes.push_back({record->attribID, record->referenceID, record->attribValue, std::nullopt});
        }
    }
    return writes;
}

// An additional object without a reference is left out together with its attributes, since nothing
// says where they belong. The others keep their order.
std::vector<ObjectWriteRequest::Additional> additionalWrites(const objw__ObjectWriteDetail& detail)
{
    std::vector<ObjectWriteRequest::Additional> writes;
    for (const objw__AdditionalWrites* additional : detail.AdditionalWrites) {
        if (additional != nullptr && additional->objectRef != nullptr) {
            writes.push_back({ObjectRef{additional->objectRef->objectID, additional->objectRef->objectTypeID},
                              attributeWrites(additional->attributes)});
        }
    }
    return writes;
}

// There is no parent only when both fields are absent. If just one was sent, a reference is still
// made, with textOr() supplying the other part.
std::optional<ObjectRef> parentOf(const objw__ObjectWriteDetail& detail)
{
    if (detail.parentObjectID == nullptr && detail.parentObjectType == nullptr) {
        return std::nullopt;
    }
    return ObjectRef{textOr(detail.parentObjectID), textOr(detail.parentObjectType)};
}

// The pages of a document write; none with `error` set when a page's content is not base64.
std::optional<std::vector<DocumentPage>> documentPages(const objw__ObjectWriteDetail& detail, std::string& error)
{
    // Nothing is handed out until every page has been converted: one undecodable page gives up the
    // whole list, so a document is not written with some of its pages.
    std::vector<DocumentPage> pages;
    for (const objw__PageDetail* record : detail.pages) {
        if (record == nullptr) {
            continue;
        }
        DocumentPage page;
        page.attributes = attributeWrites(record->attributes);
        // A page that carries no content at all is kept, with its bytes left empty; only content
        // that is present and cannot be decoded is an error.
        if (record->content != nullptr) {
            std::optional<std::string> bytes = decodeBase64(*record->content);
            if (!bytes) {
                // The number counts the pages converted so far, not the records received: for a
                // null record, a good page and a bad one, pages.size() is 1 and the message names
                // page 2.
                error = "The content of page " + std::to_string(pages.size() + 1) + " is not base64 text";
                return std::nullopt;
            }
            page.content.assign(bytes->begin(), bytes->end());
        }
        for (const objw__PlacedItem* placed : record->placedItems) {
            if (placed == nullptr) {
                continue;
            }
            PlacedItem item;
            // A placed item that names no object still goes into the page with its autopage
            // sections; only a null record is dropped.
            if (placed->item != nullptr) {
                item.item = ObjectRef{placed->item->objectID, placed->item->objectTypeID};
            }
            for (const objw__AutopageSection* section : placed->autopageSections) {
                if (section != nullptr) {
                    item.autopageSections.push_back({section->nthInSection, section->sectionID});
                }
            }
            page.placedItems.push_back(std::move(item));
        }
        if (record->versionObjectID != nullptr) {
            page.versionObjectID = *record->versionObjectID;
        }
        if (record->plannedPageObjectID != nullptr) {
            page.plannedPageObjectID = *record->plannedPageObjectID;
        }
        for (const objw__NoteSetting* note : record->noteSettings) {
            if (note == nullptr) {
                continue;
            }
            // Both optional texts start as nullopt and are filled below only when the record
            // carries them, so a text that was not sent stays distinct from an empty one.
            NoteSetting setting{note->l, note->t, note->r, note->b, std::nullopt, note->noteID, std::nullopt};
            if (note->status != nullptr) {
                setting.status = *note->status;
            }
            if (note->newText != nullptr) {
                setting.newText = *note->newText;
            }
            page.noteSettings.push_back(std::move(setting));
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

// Each operation copies the gSOAP records into plain request types, lets the catalogue functions
// do the work inside catalogue.modify() or read(), and turns the outcome into an answer. Only a
// missing record becomes a SOAP fault; every other refusal travels as status text in a normal
// answer with SOAP_OK. write() and preDocumentWrite() answer with the very record they received,
// changed in place, while documentWrite() answers with the status text alone.
class ObjectWriteService : public ObjectWriteWSService {
public:
    ObjectWriteService(struct soap* context, const SoapCall& call)
        : ObjectWriteWSService(context), fRequest(call)
    {
    }

    // The answer is the request with the server's status and a result per attribute value.
    int write(objw__UserDetail*, objw__ObjectWriteDetail* detail, objw__writeResponse& response) override
    {
        if (detail == nullptr) {
            return soap_senderfault("The write carries no object", nullptr);
        }
        ObjectWriteRequest request{textOr(detail->objectID), detail->objectType, attributeWrites(detail->attributes),
                                   additionalWrites(*detail), std::nullopt};
        // The name is passed on only when the client asks for a rename; otherwise the one in the
        // record has no effect on the write.
        if (detail->renameExisting) {
            request.rename = detail->name;
        }
        // Both variables are declared outside the lambda because they are filled at different
        // moments: the outcome while the catalogue is being changed, the error when that change is
        // to be kept.
        ObjectWriteOutcome outcome;
        std::string persistError;
        fRequest.state.catalogue.modify([&](Catalogue& catalogue) { outcome = writeObject(catalogue, request); },
                                        &persistError);
        detail->status = newText(soap, persistedStatus(outcome.status, persistError));
        // A write that was not kept was taken back: none of its values is written.
        size_t index = 0;
        // The index moves on only for non-null values, in step with attributeWrites(): for a
        // value, a null and a second value, results[0] goes to the first and results[1] to the
        // last. Values beyond the end of the results keep the result field they came with.
        for (objw__AttributeWriteValue* value : detail->attributes) {
            if (value != nullptr && index < outcome.results.size()) {
                const int result = outcome.results[index++];
                // When the change could not be kept, only kWriteDone is replaced by kWriteNotKept;
                // a value that had already failed keeps its own code, which tells the client more.
                value->result = newInt(soap, persistError.empty() || result != kWriteDone ? result : kWriteNotKept);
            }
        }
        if (outcome.renamed) {
            detail->name = *outcome.renamed;
        }
        response._result = detail;
        return SOAP_OK;
    }

    // Nothing is stored: the answer says whether the document may be written, under which
    // object id and at which revision.
    int preDocumentWrite(objw__UserDetail*, objw__ObjectWriteDetail* detail, const std::string& newObjectUserType,
                         objw__preDocumentWriteResponse& response) override
    {
        if (detail == nullptr) {
            return soap_senderfault("The write carries no object", nullptr);
        }
        // No list for stored ids is passed here, unlike in documentWrite(), because this operation
        // saves no document.
        const DocumentSaver saver{fRequest.state.documentIds, fRequest.userName};
        // Read access is enough, because an id set aside for a new document is recorded in
        // documentIds and not in the catalogue.
        const DocumentCheck check = fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            DocumentCheck result =
                checkDocumentWrite(catalogue, textOr(detail->objectID), detail->objectType, parentOf(*detail), saver);
            // The user type is only the new document's: a known document keeps its own. A
            // refused check holds no id.
            if (result.status == "OK" && textOr(detail->objectID).empty() && !newObjectUserType.empty() &&
                catalogue.findUserType(newObjectUserType) == nullptr) {
                result.status = "Unknown user type " + newObjectUserType;
                // The check had succeeded and set this id aside. As the answer now becomes a
                // refusal, the id is given back instead of staying reserved for a save that was
                // turned down.
                saver.reservations.release(result.objectID);
            }
            return result;
        });
        detail->status = newText(soap, check.status);
        // A client that sent no object id learns here which one was set aside for its new
        // document.
        detail->objectID = newText(soap, check.objectID);
        detail->objectType = check.objectType;
        detail->currentRevision = check.currentRevision;
        response._result = detail;
        return SOAP_OK;
    }

    // The whole request is put together before the catalogue is touched, so an undecodable page or
    // an unknown file path ends the call with its message and leaves the catalogue unchanged.
    int documentWrite(objw__UserDetail*, objw__ObjectWriteDetail* detail,
                      objw__documentWriteResponse& response) override
    {
        if (detail == nullptr) {
            return soap_senderfault("The write carries no object", nullptr);
        }
        DocumentWriteRequest request;
        request.objectID = textOr(detail->objectID);
        request.objectType = detail->objectType;
        request.name = detail->name;
        request.parent = parentOf(*detail);
        request.attributes = attributeWrites(detail->attributes);
        request.additional = additionalWrites(*detail);
        request.beforePageInternalID = textOr(detail->beforePageInternalID);
        std::string problem;
        std::optional<std::vector<DocumentPage>> pages = documentPages(*detail, problem);
        // The problem text goes out as the operation's result, not as a SOAP fault, so the client
        // finds it where it would find the status.
        if (!pages) {
            response._result = problem;
            return SOAP_OK;
        }
        request.pages = std::move(*pages);
        // The file path is optional: without it the request's file name and bytes stay at their
        // defaults, and the document is written from the record alone.
        if (detail->filePath != nullptr) {
            std::optional<std::string> bytes = fRequest.state.files.get(*detail->filePath);
            if (!bytes) {
                response._result = "No file is stored at " + *detail->filePath;
                return SOAP_OK;
            }
            // Only the part after the last slash becomes the file name: "/12/report.pdf" has that
            // slash at index 3 and gives "report.pdf". A path without a slash is used whole.
            const size_t slash = detail->filePath->rfind('/');
            request.fileName = slash == std::string::npos ? *detail->filePath : detail->filePath->substr(slash + 1);
            request.fileBytes.assign(bytes->begin(), bytes->end());
        }
        std::string status;
        std::string persistError;
        // The saver holds a pointer to this list, so the list has to outlive the modify() call
        // that uses the saver.
        std::vector<std::string> stored;
        const DocumentSaver saver{fRequest.state.documentIds, fRequest.userName, &stored};
        const bool kept = fRequest.state.catalogue.modify(
            [&](Catalogue& catalogue) { status = storeDocument(catalogue, request, saver); }, &persistError);
        // A write that was not kept leaves the id held for its save, to be tried again.
        for (const std::string& id : kept ? stored : std::vector<std::string>{}) {
            // Releasing has to wait until modify() has reported the change as kept. Done inside
            // the lambda, it would give up the ids before that was known.
            fRequest.state.documentIds.release(id);
        }
        response._result = persistedStatus(status, persistError);
        return SOAP_OK;
    }

private:
    // Gives the operations the server's state and the name of the calling user; the user record
    // passed to each operation is ignored.
    ServiceRequest fRequest;
};

}  // namespace

// The service class sits in an unnamed namespace, so other files can reach it only through this
// function.
SoapReply serveObjectWriteService(const SoapCall& call) { return serveGenerated<ObjectWriteService>(call); }

}  // namespace karnsim
