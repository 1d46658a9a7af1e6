// Fetching a whole document's reads in batched getObjectList calls before its tags read them.
// Batches are cut only after requests whose replies carry asset content, to keep those replies
// small; everything else travels together.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"

#include <string_view>
#include <unordered_map>
#include <vector>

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

// Where the replies of a call stand, by object and by object and version, so that each request
// finds the first reply still unclaimed for it without passing over all the others.
class ReplyIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    explicit ReplyIndex(const std::vector<dtpObjectDetail>& replies)
        : fTaken(replies.size(), false), fRemaining(replies.size()) {
        fPositions.reserve(2 * replies.size());
        for (std::size_t position = 0; position < replies.size(); ++position) {
            const dtpObjectDetail& reply = replies[position];
            fPositions[Key{reply.object.objectID, reply.object.objectTypeID, {}, false}].positions.push_back(position);
            fPositions[Key{reply.object.objectID, reply.object.objectTypeID, reply.versionObjectID, true}]
                .positions.push_back(position);
        }
    }

    // The position of the first unclaimed reply of the request's object (and of its version,
    // when it names one), now claimed; npos when there is none.
    std::size_t take(const dtpObjectDetailRequest& request) {
        const bool byVersion = !request.versionObjectID.empty();
        const std::wstring_view version = byVersion ? std::wstring_view(request.versionObjectID) : std::wstring_view();
        const auto found =
            fPositions.find(Key{request.objectRef.objectID, request.objectRef.objectTypeID, version, byVersion});
        if (found == fPositions.end()) return npos;
        Positions& list = found->second;
        while (list.next < list.positions.size() && fTaken[list.positions[list.next]]) ++list.next;
        if (list.next == list.positions.size()) return npos;
        const std::size_t position = list.positions[list.next++];
        fTaken[position] = true;
        --fRemaining;
        return position;
    }

    bool taken(std::size_t position) const { return fTaken[position]; }
    std::size_t remaining() const { return fRemaining; }

private:
    struct Key {
        std::wstring_view objectID;
        std::wstring_view objectTypeID;
        std::wstring_view versionObjectID;
        bool byVersion;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            const std::hash<std::wstring_view> hash;
            std::size_t result = hash(key.objectID);
            result = result * 31 + hash(key.objectTypeID);
            result = result * 31 + hash(key.versionObjectID);
            return result * 2 + (key.byVersion ? 1 : 0);
        }
    };
    // Ascending positions; those before next are all claimed.
    struct Positions {
        std::vector<std::size_t> positions;
        std::size_t next = 0;
    };

    std::unordered_map<Key, Positions, KeyHash> fPositions;
    std::vector<bool> fTaken;
    std::size_t fRemaining;
};

// Whether the reply is the first one the index would give the request when every reply before
// it is claimed: the request's object, and its version when the request names one.
bool answersRequest(const dtpObjectDetail& reply, const dtpObjectDetailRequest& request) {
    return reply.object.objectID == request.objectRef.objectID &&
           reply.object.objectTypeID == request.objectRef.objectTypeID &&
           (request.versionObjectID.empty() || reply.versionObjectID == request.versionObjectID);
}

// Replaced by a new empty member, as clearing a vector (or assigning it "{}") keeps its storage.
template <class Member>
void release(Member& member) {
    member = Member();
}

// A reply once filed: its values are in the caches, so what is left of them goes now rather than
// with the whole batch, keeping the converted replies and the caches from being held in full at
// once. What the index reads (the object and its version) stays.
void releaseFiled(dtpObjectDetail& reply) {
    release(reply.relatedObjects);
    release(reply.attributeGroupValues);
    release(reply.attributeValues);
    release(reply.assets);
    release(reply.tables);
    release(reply.pagePlan);
    release(reply.autoPageObjects);
}

}  // namespace

bool dtpObjectRetrievalInterface::setClearCacheOnPrefetch(bool clear) {
    const bool previous = fClearCacheOnPrefetch;
    fClearCacheOnPrefetch = clear;
    return previous;
}

bool dtpObjectRetrievalInterface::prefetchData(const std::vector<dtpObjectDetailRequest>& requests, bool useFormat) {
    dtpTraceFlow::method(__FILE__, __LINE__, "prefetchData", kCategory, "enter with %d requests\n",
                         static_cast<int>(requests.size()));
    fUseFormat = useFormat;
    if (fClearCacheOnPrefetch) clearPrefetchCache(false);
    bool fetched = true;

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
                fetched = fetchBatch(requests) && fetched;
            } else {
                fetched = fetchBatch(std::vector<dtpObjectDetailRequest>(
                    requests.begin() + static_cast<std::ptrdiff_t>(batchStart),
                    requests.begin() + static_cast<std::ptrdiff_t>(index) + 1)) && fetched;
            }
            batchStart = index + 1;
        }
    }

    dtpTraceFlow::method(__FILE__, __LINE__, "prefetchData", kCategory, "done with %d requests\n",
                         static_cast<int>(requests.size()));
    fUseFormat = true;
    return fetched;
}

