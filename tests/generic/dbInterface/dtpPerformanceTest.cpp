/*
 * Drives nested timing items with a clock the tests move by hand, then compares the record tree,
 * the statistics table and the captured log with exact values. Opening an item adds a record under
 * the innermost open one, and closing it sets the duration and feeds the statistics; the close of
 * the outermost item logs the tree and trims the history. That state is static and shared by the
 * whole process, so the fixtures reset it before and after each test. Items live in inner braces
 * or lambdas because their destructors do the closing, which must happen before the checks. A
 * second fixture runs with a real options file and log file to show when the tree is written.
 */
#include "generic/dbInterface/dtpPerformance.h"

#include "generic/dtpLogFrontEnds.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace dtpperformancetest {

namespace {

using Performance = dtpPerformance;

// Fresh timing state and a clock the test moves by hand.
class dtpPerformanceTest : public ::testing::Test {
protected:
    dtpPerformanceTest() {
        Performance::reset();
        // The lambda reads the member through this, so a test changes the time by assigning to
        // clock, and the lambda must not outlive the fixture.
        Performance::setClock([this] { return clock; });
    }
    ~dtpPerformanceTest() override {
        // Drops the lambda that points into this object before the object goes away; later timing
        // would otherwise read a dead member.
        Performance::setClock({});
        Performance::reset();
        dtpLog::resetInstance();
    }

    // A divisor of 1.0 leaves durations in the clock's own units, so a step of the clock from 1200
    // to 5300 shows up as 4100.
    static std::wstring records(double divisor = 1.0) {
        return Performance::getRecords(divisor).toString(dtpXMLElement::Hierarchy);
    }
    // Looks up with find so that a missing category or name gives nullptr and adds no entry to the
    // table. The result points into the live table: it shows later additions, and must not be used
    // after a reset.
    static const Performance::Statistic* statistic(Performance::Category category, const std::wstring& name) {
        const auto& statistics = Performance::getStatistics();
        const auto byCategory = statistics.find(category);
        if (byCategory == statistics.end()) return nullptr;
        const auto found = byCategory->second.find(name);
        return found != byCategory->second.end() ? &found->second : nullptr;
    }

    // The starting value is arbitrary, since durations are differences; it matters only for the
    // log lines that print absolute times.
    unsigned long clock = 1000;
};

// Turns wide text into UTF-8 so that it can be compared with the narrow literals of the tests.
std::string narrow(const std::wstring& text) {
    return dtpKARNStringUtils::toUTF8(text);
}

}  // namespace

TEST_F(dtpPerformanceTest, NestedItemsFormOneTreeAndBothFeedTheStatistics) {
    // Both items open and close inside the lambda, because the lines checked below are written by
    // the destructors and have to fall within the capture.
    const std::string logged = loggedWhile([this] {
        // Opened at 1000 and closed at 6300, the outer item lasts 5300; the inner one runs from
        // 1200 to 5300 and lasts 4100. The outer duration includes the inner one.
        Performance::Item outer(Performance::ScriptAction, "placeItems", L"p1");
        clock = 1200;
        {
            Performance::Item inner(Performance::AppserverCall, L"getObjectDetail", L"");
            clock = 5300;
        }
        clock = 6300;
    });

    // The inner record was given an empty information text and so carries no Information attribute
    // at all.
    EXPECT_EQ(narrow(records()),
              "<records ><Record Category=\"script action\" Duration=\"5300\" Information=\"p1\" "
              "Sub-Category=\"placeItems\" ><Record Category=\"appserver call\" Duration=\"4100\" "
              "Sub-Category=\"getObjectDetail\" /></Record></records>");
    const Performance::Statistic* outer = statistic(Performance::ScriptAction, L"placeItems");
    const Performance::Statistic* inner = statistic(Performance::AppserverCall, L"getObjectDetail");
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(outer->count, 1u);
    EXPECT_EQ(outer->total, 5300u);
    EXPECT_EQ(inner->total, 4100u);

    // Only the outermost close writes the tree and the table, once.
    const std::string infoLine = "INF generic/dbInterface/dtpPerformance.cpp(";
    EXPECT_NE(logged.find("DBG performance("), std::string::npos) << logged;
    EXPECT_NE(logged.find(":init) created for getObjectDetail, at 1200\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find(":~Item) done for getObjectDetail, at 5300 (start 1200), calc duration 4100\n"),
              std::string::npos)
        << logged;
    EXPECT_NE(logged.find(":~Item) log\n<Record Category=\"script action\" Duration=\"5300\""), std::string::npos)
        << logged;
    // With one call per row, minimum, maximum and average all equal the duration. The rows follow
    // the order of the category values, script action (0) before appserver call (2).
    EXPECT_NE(logged.find(":~Item) stats\n"
                          "Category\tSub-category\tCount\tMin\tMax\tAverage (/ 1000000 for s)\n"
                          "script action\tplaceItems\t1\t5300\t5300\t5300\n"
                          "appserver call\tgetObjectDetail\t1\t4100\t4100\t4100\n"),
              std::string::npos)
        << logged;
    // The first and the last hit being the same place proves a single table, so the inner close
    // wrote none.
    EXPECT_EQ(logged.find("stats"), logged.rfind("stats")) << logged;
    EXPECT_NE(logged.find(infoLine), std::string::npos) << logged;
}

