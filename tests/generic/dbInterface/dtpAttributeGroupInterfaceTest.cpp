// The attribute-group client against karn-sim: the name cache with its pseudo attributes, bulk
// naming, the valid-transformation cache, the plain calls, failures and the cache protocol.

#include "generic/dbInterface/dtpAttributeGroupInterface.h"
#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dbInterface/dtpReferenceTypeInterface.h"
#include "generic/dtpKARNStringSupport.h"
#include "host/session/StringTables.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace dtpattributegroupinterfacetest {

namespace {

using conntest::facade;
using karnsim::Fault;
using karnsim::FaultTarget;

const dtpContextID kEN(L"EN");
const dtpWorkspaceID kMain(L"Main");

dtpAttributeGroupInterface& client() {
    return *dtpAttributeGroupInterface::it();
}

// An empty transformation means none. A termProperty of 0 marks the id as an attribute, any other
// value as a type, which matters when transformations are judged.
dtpAttribID attribute(const std::wstring& id, const std::wstring& transformation = L"", int termProperty = 0) {
    dtpAttribID attribID(id, 0, dtpTransformation::ID(transformation));
    attribID.termProperty = termProperty;
    return attribID;
}

// Makes a raw reply for faults that replace the simulator's own answer. The result is inserted as
// XML, so an empty string gives a successful reply that carries no details.
std::string answer(const std::string& operation, const std::string& result) {
    return "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
           "<a:" + operation + "Response xmlns:a=\"urn:AttributeGroupWS\"><result>" + result +
           "</result></a:" + operation + "Response></e:Body></e:Envelope>";
}

// A server, the localised pseudo names in the host's tables, and both clients made and told
// of a fresh facade, as after a reload.
class AttributeGroupFixture : public conntest::ServerConnectionFixture {
protected:
    // The order matters. The translations must be in the tables before clearCache(), since that
    // reload fills the pseudo names from them, and both clients must exist by then to be told of
    // it.
    explicit AttributeGroupFixture(logictest::HostOptions options = {}) : ServerConnectionFixture(options) {
        startServer();
        StringTables& strings = session->GetStringTables();
        strings.AddTranslation("0xa7a00kinKARNObjIDPseudoAttrKey", "Object id");
        strings.AddTranslation("0xa7a00kinKARNObjNamePseudoAttrKey", "Object name");
        strings.AddTranslation("0xa7a00kKARNKeyletterPseudoAttrKey", "Keyletter");
        strings.AddTranslation("0xa7a00kKARNExportDataPseudoAttrKey", "Export data");
        // The clients are singletons that outlive a test, so names cached by an earlier test are
        // dropped first.
        dtpAttributeGroupInterface::resetCaches();
        dtpAttributeGroupInterface::it();
        dtpReferenceTypeInterface::it();
        facade().clearCache();
    }

    // Requests that a fault refuses or drops are counted too, which is how the tests see repeated
    // asks.
    size_t sent(const std::string& operation) const { return server->requests().forOperation(operation).size(); }
    // Gives "" when nothing was sent. A check that some text is absent would then pass for the
    // wrong reason, so tests first assert that a request exists.
    std::string lastBody(const std::string& operation) const {
        const std::vector<karnsim::CapturedRequest> requests = server->requests().forOperation(operation);
        return requests.empty() ? std::string() : requests.back().body;
    }
    // An empty appliesTo makes the transformation valid for every type. The change is made in the
    // simulator alone; a client that has already loaded its list sees it after the next
    // clearCache(). A failed ASSERT here leaves just this helper, not the calling test.
    void addTransformation(const std::string& id, std::vector<karnsim::AppliesTo> appliesTo) {
        ASSERT_TRUE(server->state().catalogue.modify(
            [&](karnsim::Catalogue& c) { c.transformations.push_back({id, id + " name", appliesTo}); }));
    }
};

class dtpAttributeGroupInterfaceTest : public AttributeGroupFixture {};

// Runs the same setup with the host in server mode, where the reload leaves the pseudo names
// unfilled.
class dtpAttributeGroupInterfaceServerModeTest : public AttributeGroupFixture {
protected:
    dtpAttributeGroupInterfaceServerModeTest() : AttributeGroupFixture({.serverMode = true}) {}
};

TEST_F(dtpAttributeGroupInterfaceTest, PseudoAttributesAreNamedFromTheLocalisationWithoutACall) {
    logInToServer();
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(dtpKARNStringSupport::OBJ_ID_PSEUDO_ATTR)), L"Object id");
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(dtpKARNStringSupport::OBJ_NAME_PSEUDO_ATTR)),
              L"Object name");
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(dtpKARNStringSupport::KEYLETTER_PSEUDO_ATTR)),
              L"Keyletter");
    // Only the id text counts: a transformation or another context does not matter.
    EXPECT_EQ(client().getAttributeName(dtpContextID(L"DE"), kMain,
                                        attribute(dtpKARNStringSupport::EXPORT_PSEUDO_ATTR, L"TR-Upper", 2)),
              L"Export data");
    // The count covers all operations, so this also shows that logging in sends nothing by itself.
    EXPECT_EQ(server->requests().size(), 0u);
}

