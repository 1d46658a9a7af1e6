// Conversion of object-retrieval replies: canned replies from karn-sim read by the retrieval
// client (statuses, text cleaning, term values, the filing of related objects, plan cells,
// tables, table-mount answers), and the edit-date and text-list rules.

#include "generic/dbInterface/dtpObjectDetailAdaptor.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpobjectdetailadaptortest {

namespace {

using conntest::ServerConnectionFixture;
using karnsim::Fault;
using karnsim::FaultTarget;

// Wraps `result` in the SOAP envelope of a reply to `operation`, whose name becomes the Response
// element. Nothing is escaped, so `result` must already be well-formed XML. `attributes` is placed
// directly behind the tag name and must start with a blank, as in " action=\"9\"". The xsi prefix
// is declared here so that a result can mark an element with xsi:nil.
std::string answer(const std::string& operation, const std::string& result, const std::string& attributes = "") {
    return "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><e:Body>"
           "<obj:" + operation + "Response xmlns:obj=\"urn:ObjectRetrievalWS\"><result" + attributes + ">" + result +
           "</result></obj:" + operation + "Response></e:Body></e:Envelope>";
}

// Display context, version and plan stay empty. Where a test answers with a canned reply, the
// converted values come from that reply, so the id passed here does not affect them.
dtpObjectDetailRequest requestFor(const std::wstring& id) {
    return dtpObjectDetailRequest(dtpWorkspaceID(L"Main"), dtpContextID(L"EN"), dtpKARNObjectRef(id, L"Product"),
                                  dtpContextID(), L"", L"");
}

// Sends canned XML through the real retrieval client, so a test covers the reading of the reply as
// well as its conversion. The two aliases below give plan and table tests a suite name of their
// own on the same fixture.
class ObjectDetailConversion : public ServerConnectionFixture {
protected:
    // The server has to be running before the login, and the tests' retrieval calls come after
    // both.
    void SetUp() override {
        startServer();
        logInToServer();
    }
    // The converted objects of a getObjectList reply whose result holds `values`.
    std::vector<dtpObjectDetail> objectsOf(const std::string& values) {
        // The canned reply must be in place before the call is made. It is added with a count of
        // 1, so a test that converts several objects adds a reply for each call.
        server->faults().add(FaultTarget::operationNamed("getObjectList"), Fault::rawBody(answer("getObjectList", values)), 1);
        return dtpObjectRetrievalInterface::it()->getObjectDetail(std::vector<dtpObjectDetailRequest>{requestFor(L"P-1")});
    }
    // For replies with exactly one value. If the call fails and the list is empty, the failure is
    // recorded and a default object returned, because front() on an empty vector is undefined.
    // EXPECT is used since a fatal ASSERT can only stand in a function returning void.
    dtpObjectDetail objectOf(const std::string& content) {
        std::vector<dtpObjectDetail> objects = objectsOf("<value>" + content + "</value>");
        EXPECT_EQ(objects.size(), 1u);
        return objects.empty() ? dtpObjectDetail() : objects.front();
    }
};
using PlanConversion = ObjectDetailConversion;
using TableConversion = ObjectDetailConversion;

TEST_F(ObjectDetailConversion, EmptyStatusStaysEmptyWhileANullRecordIsOK) {
    EXPECT_EQ(objectOf("<status></status>").status, L"");
    // The cast gives the null pointer a record type, by which the overload of convert is chosen.
    EXPECT_EQ(dtpObjectDetailAdaptor::convert(static_cast<const obj__ObjectDetail*>(nullptr)).status, L"OK");
}

TEST_F(ObjectDetailConversion, CleanedFieldsLoseControlOneDecodedFieldsKeepIt) {
    // The literal is split after \x01 in "v\x01" "al" because a hex escape takes in every hex
    // digit that follows, and the "a" would become part of it. The other escapes are followed by
    // characters that are no hex digits (".", "-", "<") and need no split.
    const dtpObjectDetail detail = objectOf(
        "<status>OK</status><assets><name>pic\x01.png</name><referenceType>R</referenceType><refObjectID>A</refObjectID>"
        "</assets><attributes><attribID>A\x01-1</attribID><attribValue></attribValue><attribValue>v\x01" "al</attribValue>"
        "<attribValue></attribValue></attributes><name>N\x01</name>");
    // The object's name is the field that keeps the control character; the asset name, attribute
    // id and attribute value below lose it.
    EXPECT_EQ(detail.name, L"N\x01");
    ASSERT_EQ(detail.assets.size(), 1u);
    EXPECT_EQ(detail.assets[0].name, L"pic.png");
    ASSERT_EQ(detail.attributeValues.size(), 1u);
    EXPECT_EQ(detail.attributeValues[0].attribID.id, L"A-1");
    // Three attribValue elements were sent. The empty ones before and after are dropped, and
    // "v\x01al" is left as the single value "val".
    EXPECT_EQ(detail.attributeValues[0].values, std::vector<std::wstring>{L"val"});
}

TEST_F(ObjectDetailConversion, TermValuesGiveOneValuePerEntry) {
    const dtpObjectDetail detail = objectOf(
        "<status>OK</status>"
        "<attributes termItem=\"2\"><attribID>PRICE</attribID><termValues number=\"1\"><value>9.90</value></termValues>"
        "<termValues number=\"2\"><value>12.50</value></termValues></attributes>"
        "<attributes><attribID>PLAIN</attribID><attribValue>x</attribValue></attributes>");
    // PRICE carries two termValues and so gives two entries, PLAIN gives one: 2 + 1 = 3. Each
    // PRICE entry takes its priceNumber from the number attribute, while termItem, which belongs
    // to the whole attribute, arrives as termProperty. Without termItem the property is 0.
    ASSERT_EQ(detail.attributeValues.size(), 3u);
    EXPECT_EQ(detail.attributeValues[0].attribID.priceNumber, 1);
    EXPECT_EQ(detail.attributeValues[0].attribID.termProperty, 2);
    EXPECT_EQ(detail.attributeValues[0].values, std::vector<std::wstring>{L"9.90"});
    EXPECT_EQ(detail.attributeValues[1].attribID.priceNumber, 2);
    EXPECT_EQ(detail.attributeValues[1].values, std::vector<std::wstring>{L"12.50"});
    EXPECT_EQ(detail.attributeValues[2].attribID.termProperty, 0);
    EXPECT_EQ(detail.attributeValues[2].values, std::vector<std::wstring>{L"x"});
}

TEST_F(ObjectDetailConversion, RelatedObjectsAreFiledBySourceAndNodeFilterInReplyOrder) {
    // The status of each related object serves as its label: c for those without a refTypeID, r
    // for those with one. The last object comes in a refObjects element instead of objectDetail,
    // yet has the same key as r1.
    const dtpObjectDetail detail = objectOf(
        "<status>OK</status>"
        "<objectDetail><status>c1</status><nodeFilter>F</nodeFilter></objectDetail>"
        "<objectDetail><status>r1</status><refTypeID>R</refTypeID><nodeFilter>F</nodeFilter></objectDetail>"
        "<objectDetail><status>c2</status></objectDetail>"
        "<refObjects><status>r2</status><refTypeID>R</refTypeID><nodeFilter>F</nodeFilter></refObjects>");
    // Lists the labels filed under one key. It uses find because operator[] is not available on
    // the const detail; a missing key gives an empty list and so a plain comparison failure.
    const auto statuses = [&](const dtpAttribID::SourceRefID& key) {
        std::vector<std::wstring> result;
        const auto found = detail.relatedObjects.find(key);
        if (found != detail.relatedObjects.end())
            for (const dtpObjectDetail& object : found->second) result.push_back(object.status);
        return result;
    };
    // Both source elements feed the same list, with r1 from objectDetail ahead of r2 from
    // refObjects.
    EXPECT_EQ(statuses({L"R", L"F"}), (std::vector<std::wstring>{L"r1", L"r2"}));
    // An object without a refTypeID is filed under the pseudo children attribute, still separated
    // by node filter.
    EXPECT_EQ(statuses({L"varel.pseudoChildrenAttribID", L"F"}), std::vector<std::wstring>{L"c1"});
    EXPECT_EQ(statuses({L"varel.pseudoChildrenAttribID", L""}), std::vector<std::wstring>{L"c2"});
    // Only c2 counts as a child here: c1 has the same source, but its node filter F puts it under
    // another key.
    ASSERT_EQ(detail.getChildren().size(), 1u);
}

TEST(ObjectEditDate, Parses) {
    // The expected values are the raw contents of the std::tm. Month is the number in the text
    // (January is 1) and year is the full year, unlike the C convention of months from 0 and years
    // since 1900, so the result cannot be handed to mktime or strftime as it stands.
    struct Case {
        const char* text;
        int day, month, year, hour, minute, second;
    };
    // A short year has 2000 added: 15 gives 2015, and an unread year of 0 gives 2000, which is why
    // "garbage" ends there. In the last case the year is held at -2147483648 and the addition
    // gives -2147481648; the time after it is not read. In "  7 .8." the blank stands directly
    // behind the 7, where the separator is expected, so the reading ends with month 0.
    const Case cases[] = {
        {"1.2.15 3:4:5", 1, 2, 2015, 3, 4, 5},
        {"31/12/1999 23:59:58", 31, 12, 1999, 23, 59, 58},
        {"15.01.2024 09:30:00", 15, 1, 2024, 9, 30, 0},
        {"", 0, 0, 2000, 0, 0, 0},
        {"garbage", 0, 0, 2000, 0, 0, 0},
        // Read as a stream reads numbers: blanks before a number skipped, a signed number,
        // a number beyond an int's range its bound, and the reading ends at the first field
        // that is no number or at the end of the text.
        {"15.01.2024", 15, 1, 2024, 0, 0, 0},
        {"  7 .8.\t+1999  10:11:12 ", 7, 0, 2000, 0, 0, 0},
        {"1.2.3x4:5:6", 1, 2, 2003, 0, 0, 0},
        {"1.2.2024 3:-4:5x", 1, 2, 2024, 3, -4, 5},
        {"99999999999.1.2020 1:2:3", 2147483647, 0, 2000, 0, 0, 0},
        {"2.3.-2147483649 4:5:6", 2, 3, -2147481648, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::tm date = dtpObjectDetailAdaptor::parseEditDate(c.text);
        EXPECT_EQ(date.tm_mday, c.day) << c.text;
        EXPECT_EQ(date.tm_mon, c.month) << c.text;
        EXPECT_EQ(date.tm_year, c.year) << c.text;
        EXPECT_EQ(date.tm_hour, c.hour) << c.text;
        EXPECT_EQ(date.tm_min, c.minute) << c.text;
        EXPECT_EQ(date.tm_sec, c.second) << c.text;
    }
}

TEST_F(ObjectDetailConversion, AnAssetMarkedForDownloadTakesTheDownloadedContent) {
    // The asset carries both inline content and the download mark, so the test shows which of them
    // wins. Its sizeString is not a plain number, and that alone must not fail the call.
    const dtpObjectDetail detail = objectOf(
        "<status>OK</status><contextID>EN</contextID><workspaceID>Main</workspaceID>"
        "<assets needsDownload=\"true\" sizeString=\"12ab\" refObjectTypeID=\"Asset\"><name>a</name>"
        "<referenceType>R</referenceType><refObjectID>IMG-1001</refObjectID><content>aGkh</content></assets>");
    ASSERT_EQ(detail.assets.size(), 1u);
    // The conversion itself makes the second request: one marked asset, one download. The status
    // check prints the response body, so a refused download explains itself.
    const std::vector<karnsim::CapturedRequest> downloads = server->requests().forPath("/IntegrationAPI/assetdownload");
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].status, 200) << downloads[0].body;
    // The inline content is only four characters long, so more than 8 bytes cannot have come from
    // it. The size must also be known before the next line reads four bytes from the start.
    ASSERT_GT(detail.assets[0].content.size(), 8u);
    // These are the first four bytes of the PNG signature. The escape ends at the "P", which is no
    // hex digit.
    EXPECT_EQ(std::string(detail.assets[0].content.begin(), detail.assets[0].content.begin() + 4), "\x89PNG");
}

