// The version mapping client against karn-sim: the cache and when it costs a call, what a
// failed call or an error status answers, reply conversion, and the cache protocol.

#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dbInterface/dtpVersionInterfaceAdaptor.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpversioninterfacetest {

namespace {

using conntest::facade;
using karnsim::Fault;
using karnsim::FaultTarget;

// Both ids exist in the catalogue that karn-sim serves, so they are answered without any scripted
// reply.
const std::wstring kBase = L"V-BASE";
const std::wstring kUK = L"V-UK";

// The mappings print sorted by template layer. Each line names the version that owns the mapping:
// here only Prices belongs to V-UK itself, while Images and Text come from V-BASE.
const wchar_t* const kUKText =
    L"dtpVersionDetail(V-UK, EN, Main);\n"
    L"  dtpVersionDetail::Mapping(Images, Images, V-BASE, EN, Main)\n"
    L"  dtpVersionDetail::Mapping(Prices, Prices GBP, V-UK, EN, Main)\n"
    L"  dtpVersionDetail::Mapping(Text, Text, V-BASE, EN, Main)\n";

// The client is one shared instance, so its cache outlives a single test unless it is emptied.
dtpVersionInterface& client() {
    return *dtpVersionInterface::it();
}

// Order and duplicates are kept, so comparing the result checks the sequence of an answer as well
// as its content.
std::vector<std::wstring> idsOf(const dtpVersionDetailList& details) {
    std::vector<std::wstring> ids;
    for (const dtpVersionDetail& detail : details) ids.push_back(detail.versionID);
    return ids;
}

// The records go in unescaped and no status is added. The caller appends the status element
// itself, which lets a test choose a status other than OK.
std::string answer(const std::string& result) {
    return "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><e:Body>"
           "<v:getMappingResponse xmlns:v=\"urn:VersionWS\"><result>" + result +
           "</result></v:getMappingResponse></e:Body></e:Envelope>";
}

// Without mappings the detail converts to one with no layers. That makes it easy to tell from the
// catalogue's version of the same id.
std::string versionRecord(const std::string& id, const std::string& mappings = "") {
    return "<value><versionID>" + id + "</versionID><contextID>EN</contextID><workspaceID>Main</workspaceID>" +
           mappings + "</value>";
}

// The owner is fixed to V-1, which differs from the V-BASE and V-UK owners in the catalogue, so a
// printed mapping reveals that it came from a scripted reply.
std::string mappingRecord(const std::string& templateLayer, const std::string& documentLayer) {
    return "<mappingList><templateLayer>" + templateLayer + "</templateLayer><documentLayer>" + documentLayer +
           "</documentLayer><ownerVersionID>V-1</ownerVersionID><ownerContextID>EN</ownerContextID>"
           "<ownerWorkspaceID>Main</ownerWorkspaceID></mappingList>";
}

class dtpVersionInterfaceTest : public conntest::ServerConnectionFixture {
protected:
    // The client is fetched before the facade clears its caches, so it already exists when the
    // clearing happens. Each test then starts with an empty version cache and a complete login.
    dtpVersionInterfaceTest() {
        startServer();
        client();
        facade().clearCache();
        logInToServer();
    }

