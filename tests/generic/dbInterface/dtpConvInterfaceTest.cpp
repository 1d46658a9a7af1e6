// The conversion table client against karn-sim: one load per login (a refused one left unread),
// reply conversion, the last lookup, and the check of the "lt" entry.

#include "generic/dbInterface/dtpConvInterface.h"
#include "generic/dbInterface/dtpFailedRequests.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dtpconvinterfacetest {

namespace {

using conntest::facade;
using karnsim::Fault;
using karnsim::FaultTarget;

// The words the string table gives "0xa7a00kKARNltTagMappingNotSetStringKey".
const char* const kLtText =
    "The server's text conversion table has no entry for \"<\" (lt). Texts with \"<\" may be placed wrongly.";

dtpConvInterface& client() {
    return *dtpConvInterface::it();
}

karnsim::Conversion conversion(const std::string& name, std::optional<std::string> start,
                               std::optional<std::string> stop = std::nullopt,
                               std::optional<bool> wrap = std::nullopt, long long number = 0) {
    karnsim::Conversion entry;
    entry.pubID = 1;
    entry.convNo = number;
    entry.name = name;
    entry.convStart = std::move(start);
    entry.convStop = std::move(stop);
    entry.wrapInTags = wrap;
    return entry;
}

std::string text(const dtpConvDetail& detail) {
    return dtpKARNStringUtils::toUTF8(detail.status + L"|" + std::to_wstring(detail.pubID) + L"|" +
                                      std::to_wstring(detail.convNo) + L"|" + detail.name + L"|" + detail.convStart +
                                      L"|" + detail.convStop + L"|" + (detail.wrapInTags ? L"wrap" : L"nowrap"));
}

class ConvInterfaceTest : public conntest::ServerConnectionFixture {
protected:
    // The fixture's cleared login has made the table stale.
    void SetUp() override {
        startServer();
        logInToServer();
    }

    void serveTable(std::vector<karnsim::Conversion> table) {
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& c) { c.conversions = table; }));
    }
    std::size_t loads() const { return server->requests().forOperation("getConvDetail").size(); }
    std::size_t ltAlerts() const {
        std::size_t count = 0;
        for (const AlertRecord& alert : alerts()) {
            if (alert.message.find(kLtText) != std::string::npos) ++count;
        }
        return count;
    }
};

TEST_F(ConvInterfaceTest, TheTableComesInReplyOrderWithStatusOKAndDefaultsForAbsentParts) {
    const std::vector<dtpConvDetail>& table = client().getConvList();
    ASSERT_EQ(table.size(), 8u);
    EXPECT_EQ(text(table[0]), "OK|1|1|lt|\\<||wrap");
    EXPECT_EQ(text(table[2]), "OK|1|3|b|<ct:Bold>|<ct:>|wrap");
    EXPECT_EQ(text(table[6]), "OK|1|7|multisep|, ||nowrap") << "no wrap flag on the wire reads as false";

    ASSERT_EQ(loads(), 1u);
    const std::string body = server->requests().forOperation("getConvDetail")[0].body;
    EXPECT_NE(body.find(">InDesign<"), std::string::npos) << "the retrieval format is asked for: " << body;
    EXPECT_NE(logged().find("dtpConvDetail: OK, 1, 3, b, <ct:Bold>, <ct:>, true"), std::string::npos) << logged();

    client().getConvList();
    client().getConvDetail(L"b");
    client().checkConvTableSettings();
    EXPECT_EQ(loads(), 1u) << "loaded once per login";
    EXPECT_TRUE(alerts().empty());
}

TEST_F(ConvInterfaceTest, LargeNumbersAndTextsBeyondAsciiArriveWhole) {
    serveTable({conversion("bullet", "\xe2\x80\xa2 ", "\xc2\xa0", true, 5000000000LL)});
    const std::vector<dtpConvDetail>& table = client().getConvList();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].convNo, 5000000000L);
    EXPECT_EQ(table[0].convStart, L"\u2022 ");
    EXPECT_EQ(table[0].convStop, L"\u00a0");
    EXPECT_NE(logged().find("bullet, \xe2\x80\xa2 , \xc2\xa0, true"), std::string::npos)
        << "the entry's log line is kept: " << logged();
}