// The reply without its asset is not the server's answer: the call fails as a whole, whether
// the download failed or brought fewer bytes than the reply announced.
TEST_F(ObjectDetailConversion, AFailedOrCutShortAssetDownloadFailsTheCall) {
    // In the first case the download is answered with 404 and no size is announced. In the second
    // it is not disturbed, but the reply announces 1000000 bytes, more than arrive.
    const struct {
        const char* what;
        bool failDownload;
        const char* size;
    } cases[] = {{"failed download", true, ""}, {"cut short", false, " sizeString=\"1000000\""}};
    for (const auto& c : cases) {
        if (c.failDownload) {
            // This fault is for the download path only. The getObjectList reply that leads to the
            // download is added by objectsOf, so both are in place when the call starts.
            server->faults().add(FaultTarget::pathNamed("/IntegrationAPI/assetdownload"),
                                 Fault::httpStatus(404, "not here"), 1);
        }
        // Counter and alerts are compared with their values before the call, because the first
        // case has already raised both when the second one runs.
        const unsigned long failedBefore = dtpObjectRetrievalInterface::failedCalls();
        const std::size_t alertsBefore = alerts().size();
        const std::vector<dtpObjectDetail> objects = objectsOf(
            std::string("<value><status>OK</status><assets needsDownload=\"true\" refObjectTypeID=\"Asset\"") +
            c.size + "><name>a</name><referenceType>R</referenceType><refObjectID>IMG-1001</refObjectID></assets></value>");
        // The whole list is empty; the object is not returned with its asset left out.
        EXPECT_TRUE(objects.empty()) << c.what;
        EXPECT_EQ(dtpObjectRetrievalInterface::failedCalls(), failedBefore + 1) << c.what;
        // Shown like any other failed server call, not only logged.
        EXPECT_EQ(alerts().size(), alertsBefore + 1) << c.what;
    }
}

