/*
 * Posts hand-built SOAP requests over plain HTTP to the fixture's sample server and checks the
 * status, the reply text and what the server recorded about the request. Some tests swap the
 * built-in answers for their own handlers through fServer->soap(), while others leave the sample
 * services in place. The newest entry of fServer->requests() belongs to the call just made, so it
 * has to be read before another request is sent. Credential and envelope errors are expected as
 * status 500 with a fault in the body, so the tests look into the text to tell one refusal from
 * another.
 */
#include "SampleServerFixture.h"

#include <atomic>

namespace karnsim::test::serversoaptest {
namespace {

using KarnSimServerSoap = SampleServer;

TEST_F(KarnSimServerSoap, EveryOperationOfEveryServiceReachesTheDispatcher)
{
    fServer->soap().clear();  // without the services, every operation reaches the fallback
    size_t operations = 0;
    for (const ServiceInfo& service : karnServices()) {
        for (const std::string& operation : service.operations) {
            ++operations;
            const HttpResult result = soap(service.name, operation);
            EXPECT_EQ(result.status, 500) << service.name << " " << operation;
            // Status 500 alone would also fit a login fault. Only this text, with both names in
            // it, shows that the dispatcher resolved the pair and then found nobody to answer it.
            EXPECT_NE(result.body.find("Operation " + operation + " of " + service.name + " is not implemented"),
                      std::string::npos)
                << result.body;
            const CapturedRequest captured = fServer->requests().all().back();
            EXPECT_EQ(captured.service, service.name);
            EXPECT_EQ(captured.operation, operation);
            EXPECT_EQ(captured.user, kUser);
            EXPECT_EQ(captured.path, "/IntegrationAPI/" + service.name);
        }
    }
    // The fixed totals keep the loops from passing on an empty or shortened service table. A new
    // service or operation has to be counted here too.
    EXPECT_EQ(karnServices().size(), 12u);
    EXPECT_EQ(operations, 35u);
}

TEST_F(KarnSimServerSoap, HandlersGetTheCallAndAnswerIt)
{
    std::string seenEnvelope;
    fServer->soap().handleOperation("ContextWS", "getContextList", [&](const SoapCall& call) {
        seenEnvelope = call.envelope;
        EXPECT_EQ(call.service, "ContextWS");
        EXPECT_EQ(call.userName, kUser);
        // The count comes from the server's own catalogue through call.state, so the 2 expected
        // below shows that a handler can reach the live data and not only the envelope.
        const size_t contexts = call.state.catalogue.read([](const Catalogue& c) { return c.contexts.size(); });
        return SoapReply{200, "text/xml; charset=utf-8", "<reply contexts=\"" + std::to_string(contexts) + "\"/>"};
    });
    // Registered for the service as a whole. The operation is named only by the request, and the
    // op attribute in the reply shows that the handler is told which one was called.
    fServer->soap().handleService("ConvWS", [](const SoapCall& call) {
        return SoapReply{200, "text/xml; charset=utf-8", "<service op=\"" + std::string(call.operation) + "\"/>"};
    });

    HttpResult result = soap("ContextWS", "getContextList");
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, "<reply contexts=\"2\"/>");
    EXPECT_EQ(result.header("Content-Type"), "text/xml; charset=utf-8");
    // The handler must see the posted body unchanged, which is also what the request log keeps.
    EXPECT_EQ(seenEnvelope, fServer->requests().all().back().body);

