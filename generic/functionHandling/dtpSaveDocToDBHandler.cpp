#include "generic/functionHandling/dtpSaveDocToDBHandler.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpFailedCallsHeld.h"
#include "generic/dbInterface/dtpObjectDetailSelector.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpObjectWriteInterface.h"
#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageTemplateFrameData.h"
#include "generic/dtpProcessReset.h"
#include "generic/dtpSpaceUsageModel.h"
#include "generic/functionHandling/dtpSaveDocToDBPageDataHandler.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>

namespace {

const char* const kCategory = "dtpSaveDocToDBHandler";
const char* const kErrorSavingKey = "0xa7a00kKARNErrorSavingPageToDB";
const char* const kWriteUnconfirmedKey = "0xa7a00kKARNDocumentWriteUnconfirmedKey";
const char* const kPreviewsIncompleteKey = "0xa7a00kKARNPagePreviewsIncompleteKey";
// A server status of this kind names the full tablespace after its code.
const std::wstring kTablespaceFull = L"ORA-01691";
const std::wstring kDefaultPublicationTemplate = L"Default Master Document";
constexpr int kPreviewZoom = 200;
// The save takes the levels 0 to 8; no dialog offers 5 and 8.
constexpr int kLastDataChoice = 8;

dtpObjectWriteDetail::Attrib attribute(const dtpAttribID& id, const std::wstring& value) {
    return dtpObjectWriteDetail::Attrib{id, {value}, 0};
}

// A document write sent without an answer whose object the server did not show as written:
// the object's revision before it and what it sent.
struct UnconfirmedWrite {
    std::wstring revision;
    std::size_t content = 0;
};
std::map<dtpKARNObjectRef, UnconfirmedWrite> sUnconfirmedWrites;
const dtpProcessReset::Registration kResetUnconfirmedWrites([] { sUnconfirmedWrites.clear(); });

// Mixes the hash of one part of a write into the digest, part boundaries included.
void mix(std::size_t& digest, std::string_view bytes) {
    digest ^= std::hash<std::string_view>()(bytes) + 0x9e3779b97f4a7c15ULL + (digest << 6) + (digest >> 2);
}
void mix(std::size_t& digest, const std::wstring& text) {
    mix(digest, std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)));
}
void mix(std::size_t& digest, const std::vector<std::uint8_t>& bytes) {
    mix(digest, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
void mix(std::size_t& digest, const std::vector<dtpObjectWriteDetail::Attrib>& attributes) {
    for (const dtpObjectWriteDetail::Attrib& attribute : attributes) {
        mix(digest, attribute.attribID.id);
        for (const std::wstring& value : attribute.values) mix(digest, value);
    }
    mix(digest, std::string_view("\1"));
}

// What a document write carries, to tell a second save of the same from another; read once,
// without a copy.
std::size_t writeDigest(const dtpObjectWriteDetail& write) {
    std::size_t digest = 0;
    mix(digest, write.document);
    mix(digest, write.name);
    mix(digest, write.parent.objectID);
    mix(digest, write.beforePageInternalID);
    mix(digest, write.attributes);
    for (const dtpObjectWriteDetail::PageDetail& page : write.pages) {
        mix(digest, page.content);
        mix(digest, page.versionObjectID);
        mix(digest, page.plannedPageObjectID);
        mix(digest, page.attributes);
    }
    return digest;
}

// The digest of a document file, to compare what the server holds with what a write sent.
std::size_t fileDigest(const std::vector<std::uint8_t>& bytes) {
    std::size_t digest = 0;
    mix(digest, bytes);
    return digest;
}

// Every asset of the object, content included.
constexpr int kSavedAssetFormWithContent = 3;

}  // namespace

bool dtpSaveDocToDBHandler::sendsDocumentFile(dtpKARNDocDataHolder::DataChoice choice) {
    switch (static_cast<int>(choice)) {
    case 1:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8: return true;
    default: return false;
    }
}

const std::wstring dtpSaveDocToDBHandler::FILE_EXT = L".indd";

dtpSaveDocToDBHandler::VisibleLayerStore::VisibleLayerStore(dtpDocumentHelper* document) : fDocument(document) {
    if (fDocument != nullptr) fLayers = fDocument->getLayers(true);
}

void dtpSaveDocToDBHandler::VisibleLayerStore::restore() const {
    if (fDocument != nullptr) fDocument->setVisibleLayers(fLayers);
}

dtpSaveDocToDBHandler::dtpSaveDocToDBHandler(dtpDocument& document, dtpKARNDocDataHolder::DataChoice dataChoice,
                                             const dtpKARNObjectRef& section, const dtpContextID& context, bool adopt,
                                             SaveDocToDBCheck checkMode, bool validateStructurePoint)
    : fDocument(document),
      fDataChoice(dataChoice),
      fSection(section),
      fContext(context),
      fDocumentHelper(document.getDocumentHelper()),
      fAdopt(adopt),
      fCheckMode(checkMode),
      fValidateStructurePoint(validateStructurePoint),
      fWriteDetail(L"") {}

dtpSaveDocToDBHandler::~dtpSaveDocToDBHandler() = default;

bool dtpSaveDocToDBHandler::performSave(const std::wstring& beforePageInternalID,
                                        const std::vector<dtpPagePlanState>& planStates, std::wstring* errorText) {
    if (fDataChoice == dtpKARNDocDataHolder::NO_DATA) return true;
    // A choice no level stands for would write the document as a plain one and answer success.
    if (fDataChoice < dtpKARNDocDataHolder::NO_DATA || fDataChoice > kLastDataChoice) {
        const std::wstring reason = L"Invalid data choice " + std::to_wstring(static_cast<int>(fDataChoice)) +
                                    L": nothing is saved";
        dtpReportError::method(__FILE__, __LINE__, __func__, "%ls", reason.c_str());
        if (errorText != nullptr) *errorText = reason;
        return false;
    }
    if (fDocumentHelper == nullptr) return false;

    const VisibleLayerStore layers(fDocumentHelper);
    fDocData = fDocumentHelper->getKARNDocData();
    // The server's ids go into the document before its file is sent; a save that fails takes
    // them out again, so that the document does not name an object the server never stored.
    const dtpKARNDocDataHolder dataBefore = fDocData;
    fNewObjectRef = getNewObjectRef();
    bool saved = validateDocumentWrite(errorText);
    if (saved) {
        const int pageCount = fDocumentHelper->getNumPages();
        if (sendsDocumentFile(fDataChoice)) {
            // The file must hold what the document shows now, not what it held when last saved.
            fDocumentHelper->saveDocument();
            fWriteDetail.document = fDocumentHelper->getDocumentData();
            if (fWriteDetail.document.empty()) {
                // A document never saved has no file; the server object would be left without one.
                const std::wstring detail = L": " + fDocumentHelper->getDocumentName() + L" has no file";
                dtpReportError::method(__FILE__, __LINE__, __func__, "Error writing document %ls", detail.c_str());
                if (errorText != nullptr) *errorText = L"Error writing document" + detail;
                saved = false;
            }
        }
        if (saved) {
            // A failed call of the save's reads is held until the write's outcome is known: a
            // save that fails is told once, by its write, and a page short of its price
            // variants is told only once the document is stored.
            dtpFailedCallsHeld readFailures;
            fIncompletePreviews.clear();
            switch (static_cast<int>(fDataChoice)) {
            case dtpKARNDocDataHolder::PRODUCT_TEMPLATE: addTemplateSizes(); break;
            case dtpKARNDocDataHolder::PAGE_DATA:
            case dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA: {
                dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "getting page to plan map\n");
                const dtpDocumentNS::PageToPlanMap pageToPlan = pageToPlanMap(planStates);
                fDocumentHelper->recomposeDocument();
                for (int index = 0; index < pageCount; ++index) addPageDetail(index, pageToPlan, kPreviewZoom);
                break;
            }
            case dtpKARNDocDataHolder::PAGE_TEMPLATE: addPageTemplatePages(pageCount); break;
            case dtpKARNDocDataHolder::PUBLICATION_TEMPLATE: addPublicationTemplatePages(pageCount); break;
            default: break;
            }
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "about to save to DB\n");
            fWriteDetail.beforePageInternalID = beforePageInternalID;
            const std::size_t content = writeDigest(fWriteDetail);
            const auto earlier = sUnconfirmedWrites.find(fWriteDetail.object);
            if (earlier != sUnconfirmedWrites.end()) {
                // Sent before without an answer: when the server's revision moved since and the
                // save sends the same, that write was stored, and is not made a second time.
                const UnconfirmedWrite unconfirmed = earlier->second;
                sUnconfirmedWrites.erase(earlier);
                if (unconfirmed.content == content && storedSince(unconfirmed.revision) &&
                    holdsWhatWasSent(fWriteDetail.object)) {
                    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "Document stored by the earlier save\n");
                    tellSaved(readFailures);
                    layers.restore();
                    return true;
                }
            }
            const unsigned long failedBefore = dtpDBInterface::it()->failedCalls();
            const unsigned long lostBefore = dtpDBInterface::it()->lostAnswers();
            // A write whose answer is lost is told once, after a look at the server: stored, not
            // at all; else as possibly stored. Its failed call and a look that fails too (the
            // server went away) are the log's. Any other failed call is told as it came.
            dtpFailedCallsHeld heldFailures;
            const dtpServiceResult answer = dtpObjectWriteInterface::documentWrite(fWriteDetail);
            if (dtpDBInterface::it()->isOK(answer)) {
                dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "Document Saved Successfully\n");
                tellSaved(readFailures);
            } else if (dtpDBInterface::it()->lostAnswers() != lostBefore) {
                if (writtenAfterAll()) {
                    // The answer was lost (a time-out, a dropped connection), not the write.
                    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "Document saved, answer lost\n");
                    tellSaved(readFailures);
                } else {
                    // The server may still store it: the document keeps naming the object, so
                    // that a retry writes that one (or, when it never came, makes it anew) and
                    // never a second, nor the same one twice.
                    sUnconfirmedWrites[fWriteDetail.object] = UnconfirmedWrite{fWriteDetail.currentRevision, content};
                    const std::wstring item = fWriteDetail.name + L" (" + fWriteDetail.object.objectID + L")";
                    dtpShowAlert::method(__FILE__, __LINE__, __func__, kWriteUnconfirmedKey, item, dtpLog::Error);
                    if (errorText != nullptr)
                        *errorText = dtpKARNStringSupport::getLocalisedString(kWriteUnconfirmedKey) + L" " + item;
                    layers.restore();
                    return false;
                }
            } else {
                // Answered with a refusal, or refused before it was carried out: not stored.
                heldFailures.tellFirst();
                if (dtpDBInterface::it()->failedCalls() == failedBefore) reportRefusal("writing", answer.status);
                if (errorText != nullptr)
                    *errorText = answer.status.empty() ? dtpKARNStringSupport::getLocalisedString(kErrorSavingKey)
                                                       : answer.status;
                saved = false;
            }
        }
    }
    layers.restore();
    if (!saved && !(fDocumentHelper->getKARNDocData() == dataBefore)) {
        fDocData = dataBefore;
        storeDocData();
    }
    return saved;
}