    // This counts requests on the wire, not reads by the client: a read refused on both asks adds
    // 2, and one answered from the cache adds 0.
    size_t calls() const { return server->requests().forOperation("getMapping").size(); }
    std::string lastBody() const {
        const std::vector<karnsim::CapturedRequest> requests = server->requests().forOperation("getMapping");
        return requests.empty() ? std::string() : requests.back().body;
    }
    // The next read refused on both of its asks (a refusal is asked again at once).
    void failNextCall(int times = 2) {
        // The fault is used up per request. With 2 the whole read fails, with 1 the second ask
        // reaches the normal answer. The percent sign in the text checks that the message is
        // passed on literally and not taken as a format.
        server->faults().add(FaultTarget::operationNamed("getMapping"),
                             Fault::soapFault(karnsim::SoapVersion::Soap11, "", "versions 100% gone"), times);
    }
};

TEST_F(dtpVersionInterfaceTest, AnswersComeConvertedAndCachedUntilTheNextLogin) {
    const dtpVersionDetailList details = client().getMapping({kBase, kUK});
    ASSERT_EQ(idsOf(details), (std::vector<std::wstring>{kBase, kUK}));
    EXPECT_EQ(details[1].toString(), kUKText);
    EXPECT_EQ(calls(), 1u);

    // The order is reversed against the first question, so an answer that merely repeated the
    // earlier reply would fail.
    EXPECT_EQ(idsOf(client().getMapping({kUK, kBase})), (std::vector<std::wstring>{kUK, kBase}))
        << "the cache answers in the order asked";
    EXPECT_EQ(client().getVersionDetail(kUK).toString(), kUKText);
    EXPECT_EQ(calls(), 1u) << "every id was cached";

    // Neither a null subject nor one unknown to the client may cost the cached versions; the
    // unchanged call count below proves they are still there.
    client().update(nullptr);
    Subject other;
    client().update(&other);
    client().getMapping({kBase});
    EXPECT_EQ(calls(), 1u) << "only the facade empties the cache";

    facade().clearCache();
    EXPECT_EQ(client().getVersionDetail(kUK).toString(), kUKText);
    EXPECT_EQ(calls(), 2u) << "a login or reload forgets every version";
    EXPECT_TRUE(alerts().empty());
}

TEST_F(dtpVersionInterfaceTest, APartlyCachedListAsksForEveryIdAndAFailureAnswersTheCachedLead) {
    client().getMapping({kBase});
    ASSERT_EQ(calls(), 1u);

    // V-BASE is cached and V-UK is not, so the list needs a call. When both asks are refused, the
    // answer is the run of cached details before the first uncached id, here V-BASE alone.
    failNextCall();
    EXPECT_EQ(idsOf(client().getMapping({kBase, kUK})), std::vector<std::wstring>{kBase});
    // One call filled the cache and the failed read added two.
    ASSERT_EQ(calls(), 3u);
    const std::string body = lastBody();
    // The brackets around the id match it as complete element text. Both positions are checked
    // against npos first, because npos as the second position would satisfy the order comparison.
    const size_t base = body.find(">V-BASE<");
    const size_t uk = body.find(">V-UK<");
    EXPECT_NE(base, std::string::npos) << body;
    EXPECT_NE(uk, std::string::npos) << body;
    EXPECT_LT(base, uk) << "the ids go out in the order asked: " << body;

    // V-BASE is still cached, but it stands behind the uncached V-UK, so the cached lead has
    // length zero.
    failNextCall();
    EXPECT_TRUE(client().getMapping({kUK, kBase}).empty()) << "the uncached id comes first";

    const std::vector<std::string> messages = alertMessages();
    // Two reads failed with two requests each, yet the user is told once per read and not once per
    // request.
    ASSERT_EQ(messages.size(), 2u);
    for (const std::string& message : messages) {
        EXPECT_EQ(message.rfind("The server refused the request.", 0), 0u) << message;
        EXPECT_NE(message.find("versions 100% gone"), std::string::npos) << message;
    }
    EXPECT_EQ(idsOf(client().getMapping({kUK, kBase})), (std::vector<std::wstring>{kUK, kBase}))
        << "nothing was cached for the failed id, so the next question calls again";
    // The sum is 1 for the first read, 2 and 2 for the refused ones, and 1 for this successful
    // one.
    EXPECT_EQ(calls(), 6u);

    // Refused once, the list is asked again at once: answered, nothing is told.
    facade().clearCache();
    failNextCall(1);
    EXPECT_EQ(idsOf(client().getMapping({kBase, kUK})), (std::vector<std::wstring>{kBase, kUK}));
    // The refused ask and its repetition bring the count from 6 to 8, while the alerts stay at the
    // two from before.
    EXPECT_EQ(calls(), 8u);
    EXPECT_EQ(alertMessages().size(), 2u);
}

struct StatusCase {
    const char* what;
    std::string status;
    std::string expected;
};
// GoogleTest finds this overload by argument lookup and prints the short label for a parameter
// instead of its raw bytes.
void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.what;
}

class dtpVersionStatusTest : public dtpVersionInterfaceTest, public ::testing::WithParamInterface<StatusCase> {};