bool dtpObjectRetrievalInterface::fetchBatch(const std::vector<dtpObjectDetailRequest>& batch) {
    dtpTraceFlow::method(__FILE__, __LINE__, "prefetchData", kCategory, "asking for %d requests\n",
                         static_cast<int>(batch.size()));
    const unsigned long failedBefore = failedCalls();
    const dtpDBInterface* facade = dtpDBInterface::it();
    // While each reply is a good answer of the request at its own place, it is filed as soon as
    // it is converted, as the whole-reply matching would file it, so that the converted reply is
    // never held whole beside the caches. A call that fails after that must leave the caches as
    // they were: emptying them again takes back what it filed, so only empty caches allow it.
    bool inRequestOrder = filingCachesEmpty();
    std::size_t filedInOrder = 0;
    std::size_t replyCount = 0;
    std::vector<dtpObjectDetail> fetched;
    try {
        fetchObjectDetails(batch, {}, [&](dtpObjectDetail&& reply, std::size_t count) {
            replyCount = count;
            if (isReplyLost()) return;
            if (inRequestOrder && filedInOrder < batch.size() && facade->isOK(reply) &&
                answersRequest(reply, batch[filedInOrder])) {
                addToCache(std::move(reply), batch[filedInOrder]);
                ++filedInOrder;
                return;
            }
            inRequestOrder = false;
            if (fetched.empty()) fetched.reserve(count - filedInOrder);
            fetched.push_back(std::move(reply));
        });
    } catch (...) {
        if (filedInOrder > 0) clearFilingCaches();
        throw;
    }
    const bool failed = failedCalls() != failedBefore;
    dtpTraceFlow::method(__FILE__, __LINE__, "prefetchData", kCategory, "got %d results\n",
                         static_cast<int>(failed ? 0 : replyCount));
    if (failed) {
        if (filedInOrder > 0) clearFilingCaches();
        // The server was not asked: an empty answer filed now would empty every value asked for.
        for (const dtpObjectDetailRequest& request : batch) fUnansweredObjects.insert(request.objectRef);
        return false;
    }
    if (!fileMatchedReplies(batch, filedInOrder, fetched)) {
        // A reply about none of the objects asked for is not the server's answer to this call.
        dtpReportError::method(__FILE__, __LINE__, "prefetchData",
                               "The server's reply answers none of the %d objects asked for",
                               static_cast<int>(batch.size()));
        noteFailedCall();
        for (const dtpObjectDetailRequest& request : batch) fUnansweredObjects.insert(request.objectRef);
        return false;
    }
    return true;
}

bool dtpObjectRetrievalInterface::fileMatchedReplies(const std::vector<dtpObjectDetailRequest>& batch,
                                                     std::size_t first, std::vector<dtpObjectDetail>& replies) {
    const dtpDBInterface* facade = dtpDBInterface::it();
    ReplyIndex index(replies);
    std::vector<const dtpObjectDetailRequest*> unmatched;
    // A scan for a request would pass over every remaining reply before its match, or all of
    // them without one: a bad reply counts when it stands before where the scan stops.
    std::vector<std::size_t> bad;
    for (std::size_t position = 0; position < replies.size(); ++position) {
        if (!facade->isOK(replies[position])) bad.push_back(position);
    }
    std::size_t firstBad = 0;
    bool passedBadReply = false;
    for (std::size_t place = first; place < batch.size(); ++place) {
        const dtpObjectDetailRequest& request = batch[place];
        if (index.remaining() == 0) {
            unmatched.push_back(&request);
            continue;
        }
        while (firstBad < bad.size() && index.taken(bad[firstBad])) ++firstBad;
        const std::size_t match = index.take(request);
        if (firstBad < bad.size() && bad[firstBad] < match) passedBadReply = true;
        if (match == ReplyIndex::npos) {
            unmatched.push_back(&request);
            continue;
        }
        addToCache(std::move(replies[match]), request);
        releaseFiled(replies[match]);
    }

    // Requests filed before the first one here were answered.
    if (!batch.empty() && unmatched.size() == batch.size()) return false;
    if (passedBadReply) {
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
    for (std::size_t position = 0; position < replies.size(); ++position) {
        if (!index.taken(position)) addObjectDetailToCache(replies[position], L"");
    }
    return true;
}
