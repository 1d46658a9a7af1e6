// Taking retrieved objects apart into the prefetch caches, negative answers included, and the
// merge rules for a second value under a key that already has one.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetailAdaptor.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"

#include <algorithm>
#include <type_traits>
#include <utility>

DTP_LOG_AS_PART_OF("dtpObjectRetrievalInterface.cpp");

namespace {

const char* const kCategory = "dtpObjectRetrievalInterface";

// Neither values nor asset references: this is how a negative answer looks in the attribute cache.
// A later value with content may replace it, but an empty value does not displace one with
// content.
bool isEmptyValue(const dtpAttributeValue& value) {
    return value.values.empty() && value.assetReferences.empty();
}

bool hasSourceRef(const dtpAttribID& attrib) {
    return !attrib.sourceRef.id.empty();
}

// An attribute id carrying the key's source reference.
dtpAttribID withSourceOf(const dtpAttribID& attrib, const dtpObjectRetrievalInterface::AttrAssetKey& key) {
    dtpAttribID result(attrib);
    result.sourceRef = key.attribID.sourceRef;
    return result;
}

std::string utf8(const std::wstring& text) {
    return dtpKARNStringUtils::toUTF8(text);
}

bool debugOn() {
    // Asked for every value filed: the category text is made once.
    static const std::string category(kCategory);
    return dtpLog::it().isOn(dtpLog::Debug, category);
}

}  // namespace

dtpObjectRetrievalInterface::AttrAssetKey::AttrAssetKey(const dtpContextID& contextID,
                                                        const dtpWorkspaceID& workspaceID,
                                                        const dtpKARNObjectRef& object, const dtpAttribID& attrib,
                                                        const std::wstring& version, const std::wstring& plan)
    : context(contextID), workspace(workspaceID), objectRef(object), attribID(attrib), versionObjectID(version),
      planID(plan) {}

int dtpObjectRetrievalInterface::AttrAssetKey::compare(const AttrAssetKey& other) const {
    if (int c = context.compare(other.context)) return c;
    if (int c = workspace.compare(other.workspace)) return c;
    if (int c = objectRef.compare(other.objectRef)) return c;
    if (int c = attribID.attribIDCompare(other.attribID)) return c;
    // Only the sign of std::wstring::compare is defined, so it is reduced to -1 or 1 for the
    // version and plan.
    if (int c = versionObjectID.compare(other.versionObjectID)) return c < 0 ? -1 : 1;
    if (int c = planID.compare(other.planID)) return c < 0 ? -1 : 1;
    return 0;
}

std::wstring dtpObjectRetrievalInterface::AttrAssetKey::toString() const {
    return context.id + L";" + workspace.id + L";" + objectRef.objectID + L";" + objectRef.objectTypeID + L";" +
           attribID.toString() + L";" + versionObjectID + L";" + planID;
}

void dtpObjectRetrievalInterface::addToCache(const dtpObjectDetail& reply, const dtpObjectDetailRequest& request) {
    fileReply(reply, nullptr, request);
}

// Only the attribute values are given up to the cache. Everything else in the reply is read
// through the const reference and copied, as in the other overload. The caller must not rely on
// the reply's attribute values afterwards.
void dtpObjectRetrievalInterface::addToCache(dtpObjectDetail&& reply, const dtpObjectDetailRequest& request) {
    fileReply(reply, &reply.attributeValues, request);
}

void dtpObjectRetrievalInterface::fileReply(const dtpObjectDetail& reply,
                                            std::vector<dtpAttributeValue>* movableValues,
                                            const dtpObjectDetailRequest& request) {
    // A good reply about another object is handled like a failed one: filing it would leave the
    // requested object without any answer under its own keys.
    if (dtpDBInterface::it()->isOK(reply) && reply.object == request.objectRef) {
        fileFilledDetails(reply, movableValues, request.versionObjectID, request.planID, request.selector.get());
        return;
    }
    dtpReportError::method(__FILE__, __LINE__, "addToCache", "addToCache received bad detail %s\n",
                           utf8(reply.status).c_str());
    // What the request asked for is cached as empty answers, so no getter asks again.
    addFilledDetailsToCache(emptyAnswerFor(request), request.versionObjectID, request.planID, request.selector.get());
}

