// Prefetching a document's reads from karn-sim and reading them back through the cached
// getters: how the list is cut into calls, how replies are matched and what is cached when
// one is missing or bad, the switch that turns prefetching off, exports run once per object,
// and getters that call the server only on a miss.

#include "generic/dbInterface/dtpObjectDetailAdaptor.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dtpobjectretrievalprefetchtest {

namespace {

using conntest::ServerConnectionFixture;
using karnsim::Fault;
using karnsim::FaultTarget;

// The client is one shared object, so its caches, its clear-on-prefetch setting and its asset
// location outlive a single test. A test that changes one of them has to rely on SetUp or TearDown
// to reset it, or put it back itself.
dtpObjectRetrievalInterface& client() {
    return *dtpObjectRetrievalInterface::it();
}

// replyObject spells out the same two ids, EN and Main, as plain text. Keep both places in step,
// or the canned replies describe another context or workspace than the requests.
const dtpContextID kContext(L"EN");
const dtpWorkspaceID kWorkspace(L"Main");

// The type id Product also appears as the objectType in replyObject, so a canned reply and a
// reference built here name the same kind of object.
dtpKARNObjectRef product(const std::wstring& id) {
    return dtpKARNObjectRef(id, L"Product");
}

// Asks for the single attribute A-Name, which is what the later getter calls count on finding in
// the cache. An empty version names no particular version. The tests refine the returned request
// further through the selector that setGetObjectDetails() hands back.
dtpObjectDetailRequest requestFor(const std::wstring& id, const std::wstring& version = L"") {
    dtpObjectDetailRequest request(kWorkspace, kContext, product(id), kContext, version, L"");
    request.setGetObjectDetails()->attribSelectors.insert(dtpAttribID(L"A-Name"));
    return request;
}

// A request whose reply would carry asset content.
dtpObjectDetailRequest assetRequestFor(const std::wstring& id) {
    dtpObjectDetailRequest request = requestFor(id);
    dtpObjectDetailSelector* root = request.setGetObjectDetails();
    // Form 3 is the one the batching tests treat as carrying content. Another test changes it to 4
    // to get a request that selects the same asset but does not end its batch.
    root->assetForm = 3;
    root->assetSelectors.insert(dtpAssetSelector(dtpAttribID(L"MainImage"), dtpKARNObjectRef(), L""));
    return request;
}

// The search resumes one character after the start of a match, not after its end, so overlapping
// matches count: "aa" is found twice in "aaa". The markers used here cannot overlap themselves.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Wraps the given value elements in a SOAP 1.1 envelope. The text goes in unescaped, so callers
// must pass well-formed XML; an empty string gives a valid reply with no results in it.
std::string objectListReply(const std::string& objects) {
    return "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
           "<obj:getObjectListResponse xmlns:obj=\"urn:ObjectRetrievalWS\"><result>" +
           objects + "</result></obj:getObjectListResponse></e:Body></e:Envelope>";
}

// The name is built from id and version, so P-1 with V2 is called P-1V2 and a test can tell which
// reply was filed under a key. With an empty version the versionObjectID element is left out
// altogether. A status other than OK makes the entry a bad reply.
std::string replyObject(const std::string& id, const std::string& status = "OK", const std::string& version = "") {
    return "<value objectType=\"Product\"><status>" + status +
           "</status><contextID>EN</contextID><workspaceID>Main</workspaceID><objectID>" + id + "</objectID>" +
           (version.empty() ? "" : "<versionObjectID>" + version + "</versionObjectID>") + "<name>" + id + version +
           "</name></value>";
}

// Ignores the progress it is told and gives one fixed answer to the cancel question, so an export
// is either cancelled at the first time of asking or not at all by this bar.
class CountingBar : public dtpObjectDetailAdaptor::ProgressBar {
public:
    explicit CountingBar(bool cancel) : fCancel(cancel) {}
    void showProgress(int) override {}
    bool wasCancelled() override { return fCancel; }

private:
    bool fCancel;
};

// Gives the tests a running simulator, a logged-in client with cleared caches and exports that
// neither wait nor show a real progress bar. Tests then script replies through the server's faults
// and judge caching by counting the calls that reached it.
class dtpObjectRetrievalPrefetchTest : public ServerConnectionFixture {
protected:
    // The sleeper does nothing, so polling an export costs no real time. The factory captures this
    // fixture and reads cancelExports when a bar is made, which lets a test set the flag after
    // SetUp has run.
    void SetUp() override {
        startServer();
        logInToServer();
        client().clearPrefetchCache(false);
        dtpObjectDetailAdaptor::setSleeper([](int) {});
        dtpObjectDetailAdaptor::setProgressBarFactory(
            [this](const std::wstring&) { return std::make_unique<CountingBar>(cancelExports); });
    }
    // The factory installed in SetUp holds a pointer to this fixture, so it must be removed before
    // the fixture is destroyed. Clearing on prefetch is switched back on because one test turns it
    // off on the shared client.
    void TearDown() override {
        client().clearPrefetchCache(false);
        client().setClearCacheOnPrefetch(true);
        dtpObjectDetailAdaptor::setSleeper(nullptr);
        dtpObjectDetailAdaptor::setProgressBarFactory(nullptr);
    }

