/*
 * Checks how blocks of SOAP traffic become log lines: text is gathered until a line end or a
 * change of category, passwords are masked, and the result goes to the log under its category. The
 * pending text, the current category and the log instance are shared by the whole process, so the
 * fixtures clear what they use before and after a test. The first fixture reads back what an
 * uninitialised log holds; the second sets up rules and reads the file written.
 */
#include "generic/dtpLogger.h"

#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtploggertest {

namespace {

// Before initialisation the log takes every category, so what the logger logs is what the
// log holds.
class dtpLoggerTest : public ::testing::Test {
protected:
    dtpLoggerTest() { forget(); }
    ~dtpLoggerTest() override { forget(); }

    // Also called within a test, between cases, so that neither unfinished text nor a category
    // left by one case can change the lines of the next.
    static void forget() {
        dtpLogger::clearPendingLine();
        soapLogger.category.clear();
        dtpLog::resetInstance();
    }

    // What the blocks, handed over in order, make the log hold.
    static std::string loggedBlocks(const std::vector<std::pair<const char*, std::string>>& blocks) {
        return loggedWhile([&blocks] {
            for (const auto& [category, bytes] : blocks) soapLogger.bufferLog(category, bytes.data(), bytes.size());
        });
    }
};

}  // namespace

TEST_F(dtpLoggerTest, PasswordsAreMaskedByTheFirstMarkerFound) {
    const struct {
        const char* line;
        const char* masked;
    } cases[] = {
        {"<auth><password>s3cret</password></auth>", "<auth><password>######</password></auth>"},
        {"<auth password=\"pw1\" user=\"ann\"/>", "<auth password=\"###\" user=\"ann\"/>"},
        {"{\"args\":\"pass=\\\"abc\\\"\"}", "{\"args\":\"pass=\\\"###\\\"\"}"},
        {"run connectToDatabase(\"srv\",\"ann\",\"secret\",\"x\")", "run connectToDatabase(\"srv\",\"ann\",\"######\",\"x\")"},
        // The element decides; the call is then left alone.
        {"<password>a1</password> connectToDatabase(\"s\",\"u\",\"p\")", "<password>##</password> connectToDatabase(\"s\",\"u\",\"p\")"},
        // The element is tried before the attribute.
        {"password=\"one\" <password>two</password>", "password=\"one\" <password>###</password>"},
        // Only the first occurrence of the deciding opener.
        {"<password>a</password><password>b</password>", "<password>#</password><password>b</password>"},
        // The closer is looked for from one character after the opener, so an empty value
        // reaches to the next quote.
        {"<auth password=\"\" user=\"ann\"/>", "<auth password=\"#######\"ann\"/>"},
        // An opener without its closer masks nothing, and keeps the later markers from trying.
        {"<password>open password=\"x\"", "<password>open password=\"x\""},
        {"nothing to hide", "nothing to hide"},
        {"connectToDatabase(\"s\",\"u\"", "connectToDatabase(\"s\",\"u\""},
    };
    for (const auto& c : cases) {
        std::string line = c.line;
        dtpLogger::maskPasswords(line);
        EXPECT_EQ(line, c.masked) << c.line;
        // Masking keeps the length, with one # for each character hidden: s3cret gives six. In the
        // empty attribute case the seven stand for the closing quote, the space and user=.
        EXPECT_EQ(line.size(), std::string(c.line).size());
    }
}

TEST_F(dtpLoggerTest, SentAndReceivedLinesAreMaskedButOtherCategoriesAreNot) {
    EXPECT_EQ(loggedBlocks({{"soap:sent", "<password>pw</password>\n"}}), "DBG soap:sent <password>##</password>\n");
    forget();
    EXPECT_EQ(loggedBlocks({{"soap:recv", "<password>pw</password>\n"}}), "DBG soap:recv <password>##</password>\n");
    forget();
    // The soap: prefix alone does not bring masking; the same text passes unchanged here.
    EXPECT_EQ(loggedBlocks({{"soap:other", "<password>pw</password>\n"}}), "DBG soap:other <password>pw</password>\n");
}

TEST_F(dtpLoggerTest, LineBreaksSplitAnywhereGiveTheSameLines) {
    const std::string traffic = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\n<env/>\r\n";
    const std::string expected = "DBG soap:recv HTTP/1.1 200 OK\nDBG soap:recv Content-Type: text/xml\n"
                                 "DBG soap:recv <env/>\n";
    // Both ends are included, so an empty block comes first or last, and one split falls between
    // each \r and its \n. The blank line after the headers gives no log line at any split.
    for (std::size_t split = 0; split <= traffic.size(); ++split) {
        forget();
        EXPECT_EQ(loggedBlocks({{"soap:recv", traffic.substr(0, split)}, {"soap:recv", traffic.substr(split)}}),
                  expected)
            << "split at " << split;
    }
}

