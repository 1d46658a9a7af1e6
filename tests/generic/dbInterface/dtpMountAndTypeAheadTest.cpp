// Mount settings and type-ahead search against karn-sim: no login sends nothing, the type-ahead
// request record, the conversion of mount replies (codes, defaults, section rules, downloads of
// mount assets), fault texts shown as they are, and type-ahead matches with their paths.

#include "generic/dbInterface/dtpObjectDetailAdaptor.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"
#include "tools/karn-sim/CatalogueFolder.h"

#include "karnWSStub.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace dtpmountandtypeaheadtest {

namespace {

using conntest::ServerConnectionFixture;
using karnsim::Fault;
using karnsim::FaultTarget;

// Talks to the client returned by it() against a simulated server that the fixture starts for each
// test, and checks both directions: the request text the server captured, and the structs the
// client built from the reply. Replies come from the sample catalogue or from a raw SOAP body
// queued as a fault for one call, which lets a test choose the exact codes on the wire. A test
// that expects traffic has to log in first. Alerts raised on the way are read back through the
// fixture. Two tests need no server and hand null or hand-built records straight to the adaptor.
dtpObjectRetrievalInterface& client() {
    return *dtpObjectRetrievalInterface::it();
}

// Pastes `result` in unescaped, so callers pass finished XML. `attributes` lands directly behind
// the word "result" and must begin with a space: " minPages=\"6\"" gives <result minPages="6">.
// The operation name forms the response element, so "typeAheadSearch" yields
// obj:typeAheadSearchResponse.
std::string answer(const std::string& operation, const std::string& result, const std::string& attributes = "") {
    return "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
           "<obj:" + operation + "Response xmlns:obj=\"urn:ObjectRetrievalWS\"><result" + attributes + ">" + result +
           "</result></obj:" + operation + "Response></e:Body></e:Envelope>";
}

// Only the section varies between tests. The context "EN" set here is the value the download test
// later expects to find on the asset request.
dtpMount::Request mountRequestFor(const std::wstring& section) {
    dtpMount::Request request;
    request.object = dtpKARNObjectRef(L"P-1001", L"Product");
    request.section = dtpKARNObjectRef(section, L"PublicationSection");
    request.version.context = dtpContextID(L"EN");
    request.version.workspace = dtpWorkspaceID(L"Main");
    return request;
}

// Leaves the search flags and searchBelow at their defaults, so a test sets just the member it
// examines.
dtpTypeAheadSearchParams typeAheadFor(const std::wstring& text) {
    dtpTypeAheadSearchParams parameters;
    parameters.searchText = text;
    parameters.context = dtpContextID(L"EN");
    parameters.workspace = dtpWorkspaceID(L"Main");
    parameters.resultLimit = 10;
    return parameters;
}

// The value of an attribute in the request body ("name=\"value\""), or "<absent>".
std::string attributeOf(const std::string& body, const std::string& name) {
    // The leading space and the trailing =" pin the whole name: for "asset" the key is ` asset="`,
    // which a longer attribute name starting or ending with "asset" does not match. The first hit
    // in the whole body counts, whichever element carries it.
    const std::string key = " " + name + "=\"";
    const std::size_t at = body.find(key);
    if (at == std::string::npos) return "<absent>";
    const std::size_t start = at + key.size();
    // Reads up to the next quote and decodes no entities, so expectations are compared with the
    // text exactly as it was sent.
    return body.substr(start, body.find('"', start) - start);
}

class MountAndTypeAheadTest : public ServerConnectionFixture {
protected:
    // Starts the server without logging in, because one test needs the logged-out state. The
    // others call logInToServer() themselves before their first request.
    void SetUp() override { startServer(); }

    // The sample catalogue whose asset content never travels inline, with the mount settings of
    // section "SEC-CAMP" mounting the asset IMG-1001.
    void startServerWithMountAsset() {
        // All edits have to be made on this loaded copy before the server starts, since the
        // catalogue is moved into the server below.
        karnsim::CatalogueLoad load = karnsim::loadCatalogue(conntest::kSampleCatalogue);
        // A fatal failure here only leaves this helper, but as it runs inside SetUp, GoogleTest
        // then skips the test body.
        ASSERT_TRUE(load.ok());
        load.catalogue.server.inlineAssetLimit = 1;
        // Guards against a sample catalogue in which the section is gone or has no infos; the
        // setup then fails here instead of as a puzzling missing download later.
        bool found = false;
        for (karnsim::MountSettings& settings : load.catalogue.mountSettings) {
            // Sections without infos are skipped because front() on an empty vector is undefined.
            if (settings.sectionID != "SEC-CAMP" || settings.infos.empty()) continue;
            settings.infos.front().mountObject = karnsim::AssetLink{"MountTemplate", "IMG-1001", "", std::nullopt};
            found = true;
        }
        ASSERT_TRUE(found);
        std::string error;
        server = karnsim::Server::start(std::move(load.catalogue), {}, error);
        ASSERT_TRUE(server) << error;
        logInToServer();
    }

