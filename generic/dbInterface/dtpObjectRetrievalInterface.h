#pragma once

template <class T>
class dtpProcessSingleton;

// The process-wide client of the object-retrieval service. Each call reads the current login
// from the server facade, sends one request on a fresh SOAP context, converts the reply into
// the program's own values and frees everything of the call. Without a complete login a call
// sends nothing and returns its empty result; a failed call reports the fault text and returns
// its empty result.
//
// It also keeps the prefetch caches: a document update or placement hands all the reads its
// tags need to prefetchData, which fetches them in a few batched calls and files every answer,
// negative ones included; the cached getters then answer from the caches and make one small
// call of their own on a miss. Only clearPrefetchCache empties them; a login does not.
//
// A call that could not ask the server (a fault, a transport error, a reply that cannot be
// read, an asset of the reply whose download failed) is no answer: nothing of it is filed,
// it is counted in failedCalls, and a getter whose value it should have brought says so
// through lastReadFailed instead of answering an empty value.

#include "generic/dtpAssetDetail.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpSearchParameters.h"
#include "generic/dtpSubjectObserver.h"
#include "generic/dtpTable.h"
#include "generic/dtpWorkspaceID.h"
#include "generic/dbInterface/dtpAttributeValue.h"
#include "generic/dbInterface/dtpAttributeValueCache.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpMount.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dbInterface/dtpPrefetchCache.h"
#include "generic/dbInterface/dtpTableMount.h"
#include "generic/dbInterface/dtpTypeAheadSearchParams.h"
#include "generic/dbInterface/dtpTypeAheadSearchResult.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class dtpObjectRetrievalInterface : public Observer {
public:
    // The key of the attribute, asset, table, group and related-object caches.
    class AttrAssetKey {
    public:
        AttrAssetKey(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpKARNObjectRef& objectRef,
                     const dtpAttribID& attribID, const std::wstring& versionObjectID, const std::wstring& planID);

        // Context, workspace, object, attribute id, version object, plan: the first difference
        // decides.
        int compare(const AttrAssetKey& other) const;
        // The seven parts joined with ";", for traces.
        std::wstring toString() const;

        struct Less {
            bool operator()(const AttrAssetKey& a, const AttrAssetKey& b) const { return a.compare(b) < 0; }
        };

        dtpContextID context;
        dtpWorkspaceID workspace;
        dtpKARNObjectRef objectRef;
        dtpAttribID attribID;
        std::wstring versionObjectID;
        std::wstring planID;
    };

    // Lends asset details to the asset cache for its own lifetime; takes back exactly what it
    // added, never a detail that was cached before.
    class TempCachedAssets {
    public:
        TempCachedAssets(const dtpContextID& context, const dtpWorkspaceID& workspace,
                         const dtpKARNObjectRef& objectRef, const std::vector<dtpAssetDetail>& assets);
        ~TempCachedAssets();
        TempCachedAssets(const TempCachedAssets&) = delete;
        TempCachedAssets& operator=(const TempCachedAssets&) = delete;

    private:
        std::map<AttrAssetKey, std::vector<dtpAssetDetail>, AttrAssetKey::Less> fAddedAssets;
    };

    using RefObjects = std::map<dtpAttribID::SourceRefID, std::vector<dtpObjectDetail>>;

    // Where the failures stood when it was made: whether a call of a server client could not
    // ask the server, or a getter of this one could not answer, since then. A call failed within
    // the work counts also when its request was answered later: the work may have gone on
    // without the answer (the action's own judgement takes it back).
    class FailureMark {
    public:
        FailureMark() : fCalls(failedCalls()), fReads(it()->unansweredReads()) {}
        bool readFailedSince() const { return it()->unansweredReads() != fReads; }
        bool failedSince() const { return failedCalls() != fCalls || readFailedSince(); }

    private:
        unsigned long fCalls;
        unsigned long fReads;
    };

    static dtpObjectRetrievalInterface* it();

    ~dtpObjectRetrievalInterface() override;

    // A login keeps the retrieval caches: nothing to do.
    void update(Subject* subject) override;

    // One detail per object of the reply, in reply order.
    std::vector<dtpObjectDetail> getObjectDetail(const std::vector<dtpObjectDetailRequest>& requests,
                                                 const std::vector<dtpAssetDetail>& assets);
    std::vector<dtpObjectDetail> getObjectDetail(const std::vector<dtpObjectDetailRequest>& requests);
    // The one object of the reply; a default detail (empty object reference) when the reply
    // holds none or several. useFormat false sends the empty format for this call only.
    dtpObjectDetail getObjectDetail(const dtpObjectDetailRequest& request, bool useFormat);
    dtpObjectDetail getObjectDetail(const dtpObjectDetailRequest& request, const std::vector<dtpAssetDetail>& assets,
                                    bool useFormat);

    // noContentDownload false fetches every reply asset marked for download.
    dtpMount::Response getMountSettings(const dtpMount::Request& request, const std::vector<dtpAssetDetail>& assets,
                                        bool noContentDownload);
    std::vector<dtpTypeAheadSearchResult> typeAheadSearch(const dtpTypeAheadSearchParams& parameters);
    dtpTableMount::Response tableMounted(const dtpObjectDetailRequest& request, const dtpTableMount::Request& mount);
    std::vector<dtpPagePlanState> getPagePlanState(const dtpKARNObjectRef& section, const std::wstring& documentID,
                                                   const std::vector<dtpPagePlanState>& states);
    std::vector<dtpPagePlanState> checkPlansForPublication(const dtpKARNObjectRef& publication,
                                                           const std::vector<std::wstring>& planIDs);
    std::vector<std::wstring> getNodeFilters();
    std::vector<dtpObjectDetail> search(const dtpSearchParameters& parameters);
    std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request);

    // Prefetch: every read of the list in as few getObjectList calls as the asset rules allow,
    // each answer filed in the caches. False when a call failed: the objects of its batch
    // are then unanswered, and their getters say so without asking again.
    bool prefetchData(const std::vector<dtpObjectDetailRequest>& requests, bool useFormat);
    // The previous value.
    bool setClearCacheOnPrefetch(bool clear);

    // Cache filing; none of these calls the server.
    void addToCache(const dtpObjectDetail& reply, const dtpObjectDetailRequest& request);
    // The same for a reply that is not needed afterwards: the cache takes its attribute values
    // over instead of copying them.
    void addToCache(dtpObjectDetail&& reply, const dtpObjectDetailRequest& request);
    void addFilledDetailsToCache(const dtpObjectDetail& detail, const std::wstring& versionObjectID,
                                 const std::wstring& planID, const dtpObjectDetailSelector* selector);
    void addToAttrCache(const AttrAssetKey& key, const std::vector<dtpAttributeValue>& values,
                        const dtpObjectDetailSelector& selector);
    void addToAttrCache(const AttrAssetKey& key, const dtpAttributeValue& value);
    void addContentToAssetCache(const AttrAssetKey& key, const std::vector<dtpAssetDetail>& assets);
    void addToAssetCache(const AttrAssetKey& key, const std::vector<dtpAssetDetail>& assets,
                         const dtpObjectDetailSelector& selector);
    // False when an equal detail is already there.
    bool addToAssetCache(const AttrAssetKey& key, const dtpAssetDetail& asset);
    void addToTableCache(const AttrAssetKey& key, const std::vector<dtpTable>& tables,
                         const dtpObjectDetailSelector& selector);
    void addToAttrGroupCache(const AttrAssetKey& key, const std::vector<dtpAttributeGroupValue>& groups,
                             const dtpObjectDetailSelector& selector);
    void addToAttrGroupCache(const AttrAssetKey& key, const dtpAttributeGroupValue& group);
    void cacheObjectPseudoAttr(const dtpObjectDetail& detail, const std::wstring& versionObjectID,
                               const std::wstring& planID);
    // A reply that no request claimed: the object itself, without its related objects.
    void addObjectDetailToCache(const dtpObjectDetail& detail, const std::wstring& pseudoPlanID);
    void addPrefetchedObjectUserType(const dtpObjectDetail& detail);
    void clearPrefetchCache(bool keepUserTypes);

    // Cached getters. A hit is a reference into the cache, valid until the next
    // clearPrefetchCache; a miss makes one call and answers a holder of the getter's own,
    // valid until that getter's next miss. getAttributeValue answers holders of its own, a
    // hit's valid until its next hit and a miss's until its next call.
    const dtpAttributeValue& getAttributeValue(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                               const dtpKARNObjectRef& ref, const dtpAttribID& attrib,
                                               const std::wstring& versionObjectID, const std::wstring& planID);
    dtpAttributeValue createAttributeValue(const std::vector<dtpObjectDetail>& objects, const dtpAttribID& attrib);
    const dtpAttributeGroupValue& getAttributeGroupValue(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                         const dtpKARNObjectRef& ref, const dtpAttribID& group,
                                                         const std::wstring& versionObjectID);
    const dtpTable& getTableValue(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                  const dtpKARNObjectRef& ref, const dtpAttribID& table,
                                  const std::wstring& versionObjectID, const std::wstring& planID);
    const std::vector<dtpAssetDetail>& getAssetDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                      const dtpKARNObjectRef& ref, const dtpAttribID& type,
                                                      const dtpKARNObjectRef& assetRef,
                                                      const std::wstring& assetVersion);
    const std::vector<dtpObjectDetail>& getRefObjects(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                      const dtpKARNObjectRef& ref,
                                                      const std::wstring& versionObjectID,
                                                      const dtpAttribID::SourceRefID& source,
                                                      const std::wstring& planID);
    const std::vector<dtpObjectDetail>& getRefObjects(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                      const dtpKARNObjectRef& ref,
                                                      const std::wstring& versionObjectID,
                                                      const std::wstring& nodeFilter, const std::wstring& planID);
    // The cached user type, else the object type of the reference.
    const std::wstring& getPrefetchedObjectUserType(const dtpKARNObjectRef& ref) const;
    bool isPrefetchedObjectUserType(const dtpKARNObjectRef& ref) const;

    // The export text of the object, empty on any failure or a cancel.
    std::wstring getExportResult(const dtpKARNObjectRef& ref, const dtpContextID& context,
                                 const dtpWorkspaceID& workspace);
    void executeRestAPIGet(const std::string& path, unsigned long expectedSize, std::vector<unsigned char>* bytes);
    std::vector<unsigned char> downloadFile(const std::string& processID);
    const std::string& getFormat() const;
    // The login's asset location when the preferences say to use it, else the preferred one.
    std::wstring getAssetLocation() const;
    // 4 (assets by location) when an asset location is known, else 3 (content in the reply).
    int getImageType() const;

    bool useFormat() const { return fUseFormat; }

    // The failed calls of every server client (the facade counts them); a transfer that
    // belongs to a call of this client (an asset download of its reply) failing is one.
    static unsigned long failedCalls();
    static void noteFailedCall();
    // Whether a call of this client failed while its reply is being converted (an asset of it
    // could not be downloaded): the reply is lost, so its other downloads are not tried.
    bool isReplyLost() const { return fConvertedReplyMark.has_value() && failedCalls() != *fConvertedReplyMark; }
    // Whether the last cached getter could not answer: the call that should have brought its
    // value failed. Otherwise an empty answer means the server has no such value.
    bool lastReadFailed() const { return fLastReadFailed; }
    // The getter answers that were no answer, since the process started.
    unsigned long unansweredReads() const { return fUnansweredReads; }

    dtpAttribID fObjectNameAttribID;
    dtpAttribID fObjectIDAttribID;
    bool fUseFormat = true;
    std::wstring fAssetLocation;
    bool fClearCacheOnPrefetch = true;

    // Lookups as with maps by AttrAssetKey; the traces list their keys in AttrAssetKey order.
    dtpAttributeValueCache<AttrAssetKey> fAttrCache;
    dtpPrefetchCache<AttrAssetKey, std::vector<dtpAssetDetail>> fAssetCache;
    dtpPrefetchCache<AttrAssetKey, RefObjects> fRefObjectCache;
    dtpPrefetchCache<AttrAssetKey, dtpTable> fTableCache;
    dtpPrefetchCache<AttrAssetKey, dtpAttributeGroupValue> fAttrGroupCache;
    std::map<dtpKARNObjectRef, std::wstring> fPrefetchedUserTypes;
    std::map<dtpKARNObjectRef, std::wstring> fExportResults;