// With no pseudo names in the cache the lookup misses and a call goes out, yet the pseudo
// attribute is left out of its array. The reply therefore names nothing and the id text becomes
// the name.
TEST_F(dtpAttributeGroupInterfaceServerModeTest, PseudoAttributesAreAskedForWithAnEmptyArray) {
    logInToServer();
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(dtpKARNStringSupport::OBJ_ID_PSEUDO_ATTR)),
              L"varel.pseudoObjectID");
    ASSERT_EQ(sent("getAttributeDetails"), 1u);
    const std::string body = lastBody("getAttributeDetails");
    EXPECT_NE(body.find("attribIDArray_4"), std::string::npos) << body;
    // The array element is there but has no entries.
    EXPECT_EQ(body.find("<value"), std::string::npos) << body;
    EXPECT_EQ(body.find("pseudo"), std::string::npos) << body;

    facade().clearCache();
    client().getAttributeName(kEN, kMain, attribute(dtpKARNStringSupport::OBJ_ID_PSEUDO_ATTR));
    EXPECT_EQ(sent("getAttributeDetails"), 2u) << "a reload in server mode fills no pseudo names";
}

TEST_F(dtpAttributeGroupInterfaceTest, NamesAreCachedPerContextAndWorkspace) {
    logInToServer();
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"A-Name")), L"Product name");
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"A-Name")), L"Product name");
    EXPECT_EQ(sent("getAttributeDetails"), 1u);
    EXPECT_NE(lastBody("getAttributeDetails").find("A-Name"), std::string::npos);

    // Three more keys follow, differing from the first in workspace, context or transformation, so
    // the count goes from 1 to 4.
    client().getAttributeName(kEN, dtpWorkspaceID(L"Other"), attribute(L"A-Name"));
    client().getAttributeName(dtpContextID(L"DE"), kMain, attribute(L"A-Name"));
    client().getAttributeName(kEN, kMain, attribute(L"A-Name", L"TR-Upper"));
    EXPECT_EQ(sent("getAttributeDetails"), 4u) << "each key is fetched once";
    EXPECT_TRUE(alerts().empty());
}

TEST_F(dtpAttributeGroupInterfaceTest, AnAttributeWithoutANameIsNamedByItsIdTextOnce) {
    logInToServer();
    // karn-sim answers an unknown attribute with a detail that has a status but no name.
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"A-Unknown")), L"A-Unknown");
    // A server that leaves the attribute out of its reply.
    server->faults().add(FaultTarget::operationNamed("getAttributeDetails"),
                         Fault::rawBody(answer("getAttributeDetails", "")), 1);
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"A-Gone")), L"A-Gone");
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"A-Unknown")), L"A-Unknown");
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"A-Gone")), L"A-Gone");
    // One request for each of the two ids; the repeated reads are answered from the id texts kept
    // as names.
    EXPECT_EQ(sent("getAttributeDetails"), 2u);
    EXPECT_TRUE(alerts().empty());
}

