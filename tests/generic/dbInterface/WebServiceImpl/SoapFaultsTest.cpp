// Failed calls: SOAP 1.1 and 1.2 faults read through the fault accessors, fault details, replies
// that are neither the response nor a fault, and the accessors on a context without a fault.

#include <string>

#include <gtest/gtest.h>

#include "generic/dbInterface/WebServiceImpl/ContextWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/TableTypeWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/WfmWSSoapBinding.h"
#include "tests/generic/dbInterface/WebServiceImpl/SoapExchange.h"

namespace soapfaultstest {

namespace {

using SoapTestMessages::envelope;
using SoapTestMessages::envelope12;

// Turns what a fault accessor returned into a comparable string. A null accessor result and a null
// text behind it both give "<null>", so a missing text differs from an empty one, which gives "".
// The typed detail test below relies on that difference.
std::string text(const char** place)
{
    return place && *place ? *place : "<null>";
}

// One getContextList call answered by the given reply; the binding stays for the accessors.
struct FailedCall {
    // The status defaults to 500 because faults travel with it here; tests whose reply is not a
    // fault pass 200, so that the body alone decides the outcome.
    FailedCall(const std::string& reply, int httpStatus = 500) : exchange(reply, httpStatus)
    {
        context__getContextListResponse response;
        status = exchange.binding.context__getContextList(nullptr, response);
        // The response record is local to the constructor, so whether a result was read has to be
        // noted before it goes out of scope.
        resultRead = response._result != nullptr;
    }
    struct soap* context() { return exchange.binding.soap; }

