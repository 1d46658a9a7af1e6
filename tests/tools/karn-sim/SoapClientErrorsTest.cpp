// What the client bindings see of every kind of injected fault, and of a refused login.

#include "SampleServerFixture.h"
#include "SoapClient.h"

#include <thread>

namespace karnsim::test::soapclienterrorstest {
namespace {

using KarnSimSoapClientErrors = SampleServer;

// An injected fault and what the binding's call makes of it. The result is either an HTTP status
// or a gSOAP code, as gSOAP returns both through the same int. The name becomes part of the test's
// name and must be unique and free of spaces and punctuation.
struct FaultCase {
    const char* name;
    Fault fault;
    int result;               // the client call's result
    const char* faultString;  // part of the fault text the client reads; "" for none
    const char* faultDetail;  // part of the detail text; "" for none
};

// Shown by its name instead of its bytes.
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class KarnSimSoapClientFaults : public SampleServer, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(KarnSimSoapClientFaults, ReachTheClientAsTheirError)
{
    // Set before the call and bound to the operation's name.
    fServer->faults().add(FaultTarget::operationNamed("getContextList"), GetParam().fault, 1);
    SoapClient<ContextWSSoapBinding> client(*fServer, "ContextWS");
    auto user = userDetail<context__UserDetail>(kUser, kPassword);
    context__getContextListResponse response;
    EXPECT_EQ(client->context__getContextList(&user, response), GetParam().result);
    // Whatever the kind of failure, no half-read result may be left for the caller to use.
    EXPECT_EQ(response._result, nullptr);
    // An empty expectation skips the check, it does not demand an empty fault text. The same goes
    // for the detail below.
    if (*GetParam().faultString != '\0') {
        EXPECT_NE(client.fault().find(GetParam().faultString), std::string::npos) << client.fault();
    }
    if (*GetParam().faultDetail != '\0') {
        // gSOAP hands out the address of the detail pointer, and the pointer itself is null when
        // the fault has no detail. It has to be checked before a string is made from it.
        const char* detail = *soap_faultdetail(client.soap());
        ASSERT_NE(detail, nullptr);
        EXPECT_NE(std::string(detail).find(GetParam().faultDetail), std::string::npos) << detail;
    }
    // The log names the injected fault, which shows that the error came from it and not from some
    // other failure.
    EXPECT_EQ(fServer->requests().all().back().fault, GetParam().fault.name());

    // The fault was for one request: the same client is answered as usual afterwards.
    context__getContextListResponse again;
    // This also holds after the dropped connection: the client asks for keep-alive, yet it must be
    // able to connect again by itself.
    EXPECT_EQ(client->context__getContextList(&user, again), SOAP_OK) << client.fault();
    ASSERT_NE(again._result, nullptr);
    EXPECT_EQ(again._result->value.size(), 2u);
}

// A well-formed envelope whose Body answers another service's operation, so that the mismatch of
// the element is the only thing wrong with it.
const char* const kOtherElement =
    "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
    "<w:getWorkspaceListResponse xmlns:w=\"urn:WorkspaceWS\"/></e:Body></e:Envelope>";

// The two unreadable bodies arrive with HTTP status 200, and the call returns that 200 as its
// error; success would be SOAP_OK, which is 0. Sender and Client faults both become
// SOAP_CLI_FAULT, Receiver and Server faults SOAP_SVR_FAULT, and a SOAP 1.2 fault given no code
// counts as the receiver's. "Bad <input>" must survive the trip as text, while a detail comes back
// as the markup it was given as.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KarnSimSoapClientFaults,
    ::testing::Values(
        FaultCase{"HttpStatus", Fault::httpStatus(503), 503, "", ""},
        FaultCase{"Unauthorized", Fault::httpStatus(401), 401, "", ""},
        FaultCase{"MalformedBody", Fault::rawBody("<SOAP-ENV:Envelope><unclosed>"), 200, "", ""},
        FaultCase{"OtherResponseElement", Fault::rawBody(kOtherElement), 200, "", ""},
        FaultCase{"Soap11ServerFaultWithDetail",
                  Fault::soapFault(SoapVersion::Soap11, "SOAP-ENV:Server", "Database offline",
                                   "<error code=\"17\">offline</error>"),
                  SOAP_SVR_FAULT, "Database offline", "<error code=\"17\">offline</error>"},
        FaultCase{"Soap11ClientFault", Fault::soapFault(SoapVersion::Soap11, "SOAP-ENV:Client", "Bad <input>"),
                  SOAP_CLI_FAULT, "Bad <input>", ""},
        FaultCase{"Soap12SenderFaultWithDetail",
                  Fault::soapFault(SoapVersion::Soap12, "SOAP-ENV:Sender", "Not allowed", "<why>locked</why>"),
                  SOAP_CLI_FAULT, "Not allowed", "<why>locked</why>"},
        FaultCase{"Soap12ReceiverFault", Fault::soapFault(SoapVersion::Soap12, "", "Busy"), SOAP_SVR_FAULT, "Busy",
                  ""},
        FaultCase{"DroppedConnection", Fault::dropConnection(), SOAP_EOF, "", ""}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(KarnSimSoapClientErrors, AnEmptyResponseElementIsASuccessWithoutResult)
{
    // Here the response element is the expected one in the right namespace, only without content.
    // The call succeeds and still leaves the result null, so a caller has to check the pointer as
    // well as the return value.
    fServer->faults().add(
        FaultTarget::operationNamed("getContextList"),
        Fault::rawBody("<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
                       "<c:getContextListResponse xmlns:c=\"urn:ContextWS\"/></e:Body></e:Envelope>"),
        1);
    SoapClient<ContextWSSoapBinding> client(*fServer, "ContextWS");
    auto user = userDetail<context__UserDetail>(kUser, kPassword);
    context__getContextListResponse response;
    EXPECT_EQ(client->context__getContextList(&user, response), SOAP_OK);
    EXPECT_EQ(response._result, nullptr);
}

TEST_F(KarnSimSoapClientErrors, DelayedAndHeldAnswersArriveOrTimeTheClientOut)
{
    auto user = userDetail<version__UserDetail>(kUser, kPassword);
    version__VersionObjectArray versions;
    versions.versionObjectID = {"V-BASE"};

    // The shortest of the three waits: the answer comes late but complete, without any timeout set
    // by the test.
    fServer->faults().add(FaultTarget::operationNamed("getMapping"), Fault::delayBy(std::chrono::milliseconds(1)), 1);
    SoapClient<VersionWSSoapBinding> delayed(*fServer, "VersionWS");
    version__getMappingResponse afterDelay;
    EXPECT_EQ(delayed->version__getMapping(&user, &versions, afterDelay), SOAP_OK) << delayed.fault();
    ASSERT_NE(afterDelay._result, nullptr);
    EXPECT_EQ(afterDelay._result->value.size(), 1u);

    fServer->faults().add(FaultTarget::operationNamed("getMapping"), Fault::hold(), 1);
    SoapClient<VersionWSSoapBinding> patient(*fServer, "VersionWS");
    patient.soap()->recv_timeout = 60;  // seconds; only a broken hold would take that long
    version__getMappingResponse released;
    // Starts at a value other than SOAP_OK, so a call that never stored its result cannot pass for
    // a success.
    int result = -100;
    // The call blocks until the hold is released, so it needs a thread of its own. The thread
    // writes result and released by reference, and they may be read only after the join.
    std::thread waiting([&] { result = patient->version__getMapping(&user, &versions, released); });
    // Waits until the server really holds the request, so that the release below is sure to find
    // it.
    ASSERT_TRUE(fServer->faults().waitUntilHeld(1, std::chrono::seconds(20)));
    fServer->faults().releaseHeld();
    waiting.join();
    EXPECT_EQ(result, SOAP_OK) << patient.fault();
    ASSERT_NE(released._result, nullptr);
    EXPECT_EQ(released._result->value[0]->versionID, "V-BASE");

    // Last, so that no later hold meets this one: stopping the server lets it go.
    fServer->faults().add(FaultTarget::operationNamed("getMapping"), Fault::hold(), 1);
    SoapClient<VersionWSSoapBinding> impatient(*fServer, "VersionWS");
    impatient.soap()->recv_timeout = 1;  // seconds
    version__getMappingResponse timedOut;
    // gSOAP reports the expired receive timeout as SOAP_EOF, the same code as for the dropped
    // connection, so a caller cannot tell the two apart by the result alone.
    EXPECT_EQ(impatient->version__getMapping(&user, &versions, timedOut), SOAP_EOF);
    EXPECT_EQ(timedOut._result, nullptr);
    // Shows that the request did reach the server and was held there, so the client gave up
    // waiting for an answer and not while connecting.
    EXPECT_TRUE(fServer->faults().waitUntilHeld(1, std::chrono::seconds(20)));
}

TEST_F(KarnSimSoapClientErrors, AWrongPasswordIsRefusedWithAFaultAndNoData)
{
    SoapClient<AuthenticationWSSoapBinding> login(*fServer, "AuthenticationWS");
    auto wrong = userDetail<auth__UserDetail>(kUser, "not-the-password");
    auth__authenticateResponse refused;
    EXPECT_EQ(login->auth__authenticate(&wrong, refused), SOAP_CLI_FAULT);
    EXPECT_EQ(refused._result, nullptr);
    EXPECT_EQ(login.fault(), "Authentication failed");

    // The attribute form of the credentials is checked the same way.
    SoapClient<VersionWSSoapBinding> versions(*fServer, "VersionWS");
    // The reverse of the first case: the password is the valid one, but the user is unknown.
    auto stranger = userDetail<version__UserDetail>("stranger", kPassword);
    version__VersionObjectArray ids;
    ids.versionObjectID = {"V-BASE"};
    version__getMappingResponse none;
    EXPECT_EQ(versions->version__getMapping(&stranger, &ids, none), SOAP_CLI_FAULT);
    EXPECT_EQ(none._result, nullptr);

    // A request without a credential record at all.
    SoapClient<ObjectRetrievalWSBinding> retrieval(*fServer, "ObjectRetrievalWS");
    obj__getNodeFiltersResponse filters;
    // With no user record passed, the call must still end in the same client fault as wrong
    // credentials, and not in an empty result.
    EXPECT_EQ(retrieval->obj__getNodeFilters(nullptr, filters), SOAP_CLI_FAULT);
    EXPECT_EQ(filters._result, nullptr);

    // Covers all three refusals at once: each is logged with status 500 and without a user,
    // although two of them sent a name.
    for (const CapturedRequest& request : fServer->requests().all()) {
        EXPECT_EQ(request.status, 500);
        EXPECT_EQ(request.user, "");
    }
}

TEST_F(KarnSimSoapClientErrors, MissingRequestRecordsAreRefusedBySender)
{
    SoapClient<ObjectWriteWSBinding> writer(*fServer, "ObjectWriteWS");
    auto user = userDetail<objw__UserDetail>(kUser, kPassword);
    objw__writeResponse response;
    // The credentials are valid, so the refusal can only concern the missing record. The fault
    // text confirms it, as a failed login would give the same result code.
    EXPECT_EQ(writer->objw__write(&user, nullptr, response), SOAP_CLI_FAULT);
    EXPECT_EQ(writer.fault(), "The write carries no object");
}

}  // namespace
}  // namespace karnsim::test::soapclienterrorstest
