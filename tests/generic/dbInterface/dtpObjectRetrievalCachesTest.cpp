// Filing retrieved objects in the prefetch caches: the key order, the merge rules for a second
// value, negative answers for what was asked and not delivered, related objects, lent assets
// and the emptying of the caches. Nothing here talks to a server.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace dtpobjectretrievalcachestest {

namespace {

using conntest::ServerConnectionFixture;
using Key = dtpObjectRetrievalInterface::AttrAssetKey;

// The client is one shared instance, so whatever a test files, or reports as missing, is still
// there for the next test unless the caches are cleared.
dtpObjectRetrievalInterface& client() {
    return *dtpObjectRetrievalInterface::it();
}

// keyOf and detailOf both take their context and workspace from here, so a detail filed by a test
// lands under the keys the same test builds. Changing one side alone would turn each lookup into a
// miss.
const dtpContextID kContext(L"EN");
const dtpWorkspaceID kWorkspace(L"Main");
const dtpKARNObjectRef kProduct(L"P-1", L"Product");

// Version and plan are part of the key and default to empty. A value filed by a request for
// version "V1" is found only when "V1" is passed here too; leaving it out asks for a different
// entry.
Key keyOf(const dtpKARNObjectRef& object, const dtpAttribID& attrib, const std::wstring& version = L"",
          const std::wstring& plan = L"") {
    return Key(kContext, kWorkspace, object, attrib, version, plan);
}

dtpAttributeValue textValue(const dtpAttribID& attrib, std::vector<std::wstring> texts) {
    dtpAttributeValue value(attrib);
    value.values = std::move(texts);
    return value;
}

// The status keeps its default, which the client accepts as a good reply. A test that needs a bad
// one overwrites it.
dtpObjectDetail detailOf(const dtpKARNObjectRef& object, const std::wstring& name = L"") {
    dtpObjectDetail detail;
    detail.context = kContext;
    detail.workspace = kWorkspace;
    detail.object = object;
    detail.name = name;
    return detail;
}

// The target object is part of the attribute's identity. Two objects reached through the same
// reference type therefore get separate keys, as A-Name through Accessory does for P-4 and for
// P-5.
dtpAttribID withReference(const std::wstring& attrib, const std::wstring& referenceType,
                          const dtpKARNObjectRef& target) {
    dtpAttribID id(attrib);
    id.attributeRef = dtpAttribID::AttributeRefID(referenceType);
    id.attributeRef.targetObject = target;
    return id;
}

// Unlike withReference, this names just the source the value came through and no target object, so
// values of different objects can meet under one key.
dtpAttribID withSource(const std::wstring& attrib, const std::wstring& source) {
    dtpAttribID id(attrib);
    id.setSourceRef(source, L"");
    return id;
}

dtpAssetDetail assetNamed(const std::wstring& id, const std::wstring& referenceType) {
    dtpAssetDetail asset;
    asset.object = dtpKARNObjectRef(id, L"Asset");
    asset.referenceType = dtpAttribID(referenceType);
    return asset;
}

class dtpObjectRetrievalCachesTest : public ServerConnectionFixture {
protected:
    // Clearing on both sides keeps the shared client from carrying entries between tests, in this
    // class or in others that use it. The argument false drops the prefetched user types as well,
    // which true would keep.
    dtpObjectRetrievalCachesTest() { client().clearPrefetchCache(false); }
    ~dtpObjectRetrievalCachesTest() override { client().clearPrefetchCache(false); }

