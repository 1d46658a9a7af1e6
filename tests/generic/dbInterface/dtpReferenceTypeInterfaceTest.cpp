// The reference type client against karn-sim: one list per kind for the last context asked,
// emptied by the facade, never answering one context's list for another.

#include "generic/dbInterface/ReferenceInterface.h"
#include "generic/dbInterface/dtpReferenceTypeInterface.h"
#include "generic/dbInterface/dtpFailedRequests.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpreferencetypeinterfacetest {

namespace {

using conntest::facade;
using karnsim::Fault;
using karnsim::FaultTarget;

const dtpContextID kEN(L"EN");
const dtpContextID kDE(L"DE");

dtpReferenceTypeInterface& client() {
    return *dtpReferenceTypeInterface::it();
}

// Writes each detail as id=name in list order, so a single comparison covers ids, names and order;
// an empty name leaves "E2=".
std::vector<std::wstring> names(const std::vector<dtpAttributeDetail>& details) {
    std::vector<std::wstring> result;
    for (const dtpAttributeDetail& detail : details) result.push_back(detail.attribID.id + L"=" + detail.name);
    return result;
}

// Wraps a result in a SOAP 1.1 reply whose element is the operation's name plus "Response". The
// result goes in unescaped, so it can hold elements, and the prefix i is declared for i:nil.
std::string answer(const std::string& operation, const std::string& result) {
    return "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><e:Body>"
           "<r:" + operation + "Response xmlns:r=\"urn:ReferenceTypeWS\"><result>" + result +
           "</result></r:" + operation + "Response></e:Body></e:Envelope>";
}

class dtpReferenceTypeInterfaceTest : public conntest::ServerConnectionFixture {
protected:
    dtpReferenceTypeInterfaceTest() {
        startServer();
        // The client is reached through a static accessor, so lists from an earlier test could
        // still answer here. It is fetched before the facade clears, so that the clear finds it in
        // place.
        dtpReferenceTypeInterface::it();
        facade().clearCache();
    }
    // Counts the requests the server has received for one operation since it started. An unchanged
    // count after a call means that the list came from the client's memory.
    size_t sent(const std::string& operation) const { return server->requests().forOperation(operation).size(); }
    // Changes the server's catalogue behind the client's back, so a longer list proves a new
    // request. A failing assertion here leaves only this helper; the calling test goes on.
    void addAssetType(const std::string& id, const std::string& name) {
        ASSERT_TRUE(server->state().catalogue.modify(
            [&](karnsim::Catalogue& c) { c.referenceTypes.push_back({id, name, "asset", {}}); }));
    }
};

TEST_F(dtpReferenceTypeInterfaceTest, EachKindAsksItsOwnOperationOncePerContext) {
    logInToServer();
    EXPECT_EQ(names(client().getAssetReferenceTypeList(kEN)),
              (std::vector<std::wstring>{L"MainImage=Main image", L"DetailImage=Detail image"}));
    EXPECT_EQ(names(client().getProductReferenceTypeList(kEN)),
              (std::vector<std::wstring>{L"Accessory=Accessories"}));
    EXPECT_EQ(names(client().getClassificationReferenceTypeList(kEN)),
              (std::vector<std::wstring>{L"Category=Category"}));
    client().getEntityReferenceTypeList(kEN);
    client().getAssetReferenceTypeList(kEN);
    // A separate context object with the same id must hit the kept list, so contexts are compared
    // by value.
    client().getProductReferenceTypeList(dtpContextID(L"EN"));
    EXPECT_EQ(sent("getAssetReferenceTypeDetailList"), 1u);
    EXPECT_EQ(sent("getProductReferenceTypeDetailList"), 1u);
    EXPECT_EQ(sent("getClassificationReferenceTypeDetailList"), 1u);
    EXPECT_EQ(sent("getEntityReferenceTypeDetailList"), 1u);
    const std::vector<karnsim::CapturedRequest> asked =
        server->requests().forOperation("getAssetReferenceTypeDetailList");
    // The context travels in the request itself; it isn't only a key on the client's side.
    EXPECT_NE(asked[0].body.find(">EN<"), std::string::npos) << asked[0].body;
    for (const dtpAttributeDetail& detail : client().getAssetReferenceTypeList(kEN)) EXPECT_EQ(detail.status, L"");
}

TEST_F(dtpReferenceTypeInterfaceTest, AnotherContextReplacesTheListAndAReloadAsksAgain) {
    logInToServer();
    client().getAssetReferenceTypeList(kEN);
    addAssetType("Logo", "Logo");
    // The kept list is for EN, so DE is asked for and brings the new third entry.
    EXPECT_EQ(client().getAssetReferenceTypeList(kDE).size(), 3u);
    // DE has replaced the EN list, so EN is asked again: three entries instead of the former two,
    // and the third request.
    EXPECT_EQ(client().getAssetReferenceTypeList(kEN).size(), 3u) << "no list is kept per context";
    EXPECT_EQ(sent("getAssetReferenceTypeDetailList"), 3u);

    facade().clearCache();
    client().getAssetReferenceTypeList(kEN);
    EXPECT_EQ(sent("getAssetReferenceTypeDetailList"), 4u);
}

// A list of another context refused once is asked again at once and tells nothing; refused on both
// asks it is told once and not kept as that context's list: the next reader asks again.
TEST_F(dtpReferenceTypeInterfaceTest, ARefusedCallForAnotherContextAnswersAnEmptyListThatIsNotKept) {
    logInToServer();
    ASSERT_EQ(client().getAssetReferenceTypeList(kEN).size(), 2u);
    // The last argument limits the fault to one request: the first ask for DE fails and the
    // immediate second one succeeds, which makes 1 + 2 = 3 requests.
    server->faults().add(FaultTarget::operationNamed("getAssetReferenceTypeDetailList"),
                         Fault::soapFault(karnsim::SoapVersion::Soap11, "", "down 5%"), 1);
    EXPECT_FALSE(client().getAssetReferenceTypeList(kDE).empty());
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_EQ(sent("getAssetReferenceTypeDetailList"), 3u);

    // Two faults use up both asks for EN, 3 + 2 = 5 requests, so the failure has to be reported.
    server->faults().add(FaultTarget::operationNamed("getAssetReferenceTypeDetailList"),
                         Fault::soapFault(karnsim::SoapVersion::Soap11, "", "down 5%"), 2);
    // The DE list was held until now; the answer must be empty rather than that list under another
    // context's name.
    EXPECT_TRUE(client().getAssetReferenceTypeList(kEN).empty()) << "nothing of the former context";
    const std::vector<std::string> messages = alertMessages();
    ASSERT_EQ(messages.size(), 1u);
    // The percent sign has to reach the message unchanged, as it would not if the server's text
    // were used as a format string.
    EXPECT_NE(messages[0].find("down 5%"), std::string::npos) << messages[0];
    EXPECT_EQ(sent("getAssetReferenceTypeDetailList"), 5u);
    {
        // Stands for a new reader while the braces last. Had the empty list been kept for EN, the
        // call below would return it and the count would stay at 5.
        const dtpFailedRequests::Reading nextReader;
        EXPECT_EQ(client().getAssetReferenceTypeList(kEN).size(), 2u) << "the next reader asks the server again";
    }
    EXPECT_EQ(sent("getAssetReferenceTypeDetailList"), 6u);
}

// Without a login nothing is sent and nothing kept: the list of a login asks the server.
TEST_F(dtpReferenceTypeInterfaceTest, WithoutALoginNothingIsSentOrKept) {
    logIn(serverURL(), conntest::kUser, "");
    EXPECT_TRUE(client().getProductReferenceTypeList(kEN).empty());
    // This counts requests of every operation, so not even a login was attempted.
    EXPECT_EQ(server->requests().size(), 0u);
    logInToServer();
    // Same context as before: had the empty answer been kept, it would be returned here.
    EXPECT_EQ(client().getProductReferenceTypeList(kEN).size(), 1u);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(dtpReferenceTypeInterfaceTest, OnlyTheFacadeClearsTheLists) {
    logInToServer();
    client().getAssetReferenceTypeList(kEN);
    client().getEntityReferenceTypeList(kEN);
    // A subject that is not the facade; neither it nor a null pointer may empty the lists, so the
    // counts stay at 1.
    struct OtherSubject : Subject {} other;
    client().update(&other);
    client().update(nullptr);
    client().getAssetReferenceTypeList(kEN);
    client().getEntityReferenceTypeList(kEN);
    EXPECT_EQ(sent("getAssetReferenceTypeDetailList"), 1u);
    EXPECT_EQ(sent("getEntityReferenceTypeDetailList"), 1u);
    // Notifies the client directly with the facade as the subject. One notification empties the
    // lists of both kinds, and each is asked for a second time.
    client().update(&facade());
    client().getAssetReferenceTypeList(kEN);
    client().getEntityReferenceTypeList(kEN);
    EXPECT_EQ(sent("getAssetReferenceTypeDetailList"), 2u);
    EXPECT_EQ(sent("getEntityReferenceTypeDetailList"), 2u);
}

TEST_F(dtpReferenceTypeInterfaceTest, AbsentEntriesAreSkippedAndAMissingListIsEmpty) {
    logInToServer();
    server->faults().add(FaultTarget::operationNamed("getEntityReferenceTypeDetailList"),
                         Fault::rawBody(answer("getEntityReferenceTypeDetailList",
                                               "<referenceTypeDetails><id>E1</id><name>One</name>"
                                               "</referenceTypeDetails>"
                                               "<referenceTypeDetails i:nil=\"true\"/>"
                                               "<referenceTypeDetails><id>E2</id></referenceTypeDetails>")),
                         1);
    // The nil entry between the two is dropped without ending the list, while an entry that only
    // lacks its name is kept with an empty one.
    EXPECT_EQ(names(client().getEntityReferenceTypeList(kEN)), (std::vector<std::wstring>{L"E1=One", L"E2="}));
    // This reply has no result element at all. It has to be asked for under DE, because the EN
    // list is kept and would answer without a request.
    server->faults().add(FaultTarget::operationNamed("getEntityReferenceTypeDetailList"),
                         Fault::rawBody("<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
                                        "<r:getEntityReferenceTypeDetailListResponse xmlns:r=\"urn:ReferenceTypeWS\"/>"
                                        "</e:Body></e:Envelope>"),
                         1);
    EXPECT_TRUE(client().getEntityReferenceTypeList(kDE).empty());
    // Neither reply counts as a failure, so the user is told nothing.
    EXPECT_TRUE(alerts().empty());
}

// Needs no server: the conversion itself accepts a null record and gives back a detail with empty
// fields.
TEST(ReferenceInterfaceConvert, ANullRecordGivesAnEmptyDetail) {
    const dtpAttributeDetail detail = ReferenceInterface::convert(nullptr);
    EXPECT_TRUE(detail.attribID.id.empty());
    EXPECT_TRUE(detail.name.empty());
    EXPECT_TRUE(detail.status.empty());
}

}  // namespace

}  // namespace dtpreferencetypeinterfacetest