private:
    friend class dtpProcessSingleton<dtpObjectRetrievalInterface>;
    dtpObjectRetrievalInterface();

    // A successful detail of the request's object with nothing in it: filed for a request
    // that got no usable answer, it caches everything asked for as empty.
    static dtpObjectDetail emptyAnswerFor(const dtpObjectDetailRequest& request);
    // addToCache, addFilledDetailsToCache and the list form of addToAttrCache; a non-null
    // movableValues is the reply's own attribute values, which the cache may take over.
    void fileReply(const dtpObjectDetail& reply, std::vector<dtpAttributeValue>* movableValues,
                   const dtpObjectDetailRequest& request);
    void fileFilledDetails(const dtpObjectDetail& detail, std::vector<dtpAttributeValue>* movableValues,
                           const std::wstring& versionObjectID, const std::wstring& planID,
                           const dtpObjectDetailSelector* selector);
    template <class Values>
    void fileAttrValues(const AttrAssetKey& key, Values&& values, const dtpObjectDetailSelector& selector);
    // The merge rule of fAttrCache for one value; debug says whether its traces are on.
    template <class Value>
    void mergeAttrValue(const AttrAssetKey& key, Value&& value, bool debug);
    // One getObjectList call for a batch of the prefetch, its replies matched and filed; false
    // when the call failed, and then nothing is filed.
    bool fetchBatch(const std::vector<dtpObjectDetailRequest>& batch);
    // The replies of a batch from the request at first on, matched to their requests and filed
    // as today's whole-reply matching files them; false when they answer none of the batch.
    bool fileMatchedReplies(const std::vector<dtpObjectDetailRequest>& batch, std::size_t first,
                            std::vector<dtpObjectDetail>& replies);
    // Receives the objects of a reply one at a time, in reply order, each as soon as it is
    // converted, with the number of objects the reply holds.
    using ReplyTaker = std::function<void(dtpObjectDetail&& reply, std::size_t replyCount)>;
    // One getObjectList call. False when its reply could not be converted whole (a conversion
    // that threw, an asset whose download failed): what was taken of it is then no answer.
    bool fetchObjectDetails(const std::vector<dtpObjectDetailRequest>& requests,
                            const std::vector<dtpAssetDetail>& assets, const ReplyTaker& take);
    // The call behind both: each object handed to the taker, or, without one, appended to
    // the list.
    bool fetchObjectDetails(const std::vector<dtpObjectDetailRequest>& requests,
                            const std::vector<dtpAssetDetail>& assets, const ReplyTaker* take,
                            std::vector<dtpObjectDetail>* into);
    // The caches a reply is filed into, user types included; not the exports or the unanswered
    // objects.
    bool filingCachesEmpty() const;
    void clearFilingCaches();
    // Opens a getter's answer: a new read that has not failed (yet).
    void beginRead() { fLastReadFailed = false; }
    // The getter's answer is no answer.
    void readFailed() {
        fLastReadFailed = true;
        ++fUnansweredReads;
    }
    // Whether a getter's miss must not ask the server: the prefetch of the object failed.
    bool isUnanswered(const dtpKARNObjectRef& ref) const;
    // One call of a getter's miss; false when it failed, which the getter then reports.
    bool missCall(const dtpObjectDetailRequest& request, std::vector<dtpObjectDetail>& replies);
    // The traces of a getter's miss: the missed key and every key the searched cache holds.
    template <class Cache>
    void traceMiss(const char* category, const char* missFormat, const char* keyFormat, const AttrAssetKey& key,
                   const Cache& cache) const;

    // The miss holders of the getters, and the hit holder of getAttributeValue.
    dtpAttributeValue fMissedAttributeValue;
    dtpAttributeValue fFoundAttributeValue;
    dtpAttributeGroupValue fMissedGroupValue;
    dtpTable fMissedTable;
    std::vector<dtpAssetDetail> fMissedAssets;
    std::vector<dtpObjectDetail> fMissedRefObjects;

    // While a reply is converted: the failed calls before it.
    std::optional<unsigned long> fConvertedReplyMark;
    // The objects whose prefetch call failed, until the caches are cleared.
    std::set<dtpKARNObjectRef> fUnansweredObjects;
    unsigned long fUnansweredReads = 0;
    bool fLastReadFailed = false;
};