    // Looks in the map directly, so that a miss stays a miss and asks nobody. A null result means
    // nothing was filed under the key, while an entry with no values is a filed negative answer;
    // the tests depend on that difference. The pointer leads into the cache and must not be used
    // after a clear.
    const dtpAttributeValue* cachedValue(const Key& key) const {
        const auto found = client().fAttrCache.find(key);
        return found != client().fAttrCache.end() ? &found->second : nullptr;
    }
    std::size_t errorsReported(const std::string& text) const {
        std::size_t count = 0;
        // The comparison adds 0 or 1, so a message counts once however often it contains the text.
        for (const std::string& message : alertMessages()) count += message.find(text) != std::string::npos;
        return count;
    }
};

TEST_F(dtpObjectRetrievalCachesTest, KeysOrderByContextFirstAndAShorterTextFirst) {
    // Context and workspace pull in opposite directions: A/Z against B/A. Only an order that looks
    // at the context first puts a before b.
    const Key a(dtpContextID(L"A"), dtpWorkspaceID(L"Z"), kProduct, dtpAttribID(L"X"), L"", L"");
    const Key b(dtpContextID(L"B"), dtpWorkspaceID(L"A"), kProduct, dtpAttribID(L"X"), L"", L"");
    EXPECT_LT(a.compare(b), 0);
    EXPECT_GT(b.compare(a), 0);
    // "V" is a prefix of "V1" and must come first. The next check keeps the version equal, so the
    // plan, "P" against "Q", has to decide.
    EXPECT_LT(keyOf(kProduct, dtpAttribID(L"X"), L"V").compare(keyOf(kProduct, dtpAttribID(L"X"), L"V1")), 0);
    EXPECT_LT(keyOf(kProduct, dtpAttribID(L"X"), L"V", L"P").compare(keyOf(kProduct, dtpAttribID(L"X"), L"V", L"Q")),
              0);
    EXPECT_EQ(keyOf(kProduct, dtpAttribID(L"X")).compare(keyOf(kProduct, dtpAttribID(L"X"))), 0);
    EXPECT_EQ(keyOf(kProduct, dtpAttribID(L"X"), L"V", L"PL").toString(),
              L"EN;Main;P-1;Product;" + dtpAttribID(L"X").toString() + L";V;PL");
}

TEST_F(dtpObjectRetrievalCachesTest, AMissListsTheCachedKeysInKeyOrder) {
    // The listing is read back from the trace file, so the Prefetch category has to be logged at
    // debug level before the miss happens.
    initialiseLog("\t<dtpLogRule category=\"Prefetch\" level=\"debug\" target=\"t\" />\n");
    // Filed out of order; each differs from the one before it in one part of the key.
    const auto key = [](const wchar_t* context, const wchar_t* workspace, const wchar_t* object,
                        const wchar_t* attrib, const wchar_t* version, const wchar_t* plan) {
        // keyOf fixes the context and the workspace, and both have to vary here, so the key is
        // built in full.
        return Key(dtpContextID(context), dtpWorkspaceID(workspace), dtpKARNObjectRef(object, L"Product"),
                   dtpAttribID(attrib), version, plan);
    };
    // The expected order, one rule for each neighbouring pair: context A precedes B although its
    // workspace is Z; P-10 precedes P-2 because ids compare as text, '1' before '2'; an empty
    // version precedes "V", and "V" precedes "V1"; attribute X with version "V1" still precedes Y
    // with none, so the attribute outranks the version; an empty plan precedes "PL".
    const std::vector<Key> sorted = {
        key(L"A", L"Z", L"P-10", L"X", L"", L""), key(L"B", L"A", L"P-10", L"X", L"", L""),
        key(L"B", L"A", L"P-2", L"X", L"V", L""), key(L"B", L"A", L"P-2", L"X", L"V1", L""),
        key(L"B", L"A", L"P-2", L"Y", L"", L""),  key(L"B", L"A", L"P-2", L"Y", L"", L"PL"),
    };
    for (const std::size_t n : {4u, 1u, 5u, 0u, 3u, 2u}) {
        client().addToAttrCache(sorted[n], textValue(sorted[n].attribID, {L"v"}));
    }
    // This attribute was not filed, and it is the miss that makes the client write out the keys it
    // does hold.
    client().getAttributeValue(kContext, kWorkspace, kProduct, dtpAttribID(L"A-Missing"), L"", L"");

    std::string expected;
    for (const Key& key : sorted) {
        expected += "getAttributeValue cached key " + dtpKARNStringUtils::toUTF8(key.toString()) + "\n";
    }
    std::istringstream trace(logictest::readFile(traceFile()));
    std::string listed;
    for (std::string line; std::getline(trace, line);) {
        // rfind with position 0 tests for a prefix. Other trace lines are passed over, and the
        // matching ones keep their order, so the final comparison checks sequence as well as
        // content.
        if (line.rfind("getAttributeValue cached key ", 0) == 0) listed += line + "\n";
    }
    EXPECT_EQ(listed, expected);
}

// Two values filed one after the other under the same key, what the cache must hold afterwards,
// and how many new conflict reports the pair may cause.
struct MergeCase {
    const char* name;
    dtpAttribID key;
    std::vector<std::wstring> first;
    std::vector<std::wstring> second;
    std::vector<std::wstring> expected;
    std::size_t errors;
};

TEST_F(dtpObjectRetrievalCachesTest, ASecondValueUnderAKeyMergesByItsReferences) {
    const dtpAttribID plain(L"A-Colour");
    const dtpAttribID viaReference = withReference(L"A-Qty", L"Accessory", dtpKARNObjectRef(L"P-4", L"Product"));
    const dtpAttribID viaSource = withSource(L"A-Name", L"Accessory");
    // The key decides what a conflict does. With a plain key, Red stays and Blue is reported. With
    // an attribute reference, {2} followed by {1, 9} gives {2, 1}: the first text of the second
    // value is appended, the 9 is dropped, and arrival order is kept without sorting. With a
    // source reference, Boot stays and nothing is said.
    const std::vector<MergeCase> cases = {
        {"an empty value never replaces", plain, {L"Red"}, {}, {L"Red"}, 0},
        {"an empty entry is replaced", plain, {}, {L"Red"}, {L"Red"}, 0},
        {"an equal value is kept once", plain, {L"Red"}, {L"Red"}, {L"Red"}, 0},
        {"a plain conflict keeps the first and is reported", plain, {L"Red"}, {L"Blue", L"x"}, {L"Red"}, 1},
        {"values through an attribute reference accumulate", viaReference, {L"2"}, {L"1", L"9"}, {L"2", L"1"}, 0},
        {"a conflict through a source reference is silent", viaSource, {L"Boot"}, {L"Shoe"}, {L"Boot"}, 0},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Four of the cases use the same plain key, so without this the value left by one case
        // would be the first value of the next.
        client().clearPrefetchCache(false);
        // Alerts pile up over the loop, so each case counts from where the one before it stopped.
        const std::size_t before = errorsReported("addToAttrCache - values are different");
        const Key key = keyOf(kProduct, c.key);
        client().addToAttrCache(key, textValue(c.key, c.first));
        client().addToAttrCache(key, textValue(c.key, c.second));
        const dtpAttributeValue* cached = cachedValue(key);
        ASSERT_NE(cached, nullptr);
        EXPECT_EQ(cached->values, c.expected);
        EXPECT_EQ(errorsReported("addToAttrCache - values are different") - before, c.errors);
    }
}

TEST_F(dtpObjectRetrievalCachesTest, AttributesAskedForAndNotDeliveredAreCachedEmptyUntilAValueArrives) {
    // The request names version V1 and the reply names none. The values are nevertheless found
    // under V1 below, so the key takes its version from the request.
    dtpObjectDetailRequest request(kWorkspace, kContext, kProduct, kContext, L"V1", L"");
    request.setGetObjectDetails()->attribSelectors = {dtpAttribID(L"A-Colour"), dtpAttribID(L"A-Missing")};
    dtpObjectDetail reply = detailOf(kProduct, L"Boot");
    reply.attributeValues.push_back(textValue(dtpAttribID(L"A-Colour"), {L"Red"}));
    reply.userTypeID = L"UT-Boot";
    client().addToCache(reply, request);

    // A-Missing was selected but is absent from the reply. The entry must exist and be empty,
    // which tells "asked, no value" apart from "not asked yet".
    const dtpAttributeValue* missing = cachedValue(keyOf(kProduct, dtpAttribID(L"A-Missing"), L"V1"));
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->values.empty());
    EXPECT_EQ(missing->attribID.id, L"A-Missing");
    EXPECT_EQ(cachedValue(keyOf(kProduct, dtpAttribID(L"A-Colour"), L"V1"))->values, std::vector<std::wstring>{L"Red"});
    // Name and object id were not among the selectors. They are filed from the detail's own
    // fields, under attribute ids the client keeps for them.
    EXPECT_EQ(cachedValue(keyOf(kProduct, client().fObjectNameAttribID, L"V1"))->values,
              std::vector<std::wstring>{L"Boot"});
    EXPECT_EQ(cachedValue(keyOf(kProduct, client().fObjectIDAttribID, L"V1"))->values,
              std::vector<std::wstring>{L"P-1"});
    // User types are looked up by the object alone, without version or plan.
    EXPECT_EQ(client().getPrefetchedObjectUserType(kProduct), L"UT-Boot");

