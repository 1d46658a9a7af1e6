// Reads of server values through the prefetch caches. A hit costs one map lookup and no copy;
// a miss asks the server for just that one value and does not file the answer, so the caches
// always say exactly what the last prefetch brought.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpKARNAssetUtils.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetailAdaptor.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"

#include <algorithm>

// The trace macro is given the name of the interface's main source file, not the name of this one.
DTP_LOG_AS_PART_OF("dtpObjectRetrievalInterface.cpp");

namespace {

// Categories for the miss traces: misses of attribute values, tables, assets and referenced
// objects go under the first, misses of attribute groups under the second.
const char* const kPrefetch = "Prefetch";
const char* const kClient = "dtpObjectRetrievalInterface";

// getFormat() hands out a reference to this text, so it has to live as long as the program and
// cannot be a local.
const std::string INDESIGN = "InDesign";

// The one reply of a one-request call, when it is usable.
const dtpObjectDetail* singleGoodReply(const std::vector<dtpObjectDetail>& replies) {
    // A one-request call must bring exactly one reply. None, several, or one that isOK() refuses
    // all end as null, which the callers turn into an empty value. The pointer leads into the
    // caller's vector and is good only while that vector is unchanged.
    if (replies.size() != 1 || !dtpDBInterface::it()->isOK(replies.front())) return nullptr;
    return &replies.front();
}

// Builds the request shared by the getters below. Only getAttributeValue() passes its plan on; the
// other getters pass an empty text here, even where the plan is part of their cache key.
dtpObjectDetailRequest missRequest(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                   const dtpKARNObjectRef& ref, const std::wstring& versionObjectID,
                                   const std::wstring& planID) {
    return dtpObjectDetailRequest(workspace, context, ref, context, versionObjectID, planID);
}

// A source the reply does not mention counts the same as one that reached no objects. The list is
// copied, so it may outlive the reply it came from.
std::vector<dtpObjectDetail> objectsUnder(const dtpObjectDetail& reply, const dtpAttribID::SourceRefID& source) {
    const auto found = reply.relatedObjects.find(source);
    return found != reply.relatedObjects.end() ? found->second : std::vector<dtpObjectDetail>();
}

}  // namespace

// Traces the key that was looked for and then the keys the cache does hold, so that a near miss,
// such as a differing plan or version, can be seen by comparing the lines. Both formats take one
// text argument.
template <class Cache>
void dtpObjectRetrievalInterface::traceMiss(const char* category, const char* missFormat, const char* keyFormat,
                                            const AttrAssetKey& key, const Cache& cache) const {
    // Checked first because the loop below turns the whole cache into text, which would be costly
    // on each miss with tracing off.
    if (!dtpLog::it().isOn(dtpLogLevels::Debug, category)) return;
    dtpTraceFlow::method(__FILE__, __LINE__, "traceMiss", category, missFormat,
                         dtpKARNStringUtils::toUTF8(key.toString()).c_str());
    for (const AttrAssetKey& cached : cache.keysInOrder()) {
        dtpTraceFlow::method(__FILE__, __LINE__, "traceMiss", category, keyFormat,
                             dtpKARNStringUtils::toUTF8(cached.toString()).c_str());
    }
}

// Objects in this set are not asked for again on a miss; missCall() treats a read of them as
// failed without going to the server.
bool dtpObjectRetrievalInterface::isUnanswered(const dtpKARNObjectRef& ref) const {
    return fUnansweredObjects.find(ref) != fUnansweredObjects.end();
}