void dtpSaveDocToDBHandler::tellSaved(dtpFailedCallsHeld& heldFailures) {
    if (fIncompletePreviews.empty()) {
        heldFailures.tellFirst();
        return;
    }
    // Saved all the same: the user reads which pages' previews lack their price variants, which
    // says what the failed read of their plan did.
    std::wstring pages;
    for (const int number : fIncompletePreviews) pages += (pages.empty() ? L"" : L", ") + std::to_wstring(number);
    dtpShowAlert::method(__FILE__, __LINE__, __func__, kPreviewsIncompleteKey, pages, dtpLog::Warning);
}

dtpDocumentNS::PageToPlanMap dtpSaveDocToDBHandler::pageToPlanMap(const std::vector<dtpPagePlanState>& planStates) const {
    if (planStates.empty()) return fDocument.getPageToPlanMap();
    dtpDocumentNS::PageToPlanMap map;
    for (const dtpPagePlanState& state : planStates) {
        if (state.state != dtpPagePlanState::PlanBad) map[state.pageNumber] = state.planID;
    }
    return map;
}

void dtpSaveDocToDBHandler::addTemplateSizes() {
    if (!fDocData.hasTemplateSize()) return;
    const std::pair<double, dtpAttribID> sizes[] = {
        {fDocData.templateMinWidth, dtpAttribID::Factory::createTemplateMinWidth()},
        {fDocData.templateMaxWidth, dtpAttribID::Factory::createTemplateMaxWidth()},
        {fDocData.templateMinHeight, dtpAttribID::Factory::createTemplateMinHeight()},
        {fDocData.templateMaxHeight, dtpAttribID::Factory::createTemplateMaxHeight()},
    };
    for (auto [value, id] : sizes) {
        fDocumentHelper->convertDTPToMillimetres(value);
        fWriteDetail.attributes.push_back(attribute(id, dtpKARNStringUtils::toStdWstring(value)));
    }
}