TEST_F(ObjectDetailConversion, NullAssetEntriesAreSkippedInEveryAssetList) {
    // X stands for the element name, which differs between the lists. A nil entry comes first,
    // followed by a real one, so a list that kept the nil entry would have size 2 and an unnamed
    // asset in front.
    const std::string assets = "<X xsi:nil=\"true\"/><X><name>a.jpg</name><referenceType>R</referenceType>"
                               "<refObjectID>A</refObjectID></X>";
    const auto listOf = [&](const std::string& name) {
        std::string list = assets;
        // Replaces the X in all three tags. The search resumes at the spot just replaced, so the
        // name itself must contain no capital X, or the loop would find it again and not end. The
        // rest of the template has none either.
        for (std::size_t at = list.find("X"); at != std::string::npos; at = list.find("X", at)) list.replace(at, 1, name);
        return list;
    };
    // The same two entries are placed in the object's assets, in an attribute's assetReferences
    // and in those of a table cell's reference.
    const dtpObjectDetail detail = objectOf(
        "<status>OK</status>" + listOf("assets") +
        "<attributes><attribID>IMG</attribID>" + listOf("assetReferences") + "</attributes>"
        "<tables><tableType>T</tableType><rows keepWithNext=\"false\"><cells rowSpan=\"1\" colSpan=\"1\" vjust=\"0\" "
        "rotation=\"0\" storyDirection=\"0\" imageScale=\"0\"><content>c</content><references startPos=\"0\" "
        "endPos=\"1\"><attribID>IMG</attribID>" + listOf("assetReferences") + "</references></cells></rows></tables>");
    // A failed ASSERT leaves only this lambda, so the remaining lists are still checked; `where`
    // tells which one failed.
    const auto expectOnlyTheNamedAsset = [](const std::vector<dtpAssetDetail>& list, const char* where) {
        ASSERT_EQ(list.size(), 1u) << where;
        EXPECT_EQ(list[0].name, L"a.jpg") << where;
    };
    expectOnlyTheNamedAsset(detail.assets, "object assets");
    ASSERT_EQ(detail.attributeValues.size(), 1u);
    expectOnlyTheNamedAsset(detail.attributeValues[0].assetReferences, "attribute value");
    ASSERT_EQ(detail.tables.size(), 1u);
    ASSERT_EQ(detail.tables[0].rows.size(), 1u);
    ASSERT_EQ(detail.tables[0].rows[0].cells.size(), 1u);
    ASSERT_EQ(detail.tables[0].rows[0].cells[0].references.size(), 1u);
    expectOnlyTheNamedAsset(detail.tables[0].rows[0].cells[0].references[0].assetReferences, "cell reference");
}