// Sends the single request of a miss. True means that no failure was counted, not that there is a
// usable reply: without a login the call succeeds with no replies, so callers still go through
// singleGoodReply(). False means the read has been marked by readFailed().
bool dtpObjectRetrievalInterface::missCall(const dtpObjectDetailRequest& request,
                                           std::vector<dtpObjectDetail>& replies) {
    if (isUnanswered(request.objectRef)) {
        readFailed();
        return false;
    }
    // getObjectDetail() gives an empty list both for a failed call and for a call that brought
    // nothing. The two are told apart by the failure count: if it stood at 4 before and is 5
    // after, the call failed.
    const unsigned long failedBefore = failedCalls();
    replies = getObjectDetail(std::vector<dtpObjectDetailRequest>{request});
    if (failedCalls() == failedBefore) return true;
    readFailed();
    return false;
}

// Looks in the cache that fits the attribute, then asks the server. An attribute with a source
// reference is put together from the referenced objects; one without is looked up directly. The
// result is a reference to one of two members that a later call fills anew, so a caller who needs
// the value longer must copy it.
const dtpAttributeValue& dtpObjectRetrievalInterface::getAttributeValue(const dtpContextID& context,
                                                                        const dtpWorkspaceID& workspace,
                                                                        const dtpKARNObjectRef& ref,
                                                                        const dtpAttribID& attrib,
                                                                        const std::wstring& versionObjectID,
                                                                        const std::wstring& planID) {
    beginRead();
    // Emptied before anything else, so that each early return below hands out an empty value and
    // not the one of an earlier miss.
    fMissedAttributeValue = dtpAttributeValue();
    const bool viaSource = !attrib.sourceRef.id.empty();
    if (!viaSource) {
        // The common hit, found without building a key.
        using ObjectParts = decltype(fAttrCache)::ObjectParts;
        const auto hit = fAttrCache.find(ObjectParts(context, workspace, ref, versionObjectID, planID), attrib);
        if (hit != fAttrCache.end()) {
            // The value is read out of the cache into a member of its own, apart from the one for
            // misses.
            fAttrCache.read(hit, fFoundAttributeValue);
            return fFoundAttributeValue;
        }
    }
    // Referenced objects are filed per object, with the source as a second key inside the entry.
    // The attribute part therefore stays blank for them, just as getRefObjects() builds its key;
    // with the attribute in it, this lookup would not find those entries.
    AttrAssetKey key(context, workspace, ref, viaSource ? dtpAttribID() : attrib, versionObjectID, planID);
    if (viaSource) {
        const auto hit = fRefObjectCache.find(key);
        if (hit != fRefObjectCache.end()) {
            // An entry without this source is still a miss and goes to the server. A source that
            // is present with no objects is a hit and gives a value with an empty list.
            const auto objects = hit->second.find(attrib.sourceRef);
            if (objects != hit->second.end()) {
                fMissedAttributeValue = createAttributeValue(objects->second, attrib);
                return fMissedAttributeValue;
            }
        }
    }

    traceMiss(kPrefetch, "getAttributeValue cache miss key %s\n", "getAttributeValue cached key %s\n", key, fAttrCache);
    dtpObjectDetailRequest request = missRequest(context, workspace, ref, versionObjectID, planID);
    dtpObjectDetailSelector* selector = request.setGetObjectDetails();
    if (viaSource) {
        // The attribute is asked of the referenced objects, so it goes on the selector of the
        // source and loses its own source there. Left in, it would ask for a further step from
        // those objects.
        selector = selector->getSelector(attrib.sourceRef);
        selector->attribSelectors.insert(dtpAttribID::Factory::createNoSource(attrib));
    } else {
        selector->attribSelectors.insert(attrib);
    }
    selector->assetForm = getImageType();

    std::vector<dtpObjectDetail> replies;
    if (!missCall(request, replies)) return fMissedAttributeValue;
    const dtpObjectDetail* reply = singleGoodReply(replies);
    if (reply == nullptr) return fMissedAttributeValue;
    if (viaSource) {
        // The same assembly as for a cache hit, so that a value reads alike whether or not the
        // prefetch brought its objects.
        fMissedAttributeValue = createAttributeValue(objectsUnder(*reply, attrib.sourceRef), attrib);
    } else if (reply->attributeValues.size() == 1) {
        // One attribute was asked for, so just a single value can be taken as the answer. With
        // none or several, only the object's ID and name can still be served, since these stand in
        // the reply itself.
        fMissedAttributeValue = reply->attributeValues.front();
    } else if (attrib.compare(fObjectIDAttribID) == 0) {
        fMissedAttributeValue = dtpAttributeValue(attrib, reply->object.objectID, L"");
    } else if (attrib.compare(fObjectNameAttribID) == 0) {
        fMissedAttributeValue = dtpAttributeValue(attrib, reply->name, reply->nameParaStyleName);
    }
    return fMissedAttributeValue;
}

