// The object-retrieval calls against karn-sim: no login sends nothing, the format switch, a
// reply with the wrong number of objects, fault texts shown as they are, and the wire order of
// plan-state questions.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpSearchParameters.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpobjectretrievalinterfacetest {

namespace {

using conntest::ServerConnectionFixture;
using karnsim::Fault;
using karnsim::FaultTarget;

// One shared instance for all tests, so its caches outlast a test. Tests whose getter has to reach
// the server clear them first.
dtpObjectRetrievalInterface& client() {
    return *dtpObjectRetrievalInterface::it();
}

// The request has no selectors, version or plan, and its second context is empty. It is enough to
// make the client send a call, and most tests care only about that call or its reply.
dtpObjectDetailRequest requestFor(const std::wstring& id, const std::wstring& type = L"Product") {
    return dtpObjectDetailRequest(dtpWorkspaceID(L"Main"), dtpContextID(L"EN"), dtpKARNObjectRef(id, type),
                                  dtpContextID(), L"", L"");
}

// Wraps a result in the SOAP 1.1 envelope the client expects. The result is inserted without
// escaping, so callers can pass elements, and must pass well-formed ones.
std::string answer(const std::string& operation, const std::string& result) {
    return "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
           "<obj:" + operation + "Response xmlns:obj=\"urn:ObjectRetrievalWS\"><result>" + result +
           "</result></obj:" + operation + "Response></e:Body></e:Envelope>";
}

class dtpObjectRetrievalInterfaceTest : public ServerConnectionFixture {
protected:
    // Only the server is started here. Logging in is left to each test, because one of them checks
    // what happens without it.
    void SetUp() override { startServer(); }
    // Filtering by operation keeps the login's own traffic out of the counts.
    std::vector<karnsim::CapturedRequest> sent(const std::string& operation) const {
        return server->requests().forOperation(operation);
    }
    // The next call of the operation answers this result.
    void answerNext(const std::string& operation, const std::string& result) {
        // The final 1 limits the canned answer to one call; later calls of the operation get the
        // simulator's own reply. It has to be set up before the call it is meant for.
        server->faults().add(FaultTarget::operationNamed(operation), Fault::rawBody(answer(operation, result)), 1);
    }
    // The body of the one getObjectList call made so far, empty when there was not exactly one.
    std::string theObjectListCall() const {
        const std::vector<karnsim::CapturedRequest> calls = sent("getObjectList");
        // An ASSERT would return from the function without a value, which does not compile here.
        // The check is therefore an EXPECT, and the next line guards the index itself.
        EXPECT_EQ(calls.size(), 1u);
        return calls.size() == 1 ? calls[0].body : std::string();
    }
};

TEST_F(dtpObjectRetrievalInterfaceTest, WithoutALoginEveryCallIsEmptyAndSendsNothing) {
    EXPECT_TRUE(client().getObjectDetail(std::vector<dtpObjectDetailRequest>{requestFor(L"P-1")}).empty());
    const dtpObjectDetail one = client().getObjectDetail(requestFor(L"P-1"), true);
    // Without a login the single-request overload returns a default detail, whose status already
    // reads "OK". The empty object, not the status, shows that nothing was retrieved.
    EXPECT_EQ(one.status, L"OK");
    EXPECT_TRUE(one.object.empty());
    EXPECT_TRUE(client().getNodeFilters().empty());
    EXPECT_TRUE(client().checkPlansForPublication(dtpKARNObjectRef(L"PUB", L"Publication"), {L"P1"}).empty());
    // Here the default status is empty, unlike that of a detail.
    EXPECT_EQ(client().tableMounted(requestFor(L"P-1"), dtpTableMount::Request()).status, L"");
    // The server is running, so a count of zero means that the client held back and not that it
    // failed to connect.
    EXPECT_EQ(server->requests().size(), 0u);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(dtpObjectRetrievalInterfaceTest, OneRequestWithoutFormatSendsAnEmptyFormatOnce) {
    logInToServer();
    // The flag false applies to this call alone. The request after it carries InDesign again, and
    // useFormat still answers true at the end, so the setting has to be restored after the call.
    client().getObjectDetail(requestFor(L"P-1"), false);
    client().getObjectDetail(std::vector<dtpObjectDetailRequest>{requestFor(L"P-1")});
    const std::vector<karnsim::CapturedRequest> requests = sent("getObjectList");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].body.find("format=\"\""), std::string::npos);
    EXPECT_EQ(requests[0].body.find("InDesign"), std::string::npos);
    EXPECT_NE(requests[1].body.find("format=\"InDesign\""), std::string::npos);
    EXPECT_TRUE(client().useFormat());
}