// The fault covers a single request. If an error status led to a second ask, the server's normal
// answer would come back with both versions and the expectation below would fail, so this also
// pins that such a status is not retried.
TEST_P(dtpVersionStatusTest, AStatusOtherThanOKIsReportedAndAnswersTheCachedLead) {
    client().getMapping({kBase});
    server->faults().add(FaultTarget::operationNamed("getMapping"),
                         Fault::rawBody(answer(versionRecord("V-BASE") + versionRecord("V-UK") + "<status>" +
                                               GetParam().status + "</status>")),
                         1);
    const dtpVersionDetailList details = client().getMapping({kBase, kUK});
    // The test stops here on a wrong length, as the next line reads the first element.
    ASSERT_EQ(idsOf(details), std::vector<std::wstring>{kBase});
    EXPECT_FALSE(details[0].layerMappings.empty()) << "the cached detail, not the reply's";
    EXPECT_EQ(alertMessages(), std::vector<std::string>{GetParam().expected});
    EXPECT_NE(logged().find("ERR generic/dbInterface/dtpVersionInterface"), std::string::npos) << logged();
    EXPECT_NE(logged().find(GetParam().expected), std::string::npos) << logged();

    client().getMapping({kUK});
    // One call filled the cache, one got the error status and this one asks for V-UK, although the
    // rejected reply had carried a record for it.
    EXPECT_EQ(calls(), 3u) << "the reply's details were not cached";
}

// The lower case row shows that the comparison with OK is case-sensitive. The percent row shows
// that the status reaches both the alert and the log without being expanded as a format string.
INSTANTIATE_TEST_SUITE_P(
    Statuses, dtpVersionStatusTest,
    ::testing::Values(StatusCase{"text", "Unknown version V-X", "WebService returned error Unknown version V-X"},
                      StatusCase{"empty", "", "WebService returned error "},
                      StatusCase{"percent", "100% wrong %s", "WebService returned error 100% wrong %s"},
                      StatusCase{"lower case", "ok", "WebService returned error ok"}));

// No fault is scripted here; the server itself answers the mixed list with an error status.
// Nothing was cached beforehand, so the lead is empty, and asking for V-BASE afterwards costs a
// second call.
TEST_F(dtpVersionInterfaceTest, TheServersUnknownVersionStatusKeepsEvenItsKnownVersionsOut) {
    const dtpVersionDetailList details = client().getMapping({kBase, L"V-X"});
    EXPECT_TRUE(details.empty());
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"WebService returned error Unknown version V-X"});
    client().getMapping({kBase});
    EXPECT_EQ(calls(), 2u);
}

TEST_F(dtpVersionInterfaceTest, TheReplyDecidesOrderAndLengthAndALaterLayerEntryWins) {
    // The reply differs from the question in every respect: three ids are asked, two records and a
    // nil one come back, and in another order. Nil entries are skipped among the versions as well
    // as among the mappings. Text occurs twice, and since mappings are kept by template layer,
    // "second" replaces "first".
    server->faults().add(
        FaultTarget::operationNamed("getMapping"),
        Fault::rawBody(answer(versionRecord("V-UK") + "<value xsi:nil=\"true\"/>" +
                              versionRecord("V-BASE", mappingRecord("Text", "first") + "<mappingList xsi:nil=\"true\"/>" +
                                                          mappingRecord("Images", "pictures") +
                                                          mappingRecord("Text", "second")) +
                              "<status>OK</status>")),
        1);
    const dtpVersionDetailList details = client().getMapping({kBase, kUK, L"V-X"});
    ASSERT_EQ(idsOf(details), (std::vector<std::wstring>{kUK, kBase}));
    // The scripted V-UK record has no mappings while the catalogue's has three, so the detail must
    // stem from the reply.
    EXPECT_TRUE(details[0].layerMappings.empty());
    EXPECT_EQ(details[1].toString(),
              L"dtpVersionDetail(V-BASE, EN, Main);\n"
              L"  dtpVersionDetail::Mapping(Images, pictures, V-1, EN, Main)\n"
              L"  dtpVersionDetail::Mapping(Text, second, V-1, EN, Main)\n");

    EXPECT_EQ(client().getVersionDetail(kBase).layerMappings.at(L"Text").documentLayer, L"second")
        << "the reply's details are cached";
    EXPECT_EQ(calls(), 1u);
    EXPECT_TRUE(alerts().empty());
}