TEST_F(ConvInterfaceTest, AbsentEntriesOfTheReplyAreSkipped) {
    server->faults().add(
        FaultTarget::operationNamed("getConvDetail"),
        Fault::rawBody("<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\""
                       " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><e:Body>"
                       "<conv:getConvDetailResponse xmlns:conv=\"urn:ConvWS\"><result>"
                       "<value pubID=\"2\" convNo=\"1\"><name>lt</name><convStart>\\&lt;</convStart></value>"
                       "<value xsi:nil=\"true\"/>"
                       "<value pubID=\"2\" convNo=\"3\" wrapInTags=\"true\"><name>i</name></value>"
                       "</result></conv:getConvDetailResponse></e:Body></e:Envelope>"),
        1);
    const std::vector<dtpConvDetail>& table = client().getConvList();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(text(table[0]), "OK|2|1|lt|\\<||nowrap");
    EXPECT_EQ(text(table[1]), "OK|2|3|i|||wrap");
    EXPECT_TRUE(alerts().empty());
}

struct LtCase {
    const char* what;
    std::vector<karnsim::Conversion> table;
    bool alert;
};
void PrintTo(const LtCase& c, std::ostream* out) {
    *out << c.what;
}

class ConvTableCheckTest : public ConvInterfaceTest, public ::testing::WithParamInterface<LtCase> {};

