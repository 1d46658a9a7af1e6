// The host halves of error reports, alerts and questions: what they log and what they show.

#include "generic/dtpLogFrontEnds.h"
#include "host/session/StringTables.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>

namespace inkarnlogicalertstest {

using logictest::LogicHostFixture;

namespace {

// The log lines below name this file as generic/caller.cpp: the leading inKARN/ is cut off.
constexpr const char* kSource = "inKARN/generic/caller.cpp";

// Registers one translated key. Texts without an entry, such as "plain" or "untranslated key",
// come out unchanged, so both cases can be tested without further tables.
class inKARNLogicAlertsTest : public LogicHostFixture {
protected:
    inKARNLogicAlertsTest() {
        session->GetStringTables().AddTranslation("0xa7a00kKARNUpdateProblemKey", "The update failed.");
    }
    // What was logged so far, as the log holds it before initialisation.
    static std::string logged() { return renderCachedLogMessages(); }
};

}  // namespace

TEST_F(inKARNLogicAlertsTest, AnErrorReportIsLoggedAndShownAsItIs) {
    // The message is an argument of "%s" and itself contains %s and %d. It must reach log and
    // alert untouched; formatting it a second time would read arguments that do not exist.
    dtpReportError::method(kSource, 10, "save", "%s", "50%s done, 100%d left");
    EXPECT_EQ(logged(), "ERR generic/caller.cpp(10:save) 50%s done, 100%d left\n");
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].kind, AlertKind::Error);
    EXPECT_EQ(alerts()[0].message, "50%s done, 100%d left");
}

// BackgroundInfo and Info show the same kind of alert and differ only in the log, where
// BackgroundInfo has no tag.
TEST_F(inKARNLogicAlertsTest, AlertsShowTheTranslatedKeyByLevel) {
    const struct {
        dtpLog::LogLevel level;
        AlertKind kind;
        const char* tag;
    } cases[] = {
        {dtpLog::Error, AlertKind::Error, "ERR "},
        {dtpLog::Warning, AlertKind::Warning, "WRN "},
        {dtpLog::BackgroundInfo, AlertKind::Information, ""},
        {dtpLog::Info, AlertKind::Information, "INF "},
    };
    for (const auto& c : cases) {
        // Drops the cached messages, and the next line the recorded alerts, so the exact
        // comparisons see this row alone.
        dtpLog::resetInstance();
        session->ClearRecords();
        // Without a function name the log shows only the line, "(20)" instead of the form
        // "(10:save)".
        dtpShowAlert::method(kSource, 20, nullptr, "0xa7a00kKARNUpdateProblemKey", c.level);
        EXPECT_EQ(logged(), std::string(c.tag) + "generic/caller.cpp(20) The update failed.\n");
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(alerts()[0].kind, c.kind);
        EXPECT_EQ(alerts()[0].message, "The update failed.");
    }
}

TEST_F(inKARNLogicAlertsTest, ADetailIsLoggedInBracketsAndShownOnASecondLine) {
    dtpShowAlert::method(kSource, 30, nullptr, "0xa7a00kKARNUpdateProblemKey", L"Katalog \u00e9t\u00e9",
                         dtpLog::Warning);
    dtpShowAlert::method(kSource, 31, nullptr, "untranslated key", std::wstring(), dtpLog::Error);
    EXPECT_EQ(logged(), "WRN generic/caller.cpp(30) The update failed. [Katalog \xC3\xA9t\xC3\xA9]\n"
                        "ERR generic/caller.cpp(31) untranslated key []\n");
    ASSERT_EQ(alerts().size(), 2u);
    EXPECT_EQ(alerts()[0].message, "The update failed.\nKatalog \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(alerts()[1].message, "untranslated key");
}

TEST_F(inKARNLogicAlertsTest, QuestionsAnswerTrueForOK) {
    // Answers are button numbers, used up in order: 1 is OK and gives true, 2 is Cancel and gives
    // false.
    session->GetUserInteraction().QueueAnswer(1);
    session->GetUserInteraction().QueueAnswer(2);
    EXPECT_TRUE(dtpShowQuestion::method(kSource, 40, "ask", "0xa7a00kKARNUpdateProblemKey"));
    EXPECT_FALSE(dtpShowQuestion::method(kSource, 41, "ask", "0xa7a00kKARNUpdateProblemKey", L"doc.indd"));
    EXPECT_TRUE(dtpShowQuestion::method(kSource, 42, "ask", "plain", L"")) << "an empty queue takes the default, OK";

    EXPECT_EQ(logged(), "INF generic/caller.cpp(40:ask) The update failed.\n"
                        "INF generic/caller.cpp(41:ask) The update failed. [doc.indd]\n"
                        "INF generic/caller.cpp(42:ask) plain []\n");
    ASSERT_EQ(alerts().size(), 3u);
    for (const AlertRecord& alert : alerts()) {
        EXPECT_EQ(alert.kind, AlertKind::Modal);
        EXPECT_EQ(alert.buttons, (std::vector<std::string>{"OK", "Cancel"}));
        // This default is what the third question returns once both queued answers are used up.
        EXPECT_EQ(alert.defaultButton, 1);
        EXPECT_EQ(alert.icon, 4);
    }
    EXPECT_EQ(alerts()[1].message, "The update failed.\ndoc.indd");
    EXPECT_EQ(alerts()[2].message, "plain");
}

TEST_F(inKARNLogicAlertsTest, OnlyKeptAlertsReachTheMonitoredList) {
    // Initialised before monitoring starts, unlike the other tests, which read the messages cached
    // before initialisation.
    log().initialise();
    log().startLogMonitoring();
    dtpShowAlert(kSource, 50, nullptr)("kept", true, dtpLog::Warning);
    // The flag decides about the monitored list. The form with a detail and the error report take
    // no flag, and both are listed.
    dtpShowAlert(kSource, 51, nullptr)("not kept", false, dtpLog::Warning);
    dtpShowAlert(kSource, 52, nullptr)("literal detail", L"d", dtpLog::Error);
    dtpReportError::method(kSource, 53, nullptr, "reported");
    EXPECT_EQ(log().getAutopageLogsForAppServer(false),
              L"\t<Log warning=\"kept\" />\n\t<Log error=\"literal detail [d]\" />\n\t<Log error=\"reported\" />\n");
    // Holds the bare text of the later of the two errors, without tag, file or line.
    EXPECT_EQ(log().lastError, L"reported");
}

}  // namespace inkarnlogicalertstest