// Refused once, a name is asked for again at once and nothing is told; refused on both asks, the
// failure is told once and not asked again until the next reload.
TEST_F(dtpAttributeGroupInterfaceTest, AFailedCallIsReportedOnceAndNotRepeatedUntilTheNextReload) {
    logInToServer();
    const FaultTarget names = FaultTarget::operationNamed("getAttributeDetails");
    // The last argument limits the fault to one request, so the immediate second ask gets through
    // and brings the name.
    server->faults().add(names, Fault::dropConnection(), 1);
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"A-Price")), L"Price");
    EXPECT_EQ(sent("getAttributeDetails"), 2u);
    EXPECT_TRUE(alerts().empty());

    // Two faults cover both asks of a single read, which takes the count from 2 to 4. The second
    // read below adds none. The percent sign checks that server text reaches the message
    // unchanged.
    server->faults().add(names, Fault::soapFault(karnsim::SoapVersion::Soap11, "", "no names 100%"), 2);
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"A-Name")), L"A-Name");
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"A-Name")), L"A-Name");
    EXPECT_EQ(sent("getAttributeDetails"), 4u);
    const std::vector<std::string> messages = alertMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("The server refused the request."), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("no names 100%"), std::string::npos) << messages[0];

    facade().clearCache();
    // Both faults are used up by now, so the ask after the reload succeeds.
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"A-Name")), L"Product name");
}

// Rows opened again ask again for the names failed calls could not bring, and only for them.
TEST_F(dtpAttributeGroupInterfaceTest, NamesAFailedCallCouldNotBringAreAskedForAgainWhenRowsOpenAgain) {
    logInToServer();
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"A-Price")), L"Price");
    // Each read refused on both of its asks.
    server->faults().add(FaultTarget::operationNamed("getAttributeDetails"), Fault::dropConnection(), 4);
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"A-Name")), L"A-Name");
    // The bulk call remembers its failure as a single read does, so the read that follows returns
    // the id text without a request.
    client().cacheAttributeNames(kEN, kMain, {attribute(L"A-Colour")});
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"A-Colour")), L"A-Colour");
    // One request for A-Price, then two refused asks each for A-Name and A-Colour: 1 + 2 + 2 = 5.
    EXPECT_EQ(sent("getAttributeDetails"), 5u);

    client().askUnreadNamesAgain();
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"A-Name")), L"Product name");
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"A-Colour")), L"Colour");
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"A-Price")), L"Price");
    EXPECT_EQ(sent("getAttributeDetails"), 7u) << "the two unread names once each, the read one not";
    // Both names have been read since, so this second call has nothing to release and the count
    // stays at 7.
    client().askUnreadNamesAgain();
    client().getAttributeName(kEN, kMain, attribute(L"A-Name"));
    EXPECT_EQ(sent("getAttributeDetails"), 7u) << "nothing unread is left";
}

TEST_F(dtpAttributeGroupInterfaceTest, CacheAttributeNamesSendsTheMissingNamesInOneCall) {
    logInToServer();
    client().getAttributeName(kEN, kMain, attribute(L"A-Price"));
    // Of these six, A-Price is already cached and the object name is a pseudo attribute, which
    // leaves four to ask for. Together with the single read above that makes two requests.
    const std::set<dtpAttribID> ids{attribute(L"A-Name"),
                                    attribute(L"A-Price"),
                                    attribute(L"MainImage"),
                                    attribute(L"A-Nothing"),
                                    attribute(L"A-Colour", L"TR-Upper"),
                                    attribute(dtpKARNStringSupport::OBJ_NAME_PSEUDO_ATTR)};
    client().cacheAttributeNames(kEN, kMain, ids);
    ASSERT_EQ(sent("getAttributeDetails"), 2u);
    const std::string body = lastBody("getAttributeDetails");
    for (const char* asked : {"A-Name", "MainImage", "A-Nothing", "A-Colour"}) {
        EXPECT_NE(body.find(asked), std::string::npos) << asked;
    }
    EXPECT_EQ(body.find("A-Price"), std::string::npos) << "already cached";
    EXPECT_EQ(body.find("pseudo"), std::string::npos);
    // The bulk call also fetches the names of the asset reference types, because an id such as
    // MainImage is one of those and not an attribute.
    EXPECT_EQ(sent("getAssetReferenceTypeDetailList"), 1u);

    // From here on the total number of requests must not change: the names below, found or not,
    // have to come from the cache.
    const size_t before = server->requests().size();
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"A-Name")), L"Product name");
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"MainImage")), L"Main image")
        << "named as an asset reference type";
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"DetailImage")), L"Detail image")
        << "every asset reference type of the context is named";
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"A-Nothing")), L"A-Nothing");
    // The reply names the plain identifier; the one with a transformation keeps its id text.
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"A-Colour")), L"Colour");
    // A reply detail is stored under the identifier it carries, here without the transformation.
    // The identifier that was asked for gets no name from it and falls back to its id text.
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"A-Colour", L"TR-Upper")), L"A-Colour");
    EXPECT_EQ(server->requests().size(), before);

    client().cacheAttributeNames(kEN, kMain, ids);
    EXPECT_EQ(server->requests().size(), before) << "all cached: no call, not even for the reference types";
}

