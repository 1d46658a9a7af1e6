// What a prefetch files, whether each reply is filed as soon as it is converted (the caches were
// empty when the call began) or after the whole reply was matched (they were not): the same
// values, user types and merges in the same order, for replies in and out of request order,
// missing, duplicated and bad ones; and a call that fails part of the way through its reply
// leaves the caches as they were before it.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpReplyLimits.h"
#include "generic/dtpKARNStringUtils.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace dtpobjectretrievalprefetchfilingtest {

namespace {

using conntest::ServerConnectionFixture;
using karnsim::Fault;
using karnsim::FaultTarget;

dtpObjectRetrievalInterface& client() {
    return *dtpObjectRetrievalInterface::it();
}

const dtpContextID kContext(L"EN");
const dtpWorkspaceID kWorkspace(L"Main");

dtpKARNObjectRef product(const std::wstring& id) {
    return dtpKARNObjectRef(id, L"Product");
}

// An object whose user type is the only thing filed for it, so that the comparisons can leave
// it out: it makes the caches non-empty, which files the replies after the whole reply.
const dtpKARNObjectRef kSeedObject(L"SEED", L"Product");

struct Read {
    std::wstring id;
    std::wstring version;
};

dtpObjectDetailRequest requestFor(const Read& read) {
    dtpObjectDetailRequest request(kWorkspace, kContext, product(read.id), kContext, read.version, L"");
    dtpObjectDetailSelector* root = request.setGetObjectDetails();
    root->attribSelectors.insert(dtpAttribID(L"A-Name"));
    root->attribSelectors.insert(dtpAttribID(L"A-Colour"));
    return request;
}

std::vector<dtpObjectDetailRequest> requestsFor(const std::vector<Read>& reads) {
    std::vector<dtpObjectDetailRequest> requests;
    for (const Read& read : reads) requests.push_back(requestFor(read));
    return requests;
}

std::string objectListReply(const std::string& objects) {
    return "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
           "<obj:getObjectListResponse xmlns:obj=\"urn:ObjectRetrievalWS\"><result>" +
           objects + "</result></obj:getObjectListResponse></e:Body></e:Envelope>";
}

// One reply object. Its "A-Link" value reaches it through an attribute reference, so that two
// of them filed under one key accumulate in filing order; its user type is the last filed.
struct Reply {
    std::string id;
    std::string userType;
    std::string linked;
    std::string version;
    std::string status = "OK";
    std::string extra;
};

std::string replyObject(const Reply& reply) {
    return "<value objectType=\"Product\"><status>" + reply.status +
           "</status><contextID>EN</contextID><workspaceID>Main</workspaceID><objectID>" + reply.id + "</objectID>" +
           (reply.version.empty() ? "" : "<versionObjectID>" + reply.version + "</versionObjectID>") + "<name>" +
           reply.id + reply.version + "</name><userTypeID>" + reply.userType +
           "</userTypeID><attributes><attribID>A-Name</attribID><attribValue>name of " + reply.id + reply.userType +
           "</attribValue></attributes><attributes><attribID>A-Link</attribID><attribValue>" + reply.linked +
           "</attribValue><referenceID>R-Link</referenceID></attributes>" + reply.extra + "</value>";
}

std::string replyList(const std::vector<Reply>& replies) {
    std::string objects;
    for (const Reply& reply : replies) objects += replyObject(reply);
    return objectListReply(objects);
}

// An asset the reply marks for download.
const std::string kAssetToDownload =
    "<assets needsDownload=\"true\" refObjectTypeID=\"Asset\"><name>a.png</name><referenceType>MainImage"
    "</referenceType><refObjectID>IMG-1001</refObjectID></assets>";

// Related objects nested deeper than the conversion follows.
std::string nestedTooDeep() {
    std::string text;
    for (int level = 1; level < dtpReplyLimits::kMaxObjectDepth + 5; ++level) {
        text += "<objectDetail><status>OK</status><objectID>O" + std::to_string(level) + "</objectID>";
    }
    for (int level = 1; level < dtpReplyLimits::kMaxObjectDepth + 5; ++level) text += "</objectDetail>";
    return text;
}

std::string utf8(const std::wstring& text) {
    return dtpKARNStringUtils::toUTF8(text);
}

// Every entry of every cache a reply is filed into, in key order, with everything a getter
// answers of it; the seed object's user type left out.
std::vector<std::string> cacheDump() {
    const dtpObjectRetrievalInterface& c = client();
    std::vector<std::string> lines;
    for (const auto& key : c.fAttrCache.keysInOrder()) {
        const dtpAttributeValue& value = c.fAttrCache.find(key)->second;
        lines.push_back("value " + utf8(key.toString()) + " = [" + utf8(value.getValueString(L"|")) + "] style " +
                        utf8(value.paraStyleName) + " id " + utf8(value.attribID.toString()));
    }
    for (const auto& key : c.fAssetCache.keysInOrder()) {
        std::string line = "assets " + utf8(key.toString()) + " =";
        for (const dtpAssetDetail& asset : c.fAssetCache.at(key)) {
            line += " " + utf8(asset.object.objectID) + "/" + std::to_string(asset.content.size());
        }
        lines.push_back(line);
    }
    for (const auto& key : c.fRefObjectCache.keysInOrder()) {
        std::string line = "related " + utf8(key.toString()) + " =";
        for (const auto& [source, objects] : c.fRefObjectCache.at(key)) {
            line += " " + utf8(source.id) + ":" + std::to_string(objects.size());
        }
        lines.push_back(line);
    }
    for (const auto& key : c.fTableCache.keysInOrder()) {
        lines.push_back("table " + utf8(key.toString()) + " rows " + std::to_string(c.fTableCache.at(key).rows.size()));
    }
    for (const auto& key : c.fAttrGroupCache.keysInOrder()) {
        lines.push_back("group " + utf8(key.toString()) + " values " +
                        std::to_string(c.fAttrGroupCache.at(key).values.size()));
    }
    for (const auto& [object, userType] : c.fPrefetchedUserTypes) {
        if (object == kSeedObject) continue;
        lines.push_back("user type " + utf8(object.toString()) + " = " + utf8(userType));
    }
    return lines;
}

class dtpObjectRetrievalPrefetchFilingTest : public ServerConnectionFixture {
protected:
    void SetUp() override {
        startServer();
        logInToServer();
        client().clearPrefetchCache(false);
    }
    void TearDown() override {
        client().clearPrefetchCache(false);
        client().setClearCacheOnPrefetch(true);
    }

