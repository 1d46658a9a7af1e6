/*
 * Turns a write record into the tree of SOAP records for saving an object, and uploads the
 * object's document on the way. Each adaptor's constructor sets up the adaptors for its nested
 * lists, and its buildData fills one record from them. Optional texts are kept in adaptor members
 * because the records take their addresses. The upload runs inside the top buildData: its raw
 * answer is collected, cleaned and checked before it counts as the document's path.
 */
#include "generic/dbInterface/dtpObjWriteDetailSoapAdaptor.h"

#include "generic/dbInterface/WstringSoapAdaptors.h"
#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dtpHttpRefusal.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"

#include <string_view>

namespace {

std::string toUTF8(const std::wstring& text) {
    return requestText(text);
}

// Shared by the transfer and by the alerts raised here, so both report under the same key.
const char* const TRANSFER_ALERT_KEY = "0xa7a00kKARNErrorInDocumentTransfer";

// One adaptor of the given kind per element, in list order.
template <class Adaptor, class List, class Adaptors>
void makeAdaptors(const List& list, Adaptors& adaptors) {
    // Each adaptor is allocated separately, so the member addresses its record holds stay good
    // however the list of adaptors is stored.
    adaptors.reserve(list.size());
    for (const auto& element : list) adaptors.add(std::make_unique<Adaptor>(element));
}

bool credentialsComplete() {
    return dtpDBInterface::it()->getUserDetail().isComplete();
}

}  // namespace

std::unique_ptr<objw__ObjectRef> dtpKARNObjectRefSoapDataAdaptor::buildData() {
    auto record = std::make_unique<objw__ObjectRef>();
    record->objectID = toUTF8(fSource.objectID);
    record->objectTypeID = toUTF8(fSource.objectTypeID);
    return record;
}

// The values get their own holder, since the record's list has to point at storage that lasts as
// long as this adaptor.
AttributeWriteSoapDataAdaptor::AttributeWriteSoapDataAdaptor(const dtpObjectWriteDetail::Attrib& source)
    : SoapDataAdaptor(source), fValues(source.values) {}

std::unique_ptr<objw__AttributeWriteValue> AttributeWriteSoapDataAdaptor::buildData() {
    auto record = std::make_unique<objw__AttributeWriteValue>();
    record->attribID = toUTF8(fSource.attribID.id);
    record->referenceID = toUTF8(fSource.attribID.attributeRef.id);
    record->attribValue = fValues.getVector();
    // The result only comes back.
    record->result = nullptr;
    return record;
}

dtpAttributeWriteSoapPointerArrayHolder::dtpAttributeWriteSoapPointerArrayHolder(
    const std::vector<dtpObjectWriteDetail::Attrib>& list) {
    makeAdaptors<AttributeWriteSoapDataAdaptor>(list, fAdaptors);
}

std::unique_ptr<objw__AutopageSection> AutoPageSectionSoapDataAdaptor::buildData() {
    auto record = std::make_unique<objw__AutopageSection>();
    record->sectionID = toUTF8(fSource.sectionID);
    record->nthInSection = fSource.nthInSection;
    return record;
}

AutopageSectionSoapPointerArrayHolder::AutopageSectionSoapPointerArrayHolder(
    const std::vector<dtpObjectWriteDetail::AutopageSection>& list) {
    makeAdaptors<AutoPageSectionSoapDataAdaptor>(list, fAdaptors);
}

PlacedObjectDetailSoapDataAdaptor::PlacedObjectDetailSoapDataAdaptor(
    const dtpObjectWriteDetail::PlacedObjectDetail& source)
    : SoapDataAdaptor(source), fItem(source.item), fSections(source.autopageSections) {}

// The item and the section list stay owned by the members fItem and fSections; the record just
// refers to what they hand out.
std::unique_ptr<objw__PlacedItem> PlacedObjectDetailSoapDataAdaptor::buildData() {
    auto record = std::make_unique<objw__PlacedItem>();
    record->item = fItem.getData();
    record->autopageSections = fSections.getVector();
    return record;
}

PlacedObjectDetailPointerArrayHolder::PlacedObjectDetailPointerArrayHolder(
    const std::vector<dtpObjectWriteDetail::PlacedObjectDetail>& list) {
    makeAdaptors<PlacedObjectDetailSoapDataAdaptor>(list, fAdaptors);
}

// Text and status are copied into members because the record takes both by address.
NoteSettingSoapDataAdaptor::NoteSettingSoapDataAdaptor(const dtpObjectWriteDetail::NoteSetting& source)
    : SoapDataAdaptor(source), fNewText(toUTF8(source.newText)), fStatus(source.status) {}

std::unique_ptr<objw__NoteSetting> NoteSettingSoapDataAdaptor::buildData() {
    auto record = std::make_unique<objw__NoteSetting>();
    // The member order is left, top, bottom, right; the wire names each edge.
    record->l = fSource.left;
    record->t = fSource.top;
    record->b = fSource.bottom;
    record->r = fSource.right;
    record->status = &fStatus;
    record->noteID = toUTF8(fSource.noteID);
    // An empty text goes as a null pointer, so the record carries no new text rather than an empty
    // one.
    record->newText = fNewText.empty() ? nullptr : &fNewText;
    return record;
}