TEST_F(dtpAttributeGroupInterfaceTest, CacheAttributeNamesOfPseudoAttributesMakesNoCall) {
    logInToServer();
    client().cacheAttributeNames(kEN, kMain,
                                 {attribute(dtpKARNStringSupport::OBJ_ID_PSEUDO_ATTR),
                                  attribute(dtpKARNStringSupport::KEYLETTER_PSEUDO_ATTR, L"TR-Upper")});
    // An empty set must not lead to a request with an empty array either.
    client().cacheAttributeNames(kEN, kMain, {});
    EXPECT_EQ(server->requests().size(), 0u);
}

TEST_F(dtpAttributeGroupInterfaceTest, AttributeListKeepsSetOrderLeavesOutTwoPseudoAttributesAndDropsStatus) {
    logInToServer();
    // A-Weight is written first on purpose: the request and the result follow the sorted order,
    // with A-Name ahead. Five ids go in, the object id and object name are left out, and three
    // details come back.
    const std::vector<dtpAttributeDetail> details = client().getAttributeList(
        kEN, kMain,
        {attribute(L"A-Weight"), attribute(L"A-Name"), attribute(dtpKARNStringSupport::OBJ_ID_PSEUDO_ATTR),
         attribute(dtpKARNStringSupport::OBJ_NAME_PSEUDO_ATTR),
         attribute(dtpKARNStringSupport::KEYLETTER_PSEUDO_ATTR)});
    const std::string body = lastBody("getAttributeDetails");
    // This guards the checks for absent ids below, which an empty body would satisfy.
    ASSERT_NE(body.find("A-Name"), std::string::npos);
    EXPECT_LT(body.find("A-Name"), body.find("A-Weight"));
    EXPECT_NE(body.find("varel.pseudoKeyletter"), std::string::npos);
    EXPECT_EQ(body.find("varel.pseudoObjectID"), std::string::npos);
    EXPECT_EQ(body.find("varel.pseudoObjectName"), std::string::npos);
    ASSERT_EQ(details.size(), 3u);
    EXPECT_EQ(details[0].toString(), L"dtpAttributeDetail(A-Name, Product name)");
    EXPECT_EQ(details[1].toString(), L"dtpAttributeDetail(A-Weight, Weight (g))");
    // The keyletter is sent like an ordinary attribute and comes back unnamed. Unlike
    // getAttributeName(), the list doesn't put the id text in place of a missing name.
    EXPECT_EQ(details[2].toString(), L"dtpAttributeDetail(varel.pseudoKeyletter, )");
    for (const dtpAttributeDetail& detail : details) EXPECT_EQ(detail.status, L"");
}

