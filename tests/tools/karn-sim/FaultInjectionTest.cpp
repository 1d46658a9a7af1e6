/*
 * Adds fault rules to a running sample server, sends it requests over HTTP, and checks both the
 * answer the client gets and the record the server keeps of the request. A rule pairs a target (an
 * operation, a path or a request's number) with a fault and, in some tests, a count after which it
 * stops applying. The parameterised test covers faults that replace the answer; the others cover
 * counts, rule order, dropped connections, held requests and delays. Tests that hold a request
 * send it from a second thread, wait until the server reports it held, and only then release it or
 * let the client time out.
 */
#include "SampleServerFixture.h"

#include <curl/curl.h>

#include <thread>
#include <vector>

namespace karnsim::test::faultinjectiontest {
namespace {

using KarnSimFaultInjection = SampleServer;

// One row of the table below: the fault to inject and what the client must then see. The status
// and content type are compared exactly, the body only by a part it must contain and a part it
// must not.
struct ReplacingFault {
    const char* name;
    Fault fault;
    long status;
    const char* contentType;
    const char* body;  // expected part of the body
    const char* absent;  // must not be in the body (empty: no check)
};

// Shown by its name instead of its bytes.
void PrintTo(const ReplacingFault& c, std::ostream* out) { *out << c.name; }

// Joins the server fixture with a test parameter, so the one test body runs against a server for
// each row of the table.
class KarnSimReplacingFaults : public SampleServer, public ::testing::WithParamInterface<ReplacingFault> {};

// The target names one operation, so a call to a different service must come through untouched
// while the rule is still in force.
TEST_P(KarnSimReplacingFaults, ReplaceTheAnswerOfTheChosenOperationOnly)
{
    // Added without a count, the rule does not run out: the later request escapes it by its
    // target, not because the fault was used up.
    fServer->faults().add(FaultTarget::operationNamed("getContextList"), GetParam().fault);
    const HttpResult result = soap("ContextWS", "getContextList");
    // An HTTP error status is still a completed transfer for curl, so even the 503 row expects
    // CURLE_OK here.
    EXPECT_EQ(result.curlCode, CURLE_OK);
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_EQ(result.header("Content-Type"), GetParam().contentType);
    EXPECT_NE(result.body.find(GetParam().body), std::string::npos) << result.body;
    // A search for an empty text succeeds at position 0, so without this guard the rows that have
    // nothing to exclude would fail.
    if (*GetParam().absent != '\0') {
        EXPECT_EQ(result.body.find(GetParam().absent), std::string::npos) << result.body;
    }
    // The newest record is the last one, so it has to be read before the next request is sent.
    const CapturedRequest captured = fServer->requests().all().back();
    EXPECT_EQ(captured.fault, GetParam().fault.name());
    EXPECT_EQ(captured.status, GetParam().status);

    // Another operation is answered as usual.
    const HttpResult other = soap("WorkspaceWS", "getWorkspaceList");
    EXPECT_EQ(other.status, 200);
    EXPECT_NE(other.body.find("<workspaceID>Main</workspaceID>"), std::string::npos) << other.body;
}

// The lambda turns the row's name into the test's suffix, as in
// Kinds/KarnSimReplacingFaults.ReplaceTheAnswerOfTheChosenOperationOnly/HttpStatus; GoogleTest
// needs these names unique and made of letters, digits and underscores. A raw body comes with
// status 200, SOAP faults with 500. SOAP 1.1 faults are sent as text/xml, SOAP 1.2 faults as
// application/soap+xml. A fault's text is escaped ("Bad <input>" arrives as "Bad &lt;input&gt;")
// while its detail is inserted as markup, so a detail must be well-formed XML.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KarnSimReplacingFaults,
    ::testing::Values(
        ReplacingFault{"HttpStatus", Fault::httpStatus(503), 503, "text/html; charset=utf-8", "<html>", ""},
        ReplacingFault{"HttpStatusWithBody", Fault::httpStatus(502, "gateway down"), 502, "text/html; charset=utf-8",
                       "gateway down", "<html>"},
        ReplacingFault{"MalformedBody", Fault::rawBody("<SOAP-ENV:Envelope><unclosed>"), 200,
                       "text/xml; charset=utf-8", "<unclosed>", ""},
        ReplacingFault{"EmptyResponseElement",
                       Fault::rawBody("<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
                                      "<c:getContextListResponse xmlns:c=\"urn:ContextWS\"/></e:Body></e:Envelope>"),
                       200, "text/xml; charset=utf-8", "<c:getContextListResponse xmlns:c=\"urn:ContextWS\"/>", ""},
        ReplacingFault{"Soap11WithDetail",
                       Fault::soapFault(SoapVersion::Soap11, "SOAP-ENV:Server", "Database offline",
                                        "<error code=\"17\">offline</error>"),
                       500, "text/xml; charset=utf-8",
                       "<faultcode>SOAP-ENV:Server</faultcode><faultstring>Database offline</faultstring>"
                       "<detail><error code=\"17\">offline</error></detail>",
                       ""},
        ReplacingFault{"Soap11WithoutDetail", Fault::soapFault(SoapVersion::Soap11, "SOAP-ENV:Client", "Bad <input>"),
                       500, "text/xml; charset=utf-8",
                       "<faultcode>SOAP-ENV:Client</faultcode><faultstring>Bad &lt;input&gt;</faultstring></SOAP-ENV:Fault>",
                       "detail"},
        ReplacingFault{"Soap12WithDetail",
                       Fault::soapFault(SoapVersion::Soap12, "SOAP-ENV:Sender", "Not allowed", "<why>locked</why>"),
                       500, "application/soap+xml; charset=utf-8",
                       "<SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Sender</SOAP-ENV:Value></SOAP-ENV:Code>"
                       "<SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"en\">Not allowed</SOAP-ENV:Text></SOAP-ENV:Reason>"
                       "<SOAP-ENV:Detail><why>locked</why></SOAP-ENV:Detail>",
                       "faultstring"},
        ReplacingFault{"Soap12WithoutDetail", Fault::soapFault(SoapVersion::Soap12, "", "Busy"), 500,
                       "application/soap+xml; charset=utf-8",
                       "xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\"", "Detail"}),
    [](const ::testing::TestParamInfo<ReplacingFault>& info) { return std::string(info.param.name); });

TEST_F(KarnSimFaultInjection, AFaultForNRequestsStopsAfterThem)
{
    // The last argument limits the rule to two matching requests: the first and second GET get
    // 500, the third the usual 200. The trailing * lets the pattern match the file path below it.
    fServer->faults().add(FaultTarget::pathNamed("/dtp/plugins/timestamp/*"), Fault::httpStatus(500), 2);
    const std::string stamp = "/dtp/plugins/timestamp/indesign/karn-n-layout.osx.client.cc11.dmg";
    EXPECT_EQ(http("GET", stamp).status, 500);
    EXPECT_EQ(http("GET", stamp).status, 500);
    EXPECT_EQ(http("GET", stamp).status, 200);
}

TEST_F(KarnSimFaultInjection, ARequestChosenByItsNumberIsTheOnlyOneFaulted)
{
    // The three calls alternate between operations, which shows that the rule goes by position:
    // the first and third are the same operation and both pass, only the second gets 503.
    fServer->faults().add(FaultTarget::nthRequest(2), Fault::httpStatus(503), 1);
    EXPECT_EQ(soap("ContextWS", "getContextList").status, 200);
    EXPECT_EQ(soap("WorkspaceWS", "getWorkspaceList").status, 503);
    EXPECT_EQ(soap("ContextWS", "getContextList").status, 200);
}

TEST_F(KarnSimFaultInjection, TheFirstMatchingRuleWinsAndRulesCanBeRemoved)
{
    // getTaskList matches both this rule and the path rule added next, and the earlier one
    // decides: 501. lockTask matches only the path, hence 502. The number returned by add is kept
    // because remove needs it; once this rule is gone, getTaskList falls through to the path rule
    // and gets 502 as well.
    const int first = fServer->faults().add(FaultTarget::operationNamed("getTaskList", "WfmWS"), Fault::httpStatus(501));
    fServer->faults().add(FaultTarget::pathNamed("/IntegrationAPI/WfmWS"), Fault::httpStatus(502));
    EXPECT_EQ(soap("WfmWS", "getTaskList").status, 501);
    EXPECT_EQ(soap("WfmWS", "lockTask").status, 502);
    fServer->faults().remove(first);
    EXPECT_EQ(soap("WfmWS", "getTaskList").status, 502);
    fServer->faults().clear();
    EXPECT_EQ(soap("WfmWS", "getTaskList").status, 200);
    EXPECT_EQ(fServer->requests().all().back().fault, "");
}

TEST_F(KarnSimFaultInjection, ADroppedConnectionAnswersNothing)
{
    // The connection closes without a single byte of answer, which curl reports as
    // CURLE_GOT_NOTHING. With no status line sent, the status is 0 for the client and in the
    // server's record alike. The count of 1 leaves the second call to succeed.
    fServer->faults().add(FaultTarget::operationNamed("authenticate"), Fault::dropConnection(), 1);
    const HttpResult dropped = soap("AuthenticationWS", "authenticate");
    EXPECT_EQ(dropped.curlCode, CURLE_GOT_NOTHING);
    EXPECT_EQ(dropped.status, 0);
    EXPECT_EQ(fServer->requests().all().back().fault, "drop");
    EXPECT_EQ(fServer->requests().all().back().status, 0);
    EXPECT_EQ(soap("AuthenticationWS", "authenticate").status, 200);
}

TEST_F(KarnSimFaultInjection, AHeldRequestTimesTheClientOutUntilReleased)
{
    fServer->faults().add(FaultTarget::operationNamed("getList"), Fault::hold(), 1);
    HttpResult timedOut;
    // The call blocks until its time-out, so it runs in a thread of its own while the test watches
    // the server. It is put together by hand to set a time limit of 300 ms.
    std::thread client([&] {
        const ServiceInfo* service = findService("TableTypeWS");
        HttpCall call;
        call.method = "POST";
        call.url = url(service->path());
        call.body = soapRequest(service->prefix, service->nameSpace, "getList", kUser, kPassword);
        call.timeoutMs = 300;
        timedOut = perform(call);
    });
    ASSERT_TRUE(fServer->faults().waitUntilHeld(1, std::chrono::seconds(20)));
    // Joined before the release, so the client can end only by its own time-out; the join also
    // makes timedOut readable here without a lock.
    client.join();
    EXPECT_EQ(timedOut.curlCode, CURLE_OPERATION_TIMEDOUT);
    fServer->faults().releaseHeld();
    EXPECT_EQ(soap("TableTypeWS", "getList").status, 200);
}

TEST_F(KarnSimFaultInjection, AHeldRequestIsAnsweredOnceReleased)
{
    fServer->faults().add(FaultTarget::operationNamed("getList"), Fault::hold(), 1);
    HttpResult answered;
    std::thread client([&] { answered = soap("TableTypeWS", "getList"); });
    ASSERT_TRUE(fServer->faults().waitUntilHeld(1, std::chrono::seconds(20)));
    EXPECT_EQ(fServer->faults().heldCount(), 1u);
    // The release must come before the join: the client thread is waiting for this very answer.
    fServer->faults().releaseHeld();
    client.join();
    EXPECT_EQ(answered.status, 200);
    EXPECT_NE(answered.body.find("<tableType:getListResponse>"), std::string::npos) << answered.body;
    EXPECT_EQ(fServer->requests().all().back().fault, "hold");
}

// Connections are served side by side as many at a time as the server's workers go, however few
// it needed before: eight requests held at once on their own connections are all held together,
// and each is answered once released.
TEST_F(KarnSimFaultInjection, RequestsHeldOnConnectionsOfTheirOwnAreAllHeldTogether)
{
    constexpr size_t kClients = 8;
    // Sent before the rule exists, so it is answered at once and the server has already served a
    // request when the eight arrive.
    EXPECT_EQ(soap("TableTypeWS", "getList").status, 200);
    fServer->faults().add(FaultTarget::operationNamed("getList"), Fault::hold());
    // Sized up front, so each thread writes an element of its own and the vector never reallocates
    // under them.
    std::vector<HttpResult> answered(kClients);
    std::vector<std::thread> clients;
    for (size_t client = 0; client < kClients; ++client) {
        clients.emplace_back([&, client] { answered[client] = soap("TableTypeWS", "getList"); });
    }
    // An expectation rather than an assertion: if fewer than eight are held, the test still goes
    // on to release and join the threads.
    EXPECT_TRUE(fServer->faults().waitUntilHeld(kClients, std::chrono::seconds(60)));
    EXPECT_EQ(fServer->faults().heldCount(), kClients);
    // The rule goes first, so that a request arriving after the release is not held with nobody
    // left to release it.
    fServer->faults().clear();
    fServer->faults().releaseHeld();
    for (std::thread& client : clients) {
        client.join();
    }
    for (const HttpResult& answer : answered) {
        EXPECT_EQ(answer.status, 200);
    }
}

// The work is done before the answer is held back: what the server stores is there while the
// client still waits, and the answer follows once released.
TEST_F(KarnSimFaultInjection, AHeldAnswerFollowsTheWorkItReportsOnceReleased)
{
    fServer->faults().add(FaultTarget::operationNamed("lockTask"), Fault::holdAnswer(), 1);
    // Reads the lock straight from the server's state, without a request that would add a record
    // of its own. A missing task and an unlocked one both read as "nobody".
    const auto lockedBy = [this] {
        return fServer->state().catalogue.read([](const Catalogue& catalogue) {
            const Task* task = catalogue.findTask("TASK-3");
            return task && task->lockedBy ? *task->lockedBy : std::string("nobody");
        });
    };
    ASSERT_EQ(lockedBy(), "nobody");
    HttpResult answered;
    std::thread client([&] { answered = soap("WfmWS", "lockTask", kUser, kPassword, "<taskID>TASK-3</taskID>"); });
    ASSERT_TRUE(fServer->faults().waitUntilHeld(1, std::chrono::seconds(20)));
    EXPECT_EQ(lockedBy(), kUser) << "carried out before the answer is held";
    // The record already carries status 200 while the client is still waiting, unlike a dropped
    // connection, which is recorded with 0.
    EXPECT_EQ(fServer->requests().all().back().fault, "hold answer");
    EXPECT_EQ(fServer->requests().all().back().status, 200);
    fServer->faults().releaseHeld();
    client.join();
    EXPECT_EQ(answered.status, 200);
    EXPECT_NE(answered.body.find("<status>OK</status>"), std::string::npos) << answered.body;
}

TEST_F(KarnSimFaultInjection, ADelayOutlastsAShortClientTimeOut)
{
    // The delay is a hundred times the client's 300 ms limit, so the time-out comes first even on
    // a slow machine.
    fServer->faults().add(FaultTarget::operationNamed("getMapping"), Fault::delayBy(std::chrono::seconds(30)), 1);
    const ServiceInfo* service = findService("VersionWS");
    HttpCall call;
    call.method = "POST";
    call.url = url(service->path());
    call.body = soapRequest(service->prefix, service->nameSpace, "getMapping", kUser, kPassword, true);
    call.timeoutMs = 300;
    EXPECT_EQ(perform(call).curlCode, CURLE_OPERATION_TIMEDOUT);
    // Stopping the server ends the delay at once instead of after 30 seconds.
    fServer->stop();
}

TEST_F(KarnSimFaultInjection, AShortDelayIsFollowedByTheUsualAnswer)
{
    // A delay only postpones the answer: the status and body are the usual ones, and the record
    // alone shows that a fault was applied.
    fServer->faults().add(FaultTarget::operationNamed("getMapping"), Fault::delayBy(std::chrono::milliseconds(1)), 1);
    const HttpResult result = soap("VersionWS", "getMapping");
    EXPECT_EQ(result.status, 200);
    EXPECT_NE(result.body.find("<version:getMappingResponse>"), std::string::npos) << result.body;
    EXPECT_EQ(fServer->requests().all().back().fault, "delay");
}

}  // namespace
}  // namespace karnsim::test::faultinjectiontest