void dtpSaveDocToDBHandler::addPageTemplatePages(int pageCount) {
    fDocumentHelper->recomposeDocument();
    for (int index = 0; index < pageCount; ++index) {
        const dtpPageTemplateFrameData frameData =
            dtpPageTemplateFrameData::getPageTemplateFrameData(fDocumentHelper, index, false);
        dtpSpaceUsageModel::PageInfo pageInfo;
        fDocumentHelper->getPageInfo(pageInfo, index);
        const dtpDocument::PlacedItemList placed = fDocument.getPlacedItemList(index);
        if (!placed.empty()) {
            pageInfo.frames = placed.begin()->second.frames;
            if (placed.size() > 1) {
                dtpReportError::method(__FILE__, __LINE__, __func__, "Page template has %d versions, should only have 1",
                                       static_cast<int>(placed.size()));
            }
        }
        dtpObjectWriteDetail::PageDetail page;
        page.attributes = {
            attribute(dtpAttribID::Factory::createPageSpacedata(), pageInfo.toString(nullptr)),
            attribute(dtpAttribID::Factory::createPageTemplateData(), frameData.getXML()),
            attribute(dtpAttribID::Factory::createPageNumberPrefix(), fDocumentHelper->getPageNumberPrefix(index)),
            attribute(dtpAttribID::Factory::createPageNumber(), std::to_wstring(fDocumentHelper->getPageNumber(index))),
        };
        page.content = fDocumentHelper->getPagePreview(index, false, kPreviewZoom);
        fWriteDetail.pages.push_back(std::move(page));
    }
}