NoteSettingSoapPointerArrayHolder::NoteSettingSoapPointerArrayHolder(
    const std::vector<dtpObjectWriteDetail::NoteSetting>& list) {
    makeAdaptors<NoteSettingSoapDataAdaptor>(list, fAdaptors);
}

PageDetailSoapDataAdaptor::PageDetailSoapDataAdaptor(const dtpObjectWriteDetail::PageDetail& source)
    : SoapDataAdaptor(source),
      fPlacedItems(source.placedItems),
      fAttributes(source.attributes),
      fNotes(source.noteSettings),
      fVersionObjectID(toUTF8(source.versionObjectID)),
      fPlannedPageObjectID(toUTF8(source.plannedPageObjectID)) {}

std::unique_ptr<objw__PageDetail> PageDetailSoapDataAdaptor::buildData() {
    auto record = std::make_unique<objw__PageDetail>();
    // Page content, unlike the object's document, travels inside the message, as base64: every 3
    // bytes become 4 characters. The encoded text is kept in a member because the record points to
    // it; a page without content leaves the pointer unset.
    if (!fSource.content.empty()) {
        fContent = dtpBase64Utils::encode(fSource.content.data(), fSource.content.size());
        record->content = &fContent;
    }
    record->placedItems = fPlacedItems.getVector();
    record->attributes = fAttributes.getVector();
    // Both ids are optional: an empty one is sent as a null pointer.
    record->versionObjectID = fVersionObjectID.empty() ? nullptr : &fVersionObjectID;
    record->plannedPageObjectID = fPlannedPageObjectID.empty() ? nullptr : &fPlannedPageObjectID;
    record->noteSettings = fNotes.getVector();
    return record;
}

dtpPageDetailSoapPointerArrayHolder::dtpPageDetailSoapPointerArrayHolder(
    const std::vector<dtpObjectWriteDetail::PageDetail>& list) {
    makeAdaptors<PageDetailSoapDataAdaptor>(list, fAdaptors);
}

AdditionalWritesSoapDataAdaptor::AdditionalWritesSoapDataAdaptor(const dtpObjectWriteDetail::AdditionalWrites& source)
    : SoapDataAdaptor(source), fAttributes(source.attributes), fObject(source.object) {}

std::unique_ptr<objw__AdditionalWrites> AdditionalWritesSoapDataAdaptor::buildData() {
    auto record = std::make_unique<objw__AdditionalWrites>();
    record->attributes = fAttributes.getVector();
    // The object reference is filled into a member and not a local, because the record keeps its
    // address after this method returns.
    fObjectRecord.objectID = toUTF8(fObject.objectID);
    fObjectRecord.objectTypeID = toUTF8(fObject.objectTypeID);
    record->objectRef = &fObjectRecord;
    return record;
}

dtpAdditionalWritesSoapPointerArrayHolder::dtpAdditionalWritesSoapPointerArrayHolder(
    const std::vector<dtpObjectWriteDetail::AdditionalWrites>& list) {
    makeAdaptors<AdditionalWritesSoapDataAdaptor>(list, fAdaptors);
}

ObjWriteDetailSoapDataAdaptor::ObjWriteDetailSoapDataAdaptor(const dtpObjectWriteDetail& source)
    : SoapDataAdaptor(source),
      fPages(source.pages),
      fAdditionalWrites(source.additionalWrites),
      fAttributes(source.attributes),
      fCanWriteInheritedAttribute(source.canWriteInheritedAttribute) {}

// Has a side effect beyond filling the record: with a document present it posts the bytes to the
// server and waits for the answer. Building the record a second time would upload the document
// again.
std::unique_ptr<objw__ObjectWriteDetail> ObjWriteDetailSoapDataAdaptor::buildData() {
    auto record = std::make_unique<objw__ObjectWriteDetail>();
    record->workspaceID = toUTF8(fSource.workspace.id);
    record->contextID = toUTF8(fSource.context.id);
    // A new object has no id yet.
    if (!fSource.object.objectID.empty()) {
        fObjectID = toUTF8(fSource.object.objectID);
        record->objectID = &fObjectID;
    }
    record->objectType = toUTF8(fSource.object.objectTypeID);
    record->name = toUTF8(fSource.name);
    // Parent id and type go together or not at all; the one test covers both.
    if (!fSource.parent.empty()) {
        fParentObjectID = toUTF8(fSource.parent.objectID);
        fParentObjectType = toUTF8(fSource.parent.objectTypeID);
        record->parentObjectID = &fParentObjectID;
        record->parentObjectType = &fParentObjectType;
    }
    // The bytes never travel inside the message: the record carries where the upload put them.
    if (!fSource.document.empty()) {
        // The upload is posted under record->name, so the name must be set before this step. After
        // a failed upload the record points to an empty path, which differs from a write without a
        // document, where filePath isn't set here.
        fFilePath = sendDocumentToServer(record->name, fSource.document);
        record->filePath = &fFilePath;
    }
    // Sent even when empty, unlike the object id and the parent.
    fBeforePageInternalID = toUTF8(fSource.beforePageInternalID);
    record->beforePageInternalID = &fBeforePageInternalID;
    record->canWriteInheritedAttribute = &fCanWriteInheritedAttribute;
    record->renameExisting = fSource.renameExisting;
    record->status = nullptr;
    record->currentRevision = toUTF8(fSource.currentRevision);
    record->pages = fPages.getVector();
    record->AdditionalWrites = fAdditionalWrites.getVector();
    record->attributes = fAttributes.getVector();
    return record;
}