// Carries just the parts that make up the cache key. With no values and no related objects in it,
// filing it with the request's selector enters empty answers for the attributes, assets and tables
// asked for.
dtpObjectDetail dtpObjectRetrievalInterface::emptyAnswerFor(const dtpObjectDetailRequest& request) {
    dtpObjectDetail empty;
    empty.object = request.objectRef;
    empty.context = request.context;
    empty.workspace = request.workspace;
    return empty;
}

void dtpObjectRetrievalInterface::addFilledDetailsToCache(const dtpObjectDetail& detail,
                                                          const std::wstring& versionObjectID,
                                                          const std::wstring& planID,
                                                          const dtpObjectDetailSelector* selector) {
    // No movable values are passed, so this path copies. The recursion over related objects comes
    // through here, after their values have already been filed under keys of the parent.
    fileFilledDetails(detail, nullptr, versionObjectID, planID, selector);
}

// Files one object and, by recursion, the related objects its selector asks for. The related
// objects come first, then the object's own id, name, values, assets, tables and groups. When
// movableValues is given it points at the attribute values inside detail, so those must not be
// read once they have been moved.
void dtpObjectRetrievalInterface::fileFilledDetails(const dtpObjectDetail& detail,
                                                    std::vector<dtpAttributeValue>* movableValues,
                                                    const std::wstring& versionObjectID, const std::wstring& planID,
                                                    const dtpObjectDetailSelector* selector) {
    // Without a selector nothing is filed, not even the values that the detail does carry.
    if (selector == nullptr) {
        dtpReportError::method(__FILE__, __LINE__, "addFilledDetailsToCache",
                               "null selector passed to addFilledDetailsToCache");
        return;
    }
    // The attribute part is blank, so this key stands for the object as a whole. It is used as it
    // is for the related objects, and the keys for single values are derived from it.
    const AttrAssetKey key(detail.context, detail.workspace, detail.object, dtpAttribID(), versionObjectID, planID);
    // Replaces the whole map of sources at once, while a detail without related objects leaves an
    // earlier entry standing.
    if (!detail.relatedObjects.empty()) fRefObjectCache[key] = detail.relatedObjects;

    static const std::wstring childrenSourceID = dtpAttribID::Factory::createChildrenSource(L"").sourceRef.id;
    // Driven by what was asked, not by what came back: a source that was delivered without a child
    // selector is kept in the related object cache above, but its objects are not taken apart.
    for (const auto& [source, childSelector] : selector->children) {
        // Only the id is compared, so plain children count as such whatever their node filter is.
        // They are filed as objects of their own, without entries under the parent's attributes.
        const bool isReference = source.id != childrenSourceID;
        const auto found = detail.relatedObjects.find(source);
        const std::vector<dtpObjectDetail> objects =
            found != detail.relatedObjects.end() ? found->second : std::vector<dtpObjectDetail>();
        // The reference seen as an attribute of the parent: its attribute id is the id of the
        // source.
        AttrAssetKey typeKey(key);
        typeKey.attribID = dtpAttribID(source.id);

        if (objects.empty()) {
            // Enters an empty list if the source has none yet, so that "nothing there" can be told
            // from "never asked". A list that is already present is not touched.
            fRefObjectCache[key][source];
            if (isReference) {
                addToAttrCache(typeKey, std::vector<dtpAttributeValue>(), childSelector);
                addContentToAssetCache(typeKey, std::vector<dtpAssetDetail>());
                addToTableCache(typeKey, std::vector<dtpTable>(), childSelector);
            }
            continue;
        }
        for (const dtpObjectDetail& object : objects) {
            if (isReference) {
                // The referenced object's assets become the parent's under the reference type.
                addContentToAssetCache(typeKey, object.assets);
                // The attribute id is blank except for the source, which the adders then copy onto
                // the id of each value or table. Several objects under one source share these
                // keys. If the first lacks a requested attribute, it leaves an empty entry that
                // the second object's value fills; if both have one, the first stays.
                AttrAssetKey sourceKey(key);
                sourceKey.attribID = dtpAttribID();
                sourceKey.attribID.sourceRef = source;
                addToAttrCache(sourceKey, object.attributeValues, childSelector);
                addToTableCache(sourceKey, object.tables, childSelector);

                AttrAssetKey pseudoKey(sourceKey);
                pseudoKey.attribID = fObjectIDAttribID;
                pseudoKey.attribID.sourceRef = source;
                addToAttrCache(pseudoKey, dtpAttributeValue(pseudoKey.attribID, object.object.objectID, L""));
                // Assigning the attribute overwrites its source reference too, so the source has
                // to be set again before the key is used.
                pseudoKey.attribID = fObjectNameAttribID;
                pseudoKey.attribID.sourceRef = source;
                addToAttrCache(pseudoKey, dtpAttributeValue(pseudoKey.attribID, object.name, object.nameParaStyleName));

                // Built from the object as well as the source id, whereas sourceKey is the same
                // for all objects of the source.
                AttrAssetKey referenceKey(key);
                referenceKey.attribID = dtpObjectDetailAdaptor::createAttribID(dtpAttribID(), source.id, object.object);
                addToAttrCache(referenceKey, object.attributeValues, childSelector);
            }
            // Related objects inherit the parent's version and plan.
            addFilledDetailsToCache(object, versionObjectID, planID, &childSelector);
        }
    }

    cacheObjectPseudoAttr(detail, versionObjectID, planID);
    // Nothing after this point reads detail.attributeValues, so the vector can be emptied here.
    // Moving it any earlier would need a check of the steps in between.
    if (movableValues != nullptr) {
        fileAttrValues(key, std::move(*movableValues), *selector);
    } else {
        fileAttrValues(key, detail.attributeValues, *selector);
    }
    addToAssetCache(key, detail.assets, *selector);
    addToTableCache(key, detail.tables, *selector);
    addToAttrGroupCache(key, detail.attributeGroupValues, *selector);
    fPrefetchedUserTypes[detail.object] = detail.userTypeID;
}