    // An empty entry gives way to a real value, so a negative answer is not final. It does not
    // count as a conflict either, hence the check below that no alert was raised.
    client().addToAttrCache(keyOf(kProduct, dtpAttribID(L"A-Missing"), L"V1"),
                            textValue(dtpAttribID(L"A-Missing"), {L"late"}));
    EXPECT_EQ(cachedValue(keyOf(kProduct, dtpAttribID(L"A-Missing"), L"V1"))->values,
              std::vector<std::wstring>{L"late"});
    EXPECT_TRUE(alerts().empty());
}

TEST_F(dtpObjectRetrievalCachesTest, ABadReplyIsReportedAndItsRequestCachedAsEmptyAnswers) {
    dtpObjectDetailRequest request(kWorkspace, kContext, kProduct, kContext, L"", L"");
    request.setGetObjectDetails()->attribSelectors = {dtpAttribID(L"A-Colour")};
    request.setGetObjectDetails()->tableIDs = {dtpAttribID(L"A-Sizes")};
    dtpObjectDetail reply = detailOf(kProduct);
    // Any text other than the good status turns the detail into a bad reply; the text itself ends
    // up in the report.
    reply.status = L"Unknown object P-1";
    client().addToCache(reply, request);
    EXPECT_EQ(errorsReported("addToCache received bad detail Unknown object P-1"), 1u);
    // The request's selectors, not the reply, determine what is filed here: one empty entry for
    // the attribute and one for the table.
    ASSERT_NE(cachedValue(keyOf(kProduct, dtpAttribID(L"A-Colour"))), nullptr);
    EXPECT_EQ(client().fTableCache.count(keyOf(kProduct, dtpAttribID(L"A-Sizes"))), 1u);

    // The selector says what was asked for, so without it no negative answers can be worked out. A
    // null one must end in a report.
    client().addFilledDetailsToCache(reply, L"", L"", nullptr);
    EXPECT_EQ(errorsReported("null selector passed to addFilledDetailsToCache"), 1u);
}