    // The mount reply whose result record holds `content` with `attributes`, as the client reads it.
    dtpMount::Response mountReply(const std::string& content, const std::string& attributes = "") {
        // The count of 1 spends the canned reply on the call below, so a test can call this helper
        // repeatedly with different content. It needs a login first, as the request is otherwise
        // not sent. Passing true as the last argument rules out asset downloads.
        server->faults().add(FaultTarget::operationNamed("getMountSettings"),
                             Fault::rawBody(answer("getMountSettings", content, attributes)), 1);
        return client().getMountSettings(mountRequestFor(L"SEC-FOOT"), {}, true);
    }
};

TEST_F(MountAndTypeAheadTest, WithoutALoginNothingIsSentAndTheResultsAreEmpty) {
    const dtpMount::Response mount = client().getMountSettings(mountRequestFor(L"SEC-FOOT"), {}, false);
    // An empty status does not count as OK for the facade, so callers can tell this result from a
    // successful reply that has no infos. The minimum of 2 pages is the default of a freshly built
    // response.
    EXPECT_EQ(mount.status, L"");
    EXPECT_FALSE(conntest::facade().isOK(mount));
    EXPECT_EQ(mount.minPages, 2);
    EXPECT_TRUE(mount.infos.empty());
    EXPECT_TRUE(client().typeAheadSearch(typeAheadFor(L"ridge")).empty());
    // Counts requests of every operation, so an attempt to log in on the quiet would show up here
    // as well.
    EXPECT_EQ(server->requests().size(), 0u);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(MountAndTypeAheadTest, TypeAheadWithoutSearchBelowSendsBothIdentifiersEmpty) {
    logInToServer();
    client().typeAheadSearch(typeAheadFor(L"ridge"));
    const std::vector<karnsim::CapturedRequest> sent = server->requests().forOperation("typeAheadSearch");
    ASSERT_EQ(sent.size(), 1u);
    const std::string& body = sent[0].body;
    // attributeOf() gives "<absent>" for a missing attribute, so comparing with "" demands that
    // the attribute is sent, though empty.
    EXPECT_EQ(attributeOf(body, "searchUnderObjectTypeID"), "");
    // Both spellings are the same XML, so either is accepted; leaving the element out is not.
    const bool emptyElement = body.find("<searchUnderObjectID></searchUnderObjectID>") != std::string::npos ||
                              body.find("<searchUnderObjectID/>") != std::string::npos;
    EXPECT_TRUE(emptyElement) << body;
    EXPECT_EQ(attributeOf(body, "contextID"), "EN");
    EXPECT_EQ(attributeOf(body, "workspaceID"), "Main");
    EXPECT_EQ(attributeOf(body, "searchString"), "ridge");
    EXPECT_EQ(attributeOf(body, "resultLimit"), "10");
}

TEST_F(MountAndTypeAheadTest, TypeAheadSendsTheSearchBelowObject) {
    logInToServer();
    dtpTypeAheadSearchParams parameters = typeAheadFor(L"ridge");
    // The accented letter is one wide character here and must arrive as the two UTF-8 bytes C3 A9.
    // The type travels as an attribute and the ID as a child element, which is why the two are
    // checked in different ways.
    parameters.searchBelow = dtpKARNObjectRef(L"CL-\u00e9", L"Classification");
    client().typeAheadSearch(parameters);
    const std::vector<karnsim::CapturedRequest> sent = server->requests().forOperation("typeAheadSearch");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(attributeOf(sent[0].body, "searchUnderObjectTypeID"), "Classification");
    EXPECT_NE(sent[0].body.find("<searchUnderObjectID>CL-\xc3\xa9</searchUnderObjectID>"), std::string::npos)
        << sent[0].body;
}

TEST_F(MountAndTypeAheadTest, EachSearchFieldFlagGoesToItsOwnWireField) {
    logInToServer();
    // Listed in the order in which the fields must appear in the request, because the inner loop
    // below also checks positions.
    const std::vector<std::string> wireNames = {"product", "asset", "classification", "entity", "publishing",
                                                "attrGroup", "attribute", "reference", "tableType", "commercial"};
    // Runs parallel to wireNames: index i in both lists means the same field, for instance index 5
    // pairs attributeGroup with "attrGroup". A new flag has to go into both lists at the same
    // position.
    bool dtpTypeAheadSearchParams::*const flags[] = {
        &dtpTypeAheadSearchParams::product,    &dtpTypeAheadSearchParams::asset,
        &dtpTypeAheadSearchParams::classification, &dtpTypeAheadSearchParams::entity,
        &dtpTypeAheadSearchParams::publishing, &dtpTypeAheadSearchParams::attributeGroup,
        &dtpTypeAheadSearchParams::attribute,  &dtpTypeAheadSearchParams::reference,
        &dtpTypeAheadSearchParams::tableType,  &dtpTypeAheadSearchParams::commercial};
    // Sets one flag per round, so two swapped fields cannot hide each other. In round 2 only
    // "classification" may read "true", and the other nine must read "false".
    for (std::size_t set = 0; set < wireNames.size(); ++set) {
        dtpTypeAheadSearchParams parameters = typeAheadFor(L"x");
        parameters.*flags[set] = true;
        client().typeAheadSearch(parameters);
        const std::vector<karnsim::CapturedRequest> sent = server->requests().forOperation("typeAheadSearch");
        // The server keeps earlier requests, so round `set` sees set + 1 of them and the newest is
        // the last.
        ASSERT_EQ(sent.size(), set + 1);
        const std::string& body = sent.back().body;
        std::size_t previous = 0;
        for (std::size_t field = 0; field < wireNames.size(); ++field) {
            EXPECT_EQ(attributeOf(body, wireNames[field]), field == set ? "true" : "false")
                << "flag " << wireNames[set] << ", field " << wireNames[field];
            const std::size_t at = body.find(" " + wireNames[field] + "=\"");
            // Each field must start behind the one before it. A field that is missing altogether
            // is caught by the value check above, which then sees "<absent>".
            EXPECT_GT(at, previous) << wireNames[field] << " out of order";
            previous = at;
        }
    }
}

TEST_F(MountAndTypeAheadTest, TypeAheadMatchesComeInReplyOrderWithTheirPaths) {
    logInToServer();
    // The stray \x01 characters must vanish from type, ID and name: "Prod\x01uct" becomes
    // "Product" and "P-\x01" "2" becomes "P-2". That last literal is split because a hex escape
    // swallows all hex digits that follow, so "\x012" would be a single character.
    server->faults().add(
        FaultTarget::operationNamed("typeAheadSearch"),
        Fault::rawBody(answer("typeAheadSearch",
                              "<status>OK</status>"
                              "<matches><path objectTypeID=\"Classification\"><objectID>CL-1</objectID></path>"
                              "<path objectTypeID=\"Prod\x01uct\"><objectID>P-\x01" "2</objectID></path>"
                              "<name>Second\x01 boot</name><userType>UT-Boot</userType></matches>"
                              "<matches><name>First</name><userType></userType></matches>")),
        1);
    const std::vector<dtpTypeAheadSearchResult> matches = client().typeAheadSearch(typeAheadFor(L"b"));
    ASSERT_EQ(matches.size(), 2u);
    // The names run "Second", then "First", so sorting by name would break this test; the order of
    // the reply has to survive.
    EXPECT_EQ(matches[0].name, L"Second boot");
    EXPECT_EQ(matches[0].userType, L"UT-Boot");
    ASSERT_EQ(matches[0].path.size(), 2u);
    EXPECT_EQ(matches[0].path[0], dtpKARNObjectRef(L"CL-1", L"Classification"));
    EXPECT_EQ(matches[0].path[1], dtpKARNObjectRef(L"P-2", L"Product"));
    EXPECT_EQ(matches[1].name, L"First");
    // A match without path elements is kept, with an empty path.
    EXPECT_TRUE(matches[1].path.empty());
}

TEST_F(MountAndTypeAheadTest, TypeAheadFromTheCatalogueEndsEachPathAtTheMatch) {
    logInToServer();
    dtpTypeAheadSearchParams parameters = typeAheadFor(L"ridge");
    parameters.product = true;
    const std::vector<dtpTypeAheadSearchResult> matches = client().typeAheadSearch(parameters);
    // The lower-case search text finds "Ridge" and "Ridgeline" alike, so the simulator matches
    // without regard to case and also on the beginning of a word.
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].name, L"Ridge GTX hiking boot");
    EXPECT_EQ(matches[0].userType, L"UT-Boot");
    // Must be a fatal check, because back() on an empty path is undefined.
    ASSERT_FALSE(matches[0].path.empty());
    EXPECT_EQ(matches[0].path.back(), dtpKARNObjectRef(L"P-1001", L"Product"));
    EXPECT_EQ(matches[1].name, L"Ridgeline softshell");
    ASSERT_FALSE(matches[1].path.empty());
    EXPECT_EQ(matches[1].path.back(), dtpKARNObjectRef(L"P-1007", L"Product"));
}