    // Returns the calls recorded up to now. Ask again after further traffic, since an earlier
    // result does not grow.
    std::vector<karnsim::CapturedRequest> sent(const std::string& operation) const {
        return server->requests().forOperation(operation);
    }
    // The number of requests in each getObjectList call, in call order.
    std::vector<std::size_t> batchSizes() const {
        std::vector<std::size_t> sizes;
        for (const karnsim::CapturedRequest& call : sent("getObjectList")) {
            // Counts one format attribute for each request in the call. The pattern stops at the
            // opening quote, so an empty format is counted as well as a filled one.
            sizes.push_back(occurrences(call.body, "format=\""));
        }
        return sizes;
    }
    void answerNextObjectList(const std::string& objects) {
        // The last argument limits the canned reply to one call. Later calls get the simulator's
        // ordinary answer, which tests use to tell a cached value from a fresh one.
        server->faults().add(FaultTarget::operationNamed("getObjectList"), Fault::rawBody(objectListReply(objects)),
                             1);
    }

    // Read when an export creates its progress bar, so it must be set before the prefetch or
    // getter that starts the export.
    bool cancelExports = false;
};

// A request with asset content is the last in its call. With content in the second and fifth of
// six requests the cuts fall after those two, giving calls of 2, 3 and 1.
TEST_F(dtpObjectRetrievalPrefetchTest, RequestsThatBringAssetContentCloseTheirBatch) {
    const std::vector<dtpObjectDetailRequest> requests = {requestFor(L"P-1001"),      assetRequestFor(L"P-1002"),
                                                          requestFor(L"P-1003"),      requestFor(L"P-1004"),
                                                          assetRequestFor(L"P-1005"), requestFor(L"P-1006")};
    client().prefetchData(requests, true);
    EXPECT_EQ(batchSizes(), (std::vector<std::size_t>{2, 3, 1}));
    for (const dtpObjectDetailRequest& request : requests) {
        EXPECT_FALSE(client().getAttributeValue(kContext, kWorkspace, request.objectRef, dtpAttribID(L"A-Name"), L"",
                                                L"")
                         .values.empty());
    }
    // Still three calls after six reads, so the getters found their values in the cache whichever
    // batch had brought them.
    EXPECT_EQ(sent("getObjectList").size(), 3u);
}

TEST_F(dtpObjectRetrievalPrefetchTest, WithoutAssetContentTheWholeListIsOneCall) {
    std::vector<dtpObjectDetailRequest> requests = {requestFor(L"P-1001"), assetRequestFor(L"P-1002"),
                                                    requestFor(L"P-1003")};
    // Form 4 selects the same image without its content, so this request no longer closes a batch.
    requests[1].setGetObjectDetails()->assetForm = 4;
    dtpObjectDetailRequest withChildren = requestFor(L"CL-FOOT");
    // A request for children is put in the middle of the list to show that it does not split the
    // call either: three products, this one and P-1004 make a single call of five.
    withChildren.setGetChildren();
    requests.push_back(withChildren);
    requests.push_back(requestFor(L"P-1004"));
    client().prefetchData(requests, false);
    EXPECT_EQ(batchSizes(), std::vector<std::size_t>{5});
    // Passing false sends an empty format with the requests. The client's own format setting is on
    // again afterwards, so the choice lasts for that prefetch and does not leak into later reads.
    EXPECT_NE(sent("getObjectList")[0].body.find("format=\"\""), std::string::npos);
    EXPECT_TRUE(client().useFormat());
}

// The entry is given the value "no" and prefetching is still off, so writing "no" here does not
// turn it back on.
TEST_F(dtpObjectRetrievalPrefetchTest, DisablingThePrefetchStillClearsAndTracesButFetchesNothing) {
    initialiseLog("\t<dtpLogRule category=\"Prefetch\" level=\"debug\" target=\"t\" />\n"
                  "\t<dtpDynamicConfig name=\"disablePrefetch\" value=\"no\" />\n");
    // A planted export result shows whether the caches were cleared, without needing a first
    // prefetch that would add calls of its own.
    client().fExportResults[product(L"P-1")] = L"stale";
    client().prefetchData({requestFor(L"P-1001")}, false);
    EXPECT_TRUE(sent("getObjectList").empty());
    EXPECT_TRUE(client().fExportResults.empty());
    EXPECT_TRUE(client().useFormat());
    const std::string trace = logictest::readFile(traceFile());
    EXPECT_NE(trace.find("enter with 1 requests"), std::string::npos);
    EXPECT_NE(trace.find("done with 1 requests"), std::string::npos);
    // The enter and done messages frame the prefetch even when it is disabled; the message about
    // asking the server must be missing because no call is made.
    EXPECT_EQ(trace.find("asking for"), std::string::npos);
}

TEST_F(dtpObjectRetrievalPrefetchTest, AnEmptyListOnlyClears) {
    client().fExportResults[product(L"P-1")] = L"stale";
    client().prefetchData({}, true);
    // Counts requests of every kind, not just object lists, so it also relies on the login in
    // SetUp leaving none recorded.
    EXPECT_EQ(server->requests().size(), 0u);
    EXPECT_TRUE(client().fExportResults.empty());
}

TEST_F(dtpObjectRetrievalPrefetchTest, RepliesMatchTheirRequestByObjectAndVersion) {
    // The two versions of P-1 come back in the opposite order to the requests. Matching by
    // position would file V2's name under V1, and matching by object id alone could not tell them
    // apart.
    answerNextObjectList(replyObject("P-1", "OK", "V2") + replyObject("P-1", "OK", "V1") + replyObject("P-9"));
    dtpObjectDetailRequest v1 = requestFor(L"P-1", L"V1");
    dtpObjectDetailRequest v2 = requestFor(L"P-1", L"V2");
    dtpObjectDetailRequest any = requestFor(L"P-9");
    client().prefetchData({v1, v2, any}, true);
    // The canned replies carry a name but no A-Name value, so the reads go through the name pseudo
    // attribute, which is filled from the reply's name element.
    const dtpAttribID name = client().fObjectNameAttribID;
    // Each version is filed under its own key, so all are hits.
    EXPECT_EQ(client().getAttributeValue(kContext, kWorkspace, product(L"P-1"), name, L"V1", L"").values,
              std::vector<std::wstring>{L"P-1V1"});
    EXPECT_EQ(client().getAttributeValue(kContext, kWorkspace, product(L"P-1"), name, L"V2", L"").values,
              std::vector<std::wstring>{L"P-1V2"});
    EXPECT_EQ(client().getAttributeValue(kContext, kWorkspace, product(L"P-9"), name, L"", L"").values,
              std::vector<std::wstring>{L"P-9"});
    EXPECT_EQ(sent("getObjectList").size(), 1u);
    EXPECT_EQ(logged().find("No result for object"), std::string::npos);
}

// The first pass records the names with replies in request order; the second repeats the prefetch
// with the order reversed and expects the same name for each id.
TEST_F(dtpObjectRetrievalPrefetchTest, RepliesInReverseOrderAreFiledUnderTheirOwnKeys) {
    const std::vector<std::wstring> ids = {L"P-1001", L"P-1002", L"P-1003", L"P-1004", L"P-1005", L"P-1006"};
    std::vector<dtpObjectDetailRequest> requests;
    for (const std::wstring& id : ids) requests.push_back(requestFor(id));
    std::vector<std::wstring> inOrder;
    client().prefetchData(requests, true);
    for (const std::wstring& id : ids) {
        const dtpAttributeValue& value =
            client().getAttributeValue(kContext, kWorkspace, product(id), dtpAttribID(L"A-Name"), L"", L"");
        ASSERT_EQ(value.values.size(), 1u);
        // The string is copied out because the getter returns a reference to data the client owns,
        // and the second prefetch below clears the caches.
        inOrder.push_back(value.values.front());
    }

    server->state().reverseObjectLists = true;
    // A direct call returns the details in the server's order, so P-1006 comes first. This proves
    // the switch took effect; without it the second pass might succeed on replies that were never
    // reversed.
    const std::vector<dtpObjectDetail> reversed = client().getObjectDetail(requests);
    ASSERT_EQ(reversed.size(), ids.size());
    EXPECT_EQ(reversed.front().object, product(ids.back()));
    client().prefetchData(requests, true);
    for (std::size_t n = 0; n < ids.size(); ++n) {
        EXPECT_EQ(client().getAttributeValue(kContext, kWorkspace, product(ids[n]), dtpAttribID(L"A-Name"), L"", L"")
                      .values,
                  std::vector<std::wstring>{inOrder[n]});
        // Checks the object id as well as the name, so two objects with equal names could not hide
        // a swapped reply.
        EXPECT_EQ(client().getAttributeValue(kContext, kWorkspace, product(ids[n]), client().fObjectIDAttribID, L"",
                                             L"")
                      .values,
                  std::vector<std::wstring>{ids[n]});
    }
    EXPECT_EQ(sent("getObjectList").size(), 3u) << "two prefetches and the direct call, no misses";
    EXPECT_EQ(logged().find("No result for object"), std::string::npos);
}

// The reply answers P-1 and leaves out P-2. Since the call itself worked, the gap counts as the
// server's answer: P-2 is filed as empty, and reading it gives no value and no second call.
TEST_F(dtpObjectRetrievalPrefetchTest, AMissingReplyIsCachedAsAnEmptyAnswer) {
    answerNextObjectList(replyObject("P-1"));
    client().prefetchData({requestFor(L"P-1"), requestFor(L"P-2")}, true);
    EXPECT_NE(logged().find("No result for object P-2"), std::string::npos);
    EXPECT_EQ(logged().find("No result for object P-1"), std::string::npos);
    EXPECT_TRUE(
        client().getAttributeValue(kContext, kWorkspace, product(L"P-2"), dtpAttribID(L"A-Name"), L"", L"").values.empty());
    EXPECT_EQ(sent("getObjectList").size(), 1u);
}

// The prefetch's messages belong to the retrieval client: a log-options rule on the client's
// source file covers them, one on the prefetch's own file does not.
TEST_F(dtpObjectRetrievalPrefetchTest, MessagesLogUnderTheClientsSourceFile) {
    // Categories are paths below the project folder; a build from relative paths leaves a
    // leading "../" on every one, this file's included.
    const std::string ownCategory = dtpLogError::getCategory(__FILE__);
    // Takes whatever stands before "tests/". From "../tests/generic/x.cpp" this leaves "../", and
    // from "tests/generic/x.cpp" it leaves nothing, so the rule categories below fit both kinds of
    // build.
    const std::string root = ownCategory.substr(0, ownCategory.find("tests/"));
    const struct {
        const char* category;
        bool shown;
    } cases[] = {
        {"generic/dbInterface/dtpObjectRetrievalInterface.cpp", true},
        {"generic/dbInterface/dtpObjectRetrievalPrefetch.cpp", false},
    };
    for (const auto& c : cases) {
        // The log is rebuilt and its file removed for each case. Otherwise the message traced
        // under the first rule would still be in the file when the second case expects not to find
        // it.
        dtpLog::resetInstance();
        std::filesystem::remove(traceFile());
        initialiseLog("\t<dtpLogRule category=\"" + root + c.category + "\" level=\"debug\" target=\"t\" />\n");
        answerNextObjectList(replyObject("P-1"));
        client().prefetchData({requestFor(L"P-1"), requestFor(L"P-2")}, true);
        const std::string trace = logictest::readFile(traceFile());
        EXPECT_EQ(trace.find("No result for object P-2") != std::string::npos, c.shown) << c.category << "\n" << trace;
    }
}

// The bad reply names P-7, which nobody asked for, so it cannot be tied to a request. P-2 might be
// the one it was about, and is therefore left out of the cache instead of being filed as empty.
// P-1 has a good reply and is not counted in the message, hence "for 1 requests".
TEST_F(dtpObjectRetrievalPrefetchTest, ABadReplyThatMatchesNothingLeavesTheUnmatchedUncached) {
    answerNextObjectList(replyObject("P-7", "Server busy") + replyObject("P-1"));
    client().prefetchData({requestFor(L"P-1"), requestFor(L"P-2")}, true);
    EXPECT_NE(logged().find("Received bad status replies, no information cached for 1 requests"), std::string::npos)
        << logged();
    EXPECT_EQ(logged().find("No result for object"), std::string::npos);
    // Not cached, so the getter asks the server itself.
    client().getAttributeValue(kContext, kWorkspace, product(L"P-2"), dtpAttribID(L"A-Name"), L"", L"");
    // One call is the prefetch and the second is the getter's own, which shows that nothing was
    // filed for P-2.
    EXPECT_EQ(sent("getObjectList").size(), 2u);
}

// A call that could not ask the server is no answer: nothing is cached, the getters say that
// they could not answer and do not ask again, while a value the server answered as absent is
// an empty value like any other.
TEST_F(dtpObjectRetrievalPrefetchTest, AFailedCallLeavesItsObjectsUnansweredWhileAbsentValuesStayEmpty) {
    // The third case is a well-formed reply, but it answers none of the requested objects and so
    // counts as a failed call. This differs from a reply that answers some of them, where the rest
    // are filed as empty.
    const struct {
        const char* what;
        Fault fault;
    } failures[] = {
        {"fault", Fault::soapFault(karnsim::SoapVersion::Soap11, "", "down")},
        {"status", Fault::httpStatus(503)},
        {"reply about other objects", Fault::rawBody(objectListReply(replyObject("P-7")))},
    };
    for (const auto& c : failures) {
        server->faults().add(FaultTarget::operationNamed("getObjectList"), c.fault, 1);
        const std::size_t calls = sent("getObjectList").size();
        // The counter belongs to the class and runs on across calls, so the test compares it with
        // its earlier value, not with a fixed number.
        const unsigned long failedBefore = dtpObjectRetrievalInterface::failedCalls();
        EXPECT_FALSE(client().prefetchData({requestFor(L"P-1001")}, true)) << c.what;
        EXPECT_EQ(dtpObjectRetrievalInterface::failedCalls(), failedBefore + 1) << c.what;
        EXPECT_TRUE(client()
                        .getAttributeValue(kContext, kWorkspace, product(L"P-1001"), dtpAttribID(L"A-Name"), L"", L"")
                        .values.empty())
            << c.what;
        EXPECT_TRUE(client().lastReadFailed()) << c.what;
        // The one added call is the prefetch. The getter knows the object went unanswered and
        // reports that without trying the server again.
        EXPECT_EQ(sent("getObjectList").size(), calls + 1) << c.what;
    }

    // The faults are used up by now, so the same prefetch succeeds and its object is no longer
    // treated as unanswered.
    EXPECT_TRUE(client().prefetchData({requestFor(L"P-1001")}, true));
    // An empty value alone does not tell absence from failure; callers have to ask
    // lastReadFailed() after the read to know which it was.
    const dtpAttributeValue& absent =
        client().getAttributeValue(kContext, kWorkspace, product(L"P-1001"), dtpAttribID(L"A-NoSuchValue"), L"", L"");
    EXPECT_TRUE(absent.values.empty());
    EXPECT_FALSE(client().lastReadFailed());
}

// A getter's own call that fails is no answer either.
TEST_F(dtpObjectRetrievalPrefetchTest, AGetterWhoseOwnCallFailsSaysSo) {
    server->faults().add(FaultTarget::operationNamed("getObjectList"), Fault::httpStatus(500), 1);
    const unsigned long unanswered = client().unansweredReads();
    EXPECT_TRUE(
        client().getTableValue(kContext, kWorkspace, product(L"P-1001"), dtpAttribID(L"A-Sizes"), L"", L"").rows.empty());
    EXPECT_TRUE(client().lastReadFailed());
    EXPECT_EQ(client().unansweredReads(), unanswered + 1);
    EXPECT_FALSE(
        client().getTableValue(kContext, kWorkspace, product(L"P-1001"), dtpAttribID(L"A-Sizes"), L"", L"").rows.empty());
    EXPECT_FALSE(client().lastReadFailed());
}

TEST_F(dtpObjectRetrievalPrefetchTest, AnObjectIsExportedOncePerPrefetch) {
    dtpObjectDetailRequest first = requestFor(L"P-1001");
    first.setGetObjectDetails()->attribSelectors.insert(dtpAttribID::Factory::createExportData());
    // A copy of the first request, so the same object is asked to be exported twice in one list.
    dtpObjectDetailRequest second(first);
    client().prefetchData({first, second}, true);
    EXPECT_EQ(server->requests().forPath("/restapi/backgroundprocesses/Exporter").size(), 1u);
    const std::wstring exported = client().getExportResult(product(L"P-1001"), kContext, kWorkspace);
    EXPECT_NE(exported.find(L"<Export object=\"P-1001\">"), std::wstring::npos);
    // The count is unchanged after the read, so getExportResult took the text stored by the
    // prefetch and did not start another export.
    EXPECT_EQ(server->requests().forPath("/restapi/backgroundprocesses/Exporter").size(), 1u);
}

TEST_F(dtpObjectRetrievalPrefetchTest, ACancelledExportIsStoredEmpty) {
    cancelExports = true;
    // The process reports itself at 40, still unfinished, so the export is not complete when the
    // bar says it was cancelled.
    server->faults().add(FaultTarget::pathNamed("/restapi/bgpinstance/*"),
                         Fault::rawBody("<?xml version=\"1.0\"?><Process id=\"1\" Progress=\"40\"/>", 200, "text/xml"),
                         1);
    dtpObjectDetailRequest request = requestFor(L"P-1001");
    request.setGetObjectDetails()->attribSelectors.insert(dtpAttribID::Factory::createExportData());
    client().prefetchData({request}, true);
    // The entry must exist even though its text is empty: a cancelled export is stored as a
    // result. The count is asserted first because at() throws when the key is missing.
    ASSERT_EQ(client().fExportResults.count(product(L"P-1001")), 1u);
    EXPECT_TRUE(client().fExportResults.at(product(L"P-1001")).empty());
}

TEST_F(dtpObjectRetrievalPrefetchTest, KeepingTheCachesAcrossPrefetchesAddsToThem) {
    client().prefetchData({requestFor(L"P-1001")}, true);
    // The setter returns the value it replaces, so a caller can put the earlier setting back.
    const bool previous = client().setClearCacheOnPrefetch(false);
    EXPECT_TRUE(previous);
    client().prefetchData({requestFor(L"P-1002")}, true);
    client().getAttributeValue(kContext, kWorkspace, product(L"P-1001"), dtpAttribID(L"A-Name"), L"", L"");
    // Two calls for two prefetches: P-1001 survived the second one and its read was a hit.
    EXPECT_EQ(sent("getObjectList").size(), 2u);
}

TEST_F(dtpObjectRetrievalPrefetchTest, GettersCallOnceOnAMissAndNotAtAllOnAHit) {
    const dtpKARNObjectRef boot = product(L"P-1001");
    // Kept as a reference on purpose, so that the check further down can see what a later getter
    // call does to it.
    const dtpAttributeValue& missed =
        client().getAttributeValue(kContext, kWorkspace, boot, dtpAttribID(L"A-Colour"), L"", L"");
    EXPECT_EQ(missed.values, std::vector<std::wstring>{L"Brown"});
    EXPECT_EQ(sent("getObjectList").size(), 1u);
    // A miss answer is not filed, and the next call empties the holder.
    EXPECT_TRUE(client().fAttrCache.empty());
    client().prefetchData({requestFor(L"P-1001")}, true);
    const dtpAttributeValue& hit =
        client().getAttributeValue(kContext, kWorkspace, boot, dtpAttribID(L"A-Name"), L"", L"");
    // The following read was a hit, yet it still emptied the answer of the earlier miss. Code that
    // needs a missed value beyond the next getter call must copy it first.
    EXPECT_TRUE(missed.values.empty());
    EXPECT_EQ(hit.values, std::vector<std::wstring>{L"Ridge GTX hiking boot"});
    EXPECT_EQ(sent("getObjectList").size(), 2u);

    const dtpTable& table =
        client().getTableValue(kContext, kWorkspace, boot, dtpAttribID(L"A-Sizes"), L"", L"PLAN-7");
    EXPECT_FALSE(table.rows.empty());
    // Login aside, the calls are the first miss, the prefetch and this table miss. The assertion
    // stops the test here if one is lacking, since the next check indexes the third call.
    ASSERT_EQ(sent("getObjectList").size(), 3u);
    // The plan is part of the key only.
    EXPECT_EQ(sent("getObjectList")[2].body.find("PLAN-7"), std::string::npos);
}

// The server names a table by the id its selector asked for, so a prefetched table is found
// under that id and read without another call.
TEST_F(dtpObjectRetrievalPrefetchTest, APrefetchedTableIsReadUnderTheIdItWasAskedBy) {
    const dtpKARNObjectRef boot = product(L"P-1001");
    dtpObjectDetailRequest request = requestFor(L"P-1001");
    request.setGetObjectDetails()->tableIDs.insert(dtpAttribID(L"A-Sizes"));
    client().prefetchData({request}, true);
    ASSERT_EQ(sent("getObjectList").size(), 1u);
    const dtpTable& table = client().getTableValue(kContext, kWorkspace, boot, dtpAttribID(L"A-Sizes"), L"", L"");
    EXPECT_FALSE(table.rows.empty());
    EXPECT_EQ(table.tableType.id, L"A-Sizes");
    EXPECT_EQ(sent("getObjectList").size(), 1u);
}

TEST_F(dtpObjectRetrievalPrefetchTest, PseudoAttributesAndRelatedObjectsOnAMiss) {
    const dtpKARNObjectRef boot = product(L"P-1001");
    EXPECT_EQ(client().getAttributeValue(kContext, kWorkspace, boot, client().fObjectIDAttribID, L"", L"").values,
              std::vector<std::wstring>{L"P-1001"});
    const dtpAttributeValue& name =
        client().getAttributeValue(kContext, kWorkspace, boot, client().fObjectNameAttribID, L"", L"");
    EXPECT_EQ(name.values, std::vector<std::wstring>{L"Ridge GTX hiking boot"});
    // The name pseudo attribute gives the same text as A-Name for this product but brings the
    // ProductName paragraph style with it.
    EXPECT_EQ(name.paraStyleName, L"ProductName");

    const dtpAttribID::SourceRefID accessories(L"Accessory", L"Accessories");
    const std::vector<dtpObjectDetail>& related =
        client().getRefObjects(kContext, kWorkspace, boot, L"", accessories, L"");
    ASSERT_EQ(related.size(), 3u);
    EXPECT_EQ(related[0].object.objectID, L"P-1004");
    // With a source reference set, the attribute is read from the referred objects instead of the
    // boot itself, so the three accessories give three names.
    dtpAttribID accessoryNames(L"A-Name");
    accessoryNames.setSourceRef(L"Accessory", L"Accessories");
    EXPECT_EQ(client().getAttributeValue(kContext, kWorkspace, boot, accessoryNames, L"", L"").values.size(), 3u);
}

TEST_F(dtpObjectRetrievalPrefetchTest, AssetContentOfAnObjectThatIsNoAssetIsNeverAsked) {
    const dtpAttribID content = dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID());
    // The getter answers empty by itself when asked for the content of a product. The MainImage
    // read after it shows that a reference type on the same product does go to the server.
    EXPECT_TRUE(
        client().getAssetDetail(kContext, kWorkspace, product(L"P-1001"), content, dtpKARNObjectRef(), L"").empty());
    EXPECT_TRUE(sent("getObjectList").empty());
    const std::vector<dtpAssetDetail>& images = client().getAssetDetail(
        kContext, kWorkspace, product(L"P-1001"), dtpAttribID(L"MainImage"), dtpKARNObjectRef(), L"");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].object.objectID, L"IMG-1001");
}

