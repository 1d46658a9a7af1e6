// The table type client against karn-sim: the request's three identifiers, reply order, the
// reply's status carried by every entry and never judged, skipped absent entries, faults and
// incomplete logins; and the text forms of a table type.

#include "generic/dbInterface/dtpTableTypeInterface.h"
#include "tests/generic/dbInterface/DumpedText.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <string>
#include <vector>

namespace dtptabletypeinterfacetest {

namespace {

using karnsim::Fault;
using karnsim::FaultTarget;

const dtpContextID kEnglish(L"EN");
const dtpWorkspaceID kMain(L"Main");

// The group flag is appended because toString() leaves it out, so one comparison of vectors checks
// the count, order, status, identifier, name and kind of the entries.
std::vector<std::wstring> texts(const std::vector<dtpTableTypeDetail>& types) {
    std::vector<std::wstring> result;
    for (const dtpTableTypeDetail& type : types) {
        result.push_back(type.toString() + (type.isGroup ? L" group" : L""));
    }
    return result;
}

// The text of the request body's element, or "<absent>".
std::string elementOf(const std::string& body, const std::string& name) {
    // Only a tag written without attributes is found. The text begins name.size() + 2 characters
    // on, past the name and its two brackets: for "parentID" that is 10 characters after the
    // opening bracket.
    const std::size_t start = body.find("<" + name + ">");
    if (start == std::string::npos) return body.find("<" + name + "/>") != std::string::npos ? "" : "<absent>";
    const std::size_t from = start + name.size() + 2;
    return body.substr(from, body.find("</" + name + ">", from) - from);
}

class TableTypeInterfaceTest : public conntest::ServerConnectionFixture {
protected:
    void SetUp() override {
        startServer();
        logInToServer();
    }
    std::vector<dtpTableTypeDetail> list(const std::wstring& parent, const dtpContextID& context = kEnglish) {
        return dtpTableTypeInterface::it()->getTableTypeList(context, kMain, parent);
    }
    std::vector<karnsim::CapturedRequest> calls() const { return server->requests().forOperation("getList"); }
};

TEST_F(TableTypeInterfaceTest, TheTypesBelowAParentComeInReplyOrder) {
    EXPECT_EQ(texts(list(L"")), std::vector<std::wstring>{L"dtpTableTypeDetail(OK, TT-Sheets, Data sheets) group"});
    const std::vector<dtpTableTypeDetail> types = list(L"TT-Sheets");
    EXPECT_EQ(texts(types), (std::vector<std::wstring>{L"dtpTableTypeDetail(OK, TT-SizeChart, Size chart)",
                                                       L"dtpTableTypeDetail(OK, TT-TechData, Technical data)",
                                                       L"dtpTableTypeDetail(OK, TT-PackSheets, Packing sheets) group"}));
    ASSERT_FALSE(types.empty());
    EXPECT_TRUE(types[0].id.isSimpleAttribID());

    // The vector is held in a local because body below refers into it; a reference into the
    // temporary that calls() returns would dangle.
    const std::vector<karnsim::CapturedRequest> requests = calls();
    ASSERT_EQ(requests.size(), 2u);
    const std::string& body = requests[1].body;
    EXPECT_EQ(elementOf(body, "parentID"), "TT-Sheets") << body;
    EXPECT_EQ(elementOf(body, "contextID"), "EN") << body;
    EXPECT_EQ(elementOf(body, "workspaceID"), "Main") << body;
    // Positions give the order of the elements. An element that is missing would have position
    // npos, the largest value, so it is the elementOf() checks above that prove all three present.
    EXPECT_LT(body.find("<parentID>"), body.find("<contextID>")) << body;
    EXPECT_LT(body.find("<contextID>"), body.find("<workspaceID>")) << body;
    EXPECT_TRUE(alerts().empty());
}

TEST_F(TableTypeInterfaceTest, AStatusThatIsNotOKIsHandedOnWithoutAReport) {
    EXPECT_TRUE(list(L"TT-Sheets", dtpContextID(L"XX")).empty()) << "karn-sim lists nothing for an unknown context";

    // One made-up reply, used up by the next getList call. Its middle value is nil, and its status
    // follows the values it applies to. The literal is split after \x9f because a hexadecimal
    // escape takes in as many hex digits as follow, and the e of "en" is one.
    server->faults().add(
        FaultTarget::operationNamed("getList"),
        Fault::rawBody("<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\""
                       " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><e:Body>"
                       "<tableType:getListResponse xmlns:tableType=\"urn:TableTypeWS\"><result>"
                       "<value><id>T1</id><name>Prices</name><isGroup>false</isGroup></value>"
                       "<value xsi:nil=\"true\"/>"
                       "<value><id>T3</id><name>Gr\xc3\xb6\xc3\x9f" "en</name><isGroup>true</isGroup></value>"
                       "<status>Partly locked</status>"
                       "</result></tableType:getListResponse></e:Body></e:Envelope>"),
        1);
    // Three values give two entries: the nil one is dropped without a gap, and the reply's single
    // status is copied into both that remain.
    EXPECT_EQ(texts(list(L"")), (std::vector<std::wstring>{L"dtpTableTypeDetail(Partly locked, T1, Prices)",
                                                          L"dtpTableTypeDetail(Partly locked, T3, Gr\u00f6\u00dfen) group"}));
    EXPECT_TRUE(alerts().empty());
}

TEST_F(TableTypeInterfaceTest, AFaultIsReportedOnceWithItsText) {
    // The percent sign shows that the text is not used as a format: printf would read "% g" as a
    // conversion and lose it.
    server->faults().add(FaultTarget::operationNamed("getList"),
                         Fault::soapFault(karnsim::SoapVersion::Soap11, "", "types 50% gone"), 1);
    EXPECT_TRUE(list(L"").empty());
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_NE(alerts()[0].message.find("The server refused the request."), std::string::npos) << alerts()[0].message;
    EXPECT_NE(alerts()[0].message.find("types 50% gone"), std::string::npos) << alerts()[0].message;
    // The fault was added for one call only, so this one reaches karn-sim's own data, whose top
    // level holds the single group TT-Sheets.
    EXPECT_EQ(list(L"").size(), 1u) << "nothing is kept: the next call asks again";
}

TEST_F(TableTypeInterfaceTest, WithoutACompleteLoginNothingIsSent) {
    // Each user lacks one part: first the password, then the user name, then the server address.
    // The objects only carry these three values to logIn().
    for (const dtpUserDetail& user : {dtpUserDetail(conntest::kUser, "", serverURL(), L"", 0, L"", ""),
                                      dtpUserDetail(L"", conntest::stored(conntest::kPassword), serverURL(), L"", 0,
                                                    L"", ""),
                                      dtpUserDetail(conntest::kUser, conntest::stored(conntest::kPassword), L"", L"",
                                                    0, L"", "")}) {
        logIn(user.serverURL, user.userName, user.password);
        EXPECT_TRUE(list(L"").empty());
    }
    forgetLogin();
    EXPECT_TRUE(list(L"").empty());
    EXPECT_EQ(server->requests().size(), 0u);
    EXPECT_TRUE(alerts().empty());
}

TEST(TableTypeDetailTest, TextFormsNameStatusIdentifierAndName) {
    // The group flag is set here and yet appears in neither text, which is why texts() adds it
    // itself.
    const dtpTableTypeDetail detail(L"OK", dtpAttribID(L"T1"), L"Prices", true);
    EXPECT_EQ(detail.toString(), L"dtpTableTypeDetail(OK, T1, Prices)");
    EXPECT_EQ(dumpedText(detail), "dtpTableTypeDetail(OK, T1, Prices)\n");
}

}  // namespace

}  // namespace dtptabletypeinterfacetest