TEST_F(dtpObjectRetrievalInterfaceTest, AReplyWithTwoObjectsForOneRequestGivesADefaultDetail) {
    logInToServer();
    // One request is answered with two objects. Neither can be matched with confidence, so the
    // client must return neither A nor B.
    server->faults().add(FaultTarget::operationNamed("getObjectList"),
                         Fault::rawBody(answer("getObjectList",
                                               "<value><status>OK</status><objectID>A</objectID></value>"
                                               "<value><status>OK</status><objectID>B</objectID></value>")),
                         1);
    const dtpObjectDetail detail = client().getObjectDetail(requestFor(L"P-1"), true);
    EXPECT_TRUE(detail.object.objectID.empty());
    EXPECT_EQ(detail.status, L"OK");
}

TEST_F(dtpObjectRetrievalInterfaceTest, AFaultTextIsShownUnchanged) {
    logInToServer();
    // The text contains %s and %d on purpose: if it were ever used as a format string, they would
    // be replaced or would read arguments that do not exist.
    server->faults().add(FaultTarget::operationNamed("getObjectList"),
                         Fault::soapFault(karnsim::SoapVersion::Soap11, "", "broken %s %d"), 1);
    EXPECT_TRUE(client().getObjectDetail(std::vector<dtpObjectDetailRequest>{requestFor(L"P-1")}).empty());
    const std::vector<std::string> messages = alertMessages();
    // One alert has to carry both the general sentence and the server's own words.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("The server refused the request."), std::string::npos);
    EXPECT_NE(messages[0].find("broken %s %d"), std::string::npos);
}

TEST_F(dtpObjectRetrievalInterfaceTest, ARealObjectComesBackConverted) {
    logInToServer();
    // No answer is planted here, so the object comes from the simulator and passes through the
    // real request and conversion.
    const std::vector<dtpObjectDetail> details =
        client().getObjectDetail(std::vector<dtpObjectDetailRequest>{requestFor(L"IMG-1001", L"Asset")});
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0].object.objectID, L"IMG-1001");
    EXPECT_EQ(details[0].context.id, L"EN");
}

TEST_F(dtpObjectRetrievalInterfaceTest, PlanStateQuestionsSendDocumentBeforeSectionAndPlansInOrder) {
    logInToServer();
    // The section is the first argument and the document the second, while the body must have them
    // the other way round. Swapping the arguments to match the wire would break this.
    client().getPagePlanState(dtpKARNObjectRef(L"S1", L"Publication Section"), L"D7", {});
    client().checkPlansForPublication(dtpKARNObjectRef(L"PUB", L"Publication"), {L"P1", L"P2"});
    const std::vector<karnsim::CapturedRequest> states = sent("getPlanState");
    ASSERT_EQ(states.size(), 1u);
    const std::string& body = states[0].body;
    // Both texts must be present before their positions are compared. find gives npos for a
    // missing one, the largest value there is, so "D7 before S1" would hold even with no S1 in the
    // body.
    ASSERT_NE(body.find("D7"), std::string::npos);
    ASSERT_NE(body.find("S1"), std::string::npos);
    EXPECT_LT(body.find("D7"), body.find("S1"));
    const std::vector<karnsim::CapturedRequest> plans = sent("checkPlansForPublication");
    ASSERT_EQ(plans.size(), 1u);
    const std::string& planBody = plans[0].body;
    ASSERT_NE(planBody.find("P1"), std::string::npos);
    EXPECT_LT(planBody.find("P1"), planBody.find("P2"));
    EXPECT_NE(planBody.find("-1"), std::string::npos);
}