TEST_F(PlanConversion, CellModesTwoAndThreeAreSwapped) {
    const dtpObjectDetail detail = objectOf(
        "<status>OK</status><pagePlan width=\"1\" height=\"2\" documentPageCount=\"2\" "
        "pubTemplateSpreadIndexForLeftPage=\"1\" pubTemplateSpreadIndexForRightPage=\"1\"><status>OK</status>"
        "<cells l=\"0\" t=\"0\" r=\"1\" b=\"1\" mode=\"2\" noteStatus=\"true\"/>"
        "<cells l=\"0\" t=\"0\" r=\"1\" b=\"1\" mode=\"3\" noteStatus=\"true\"/>"
        "<cells l=\"0\" t=\"0\" r=\"1\" b=\"1\" mode=\"7\"/></pagePlan>");
    // Sent as 2, 3 and 7, the modes arrive as 3, 2 and 0, so a mode outside the known ones falls
    // back to 0. noteStatus was sent as true for the first two cells but survives only in the one
    // whose converted mode is 2.
    const auto& cells = detail.pagePlan.cellAreas;
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].mode, 3);
    EXPECT_FALSE(cells[0].noteStatus);
    EXPECT_EQ(cells[1].mode, 2);
    EXPECT_TRUE(cells[1].noteStatus);
    EXPECT_EQ(cells[2].mode, 0);
    // An absent publication template still has its type and counts as empty.
    EXPECT_EQ(detail.pagePlan.publicationTemplate.objectTypeID, L"DTPDocument");
    EXPECT_TRUE(detail.pagePlan.publicationTemplate.empty());
}