    result = soap("ConvWS", "getConvDetail", kUser, kPassword, "<format>InDesign</format>");
    EXPECT_EQ(result.body, "<service op=\"getConvDetail\"/>");
}

TEST_F(KarnSimServerSoap, WrongCredentialsGetAFaultAndNeverReachAHandler)
{
    // Both handlers add to this one counter. It is atomic because a handler need not run on the
    // test's thread.
    std::atomic<int> calls{0};
    fServer->soap().handleService("WorkspaceWS", [&](const SoapCall&) {
        ++calls;
        return SoapReply{200, "text/xml", "<data/>"};
    });
    fServer->soap().handleService("VersionWS", [&](const SoapCall&) {
        ++calls;
        return SoapReply{200, "text/xml", "<data/>"};
    });
    struct Case {
        const char* service;
        const char* operation;
        const char* user;
        const char* password;
    };
    // A wrong password, an unknown user, no credentials at all, and a password one letter short,
    // which a comparison by prefix would let through.
    for (const Case& c : {Case{"WorkspaceWS", "getWorkspaceList", "editor", "wrong"},
                          Case{"WorkspaceWS", "getWorkspaceList", "nobody", "karn-demo"},
                          Case{"WorkspaceWS", "getWorkspaceList", "", ""},
                          Case{"VersionWS", "getMapping", "editor", "karn-dem"}}) {
        const HttpResult result = soap(c.service, c.operation, c.user, c.password);
        EXPECT_EQ(result.status, 500);
        EXPECT_NE(result.body.find("<faultcode>SOAP-ENV:Client</faultcode><faultstring>Authentication failed"),
                  std::string::npos)
            << result.body;
        // The log names a user only after a successful login, so even the rows that send a user
        // name leave it empty.
        EXPECT_EQ(fServer->requests().all().back().user, "");
    }
    // A password sent as itself instead of as base64 text is wrong too.
    const ServiceInfo* workspace = findService("WorkspaceWS");
    std::string body = soapRequest("workspace", workspace->nameSpace, "getWorkspaceList", kUser, kPassword);
    const std::string encoded = base64(kPassword);
    // The encoded text must occur in the body: if find came back with npos, replace would throw
    // std::out_of_range.
    body.replace(body.find(encoded), encoded.size(), kPassword);
    EXPECT_EQ(post(workspace->path(), body).status, 500);
    // Checked before the valid calls: five refusals leave the counter at 0, and the two good
    // logins below then bring it to exactly 2, which shows that the handlers were in place all
    // along.
    EXPECT_EQ(calls.load(), 0);

    EXPECT_EQ(soap("WorkspaceWS", "getWorkspaceList").status, 200);
    EXPECT_EQ(soap("VersionWS", "getMapping").status, 200);
    EXPECT_EQ(calls.load(), 2);
}

TEST_F(KarnSimServerSoap, ARequestWithoutCredentialRecordIsRefused)
{
    const ServiceInfo* auth = findService("AuthenticationWS");
    const std::string body =
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:auth=\"urn:AuthenticationWS\"><SOAP-ENV:Body><auth:getConfigSetting><configName>X</configName>"
        "</auth:getConfigSetting></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    const HttpResult result = post(auth->path(), body);
    EXPECT_EQ(result.status, 500);
    EXPECT_NE(result.body.find("Authentication failed"), std::string::npos);
    // The operation is read from the Body even though the login fails, so a refused request can
    // still be identified in the log.
    EXPECT_EQ(fServer->requests().all().back().operation, "getConfigSetting");
}

// A body posted as it stands, and a piece of text the fault must contain. The name becomes part of
// the test's name, so GoogleTest needs it to be unique and made of letters, digits and
// underscores.
struct MalformedCase {
    const char* name;
    const char* body;
    const char* expected;
};

// Shown by its name instead of its bytes.
void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }

class KarnSimServerSoapMalformed : public SampleServer, public ::testing::WithParamInterface<MalformedCase> {};

// None of the bodies carries credentials, yet the expected texts speak of the envelope, the
// namespace or the operation. These checks therefore have to come before the login check.
TEST_P(KarnSimServerSoapMalformed, IsAnsweredWithAClientFault)
{
    const HttpResult result = post("/IntegrationAPI/ContextWS", GetParam().body);
    EXPECT_EQ(result.status, 500);
    EXPECT_NE(result.body.find("<faultcode>SOAP-ENV:Client</faultcode>"), std::string::npos) << result.body;
    EXPECT_NE(result.body.find(GetParam().expected), std::string::npos) << result.body;
}

// Joins adjacent string literals, so the argument must be a literal itself. It can use the prefix
// e for the envelope's namespace and c for urn:ContextWS.
#define KARN_ENVELOPE(body)                                                                            \
    "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:c=\"urn:ContextWS\">" body \
    "</e:Envelope>"