TEST(TypeAheadConversion, ANullPathEntryKeepsAnEmptyReferenceInItsPlace) {
    obj__ObjectRef first;
    first.objectID = "A";
    first.objectTypeID = "T";
    obj__ObjectRef last;
    last.objectID = "B";
    last.objectTypeID = "T";
    obj__TypeAheadMatch match;
    // The path holds pointers to the local records above, which therefore have to live until
    // convert() has returned.
    match.path = {&first, nullptr, &last};
    match.name = "n";
    const dtpTypeAheadSearchResult result = dtpObjectDetailAdaptor::convert(&match);
    ASSERT_EQ(result.path.size(), 3u);
    EXPECT_EQ(result.path[0].objectID, L"A");
    // Dropping the null entry would move "B" from index 2 to index 1 and change the depth of the
    // path, so an empty reference holds its place.
    EXPECT_TRUE(result.path[1].empty());
    EXPECT_EQ(result.path[2].objectID, L"B");
    EXPECT_TRUE(dtpObjectDetailAdaptor::convert(static_cast<const obj__TypeAheadMatch*>(nullptr)).path.empty());
}

TEST_F(MountAndTypeAheadTest, MountSettingsFromTheCatalogueAreConverted) {
    logInToServer();
    dtpMount::Request request = mountRequestFor(L"SEC-FOOT");
    request.pageNumber = 7;
    const dtpMount::Response response = client().getMountSettings(request, {}, false);
    EXPECT_EQ(response.status, L"OK");
    // The left spread of 0 equals the default and proves little by itself; the right spread of 1
    // and the side of 2 differ from their defaults and so must come from the catalogue.
    EXPECT_EQ(response.leftSpread, 0);
    EXPECT_EQ(response.rightSpread, 1);
    EXPECT_EQ(response.minPages, 2);
    EXPECT_EQ(static_cast<int>(response.justify), 1);
    EXPECT_EQ(response.endOfSectionPageSide, 2);
    ASSERT_EQ(response.infos.size(), 1u);
    const dtpMount::Info& info = response.infos[0];
    EXPECT_EQ(info.mountType, 1);
    EXPECT_EQ(static_cast<int>(info.position), 1);
    EXPECT_EQ(info.gap, 6);
    EXPECT_EQ(info.gapMethod, 1);
    // Column handling is the wire code plus one, so 2 stands for a wire value of 1; the test with
    // the canned codes below fixes this mapping.
    EXPECT_EQ(info.columnHandling, 2);
    EXPECT_EQ(info.minFirstSplitSize, 72);
    EXPECT_EQ(info.minLastSplitSize, 36);
    const std::vector<karnsim::CapturedRequest> sent = server->requests().forOperation("getMountSettings");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("SEC-FOOT"), std::string::npos);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(MountAndTypeAheadTest, MountCodesAreMappedAndAbsentMembersKeepTheirDefaults) {
    logInToServer();
    // Three records cover the code mappings. Mount option 0 becomes type 3, while 1 and 2 stay as
    // they are. Position 8 and gap method 5 are out of range and fall back to 0, whereas 7 and 2
    // are taken. Column handling is 1 when absent, and otherwise 1 becomes 2 and 2 becomes 3.
    // "Pro\x01" is a literal of its own because the "d" that follows is a hex digit.
    const dtpMount::Response response = mountReply(
        "<value mountOption=\"0\" mountPosition=\"8\" overrideGapCalcMethod=\"5\" objectTypeID=\"Pro\x01" "duct\">"
        "<objectID>P-9</objectID></value>"
        "<value mountOption=\"2\" mountPosition=\"7\" mountGap=\"3.5\" overrideGapCalcMethod=\"2\" overrideGap=\"4\""
        " objectTypeID=\"Product\" columnHandlingModel=\"2\" balanceGap=\"1.5\" minFirstSplitSize=\"20\""
        " minLastSplitSize=\"10\"><scriptEventHandler>first</scriptEventHandler>"
        "<scriptEventHandler></scriptEventHandler><scriptEventHandler>second</scriptEventHandler></value>"
        "<value mountOption=\"1\" mountPosition=\"0\" overrideGapCalcMethod=\"1\" objectTypeID=\"\""
        " columnHandlingModel=\"1\"/>",
        " justifyOption=\"5\" continuationNotesPosition=\"3\"");
    // The canned reply has no status element, which leaves the text empty without making the
    // client discard the infos.
    EXPECT_EQ(response.status, L"");
    EXPECT_EQ(response.leftSpread, 0);
    EXPECT_EQ(response.rightSpread, 0);
    EXPECT_EQ(response.continuationNotesSpread, 0);
    // The wire carries 3 here and 5 for justify. Both are unknown codes and become 0, while the
    // next test shows that 1 and 2 are accepted.
    EXPECT_EQ(static_cast<int>(response.continuationNotesPosition), 0);
    EXPECT_EQ(static_cast<int>(response.justify), 0);
    EXPECT_EQ(response.minPages, 2);
    EXPECT_EQ(response.endOfSectionPageSide, 0);
    EXPECT_EQ(response.docSectionID, L"");
    ASSERT_EQ(response.infos.size(), 3u);

    const dtpMount::Info& noMount = response.infos[0];
    EXPECT_EQ(noMount.mountType, 3);
    EXPECT_EQ(noMount.toString(), L"NO MOUNT");
    // The \x01 inside the type name has been removed; otherwise this comparison would fail.
    EXPECT_EQ(noMount.object, dtpKARNObjectRef(L"P-9", L"Product"));
    EXPECT_EQ(static_cast<int>(noMount.position), 0);
    EXPECT_EQ(noMount.gap, 0);
    EXPECT_EQ(noMount.gapMethod, 0);
    EXPECT_EQ(noMount.overrideGap, 0);
    EXPECT_EQ(noMount.columnHandling, 1);
    EXPECT_EQ(noMount.balanceGap, 0);
    EXPECT_EQ(noMount.minFirstSplitSize, 0);
    EXPECT_EQ(noMount.minLastSplitSize, 0);
    EXPECT_TRUE(noMount.scripts.empty());
    EXPECT_TRUE(noMount.mountObject.name.empty());
    EXPECT_EQ(noMount.getCachedDoc(), nullptr);

    const dtpMount::Info& full = response.infos[1];
    EXPECT_EQ(full.mountType, 2);
    EXPECT_EQ(static_cast<int>(full.position), 7);
    EXPECT_EQ(full.gap, 3.5);
    EXPECT_EQ(full.gapMethod, 2);
    EXPECT_EQ(full.overrideGap, 4);
    EXPECT_EQ(full.columnHandling, 3);
    EXPECT_EQ(full.balanceGap, 1.5);
    EXPECT_EQ(full.minFirstSplitSize, 20);
    EXPECT_EQ(full.minLastSplitSize, 10);
    // The empty handler between the two is dropped, and the others keep their order.
    EXPECT_EQ(full.scripts, (std::vector<std::wstring>{L"first", L"second"}));
    // This record names a type but no object ID, and a reference with only one half counts as
    // empty.
    EXPECT_TRUE(full.object.empty());

    EXPECT_EQ(response.infos[2].mountType, 1);
    EXPECT_EQ(response.infos[2].columnHandling, 2);
}