void dtpObjectRetrievalInterface::addToAttrCache(const AttrAssetKey& key, const std::vector<dtpAttributeValue>& values,
                                                 const dtpObjectDetailSelector& selector) {
    fileAttrValues(key, values, selector);
}

// Values is deduced as a const reference for callers that keep their list and as a plain vector
// for an rvalue, and the test in the loop tells the two apart. Delivered values go in first, so
// the second loop adds empty answers only for requested attributes that are still missing.
template <class Values>
void dtpObjectRetrievalInterface::fileAttrValues(const AttrAssetKey& key, Values&& values,
                                                 const dtpObjectDetailSelector& selector) {
    // Most objects bring no assets, tables or groups: their adders, like this one, return
    // before copying the key when there is nothing to file.
    if (values.empty() && selector.attribSelectors.empty()) return;
    // Asked once per list rather than per value: a prefetch files every value through here.
    const bool debug = debugOn();
    // One key serves the whole list. Only its attribute part changes from item to item, so
    // context, workspace, object, version and plan are copied once.
    AttrAssetKey itemKey(key);
    for (auto& value : values) {
        itemKey.attribID = value.attribID;
        // A value that already names an attribute reference keeps its id unchanged. Any other
        // takes source and attribute reference from the key, even when they are blank there.
        if (!itemKey.attribID.hasAttributeRef()) {
            itemKey.attribID.sourceRef = key.attribID.sourceRef;
            itemKey.attribID.attributeRef = key.attribID.attributeRef;
        }
        // A reply that is released once filed gives its values to the cache instead of copies.
        if constexpr (std::is_rvalue_reference_v<Values&&>) {
            mergeAttrValue(itemKey, std::move(value), debug);
        } else {
            mergeAttrValue(itemKey, value, debug);
        }
    }
    for (const dtpAttribID& requested : selector.attribSelectors) {
        itemKey.attribID = requested;
        itemKey.attribID.sourceRef = key.attribID.sourceRef;
        // An empty value changes nothing under a key that is there already; only its trace
        // needs it made.
        if (!debug && fAttrCache.find(itemKey) != fAttrCache.end()) continue;
        mergeAttrValue(itemKey, dtpAttributeValue(itemKey.attribID), debug);
    }
}

// Uses the key as it stands, so the caller must already have put the attribute and its source into
// it.
void dtpObjectRetrievalInterface::addToAttrCache(const AttrAssetKey& key, const dtpAttributeValue& value) {
    mergeAttrValue(key, value, debugOn());
}