// Missed, the assets of a reference type are read as the prefetch reads them: those of the
// objects referred to through that type, whichever object the frame names beside it; the
// answer is not filed.
TEST_F(dtpObjectRetrievalPrefetchTest, AMissedReadOfAReferenceTypeBringsTheReferredObjectsAssets) {
    for (const dtpKARNObjectRef& named : {dtpKARNObjectRef(), product(L"P-1001")}) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(named.objectID));
        const std::size_t before = sent("getObjectList").size();
        // Copied instead of bound by reference, because an unfiled answer lasts only until the
        // next getter call.
        const std::vector<dtpAssetDetail> images =
            client().getAssetDetail(kContext, kWorkspace, product(L"P-1001"), dtpAttribID(L"DetailImage"), named, L"");
        ASSERT_EQ(images.size(), 3u);
        EXPECT_EQ(images[0].object.objectID, L"IMG-1001-D1");
        EXPECT_EQ(images[2].object.objectID, L"IMG-1001-D3");
        for (const dtpAssetDetail& image : images) EXPECT_EQ(image.referenceType.id, L"DetailImage");
        EXPECT_EQ(sent("getObjectList").size(), before + 1) << "asked once, and again on the next read";
    }
}

// Missed, a reference type the object holds assets of itself (the boot's main image) brings
// them, also when the frame names the object beside the attribute.
TEST_F(dtpObjectRetrievalPrefetchTest, AMissedReadOfTheObjectsOwnAssetsOfATypeBringsThem) {
    for (const dtpKARNObjectRef& named : {dtpKARNObjectRef(), product(L"P-1001")}) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(named.objectID));
        const std::vector<dtpAssetDetail> images =
            client().getAssetDetail(kContext, kWorkspace, product(L"P-1001"), dtpAttribID(L"MainImage"), named, L"");
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].object.objectID, L"IMG-1001");
        EXPECT_EQ(images[0].referenceType.id, L"MainImage");
    }
}