TEST_F(dtpAttributeGroupInterfaceTest, GroupTreesAndPathsComeConverted) {
    logInToServer();
    // The identifier carries a transformation to show that it isn't sent along with the group id.
    const dtpAttributeGroupDetail all =
        client().getAttributeGroupDetail(attribute(L"AG-All", L"TR-X"), kEN, kMain, true);
    EXPECT_NE(lastBody("getAttributeGroup").find(">AG-All<"), std::string::npos) << "the id text alone";
    EXPECT_EQ(all.status, L"OK");
    EXPECT_EQ(all.attribID.id, L"AG-All");
    EXPECT_EQ(all.name, L"All attributes");
    ASSERT_EQ(all.groups.size(), 3u);
    EXPECT_EQ(all.groups[1].name, L"Commercial");
    ASSERT_EQ(all.groups[1].attributes.size(), 2u);
    EXPECT_EQ(all.groups[1].attributes[1].toString(), L"dtpAttributeDetail(A-Price, Price)");

    // The flag picks the operation: false asks for the path to an attribute, true for the path to
    // a group.
    const dtpAttributeGroupDetail toPrice = client().getPath(L"A-Price", false, kEN, kMain);
    EXPECT_EQ(sent("getPathToAttribute"), 1u);
    // A path is a tree reduced to one branch: there is one child at each step, and Commercial
    // holds just A-Price here, though the full tree above shows two attributes in it.
    ASSERT_EQ(toPrice.groups.size(), 1u);
    ASSERT_EQ(toPrice.groups[0].groups.size(), 1u);
    const dtpAttributeGroupDetail& commercial = toPrice.groups[0].groups[0];
    EXPECT_EQ(commercial.attribID.id, L"AG-Commercial");
    ASSERT_EQ(commercial.attributes.size(), 1u);
    EXPECT_EQ(commercial.attributes[0].attribID.id, L"A-Price");

    const dtpAttributeGroupDetail toGroup = client().getPath(L"AG-Technical", true, kEN, kMain);
    EXPECT_EQ(sent("getPathToAttributeGroup"), 1u);
    EXPECT_EQ(toGroup.attribID.id, L"varel.rootAttributeGroup");
    ASSERT_EQ(toGroup.groups.size(), 1u);
    ASSERT_EQ(toGroup.groups[0].groups.size(), 1u);
    EXPECT_EQ(toGroup.groups[0].groups[0].name, L"Technical");

    // An unknown group is no failed call: the result is an ordinary detail whose status tells what
    // went wrong.
    const dtpAttributeGroupDetail unknown =
        client().getAttributeGroupDetail(attribute(L"AG-None"), kEN, kMain, false);
    EXPECT_EQ(unknown.status, L"Unknown attribute group AG-None") << "the group's status is copied";
}