TEST_F(MountAndTypeAheadTest, MountReplyMembersPresentOnTheWireAreTaken) {
    logInToServer();
    // The numbers 3, 4, 5 and 6 all differ, so two members filled from each other's attribute
    // would be noticed.
    const dtpMount::Response response =
        mountReply("<status>St\x01" "atus</status>",
                   " pubTemplateSpreadForLeftPage=\"3\" pubTemplateSpreadForRightPage=\"4\" continuationNotesSpread=\"5\""
                   " continuationNotesPosition=\"1\" minPages=\"6\" justifyOption=\"2\" docStoreSectionID=\"DS-1\"");
    // The status is decoded, not cleaned.
    EXPECT_EQ(response.status, L"St\x01" L"atus");
    EXPECT_EQ(response.leftSpread, 3);
    EXPECT_EQ(response.rightSpread, 4);
    EXPECT_EQ(response.continuationNotesSpread, 5);
    EXPECT_EQ(static_cast<int>(response.continuationNotesPosition), 1);
    EXPECT_EQ(response.minPages, 6);
    EXPECT_EQ(static_cast<int>(response.justify), 2);
    EXPECT_EQ(response.docSectionID, L"DS-1");
}

TEST_F(MountAndTypeAheadTest, SectionEndPageSideFollowsTheLastRuleAndReportsIllegalActions) {
    logInToServer();
    struct Case {
        std::string rules;
        int side;
        std::string report;  // empty: no report
    };
    // Builds one rule element. Strings built from several calls become several rules in the same
    // reply, in call order.
    const auto rule = [](const std::string& name, const std::string& action) {
        return "<sectionRules><ruleName>" + name + "</ruleName><ruleAction>" + action + "</ruleAction></sectionRules>";
    };
    // An action is read as a leading number: " +1 page" gives 1 and "left" gives 0. Then 0 maps to
    // side 1 and 1 to side 2, while other numbers leave side 0 and raise a report. The 20-digit
    // value does not fit a 64-bit integer and must be reported, not wrapped. "9%s" shows that the
    // action text is not used as a format string. With two matching rules the last one wins, other
    // rule names change nothing, and the name is case-sensitive.
    const std::vector<Case> cases = {
        {rule("SectionEndPageSide", "0"), 1, ""},
        {rule("SectionEndPageSide", "1"), 2, ""},
        {rule("SectionEndPageSide", " +1 page"), 2, ""},
        {rule("SectionEndPageSide", "left"), 1, ""},
        {rule("SectionEndPageSide", "7"), 0, "dtpMount::Response illegal ruleAction(7) for ruleName(SectionEndPageSide)"},
        {rule("SectionEndPageSide", "9%s"), 0,
         "dtpMount::Response illegal ruleAction(9%s) for ruleName(SectionEndPageSide)"},
        {rule("SectionEndPageSide", "99999999999999999999"), 0,
         "dtpMount::Response illegal ruleAction(99999999999999999999) for ruleName(SectionEndPageSide)"},
        {rule("SectionEndPageSide", "1") + rule("SectionEndPageSide", "0"), 1, ""},
        {rule("SectionEndPageSide", "1") + rule("KeepTogether", "0"), 2, ""},
        {rule("sectionendpageside", "1"), 0, ""},
    };
    for (const Case& c : cases) {
        // Alerts pile up over the whole loop, so this count marks where those of the current case
        // begin.
        const std::size_t before = alerts().size();
        const dtpMount::Response response = mountReply("<status>OK</status>" + c.rules);
        EXPECT_EQ(response.endOfSectionPageSide, c.side) << c.rules;
        // Kept in a named vector because both iterators below must come from the same one.
        const std::vector<std::string> all = alertMessages();
        const std::vector<std::string> messages(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        if (c.report.empty()) {
            EXPECT_TRUE(messages.empty()) << c.rules;
        } else {
            ASSERT_EQ(messages.size(), 1u) << c.rules;
            EXPECT_NE(messages[0].find(c.report), std::string::npos) << messages[0];
        }
    }
}

TEST(MountConversion, ANullMountRecordGivesTheEmptyResponse) {
    // The casts select the overload: both convert() functions called in this test take the same
    // trailing arguments, so a bare nullptr would be ambiguous.
    const dtpMount::Response response = dtpObjectDetailAdaptor::convert(
        static_cast<const obj__MountResponse*>(nullptr), dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), false);
    EXPECT_EQ(response.status, L"");
    EXPECT_EQ(response.minPages, 2);
    EXPECT_TRUE(response.infos.empty());
    const dtpMount::Info info = dtpObjectDetailAdaptor::convert(static_cast<const obj__MountInfo*>(nullptr),
                                                                dtpContextID(), dtpWorkspaceID(), false);
    // A null record leaves mount type 0, which differs from the 3 that an explicit "no mount" code
    // produces.
    EXPECT_EQ(info.mountType, 0);
    EXPECT_EQ(info.columnHandling, 1);
}

