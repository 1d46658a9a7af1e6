// The object type client against karn-sim: user type icons, user type details and their cache
// (per context and workspace, under the id asked for, kept without a login until the next
// login), reply conversion, failures and incomplete logins; and the text forms of the values.

#include "generic/dbInterface/dtpObjectTypeInterface.h"
#include "tests/generic/dbInterface/DumpedText.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dtpobjecttypeinterfacetest {

namespace {

using conntest::facade;
using karnsim::Fault;
using karnsim::FaultTarget;

const dtpContextID kEN(L"EN");
// The fixture adds this context to the catalogue itself, so that tests can switch between two
// contexts that both work.
const dtpContextID kDE(L"DE");
const dtpWorkspaceID kMain(L"Main");

// The client is a single instance shared by all tests in the process, and its cache and context
// live on between them. That is why the fixture clears the cache before each test.
dtpObjectTypeInterface& client() {
    return *dtpObjectTypeInterface::it();
}

// A file that cannot be opened gives no bytes, so a comparison with an icon also needs a check
// that the icon is not empty; otherwise two empty vectors would match.
std::vector<unsigned char> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Wraps a result in a SOAP 1.1 envelope: the operation "getUserTypeDetail" gives the element
// o:getUserTypeDetailResponse around it. The xsi prefix is declared here because some tests mark
// absent entries with xsi:nil. The result is inserted as it stands, so it must be well-formed XML.
std::string answer(const std::string& operation, const std::string& result) {
    return "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><e:Body>"
           "<o:" + operation + "Response xmlns:o=\"urn:ObjectTypeWS\">" + result + "</o:" + operation +
           "Response></e:Body></e:Envelope>";
}

std::vector<std::wstring> attributeIDsOf(const dtpUserTypeDetail& detail) {
    std::vector<std::wstring> ids;
    for (const dtpAttribID& attribute : detail.validAttributes) ids.push_back(attribute.id);
    return ids;
}

class dtpObjectTypeInterfaceTest : public conntest::ServerConnectionFixture {
protected:
    // Does its setup in the constructor, where the ASSERT macros cannot be used because they
    // return a value-less return; hence the EXPECT on the catalogue change.
    dtpObjectTypeInterfaceTest() {
        startServer();
        EXPECT_TRUE(server->state().catalogue.modify([](karnsim::Catalogue& c) {
            // Any DE context already in the catalogue goes first, so the id stays unique and the
            // entry has the known status OK.
            std::erase_if(c.contexts, [](const karnsim::Context& context) { return context.id == "DE"; });
            c.contexts.push_back({"DE", "Deutsch", "OK", "de_DE"});
        }));
        client();
        // Drops what an earlier test left in the shared client; a user type cached there would
        // otherwise be answered without a request and upset the call counts.
        facade().clearCache();
        logInToServer();
    }

