#include "generic/dtpLogFile.h"
#include "generic/dtpLogRule.h"

#include <gtest/gtest.h>

#include <string>

namespace dtplogfiletest {

TEST(dtpLogFile, HistoryFileNamesReplaceThePartBetweenTheLastTwoPoints) {
    const struct {
        const char* file;
        int n;
        const char* name;
    } cases[] = {
        {"/pf/logs/inKARN.0.log", 0, "/pf/logs/inKARN.0.log"},
        {"/pf/logs/inKARN.0.log", 1, "/pf/logs/inKARN.1.log"},
        {"/pf/logs/inKARN.0.log", 20, "/pf/logs/inKARN.20.log"},
        {"a/log.txt", 1, "a/log.1.txt"},
        {"a/log", 2, "a/log.2"},
        {".log", 1, ".1.log"},
        {"a.b/log", 3, "a.3.b/log"},
    };
    for (const auto& c : cases) {
        dtpLogFile target;
        target.file = c.file;
        EXPECT_EQ(target.getHistoryFileName(c.n), c.name) << c.file << " " << c.n;
    }
}

TEST(dtpLogFile, TheOptionsElementWritesSizesInTheLargestWholeUnit) {
    const struct {
        std::uint64_t maxsize;
        const char* written;  // null: left out
    } cases[] = {
        {10485760, "10M"}, {2048, "2K"}, {1048576, "1024K"}, {1024, "1024"},
        {3221225472u, "3G"}, {1073741824, "1024M"}, {1000, "1000"}, {0, nullptr},
    };
    for (const auto& c : cases) {
        dtpLogFile target;
        target.targetName = "t";
        target.maxsize = c.maxsize;
        const std::string xml = target.toXML();
        if (c.written == nullptr) {
            EXPECT_EQ(xml.find("maxsize"), std::string::npos) << xml;
        } else {
            EXPECT_NE(xml.find(std::string("maxsize=\"") + c.written + "\""), std::string::npos) << xml;
        }
    }
}

TEST(dtpLogFile, TheOptionsElementLeavesOutWhatIsClear) {
    dtpLogFile target;
    target.targetName = "dtpLog";
    target.file = "/pf/logs/a&b.log";
    EXPECT_EQ(target.toXML(), "<dtpLogFile file=\"/pf/logs/a&amp;b.log\" targetName=\"dtpLog\" />");
    target.history = 3;
    target.skipHeader = true;
    target.cycle = true;
    target.maxsize = 10485760;
    EXPECT_EQ(target.toXML(), "<dtpLogFile cycle=\"1\" file=\"/pf/logs/a&amp;b.log\" history=\"3\" maxsize=\"10M\" "
                              "skipHeader=\"1\" targetName=\"dtpLog\" />");
}

TEST(dtpLogRule, RulesAreWrittenWithTheirLevelNames) {
    const struct {
        dtpLogLevels::LogLevel level;
        const char* xml;
    } cases[] = {
        {dtpLogLevels::Warning, "<dtpLogRule category=\"generic/x.cpp\" level=\"warning\" target=\"dtpLog\" />"},
        {dtpLogLevels::MsgPlayback,
         "<dtpLogRule category=\"generic/x.cpp\" level=\"msgplayback\" target=\"dtpLog\" />"},
        {dtpLogLevels::BackgroundInfo, "<dtpLogRule category=\"generic/x.cpp\" target=\"dtpLog\" />"},
    };
    for (const auto& c : cases) EXPECT_EQ((dtpLogRule{"generic/x.cpp", c.level, "dtpLog"}.toXML()), c.xml);
}

}  // namespace dtplogfiletest