TEST_F(dtpPerformanceTest, TheHistoryKeepsTheLastTenTopLevelRecords) {
    // Each pass destroys its item before the next one opens, so the eleven records are all
    // top-level. No limit is set here: ten is what a fresh state starts with.
    for (int i = 0; i < 11; ++i) Performance::Item item(Performance::FunctionState, ("step" + std::to_string(i)).c_str(), L"");
    const dtpXMLElement history = Performance::getRecords(1.0);
    ASSERT_EQ(history.children.size(), 10u);
    // Eleven records against a limit of ten push out the oldest, step0, and the rest stay in the
    // order they were opened.
    EXPECT_EQ(history.children.front().getAttrValue(L"Sub-Category"), L"step1");
    EXPECT_EQ(history.children.back().getAttrValue(L"Sub-Category"), L"step10");
    EXPECT_EQ(statistic(Performance::FunctionState, L"step0")->count, 1u) << "statistics are never trimmed";
}

TEST_F(dtpPerformanceTest, ALowerLimitWaitsForTheOutermostClose) {
    { Performance::Item earlier(Performance::FunctionState, "earlier", L""); }
    {
        Performance::Item open(Performance::FunctionState, "open", L"");
        // Trimming at once would take away the record that is still open, so the limit only takes
        // effect when that item closes.
        Performance::setRecordLimit(0);
        // The tree can be read while an item is open, and the open record is part of it: earlier
        // and open make two.
        EXPECT_EQ(Performance::getRecords(1.0).children.size(), 2u);
    }
    // With a limit of 0 the outermost close removes even the record it has just finished.
    EXPECT_TRUE(Performance::getRecords(1.0).children.empty());

    // The limit of 0 would still be in force; with 1, closing b pushes out a.
    Performance::setRecordLimit(1);
    { Performance::Item a(Performance::FunctionState, "a", L""); }
    { Performance::Item b(Performance::FunctionState, "b", L""); }
    ASSERT_EQ(Performance::getRecords(1.0).children.size(), 1u);
    EXPECT_EQ(Performance::getRecords(1.0).children.front().getAttrValue(L"Sub-Category"), L"b");
}

TEST_F(dtpPerformanceTest, StatisticsKeepCountMinimumMaximumAndTotal) {
    // The 0 in the middle shows that zero counts as a real minimum and isn't taken for a value not
    // yet set; 5 + 0 + 7 gives the total of 12.
    for (const unsigned long value : {5ul, 0ul, 7ul}) Performance::addToStatistics(Performance::ScriptCall, L"run", value);
    // Fetched once and read again after later additions, so the test also relies on the entry
    // being updated in place.
    const Performance::Statistic* run = statistic(Performance::ScriptCall, L"run");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->count, 3u);
    EXPECT_EQ(run->minimum, 0u);
    EXPECT_EQ(run->maximum, 7u);
    EXPECT_EQ(run->total, 12u);

    // A total that would overflow restarts the running figures; the extremes stay.
    const unsigned long huge = std::numeric_limits<unsigned long>::max() - 3;
    // 12 + (max - 3) does not fit in an unsigned long, so count and total start again from this
    // value alone. Minimum 0 and maximum still cover all the values seen.
    Performance::addToStatistics(Performance::ScriptCall, L"run", huge);
    EXPECT_EQ(run->count, 1u);
    EXPECT_EQ(run->total, huge);
    EXPECT_EQ(run->minimum, 0u);
    EXPECT_EQ(run->maximum, huge);
    // huge + 2 is max - 1 and still fits, so this value is added in the normal way and the count
    // goes from 1 to 2.
    Performance::addToStatistics(Performance::ScriptCall, L"run", 2);
    EXPECT_EQ(run->count, 2u);
    EXPECT_EQ(run->total, huge + 2);
}

