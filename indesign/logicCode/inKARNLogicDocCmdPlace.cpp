#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpVersionDetail.h"
#include "generic/functionHandling/dtpXMLActionHandler.h"
#include "indesign/logicCode/inKARNLogicDocCmd.h"

namespace {

constexpr std::string_view kGeneralKey = "0xa7a00kKARNLogicGeneralCmdKey";
constexpr std::string_view kDragDropKey = "0xa7a00kinKARNLogicStringKeyDragDropCommand";

}  // namespace

bool inKARNLogicDocCmd::saveToKARNDB(dtpKARNDocDataHolder::DataChoice choice, const dtpKARNObjectRef& parent,
                                     const dtpContextID& context, bool closeAfterSave,
                                     const std::vector<dtpPagePlanState>& planStates) {
    WaitCursor cursor(true);
    std::unique_ptr<dtpDocument> document = createDocument();
    if (document == nullptr) return false;
    bool saved = false;
    {
        // Whatever the save reported, what it did stays.
        const std::unique_ptr<dtpKARNCommandSequence> sequence = openSequence(kGeneralKey, true);
        saved = document->saveToKARNDB(choice, parent, context, planStates, std::wstring(), true);
        sequence->normalEnd();
    }
    // A document whose save failed stays open, so that the user keeps the work.
    if (closeAfterSave && saved && document->getDocumentHelper() != nullptr) document->close(true);
    return saved;
}

bool inKARNLogicDocCmd::place(dtpPlaceData& placeData) {
    WaitCursor cursor(true);
    std::unique_ptr<dtpDocument> document = createDocument();
    if (document == nullptr) return false;
    // A request that names nothing places nothing, and says so.
    if (placeData.items.empty()) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNNothingToPlaceKey", dtpLog::Warning);
        return false;
    }
    if (placeData.variants.empty()) return doPlace(*document, placeData, true, std::wstring());

    // The variants are placed as one undo step, and stand or fall together: a variant that
    // failed after the ones before it changed the document takes them all back, so that no
    // half-filled frame, added layer or page stays behind.
    const std::unique_ptr<dtpKARNCommandSequence> sequence = openSequence(kDragDropKey, true);
    const std::size_t count = placeData.variants.size();
    for (std::size_t index = 0; index < count; ++index) {
        const dtpPlaceData::VariantData variant =
            index == 0 ? placeData.getFirstVariant() : placeData.getNextVariant();
        placeData.layer = variant.layer;
        dtpVersionDetail version = placeData.versionDetail;
        version.versionID = variant.versionID;
        version.context = variant.context;
        placeData.setVersionDetail(version);
        if (!doPlace(*document, placeData, false, variant.layer)) return false;
    }
    sequence->normalEnd();
    return true;
}

bool inKARNLogicDocCmd::doPlace(dtpDocument& document, dtpPlaceData& placeData, bool ownSequences,
                                const std::wstring& variantName) {
    placeData.itemCursor = 0;
    bool passed = false;
    while (placeData.itemCursor < placeData.items.size()) {
        passed = true;
        std::unique_ptr<dtpKARNCommandSequence> sequence;
        if (ownSequences) sequence = openSequence(kDragDropKey, true);
        const dtpObjectRetrievalInterface::FailureMark serverFailures;
        // Each pass places from the cursor on and moves it past what it placed. A pass that
        // could not read a value it placed failed too: its frame holds the value's tag, not
        // the value.
        const bool placed = dtpXMLActionHandler::performPlace(document, placeData, variantName) &&
                            !serverFailures.readFailedSince();
        // A pass that failed is undone whole: what it placed before the failure lacks what
        // came after.
        if (sequence != nullptr && placed) sequence->normalEnd();
        sequence.reset();
        if (!placed) return false;
    }
    return passed;
}
