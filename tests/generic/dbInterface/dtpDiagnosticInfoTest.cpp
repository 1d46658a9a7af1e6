/*
 * Checks what a diagnostic block writes to the log and what it leaves in the performance history.
 * A named block announces ENTER when built and EXIT when destroyed, with its messages between, and
 * its timing nests in that of the block around it. The tests run their blocks inside loggedWhile,
 * so the blocks have ended before the records are read. The history is static state shared between
 * tests, so the fixture resets it before and after each one.
 */
#include "generic/dbInterface/dtpDiagnosticInfo.h"

#include "generic/dbInterface/dtpPerformance.h"
#include "tests/generic/LoggedOutput.h"

#include <gtest/gtest.h>

#include <string>

namespace dtpdiagnosticinfotest {

namespace {

class dtpDiagnosticInfoTest : public ::testing::Test {
protected:
    dtpDiagnosticInfoTest() { dtpPerformance::reset(); }
    ~dtpDiagnosticInfoTest() override {
        dtpPerformance::reset();
        dtpLog::resetInstance();
    }

    // The announcements, one a line, without their locations.
    static std::string announcements(const std::string& logged) {
        std::string out;
        std::size_t start = 0;
        while (start < logged.size()) {
            std::size_t end = logged.find('\n', start);
            // A last line without a line break is still taken.
            if (end == std::string::npos) end = logged.size();
            const std::string line = logged.substr(start, end - start);
            // Keeps only lines that begin with this prefix and cuts them after the first ") ",
            // where the location ends. What follows, such as "message note", is kept with a line
            // break.
            if (line.rfind("DBG dtpUIServiceAdapter(", 0) == 0) out += line.substr(line.find(") ") + 2) + "\n";
            start = end + 1;
        }
        return out;
    }
};

}  // namespace

TEST_F(dtpDiagnosticInfoTest, NestedBlocksAnnounceInOrderAndNestTheirTiming) {
    const std::string logged = loggedWhile([] {
        dtpDiagnosticInfo outer(L"placeItems");
        {
            // The inner scope destroys this block first, which puts its EXIT before the outer one.
            dtpDiagnosticInfo inner(L"splitTemplate");
            inner.message(L"frame %d of %ls", 2, L"five");
        }
    });
    EXPECT_EQ(announcements(logged),
              "diagnostic info placeItems - ENTER\n"
              "diagnostic info splitTemplate - ENTER\n"
              "message frame 2 of five\n"
              "diagnostic info splitTemplate - EXIT\n"
              "diagnostic info placeItems - EXIT\n");

    const dtpXMLElement history = dtpPerformance::getRecords(1.0);
    ASSERT_EQ(history.children.size(), 1u);
    const dtpXMLElement& outer = history.children[0];
    EXPECT_EQ(outer.getAttrValue(L"Category"), L"function state");
    EXPECT_EQ(outer.getAttrValue(L"Sub-Category"), L"placeItems");
    // The inner block was opened while the outer one was running, so it is recorded as its child
    // and not as a second entry of the history.
    ASSERT_EQ(outer.children.size(), 1u);
    EXPECT_EQ(outer.children[0].getAttrValue(L"Sub-Category"), L"splitTemplate");
    EXPECT_EQ(outer.children[0].getAttrValue(L"Information"), L"frame 2 of five");
}

TEST_F(dtpDiagnosticInfoTest, AnonymousBlocksOnlyAnnounceTheirMessages) {
    for (const bool named : {false, true}) {
        dtpPerformance::reset();
        const std::string logged = loggedWhile([named] {
            // A timed block around the anonymous one gives the history a record on which a stray
            // child or message would show.
            dtpDiagnosticInfo timed(L"outer");
            {
                // Both ways to have no name are tried, the default constructor and an empty
                // string, and must behave alike.
                dtpDiagnosticInfo block = named ? dtpDiagnosticInfo(L"") : dtpDiagnosticInfo();
                block.message(L"note");
            }
        });
        EXPECT_EQ(announcements(logged),
                  "diagnostic info outer - ENTER\n"
                  "message note\n"
                  "diagnostic info outer - EXIT\n")
            << named;
        const dtpXMLElement history = dtpPerformance::getRecords(1.0);
        ASSERT_EQ(history.children.size(), 1u);
        EXPECT_TRUE(history.children[0].children.empty()) << "no timing of its own";
        EXPECT_FALSE(history.children[0].hasAttrKey(L"Information")) << "an untimed block's message is not stored";
    }
}

TEST_F(dtpDiagnosticInfoTest, ALongMessageIsCutToTheBuffer) {
    const std::wstring longText(5000, L'x');
    const std::string logged = loggedWhile([&longText] {
        dtpDiagnosticInfo block(L"long");
        block.message(L"%ls", longText.c_str());
    });
    const dtpXMLElement history = dtpPerformance::getRecords(1.0);
    ASSERT_EQ(history.children.size(), 1u);
    // Of 5000 characters 4095 are stored: an overlong message is shortened, neither dropped nor
    // written past the limit.
    EXPECT_EQ(history.children[0].getAttrValue(L"Information").size(), 4095u);
    (void)logged;
}

}  // namespace dtpdiagnosticinfotest
