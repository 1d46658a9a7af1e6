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