TEST_F(dtpObjectRetrievalCachesTest, AReferenceWithoutObjectsCachesEmptyAnswersUnderTheReferenceType) {
    const dtpAttribID::SourceRefID accessory(L"Accessory", L"");
    const dtpAttribID::SourceRefID children = dtpAttribID::Factory::createChildrenSource(L"").sourceRef;
    dtpObjectDetailRequest request(kWorkspace, kContext, kProduct, kContext, L"", L"");
    // getSelector hands out the request's own selector for that source, so filling it through the
    // pointer changes the request.
    dtpObjectDetailSelector* reference = request.getSelector(accessory);
    reference->attribSelectors = {dtpAttribID(L"A-Qty")};
    reference->tableIDs = {dtpAttribID(L"A-Sizes")};
    request.getSelector(children)->attribSelectors = {dtpAttribID(L"A-ChildOnly")};
    // The reply carries no related objects for either source, so everything found below comes from
    // the selectors.
    client().addToCache(detailOf(kProduct), request);

    // Related objects sit under the parent with an empty attribute id. The value is a map from
    // source to object list, which is why both sources share this one entry.
    const auto related = client().fRefObjectCache.find(keyOf(kProduct, dtpAttribID()));
    ASSERT_NE(related, client().fRefObjectCache.end());
    ASSERT_EQ(related->second.size(), 2u);
    EXPECT_TRUE(related->second.at(accessory).empty());
    EXPECT_TRUE(related->second.at(children).empty());
    // For assets the reference type takes the attribute's place in the key.
    const auto assets = client().fAssetCache.find(keyOf(kProduct, dtpAttribID(L"Accessory")));
    ASSERT_NE(assets, client().fAssetCache.end());
    EXPECT_TRUE(assets->second.empty());
    // With no referenced object there is no target to put in the key, so the empty answer is filed
    // under the parent with the plain attribute id.
    EXPECT_NE(cachedValue(keyOf(kProduct, dtpAttribID(L"A-Qty"))), nullptr);
    EXPECT_EQ(client().fTableCache.count(keyOf(kProduct, dtpAttribID(L"A-Sizes"))), 1u);
    // The children source makes nothing but its empty list.
    EXPECT_EQ(cachedValue(keyOf(kProduct, dtpAttribID(L"A-ChildOnly"))), nullptr);
}