TEST_F(dtpLoggerTest, AChangeOfCategoryEndsThePendingLineUnderTheOldOne) {
    // The password element is spread over two blocks, so it can be masked only once they are
    // joined. No line end follows it; the move to soap:recv is what completes the line.
    EXPECT_EQ(loggedBlocks({{"soap:sent", "POST /x <password>pw"}, {"soap:sent", "</password>"},
                            {"soap:recv", "HTTP/1.1 200\r\n"}}),
              "DBG soap:sent POST /x <password>##</password>\nDBG soap:recv HTTP/1.1 200\n");
    EXPECT_EQ(soapLogger.category, "soap:recv");
}

TEST_F(dtpLoggerTest, AZeroByteEndsTheBlock) {
    std::size_t pending = 0;
    const std::string logged = loggedWhile([&pending] {
        const char block[] = {'a', 'b', 'c', '\0', 'd', '\n'};
        soapLogger.bufferLog("soap:recv", block, sizeof block);
        // The block's own line end lies behind the zero byte and is dropped with the d, so abc is
        // still pending. This line end completes it and leaves 0 characters.
        pending = soapLogger.logs("\n", 1);
    });
    EXPECT_EQ(logged, "DBG soap:recv abc\n");
    EXPECT_EQ(pending, 0u);
}

TEST_F(dtpLoggerTest, LogsReportsThePendingLength) {
    (void)loggedWhile([] {
        // logs takes no category, so the field has to be set beforehand.
        soapLogger.category = "soap:sent";
        EXPECT_EQ(soapLogger.logs("abc", 3), 3u);
        // The line end completes abcde, leaving only the f pending, hence 1. The null text that
        // follows adds nothing despite its length of 4.
        EXPECT_EQ(soapLogger.logs("de\nf", 4), 1u);
        EXPECT_EQ(soapLogger.logs(nullptr, 4), 1u);
    });
}

TEST_F(dtpLoggerTest, ANullCategoryIsIgnored) {
    EXPECT_EQ(loggedWhile([] {
                  // The ignored block is not kept as pending text either, or lost would show up in
                  // the output.
                  soapLogger.bufferLog(nullptr, "lost\n", 5);
                  soapLogger.bufferLog("soap:sent", "kept\n", 5);
              }),
              "DBG soap:sent kept\n");
}

namespace {

// With the log initialised, only categories at debug collect anything.
class dtpLoggerRulesTest : public logictest::LogicHostFixture {
protected:
    dtpLoggerRulesTest() { dtpLogger::clearPendingLine(); soapLogger.category.clear(); }
    ~dtpLoggerRulesTest() override { dtpLogger::clearPendingLine(); soapLogger.category.clear(); }
};

}  // namespace

TEST_F(dtpLoggerRulesTest, TheTransportSeamLogsOnlyCategoriesAtDebug) {
    const auto logs = processFolder() / "logs";
    // The rules have to be on disk before initialise is called. The two categories differ only in
    // level, debug against info.
    logictest::writeFile(optionsFile(),
                         "<dtpLogOptions>\n\t<dtpLogFile file=\"" + (logs / "soap.log").string() +
                             "\" targetName=\"soap\" maxsize=\"10M\" skipHeader=\"1\" />\n"
                             "\t<dtpLogRule category=\"soap:sent\" level=\"debug\" target=\"soap\" />\n"
                             "\t<dtpLogRule category=\"soap:recv\" level=\"info\" target=\"soap\" />\n"
                             "</dtpLogOptions>\n");
    logictest::fs::create_directories(logs);
    log().initialise();

    const std::string request = "POST /IntegrationAPI/AuthenticationWS HTTP/1.1\r\n\r\n<password>pw</password>";
    const std::string reply = "HTTP/1.1 200 OK\r\n";
    dtpLogger::logSoapTraffic(dtpLog::CommsRequest, request.data(), request.size());
    dtpLogger::logSoapTraffic(dtpLog::CommsResponse, reply.data(), reply.size());
    // The request's last line has no line end of its own; this one makes sure it is complete
    // before the file is read.
    dtpLogger::logSoapTraffic(dtpLog::CommsRequest, "\n", 1);

    // Nothing of the reply arrives, as soap:recv is at info. Lines in the file carry no level or
    // category in front, and the blank line after the request header is left out.
    EXPECT_EQ(logictest::readFile(logs / "soap.log"),
              "POST /IntegrationAPI/AuthenticationWS HTTP/1.1\n<password>##</password>\n");
}

}  // namespace dtploggertest