class MountAssetDownloadTest : public MountAndTypeAheadTest {
protected:
    // Replaces the inherited SetUp without calling it, so only the server with the edited
    // catalogue is started, and the login is already done when a test begins.
    void SetUp() override { startServerWithMountAsset(); }
};

TEST_F(MountAssetDownloadTest, AssetsMarkedForDownloadAreFetchedOnlyWhenDownloadsAreAllowed) {
    // The round with downloads forbidden runs first, so its empty content cannot be blamed on the
    // other round.
    for (const bool noContentDownload : {true, false}) {
        // Requests of the earlier round stay recorded, so each round compares with its own
        // starting count.
        const std::size_t before = server->requests().forPath("/IntegrationAPI/assetdownload").size();
        const dtpMount::Response response =
            client().getMountSettings(mountRequestFor(L"SEC-CAMP"), {}, noContentDownload);
        ASSERT_EQ(response.infos.size(), 1u);
        const dtpAssetDetail& asset = response.infos[0].mountObject;
        // The link to the asset is delivered in both rounds; only its content depends on the flag.
        EXPECT_EQ(asset.object.objectID, L"IMG-1001");
        const std::vector<karnsim::CapturedRequest> downloads = server->requests().forPath("/IntegrationAPI/assetdownload");
        if (noContentDownload) {
            EXPECT_EQ(downloads.size(), before);
            EXPECT_TRUE(asset.content.empty());
        } else {
            ASSERT_EQ(downloads.size(), before + 1);
            EXPECT_EQ(downloads.back().status, 200);
            // The mount request's version gives the context and workspace of the download.
            const auto* context = downloads.back().field("contextID");
            ASSERT_NE(context, nullptr);
            EXPECT_EQ(context->value, "EN");
            // Makes sure that begin() + 4 below stays inside the content.
            ASSERT_GT(asset.content.size(), 4u);
            // These four bytes open every PNG file, so real image data arrived and not, say, an
            // error page.
            EXPECT_EQ(std::string(asset.content.begin(), asset.content.begin() + 4), "\x89PNG");
        }
    }
}