// The rows go step by step deeper into the request: not XML, no envelope, no Body, nothing in the
// Body, a foreign namespace, an unknown operation. The bare Envelope element has the right local
// name but no namespace, and that is not enough.
INSTANTIATE_TEST_SUITE_P(
    Requests, KarnSimServerSoapMalformed,
    ::testing::Values(
        MalformedCase{"NotXml", "hello", "malformed XML"},
        MalformedCase{"Empty", "", "malformed XML"},
        MalformedCase{"NoEnvelope", "<Envelope/>", "not a SOAP envelope"},
        MalformedCase{"NoBody", KARN_ENVELOPE("<e:Header/>"), "has no Body"},
        MalformedCase{"EmptyBody", KARN_ENVELOPE("<e:Body/>"), "the Body is empty"},
        MalformedCase{"WrongNamespace",
                      KARN_ENVELOPE("<e:Body><w:getContextList xmlns:w=\"urn:WorkspaceWS\"/></e:Body>"),
                      "must be in the namespace urn:ContextWS"},
        MalformedCase{"UnknownOperation", KARN_ENVELOPE("<e:Body><c:dropTables/></e:Body>"),
                      "Unknown operation dropTables of ContextWS"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

TEST_F(KarnSimServerSoap, Soap12RequestsGetSoap12RepliesAndFaults)
{
    // The namespace of the envelope marks the request as SOAP 1.2. The two calls differ only in
    // the password, so the reply and the fault can be compared for the same request.
    auto request = [&](const std::string& password) {
        return post("/IntegrationAPI/ContextWS",
                    "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
                    "xmlns:c=\"urn:ContextWS\"><env:Body><c:getContextList><in0><password>" +
                        base64(password) +
                        "</password><userName>editor</userName></in0></c:getContextList></env:Body></env:Envelope>");
    };
    const HttpResult answered = request(kPassword);
    EXPECT_EQ(answered.status, 200);
    EXPECT_EQ(answered.header("Content-Type"), "application/soap+xml; charset=utf-8");
    EXPECT_NE(answered.body.find("\"http://www.w3.org/2003/05/soap-envelope\""), std::string::npos) << answered.body;
    EXPECT_NE(answered.body.find("<id>EN</id>"), std::string::npos) << answered.body;

    const HttpResult refused = request("wrong");
    EXPECT_EQ(refused.status, 500);
    EXPECT_EQ(refused.header("Content-Type"), "application/soap+xml; charset=utf-8");
    // SOAP 1.2 says Sender where 1.1 says Client, and puts the code into a Value element.
    EXPECT_NE(refused.body.find("<SOAP-ENV:Value>SOAP-ENV:Sender</SOAP-ENV:Value>"), std::string::npos);
}

TEST_F(KarnSimServerSoap, DeeplyNestedSelectorsAreFollowedToALimitOrRefused)
{
    // Writes all the opening tags and then as many closing ones inside an outer selector, so
    // nested(100) yields 101 selectors, one within the other, the innermost empty.
    auto nested = [](int depth) {
        std::string selector;
        for (int i = 0; i < depth; ++i) {
            selector += "<objectSelector assetForm=\"0\" getAllAttr=\"false\" getAllAsset=\"false\" tableForm=\"0\" "
                        "getDefaultTemplate=\"false\" getPriceTemplate=\"false\">";
        }
        for (int i = 0; i < depth; ++i) {
            selector += "</objectSelector>";
        }
        return "<arrayOfObjectDetailRetriever_2><value format=\"\"><contextID>EN</contextID>"
               "<objectID>CL-ROOT</objectID><selector assetForm=\"0\" getAllAttr=\"false\" getAllAsset=\"false\" "
               "tableForm=\"0\" getDefaultTemplate=\"false\" getPriceTemplate=\"false\">" +
               selector + "</selector><workspaceID>Main</workspaceID><displayContextID/></value>"
                          "</arrayOfObjectDetailRetriever_2>";
    };
    const HttpResult followed = soap("ObjectRetrievalWS", "getObjectList", kUser, kPassword, nested(100));
    EXPECT_EQ(followed.status, 200);
    EXPECT_NE(followed.body.find("<objectID>P-1020</objectID>"), std::string::npos);  // two levels down

    // The limit lies somewhere between the two depths tried. Going beyond it must end in a fault
    // for this request only: the plain call below still has to be answered.
    const HttpResult refused = soap("ObjectRetrievalWS", "getObjectList", kUser, kPassword, nested(400));
    EXPECT_EQ(refused.status, 500);
    EXPECT_NE(refused.body.find("SOAP-ENV:Fault"), std::string::npos);
    EXPECT_EQ(soap("ContextWS", "getContextList").status, 200);
}

TEST_F(KarnSimServerSoap, OtherMethodsAndPathsAreNotServices)
{
    EXPECT_EQ(http("GET", "/IntegrationAPI/ContextWS").status, 405);
    // The unknown service answers 401 to this SOAP post and 404 to the bare POST below, so the
    // status depends on the request and not on the path alone.
    EXPECT_EQ(post("/IntegrationAPI/NoSuchWS", soapRequest("n", "urn:NoSuchWS", "x", kUser, kPassword)).status, 401);
    EXPECT_EQ(http("POST", "/IntegrationAPI/NoSuchWS").status, 404);
    EXPECT_EQ(fServer->requests().all().back().operation, "");
}

}  // namespace
}  // namespace karnsim::test::serversoaptest