void dtpSaveDocToDBHandler::addPublicationTemplatePages(int pageCount) {
    if (pageCount <= 0) return;
    fDocumentHelper->recomposeDocument();
    for (int index = 0; index < pageCount; ++index) {
        dtpSpaceUsageModel::PageInfo pageInfo;
        fDocumentHelper->getPageInfo(pageInfo, index);
        dtpObjectWriteDetail::PageDetail page;
        page.attributes = {
            attribute(dtpAttribID::Factory::createPageSpacedata(), pageInfo.toString(nullptr)),
            attribute(dtpAttribID::Factory::createPageNumberPrefix(), fDocumentHelper->getPageNumberPrefix(index)),
            attribute(dtpAttribID::Factory::createPageNumber(), fDocumentHelper->getPageNumberStr(index)),
        };
        page.content = fDocumentHelper->getPagePreview(index, false, kPreviewZoom);
        fWriteDetail.pages.push_back(std::move(page));
    }
    const dtpPageTemplateFrameData firstPage =
        dtpPageTemplateFrameData::getPageTemplateFrameData(fDocumentHelper, 0, false);
    fWriteDetail.attributes.push_back(
        attribute(dtpAttribID::Factory::createPageHeight(), dtpKARNStringUtils::toStdWstring(firstPage.height)));
    fWriteDetail.attributes.push_back(
        attribute(dtpAttribID::Factory::createPageWidth(), dtpKARNStringUtils::toStdWstring(firstPage.width)));
    fWriteDetail.attributes.push_back(attribute(dtpAttribID::Factory::createSpreadCount(),
                                                dtpKARNStringUtils::toStdWstring(fDocumentHelper->getNumSpreads(), true)));
}

void dtpSaveDocToDBHandler::reportRefusal(const char* what, const std::wstring& status) const {
    // A refusal without a status still tells why the document was not written.
    std::wstring reason = status.empty() ? std::wstring(L"the server gave no reason") : status;
    dtpLogMessage::error(__FILE__, __LINE__, __func__, "Error %s document: %ls\n", what, reason.c_str());
    // The database's code is no word of the user's: the text after it says what is full.
    if (status.compare(0, kTablespaceFull.size(), kTablespaceFull) == 0) {
        const std::size_t text = status.find_first_not_of(L": ", kTablespaceFull.size());
        reason = text == std::wstring::npos ? std::wstring() : status.substr(text);
    }
    dtpShowAlert::method(__FILE__, __LINE__, __func__, kErrorSavingKey, reason, dtpLog::Error);
}

bool dtpSaveDocToDBHandler::storedSince(const std::wstring& revision) const {
    // The server's preparation of a write names the object's revision now; an object it does
    // not know was never stored.
    dtpObjectWriteDetail request(L"");
    request.context = fWriteDetail.context;
    request.workspace = fWriteDetail.workspace;
    request.object = fWriteDetail.object;
    request.parent = fWriteDetail.parent;
    request.name = fWriteDetail.name;
    const dtpObjectWriteDetail now = dtpObjectWriteInterface::preDocumentWrite(request, fNewObjectRef.objectTypeID);
    return dtpDBInterface::it()->isOK(now) && now.object == fWriteDetail.object && !now.currentRevision.empty() &&
           now.currentRevision != revision;
}

