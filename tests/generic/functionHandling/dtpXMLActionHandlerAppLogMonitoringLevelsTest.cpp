// Log monitoring collects errors, warnings and background information only: a script's
// message of a level above them is not collected, and a collected message of a level the
// report has no group for is left out of the report instead of being filed past its groups.

#include "tests/generic/functionHandling/XMLActionAppFixture.h"

#include "generic/dtpLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpxmlactionhandlerapplogmonitoringlevelstest {

namespace {

using logictest::writeFile;

class LogMonitoringLevelsTest : public xmlactiontest::XMLActionAppFixture {
protected:
    LogMonitoringLevelsTest() {
        // Every level of the scripts' category reaches the log.
        const xmlactiontest::fs::path trace = processFolder() / "logs" / "trace.log";
        writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile file=\"" + trace.string() +
                                     "\" targetName=\"t\" maxsize=\"10M\" skipHeader=\"1\" />\n"
                                     "\t<dtpLogRule category=\"scriptCheck\" level=\"msgplayback\" target=\"t\" />\n"
                                     "</dtpLogOptions>\n");
        log().ensureConfig(true);
    }
    static std::string scriptLog(const std::string& level, const std::string& message) {
        return act("<log level=\"" + level + "\" category=\"scriptCheck\" message=\"" + message + "\"/>");
    }
    static std::vector<std::wstring> monitoredTexts() {
        std::vector<std::wstring> texts;
        for (const dtpLog::LogMessage& message : log().monitoredMessages) texts.push_back(message.text);
        return texts;
    }
};

TEST_F(LogMonitoringLevelsTest, AScriptMessageAboveBackgroundInformationIsNotCollected) {
    ASSERT_EQ(act("<logMonitoring request=\"*start*\"/>"), "");
    for (const char* level : {"info", "debug", "msgrecord", "msgplayback"}) {
        SCOPED_TRACE(level);
        EXPECT_TRUE(log().isOn(dtpLog::getLogLevel(level), "scriptCheck")) << "the message reaches the log";
        EXPECT_EQ(scriptLog(level, std::string("at ") + level), "OK");
    }
    EXPECT_EQ(scriptLog("warning", "kept"), "OK");
    EXPECT_EQ(monitoredTexts(), std::vector<std::wstring>{L"kept\n"});
    EXPECT_EQ(act("<logMonitoring request=\"run\"/>"),
              "run;<ScriptLogs ><WarningLogs ><Log warning=\"kept\n\" /></WarningLogs></ScriptLogs>");
}

// Whatever put them there, collected messages of other levels have no group of their own.
TEST_F(LogMonitoringLevelsTest, ACollectedMessageOfAnotherLevelIsLeftOutOfTheReport) {
    ASSERT_EQ(act("<logMonitoring request=\"*start*\"/>"), "");
    EXPECT_EQ(scriptLog("error", "failed"), "OK");
    for (const int level : {3, 4, 5, 6, 7, 64, -1}) {
        log().monitoredMessages.push_back({static_cast<dtpLog::LogLevel>(level), L"level " + std::to_wstring(level)});
    }
    EXPECT_EQ(act("<logMonitoring request=\"run\"/>"),
              "run;<ScriptLogs ><FailedLogs ><Log error=\"failed\n\" /></FailedLogs></ScriptLogs>");
    EXPECT_TRUE(log().monitoredMessages.empty()) << "the report ends the monitoring";
}

}  // namespace

}  // namespace dtpxmlactionhandlerapplogmonitoringlevelstest