    // Counts what reached the server, so an answer from the cache leaves the number as it was. The
    // cache tests draw their conclusions from this.
    size_t calls(const std::string& operation = "getUserTypeDetail") const {
        return server->requests().forOperation(operation).size();
    }
    // Gives an empty text when the operation was never called, so that a failed expectation is
    // reported instead of back() being called on an empty list.
    std::string lastBody(const std::string& operation) const {
        const std::vector<karnsim::CapturedRequest> requests = server->requests().forOperation(operation);
        return requests.empty() ? std::string() : requests.back().body;
    }
    // Replaces one getUserTypeDetail reply. The request after it gets karn-sim's own answer again,
    // unless another one has been queued.
    void answerNextDetail(const std::string& result) {
        server->faults().add(FaultTarget::operationNamed("getUserTypeDetail"),
                             Fault::rawBody(answer("getUserTypeDetail", result)), 1);
    }
};

TEST_F(dtpObjectTypeInterfaceTest, IconsComeInAnswerOrderWithTheirDecodedBytes) {
    // The unknown type stands in the middle, so the test also shows that it takes its own place in
    // the answer and does not shift or stop the icons around it.
    const std::vector<dtpObjectTypeDetail> icons =
        client().getObjectTypeList({L"UT-Tent", L"UT-X", L"UT-Boot"}, false);
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(icons[0].status, L"OK");
    EXPECT_EQ(icons[0].toString(), L"dtpObjectTypeDetail(UT-Tent, )") << "a type with its own icon file names no standard icon";
    EXPECT_EQ(icons[0].icon, fileBytes(conntest::kSampleCatalogue / "icons" / "tent.gif"));
    EXPECT_FALSE(icons[0].icon.empty());
    EXPECT_EQ(icons[1].status, L"Unknown user type UT-X") << "handed on, not reported";
    EXPECT_EQ(icons[1].toString(), L"dtpObjectTypeDetail(UT-X, )");
    EXPECT_TRUE(icons[1].icon.empty());
    EXPECT_EQ(icons[2].icon, fileBytes(conntest::kSampleCatalogue / "icons" / "boot.gif"));

    const std::string body = lastBody("getObjectUserTypeIcon");
    // Comparing the positions in the request body shows that the ids are sent in the order given,
    // neither sorted nor regrouped.
    EXPECT_LT(body.find(">UT-Tent<"), body.find(">UT-X<")) << body;
    EXPECT_LT(body.find(">UT-X<"), body.find(">UT-Boot<")) << body;
    // The second argument of getObjectTypeList goes out as this flag; false asks for no standard
    // icons.
    EXPECT_NE(body.find(">false<"), std::string::npos) << body;
    EXPECT_TRUE(alerts().empty());
}

TEST_F(dtpObjectTypeInterfaceTest, TheSampleTypesDeliverGifOrPngIconsOrNameAStandardOne) {
    const std::vector<dtpObjectTypeDetail> icons =
        client().getObjectTypeList({L"UT-Boot", L"UT-Clothing", L"UT-Photo"}, false);
    ASSERT_EQ(icons.size(), 3u);
    const std::string gif(icons[0].icon.begin(), icons[0].icon.end());
    // A GIF starts with the six characters GIF89a, a PNG with the byte 0x89 followed by "PNG".
    // Checking these shows that the decoded bytes are real image files.
    EXPECT_EQ(gif.substr(0, 6), "GIF89a");
    const std::string png(icons[1].icon.begin(), icons[1].icon.end());
    EXPECT_EQ(png.substr(0, 4), "\x89PNG");
    EXPECT_EQ(icons[1].iconName, L"");
    // This type brings a name instead of bytes, so the caller has to look up the icon by name.
    EXPECT_EQ(icons[2].iconName, L"noimage.gif");
    EXPECT_TRUE(icons[2].icon.empty());
}

TEST_F(dtpObjectTypeInterfaceTest, StandardIconsFollowAndAnEntryWithoutIconKeepsItsIdAndName) {
    // With no user types asked for and the flag set, the answer holds the standard icons alone.
    const std::vector<dtpObjectTypeDetail> icons = client().getObjectTypeList({}, true);
    ASSERT_EQ(icons.size(), 10u) << "one per object type of the sample";
    EXPECT_EQ(icons[0].toString(), L"dtpObjectTypeDetail(Product, product)");
    EXPECT_FALSE(icons[0].icon.empty());
    // An object type without an icon still keeps its entry, so a caller must be ready for empty
    // bytes even in the standard list.
    EXPECT_EQ(icons[6].toString(), L"dtpObjectTypeDetail(DTPDocument, )");
    EXPECT_TRUE(icons[6].icon.empty());

    // Four entries of which one is nil, so three are expected. The others have no icon attribute,
    // an empty one, and one with neither id nor name.
    server->faults().add(
        FaultTarget::operationNamed("getObjectUserTypeIcon"),
        Fault::rawBody(answer("getObjectUserTypeIcon",
                              "<result><value status=\"OK\" objectUserTypeID=\"U1\" iconName=\"n1\"/>"
                              "<value xsi:nil=\"true\"/>"
                              "<value status=\"OK\" objectUserTypeID=\"U2\" iconName=\"n2\" icon=\"\"/>"
                              "<value status=\"OK\" icon=\"QU\nJD!\"/></result>")),
        1);
    const std::vector<dtpObjectTypeDetail> raw = client().getObjectTypeList({L"U1", L"U2"}, false);
    ASSERT_EQ(raw.size(), 3u) << "the absent entry is skipped";
    EXPECT_EQ(raw[0].toString(), L"dtpObjectTypeDetail(U1, n1)");
    EXPECT_TRUE(raw[0].icon.empty());
    EXPECT_EQ(raw[1].toString(), L"dtpObjectTypeDetail(U2, n2)");
    EXPECT_TRUE(raw[1].icon.empty());
    EXPECT_EQ(raw[2].toString(), L"dtpObjectTypeDetail(, )");
    // Without the line break and the "!" the text is QUJD, whose four characters decode to the
    // three bytes A, B and C.
    EXPECT_EQ(raw[2].icon, (std::vector<unsigned char>{'A', 'B', 'C'})) << "characters outside base64 are skipped";
}

TEST_F(dtpObjectTypeInterfaceTest, AUserTypeIsFetchedOnceAndAnsweredFromTheCacheEvenWithoutALogin) {
    const dtpUserTypeDetail boot = client().getUserTypeDetail(kEN, kMain, dtpUserTypeDetail::ID(L"UT-Boot"));
    EXPECT_EQ(boot.status, L"OK");
    EXPECT_EQ(boot.info.id.id, L"UT-Boot");
    EXPECT_EQ(boot.info.name, L"Hiking boot");
    EXPECT_TRUE(boot.children.empty());
    EXPECT_EQ(attributeIDsOf(boot).size(), 9u) << "the parent's attributes";
    EXPECT_TRUE(boot.validAttributes[0].isSimpleAttribID());
    const std::string body = lastBody("getUserTypeDetail");
    EXPECT_NE(body.find("<contextID>EN</contextID>"), std::string::npos) << body;
    EXPECT_NE(body.find("<workspaceID>Main</workspaceID>"), std::string::npos) << body;
    EXPECT_NE(body.find("<userTypeID>UT-Boot</userTypeID>"), std::string::npos) << body;

    // Takes the login away while the cache stays filled. From here on a cached type can still be
    // answered, but nothing can be fetched.
    facade().userDetail.reset();
    const dtpUserTypeDetail cached = client().getUserTypeDetail(kEN, kMain, dtpUserTypeDetail::ID(L"UT-Boot"));
    EXPECT_EQ(cached.toString(), boot.toString());
    EXPECT_EQ(calls(), 1u);
    // This type was never fetched, and without a login it cannot be. The result is an empty detail
    // with no request and no alert, so a caller has to look at the status.
    EXPECT_EQ(client().getUserTypeDetail(kEN, kMain, dtpUserTypeDetail::ID(L"UT-Tent")).toString(),
              L"dtpUserTypeDetail(, , \n)")
        << "a miss without a login is the empty detail";
    EXPECT_EQ(calls(), 1u);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(dtpObjectTypeInterfaceTest, AnotherContextOrWorkspaceEmptiesTheCache) {
    const dtpUserTypeDetail::ID tent(L"UT-Tent");
    // The cache holds one pair of context and workspace at a time. Going EN, DE, EN, DE therefore
    // costs four requests, although EN and DE had each been fetched once before they were asked
    // for again.
    client().getUserTypeDetail(kEN, kMain, tent);
    client().getUserTypeDetail(kDE, kMain, tent);
    client().getUserTypeDetail(kEN, kMain, tent);
    client().getUserTypeDetail(kDE, kMain, tent);
    EXPECT_EQ(calls(), 4u) << "every switch empties the cache";
    client().getUserTypeDetail(kDE, kMain, tent);
    EXPECT_EQ(calls(), 4u);

    // Changing only the workspace empties the cache too. The refusal for "Old" is stored like any
    // other detail, so asking again adds no request, and going back to Main costs the sixth.
    const dtpUserTypeDetail other = client().getUserTypeDetail(kDE, dtpWorkspaceID(L"Old"), tent);
    EXPECT_EQ(other.status, L"Unknown workspace Old");
    client().getUserTypeDetail(kDE, dtpWorkspaceID(L"Old"), tent);
    EXPECT_EQ(calls(), 5u) << "an answer that is not OK is cached too";
    client().getUserTypeDetail(kDE, kMain, tent);
    EXPECT_EQ(calls(), 6u);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(dtpObjectTypeInterfaceTest, TheDetailIsCachedUnderTheIdAskedFor) {
    // The server is made to answer UT-B when asked for UT-A. The nil child and the empty attribute
    // are dropped, while the child without an id is kept with an empty one.
    answerNextDetail("<result status=\"OK\"><info userTypeID=\"UT-B\"><name>B</name></info>"
                     "<children userTypeID=\"C1\"><name>one</name></children><children xsi:nil=\"true\"/>"
                     "<children><name>nameless id</name></children>"
                     "<validAttr></validAttr><validAttr>A-Name</validAttr></result>");
    const dtpUserTypeDetail a = client().getUserTypeDetail(kEN, kMain, dtpUserTypeDetail::ID(L"UT-A"));
    EXPECT_EQ(a.toString(),
              L"dtpUserTypeDetail(OK, UT-B, B\n"
              L"   C1, one\n"
              L"   , nameless id\n"
              L"   A-Name\n"
              L")");
    EXPECT_EQ(attributeIDsOf(a), std::vector<std::wstring>{L"A-Name"}) << "the empty text is skipped";
    EXPECT_TRUE(a.validAttributes[0].isSimpleAttribID());

    // The stored detail is found under UT-A although it calls itself UT-B. Asking for UT-B then
    // goes to the server, since nothing was stored under that id.
    EXPECT_EQ(client().getUserTypeDetail(kEN, kMain, dtpUserTypeDetail::ID(L"UT-A")).info.id.id, L"UT-B");
    EXPECT_EQ(calls(), 1u) << "a hit under the id asked for";
    client().getUserTypeDetail(kEN, kMain, dtpUserTypeDetail::ID(L"UT-B"));
    EXPECT_EQ(calls(), 2u) << "a miss under the id answered";
}

TEST_F(dtpObjectTypeInterfaceTest, AnAbsentInfoOrDetailGivesEmptyValues) {
    // A detail with just a status still counts as an answer and is cached, so the second request
    // for UT-A is not sent.
    answerNextDetail("<result status=\"Odd\"/>");
    const dtpUserTypeDetail odd = client().getUserTypeDetail(kEN, kMain, dtpUserTypeDetail::ID(L"UT-A"));
    EXPECT_EQ(odd.toString(), L"dtpUserTypeDetail(Odd, , \n)");
    client().getUserTypeDetail(kEN, kMain, dtpUserTypeDetail::ID(L"UT-A"));
    EXPECT_EQ(calls(), 1u);

    // Here the response holds no result element at all, so there is nothing to cache. Both calls
    // for UT-Tent reach the server and raise the count from 1 to 3.
    answerNextDetail("");
    EXPECT_EQ(client().getUserTypeDetail(kEN, kMain, dtpUserTypeDetail::ID(L"UT-Tent")).status, L"");
    client().getUserTypeDetail(kEN, kMain, dtpUserTypeDetail::ID(L"UT-Tent"));
    EXPECT_EQ(calls(), 3u) << "a reply without detail caches nothing";
    EXPECT_TRUE(alerts().empty());
}

TEST_F(dtpObjectTypeInterfaceTest, OnlyTheFacadeEmptiesTheCache) {
    const dtpUserTypeDetail::ID tent(L"UT-Tent");
    client().getUserTypeDetail(kEN, kMain, tent);
    Subject other;
    // Neither a foreign subject nor a null one may empty the cache, and the null must not be
    // followed. The count of 1 below shows that the type is still cached.
    client().update(&other);
    client().update(nullptr);
    client().getUserTypeDetail(kEN, kMain, tent);
    EXPECT_EQ(calls(), 1u);

    facade().clearCache();
    client().getUserTypeDetail(kEN, kMain, tent);
    EXPECT_EQ(calls(), 2u) << "a login or reload forgets every user type";
    // Clearing removes the user types but leaves the static context alone, so the next call for EN
    // finds no change of context.
    EXPECT_EQ(dtpObjectTypeInterface::sContextID.id, L"EN") << "the context stays";
}

TEST_F(dtpObjectTypeInterfaceTest, AFailedCallIsReportedOnceAndCachesNothing) {
    // The four faults are used up exactly: two asks for the icons and two for the user type. A
    // different number of tries per call would change both the alerts and the last answer below.
    server->faults().add(FaultTarget::operationNamed("", "ObjectTypeWS"),
                         Fault::soapFault(karnsim::SoapVersion::Soap11, "", "types 100% lost"), 4);
    // The icons and the user type are each asked for twice, and each refusal told once.
    EXPECT_TRUE(client().getObjectTypeList({L"UT-Tent"}, true).empty());
    const dtpUserTypeDetail failed = client().getUserTypeDetail(kDE, kMain, dtpUserTypeDetail::ID(L"UT-Tent"));
    EXPECT_EQ(failed.toString(), L"dtpUserTypeDetail(, , \n)");
    // The client notes the new context before it asks the server, so a failed call still leaves it
    // on DE.
    EXPECT_EQ(dtpObjectTypeInterface::sContextID.id, L"DE") << "taken over before the call";

    const std::vector<std::string> messages = alertMessages();
    ASSERT_EQ(messages.size(), 2u);
    for (const std::string& message : messages) {
        // A rfind that may only match at position 0 checks the start of the message. The percent
        // sign in the server's text must come through unchanged, so the text may not be used as a
        // format.
        EXPECT_EQ(message.rfind("The server refused the request.", 0), 0u) << message;
        EXPECT_NE(message.find("types 100% lost"), std::string::npos) << message;
    }
    EXPECT_NE(logged().find("ERR generic/dbInterface/dtpObjectTypeInterface"), std::string::npos) << logged();
    EXPECT_EQ(client().getUserTypeDetail(kDE, kMain, dtpUserTypeDetail::ID(L"UT-Tent")).status, L"OK");
    // Two refused tries and the one that succeeded. The failure was not cached, otherwise the last
    // call would not have reached the server.
    EXPECT_EQ(calls(), 3u);
}

// Icons are asked for while rows are drawn: a refusal that the second ask takes back tells nothing.
TEST_F(dtpObjectTypeInterfaceTest, AnIconListRefusedOnceIsAskedAgainAndNothingIsTold) {
    server->faults().add(FaultTarget::operationNamed("", "ObjectTypeWS"),
                         Fault::soapFault(karnsim::SoapVersion::Soap11, "", "types 100% lost"), 1);
    EXPECT_FALSE(client().getObjectTypeList({L"UT-Tent"}, true).empty());
    // The text after << is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(alertMessages().empty()) << alertMessages().front();
    // One refused request and one that worked; the total also relies on the login in the fixture
    // sending nothing.
    EXPECT_EQ(server->requests().size(), 2u);
}

TEST_F(dtpObjectTypeInterfaceTest, IncompleteCredentialsSendNothing) {
    // First the password is missing, then the server address. Either gap is enough for the calls
    // to come back empty without a request, an alert or a SOAP entry in the log.
    logIn(serverURL(), conntest::kUser, "");
    EXPECT_TRUE(client().getObjectTypeList({L"UT-Tent"}, true).empty());
    EXPECT_TRUE(client().getUserTypeDetail(kEN, kMain, dtpUserTypeDetail::ID(L"UT-Tent")).info.name.empty());
    logIn(L"", conntest::kUser, conntest::stored(conntest::kPassword));
    EXPECT_TRUE(client().getObjectTypeList({L"UT-Tent"}, false).empty());
    EXPECT_EQ(server->requests().size(), 0u);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(logged().find("SOAP"), std::string::npos) << logged();
}

TEST(dtpUserTypeDetail, TextFormsAndFixedIds) {
    dtpUserTypeDetail detail(L"OK");
    detail.info = dtpUserTypeDetail::Info(dtpUserTypeDetail::ID(L"T"), L"Type");
    EXPECT_EQ(detail.toString(), L"dtpUserTypeDetail(OK, T, Type\n)");
    EXPECT_EQ(dumpedText(detail), "dtpUserTypeDetail(OK, T, Type\n)");

    detail.children.emplace_back(dtpUserTypeDetail::ID(L"C"), L"Child");
    detail.validAttributes.emplace_back(L"A-1", 2);
    // The copy has its own children: clearing those of the original leaves "C, Child" in the
    // copy's text. The 2 given to the attribute does not appear, as only its id is printed.
    dtpUserTypeDetail copy(detail);
    detail.children.clear();
    EXPECT_EQ(copy.toString(), L"dtpUserTypeDetail(OK, T, Type\n   C, Child\n   A-1\n)") << "only the id text";

    EXPECT_EQ(dtpUserTypeDetail::ID::createAttributeType().id, L"varel.normalattribute");
    EXPECT_EQ(dtpUserTypeDetail::ID::createCommercialTermRoot().id, L"Term-list user-type root");
}

TEST(dtpObjectTypeDetail, TextForms) {
    dtpObjectTypeDetail detail(L"OK");
    detail.objectUserTypeID = L"UT-\u00e9";
    detail.iconName = L"icon";
    EXPECT_EQ(detail.toString(), L"dtpObjectTypeDetail(UT-\u00e9, icon)");
    detail.objectUserTypeID = L"UT-1";
    // The dumped form ends with a line break that toString does not have, unlike the user type
    // detail, whose two forms are the same.
    EXPECT_EQ(dumpedText(detail), "dtpObjectTypeDetail(UT-1, icon)\n");
}

}  // namespace

}  // namespace dtpobjecttypeinterfacetest