TEST_F(dtpObjectRetrievalInterfaceTest, SearchAndPathsAnswerTheConvertedObjects) {
    logInToServer();
    const auto object = [](const std::string& id) {
        return "<status>OK</status><objectID>" + id + "</objectID>";
    };
    // A search result is flat, with one objects element for each hit.
    answerNext("search", "<status>OK</status><objects>" + object("A") + "</objects><objects>" + object("B") +
                             "</objects>");
    // Paths have one more level: each value is a path and its objects are the steps. The two
    // values here give ROOT, P-1 and then P-1 alone, so the paths have lengths 2 and 1.
    answerNext("getPathsToObject", "<value><objects>" + object("ROOT") + "</objects><objects>" + object("P-1") +
                                       "</objects></value><value><objects>" + object("P-1") + "</objects></value>");
    const std::vector<dtpObjectDetail> found = client().search(dtpSearchParameters());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].object.objectID, L"A");
    EXPECT_EQ(found[1].object.objectID, L"B");
    const std::vector<std::vector<dtpObjectDetail>> paths = client().getPathsToObject(requestFor(L"P-1"));
    ASSERT_EQ(paths.size(), 2u);
    ASSERT_EQ(paths[0].size(), 2u);
    // Steps keep the order of the reply, from the outermost object to the requested one.
    EXPECT_EQ(paths[0][0].object.objectID, L"ROOT");
    EXPECT_EQ(paths[0][1].object.objectID, L"P-1");
    ASSERT_EQ(paths[1].size(), 1u);
}

TEST_F(dtpObjectRetrievalInterfaceTest, AGroupGetterMissAnswersTheServersGroup) {
    logInToServer();
    // The getter looks in the caches first. An entry left under this key would be returned without
    // a call, and the planted answer would stay waiting.
    client().clearPrefetchCache(false);
    answerNext("getObjectList",
               "<value><status>OK</status><objectID>P-1</objectID><attributeGroupValues><attributeID>G-1</attributeID>"
               "<attributes><attribID>A-1</attribID><attribValue>x</attribValue></attributes></attributeGroupValues>"
               "</value>");
    const dtpAttributeGroupValue& group = client().getAttributeGroupValue(
        dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), dtpKARNObjectRef(L"P-1", L"Product"), dtpAttribID(L"G-1"), L"");
    EXPECT_EQ(group.groupID.id, L"G-1");
    ASSERT_EQ(group.values.size(), 1u);
    EXPECT_EQ(group.values[0].values, std::vector<std::wstring>{L"x"});
    // The planted answer would come back whatever was asked, so the request body has to show that
    // the getter asked for G-1. The body is printed when it did not.
    EXPECT_NE(theObjectListCall().find("G-1"), std::string::npos) << theObjectListCall();
}

TEST_F(dtpObjectRetrievalInterfaceTest, ChildrenByNodeFilterNameAreThoseOfThatFilter) {
    logInToServer();
    client().clearPrefetchCache(false);
    // P-1 has two children: UNFILTERED, which names no filter, and IN-F, which names Spares. Both
    // arrive in one reply, so the client has to separate them itself.
    answerNext("getObjectList",
               "<value><status>OK</status><objectID>P-1</objectID><objectDetail><status>OK</status>"
               "<objectID>UNFILTERED</objectID></objectDetail><objectDetail><status>OK</status><objectID>IN-F"
               "</objectID><nodeFilter>Spares</nodeFilter></objectDetail></value>");
    // The reference type is empty, which asks for children, and the filter name follows it. Only
    // IN-F may come back.
    const std::vector<dtpObjectDetail>& children = client().getRefObjects(
        dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), dtpKARNObjectRef(L"P-1", L"Product"), L"", L"Spares", L"");
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].object.objectID, L"IN-F");
    // The filter name has to be in the request as well; sorting the reply afterwards is not
    // enough.
    EXPECT_NE(theObjectListCall().find("Spares"), std::string::npos) << theObjectListCall();
}

TEST_F(dtpObjectRetrievalInterfaceTest, NodeFiltersLeaveOutEmptyTexts) {
    logInToServer();
    // The middle one of three ids is empty. It is dropped, and the others close up in their order,
    // giving two entries and no gap.
    server->faults().add(FaultTarget::operationNamed("getNodeFilters"),
                         Fault::rawBody(answer("getNodeFilters",
                                               "<status>OK</status><filterIDs>a</filterIDs><filterIDs></filterIDs>"
                                               "<filterIDs>c</filterIDs>")),
                         1);
    EXPECT_EQ(client().getNodeFilters(), (std::vector<std::wstring>{L"a", L"c"}));
}

}  // namespace

}  // namespace dtpobjectretrievalinterfacetest