// Checks the credentials, posts name and bytes as form fields, then judges the answer in two
// forms: raw keeps it as it came, for the check, and answer holds the cleaned text that is
// returned. Every failure ends in an empty string, so a caller can't tell the cases apart by the
// result.
std::string ObjWriteDetailSoapDataAdaptor::sendDocumentToServer(const std::string& name,
                                                                const std::vector<unsigned char>& bytes) {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, "dtpObjectWriteInterface", "enter document upload for: %s\n",
                         name.c_str());
    // Stops before any transfer is set up; this function itself raises no alert here.
    if (!credentialsComplete()) return {};
    dtpInterfaceUtils::CurlWrapper transfer("/IntegrationAPI/documentupload", TRANSFER_ALERT_KEY,
                                            "sendDocumentToServer");
    transfer.formAdd("name", name);
    transfer.formAdd("data", bytes);
    std::string raw;
    // Collects the answer unfiltered, because the later check needs its line breaks and a
    // refusal's wording is taken from it too. raw must stay alive until perform has returned.
    transfer.addDownloadFunction(&CollectAnswerFunction, &raw, true);
    if (!transfer.perform()) {
        // An error status is only logged by the transfer; the save stops on it and tells it here,
        // with the server's reason.
        if (!transfer.alertShown())
            dtpShowAlert::method(__FILE__, __LINE__, __func__, TRANSFER_ALERT_KEY,
                                 L"the server did not store the document (" +
                                     dtpHttpRefusal::inWords(transfer.httpStatus(), raw) + L")",
                                 dtpLog::Error);
        return {};
    }
    std::string answer;
    // Called directly here, not as a transfer callback, to strip control characters from the whole
    // answer at once: "/a/b.indd\r\n" becomes "/a/b.indd".
    SendWriteFunction(raw.data(), 1, raw.size(), &answer);
    // Also catches an answer made up of control characters alone, such as a bare line break.
    if (answer.empty()) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, TRANSFER_ALERT_KEY, L"empty return value", dtpLog::Error);
        return {};
    }
    // Tests raw and not answer: the cleaning has joined the lines by now, so "a" and "b" on two
    // lines would look like the single path "ab".
    if (!isStoredPathAnswer(raw)) {
        // A document write must never go out with a page's text as the document's path.
        dtpShowAlert::method(__FILE__, __LINE__, __func__, TRANSFER_ALERT_KEY,
                             L"the server's answer is not a stored path", dtpLog::Error);
        return {};
    }
    return answer;
}

// Works on a view, so trimming the line breaks at the end changes neither the caller's string nor
// copies it. For example "/a/b\r\n" is accepted, while "/a\n/b" and "  <html>" are refused.
bool isStoredPathAnswer(const std::string& answer) {
    std::string_view text(answer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    if (text.empty()) return false;
    // The breaks at the end are gone by now, so one found here separates two lines.
    if (text.find_first_of("\r\n") != std::string_view::npos) return false;
    // Leading blanks are skipped so that indented markup is recognised too; a line of blanks alone
    // finds no start and is refused.
    const std::size_t start = text.find_first_not_of(" \t");
    return start != std::string_view::npos && text[start] != '<';
}

// Returning the full block size tells libcurl that the data was taken; a smaller number would make
// it abort the transfer. That is why the size is returned even when nothing is stored.
std::size_t CollectAnswerFunction(void* block, std::size_t size, std::size_t count, void* answer) {
    if (answer != nullptr && block != nullptr) static_cast<std::string*>(answer)->append(static_cast<const char*>(block), size * count);
    return size * count;
}

std::size_t SendWriteFunction(void* block, std::size_t size, std::size_t count, void* answer) {
    if (answer != nullptr && block != nullptr) {
        std::string& text = *static_cast<std::string*>(answer);
        const unsigned char* bytes = static_cast<const unsigned char*>(block);
        // Runs over count alone, so size has to be 1, as in the direct call above and in what
        // libcurl passes to write callbacks.
        for (std::size_t i = 0; i < count; ++i) {
            // The bytes are read as unsigned so that UTF-8 passes: 0xC3 0xA9 is kept, whereas as
            // signed char both would be negative and fail the first test. Space (0x20) stays; tab,
            // line breaks and 0x7F are dropped.
            if (bytes[i] >= 0x20 && bytes[i] != 0x7F) text += static_cast<char>(bytes[i]);
        }
    }
    return size * count;
}