bool dtpSaveDocToDBHandler::writtenAfterAll() const {
    dtpObjectRetrievalInterface* retrieval = dtpObjectRetrievalInterface::it();
    const dtpWorkspaceID main = dtpDBInterface::getMainWorkspaceID();
    // The object named: stored when its revision moved on from the one the write started from
    // and it holds what the write sent; another user may have stored the same document since.
    if (!fWriteDetail.object.objectID.empty())
        return storedSince(fWriteDetail.currentRevision) && holdsWhatWasSent(fWriteDetail.object);
    // No id to look for: a child of the parent of the name and type written.
    if (fWriteDetail.parent.empty()) return false;
    dtpObjectDetailRequest request(main, fContext, fWriteDetail.parent, dtpContextID(), L"", L"");
    request.setGetChildren();
    const dtpObjectDetail parent = retrieval->getObjectDetail(request, false);
    if (!dtpDBInterface::it()->isOK(parent)) return false;
    const std::wstring name = fWriteDetail.name.substr(0, fWriteDetail.name.rfind(FILE_EXT));
    for (const dtpObjectDetail& child : parent.getChildren())
        if (child.object.objectTypeID == fWriteDetail.object.objectTypeID &&
            (child.name == name || child.name == fWriteDetail.name) && holdsWhatWasSent(child.object))
            return true;
    return false;
}

bool dtpSaveDocToDBHandler::holdsWhatWasSent(const dtpKARNObjectRef& object) const {
    // A write without a file leaves nothing the server shows that tells it from another
    // user's write of the same document: it may not have been stored.
    if (fWriteDetail.document.empty()) return false;
    dtpObjectDetailRequest request(dtpDBInterface::getMainWorkspaceID(), fContext, object, dtpContextID(), L"", L"");
    dtpObjectDetailSelector* selector = request.setGetObjectDetails();
    selector->assetForm = kSavedAssetFormWithContent;
    selector->getAllAsset = true;
    const dtpObjectDetail held = dtpObjectRetrievalInterface::it()->getObjectDetail(request, true);
    if (!dtpDBInterface::it()->isOK(held) || held.object.objectID != object.objectID) return false;
    const std::size_t sent = fileDigest(fWriteDetail.document);
    for (const dtpAssetDetail& asset : held.assets)
        if (asset.content.size() == fWriteDetail.document.size() && fileDigest(asset.content) == sent) return true;
    return false;
}

dtpKARNObjectRef dtpSaveDocToDBHandler::getNewObjectRef() {
    switch (static_cast<int>(fDataChoice)) {
    case dtpKARNDocDataHolder::PRODUCT_TEMPLATE: return dtpKARNObjectRef::Factory::createTemplateType();
    case dtpKARNDocDataHolder::PAGE_TEMPLATE: return dtpKARNObjectRef::Factory::createPageTemplateDocType();
    case dtpKARNDocDataHolder::PRICE_TEMPLATE: return dtpKARNObjectRef::Factory::createPriceTemplateType();
    case dtpKARNDocDataHolder::PUBLICATION_TEMPLATE: {
        const std::wstring name = fDocumentHelper != nullptr ? fDocumentHelper->getDocumentName() : std::wstring();
        if (name != kDefaultPublicationTemplate && name != kDefaultPublicationTemplate + FILE_EXT) {
            return dtpKARNObjectRef::Factory::createPublicationTemplateType();
        }
        const dtpKARNObjectRef defaultTemplate = dtpKARNObjectRef::Factory::createDefaultPublicationTemplate();
        if (fDocData.object.empty()) {
            fDocData.object = defaultTemplate;
            storeDocData();
        }
        return defaultTemplate;
    }
    default: return dtpKARNObjectRef::Factory::createDocumentType();
    }
}

void dtpSaveDocToDBHandler::storeDocData() {
    if (fDocumentHelper == nullptr) return;
    fDocumentHelper->setKARNDocData(fDocData);
    fDocumentHelper->saveDocument();
}

void dtpSaveDocToDBHandler::addPageDetail(int pageIndex, const std::map<int, std::wstring>& pageToPlan, int zoom) {
    PageDataHandler page(fDataChoice, fDocumentHelper, pageIndex);
    page.getDetails(pageToPlan, fDocument, fWriteDetail, zoom);
    if (page.previewsIncomplete() && fDocumentHelper != nullptr)
        fIncompletePreviews.push_back(fDocumentHelper->getPageNumber(pageIndex));
}
