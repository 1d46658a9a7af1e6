/*
 * Runs the operations that bring placed content up to date, exchange it, take it away or relink
 * it, each inside a command sequence. The update of a document or item manages its sequence by
 * hand; the others hand their work to runInFrame, where the work's bool decides whether the
 * sequence ends normally. Only update and performUpdates tell the caller how it went.
 */
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpFrameUpdateData.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionDetail.h"
#include "indesign/logicCode/inKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

namespace {

constexpr std::string_view kUpdateKey = "0xa7a00kinKARNLogicStringKeyUpdateCmd";
constexpr std::string_view kUpdateProblemKey = "0xa7a00kKARNUpdateProblemKey";

// Whether the item's range update went through. A range with an end of -1 is no range.
bool updateItem(const dtpUpdateOptions& options, const UIDRef& item) {
    const std::unique_ptr<dtpPageItem> pageItem = inKARNLogicUtils::createPageItem(item);
    if (pageItem == nullptr) return false;
    // Either value being -1 switches the range off: start 4 with end -1 updates the whole item,
    // not the text from 4 on, while 4 and 9 narrow it to that range.
    const bool noRange = options.fRangeStart == -1 || options.fRangeEnd == -1;
    // The page item itself is narrowed to the range, so this has to come before the update. If it
    // cannot be narrowed, the update is given up rather than run on the whole item.
    if (!noRange && !pageItem->mutateToTextRange(static_cast<long>(options.fRangeStart),
                                                 static_cast<long>(options.fRangeEnd)))
        return false;
    // As the document's update: an item rewritten with a read that failed and still stands (the
    // conversion table, a value) is rewritten without the server's answer, and is not kept.
    const dtpObjectRetrievalInterface::FailureMark mark;
    // The mark and this count are taken right before the update, so failures from earlier work are
    // not held against this item.
    const unsigned long failedBefore = dtpDBInterface::it()->failedCalls();
    const bool updated = pageItem->canModify() && pageItem->update(options);
    // An update that reports success still counts as failed when a read or a server call failed
    // meanwhile. The false result makes the caller drop the sequence.
    return updated && !mark.readFailedSince() && !dtpFailedRequests::it().failedSince(failedBefore);
}

// The facade's own frame for the operations that pass the document's answer on: the
// sequence ends normally only when the work succeeded.
template <class Work>
bool runUntilFailure(inKARNLogicDocCmd& facade, std::string_view key, Work&& work) {
    // The member endAlways is left out here, which is what separates this frame from those that
    // keep partial work.
    return facade.runInFrame({.sequenceKey = key, .abortable = true, .waitCursor = true, .sequenceFirst = true},
                             std::forward<Work>(work));
}

}  // namespace

bool inKARNLogicDocCmd::update(const dtpUpdateOptions& options, const UIDRef& item) {
    WaitCursor cursor(true);
    const std::unique_ptr<dtpKARNCommandSequence> sequence = openSequence(kUpdateKey, true);
    // Cleared before any work, so that the update does not run on values prefetched earlier.
    // Without a retrieval interface this step is skipped.
    if (dtpObjectRetrievalInterface* retrieval = dtpObjectRetrievalInterface::it())
        retrieval->clearPrefetchCache(false);
    bool updated = false;
    // A null reference means the whole document; any other reference updates just that item.
    if (item.IsNull()) {
        const std::unique_ptr<dtpDocument> document = createDocument();
        updated = document != nullptr && document->update(options);
    } else {
        updated = updateItem(options, item);
    }
    if (!updated) {
        // Returning without normalEnd drops the sequence and, with it, whatever was done.
        dtpShowAlert::method(__FILE__, __LINE__, __func__, std::string(kUpdateProblemKey), dtpLog::Error);
        return false;
    }
    sequence->normalEnd();
    return true;
}

void inKARNLogicDocCmd::layerAction(const dtpLayerMap& layers, bool tryTableContent, dtpPageItem::DataUpdateRule rule,
                                    bool repeatAreas) {
    // The frame's result is dropped, so a caller cannot tell a layer action that was taken back
    // from one that went through.
    runUntilFailure(*this, "0xa7a00kinKARNLogicStringKeyLayerActionCommand", [&](dtpDocument& document) {
        return document.layerAction(layers, tryTableContent, rule, repeatAreas);
    });
}

bool inKARNLogicDocCmd::performUpdates(FrameUpdateMap& frames) {
    return runUntilFailure(*this, "0xa7a00kinKARNLogicStringKeyDatabaseUpdateCmd",
                           [&](dtpDocument& document) { return document.performUpdates(frames); });
}

void inKARNLogicDocCmd::changePlacedItem(const std::vector<dtpKARNObjectRef>& objects, const std::wstring& templateName,
                                         const dtpVersionDetail& versionDetail, bool placeInGalley,
                                         bool useFreeSpace) {
    runInFrame({.sequenceKey = "0xa7a00kinKARNLogicStringKeyReplaceCmd", .abortable = true, .waitCursor = true},
               [&](dtpDocument& document) {
                   // The document's answer goes to the frame, where false keeps the sequence from
                   // ending normally; the caller itself is not told.
                   return document.changePlacedItem(objects, templateName, versionDetail, placeInGalley,
                                                    useFreeSpace);
               });
}

void inKARNLogicDocCmd::unplaceItem(const std::vector<dtpKARNObjectRef>& objects, bool skip) {
    runInFrame({.sequenceKey = "0xa7a00kinKARNLogicStringKeyUnplaceCmd", .abortable = true, .waitCursor = true},
               [&](dtpDocument& document) { return document.unplaceItem(objects, skip); });
}

void inKARNLogicDocCmd::relinkDocument(const std::map<std::wstring, std::wstring>& versions,
                                       const std::map<std::wstring, std::wstring>& plans) {
    runInFrame({.sequenceKey = "0xa7a00kKARNLogicRelinkDocumentCmdKey", .abortable = false, .waitCursor = true},
               [&](dtpDocument& document) {
                   document.relinkDocument(versions, plans, {}, false, true, false);
                   // No outcome of the relink is looked at. True has to be returned because the
                   // frame does not set endAlways, and false would count as failed work.
                   return true;
               });
}