    SoapExchange<ContextWSSoapBinding> exchange;
    int status = -1;
    bool resultRead = false;
};

// Builds a SOAP 1.1 fault with a fixed fault string. The text in rest goes in unescaped behind the
// fault string, so callers pass whole elements such as a faultactor or a detail.
std::string fault11(const std::string& code, const std::string& rest = "")
{
    return envelope("<SOAP-ENV:Fault><faultcode>" + code + "</faultcode>" +
                    "<faultstring>Invalid user or password</faultstring>" + rest + "</SOAP-ENV:Fault>");
}

TEST(SoapFaults, Soap11FaultReadThroughTheAccessors)
{
    FailedCall call(fault11("SOAP-ENV:Server", "<faultactor>pim</faultactor>"));
    EXPECT_EQ(call.status, SOAP_SVR_FAULT);
    EXPECT_FALSE(call.resultRead);
    EXPECT_EQ(text(soap_faultcode(call.context())), "SOAP-ENV:Server");
    EXPECT_EQ(text(soap_faultstring(call.context())), "Invalid user or password");
    // SOAP 1.1 has no subcode: its place is the code's.
    EXPECT_EQ(soap_faultsubcode(call.context()), soap_faultcode(call.context()));
    ASSERT_NE(call.context()->fault, nullptr);
    // The field is a plain char pointer, while text() takes the address of a const one, hence the
    // cast.
    EXPECT_EQ(text((const char**)&call.context()->fault->faultactor), "pim");
    // No detail was sent: the accessor makes an empty one, once.
    const char** detail = soap_faultdetail(call.context());
    // The accessor returns the address of the text slot, not the text. With no detail sent the
    // address is valid and the slot holds null.
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(*detail, nullptr);
    EXPECT_EQ(soap_faultdetail(call.context()), detail);
}

struct FaultCodeCase {
    const char* code;
    int status;
};

// GoogleTest finds this overload by argument type and names a failing case by its fault code
// instead of dumping the bytes of the struct.
void PrintTo(const FaultCodeCase& c, std::ostream* out)
{
    *out << c.code;
}

class SoapFaultCodes : public ::testing::TestWithParam<FaultCodeCase> {};

TEST_P(SoapFaultCodes, GiveTheRuntimesFaultStatus)
{
    FailedCall call(fault11(GetParam().code));
    EXPECT_EQ(call.status, GetParam().status);
    EXPECT_EQ(text(soap_faultcode(call.context())), GetParam().code);
}

// The first four codes each have a status of their own. Quota is not among them, so the call
// returns the general SOAP_FAULT, while the code text still reads back as sent.
INSTANTIATE_TEST_SUITE_P(Soap, SoapFaultCodes,
                         ::testing::Values(FaultCodeCase{"SOAP-ENV:Server", SOAP_SVR_FAULT},
                                           FaultCodeCase{"SOAP-ENV:Client", SOAP_CLI_FAULT},
                                           FaultCodeCase{"SOAP-ENV:MustUnderstand", SOAP_MUSTUNDERSTAND},
                                           FaultCodeCase{"SOAP-ENV:VersionMismatch", SOAP_VERSIONMISMATCH},
                                           FaultCodeCase{"SOAP-ENV:Quota", SOAP_FAULT}));

TEST(SoapFaults, Soap12FaultReadThroughTheAccessors)
{
    FailedCall call(envelope12(
        "<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Sender</SOAP-ENV:Value>"
        "<SOAP-ENV:Subcode><SOAP-ENV:Value>auth:Expired</SOAP-ENV:Value></SOAP-ENV:Subcode></SOAP-ENV:Code>"
        "<SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"en\">Session expired</SOAP-ENV:Text></SOAP-ENV:Reason>"
        "<SOAP-ENV:Detail><info>renew the login</info></SOAP-ENV:Detail></SOAP-ENV:Fault>"));
    // A 1.2 Sender fault gives the same status as a 1.1 Client fault, so callers can test one
    // value for both versions.
    EXPECT_EQ(call.status, SOAP_CLI_FAULT);
    // Version 2 means SOAP 1.2. The accessors choose between the 1.1 fields and the Code, Reason
    // and Detail parts by this number.
    EXPECT_EQ(call.context()->version, 2);
    EXPECT_EQ(text(soap_faultcode(call.context())), "SOAP-ENV:Sender");
    EXPECT_EQ(text(soap_faultsubcode(call.context())), "auth:Expired");
    EXPECT_EQ(text(soap_faultstring(call.context())), "Session expired");
    std::string detail = text(soap_faultdetail(call.context()));
    EXPECT_NE(detail.find("renew the login"), std::string::npos) << detail;
}

TEST(SoapFaults, AnUnknownDetailIsKeptAsLiteralTextAndASecondOneSkipped)
{
    FailedCall call(fault11("SOAP-ENV:Server",
                            "<detail><x:Reason xmlns:x=\"urn:x\" level=\"2\">locked <b>by</b> anna</x:Reason>"
                            "<x:More xmlns:x=\"urn:x\">second</x:More></detail>"));
    EXPECT_EQ(call.status, SOAP_SVR_FAULT);
    std::string detail = text(soap_faultdetail(call.context()));
    // A reverse search limited to position 0 can match only at the start, so a result of 0 means
    // the text begins with this tag.
    EXPECT_EQ(detail.rfind("<x:Reason", 0), 0u) << detail;
    EXPECT_NE(detail.find("level=\"2\""), std::string::npos) << detail;
    EXPECT_NE(detail.find("locked <b>by</b> anna</x:Reason>"), std::string::npos) << detail;
    EXPECT_EQ(detail.find("second"), std::string::npos) << detail;
    // The typed pointer stays null because the detail was kept as text, not read into a record.
    EXPECT_EQ(call.context()->fault->detail->fault, nullptr);
}

TEST(SoapFaults, ADetailOfAKnownTypeIsReadAsThatTypeUnderTheNameFault)
{
    // The runtime reads a typed detail only under the element name "fault", chosen by its
    // xsi:type.
    FailedCall typed(fault11(
        "SOAP-ENV:Server",
        "<detail><fault xsi:type=\"wfm:Variable\"><name>quota</name></fault></detail>"));
    EXPECT_EQ(typed.status, SOAP_SVR_FAULT);
    const SOAP_ENV__Detail* detail = typed.context()->fault->detail;
    ASSERT_NE(detail, nullptr);
    // The fault member is an untyped pointer, and this number tells which record it points to. The
    // cast below is valid only for wfm__Variable.
    EXPECT_EQ(detail->__type, SOAP_TYPE_wfm__Variable);
    ASSERT_NE(detail->fault, nullptr);
    EXPECT_EQ(static_cast<wfm__Variable*>(detail->fault)->name, "quota");
    // A typed detail leaves the literal text empty but not null, so code that prints only the text
    // shows nothing for it.
    EXPECT_EQ(text(soap_faultdetail(typed.context())), "");

    // Under any other name the element stays literal text, which is what the error text shows.
    FailedCall named(fault11("SOAP-ENV:Server",
                             "<detail><wfm:Variable><name>quota</name></wfm:Variable></detail>"));
    EXPECT_EQ(named.status, SOAP_SVR_FAULT);
    detail = named.context()->fault->detail;
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->fault, nullptr);
    std::string literal = text(soap_faultdetail(named.context()));
    EXPECT_EQ(literal.rfind("<wfm:Variable", 0), 0u) << literal;
    EXPECT_NE(literal.find("<name>quota</name></wfm:Variable>"), std::string::npos) << literal;
}

TEST(SoapFaults, ABodyWithNeitherResponseNorFaultFailsWithAClientFault)
{
    FailedCall call(envelope("<context:somethingElse><a>1</a></context:somethingElse>"), 200);
    EXPECT_NE(call.status, SOAP_OK);
    EXPECT_FALSE(call.resultRead);
    EXPECT_EQ(text(soap_faultcode(call.context())), "SOAP-ENV:Client");
    // Only the presence of a message is checked, since its wording is the runtime's own.
    EXPECT_NE(text(soap_faultstring(call.context())), "<null>");
}

TEST(SoapFaults, AResponseWithAnotherNameOrNamespaceFailsTheCall)
{
    // Three near misses of the expected element: another local name, another namespace prefix, and
    // no prefix at all. Each is answered in a fresh call, so no state carries over from one to the
    // next.
    const std::string replies[] = {
        envelope("<context:getContextListAnswer><out/></context:getContextListAnswer>"),
        envelope("<workspace:getContextListResponse><out/></workspace:getContextListResponse>"),
        envelope("<getContextListResponse><out/></getContextListResponse>"),
    };
    for (const std::string& reply : replies) {
        FailedCall call(reply, 200);
        EXPECT_NE(call.status, SOAP_OK) << reply;
        EXPECT_FALSE(call.resultRead) << reply;
    }
}

TEST(SoapFaults, AWrongValueInARegularReplyIsTheTypeErrorItself)
{
    // The boolean isGroup cannot take "yes". The response element itself matches, so the call
    // reports SOAP_TYPE instead of the client fault given when no response element is found.
    SoapExchange<TableTypeWSSoapBinding> exchange(
        "tableType:getList", "<out><value><isGroup>yes</isGroup></value></out>");
    tableType__getListResponse response;
    EXPECT_EQ(exchange.binding.tableType__getList(nullptr, "", "", "", response), SOAP_TYPE);
    EXPECT_EQ(response._result, nullptr);
}

TEST(SoapFaults, AnHttpErrorWithoutAFaultFailsTheCall)
{
    // The body is HTML, so neither a response nor a fault can be read from it. The test asks only
    // for a failing status and an unset result.
    SoapExchange<WfmWSSoapBinding> exchange("<html>Service Unavailable</html>", 503);
    wfm__getTaskListResponse response;
    EXPECT_NE(exchange.binding.wfm__getTaskList(nullptr, "v", response), SOAP_OK);
    EXPECT_EQ(response._result, nullptr);
}

TEST(SoapFaults, AccessorsOnAContextWithoutAFaultMakeTheParts)
{
    // This context comes from no binding, so the test releases it itself at the end.
    struct soap* context = karnWSContext::create();
    ASSERT_EQ(context->fault, nullptr);
    const char** code = soap_faultcode(context);
    ASSERT_NE(context->fault, nullptr);
    EXPECT_EQ(*code, nullptr);
    EXPECT_EQ(*soap_faultstring(context), nullptr);
    // Outside SOAP 1.2 mode the accessors fill only the 1.1 fields and leave the Code part unmade.
    EXPECT_EQ(context->fault->SOAP_ENV__Code, nullptr);

    // In SOAP 1.2 mode the Code and Reason parts are made on demand, and the subcode below.
    context->version = 2;
    const char** code12 = soap_faultcode(context);
    ASSERT_NE(context->fault->SOAP_ENV__Code, nullptr);
    ASSERT_NE(context->fault->SOAP_ENV__Reason, nullptr);
    // Comparing addresses shows that the accessor hands out the field inside the fault record, so
    // a text stored through the returned pointer lands in the fault.
    EXPECT_EQ(code12, (const char**)&context->fault->SOAP_ENV__Code->SOAP_ENV__Value);
    const char** reason = soap_faultstring(context);
    EXPECT_EQ(reason, (const char**)&context->fault->SOAP_ENV__Reason->SOAP_ENV__Text);
    const char** subcode = soap_faultsubcode(context);
    ASSERT_NE(context->fault->SOAP_ENV__Code->SOAP_ENV__Subcode, nullptr);
    EXPECT_EQ(subcode, (const char**)&context->fault->SOAP_ENV__Code->SOAP_ENV__Subcode->SOAP_ENV__Value);
    const char** detail = soap_faultdetail(context);
    ASSERT_NE(context->fault->SOAP_ENV__Detail, nullptr);
    EXPECT_EQ(detail, (const char**)&context->fault->SOAP_ENV__Detail->__any);
    karnWSContext::release(context);
}

}  // namespace

}  // namespace soapfaultstest
