// The XML actions that log in and that change or read the log's configuration, and the
// timing every action leaves in the statistics.

#include "tests/generic/functionHandling/XMLActionAppFixture.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpLog.h"
#include "generic/dtpProcessFolderChange.h"
#include "generic/dtpUserDetail.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace dtpxmlactionhandlerapplogtest {

namespace {

using logictest::readFile;
using logictest::writeFile;
namespace fs = xmlactiontest::fs;

class dtpXMLActionHandlerAppLogTest : public xmlactiontest::XMLActionAppFixture {
protected:
    // Counts the notices of the process-folder change, as the event-handler folder's
    // observer hears them.
    struct FolderChangeCounter : Observer {
        FolderChangeCounter() { addSubject(&dtpProcessFolderChange::it); }
        void update(Subject* subject) override {
            if (subject == &dtpProcessFolderChange::it) ++count;
        }
        int count = 0;
    };

    std::string connect(const std::string& password) const {
        return act("<connectToDatabase dbIP=\"" + sim().url() + "\" user=\"editor\" encPass=\"" + base64(password) +
                   "\" prPN=\"3128\" prUS=\"proxy-user\" encPrPW=\"" + base64("proxy-secret-7") + "\"/>");
    }

    // Every category the options name, raised to debug level, read again at once.
    void debugEverything() {
        const std::string options = readFile(optionsFile());
        writeFile(optionsFile(), std::regex_replace(options, std::regex("level=\"[A-Za-z]+\""), "level=\"debug\""));
        log().ensureConfig(true);
    }