TEST_F(PlanConversion, PriceVariantsKeepTheirNestedVariants) {
    // The variants are nested three deep: market, outer, inner. Only the innermost has a version
    // id, and its control character shows that text cleaning reaches that depth too. The literal
    // is split before the 9, which would otherwise be read as part of the hex escape.
    const dtpObjectDetail detail = objectOf(
        "<status>OK</status><pagePlan width=\"1\" height=\"2\" documentPageCount=\"2\" "
        "pubTemplateSpreadIndexForLeftPage=\"1\" pubTemplateSpreadIndexForRightPage=\"1\"><status>OK</status>"
        "<planVariants><name>market</name><versionObjectID/><contextID/>"
        "<priceVariants><name>outer</name><versionObjectID/><contextID/>"
        "<priceVariants><name>inner</name><versionObjectID>V\x01" "9</versionObjectID><contextID/><info/></priceVariants>"
        "<info/></priceVariants><info/></planVariants></pagePlan>");
    ASSERT_EQ(detail.pagePlan.variants.size(), 1u);
    const dtpPagePlan::Variant& market = detail.pagePlan.variants[0];
    ASSERT_EQ(market.priceVariants.size(), 1u);
    EXPECT_EQ(market.priceVariants[0].name, L"outer");
    ASSERT_EQ(market.priceVariants[0].priceVariants.size(), 1u);
    EXPECT_EQ(market.priceVariants[0].priceVariants[0].name, L"inner");
    EXPECT_EQ(market.priceVariants[0].priceVariants[0].versionObjectID, L"V9");
}

TEST_F(PlanConversion, PlanStatesMapOneToGoodThreeToServerAndTheRestToBad) {
    server->faults().add(
        FaultTarget::operationNamed("getPlanState"),
        Fault::rawBody(answer("getPlanState",
                              "<status>OK</status><elements state=\"1\"><pageNumber>1</pageNumber></elements>"
                              "<elements state=\"3\"><pageNumber>2</pageNumber></elements>"
                              "<elements state=\"2\"><pageNumber>3</pageNumber></elements>"
                              "<elements state=\"0\"><pageNumber>4</pageNumber></elements>"
                              "<elements><pageNumber>5</pageNumber></elements>")),
        1);
    const std::vector<dtpPagePlanState> states =
        dtpObjectRetrievalInterface::it()->getPagePlanState(dtpKARNObjectRef(L"S1", L"Publication Section"), L"D7", {});
    ASSERT_EQ(states.size(), 5u);
    // In page order for the sent states 1, 3, 2, 0 and none. Page 5 has no state attribute at all
    // and counts as bad, just like an unknown number.
    const int expected[] = {dtpPagePlanState::PlanOK, dtpPagePlanState::PlanServer, dtpPagePlanState::PlanBad,
                            dtpPagePlanState::PlanBad, dtpPagePlanState::PlanBad};
    for (std::size_t i = 0; i < states.size(); ++i) {
        // Pages were sent as 1 to 5, so this also proves that the reply order is kept.
        EXPECT_EQ(states[i].pageNumber, static_cast<int>(i) + 1);
        EXPECT_EQ(states[i].state, expected[i]) << "page " << i + 1;
    }
}