// Decides what happens when a key is filed twice. A new key takes the value, an empty value
// changes nothing, an empty entry is replaced, and equal values are left alone. For two different
// values with content, the kind of key decides: an attribute reference accumulates, a source
// reference quietly keeps the first, and a plain attribute keeps the first and reports the
// difference.
template <class Value>
void dtpObjectRetrievalInterface::mergeAttrValue(const AttrAssetKey& key, Value&& value, bool debug) {
    if (debug) {
        dtpTraceFlow::method(__FILE__, __LINE__, "addToAttrCache", kCategory, "key: %s, value to add %s",
                             utf8(key.toString()).c_str(), utf8(value.getValueString(L", ")).c_str());
    }
    // Moves the value only when it is inserted.
    const auto [entry, inserted] = fAttrCache.try_emplace(key, std::forward<Value>(value));
    if (inserted) return;
    if (isEmptyValue(value)) return;
    // A copy of the entry: changes to it reach the cache only through assign.
    dtpAttributeValue cached = fAttrCache.value(entry);
    if (isEmptyValue(cached)) {
        fAttrCache.assign(entry, value);
        return;
    }
    if (!(cached != value)) return;
    if (key.attribID.hasAttributeRef()) {
        // Different objects reached through one attribute reference: their values accumulate.
        if (!value.values.empty()) {
            // Appends just the first of the new values: a cached list {A} and a new value {B}
            // become {A, B}. A value that has only asset references adds nothing.
            cached.values.push_back(value.values.front());
            fAttrCache.assign(entry, cached);
        }
        return;
    }
    // Several objects can stand behind one source, so differing values are expected here and the
    // first one stays without a report.
    if (hasSourceRef(key.attribID)) return;
    if (debug) {
        dtpTraceFlow::method(__FILE__, __LINE__, "addToAttrCache", kCategory,
                             "key: %s, value to add %s, cached value %s", utf8(key.toString()).c_str(),
                             utf8(value.getValueString(L", ")).c_str(), utf8(cached.getValueString(L", ")).c_str());
    }
    dtpReportError::method(__FILE__, __LINE__, "addToAttrCache", "addToAttrCache - values are different");
}

void dtpObjectRetrievalInterface::addContentToAssetCache(const AttrAssetKey& key,
                                                         const std::vector<dtpAssetDetail>& assets) {
    // Version and plan are left blank, as in the other asset keys built here, so an object has one
    // list of assets per reference type whatever version or plan was requested.
    AttrAssetKey itemKey(key.context, key.workspace, key.objectRef, key.attribID, L"", L"");
    for (const dtpAssetDetail& asset : assets) {
        dtpAssetDetail copy(asset);
        // Set before the asset is added, because both the duplicate check and the stored entry use
        // the relabelled copy.
        copy.referenceType = itemKey.attribID;
        addToAssetCache(itemKey, copy);
    }
    // Does nothing if the loop has made the entry. Without assets it leaves an empty list, the
    // negative answer for this reference type.
    fAssetCache.try_emplace(itemKey);
}

void dtpObjectRetrievalInterface::addToAssetCache(const AttrAssetKey& key, const std::vector<dtpAssetDetail>& assets,
                                                  const dtpObjectDetailSelector& selector) {
    if (assets.empty() && selector.assetSelectors.empty()) return;
    AttrAssetKey itemKey(key.context, key.workspace, key.objectRef, key.attribID, L"", L"");
    for (const dtpAssetDetail& asset : assets) {
        itemKey.attribID = asset.referenceType;
        addToAssetCache(itemKey, asset);
    }
    for (const dtpAssetSelector& requested : selector.assetSelectors) {
        // Only the reference type enters the key. Two asset selectors that differ just in object
        // or version therefore lead to the same entry.
        itemKey.attribID = requested.referenceType;
        fAssetCache.try_emplace(itemKey);
    }
}

// Returns true only if the asset was really added. TempCachedAssets depends on this to know which
// assets it has to take out again. The list is created even when the key is new.
bool dtpObjectRetrievalInterface::addToAssetCache(const AttrAssetKey& key, const dtpAssetDetail& asset) {
    std::vector<dtpAssetDetail>& list = fAssetCache[key];
    const bool present =
        std::any_of(list.begin(), list.end(), [&](const dtpAssetDetail& cached) { return cached.compare(asset) == 0; });
    if (present) return false;
    list.push_back(asset);
    return true;
}

