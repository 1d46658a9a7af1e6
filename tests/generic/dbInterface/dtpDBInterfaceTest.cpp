/*
 * Exercises the database facade: how object types and status strings are judged, what it answers
 * without a login, and how its workspace and context lists are fetched, kept, refused and dropped.
 * The kind and status cases need no server; the others use a fixture on which a test starts a
 * simulated server and logs in when it needs them. Fetching is judged by the server's own request
 * log, so an answer from the cache and one asked again can be told apart even when their values
 * agree.
 */
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpFailedRequests.h"

#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpServiceResult.h"

#include "ServerConnectionFixture.h"

namespace dtpdbinterfacetest {

namespace {

using conntest::facade;
using karnsim::Fault;
using karnsim::FaultTarget;
using karnsim::SoapVersion;

class dtpDBInterfaceTest : public conntest::ServerConnectionFixture {
protected:
    // Counts what reached the server, so a request the facade repeats by itself counts twice. It
    // reads through server, which is why the tests call startServer() first.
    std::size_t calls(const char* operation) const { return server->requests().forOperation(operation).size(); }
};

// Counts the facade's notices.
class CacheHolder : public Observer {
public:
    void update(Subject* subject) override {
        ++updates;
        lastSubject = subject;
    }
    int updates = 0;
    Subject* lastSubject = nullptr;
};

}  // namespace

TEST(dtpDBInterfaceKindsTest, TheObjectTypeDecidesTheKindExactly) {
    struct Case {
        const wchar_t* type;
        int kind;
    };
    // The last four rows pin the exactness: a lower-case initial, a trailing blank, an empty type
    // and an unlisted type all give -1 instead of a near match.
    const Case cases[] = {
        {L"Product", 1}, {L"Asset", 2}, {L"Version", 8}, {L"Classification", 3},
        {L"product", -1}, {L"Product ", -1}, {L"", -1}, {L"Planned Page", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dtpDBInterface::it()->getObjectTypeKind(dtpKARNObjectRef(L"X1", c.type)), c.kind) << c.type;
    }
}

TEST(dtpDBInterfaceKindsTest, OnlyTheExactStatusOKIsSuccess) {
    EXPECT_TRUE(dtpDBInterface::it()->isOK(dtpServiceResult(L"OK")));
    for (const wchar_t* status : {L"ok", L" OK", L"OK ", L"", L"Unknown object P-9"}) {
        EXPECT_FALSE(dtpDBInterface::it()->isOK(dtpServiceResult(status))) << status;
    }
    EXPECT_EQ(dtpDBInterface::getOKString(), L"OK");
    EXPECT_EQ(dtpDBInterface::getMainWorkspaceID().id, L"Main");
    // Compares addresses, not values: both calls must hand out the same object.
    EXPECT_EQ(&dtpDBInterface::getMainWorkspaceID(), &dtpDBInterface::getMainWorkspaceID());
}

TEST_F(dtpDBInterfaceTest, WithoutALoginNothingIsAskedOfTheServer) {
    startServer();
    EXPECT_FALSE(facade().isConnected());
    const dtpUserDetail& none = facade().getUserDetail();
    EXPECT_TRUE(none.userName.empty() && none.password.empty() && none.serverURL.empty() && none.proxyHost.empty());
    EXPECT_EQ(none.proxyPort, 0);

    // The lookups answer empty and leave both loaded flags down, so an empty list met before the
    // login is not taken for a fetched one.
    EXPECT_EQ(facade().getWorkspaceName(dtpWorkspaceID(L"Main")), L"");
    EXPECT_EQ(facade().getContextName(dtpContextID(L"EN")), L"");
    EXPECT_TRUE(facade().getWorkspaceDetail().empty());
    EXPECT_FALSE(facade().workspacesLoaded);
    EXPECT_FALSE(facade().contextsLoaded);
    EXPECT_TRUE(server->requests().all().empty());
}

TEST_F(dtpDBInterfaceTest, ListsAreFetchedOncePerClearCache) {
    startServer();
    logInToServer();
    EXPECT_TRUE(facade().isConnected());

    EXPECT_EQ(facade().getWorkspaceName(dtpWorkspaceID(L"Main")), L"Main");
    // An unknown ID is answered from the list already held; the single request counted below
    // covers this miss too.
    EXPECT_EQ(facade().getWorkspaceName(dtpWorkspaceID(L"Elsewhere")), L"");
    ASSERT_EQ(facade().getWorkspaceDetail().size(), 1u);
    EXPECT_EQ(facade().getWorkspaceDetail()[0].toString(), L"dtpWorkspaceDetail(OK, Main, Main)");
    EXPECT_EQ(facade().getContextName(dtpContextID(L"EN")), L"English");
    ASSERT_EQ(facade().getContextDetail().size(), 2u);
    EXPECT_EQ(facade().getContextDetail()[0].toString(), L"dtpContextDetail(OK, EN, English)");
    EXPECT_EQ(facade().getContextDetail()[1].toString(), L"dtpContextDetail(OK, DE, German)");
    EXPECT_EQ(calls("getWorkspaceList"), 1u);
    EXPECT_EQ(calls("getContextList"), 1u);

    // Clearing only drops the lists and their flags. The next read fetches, and only the list it
    // needs: workspaces go from one request to two while contexts stay at one.
    facade().clearCache();
    EXPECT_FALSE(facade().workspacesLoaded);
    EXPECT_TRUE(facade().workspaces.empty());
    EXPECT_FALSE(facade().contextsLoaded);
    EXPECT_TRUE(facade().contexts.empty());
    EXPECT_EQ(facade().getWorkspaceName(dtpWorkspaceID(L"Main")), L"Main");
    EXPECT_EQ(calls("getWorkspaceList"), 2u);
    EXPECT_EQ(calls("getContextList"), 1u) << "the context list waits for its first use";
}

// A list refused on both asks is told once and not kept: unread and empty, not asked again by the
// reader that met the refusal, asked again by the next reader. Refused once, it is asked again at
// once and tells nothing.
TEST_F(dtpDBInterfaceTest, ARefusedListIsToldOnceAndLeftUnreadForTheNextReader) {
    startServer();
    logInToServer();
    // Two faults, because one read asks a refused list again at once and so uses up both. With a
    // single fault the second ask would be answered, as with the context list further down.
    server->faults().add(FaultTarget::operationNamed("getWorkspaceList"),
                         Fault::soapFault(SoapVersion::Soap11, "SOAP-ENV:Server", "50% done"), 2);

    EXPECT_TRUE(facade().getWorkspaceDetail().empty());
    EXPECT_FALSE(facade().workspacesLoaded);
    ASSERT_EQ(alerts().size(), 1u);
    // The server's text passes unchanged, in words naming the operation and the address; the log
    // keeps the transport's text.
    EXPECT_EQ(alerts()[0].message,
              "The server refused the request. 50% done (getWorkspaceList at " + server->url() + ")");
    EXPECT_NE(logged().find("SOAP FAULT: SOAP-ENV:Server 50% done"), std::string::npos) << logged();
    // Both faults are spent, so a third request would succeed. The empty name and the unchanged
    // count show that this reader did not ask.
    EXPECT_EQ(facade().getWorkspaceName(dtpWorkspaceID(L"Main")), L"");
    EXPECT_EQ(calls("getWorkspaceList"), 2u);

    {
        // Makes the reads in this block those of another reader for as long as it lives, which
        // lets the refused list be requested a third time.
        const dtpFailedRequests::Reading nextReader;
        EXPECT_EQ(facade().getWorkspaceName(dtpWorkspaceID(L"Main")), L"Main");
    }
    EXPECT_TRUE(facade().workspacesLoaded);
    EXPECT_EQ(calls("getWorkspaceList"), 3u);

    // One dropped connection costs a second request but no notice: the one alert still counted is
    // that of the workspace list.
    server->faults().add(FaultTarget::operationNamed("getContextList"), Fault::dropConnection(), 1);
    EXPECT_EQ(facade().getContextName(dtpContextID(L"EN")), L"English");
    EXPECT_EQ(calls("getContextList"), 2u);
    EXPECT_EQ(alerts().size(), 1u);
}

TEST_F(dtpDBInterfaceTest, ClearCacheTellsEveryObserverAndForgetsThoseThatLeft) {
    CacheHolder first;
    first.addSubject(&facade());
    {
        CacheHolder second;
        second.addSubject(&facade());
        // Added twice on purpose; the single update below shows that a repeated registration
        // brings no second notice.
        second.addSubject(&facade());
        facade().clearCache();
        EXPECT_EQ(second.updates, 1);
        EXPECT_EQ(second.lastSubject, &facade());
    }
    // The second holder is already destroyed here, so the facade must have dropped it by now. The
    // first has been told once while both lived and once here, hence two.
    facade().clearCache();
    EXPECT_EQ(first.updates, 2);
    EXPECT_EQ(first.lastSubject, &facade());
    first.removeSubject(&facade());
    facade().clearCache();
    EXPECT_EQ(first.updates, 2);
}

}  // namespace dtpdbinterfacetest
