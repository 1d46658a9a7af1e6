/*
 * Fills the generated request records for mounting, searching, page plans and asset details from
 * the client's own request objects. Each buildData makes a new record, copies numbers and
 * converted texts into it and gives it to the caller. Where the record holds a pointer, it is
 * aimed at a member of the adaptor, so the adaptor must stay alive and in place as long as the
 * record is used. The array holders make one adaptor per list element, in list order.
 */
#include "generic/dbInterface/dtpRetrievalSoapAdaptors.h"

#include "generic/dbInterface/WstringSoapAdaptors.h"
#include "generic/dtpKARNStringUtils.h"

#include <cstdint>

namespace {

std::string utf8(const std::wstring& text) {
    return requestText(text);
}

}  // namespace

std::unique_ptr<obj__MountRequest> MountRequestSoapDataAdaptor::buildData() {
    auto record = std::make_unique<obj__MountRequest>();
    record->versionID = utf8(fSource.version.versionID);
    record->objectID = utf8(fSource.object.objectID);
    record->objectTypeID = utf8(fSource.object.objectTypeID);
    // Going through uint32_t keeps the low 32 bits of a wider page number: 4294967301 is sent as
    // 5. A value from 2147483648 up turns negative in the signed field.
    record->pageNumber = static_cast<int>(static_cast<std::uint32_t>(fSource.pageNumber));
    record->nthOnPage = fSource.nthOnPage;
    record->column = fSource.column;
    record->nthInColumn = fSource.nthInColumn;
    record->sectionID = utf8(fSource.section.objectID);
    record->nthInSection = fSource.nthInSection;
    fProcessID = utf8(fSource.processID);
    fPreviousErrorMessages = utf8(fSource.previousErrorMessages);
    // Both pointers are set even when the texts are empty, so these fields are present in each
    // mount request.
    record->processInternalID = &fProcessID;
    record->previousRequestErrorMessages = &fPreviousErrorMessages;
    return record;
}

std::unique_ptr<obj__TableMounted> TableMountRequestSoapDataAdaptor::buildData() {
    auto record = std::make_unique<obj__TableMounted>();
    record->colWidths = fSource.colWidths;
    record->rowHeights = fSource.rowHeights;
    record->state = utf8(fSource.state);
    record->frameWidth = fSource.frameWidth;
    record->frameHeight = fSource.frameHeight;
    record->pageColumnHeight = fSource.pageColumnHeight;
    record->mountedOnLeftPage = fSource.mountedOnLeftPage;
    record->nextMountIsLeftPage = fSource.nextMountIsLeftPage;
    return record;
}

// The three texts are converted here, while buildData reads the remaining fields later; the
// parameters must not change in between.
SearchSoapDataAdaptor::SearchSoapDataAdaptor(const dtpSearchParameters& parameters)
    : SoapDataAdaptor(parameters), fContextID(utf8(parameters.context.id)), fWorkspaceID(utf8(parameters.workspace.id)),
      fSearchString(utf8(parameters.searchString)) {}

std::unique_ptr<obj__SearchParameters> SearchSoapDataAdaptor::buildData() {
    auto record = std::make_unique<obj__SearchParameters>();
    record->caseSensitive = fSource.caseSensitive;
    record->firstResult = fSource.firstResult;
    record->resultCount = fSource.resultCount;
    record->searchFreeText = fSource.searchFreeText;
    record->contextID = &fContextID;
    record->searchString = &fSearchString;
    record->workspaceID = &fWorkspaceID;
    // Without such an object the pointer stays as the new record has it. The reference is a member
    // because the record takes only its address.
    if (!fSource.searchUnder.empty()) {
        fSearchUnder.objectID = utf8(fSource.searchUnder.objectID);
        fSearchUnder.objectTypeID = utf8(fSource.searchUnder.objectTypeID);
        record->searchUnder = &fSearchUnder;
    }
    record->searchTypes = fSource.searchTypes;
    return record;
}

std::unique_ptr<obj__PagePlanState> PagePlanStateSoapDataAdaptor::buildData() {
    auto record = std::make_unique<obj__PagePlanState>();
    record->pageNumber = fSource.pageNumber;
    // Kept in members because a local string would be gone once buildData returns, leaving the
    // record with dangling pointers.
    fPlanID = utf8(fSource.planID);
    fPlanPath = utf8(fSource.planPath);
    record->planID = &fPlanID;
    record->planPath = &fPlanPath;
    return record;
}

PagePlanStateArrayHolder::PagePlanStateArrayHolder(const std::vector<dtpPagePlanState>& states) {
    fAdaptors.reserve(states.size());
    // The loop variable must stay a reference: an adaptor made from a copy would refer to an
    // element that is gone after the iteration.
    for (const dtpPagePlanState& state : states) fAdaptors.add(std::make_unique<PagePlanStateSoapDataAdaptor>(state));
}

std::unique_ptr<obj__AssetDetail> AssetDetailSoapDataAdaptor::buildData() {
    auto record = std::make_unique<obj__AssetDetail>();
    record->name = utf8(fSource.name);
    record->refObjectID = utf8(fSource.object.objectID);
    record->refObjectTypeID = utf8(fSource.object.objectTypeID);
    record->refObjectVersion = utf8(fSource.objectVersion);
    record->width = fSource.width;
    record->height = fSource.height;
    return record;
}

AssetDetailArrayHolder::AssetDetailArrayHolder(const std::vector<dtpAssetDetail>& assets) {
    fAdaptors.reserve(assets.size());
    for (const dtpAssetDetail& asset : assets) fAdaptors.add(std::make_unique<AssetDetailSoapDataAdaptor>(asset));
}
