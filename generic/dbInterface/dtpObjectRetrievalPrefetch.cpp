// Fetching a whole document's reads in batched getObjectList calls before its tags read them.
// Batches are cut only after requests whose replies carry asset content, to keep those replies
// small; everything else travels together.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"

#include <list>

DTP_LOG_AS_PART_OF("dtpObjectRetrievalInterface.cpp");

namespace {

const char* const kCategory = "Prefetch";

// Replies with asset content are big: a request that may bring assets ends its batch.
bool closesBatch(const dtpObjectDetailRequest& request, const std::wstring& assetType) {
    const dtpObjectDetailSelector* root = request.setGetObjectDetails();
    if (root == nullptr || root->assetForm != 3) return false;
    return !root->assetSelectors.empty() || request.objectRef.objectTypeID == assetType || !root->children.empty();
}

bool asksForExport(const dtpObjectDetailRequest& request, const dtpAttribID& exportData) {
    if (!request.selector) return false;
    for (const dtpAttribID& attrib : request.selector->attribSelectors) {
        if (attrib.attribIDCompare(exportData) == 0) return true;
    }
    return false;
}

bool matches(const dtpObjectDetail& reply, const dtpObjectDetailRequest& request) {
    if (!(reply.object == request.objectRef)) return false;
    return request.versionObjectID.empty() || reply.versionObjectID == request.versionObjectID;
}

}  // namespace

bool dtpObjectRetrievalInterface::setClearCacheOnPrefetch(bool clear) {
    const bool previous = fClearCacheOnPrefetch;
    fClearCacheOnPrefetch = clear;
    return previous;
}

void dtpObjectRetrievalInterface::prefetchData(const std::vector<dtpObjectDetailRequest>& requests, bool useFormat) {
    dtpTraceFlow::method(__FILE__, __LINE__, "prefetchData", kCategory, "enter with %d requests\n",
                         static_cast<int>(requests.size()));
    fUseFormat = useFormat;
    if (fClearCacheOnPrefetch) clearPrefetchCache(false);

    if (dtpLog::it().getDynamicConfigSetting("disablePrefetch").empty()) {
        const dtpAttribID exportData = dtpAttribID::Factory::createExportData();
        const std::wstring assetType =
            dtpKARNObjectRef::Factory::createAssetObjectRef(L"", dtpKARNObjectRef::Factory::Asset).objectTypeID;
        std::size_t batchStart = 0;
        for (std::size_t index = 0; index < requests.size(); ++index) {
            const dtpObjectDetailRequest& request = requests[index];
            if (asksForExport(request, exportData) && fExportResults.find(request.objectRef) == fExportResults.end()) {
                fExportResults[request.objectRef] =
                    getExportResult(request.objectRef, request.context, request.workspace);
            }
            const bool last = index + 1 == requests.size();
            if (!last && !closesBatch(request, assetType)) continue;
            // Sent at once, so that the exports of later requests run after this batch is cached.
            // A batch of the whole list, the common case, goes without copying its selector trees.
            if (batchStart == 0 && last) {
                fetchBatch(requests);
            } else {
                fetchBatch(std::vector<dtpObjectDetailRequest>(
                    requests.begin() + static_cast<std::ptrdiff_t>(batchStart),
                    requests.begin() + static_cast<std::ptrdiff_t>(index) + 1));
            }
            batchStart = index + 1;
        }
    }

    dtpTraceFlow::method(__FILE__, __LINE__, "prefetchData", kCategory, "done with %d requests\n",
                         static_cast<int>(requests.size()));
    fUseFormat = true;
}

void dtpObjectRetrievalInterface::fetchBatch(const std::vector<dtpObjectDetailRequest>& batch) {
    dtpTraceFlow::method(__FILE__, __LINE__, "prefetchData", kCategory, "asking for %d requests\n",
                         static_cast<int>(batch.size()));
    std::vector<dtpObjectDetail> fetched = getObjectDetail(batch);
    dtpTraceFlow::method(__FILE__, __LINE__, "prefetchData", kCategory, "got %d results\n",
                         static_cast<int>(fetched.size()));

    // Lists, so that matched replies and requests drop out of the scan as it goes.
    std::list<dtpObjectDetail> replies(std::make_move_iterator(fetched.begin()), std::make_move_iterator(fetched.end()));
    std::list<const dtpObjectDetailRequest*> unmatched;
    for (const dtpObjectDetailRequest& request : batch) unmatched.push_back(&request);

    const dtpDBInterface* facade = dtpDBInterface::it();
    int badReplies = 0;
    for (auto request = unmatched.begin(); request != unmatched.end() && !replies.empty();) {
        auto reply = replies.begin();
        for (; reply != replies.end(); ++reply) {
            if (matches(*reply, **request)) break;
            if (!facade->isOK(*reply)) ++badReplies;
        }
        if (reply == replies.end()) {
            ++request;
            continue;
        }
        addToCache(*reply, **request);
        replies.erase(reply);
        request = unmatched.erase(request);
    }

    if (badReplies > 0) {
        if (!unmatched.empty()) {
            dtpLogMessage::warning(__FILE__, __LINE__, "prefetchData",
                                   "Received bad status replies, no information cached for %d requests\n",
                                   static_cast<int>(unmatched.size()));
        }
    } else {
        for (const dtpObjectDetailRequest* request : unmatched) {
            dtpLogMessage::info(__FILE__, __LINE__, "prefetchData", "No result for object %s\n",
                                dtpKARNStringUtils::toUTF8(request->objectRef.objectID).c_str());
            // Cached as an empty answer, so that no getter asks the server again.
            addFilledDetailsToCache(emptyAnswerFor(*request), request->versionObjectID, request->planID,
                                    request->selector.get());
        }
    }
    for (const dtpObjectDetail& reply : replies) addObjectDetailToCache(reply, L"");
}