    std::string allLogText() const {
        std::string text;
        for (const auto& entry : fs::recursive_directory_iterator(processFolder()))
            if (entry.is_regular_file()) text += readFile(entry.path());
        return text;
    }
};

TEST_F(dtpXMLActionHandlerAppLogTest, ConnectToDatabaseLogsInWithTheBase64PasswordsAndNeverLogsThem) {
    dtpDBInterface::it()->userDetail.reset();
    // A first round names every category the login touches in the options.
    EXPECT_EQ(connect("karn-demo"), "OK");
    EXPECT_EQ(connect("wrong"), "");
    debugEverything();

    EXPECT_EQ(connect("karn-demo"), "OK");
    ASSERT_TRUE(dtpDBInterface::it()->isConnected());
    const dtpUserDetail& user = dtpDBInterface::it()->getUserDetail();
    EXPECT_EQ(user.password, base64("karn-demo"));
    EXPECT_EQ(user.proxyPort, 3128);
    EXPECT_EQ(user.proxyUser, L"proxy-user");
    EXPECT_EQ(user.proxyPassword, base64("proxy-secret-7"));
    EXPECT_EQ(connect("wrong"), "");
    EXPECT_FALSE(dtpDBInterface::it()->isConnected());

    const std::string logged = allLogText();
    EXPECT_NE(logged.find("global perform action"), std::string::npos) << "the request is traced";
    for (const std::string& secret : {std::string("karn-demo"), std::string("proxy-secret-7")}) {
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
        EXPECT_EQ(logged.find(base64(secret)), std::string::npos) << secret;
    }
}

TEST_F(dtpXMLActionHandlerAppLogTest, SetLogConfigWritesTheOptionsUnchangedAndTellsTheObserversOnce) {
    const std::string options =
        "<dtpLogOptions>\n\t<dtpLogRule category=\"a>b\" level=\"debug\" target=\"main\" />"
        "<![CDATA[x>y]]></dtpLogOptions>\n";
    FolderChangeCounter changes;

    EXPECT_EQ(act("<setLogConfig logFileSettings=\"" + base64(options) + "\"/>"), "OK");

    EXPECT_EQ(readFile(optionsFile()), options);
    EXPECT_EQ(changes.count, 1);
}

// The request reader takes a password however it is spelt; the trace of the request must not
// show it in any of those spellings.
TEST_F(dtpXMLActionHandlerAppLogTest, EverySpellingOfAPasswordTheReaderTakesIsMaskedInTheLog) {
    connect("karn-demo");
    act("<autopage2/>");
    debugEverything();
    const std::string password = "spelt-secret-9";
    const std::string encoded = base64(password);
    const std::string requests[] = {
        "<connectToDatabase user=\"editor\"encPass=\"" + encoded + "\"/>",
        "<connectToDatabase user=\"editor\" encPass:\"" + encoded + "\"/>",
        "<connectToDatabase user=\"editor\" encPass=\u201C" + encoded + "\u201D/>",
        "<connectToDatabase user=\"editor\" encPrPW \u00AB" + encoded + "\u00BB/>",
        "<connectToDatabase user=\"editor\" encPass=\"" + encoded + "\" note=\"" + encoded + "\"/>",
        "<connectToDatabase user=\"editor\" encPass=\"" + encoded,
        "<autopage2 pass=\"" + password + "\" prPW:\"" + password + "\" encPass=\u201C" + encoded + "\u201D/>",
    };
    for (const std::string& request : requests) {
        SCOPED_TRACE(request);
        act(request);
        const std::string logged = allLogText();
        EXPECT_NE(logged.find("global perform action"), std::string::npos) << "the request is traced";
        EXPECT_EQ(logged.find(password), std::string::npos);
        EXPECT_EQ(logged.find(encoded), std::string::npos);
    }
}

// The log empties a target larger than its maximum size before writing: a target outside the
// logs folder would let a script overwrite any file the host may write.
TEST_F(dtpXMLActionHandlerAppLogTest, SetLogConfigKeepsEveryLogTargetInsideTheLogsFolder) {
    const fs::path logs = folder(dtpKARNAssetUtils::LogFolder);
    const fs::path victim = home / "victim.txt";
    const std::string victimBytes(64, 'v');
    writeFile(victim, victimBytes);
    fs::create_symlink(victim, logs / "link.log");
    const auto setLogConfig = [](const std::string& file) {
        return act("<setLogConfig logFileSettings=\"" +
                   base64("<dtpLogOptions>\n\t<dtpLogFile file=\"" + file +
                          "\" maxsize=\"1\" targetName=\"t\" />\n"
                          "\t<dtpLogRule category=\"probe\" level=\"debug\" target=\"t\" />\n</dtpLogOptions>\n") +
                   "\"/>");
    };
    const auto logProbe = [] { act("<log level=\"error\" category=\"probe\" scriptInfo=\"test\" message=\"probe line\"/>"); };
    // The log names each category in its options at the category's first use: a first round
    // names those of this test.
    setLogConfig(victim.string());
    logProbe();
    log().ensureConfig(true);
    const std::string options = readFile(optionsFile());
    FolderChangeCounter changes;

    for (const std::string& outside : {victim.string(), (logs / ".." / ".." / "victim.txt").string(),
                                       std::string("../victim.txt"), std::string("sub/../../victim.txt"),
                                       (logs / "link.log").string(), std::string("link.log")}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(setLogConfig(outside), "Error: log target >" + outside + "< is outside the logs folder");
        EXPECT_EQ(readFile(optionsFile()), options) << "the options are kept byte for byte";
        log().ensureConfig(true);
        logProbe();
        EXPECT_EQ(readFile(victim), victimBytes);
    }
    EXPECT_EQ(changes.count, 0);

    // A plain name is a file of the logs folder; a path into it stays as it is.
    for (const auto& [given, written] : {std::pair{std::string("mine.log"), logs / "mine.log"},
                                         std::pair{(logs / "given.log").string(), logs / "given.log"}}) {
        SCOPED_TRACE(given);
        EXPECT_EQ(setLogConfig(given), "OK");
        logProbe();
        EXPECT_NE(readFile(written).find("probe line"), std::string::npos);
    }
    EXPECT_EQ(readFile(victim), victimBytes);
    EXPECT_EQ(fs::read_symlink(logs / "link.log"), victim);
}

TEST_F(dtpXMLActionHandlerAppLogTest, SetLogConfigThatCannotWriteRepliesErrorAndTellsNoOne) {
    FolderChangeCounter changes;

    EXPECT_EQ(act("<setLogConfig logFileSettings=\"\"/>"), "Error");
    EXPECT_EQ(act("<setLogConfig logFileSettings=\"!!!\"/>"), "Error");
    EXPECT_NE(readFile(optionsFile()).find("<dtpLogFile "), std::string::npos) << "the options are kept";

    fs::remove(optionsFile());
    fs::create_directories(optionsFile());
    EXPECT_EQ(act("<setLogConfig logFileSettings=\"" + base64("<dtpLogOptions/>") + "\"/>"), "Error");
    EXPECT_EQ(changes.count, 0);
    fs::remove(optionsFile());
}

// A script's options are checked by the reader the log reads its options with: written with
// single quotes they are taken and followed; options the log would refuse are refused naming
// the line, and the options in force stay in the file.
TEST_F(dtpXMLActionHandlerAppLogTest, SetLogConfigTakesWhatTheLogReadsAndRefusesWhatItWouldRefuse) {
    const fs::path logs = folder(dtpKARNAssetUtils::LogFolder);
    const std::string quoted = "<dtpLogOptions>\n\t<dtpLogFile file='quoted.log' maxsize='10M' targetName='q' />\n"
                               "\t<dtpLogRule category='probe' level='debug' target='q' />\n</dtpLogOptions>\n";
    ASSERT_EQ(act("<setLogConfig logFileSettings=\"" + base64(quoted) + "\"/>"), "OK");
    act("<log level=\"error\" category=\"probe\" scriptInfo=\"test\" message=\"probe line\"/>");
    EXPECT_NE(readFile(logs / "quoted.log").find("probe line"), std::string::npos);

    for (const std::string& broken : {std::string("<dtpLogOptions>\n\t<dtpLogFile file='cut.log'"),
                                      std::string("<dtpLogOptions a=\"1\" a=\"2\"/>"), std::string("hello")}) {
        SCOPED_TRACE(broken);
        const std::string reply = act("<setLogConfig logFileSettings=\"" + base64(broken) + "\"/>");
        EXPECT_EQ(reply.find("Error: the options are no log options (line "), 0u) << reply;
        // The options in force stay (the log names the categories of the action in them).
        const std::string after = readFile(optionsFile());
        EXPECT_NE(after.find("quoted.log\" maxsize=\"10M\" targetName=\"q\""), std::string::npos) << after;
        EXPECT_NE(after.find("<dtpLogRule category=\"probe\" level=\"debug\" target=\"q\""), std::string::npos) << after;
        EXPECT_EQ(after.find("cut.log"), std::string::npos) << after;
    }

    // A level name in another case is the level; a name that is no level is refused naming it.
    const std::string capitals = "<dtpLogOptions>\n\t<dtpLogFile file='quoted.log' maxsize='10M' targetName='q' />\n"
                                 "\t<dtpLogRule category='probe' level='DEBUG' target='q' />\n</dtpLogOptions>\n";
    EXPECT_EQ(act("<setLogConfig logFileSettings=\"" + base64(capitals) + "\"/>"), "OK");
    const std::string unknown = "<dtpLogOptions>\n\t<dtpLogFile file='other.log' maxsize='10M' targetName='o' />\n"
                                "\t<dtpLogRule category='probe' level='Verbose' target='o' />\n</dtpLogOptions>\n";
    EXPECT_EQ(act("<setLogConfig logFileSettings=\"" + base64(unknown) + "\"/>"),
              "Error: the options file names the level \"Verbose\" for the category \"probe\", which is no level: debug, "
              "info, warning, error, msgrecord or msgplayback");
    EXPECT_EQ(readFile(optionsFile()).find("other.log"), std::string::npos) << "the options in force stay";
}

TEST_F(dtpXMLActionHandlerAppLogTest, GetLogConfigJoinsTheLinesUpToTheFirstEmptyOne) {
    // The log names the action's categories in the options at their first use; once they are
    // named, it leaves the file alone.
    act("<getLogConfig/>");
    writeFile(optionsFile(), "<dtpLogOptions>\n<dtpLogRule/>\n\n<after/>\n");
    EXPECT_EQ(act("<getLogConfig/>"), base64("<dtpLogOptions><dtpLogRule/>"));

    fs::remove(optionsFile());
    EXPECT_EQ(act("<getLogConfig/>"), "Error #2");
}

TEST_F(dtpXMLActionHandlerAppLogTest, EveryActionShowsInPerformanceAsAScriptActionNamedByItsElement) {
    act("<clearPackageDirectory/>");
    act("<Log/>");
    act("<logMonitoring request=\"*stop*\"/>");

    const std::string reply = act("<performance/>");

    const std::string category = "<category name=\"script action\" >";
    const std::size_t at = reply.find(category);
    ASSERT_NE(at, std::string::npos) << reply;
    const std::string actions = reply.substr(at, reply.find("</category>", at) - at);
    for (const std::string name : {"Log", "clearPackageDirectory", "logMonitoring"}) {
        const std::size_t entry = actions.find("name=\"" + name + "\" />");
        ASSERT_NE(entry, std::string::npos) << name << " in " << actions;
        const std::size_t start = actions.rfind("<subCategory", entry);
        EXPECT_NE(actions.substr(start, entry - start).find("count=\"1\""), std::string::npos) << name;
    }
    EXPECT_EQ(actions.find("name=\"performance\""), std::string::npos) << "the report is made before its own timing ends";
    EXPECT_NE(reply.find("Sub-Category=\"clearPackageDirectory\""), std::string::npos) << "and in the records";
}

}  // namespace

}  // namespace dtpxmlactionhandlerapplogtest