// Joins the values of several objects into one, in the order of the objects. For the names of two
// objects "A" and "B" the result holds "A" and "B"; for an attribute carrying two values on the
// first and one on the second it holds three. No objects give a value that names the attribute but
// holds nothing.
dtpAttributeValue dtpObjectRetrievalInterface::createAttributeValue(const std::vector<dtpObjectDetail>& objects,
                                                                    const dtpAttribID& attrib) {
    dtpAttributeValue result(attrib);
    // The objects are already those the source reference and its node filter reached; the
    // values they carry never name that filter, so it must not take part in the match.
    dtpAttribID wanted = dtpAttribID::Factory::createNoSource(attrib);
    wanted.sourceRef.nodeFilter.clear();
    // ID and name are fields of the object and are not looked for among its attribute values, so
    // they are recognised before the loop.
    const bool wantsID = wanted.attribIDCompare(fObjectIDAttribID) == 0;
    const bool wantsName = !wantsID && wanted.attribIDCompare(fObjectNameAttribID) == 0;
    // Without an attribute reference of its own, the value is wanted whatever reference the
    // object's value came through.
    const bool ignoreReferences = !wanted.hasAttributeRef();
    for (const dtpObjectDetail& object : objects) {
        if (wantsID) {
            result.values.push_back(object.object.objectID);
        } else if (wantsName) {
            result.values.push_back(object.name);
            // A value has room for one paragraph style, so with several objects the style of the
            // last one stays.
            result.paraStyleName = object.nameParaStyleName;
        } else {
            for (const dtpAttributeValue& value : object.attributeValues) {
                // The reference is taken off the object's value just for the comparison; the value
                // itself is copied unchanged.
                const dtpAttribID valueID =
                    ignoreReferences ? dtpAttribID::Factory::createNoReference(value.attribID) : value.attribID;
                if (valueID.attribIDCompare(wanted) != 0) continue;
                // The loop does not stop at the first match: without a reference in the wanted
                // attribute, several values of one object can match, and they are appended one
                // after the other.
                result.values.insert(result.values.end(), value.values.begin(), value.values.end());
                result.assetReferences.insert(result.assetReferences.end(), value.assetReferences.begin(),
                                              value.assetReferences.end());
            }
        }
    }
    return result;
}

// Follows the pattern of the getters below: a hit refers straight into the cache, a miss into a
// member that the next miss overwrites. The reference must therefore not be kept across later
// reads or a new prefetch.
const dtpAttributeGroupValue& dtpObjectRetrievalInterface::getAttributeGroupValue(const dtpContextID& context,
                                                                                  const dtpWorkspaceID& workspace,
                                                                                  const dtpKARNObjectRef& ref,
                                                                                  const dtpAttribID& group,
                                                                                  const std::wstring& versionObjectID) {
    beginRead();
    // Groups are filed without a plan, so the plan part of the key is blank.
    const AttrAssetKey key(context, workspace, ref, group, versionObjectID, L"");
    const auto hit = fAttrGroupCache.find(key);
    if (hit != fAttrGroupCache.end()) return hit->second;

    traceMiss(kClient, "getAttributeGroupValue cache miss key %s\n", "getAttributeGroupValue cached key %s\n", key,
              fAttrGroupCache);
    fMissedGroupValue = dtpAttributeGroupValue();
    dtpObjectDetailRequest request = missRequest(context, workspace, ref, versionObjectID, L"");
    dtpAttribGroupSelector groupSelector;
    // The server is sent the group's ID alone, while the cache key holds the whole attribute ID.
    groupSelector.attributeGroupID = group.id;
    request.setGetObjectDetails()->attribGroupSelectors.insert(groupSelector);
    std::vector<dtpObjectDetail> replies;
    if (!missCall(request, replies)) return fMissedGroupValue;
    const dtpObjectDetail* reply = singleGoodReply(replies);
    // The member was emptied above, so a reply with no group value or with more than one leaves an
    // empty group.
    if (reply != nullptr && reply->attributeGroupValues.size() == 1) {
        fMissedGroupValue = reply->attributeGroupValues.front();
    }
    return fMissedGroupValue;
}

