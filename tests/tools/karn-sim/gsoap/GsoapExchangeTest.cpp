// Generated gSOAP server code behind the karn-sim dispatcher, driven through the in-memory
// exchange, and a generated gSOAP client calling it over real HTTP.

#include "probeWorkspaceWSProxy.h"
#include "probeWorkspaceWSService.h"

#include "tools/karn-sim/Base64.h"
#include "tools/karn-sim/Server.h"
#include "tools/karn-sim/SoapMemoryExchange.h"

#include "WorkspaceWS.nsmap"

#include <gtest/gtest.h>

namespace {

// The generated service, answering from the server's catalogue.
class WorkspaceService : public probe::WorkspaceWSService {
public:
    // Both gSOAP modes, input and output, are set to UTF-8, so the std::string members carry UTF-8
    // bytes. The state is held by reference and must outlive the service.
    explicit WorkspaceService(karnsim::ServerState& state)
        : WorkspaceWSService(SOAP_C_UTFSTRING, SOAP_C_UTFSTRING), fState(state)
    {
    }

    // Reached through serve() once the request has been parsed. The returned code decides the
    // answer: SOAP_OK sends the response, a fault code sends the fault stored in the context.
    int getWorkspaceList(probe::workspace__UserDetail* in0, probe::workspace__getWorkspaceListResponse& response) override
    {
        // The parameter is a pointer and may be null when the request leaves it out. The user name
        // "refuse" selects the fault path.
        if (in0 != nullptr && in0->userName == "refuse") {
            return soap_senderfault("Refused by the service", "<reason>probe</reason>");
        }
        // Objects made by the soap_new functions belong to the soap context, so nothing here is
        // deleted by hand; they must last until the response is written, and destroy() releases
        // them afterwards.
        response.result = probe::soap_new_workspace__WorkspaceDetailArray(soap);
        fState.catalogue.read([&](const karnsim::Catalogue& catalogue) {
            for (const karnsim::Workspace& workspace : catalogue.workspaces) {
                auto* detail = probe::soap_new_workspace__WorkspaceDetail(soap);
                detail->terminated = workspace.terminated;
                detail->workspaceID = workspace.id;
                detail->name = workspace.name;
                detail->status = workspace.status;
                response.result->value.push_back(detail);
            }
            return 0;
        });
        return SOAP_OK;
    }

private:
    karnsim::ServerState& fState;
};

// Each test gets its own server, so a catalogue change or a captured request in one test does not
// show up in another.
class KarnSimGsoapExchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        fServer = karnsim::Server::start(std::filesystem::path(KARN_SIM_SAMPLE_CATALOGUE), {}, error);
        ASSERT_TRUE(fServer) << error;
        fServer->soap().handleService("WorkspaceWS", [](const karnsim::SoapCall& call) {
            // A new service per call keeps one call's soap context, with its fault and
            // allocations, apart from the next.
            WorkspaceService service(call.state);
            karnsim::SoapReply reply =
                karnsim::serveInMemory(service.soap, call.envelope, [&] { return service.serve(); });
            // Releases what the operation allocated in the context, so it has to come after
            // serveInMemory has produced the reply.
            service.destroy();
            return reply;
        });
    }

    std::string endpoint() const { return fServer->url() + "/IntegrationAPI/WorkspaceWS"; }

    std::unique_ptr<karnsim::Server> fServer;
};

TEST_F(KarnSimGsoapExchange, GeneratedClientReadsTheGeneratedServicesAnswer)
{
    probe::WorkspaceWSProxy proxy(SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING);
    probe::workspace__UserDetail credentials;
    credentials.userName = "editor";
    credentials.password = karnsim::encodeBase64(std::string_view("karn-demo"));
    for (int call = 0; call < 2; ++call) {  // the second call reuses the kept-alive connection
        // Declared inside the loop because destroy() at the end of each pass frees the objects
        // that result points to.
        probe::workspace__getWorkspaceListResponse response;
        ASSERT_EQ(proxy.getWorkspaceList(endpoint().c_str(), nullptr, &credentials, response), SOAP_OK)
            << (proxy.soap_fault_string() ? proxy.soap_fault_string() : "");
        ASSERT_NE(response.result, nullptr);
        ASSERT_EQ(response.result->value.size(), 1u);
        EXPECT_EQ(response.result->value[0]->workspaceID, "Main");
        EXPECT_EQ(response.result->value[0]->status, "OK");
        proxy.destroy();
    }
    const auto captured = fServer->requests().forOperation("getWorkspaceList");
    ASSERT_EQ(captured.size(), 2u);
    EXPECT_EQ(captured[0].service, "WorkspaceWS");
    // The password comes first because the members are written in the order the class declares
    // them, and without a prefix because the schema form is unqualified.
    EXPECT_NE(captured[0].body.find("<in0><password>"), std::string::npos);
    EXPECT_EQ(captured[0].user, "editor");
}

TEST_F(KarnSimGsoapExchange, AFaultOfTheGeneratedServiceReachesTheClient)
{
    // The server accepts only catalogue users, so the refusal inside the service needs one.
    fServer->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        catalogue.users.push_back({"refuse", "pw"});
    });
    probe::WorkspaceWSProxy proxy(SOAP_C_UTFSTRING);
    probe::workspace__UserDetail credentials;
    credentials.userName = "refuse";
    credentials.password = karnsim::encodeBase64(std::string_view("pw"));
    probe::workspace__getWorkspaceListResponse response;
    // The sender fault raised in getWorkspaceList arrives as the client runtime's code for a fault
    // blamed on the caller, while the HTTP status checked below is 500.
    EXPECT_EQ(proxy.getWorkspaceList(endpoint().c_str(), nullptr, &credentials, response), SOAP_CLI_FAULT);
    ASSERT_NE(proxy.soap_fault_string(), nullptr);
    EXPECT_STREQ(proxy.soap_fault_string(), "Refused by the service");
    EXPECT_EQ(fServer->requests().all().back().status, 500);
    proxy.destroy();
}

TEST_F(KarnSimGsoapExchange, WrongPasswordNeverReachesTheService)
{
    probe::WorkspaceWSProxy proxy(SOAP_C_UTFSTRING);
    probe::workspace__UserDetail credentials;
    credentials.userName = "editor";
    credentials.password = karnsim::encodeBase64(std::string_view("wrong"));
    probe::workspace__getWorkspaceListResponse response;
    // The fault text checked below is not one that WorkspaceService writes: the server answers
    // before the handler runs, and the response keeps its null result.
    EXPECT_NE(proxy.getWorkspaceList(endpoint().c_str(), nullptr, &credentials, response), SOAP_OK);
    EXPECT_EQ(response.result, nullptr);
    ASSERT_NE(proxy.soap_fault_string(), nullptr);
    EXPECT_STREQ(proxy.soap_fault_string(), "Authentication failed");
    proxy.destroy();
}

}  // namespace
