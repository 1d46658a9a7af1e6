#include "generic/dbInterface/dtpInterfaceUtils.h"

#include "generic/dbInterface/WebServiceImpl/SoapUserDetail.h"
#include "generic/dbInterface/WebServiceImpl/WorkspaceWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"
#include "generic/dtpKARNStringSupport.h"

#include "ServerConnectionFixture.h"

namespace dtpmakeerrormessagetest {

namespace {

using karnsim::Fault;
using karnsim::FaultTarget;
using karnsim::SoapVersion;

class dtpMakeErrorMessageTest : public conntest::ServerConnectionFixture {
protected:
    void SetUp() override {
        startServer();
        logInToServer();
    }

    // The fault text of one getWorkspaceList call; its failure in words.
    static std::string failedCall(std::wstring* inWords = nullptr) {
        WorkspaceWSSoapBinding binding;
        const dtpUserDetail& user = conntest::facade().getUserDetail();
        dtpInterfaceUtils::configureSoap(&binding.endpoint, user, binding.soap, "getWorkspaceList", L"");
        SoapUserDetail<workspace__UserDetail> record(user);
        workspace__getWorkspaceListResponse response;
        binding.workspace__getWorkspaceList(&record.record, response);
        if (inWords != nullptr) *inWords = dtpInterfaceUtils::failureInWords(binding.soap);
        return dtpInterfaceUtils::makeErrorMessage(binding.soap);
    }
};

}  // namespace

TEST_F(dtpMakeErrorMessageTest, AServerFaultGivesCodeAndStringAndTheDetailWhenThereIsOne) {
    struct Case {
        Fault fault;
        std::string message;
    };
    const Case cases[] = {
        {Fault::soapFault(SoapVersion::Soap11, "SOAP-ENV:Server", "Catalogue locked"),
         "SOAP FAULT: SOAP-ENV:Server Catalogue locked"},
        {Fault::soapFault(SoapVersion::Soap11, "SOAP-ENV:Server", "Catalogue locked", "<reason>100% busy</reason>"),
         "SOAP FAULT: SOAP-ENV:Server Catalogue locked\nDetail: <reason>100% busy</reason>"},
        {Fault::soapFault(SoapVersion::Soap12, "SOAP-ENV:Receiver", "Try later"),
         "SOAP FAULT: SOAP-ENV:Receiver Try later"},
    };
    for (const Case& c : cases) {
        server->faults().clear();
        server->faults().add(FaultTarget::operationNamed("getWorkspaceList"), c.fault, 1);
        EXPECT_EQ(failedCall(), c.message);
    }
}

TEST_F(dtpMakeErrorMessageTest, ATransportFailureIsFilledInByTheRuntime) {
    server->faults().add(FaultTarget::operationNamed("getWorkspaceList"), Fault::httpStatus(503, "down"), 1);
    const std::string message = failedCall();
    EXPECT_EQ(message.rfind("SOAP FAULT: ", 0), 0u) << message;
    EXPECT_GT(message.size(), std::string("SOAP FAULT:  ").size()) << message;
}

// The fault text is shown in an alert: each of the server's texts in it is one line, and a page
// of HTML (a web server's or a proxy's error page) is named by its title, never shown whole.
TEST_F(dtpMakeErrorMessageTest, TheServersTextsAreOneLineEachAndAnHTMLPageOnlyItsTitle) {
    const std::string page = "<html><head><title>Down for\nmaintenance</title></head><body><h1>503</h1>"
                             "<p>Back at noon</p></body></html>";
    struct Case {
        const char* name;
        Fault fault;
        std::string message;
    };
    const Case cases[] = {
        {"status page", Fault::httpStatus(503), "SOAP FAULT: detected HTTP Error\nDetail: Error 503"},
        {"status text", Fault::httpStatus(503, "gone\nfishing"), "SOAP FAULT: detected HTTP Error\nDetail: gone fishing"},
        {"lines", Fault::soapFault(SoapVersion::Soap11, "SOAP-ENV:Server", "Catalogue\n\tlocked\r\n"),
         "SOAP FAULT: SOAP-ENV:Server Catalogue locked"},
        {"page as detail", Fault::soapFault(SoapVersion::Soap11, "SOAP-ENV:Server", "Busy", page),
         "SOAP FAULT: SOAP-ENV:Server Busy\nDetail: Down for maintenance"},
        {"page without title", Fault::soapFault(SoapVersion::Soap11, "SOAP-ENV:Server", "Busy", "<HTML><BODY>x</BODY></HTML>"),
         "SOAP FAULT: SOAP-ENV:Server Busy"},
        {"long", Fault::soapFault(SoapVersion::Soap11, "SOAP-ENV:Server", std::string(250, 'x') + " \xc3\xa9"),
         "SOAP FAULT: SOAP-ENV:Server " + std::string(200, 'x') + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->faults().clear();
        server->faults().add(FaultTarget::operationNamed("getWorkspaceList"), c.fault, 1);
        EXPECT_EQ(failedCall(), c.message);
    }
}

// What the user reads of a failed call: the server's refusal with its own reason, the status it
// answered with, a connection that failed, an answer that could not be read.
TEST_F(dtpMakeErrorMessageTest, EachFailureIsPutInWords) {
    const auto text = [](const char* key) { return dtpKARNStringSupport::getLocalisedString(key); };
    struct Case {
        const char* name;
        Fault fault;
        std::wstring words;
    };
    const Case cases[] = {
        {"fault", Fault::soapFault(SoapVersion::Soap11, "SOAP-ENV:Server", "Catalogue\nlocked"),
         text("0xa7a00kKARNServerRefusedKey") + L" Catalogue locked"},
        {"fault 1.2", Fault::soapFault(SoapVersion::Soap12, "env:Receiver", "Try later"),
         text("0xa7a00kKARNServerRefusedKey") + L" Try later"},
        {"status", Fault::httpStatus(503, "down"), text("0xa7a00kKARNServerErrorStatusKey") + L"503."},
        {"dropped", Fault::dropConnection(), text("0xa7a00kKARNServerConnectionFailedKey")},
        {"garbage", Fault::rawBody("\x01\x02 not a reply \xff", 200, "application/octet-stream"),
         text("0xa7a00kKARNServerAnswerUnreadableKey")},
        {"unclosed", Fault::rawBody("<SOAP-ENV:Envelope><unclosed>"), text("0xa7a00kKARNServerAnswerUnreadableKey")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->faults().clear();
        server->faults().add(FaultTarget::operationNamed("getWorkspaceList"), c.fault, 1);
        std::wstring inWords;
        const std::string message = failedCall(&inWords);
        EXPECT_EQ(inWords, c.words) << message;
    }
    EXPECT_EQ(dtpInterfaceUtils::failureInWords(nullptr), text("0xa7a00kKARNServerConnectionFailedKey"));
}

TEST_F(dtpMakeErrorMessageTest, NoErrorGivesNoText) {
    struct soap* context = karnWSContext::create();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(dtpInterfaceUtils::makeErrorMessage(context), "");
    EXPECT_EQ(dtpInterfaceUtils::makeErrorMessage(nullptr), "");

    // A typed detail leaves an empty text behind: no detail line.
    context->error = SOAP_FAULT;
    *soap_faultcode(context) = "SOAP-ENV:Server";
    *soap_faultstring(context) = "Typed";
    *soap_faultdetail(context) = "";
    EXPECT_EQ(dtpInterfaceUtils::makeErrorMessage(context), "SOAP FAULT: SOAP-ENV:Server Typed");
    karnWSContext::release(context);
}

}  // namespace dtpmakeerrormessagetest