    void answerObjectList(const std::string& body, int skip = 0) {
        FaultTarget target = FaultTarget::operationNamed("getObjectList");
        target.skip = skip;
        server->faults().add(target, Fault::rawBody(body), 1);
    }

    // The caches after prefetching the reads answered by the reply, filed as they come (empty
    // caches at the start) or after the whole reply (the seed makes them non-empty).
    std::vector<std::string> filed(const std::vector<Read>& reads, const std::string& reply, bool asTheyCome) {
        client().clearPrefetchCache(false);
        client().setClearCacheOnPrefetch(!asTheyCome ? false : true);
        if (!asTheyCome) client().fPrefetchedUserTypes[kSeedObject] = L"UT-Seed";
        answerObjectList(reply);
        EXPECT_TRUE(client().prefetchData(requestsFor(reads), true));
        std::vector<std::string> dump = cacheDump();
        client().setClearCacheOnPrefetch(true);
        return dump;
    }

    std::vector<std::wstring> linkedValues(const std::wstring& id, const std::wstring& version = L"") {
        dtpAttribID link(L"A-Link");
        link.setAttributeRef(L"R-Link");
        return client().getAttributeValue(kContext, kWorkspace, product(id), link, version, L"").values;
    }
};

// Each case's reply is filed both ways; the caches must hold the same, and the answers that
// depend on the filing order must be those of request order, then the requests without a reply,
// then the replies no request claimed.
TEST_F(dtpObjectRetrievalPrefetchFilingTest, RepliesFiledAsTheyComeGiveTheAnswersOfTheWholeReply) {
    const struct {
        const char* what;
        std::vector<Read> reads;
        std::vector<Reply> replies;
        std::wstring userTypeOfP1;
        std::vector<std::wstring> linkedOfP1;
        bool p3Answered;
    } cases[] = {
        {"in request order",
         {{L"P-1", L""}, {L"P-2", L""}, {L"P-3", L""}},
         {{"P-1", "U1", "x"}, {"P-2", "U2", "y"}, {"P-3", "U3", "z"}},
         L"U1",
         {L"x"},
         true},
        {"out of request order",
         {{L"P-1", L""}, {L"P-2", L""}, {L"P-3", L""}},
         {{"P-1", "U1", "x"}, {"P-3", "U3", "z"}, {"P-2", "U2", "y"}},
         L"U1",
         {L"x"},
         true},
        {"one object missing, filed empty after the others",
         {{L"P-1", L""}, {L"P-2", L""}, {L"P-3", L""}},
         {{"P-1", "U1", "x"}, {"P-3", "U3", "z"}},
         L"U1",
         {L"x"},
         true},
        {"a duplicate request with a reply each: merged in request order",
         {{L"P-1", L""}, {L"P-1", L""}, {L"P-3", L""}},
         {{"P-1", "U1a", "x"}, {"P-1", "U1b", "y"}, {"P-3", "U3", "z"}},
         L"U1b",
         {L"x", L"y"},
         true},
        {"a duplicate request with one reply: the second filed empty, after the others",
         {{L"P-1", L""}, {L"P-1", L""}, {L"P-3", L""}},
         {{"P-1", "U1", "x"}, {"P-3", "U3", "z"}},
         L"",
         {L"x"},
         true},
        {"a reply no request claims, filed last",
         {{L"P-1", L""}, {L"P-3", L""}},
         {{"P-1", "U1a", "x"}, {"P-3", "U3", "z"}, {"P-1", "U1b", "y"}},
         L"U1b",
         {L"x", L"y"},
         true},
        {"versions answered the other way round",
         {{L"P-1", L"V1"}, {L"P-1", L"V2"}, {L"P-3", L""}},
         {{"P-1", "U1b", "y", "V2"}, {"P-1", "U1a", "x", "V1"}, {"P-3", "U3", "z"}},
         L"U1b",
         {},
         true},
        {"a bad reply in the middle",
         {{L"P-1", L""}, {L"P-2", L""}, {L"P-3", L""}},
         {{"P-1", "U1", "x"}, {"P-2", "U2", "y", "", "Server busy"}, {"P-3", "U3", "z"}},
         L"U1",
         {L"x"},
         true},
        {"a bad reply passed over leaves the rest unfiled",
         {{L"P-1", L""}, {L"P-2", L""}, {L"P-3", L""}},
         {{"P-1", "U1", "x"}, {"P-9", "U9", "w", "", "Server busy"}, {"P-2", "U2", "y"}},
         L"U1",
         {L"x"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string reply = replyList(c.replies);
        const std::vector<std::string> afterWholeReply = filed(c.reads, reply, false);
        const std::vector<std::string> asTheyCame = filed(c.reads, reply, true);
        EXPECT_EQ(asTheyCame, afterWholeReply);
        EXPECT_FALSE(asTheyCame.empty());

        EXPECT_EQ(client().getPrefetchedObjectUserType(product(L"P-1")), c.userTypeOfP1);
        if (!c.reads.front().version.empty()) {
            EXPECT_EQ(linkedValues(L"P-1", L"V1"), std::vector<std::wstring>{L"x"});
            EXPECT_EQ(linkedValues(L"P-1", L"V2"), std::vector<std::wstring>{L"y"});
        } else {
            EXPECT_EQ(linkedValues(L"P-1"), c.linkedOfP1);
        }
        EXPECT_EQ(client().isPrefetchedObjectUserType(product(L"P-3")), c.p3Answered);
        EXPECT_FALSE(client().lastReadFailed());
    }
}

// The reply fails after some of its objects were converted, and so filed when the caches were
// empty: whatever the prefetch found in the caches is all they hold afterwards, and the objects
// of the call read as unanswered without asking again.
TEST_F(dtpObjectRetrievalPrefetchFilingTest, ACallFailingPartWayThroughItsReplyLeavesTheCachesAsTheyWere) {
    const struct {
        const char* what;
        std::string failingExtra;
        bool downloadFails;
        bool keepCaches;
    } cases[] = {
        {"asset download fails, caches emptied first", kAssetToDownload, true, false},
        {"asset download fails, caches kept", kAssetToDownload, true, true},
        {"conversion throws, caches emptied first", nestedTooDeep(), false, false},
        {"conversion throws, caches kept", nestedTooDeep(), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        client().clearPrefetchCache(false);
        client().setClearCacheOnPrefetch(!c.keepCaches);
        if (c.keepCaches) {
            answerObjectList(replyList({{"P-7", "U7", "k"}}));
            ASSERT_TRUE(client().prefetchData(requestsFor({{L"P-7", L""}}), true));
        }
        const std::vector<std::string> before = c.keepCaches ? cacheDump() : std::vector<std::string>();
        if (c.downloadFails) {
            server->faults().add(FaultTarget::pathNamed("/IntegrationAPI/assetdownload"),
                                 Fault::httpStatus(404, "not here"), 1);
        }
        Reply failing{"P-2", "U2", "y"};
        failing.extra = c.failingExtra;
        answerObjectList(replyList({{"P-1", "U1", "x"}, failing, {"P-3", "U3", "z"}}));
        const std::size_t calls = server->requests().forOperation("getObjectList").size();

        EXPECT_FALSE(client().prefetchData(requestsFor({{L"P-1", L""}, {L"P-2", L""}, {L"P-3", L""}}), true));
        EXPECT_EQ(cacheDump(), before);
        EXPECT_EQ(client().isPrefetchedObjectUserType(product(L"P-7")), c.keepCaches);
        EXPECT_TRUE(linkedValues(L"P-1").empty());
        EXPECT_TRUE(client().lastReadFailed());
        EXPECT_EQ(server->requests().forOperation("getObjectList").size(), calls + 1);
        client().setClearCacheOnPrefetch(true);
    }
}

// Batches after the first find the caches filled by the ones before: a later batch failing
// takes back nothing of them.
TEST_F(dtpObjectRetrievalPrefetchFilingTest, ALaterBatchFailingKeepsWhatTheEarlierBatchesFiled) {
    // A read of asset content closes its batch; the server's own catalogue answers it.
    std::vector<dtpObjectDetailRequest> first = requestsFor({{L"P-1001", L""}});
    dtpObjectDetailSelector* root = first[0].setGetObjectDetails();
    root->assetForm = 3;
    root->assetSelectors.insert(dtpAssetSelector(dtpAttribID(L"MainImage"), dtpKARNObjectRef(), L""));
    ASSERT_TRUE(client().prefetchData(first, true));
    const std::vector<std::string> firstBatchOnly = cacheDump();
    ASSERT_FALSE(firstBatchOnly.empty());

    std::vector<dtpObjectDetailRequest> both = first;
    for (dtpObjectDetailRequest& request : requestsFor({{L"P-2", L""}, {L"P-3", L""}})) both.push_back(request);
    Reply failing{"P-3", "U3", "z"};
    failing.extra = nestedTooDeep();
    answerObjectList(replyList({{"P-2", "U2", "y"}, failing}), 1);
    EXPECT_FALSE(client().prefetchData(both, true));
    EXPECT_EQ(server->requests().forOperation("getObjectList").size(), 3u);
    EXPECT_EQ(cacheDump(), firstBatchOnly);
    EXPECT_FALSE(client()
                     .getAttributeValue(kContext, kWorkspace, product(L"P-1001"), dtpAttribID(L"A-Name"), L"", L"")
                     .values.empty());
    EXPECT_FALSE(client().lastReadFailed());
    EXPECT_TRUE(linkedValues(L"P-2").empty());
    EXPECT_TRUE(client().lastReadFailed());
}

}  // namespace

}  // namespace dtpobjectretrievalprefetchfilingtest