TEST_F(dtpObjectRetrievalCachesTest, ReferencedObjectsAreFiledUnderTheirParentAndThemselves) {
    const dtpAttribID::SourceRefID accessory(L"Accessory", L"");
    const dtpKARNObjectRef gaiter(L"P-4", L"Product");
    const dtpKARNObjectRef sock(L"P-5", L"Product");
    dtpObjectDetailRequest request(kWorkspace, kContext, kProduct, kContext, L"V1", L"");
    // Only the accessory source is asked for; the request has no selector for the product itself.
    request.getSelector(accessory)->attribSelectors = {dtpAttribID(L"A-Name")};
    dtpObjectDetail reply = detailOf(kProduct, L"Boot");
    dtpObjectDetail first = detailOf(gaiter, L"Gaiter");
    first.attributeValues.push_back(textValue(dtpAttribID(L"A-Name"), {L"Gaiter"}));
    first.assets.push_back(assetNamed(L"IMG-4", L"MainImage"));
    dtpObjectDetail second = detailOf(sock, L"Sock");
    second.attributeValues.push_back(textValue(dtpAttribID(L"A-Name"), {L"Sock"}));
    reply.relatedObjects[accessory] = {first, second};
    client().addToCache(reply, request);

    // The referenced objects' assets become the parent's under the reference type.
    const auto assets = client().fAssetCache.find(keyOf(kProduct, dtpAttribID(L"Accessory")));
    // This key has no version although the request asked for V1, whereas the values and the
    // related objects below are found under V1.
    ASSERT_NE(assets, client().fAssetCache.end());
    ASSERT_EQ(assets->second.size(), 1u);
    // The asset arrived as a MainImage of P-4. Its reference type is rewritten, so that from the
    // parent it reads as an Accessory.
    EXPECT_EQ(assets->second[0].referenceType.id, L"Accessory");
    // Each object's values under the parent with the attribute reference to it.
    EXPECT_EQ(cachedValue(keyOf(kProduct, withReference(L"A-Name", L"Accessory", gaiter), L"V1"))->values,
              std::vector<std::wstring>{L"Gaiter"});
    EXPECT_EQ(cachedValue(keyOf(kProduct, withReference(L"A-Name", L"Accessory", sock), L"V1"))->values,
              std::vector<std::wstring>{L"Sock"});
    // The objects themselves, with the parent's version.
    EXPECT_EQ(cachedValue(keyOf(sock, dtpAttribID(L"A-Name"), L"V1"))->values, std::vector<std::wstring>{L"Sock"});
    const auto related = client().fRefObjectCache.find(keyOf(kProduct, dtpAttribID(), L"V1"));
    ASSERT_NE(related, client().fRefObjectCache.end());
    EXPECT_EQ(related->second.at(accessory).size(), 2u);
    // Conflicting names through the source reference are not errors.
    EXPECT_TRUE(alerts().empty());
}

TEST_F(dtpObjectRetrievalCachesTest, AnAssetIsListedOnceAndALentAssetIsTakenBackAlone) {
    // An asset attribute made from an empty source stands for the object's own assets, as opposed
    // to those that come through a reference.
    const Key key = keyOf(kProduct, dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID()));
    dtpAssetDetail before = assetNamed(L"IMG-1", L"");
    before.referenceType = key.attribID;
    // The result tells whether the asset was added: true the first time, false when the list
    // already has it.
    EXPECT_TRUE(client().addToAssetCache(key, before));
    EXPECT_FALSE(client().addToAssetCache(key, before));
    {
        // One asset already cached, one new: only the new one is lent and taken back.
        dtpObjectRetrievalInterface::TempCachedAssets lent(kContext, kWorkspace, kProduct,
                                                           {assetNamed(L"IMG-1", L""), assetNamed(L"IMG-2", L"")});
        EXPECT_EQ(client().fAssetCache.at(key).size(), 2u);
    }
    ASSERT_EQ(client().fAssetCache.at(key).size(), 1u);
    // IMG-1 was there before the loan, so it must survive it; removing both lent assets by id
    // would leave the list empty.
    EXPECT_EQ(client().fAssetCache.at(key)[0].object.objectID, L"IMG-1");
}