// A table that cannot be had comes back as an empty table, whether the call failed, the reply was
// unusable or the object has no such table; failed calls are also marked by missCall().
const dtpTable& dtpObjectRetrievalInterface::getTableValue(const dtpContextID& context,
                                                           const dtpWorkspaceID& workspace,
                                                           const dtpKARNObjectRef& ref, const dtpAttribID& table,
                                                           const std::wstring& versionObjectID,
                                                           const std::wstring& planID) {
    beginRead();
    const AttrAssetKey key(context, workspace, ref, table, versionObjectID, planID);
    const auto hit = fTableCache.find(key);
    if (hit != fTableCache.end()) return hit->second;

    traceMiss(kPrefetch, "cache miss key %s\n", "cached table key %s\n", key, fTableCache);
    fMissedTable = dtpTable();
    // The plan takes part in the key only; the server is not asked for it.
    dtpObjectDetailRequest request = missRequest(context, workspace, ref, versionObjectID, L"");
    dtpObjectDetailSelector* selector = request.setGetObjectDetails();
    selector->tableIDs.insert(table);
    selector->assetForm = getImageType();
    selector->tableForm = 2;
    std::vector<dtpObjectDetail> replies;
    if (!missCall(request, replies)) return fMissedTable;
    const dtpObjectDetail* reply = singleGoodReply(replies);
    // Exactly one table was requested, so any other number is not taken as an answer.
    if (reply != nullptr && reply->tables.size() == 1) fMissedTable = reply->tables.front();
    return fMissedTable;
}