// With the default path in use, the location from login wins and the preferred one is the fallback
// when it is empty. With it off, the preferred location stands alone, even if empty. The image
// type is 4 when a location results and 3 when none does.
TEST_F(dtpObjectRetrievalPrefetchTest, TheImageTypeFollowsTheAssetLocation) {
    struct Case {
        bool useDefault;
        std::wstring fromLogin;
        std::wstring preferred;
        std::wstring location;
        int imageType;
    };
    const std::vector<Case> cases = {
        {true, L"/srv/assets", L"", L"/srv/assets", 4},
        {true, L"", L"/local", L"/local", 4},
        {true, L"", L"", L"", 3},
        {false, L"/srv/assets", L"", L"", 3},
        {false, L"/srv/assets", L"/local", L"/local", 4},
    };
    for (const Case& c : cases) {
        // Starts from a copy of the current settings and changes two fields, because setting the
        // holder takes a whole one and the others should stay as they were.
        dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
        data.useDefaultAssetPath = c.useDefault;
        data.assetLocation = c.preferred;
        dtpKARNUtils::setKARNAppDataHolder(data);
        client().fAssetLocation = c.fromLogin;
        EXPECT_EQ(client().getAssetLocation(), c.location);
        EXPECT_EQ(client().getImageType(), c.imageType);
    }
    // The location was written straight into the shared client and the fixture does not reset it,
    // so it is cleared here for the tests that follow.
    client().fAssetLocation.clear();
    EXPECT_EQ(client().getFormat(), "InDesign");
}

}  // namespace

}  // namespace dtpobjectretrievalprefetchtest