// Being cached does not protect V-BASE once the list needs a call: the reply supplies the whole
// answer and overwrites the older entry.
TEST_F(dtpVersionInterfaceTest, AReplyReplacesTheCachedLeadAndItsCacheEntries) {
    client().getMapping({kBase});
    ASSERT_EQ(calls(), 1u);
    server->faults().add(FaultTarget::operationNamed("getMapping"),
                         Fault::rawBody(answer(versionRecord("V-UK") +
                                               versionRecord("V-BASE", mappingRecord("Text", "renewed")) +
                                               "<status>OK</status>")),
                         1);
    const dtpVersionDetailList details = client().getMapping({kBase, kUK});
    ASSERT_EQ(idsOf(details), (std::vector<std::wstring>{kUK, kBase})) << "the reply, not the cached lead first";
    EXPECT_EQ(details[1].layerMappings.at(L"Text").documentLayer, L"renewed");
    // This read comes from the cache, as the count of 2 below confirms, so it shows the stored
    // entry and not a newly fetched one.
    EXPECT_EQ(client().getVersionDetail(kBase).layerMappings.at(L"Text").documentLayer, L"renewed");
    EXPECT_EQ(calls(), 2u);
}

TEST_F(dtpVersionInterfaceTest, ADuplicateTemplateLayerFromTheServerKeepsTheSecondEntry) {
    // The catalogue has to change before the first read, because a cached V-BASE would hide the
    // added entry.
    ASSERT_TRUE(server->state().catalogue.modify([](karnsim::Catalogue& c) {
        for (karnsim::Version& version : c.versions) {
            if (version.id == "V-BASE") version.mappings.push_back({"Text", "Text 2", "V-UK", "EN", "Main"});
        }
    }));
    const dtpVersionDetail detail = client().getVersionDetail(kBase);
    // The added mapping does not lengthen the map, since it falls on the existing key Text. Its
    // document layer and owner then replace the earlier ones.
    ASSERT_EQ(detail.layerMappings.size(), 3u);
    const dtpVersionDetail::Mapping& text = detail.layerMappings.at(L"Text");
    EXPECT_EQ(text.documentLayer, L"Text 2");
    EXPECT_EQ(text.ownerVersionID, kUK);
}

TEST_F(dtpVersionInterfaceTest, NothingIsSentForNothingOrWithoutACompleteLogin) {
    EXPECT_TRUE(client().getMapping({}).empty());
    EXPECT_EQ(client().getVersionDetail(L"").toString(), L"dtpVersionDetail(, , );\n");
    EXPECT_EQ(calls(), 0u);

    // V-BASE is cached on purpose: the empty answer after the second login then shows that the
    // login is checked before the cache is consulted.
    client().getMapping({kBase});
    ASSERT_EQ(calls(), 1u);
    const std::string before = logged();
    logIn(serverURL(), conntest::kUser, "");
    EXPECT_TRUE(client().getMapping({kBase}).empty()) << "the cache is not read without a complete login";
    EXPECT_TRUE(client().getVersionDetail(kUK).versionID.empty());
    // This counts requests of every operation, so the one getMapping is all the server received,
    // and the incomplete login led to no traffic either.
    EXPECT_EQ(server->requests().size(), 1u);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(logged(), before) << "nothing is logged either";
}

// The client does not compare the returned id with the one asked. Callers that depend on the id
// must check it themselves.
TEST_F(dtpVersionInterfaceTest, GetVersionDetailTakesTheFirstAnsweredDetailWhateverItsId) {
    server->faults().add(FaultTarget::operationNamed("getMapping"),
                         Fault::rawBody(answer(versionRecord("V-OTHER") + "<status>OK</status>")), 1);
    EXPECT_EQ(client().getVersionDetail(kBase).versionID, L"V-OTHER");
    // An OK reply without any record is no error; it yields a default detail with an empty id. The
    // scripted reply is reached only because V-OTHER was not stored under V-BASE.
    server->faults().add(FaultTarget::operationNamed("getMapping"), Fault::rawBody(answer("<status>OK</status>")), 1);
    EXPECT_TRUE(client().getVersionDetail(kBase).versionID.empty());
    EXPECT_EQ(calls(), 2u) << "the answer for another id caches nothing for the one asked";
}

}  // namespace

}  // namespace dtpversioninterfacetest