TEST_F(dtpPerformanceTest, RecordsWriteTheirDurationScaledAndTheirChildrenLongestFirst) {
    Performance::Record record;
    record.category = Performance::FunctionState;
    record.name = L"mount";
    record.duration = 1500;
    // Durations 10, 30, 20 under keys 1, 2, 3: the expected order 30, 20, 10 matches neither the
    // key order nor its reverse, so it can only come from sorting by duration.
    for (const auto& [key, duration] : {std::pair{1u, 10ul}, {2u, 30ul}, {3u, 20ul}}) {
        Performance::Record child;
        child.category = Performance::AppserverCall;
        child.name = L"call" + std::to_wstring(duration);
        child.duration = duration;
        record.children.emplace(key, child);
    }

    const dtpXMLElement scaled = record.toXML(1000.0);
    // 1500 / 1000.0 keeps its fraction, and so does the shortest child with 10 / 1000.0 = 0.01.
    EXPECT_EQ(scaled.getAttrValue(L"Duration"), L"1.5");
    ASSERT_EQ(scaled.children.size(), 3u);
    EXPECT_EQ(scaled.children[0].getAttrValue(L"Sub-Category"), L"call30");
    EXPECT_EQ(scaled.children[1].getAttrValue(L"Sub-Category"), L"call20");
    EXPECT_EQ(scaled.children[2].getAttrValue(L"Sub-Category"), L"call10");
    EXPECT_EQ(scaled.children[2].getAttrValue(L"Duration"), L"0.01");

    EXPECT_EQ(record.toXML(1.0).getAttrValue(L"Duration"), L"1500");
    record.duration = 0;
    // A zero duration leaves the attribute out instead of writing 0, whatever the divisor.
    EXPECT_FALSE(record.toXML(1.0).hasAttrKey(L"Duration"));
    EXPECT_FALSE(record.toXML(1000.0).hasAttrKey(L"Duration"));
}

// Many records under one outer record (an update times each tag it rewrites): each keeps its
// own place, information and duration however deep, and a second tree stays apart.
TEST_F(dtpPerformanceTest, DeepAndWideTreesKeepEveryRecordInItsPlace) {
    {
        Performance::Item update(Performance::FunctionState, "Update document", L"");
        // The clock moves by 1, 2 + 10 and 3, so the three equally named records last 1, 12 and 3
        // and the outer one 16. Different durations make each record recognisable after sorting.
        for (unsigned long tag = 1; tag <= 3; ++tag) {
            Performance::Item process(Performance::FunctionState, L"Process KARNREF", L"");
            clock += tag;
            if (tag == 2) {
                Performance::Item call(Performance::AppserverCall, "getObjectDetail", L"t2");
                clock += 10;
                // The item already has information, so the new text is joined with a semicolon to
                // "t2;inner"; on a record without any, the text stands alone.
                call.addInfo(L"inner");
            }
            // The call item is closed by now, so the number goes to the process record. The cast
            // picks the integer overload, as tag is an unsigned long.
            process.addInfo(static_cast<int>(tag));
        }
        update.addInfo(L"done");
    }
    { Performance::Item later(Performance::ScriptAction, "placeItems", L"p"); }

    // The children come out as 12, 3, 1, longest first, while the top-level records keep the order
    // they were opened in. The last record has no Duration because the clock did not move.
    EXPECT_EQ(narrow(records()),
              "<records ><Record Category=\"function state\" Duration=\"16\" Information=\"done\" "
              "Sub-Category=\"Update document\" >"
              "<Record Category=\"function state\" Duration=\"12\" Information=\"2\" "
              "Sub-Category=\"Process KARNREF\" ><Record Category=\"appserver call\" Duration=\"10\" "
              "Information=\"t2;inner\" Sub-Category=\"getObjectDetail\" /></Record>"
              "<Record Category=\"function state\" Duration=\"3\" Information=\"3\" "
              "Sub-Category=\"Process KARNREF\" />"
              "<Record Category=\"function state\" Duration=\"1\" Information=\"1\" "
              "Sub-Category=\"Process KARNREF\" /></Record>"
              "<Record Category=\"script action\" Information=\"p\" Sub-Category=\"placeItems\" />"
              "</records>");
    ASSERT_NE(statistic(Performance::FunctionState, L"Process KARNREF"), nullptr);
    EXPECT_EQ(statistic(Performance::FunctionState, L"Process KARNREF")->count, 3u);
    // 1 + 12 + 3: the total of a name includes the time of calls nested in it, here the 10 of
    // getObjectDetail, which is also counted under its own name.
    EXPECT_EQ(statistic(Performance::FunctionState, L"Process KARNREF")->total, 16u);
}

// Values outside the enumeration, above it as well as negative, get a fallback name.
TEST_F(dtpPerformanceTest, CategoriesHaveTheirNames) {
    const struct {
        int value;
        const wchar_t* name;
    } cases[] = {
        {0, L"script action"}, {1, L"function state"}, {2, L"appserver call"},
        {3, L"script call"},   {4, L"Unknown category"}, {-1, L"Unknown category"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Performance::toString(static_cast<Performance::Category>(c.value)), c.name) << c.value;
    }
}

