#include "generic/dtpLogConfigReader.h"

#include "generic/dtpLog.h"

#include <gtest/gtest.h>

#include <string>

namespace dtplogconfigreadertest {

TEST(dtpLogConfigReader, SizesTakeAnOptionalUnitInEitherCase) {
    const dtpLogConfigReader reader(dtpLog::it());
    const struct {
        const char* text;
        std::int64_t bytes;
    } cases[] = {
        {"10m", 10485760},       {"10M", 10485760},        {"2k", 2048},        {"1024", 1024},
        {"3G", 3221225472LL},    {"2147483647g", 2147483647LL * 1073741824LL},
        {" 5 K", 5120},          {"7x", 7},                {"", 0},             {"abc", 0},
        {"-1K", -1024},          {"99999999999", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(reader.getAsBytes(c.text), c.bytes) << '"' << c.text << '"';
}

TEST(dtpLogConfigReader, NumbersAreReadUpToTheFirstNonDigit) {
    const dtpLogConfigReader reader(dtpLog::it());
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"20", 20}, {"  7", 7}, {"1true", 1}, {"true", 0}, {"", 0}, {"-3", -3}, {"4294967296", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(reader.toInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(dtpLog, LevelNamesAreReadInAnyCaseAndNoOtherNameIsALevel) {
    const struct {
        const char* name;
        dtpLog::LogLevel level;
        bool known;
    } cases[] = {
        {"debug", dtpLog::Debug, true},        {"info", dtpLog::Info, true},
        {"warn", dtpLog::Warning, true},       {"warning", dtpLog::Warning, true},
        {"error", dtpLog::Error, true},        {"msgrecord", dtpLog::MsgRecord, true},
        {"msgplayback", dtpLog::MsgPlayback, true}, {"Debug", dtpLog::Debug, true},
        {"INFO", dtpLog::Info, true},          {"WaRn", dtpLog::Warning, true},
        {"MsgPlayBack", dtpLog::MsgPlayback, true}, {"", dtpLog::Error, false},
        {"debugging", dtpLog::Error, false},   {" debug", dtpLog::Error, false},
        {"deb", dtpLog::Error, false},         {"verbose", dtpLog::Error, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dtpLog::getLogLevel(c.name), c.level) << c.name;
        dtpLog::LogLevel read = dtpLog::BackgroundInfo;
        EXPECT_EQ(dtpLog::readLogLevel(c.name, read), c.known) << c.name;
        EXPECT_EQ(read, c.known ? c.level : dtpLog::BackgroundInfo) << c.name << ": unchanged when unknown";
    }

    const struct {
        int level;
        const wchar_t* name;
    } names[] = {{0, L"error"}, {1, L"warning"}, {2, L"info"}, {3, L"info"}, {4, L"debug"},
                 {5, L"msgrecord"}, {6, L"msgplayback"}, {7, L"warning"}, {-1, L"warning"}};
    for (const auto& n : names) EXPECT_EQ(dtpLog::getLogLevelWString(static_cast<dtpLog::LogLevel>(n.level)), n.name);
}

}  // namespace dtplogconfigreadertest