void dtpObjectRetrievalInterface::addToTableCache(const AttrAssetKey& key, const std::vector<dtpTable>& tables,
                                                  const dtpObjectDetailSelector& selector) {
    if (tables.empty() && selector.tableIDs.empty()) return;
    AttrAssetKey itemKey(key);
    for (const dtpTable& table : tables) {
        itemKey.attribID = withSourceOf(dtpAttribID(table.tableType.id), key);
        // The last table delivered under a key wins, unlike attribute values, where the first one
        // with content stays.
        fTableCache.insert_or_assign(itemKey, table);
    }
    for (const dtpAttribID& requested : selector.tableIDs) {
        itemKey.attribID = withSourceOf(requested, key);
        // Makes an empty table for a requested id that was not delivered. A table filed before, by
        // the loop above or an earlier call, is kept.
        fTableCache.try_emplace(itemKey);
    }
}

// The selector is not used: a group that was asked for but not delivered gets no empty entry.
void dtpObjectRetrievalInterface::addToAttrGroupCache(const AttrAssetKey& key,
                                                      const std::vector<dtpAttributeGroupValue>& groups,
                                                      const dtpObjectDetailSelector&) {
    if (groups.empty()) return;
    AttrAssetKey itemKey(key);
    for (const dtpAttributeGroupValue& group : groups) {
        itemKey.attribID = withSourceOf(group.groupID, key);
        addToAttrGroupCache(itemKey, group);
        // The values of a group are also filed as ordinary attributes, so they can be found
        // without going through the group, and they follow the merge rules of the attribute cache.
        for (const dtpAttributeValue& value : group.values) {
            itemKey.attribID = withSourceOf(value.attribID, key);
            addToAttrCache(itemKey, value);
        }
    }
}

void dtpObjectRetrievalInterface::addToAttrGroupCache(const AttrAssetKey& key, const dtpAttributeGroupValue& group) {
    AttrAssetKey groupKey(key);
    // Groups are kept per version but not per plan, so requests for different plans share one
    // entry. The attribute values filed from the same group keep the plan in their keys.
    groupKey.planID.clear();
    const auto [entry, inserted] = fAttrGroupCache.try_emplace(groupKey, group);
    if (inserted || group.values.empty()) return;
    // A reference into the cache, so assigning to it changes the entry in place.
    dtpAttributeGroupValue& cached = entry->second;
    if (cached.values.empty()) {
        cached = group;
        return;
    }
    const bool same = cached.groupID.attribIDCompare(group.groupID) == 0 && cached.values == group.values;
    if (same) return;
    // The first group with content stays in either case. The difference is reported only for the
    // object's own group, since several objects may share a key that has a source.
    if (!hasSourceRef(groupKey.attribID)) {
        dtpReportError::method(__FILE__, __LINE__, "addToAttrGroupCache", "addToAttrGroupCache - values are different");
    }
}

// Id and name are fields of the detail rather than attribute values, so they are turned into
// values here and filed under pseudo attributes, whether or not a selector asked for them.
void dtpObjectRetrievalInterface::cacheObjectPseudoAttr(const dtpObjectDetail& detail,
                                                        const std::wstring& versionObjectID,
                                                        const std::wstring& planID) {
    AttrAssetKey key(detail.context, detail.workspace, detail.object, fObjectIDAttribID, versionObjectID, planID);
    addToAttrCache(key, dtpAttributeValue(fObjectIDAttribID, detail.object.objectID, L""));
    key.attribID = fObjectNameAttribID;
    addToAttrCache(key, dtpAttributeValue(fObjectNameAttribID, detail.name, detail.nameParaStyleName));
}