TEST_F(dtpPerformanceTest, InformationGoesToTheInnermostOpenRecord) {
    const std::string logged = loggedWhile([] {
        Performance::Item outer(Performance::ScriptAction, "outer", L"");
        {
            Performance::Item inner(Performance::AppserverCall, "inner", L"given");
            outer.addInfo(L"a");  // the innermost record, whichever item is asked
            outer.addInfo(7);
        }
        // The inner item is closed, so the outer record is the innermost open one again and
        // receives the number.
        outer.addInfo(-2);
    });
    // Copies the element out, because the tree returned by getRecords is a temporary that ends
    // with this statement.
    const dtpXMLElement top = Performance::getRecords(1.0).children.at(0);
    EXPECT_EQ(top.getAttrValue(L"Information"), L"-2");
    EXPECT_EQ(top.children.at(0).getAttrValue(L"Information"), L"given;a;7");
    EXPECT_EQ(logged.find("Could not find old record"), std::string::npos) << logged;
}

TEST_F(dtpPerformanceTest, InformationWithoutAnOpenRecordIsAnErrorAndIsLost) {
    // This item outlives the reset and is destroyed at the end of the test body, so its close,
    // too, runs without its record.
    Performance::Item holder(Performance::ScriptAction, "holder", L"");
    Performance::reset();  // the open record is forgotten, as after an unload
    const std::string lost = loggedWhile([&holder] { holder.addInfo(L"late"); });
    EXPECT_NE(lost.find("ERR generic/dbInterface/dtpPerformance.cpp("), std::string::npos) << lost;
    EXPECT_NE(lost.find(":addInfo) Could not find old record adding info late\n"), std::string::npos) << lost;
    EXPECT_TRUE(Performance::getRecords(1.0).children.empty());
}

TEST_F(dtpPerformanceTest, KeysAreNeverReused) {
    { Performance::Item first(Performance::ScriptAction, "first", L""); }
    // Empties the history while no item is open; the next line restores the limit so that new
    // records are kept again.
    Performance::setRecordLimit(0);
    Performance::setRecordLimit(10);
    { Performance::Item second(Performance::ScriptAction, "second", L""); }
    { Performance::Item third(Performance::ScriptAction, "third", L""); }
    const dtpXMLElement history = Performance::getRecords(1.0);
    // If a key came round again, third could replace second or sort before it; two entries in the
    // order of opening rule that out.
    ASSERT_EQ(history.children.size(), 2u);
    EXPECT_EQ(history.children[0].getAttrValue(L"Sub-Category"), L"second");
    EXPECT_EQ(history.children[1].getAttrValue(L"Sub-Category"), L"third");
}

namespace {

// The end-of-tree lines are written only when this module's category is on at info.
class dtpPerformanceLogTest : public logictest::LogicHostFixture {
protected:
    // No clock is set here, so these tests check texts and counts but no durations.
    dtpPerformanceLogTest() { Performance::reset(); }
    ~dtpPerformanceLogTest() override { Performance::reset(); }

    // Takes the rule lines as ready XML and puts them after the log target t. The options file and
    // the log folder are both in place before the log is initialised from them.
    void initialiseWith(const std::string& rules) {
        const auto logs = processFolder() / "logs";
        logictest::writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile file=\"" + (logs / "t.log").string() +
                                                 "\" targetName=\"t\" maxsize=\"10M\" />\n" + rules +
                                                 "</dtpLogOptions>\n");
        logictest::fs::create_directories(logs);
        log().initialise();
    }
    std::string written() const { return logictest::readFile(processFolder() / "logs" / "t.log"); }
};

}  // namespace

TEST_F(dtpPerformanceLogTest, TheTreeIsLoggedWhenTheModuleIsOnAtInfo) {
    initialiseWith("\t<dtpLogRule category=\"generic/dbInterface/dtpPerformance.cpp\" level=\"info\" target=\"t\" />\n");
    { Performance::Item item(Performance::ScriptAction, "action", L""); }
    // The item was closed at the end of its braces, so both end-of-tree lines are in the file by
    // now.
    EXPECT_NE(written().find("stats\nCategory\tSub-category"), std::string::npos) << written();
    EXPECT_NE(written().find("log\n<Record Category=\"script action\""), std::string::npos) << written();
}

TEST_F(dtpPerformanceLogTest, TheTreeIsNotLoggedAtTheDefaultLevel) {
    // Defines the target but no rule, so the module stays at its default level.
    initialiseWith("");
    { Performance::Item item(Performance::ScriptAction, "action", L""); }
    EXPECT_EQ(written().find("stats"), std::string::npos) << written();
    // The record is kept all the same: the level decides only what is written to the log.
    EXPECT_EQ(Performance::getRecords(1.0).children.size(), 1u);
}

}  // namespace dtpperformancetest