TEST_F(dtpAttributeGroupInterfaceTest, TransformationsAreKeptOnlyWithAnOKStatus) {
    logInToServer();
    const std::vector<dtpTransformation> price = client().getTransformations(kEN, kMain, L"A-Price", true);
    ASSERT_EQ(price.size(), 2u);
    EXPECT_EQ(price[0].toString(), L"Transformation TR-EUR, Price in EUR\n");
    EXPECT_EQ(price[1].id.id, L"TR-GBP");
    EXPECT_EQ(price[1].status, L"OK");
    // The same id with the other flag value finds nothing, so the flag is part of the question.
    EXPECT_TRUE(client().getTransformations(kEN, kMain, L"A-Price", false).empty());
    // karn-sim answers an unknown context with that as the list's status.
    EXPECT_TRUE(client().getTransformations(dtpContextID(L"XX"), kMain, L"A-Price", true).empty());
    // All three questions reached the server, so the two empty results come from its replies and
    // not from a skipped call.
    EXPECT_EQ(sent("getTransformations"), 3u);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(dtpAttributeGroupInterfaceTest, ReferenceAttributesOfAReferenceType) {
    logInToServer();
    const std::vector<dtpAttributeDetail> attributes =
        client().getReferenceAttributes(kEN, kMain, attribute(L"Accessory"));
    EXPECT_NE(lastBody("getRefAttributes").find("Accessory"), std::string::npos);
    // Without this check the loop below would pass on an empty list.
    EXPECT_FALSE(attributes.empty());
    for (const dtpAttributeDetail& detail : attributes) EXPECT_FALSE(detail.name.empty());
}

TEST_F(dtpAttributeGroupInterfaceTest, IncompleteCredentialsSendNothing) {
    // The empty password makes the login incomplete. Each call then returns its fallback: the id
    // text for a name, an empty list, or a default detail.
    logIn(serverURL(), conntest::kUser, "");
    EXPECT_EQ(client().getAttributeName(kEN, kMain, attribute(L"A-Name")), L"A-Name");
    client().cacheAttributeNames(kEN, kMain, {attribute(L"A-Price")});
    EXPECT_TRUE(client().getAttributeList(kEN, kMain, {attribute(L"A-Name")}).empty());
    EXPECT_EQ(client().getAttributeGroupDetail(attribute(L"AG-All"), kEN, kMain, true).name, L"");
    EXPECT_EQ(client().getPath(L"A-Name", false, kEN, kMain).status, L"");
    EXPECT_TRUE(client().getTransformations(kEN, kMain, L"A-Price", true).empty());
    // With a transformation and no list to judge by, the answer here is false, whereas a load the
    // server refuses gives true. Without a transformation the answer is true in both situations.
    EXPECT_FALSE(client().isTransformValid(kEN, kMain, attribute(L"A-Name", L"TR-Upper")));
    EXPECT_TRUE(client().isTransformValid(kEN, kMain, attribute(L"A-Name")));
    EXPECT_TRUE(client().getReferenceAttributes(kEN, kMain, attribute(L"Accessory")).empty());
    EXPECT_EQ(server->requests().size(), 0u);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(logged().find("SOAP"), std::string::npos);
}

// Whether an identifier's transformation is valid, from the sample catalogue plus a
// transformation for every type and a server reply whose type flag is absent.
TEST_F(dtpAttributeGroupInterfaceTest, TransformationValidity) {
    logInToServer();
    EXPECT_TRUE(client().isTransformValid(kEN, kMain, attribute(L"A-Name")));
    EXPECT_EQ(sent("getAllTransformations"), 0u) << "no transformation needs no call";

    // This has to come before the first question about a transformation, because that question
    // loads the whole list once.
    addTransformation("TR-Any", {});
    struct Case {
        const wchar_t* attribute;
        const wchar_t* transformation;
        int termProperty;
        bool valid;
    };
    // A pair is valid when the transformation lists the id with the matching kind. TR-Upper lists
    // A-Name as an attribute, so term 0 passes and term 1 fails; TR-Thumb lists Asset as a type,
    // so the results are the other way round. An unknown transformation is invalid.
    const Case cases[] = {
        {L"A-Name", L"TR-Upper", 0, true},
        {L"A-Name", L"TR-Upper", 1, false},  // the catalogue names A-Name as an attribute
        {L"A-Price", L"TR-Upper", 0, false},
        {L"A-Price", L"TR-GBP", 0, true},
        {L"A-Weight", L"TR-Any", 0, true},  // no appliesTo: valid for every type
        {L"A-Weight", L"TR-Any", 3, true},
        {L"Asset", L"TR-Thumb", 1, true},  // a type that is no attribute
        {L"Asset", L"TR-Thumb", 0, false},
        {L"A-Name", L"TR-Unknown", 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(client().isTransformValid(kEN, kMain, attribute(c.attribute, c.transformation, c.termProperty)),
                  c.valid)
            << ::testing::PrintToString(dtpKARNStringUtils::toUTF8(c.attribute)) << " "
            << dtpKARNStringUtils::toUTF8(c.transformation) << " term " << c.termProperty;
    }
    // One load serves all nine cases, the invalid ones included.
    EXPECT_EQ(sent("getAllTransformations"), 1u);

    // Added after the load: unseen until the next reload.
    addTransformation("TR-Late", {});
    EXPECT_FALSE(client().isTransformValid(kEN, kMain, attribute(L"A-Name", L"TR-Late")));
    EXPECT_EQ(sent("getAllTransformations"), 1u);
    facade().clearCache();
    EXPECT_TRUE(client().isTransformValid(kEN, kMain, attribute(L"A-Name", L"TR-Late")));
    EXPECT_EQ(sent("getAllTransformations"), 2u);
}

TEST_F(dtpAttributeGroupInterfaceTest, AnAbsentTypeFlagMeansAnAttribute) {
    logInToServer();
    // The reply lists A-X for TR-X without saying whether it is an attribute or a type, and has a
    // status other than OK. Term 0 then matches and term 2 does not.
    server->faults().add(FaultTarget::operationNamed("getAllTransformations"),
                         Fault::rawBody(answer("getAllTransformations",
                                               "<status>whatever</status><transforms><transID>TR-X</transID>"
                                               "<appliesTo><typeID>A-X</typeID></appliesTo></transforms>")),
                         1);
    EXPECT_TRUE(client().isTransformValid(kEN, kMain, attribute(L"A-X", L"TR-X", 0))) << "the status is not read";
    EXPECT_FALSE(client().isTransformValid(kEN, kMain, attribute(L"A-X", L"TR-X", 2)));
    EXPECT_EQ(sent("getAllTransformations"), 1u);
}

// The transformations refused once are asked again at once and tell nothing; refused for good,
// they are told once and judge nothing invalid (a tag's transformation is dropped only by the
// server's own list), and the next reader asks again.
TEST_F(dtpAttributeGroupInterfaceTest, ARefusedTransformationLoadJudgesNothingAndIsAskedAgain) {
    logInToServer();
    // One fault hits the first ask and the second brings the list. TR-Unknown is missing from that
    // list, so false is a real judgement here.
    server->faults().add(FaultTarget::operationNamed("getAllTransformations"),
                         Fault::soapFault(karnsim::SoapVersion::Soap12, "", "busy"), 1);
    EXPECT_FALSE(client().isTransformValid(kEN, kMain, attribute(L"A-Name", L"TR-Unknown")));
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_EQ(sent("getAllTransformations"), 2u);

    facade().clearCache();
    // Without a count the fault stays in force until clear(), so both asks of the load fail.
    server->faults().add(FaultTarget::operationNamed("getAllTransformations"),
                         Fault::soapFault(karnsim::SoapVersion::Soap12, "", "busy"));
    EXPECT_TRUE(client().isTransformValid(kEN, kMain, attribute(L"A-Name", L"TR-Unknown")));
    // The loaded catalogue would call this pair invalid. The true shows that nothing is judged
    // without a list, and the unchanged count of 2 + 2 = 4 that the second question sent nothing.
    EXPECT_TRUE(client().isTransformValid(kEN, kMain, attribute(L"A-Price", L"TR-Upper")));
    EXPECT_EQ(alertMessages().size(), 1u);
    EXPECT_EQ(sent("getAllTransformations"), 4u) << "asked again at once, not by the same reader after";
    server->faults().clear();
    {
        // This object marks the start of a new reader for as long as it lives, which allows the
        // failed load to be tried again. The fault is gone by now, so one request is enough and
        // the count becomes 5.
        const dtpFailedRequests::Reading nextReader;
        EXPECT_FALSE(client().isTransformValid(kEN, kMain, attribute(L"A-Name", L"TR-Unknown")));
    }
    EXPECT_EQ(sent("getAllTransformations"), 5u);
}

TEST_F(dtpAttributeGroupInterfaceTest, AnEmptyTransformationListIsKeptAfterTheFirstQuestion) {
    logInToServer();
    // The catalogue is emptied before the first question, so the load succeeds but brings nothing.
    // That must still count as loaded, or each question would send a new request.
    ASSERT_TRUE(server->state().catalogue.modify([](karnsim::Catalogue& c) { c.transformations.clear(); }));
    EXPECT_FALSE(client().isTransformValid(kEN, kMain, attribute(L"A-Name", L"TR-Upper")));
    EXPECT_FALSE(client().isTransformValid(kEN, kMain, attribute(L"A-Name", L"TR-Upper")));
    EXPECT_EQ(sent("getAllTransformations"), 1u) << "the first question leaves its pairs in the cache";
}

TEST_F(dtpAttributeGroupInterfaceTest, OnlyTheFacadeClearsTheCaches) {
    logInToServer();
    client().getAttributeName(kEN, kMain, attribute(L"A-Name"));
    client().isTransformValid(kEN, kMain, attribute(L"A-Name", L"TR-Upper"));
    // A subject of another type and a null pointer stand for notices that don't come from the
    // facade; both must leave the two caches as they are.
    struct OtherSubject : Subject {} other;
    client().update(&other);
    client().update(nullptr);
    client().getAttributeName(kEN, kMain, attribute(L"A-Name"));
    client().isTransformValid(kEN, kMain, attribute(L"A-Name", L"TR-Upper"));
    EXPECT_EQ(sent("getAttributeDetails"), 1u);
    EXPECT_EQ(sent("getAllTransformations"), 1u);

    // The facade's own notice empties the name cache and the transformation cache together, so
    // each of the two reads below sends one new request.
    client().update(&facade());
    client().getAttributeName(kEN, kMain, attribute(L"A-Name"));
    client().isTransformValid(kEN, kMain, attribute(L"A-Name", L"TR-Upper"));
    EXPECT_EQ(sent("getAttributeDetails"), 2u);
    EXPECT_EQ(sent("getAllTransformations"), 2u);
}

}  // namespace

}  // namespace dtpattributegroupinterfacetest
