#include "generic/dbInterface/dtpInterfaceUtils.h"

#include "generic/dbInterface/WebServiceImpl/SoapUserDetail.h"
#include "generic/dbInterface/WebServiceImpl/WorkspaceWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNStringUtils.h"

#include "ServerConnectionFixture.h"

#include <string_view>
#include <vector>

namespace dtpmakeerrormessagetest {

namespace {

using karnsim::Fault;
using karnsim::FaultTarget;
using karnsim::SoapVersion;

// The lines of a text, split at its line feeds.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) return lines;
        at = end + 1;
    }
}

// Whether the text ends with a whole UTF-8 character: neither inside one nor after a byte
// that begins one the text does not finish.
bool endsWithAWholeCharacter(std::string_view text) {
    if (text.empty() || static_cast<unsigned char>(text.back()) < 0x80) return true;
    std::size_t lead = text.size() - 1;
    while (lead > 0 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
    const auto first = static_cast<unsigned char>(text[lead]);
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
    return length == text.size() - lead;
}

// Whether every byte of the text belongs to a whole UTF-8 character.
bool wellFormed(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at + 1;
        while (end < text.size() && end - at < 4 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        if (!endsWithAWholeCharacter(text.substr(at, end - at))) return false;
        at = end;
    }
    return true;
}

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
         "SOAP FAULT: SOAP-ENV:Server " + std::string(169, 'x') + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->faults().clear();
        server->faults().add(FaultTarget::operationNamed("getWorkspaceList"), c.fault, 1);
        EXPECT_EQ(failedCall(), c.message);
    }
}

// An alert's line of a failed call holds at most 200 bytes, what begins it included: a longer one
// is cut after the last whole character that fits, whatever the server's characters take, and
// ends in "...". So is the reason in words below the step that failed.
TEST_F(dtpMakeErrorMessageTest, ALongLineIsCutToTwoHundredBytesAfterAWholeCharacter) {
    const std::string twoBytes = "\xc3\xa9";
    const std::string threeBytes = "\xe2\x82\xac";
    const std::string fourBytes = "\xf0\x9f\x98\x80";
    struct Case {
        const char* name;
        std::string reason;
    };
    std::vector<Case> cases = {{"plain", std::string(300, 'x')}};
    // Each width of character across the cut at each of its bytes: the line's first 28 bytes
    // are "SOAP FAULT: SOAP-ENV:Server ", and 197 bytes come before the "...".
    for (const std::string* wide : {&twoBytes, &threeBytes, &fourBytes}) {
        for (std::size_t before = 166; before <= 169; ++before) {
            std::string reason(before, 'x');
            while (reason.size() < 300) reason += *wide;
            cases.push_back({"wide characters", reason});
        }
    }
    std::string onlyWide;
    while (onlyWide.size() < 300) onlyWide += twoBytes + threeBytes + fourBytes;
    cases.push_back({"mixed widths", onlyWide});

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.reason);
        server->faults().clear();
        server->faults().add(FaultTarget::operationNamed("getWorkspaceList"),
                             Fault::soapFault(SoapVersion::Soap11, "SOAP-ENV:Server", c.reason, c.reason), 1);
        std::wstring inWords;
        const std::string message = failedCall(&inWords);
        const std::vector<std::string> lines = linesOf(message);
        ASSERT_EQ(lines.size(), 2u) << message;
        EXPECT_EQ(lines[0].rfind("SOAP FAULT: SOAP-ENV:Server ", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1].rfind("Detail: ", 0), 0u) << lines[1];
        std::vector<std::string> shown = lines;
        shown.push_back(dtpKARNStringUtils::toUTF8(inWords));
        for (const std::string& line : shown) {
            SCOPED_TRACE(line);
            EXPECT_LE(line.size(), 200u);
            // As long as a line holds: the character after the cut would not have fitted.
            EXPECT_GT(line.size(), 200u - 4u);
            ASSERT_TRUE(line.ends_with("...")) << line;
            EXPECT_TRUE(wellFormed(line));
        }
    }
}