TEST_P(ConvTableCheckTest, TheFirstLtEntryMustStartWithAnEscapedLessThan) {
    serveTable(GetParam().table);
    client().checkConvTableSettings();
    EXPECT_EQ(ltAlerts(), GetParam().alert ? 1u : 0u);
    EXPECT_EQ(alerts().size(), ltAlerts()) << "nothing else is shown";
    if (GetParam().alert) {
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(alerts()[0].kind, AlertKind::Error);
        EXPECT_EQ(alerts()[0].message, kLtText) << "the text alone, without a detail";
        EXPECT_NE(logged().find(kLtText), std::string::npos) << "the alert is logged too";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ConvTableCheckTest,
    ::testing::Values(LtCase{"escaped", {conversion("gt", "\\>"), conversion("lt", "\\<")}, false},
                      LtCase{"escaped inside", {conversion("lt", "<0x003C>\\<x")}, false},
                      LtCase{"entity", {conversion("lt", "&lt;")}, true},
                      LtCase{"plain", {conversion("lt", "<")}, true},
                      LtCase{"no start text", {conversion("lt", std::nullopt, "\\<")}, true},
                      LtCase{"other case", {conversion("LT", "\\<")}, true},
                      LtCase{"absent", {conversion("gt", "\\>")}, true},
                      LtCase{"empty table", {}, true},
                      LtCase{"first of two good", {conversion("lt", "\\<"), conversion("lt", "&lt;")}, false},
                      LtCase{"first of two bad", {conversion("lt", "&lt;"), conversion("lt", "\\<")}, true}));

// A table refused on both asks is told once, as that refusal, and is not kept: it stays unread and
// empty, the check of its "lt" entry says nothing of a table it never saw, the reader that met the
// refusal is not asked for it again, and the next reader asks again and keeps the answer.
TEST_F(ConvInterfaceTest, ALoadRefusedOnBothAsksLeavesTheTableUnreadForTheNextReader) {
    server->faults().add(FaultTarget::operationNamed("getConvDetail"),
                         Fault::soapFault(karnsim::SoapVersion::Soap11, "", "table 100% broken"));
    const unsigned long failedBefore = facade().failedCalls();
    EXPECT_FALSE(client().loadCache());
    EXPECT_EQ(facade().failedCalls(), failedBefore + 1) << "counted once";
    EXPECT_TRUE(client().getConvList().empty());
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_NE(alerts()[0].message.find("The server refused the request."), std::string::npos) << alerts()[0].message;
    EXPECT_NE(alerts()[0].message.find("table 100% broken"), std::string::npos) << alerts()[0].message;
    EXPECT_EQ(loads(), 2u) << "asked again at once";

    EXPECT_TRUE(client().getConvList().empty());
    EXPECT_EQ(client().getConvDetail(L"lt").convStart, L"");
    client().checkConvTableSettings();
    EXPECT_EQ(loads(), 2u) << "not asked again by the reader that met the refusal";
    EXPECT_EQ(alerts().size(), 1u);
    EXPECT_EQ(ltAlerts(), 0u) << "a table not read is no table without the entry";

    server->faults().clear();
    {
        const dtpFailedRequests::Reading nextReader;
        EXPECT_EQ(client().getConvList().size(), 8u);
    }
    EXPECT_EQ(loads(), 3u);
    EXPECT_EQ(client().getConvDetail(L"lt").convStart, L"\\<");
    EXPECT_EQ(loads(), 3u) << "kept";
    EXPECT_EQ(alerts().size(), 1u);
}

// A table refused once, with the error status or a connection dropped, is asked again at once;
// answered then, it is read whole, nothing is told and no failure is counted: no reader went on
// without the answer.
TEST_F(ConvInterfaceTest, ALoadRefusedOnceIsAskedAgainAtOnceAndCountsNowhere) {
    for (const Fault& fault : {Fault::httpStatus(500), Fault::dropConnection()}) {
        facade().clearCache();
        const std::size_t loadsBefore = loads();
        const unsigned long failedBefore = facade().failedCalls();
        server->faults().add(FaultTarget::operationNamed("getConvDetail"), fault, 1);
        EXPECT_EQ(client().getConvList().size(), 8u);
        server->faults().clear();
        EXPECT_EQ(loads(), loadsBefore + 2);
        EXPECT_EQ(facade().failedCalls(), failedBefore);
        EXPECT_TRUE(alerts().empty()) << alerts().front().message;
    }
}

TEST_F(ConvInterfaceTest, WithoutACompleteLoginNothingIsSentAndTheTableStaysUnloaded) {
    logIn(serverURL(), conntest::kUser, "");
    EXPECT_TRUE(client().getConvList().empty());
    const dtpConvDetail& entry = client().getConvDetail(L"lt");
    EXPECT_EQ(text(entry), "|0|0||||wrap") << "the empty entry";
    EXPECT_EQ(server->requests().size(), 0u);
    EXPECT_TRUE(alerts().empty());

    logInToServer();  // credentials held without a clearing of the caches
    EXPECT_EQ(client().getConvList().size(), 8u) << "the next request loads";
    EXPECT_EQ(loads(), 1u);
}

TEST_F(ConvInterfaceTest, TheFacadesClearingReloadsOnceAndOtherSubjectsChangeNothing) {
    ASSERT_EQ(client().getConvList().size(), 8u);
    serveTable({conversion("lt", "\\<")});

    Subject other;
    client().update(&other);
    EXPECT_EQ(client().getConvList().size(), 8u);
    EXPECT_EQ(loads(), 1u);

    facade().clearCache();
    EXPECT_EQ(client().getConvList().size(), 1u);
    client().getConvList();
    client().getConvDetail(L"lt");
    EXPECT_EQ(loads(), 2u);
}

TEST_F(ConvInterfaceTest, ALookupAnswersTheFirstEntryOfThatName) {
    serveTable({conversion("sep", "first"), conversion("sep", "second")});
    EXPECT_EQ(client().getConvDetail(L"sep").convStart, L"first");
}

TEST_F(ConvInterfaceTest, AMissingNameKeepsThePreviousAnswerUntilTheTableIsReloaded) {
    EXPECT_EQ(text(client().getConvDetail(L"multisep")), "OK|1|7|multisep|, ||nowrap");
    EXPECT_EQ(text(client().getConvDetail(L"nosuch")), "OK|1|7|multisep|, ||nowrap");

    serveTable({conversion("lt", "\\<")});
    facade().clearCache();
    EXPECT_EQ(client().getConvDetail(L"multisep").convStart, L"")
        << "right after a reload the missing name answers the empty entry";
    EXPECT_EQ(text(client().getConvDetail(L"multisep")), "|0|0||||wrap");
    EXPECT_EQ(text(client().getConvDetail(L"lt")), "OK|1|0|lt|\\<||nowrap");
}

TEST_F(ConvInterfaceTest, ATableLoadedBeforeAnyLookupDoesNotAnswerTheOldLookup) {
    ASSERT_EQ(client().getConvDetail(L"multisep").convStart, L", ");
    serveTable({conversion("multisep", " / "), conversion("lt", "\\<")});
    facade().clearCache();
    client().checkConvTableSettings();  // as the login does, before anyone looks a name up
    EXPECT_EQ(client().getConvDetail(L"multisep").convStart, L" / ");

    serveTable({conversion("lt", "\\<")});
    facade().clearCache();
    client().getConvList();
    EXPECT_EQ(text(client().getConvDetail(L"multisep")), "|0|0||||wrap");
    EXPECT_EQ(loads(), 3u);
}

}  // namespace

}  // namespace dtpconvinterfacetest