TEST_F(TableConversion, MountPluginTablesHaveOnlyBodyRowsAndCellsAlwaysAReference) {
    // The first cell has a rowSpan of 0, a control character in its content and no references
    // element. The rows have types 1 and 99, and the table names a mountPlugin.
    const dtpObjectDetail detail = objectOf(
        "<status>OK</status><tables><tableType>T</tableType>"
        "<rows keepWithNext=\"false\" type=\"1\"><cells rowSpan=\"0\" colSpan=\"2\" vjust=\"0\" rotation=\"0\" "
        "storyDirection=\"0\" imageScale=\"0\"><content>c\x01</content></cells></rows>"
        "<rows keepWithNext=\"false\" type=\"99\"/><mountPlugin>P</mountPlugin>"
        "<strokeDrawingOrder>2</strokeDrawingOrder><includeRulesInWidth>true</includeRulesInWidth></tables>");
    ASSERT_EQ(detail.tables.size(), 1u);
    const dtpTable& table = detail.tables[0];
    ASSERT_EQ(table.rows.size(), 2u);
    // Neither type 1 nor 99 has any influence on the row kind in this table.
    EXPECT_EQ(table.rows[0].rowKind, dtpTable::Row::Body);
    EXPECT_EQ(table.rows[1].rowKind, dtpTable::Row::Body);
    ASSERT_EQ(table.rows[0].cells.size(), 1u);
    const dtpTable::Row::Cell& cell = table.rows[0].cells[0];
    // A span of 0 is raised to 1, while the colSpan of 2 is passed on unchanged.
    EXPECT_EQ(cell.rowSpan, 1);
    EXPECT_EQ(cell.columnSpan, 2);
    EXPECT_EQ(cell.content, L"c");
    // No reference was sent, so the conversion supplies one. Code that handles such a cell can
    // rely on having a reference to work with.
    EXPECT_EQ(cell.references.size(), 1u);
    EXPECT_EQ(table.strokeDrawingOrder, 2);
}

TEST_F(ObjectDetailConversion, TableMountActionsZeroToFiveAreCopied) {
    for (int action = 0; action <= 5; ++action) {
        // Each pass adds its own reply for the one tableMount call that follows.
        server->faults().add(FaultTarget::operationNamed("tableMount"),
                             Fault::rawBody(answer("tableMount", "<state>fine</state>",
                                                   " action=\"" + std::to_string(action) + "\"")),
                             1);
        const dtpTableMount::Response response =
            dtpObjectRetrievalInterface::it()->tableMounted(requestFor(L"P-1"), dtpTableMount::Request());
        EXPECT_EQ(response.action, action);
        // For these actions the status is OK, and the server's text "fine" does not appear in it.
        EXPECT_EQ(response.status, L"OK") << "action " << action;
    }
}

TEST_F(ObjectDetailConversion, ATableMountActionOutsideTheKnownOnesFailsWithTheServerText) {
    server->faults().add(FaultTarget::operationNamed("tableMount"),
                         Fault::rawBody(answer("tableMount", "<state>table too wide</state>", " action=\"9\"")),
                         1);
    const dtpTableMount::Response response =
        dtpObjectRetrievalInterface::it()->tableMounted(requestFor(L"P-1"), dtpTableMount::Request());
    // The unknown action 9 becomes 6, one past the copied range of 0 to 5, and the status carries
    // the server's state text instead of OK.
    EXPECT_EQ(response.action, 6);
    EXPECT_EQ(response.status, L"table too wide");
    // A null table-mount response gives an empty status, whereas a null object record is converted
    // to OK.
    EXPECT_EQ(dtpObjectDetailAdaptor::convert(static_cast<const obj__TableMountedResponse*>(nullptr), dtpContextID(),
                                              dtpWorkspaceID())
                  .status,
              L"");
}

TEST(ObjectTextConversion, TextListsDropEmptyTextsAndCleanTheOthers) {
    // Only the middle text remains, without its control character. The literal is split because
    // "b" is a hex digit and would be drawn into the escape.
    EXPECT_EQ(dtpObjectDetailAdaptor::convertTextList({"", "a\x01" "b", ""}), std::vector<std::wstring>{L"ab"});
}

}  // namespace

}  // namespace dtpobjectdetailadaptortest