// Lists the assets of one reference type. On a miss the object's own assets come first, followed
// by those of the objects it refers to through the type, without repeats. The reference is into
// the cache or into the member for misses, which the next miss clears.
const std::vector<dtpAssetDetail>& dtpObjectRetrievalInterface::getAssetDetail(
    const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpKARNObjectRef& ref, const dtpAttribID& type,
    const dtpKARNObjectRef& assetRef, const std::wstring& assetVersion) {
    beginRead();
    // The cache holds whole lists, so the position is taken out of the type before it becomes part
    // of the key; otherwise a request for the second asset would miss the list that holds it.
    const dtpAttribID referenceType = dtpAttribID::Factory::createNoNth(type);
    // The asset object and version do not take part in the key: an object has one list per
    // reference type.
    const AttrAssetKey key(context, workspace, ref, referenceType, L"", L"");
    const auto hit = fAssetCache.find(key);
    if (hit != fAssetCache.end()) return hit->second;

    traceMiss(kPrefetch, "cache miss key %s\n", "getAssetDetail cached key %s\n", key, fAssetCache);
    fMissedAssets.clear();
    const dtpAttribID content = dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID());
    // The asset type without a source stands for the object's own content and is served by other
    // selectors than an attribute that refers to assets.
    const bool wantsContent = referenceType.attribIDCompare(content) == 0;
    // An object that is not an asset itself has no content of its own, so the empty list is
    // returned without a server call. With a source in the type the question is about other
    // objects, and the call is made.
    if (wantsContent && referenceType.sourceRef.id.empty() &&
        dtpDBInterface::it()->getObjectTypeKind(ref) != dtpDBInterface::AssetKind) {
        return fMissedAssets;
    }
    dtpObjectDetailRequest request = missRequest(context, workspace, ref, assetVersion, L"");
    dtpObjectDetailSelector* selector = request.setGetObjectDetails();
    selector->assetForm = getImageType();
    // An attribute's assets are the object's own of that type and, as the prefetch reads them,
    // all assets of the objects it refers to through that type.
    const dtpAttribID::SourceRefID referred =
        dtpAttribID::Factory::createAsset(referenceType.getIDAsSourceRefID()).sourceRef;
    if (wantsContent) {
        selector->getAllAsset = true;
    } else {
        // A frame names its own object beside the attribute; that object is no asset of itself,
        // and naming it as the asset wanted would leave the object's own assets out.
        const dtpKARNObjectRef wanted = assetRef == ref ? dtpKARNObjectRef() : assetRef;
        selector->assetSelectors.insert(dtpAssetSelector(referenceType, wanted, assetVersion));
        dtpObjectDetailSelector* child = selector->getSelector(referred);
        child->assetForm = getImageType();
        child->getAllAsset = true;
    }
    std::vector<dtpObjectDetail> replies;
    if (!missCall(request, replies)) return fMissedAssets;
    const dtpObjectDetail* reply = singleGoodReply(replies);
    if (reply == nullptr) return fMissedAssets;
    // This assignment keeps the order of the reply; the assets of referenced objects are added
    // behind it.
    fMissedAssets = reply->assets;
    if (wantsContent) return fMissedAssets;
    // The assets found on the referenced objects are relabelled with the type they were reached
    // through, built from the ID alone.
    const dtpAttribID referredType(referred.id);
    for (const dtpObjectDetail& object : objectsUnder(*reply, referred)) {
        // Taken by value because the type is changed and the asset then moved into the result.
        for (dtpAssetDetail asset : object.assets) {
            asset.referenceType = referredType;
            // Compared after the relabelling, in the form in which assets are stored. Since the
            // list grows as it goes, this also drops repeats among the referenced objects: if two
            // of them carry the same asset, it is added once.
            const bool present = std::any_of(fMissedAssets.begin(), fMissedAssets.end(),
                                             [&](const dtpAssetDetail& held) { return held.compare(asset) == 0; });
            if (!present) fMissedAssets.push_back(std::move(asset));
        }
    }
    return fMissedAssets;
}

// Lists the objects reached from one object through one source. A cache hit needs both the
// object's entry and the source within it; an object prefetched with other sources still leads to
// a server call for this one.
const std::vector<dtpObjectDetail>& dtpObjectRetrievalInterface::getRefObjects(
    const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpKARNObjectRef& ref,
    const std::wstring& versionObjectID, const dtpAttribID::SourceRefID& source, const std::wstring& planID) {
    beginRead();
    const AttrAssetKey key(context, workspace, ref, dtpAttribID(), versionObjectID, planID);
    const auto hit = fRefObjectCache.find(key);
    if (hit != fRefObjectCache.end()) {
        const auto objects = hit->second.find(source);
        if (objects != hit->second.end()) return objects->second;
    }

    traceMiss(kPrefetch, "getRefObjects cache miss key %s\n", "getRefObjects cached key %s\n", key, fRefObjectCache);
    fMissedRefObjects.clear();
    // The plan picks the cache entry only and is left out of the request.
    dtpObjectDetailRequest request = missRequest(context, workspace, ref, versionObjectID, L"");
    // Called for its effect: it puts a selector for the source into the request. Nothing is
    // selected on it, since the referenced objects themselves are what is wanted.
    request.getSelector(source);
    std::vector<dtpObjectDetail> replies;
    if (!missCall(request, replies)) return fMissedRefObjects;
    const dtpObjectDetail* reply = singleGoodReply(replies);
    if (reply != nullptr) fMissedRefObjects = objectsUnder(*reply, source);
    return fMissedRefObjects;
}