TEST_F(MountAndTypeAheadTest, AFaultTextIsReportedUnchangedAndGivesTheEmptyResult) {
    logInToServer();
    // Each fault is tied to its own operation and used once. The percent signs would be altered or
    // lost if the server's text were passed on as a format string.
    server->faults().add(FaultTarget::operationNamed("getMountSettings"),
                         Fault::soapFault(karnsim::SoapVersion::Soap11, "", "mount broken %s %d"), 1);
    server->faults().add(FaultTarget::operationNamed("typeAheadSearch"),
                         Fault::soapFault(karnsim::SoapVersion::Soap11, "", "search broken %s"), 1);
    const dtpMount::Response mount = client().getMountSettings(mountRequestFor(L"SEC-FOOT"), {}, false);
    EXPECT_EQ(mount.status, L"");
    EXPECT_TRUE(mount.infos.empty());
    EXPECT_TRUE(client().typeAheadSearch(typeAheadFor(L"ridge")).empty());
    const std::vector<std::string> messages = alertMessages();
    // One alert per failed call, in call order: the mount request first, then the search.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("The server refused the request."), std::string::npos);
    EXPECT_NE(messages[0].find("mount broken %s %d"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("search broken %s"), std::string::npos) << messages[1];
}

TEST_F(MountAndTypeAheadTest, AReplyWithoutItsResultGivesTheEmptyResultSilently) {
    logInToServer();
    // Written by hand because answer() always puts a result element inside the response, and here
    // exactly that element has to be missing.
    const std::string empty = "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
                              "<obj:getMountSettingsResponse xmlns:obj=\"urn:ObjectRetrievalWS\"/></e:Body></e:Envelope>";
    server->faults().add(FaultTarget::operationNamed("getMountSettings"), Fault::rawBody(empty), 1);
    const dtpMount::Response mount = client().getMountSettings(mountRequestFor(L"SEC-FOOT"), {}, false);
    EXPECT_EQ(mount.status, L"");
    // Unlike a fault, a well-formed reply without a result raises no alert, so the caller can only
    // notice it by the empty status.
    EXPECT_TRUE(alerts().empty());
}

}  // namespace

}  // namespace dtpmountandtypeaheadtest