// Files a detail that was not retrieved through a request: version and plan come from the detail
// itself, and its related objects are not filed.
void dtpObjectRetrievalInterface::addObjectDetailToCache(const dtpObjectDetail& detail,
                                                         const std::wstring& pseudoPlanID) {
    // A detail with cell areas in its page plan is its own plan: an object with id "P1" is filed
    // under plan "P1", one without cell areas under the empty plan. The id and name go under the
    // caller's pseudoPlanID instead.
    const std::wstring planID = detail.pagePlan.cellAreas.empty() ? std::wstring() : detail.object.objectID;
    const AttrAssetKey key(detail.context, detail.workspace, detail.object, dtpAttribID(), detail.versionObjectID,
                           planID);
    cacheObjectPseudoAttr(detail, detail.versionObjectID, pseudoPlanID);
    // Nothing was asked, so nothing is entered as a negative answer.
    const dtpObjectDetailSelector nothingAsked;
    addToAttrCache(key, detail.attributeValues, nothingAsked);
    addToAssetCache(key, detail.assets, nothingAsked);
    addToTableCache(key, detail.tables, nothingAsked);
    addToAttrGroupCache(key, detail.attributeGroupValues, nothingAsked);
    fPrefetchedUserTypes[detail.object] = detail.userTypeID;
}

void dtpObjectRetrievalInterface::addPrefetchedObjectUserType(const dtpObjectDetail& detail) {
    // A detail that is not OK leaves the user type known so far unchanged.
    if (dtpDBInterface::it()->isOK(detail)) fPrefetchedUserTypes[detail.object] = detail.userTypeID;
}

// Also drops the export results and the unanswered objects, which clearFilingCaches leaves alone.
// The user types can outlive the rest if the caller wishes.
void dtpObjectRetrievalInterface::clearPrefetchCache(bool keepUserTypes) {
    fAttrCache.clear();
    fAssetCache.clear();
    fRefObjectCache.clear();
    fTableCache.clear();
    fAttrGroupCache.clear();
    fExportResults.clear();
    fUnansweredObjects.clear();
    if (!keepUserTypes) fPrefetchedUserTypes.clear();
}

// Looks at the same six caches that clearFilingCaches empties, the ones the filing methods write
// to. A cache added to the filing must be added to both, and to clearPrefetchCache.
bool dtpObjectRetrievalInterface::filingCachesEmpty() const {
    return fAttrCache.empty() && fAssetCache.empty() && fRefObjectCache.empty() && fTableCache.empty() &&
           fAttrGroupCache.empty() && fPrefetchedUserTypes.empty();
}

void dtpObjectRetrievalInterface::clearFilingCaches() {
    fAttrCache.clear();
    fAssetCache.clear();
    fRefObjectCache.clear();
    fTableCache.clear();
    fAttrGroupCache.clear();
    fPrefetchedUserTypes.clear();
}

// Puts assets into the shared cache for the lifetime of this object. Only those that were not
// there before are remembered, so the destructor does not take away an asset that a retrieval had
// filed.
dtpObjectRetrievalInterface::TempCachedAssets::TempCachedAssets(const dtpContextID& context,
                                                                const dtpWorkspaceID& workspace,
                                                                const dtpKARNObjectRef& objectRef,
                                                                const std::vector<dtpAssetDetail>& assets) {
    dtpObjectRetrievalInterface* client = dtpObjectRetrievalInterface::it();
    const dtpAttribID contentType = dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID());
    for (const dtpAssetDetail& asset : assets) {
        dtpAssetDetail copy(asset);
        // An asset without a reference type is filed under the asset pseudo attribute with a blank
        // source. The type is set on the copy, so the remembered asset equals the cached one when
        // the destructor looks for it.
        if (copy.referenceType.id.empty()) copy.referenceType = contentType;
        const AttrAssetKey key(context, workspace, objectRef, copy.referenceType, L"", L"");
        if (client->addToAssetCache(key, copy)) fAddedAssets[key].push_back(copy);
    }
}

dtpObjectRetrievalInterface::TempCachedAssets::~TempCachedAssets() {
    dtpObjectRetrievalInterface* client = dtpObjectRetrievalInterface::it();
    for (const auto& [key, added] : fAddedAssets) {
        const auto entry = client->fAssetCache.find(key);
        // The cache may have been cleared since the assets were added, in which case there is
        // nothing to take out.
        if (entry == client->fAssetCache.end()) continue;
        std::vector<dtpAssetDetail>& list = entry->second;
        for (const dtpAssetDetail& asset : added) {
            // Searched by content, because positions in the list may have shifted since the asset
            // was added. One match is erased for each remembered asset, and an asset that is
            // already gone is passed over.
            const auto found = std::find_if(list.begin(), list.end(),
                                            [&](const dtpAssetDetail& cached) { return cached.compare(asset) == 0; });
            if (found != list.end()) list.erase(found);
        }
    }
}