// Children are an ordinary source with a node filter, so this form shares its cache entries with
// the one above.
const std::vector<dtpObjectDetail>& dtpObjectRetrievalInterface::getRefObjects(
    const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpKARNObjectRef& ref,
    const std::wstring& versionObjectID, const std::wstring& nodeFilter, const std::wstring& planID) {
    return getRefObjects(context, workspace, ref, versionObjectID,
                         dtpAttribID::Factory::createChildrenSource(nodeFilter).sourceRef, planID);
}

// Falls back to the type the reference itself carries. In that case the result is a reference into
// the argument, so it must not outlive the object passed in; isPrefetchedObjectUserType() tells
// the two cases apart.
const std::wstring& dtpObjectRetrievalInterface::getPrefetchedObjectUserType(const dtpKARNObjectRef& ref) const {
    const auto found = fPrefetchedUserTypes.find(ref);
    return found != fPrefetchedUserTypes.end() ? found->second : ref.objectTypeID;
}

bool dtpObjectRetrievalInterface::isPrefetchedObjectUserType(const dtpKARNObjectRef& ref) const {
    return fPrefetchedUserTypes.find(ref) != fPrefetchedUserTypes.end();
}

// Takes a result that is already held, or runs the export now and waits for it. A fresh result is
// not added to fExportResults here, so asking again starts another export. An export that does not
// finish gives an empty text.
std::wstring dtpObjectRetrievalInterface::getExportResult(const dtpKARNObjectRef& ref, const dtpContextID& context,
                                                          const dtpWorkspaceID& workspace) {
    const auto cached = fExportResults.find(ref);
    if (cached != fExportResults.end()) return cached->second;

    std::wstring location = dtpObjectDetailAdaptor::startExportProcess(ref, context, workspace);
    if (!dtpObjectDetailAdaptor::waitForProcessToFinish(location, context, workspace)) return std::wstring();
    // The process is polled at its status address, but its file lies beside that. The text is cut
    // at the first "status" and the file's part is put on: "jobs/7/status" becomes
    // "jobs/7/attachment/OUTPUTFILE". A location without the word is used as it is, so the waiting
    // has to come before this step.
    const std::size_t status = location.find(L"status");
    if (status != std::wstring::npos) location = location.substr(0, status) + L"attachment/OUTPUTFILE";
    return dtpObjectDetailAdaptor::getExportResult(location, context, workspace);
}

void dtpObjectRetrievalInterface::executeRestAPIGet(const std::string& path, unsigned long expectedSize,
                                                    std::vector<unsigned char>* bytes) {
    dtpObjectDetailAdaptor::executeRestAPIGet(path, expectedSize, bytes);
}

std::vector<unsigned char> dtpObjectRetrievalInterface::downloadFile(const std::string& processID) {
    return dtpObjectDetailAdaptor::downloadFile(processID);
}

const std::string& dtpObjectRetrievalInterface::getFormat() const {
    return INDESIGN;
}

std::wstring dtpKARNAssetUtils::getAssetLocation() { return dtpObjectRetrievalInterface::it()->getAssetLocation(); }

// The location held by this object wins only if the preferences ask for the default path and it is
// not empty. In the other cases the preference's own path is used, which may be empty too.
std::wstring dtpObjectRetrievalInterface::getAssetLocation() const {
    const dtpKARNAppDataHolder& preferences = dtpKARNUtils::getKARNAppDataHolder(false);
    if (preferences.useDefaultAssetPath && !fAssetLocation.empty()) return fAssetLocation;
    return preferences.assetLocation;
}

// The asset form follows from the location, so it is worked out for each request: 3 while there is
// no asset location, 4 once there is one. A changed preference thus takes effect with the next
// request.
int dtpObjectRetrievalInterface::getImageType() const {
    return getAssetLocation().empty() ? 3 : 4;
}