TEST_F(dtpObjectRetrievalCachesTest, ClearingCanKeepTheUserTypes) {
    dtpObjectDetailRequest request(kWorkspace, kContext, kProduct, kContext, L"", L"");
    request.setGetObjectDetails()->attribSelectors = {dtpAttribID(L"A-Colour")};
    dtpObjectDetail reply = detailOf(kProduct);
    reply.userTypeID = L"UT-Boot";
    client().addToCache(reply, request);
    // Written straight into the map, to show that keeping the user types does not keep the export
    // results.
    client().fExportResults[kProduct] = L"<Export/>";
    client().clearPrefetchCache(true);
    EXPECT_TRUE(client().fAttrCache.empty());
    EXPECT_TRUE(client().fExportResults.empty());
    EXPECT_TRUE(client().isPrefetchedObjectUserType(kProduct));
    client().clearPrefetchCache(false);
    EXPECT_FALSE(client().isPrefetchedObjectUserType(kProduct));
    // With nothing prefetched the getter falls back to the object's own type. "Product" is
    // therefore no proof of a prefetched type; isPrefetchedObjectUserType has to be asked for
    // that.
    EXPECT_EQ(client().getPrefetchedObjectUserType(kProduct), L"Product");
}

TEST_F(dtpObjectRetrievalCachesTest, AnUnclaimedPlanReplyIsKeyedByItsOwnPlanAndItsNamesByTheGivenOne) {
    const dtpKARNObjectRef plan(L"PL-1", L"Planned Page");
    dtpObjectDetail reply = detailOf(plan, L"Page 3");
    reply.versionObjectID = L"V2";
    // The cell area is empty, but together with the object type it is all that marks this reply as
    // a plan.
    reply.pagePlan.cellAreas.emplace_back();
    reply.attributeValues.push_back(textValue(dtpAttribID(L"A-Note"), {L"n"}));
    // There is no request here, so the version V2 comes from the reply. Two plans are in play: the
    // attribute value goes under the plan's own id, PL-1, and the name under the empty plan passed
    // as argument.
    client().addObjectDetailToCache(reply, L"");
    EXPECT_NE(cachedValue(keyOf(plan, dtpAttribID(L"A-Note"), L"V2", L"PL-1")), nullptr);
    EXPECT_NE(cachedValue(keyOf(plan, client().fObjectNameAttribID, L"V2", L"")), nullptr);
    EXPECT_EQ(cachedValue(keyOf(plan, client().fObjectNameAttribID, L"V2", L"PL-1")), nullptr);
}

TEST_F(dtpObjectRetrievalCachesTest, GroupValuesMergeLikeAttributesAndFileTheirValuesToo) {
    dtpAttributeGroupValue group;
    group.groupID = dtpAttribID(L"G-Tech");
    group.values = {textValue(dtpAttribID(L"A-Weight"), {L"1240"})};
    // A copy with the same group id and a different weight, 999 against 1240, so the two groups
    // conflict.
    dtpAttributeGroupValue other(group);
    other.values[0].values = {L"999"};
    // The key names no attribute; each group in the list supplies its own id, which is why the
    // entry is found under G-Tech below.
    client().addToAttrGroupCache(keyOf(kProduct, dtpAttribID()), {group}, dtpObjectDetailSelector());
    client().addToAttrGroupCache(keyOf(kProduct, dtpAttribID(L"G-Tech"), L"", L"PL"), dtpAttributeGroupValue());
    client().addToAttrGroupCache(keyOf(kProduct, dtpAttribID(L"G-Tech"), L"", L"PL"), other);
    const auto cached = client().fAttrGroupCache.find(keyOf(kProduct, dtpAttribID(L"G-Tech")));
    ASSERT_NE(cached, client().fAttrGroupCache.end());
    // Of the three filings one is reported, and the entry read without a plan still holds 1240 and
    // not 999.
    EXPECT_EQ(cached->second.values[0].values, std::vector<std::wstring>{L"1240"});
    EXPECT_EQ(errorsReported("addToAttrGroupCache - values are different"), 1u);
    // The values inside a group are also filed one by one under their own attribute ids, so an
    // attribute can be answered without going through its group.
    EXPECT_EQ(cachedValue(keyOf(kProduct, dtpAttribID(L"A-Weight")))->values, std::vector<std::wstring>{L"1240"});
}

}  // namespace

}  // namespace dtpobjectretrievalcachestest