// A line that holds exactly 200 bytes is shown whole, also when a wide character ends it; one
// byte more and it is cut. Each of the three lines: the fault's, its detail's and the reason in
// words, each beginning with its own words.
TEST_F(dtpMakeErrorMessageTest, ALineOfExactlyTwoHundredBytesIsShownWhole) {
    const std::string fourBytes = "\xf0\x9f\x98\x80";
    const std::size_t inWordsBegins =
        dtpKARNStringUtils::toUTF8(dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerRefusedKey")).size() + 1;
    enum Shown { kFaultLine, kDetailLine, kInWords };
    struct Case {
        const char* name;
        Shown shown;
        // The bytes that begin the line before the server's text.
        std::size_t begins;
        // What ends the server's text.
        std::string end;
    };
    const Case cases[] = {
        {"the fault's line", kFaultLine, 28, "x"},
        {"the fault's line, a wide character last", kFaultLine, 28, fourBytes},
        {"the detail's line", kDetailLine, 8, "x"},
        {"the detail's line, a wide character last", kDetailLine, 8, fourBytes},
        {"the reason in words", kInWords, inWordsBegins, "x"},
        {"the reason in words, a wide character last", kInWords, inWordsBegins, fourBytes},
    };
    for (const Case& c : cases) {
        for (const std::size_t over : {0u, 1u}) {
            const std::string text = std::string(200 + over - c.begins - c.end.size(), 'x') + c.end;
            SCOPED_TRACE(std::string(c.name) + (over ? ", a byte over" : "") + ": " + text);
            const std::string reason = c.shown == kDetailLine ? "short" : text;
            const std::string detail = c.shown == kDetailLine ? text : "short";
            server->faults().clear();
            server->faults().add(FaultTarget::operationNamed("getWorkspaceList"),
                                 Fault::soapFault(SoapVersion::Soap11, "SOAP-ENV:Server", reason, detail), 1);
            std::wstring inWords;
            const std::vector<std::string> lines = linesOf(failedCall(&inWords));
            ASSERT_EQ(lines.size(), 2u);
            const std::string line = c.shown == kInWords ? dtpKARNStringUtils::toUTF8(inWords) : lines[c.shown];
            if (over == 0) {
                EXPECT_EQ(line.size(), 200u) << line;
                EXPECT_TRUE(line.ends_with(text)) << line;
            } else {
                EXPECT_LE(line.size(), 200u) << line;
                EXPECT_TRUE(line.ends_with("...")) << line;
            }
        }
    }
}

// Hostile text may hold a byte that begins a character the text does not finish: one just
// before the cut does not end the line.
TEST_F(dtpMakeErrorMessageTest, AnUnfinishedCharacterAtTheCutDoesNotEndTheLine) {
    struct soap* context = karnWSContext::create();
    ASSERT_NE(context, nullptr);
    context->error = SOAP_FAULT;
    *soap_faultcode(context) = "SOAP-ENV:Server";
    // 28 bytes begin the line, 197 come before the "...": the unfinished character is the 197th.
    for (const std::string unfinished : {"\xc3", "\xe2\x82", "\xf0\x9f\x98"}) {
        const std::string reason = std::string(197 - 28 - unfinished.size(), 'x') + unfinished + "yyyyyyyyyy";
        SCOPED_TRACE(reason);
        *soap_faultstring(context) = reason.c_str();
        const std::string message = dtpInterfaceUtils::makeErrorMessage(context);
        ASSERT_TRUE(message.ends_with("...")) << message;
        const std::string_view cut(message.data(), message.size() - 3);
        EXPECT_LE(message.size(), 200u);
        EXPECT_TRUE(endsWithAWholeCharacter(cut)) << message;
        EXPECT_TRUE(cut.ends_with("x")) << message;
    }
    *soap_faultstring(context) = nullptr;
    karnWSContext::release(context);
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
