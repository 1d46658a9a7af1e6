/*
 * Tests the process-wide tally of updates: counting by type, the suppress flag, the sets of
 * processed items, overset frames and missing files, and the report made from them. The tests work
 * on the one shared object, so the fixture brings it to a known state before and after each test.
 * A test typically feeds the tally, calls logUpdates inside a log capture, cuts off the line's
 * prefix and compares the rest with lines built from the same localised strings. With display
 * switched on, the report also reaches the host's list of alerts.
 */
#include "generic/dtpUpdateCounts.h"

#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPageItem.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace dtpupdatecountstest {

namespace {

using Type = dtpUpdateCounts::UpdateType;

// The flag is cleared apart from the counts because reset() leaves it as it is. Doing both on the
// way in and on the way out keeps a test that stops halfway from leaking suppression or counts
// into the next one.
class dtpUpdateCountsTest : public logictest::LogicHostFixture {
protected:
    dtpUpdateCountsTest() {
        counts().fSuppressCount = false;
        counts().reset();
    }
    ~dtpUpdateCountsTest() override {
        counts().fSuppressCount = false;
        counts().reset();
    }

    // Static, as is add, so that the captureless lambdas handed to loggedWhile can use it without
    // the fixture object.
    static dtpUpdateCounts& counts() { return *dtpUpdateCounts::it(); }

    // Builds an expected report line: the label in UTF-8, then the number with nothing between,
    // then a newline. Taking the label from the string table keeps the tests independent of its
    // wording.
    static std::string line(const char* key, int count) {
        return dtpKARNStringUtils::toUTF8(dtpKARNStringSupport::getLocalisedString(key)) + std::to_string(count) +
               "\n";
    }

    static void add(Type type, int times) {
        for (int i = 0; i < times; ++i) counts().incrementCount(type);
    }
};

}  // namespace

TEST_F(dtpUpdateCountsTest, OneInstanceCountsEachTypeApart) {
    ASSERT_EQ(dtpUpdateCounts::it(), dtpUpdateCounts::it());
    // Three types get the different totals 3, 2 and 1 and Tables gets none, so a count booked
    // under the wrong type would show.
    add(Type::Text, 3);
    add(Type::AttributeGroups, 2);
    add(Type::Assets, 1);
    EXPECT_EQ(counts().getCount(Type::Text), 3);
    EXPECT_EQ(counts().getCount(Type::Assets), 1);
    EXPECT_EQ(counts().getCount(Type::Tables), 0);
    EXPECT_EQ(counts().getCount(Type::AttributeGroups), 2);
}

TEST_F(dtpUpdateCountsTest, SuppressFlagStopsCountingAndSurvivesReset) {
    add(Type::Tables, 1);
    counts().fSuppressCount = true;
    const std::string logged = loggedWhile([] {
        add(Type::Tables, 2);
        // Type 9 does not exist and would normally be logged as an error. The log stays empty, so
        // suppression takes effect before the type is judged.
        counts().incrementCount(static_cast<Type>(9));
    });
    EXPECT_EQ(logged, "");
    EXPECT_EQ(counts().getCount(Type::Tables), 1);
    counts().reset();
    // The flag outlives reset(), so whoever sets it must also clear it; only then does the next
    // add bring Tables from 0 to 1.
    EXPECT_TRUE(counts().fSuppressCount);
    EXPECT_EQ(counts().getCount(Type::Tables), 0);
    counts().fSuppressCount = false;
    add(Type::Tables, 1);
    EXPECT_EQ(counts().getCount(Type::Tables), 1);
}

TEST_F(dtpUpdateCountsTest, UnknownTypeIsLoggedAndNotCounted) {
    // 6 and -1 lie just outside the valid range 0 to 5 on either side, and 100 lies far beyond it.
    for (const int type : {6, 100, -1}) {
        SCOPED_TRACE(type);
        const std::string logged = loggedWhile([type] { counts().incrementCount(static_cast<Type>(type)); });
        EXPECT_NE(logged.find("ERR "), std::string::npos) << logged;
        EXPECT_NE(logged.find("Unknown type (" + std::to_string(type) + ")"), std::string::npos) << logged;
    }
    // A rejected type must not spill into a neighbouring count, so all six are read back as 0.
    for (int type = 0; type <= 5; ++type) EXPECT_EQ(counts().getCount(static_cast<Type>(type)), 0);
}

TEST_F(dtpUpdateCountsTest, ProcessedItemsAreKeptOnceUntilReset) {
    const dtpPageItemIDData none;
    EXPECT_FALSE(counts().isItemProcessed(none));
    // The cast picks the overload that takes a page item pointer. A null pointer is ignored: it
    // does not mark the default identifier as processed.
    counts().addProcessedItem(static_cast<const dtpPageItem*>(nullptr));
    EXPECT_FALSE(counts().isItemProcessed(none));
    counts().addProcessedItem(none);
    // Adding the same identifier again is allowed and changes nothing; a single reset() removes
    // it.
    counts().addProcessedItem(none);
    EXPECT_TRUE(counts().isItemProcessed(none));
    counts().reset();
    EXPECT_FALSE(counts().isItemProcessed(none));
}

TEST_F(dtpUpdateCountsTest, LogUpdatesWritesOneLinePerNonZeroCount) {
    // Each row gives six counts and the exact text expected for them. Lines follow the order text,
    // assets, tables, sections, repeat areas, attribute groups, and a zero count has no line: 3
    // texts and 1 table give two lines. If all are zero, one sentence stands in their place.
    const struct {
        const char* name;
        int text, assets, tables, sections, repeats, groups;
        std::string lines;
    } cases[] = {
        // Told in words, not as a bare "0".
        {"nothing changed", 0, 0, 0, 0, 0, 0,
         dtpKARNStringUtils::toUTF8(dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNUpdatedNothingKey")) + "\n"},
        {"texts and a table", 3, 0, 1, 0, 0, 0,
         line("0xa7a00kKARNUpdatedTextKey", 3) + line("0xa7a00kKARNUpdatedTablesKey", 1)},
        {"every kind", 1, 2, 3, 4, 5, 6,
         line("0xa7a00kKARNUpdatedTextKey", 1) + line("0xa7a00kKARNUpdatedAssetsKey", 2) +
             line("0xa7a00kKARNUpdatedTablesKey", 3) + line("0xa7a00kKARNUpdatedTemplateSectionsKey", 4) +
             line("0xa7a00kKARNUpdatedRepeatAreasKey", 5) + line("0xa7a00kKARNUpdatedAttributeGroupsKey", 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share the one tally, so without this reset the counts of earlier rows would add
        // up.
        counts().reset();
        add(Type::Text, c.text);
        add(Type::Assets, c.assets);
        add(Type::Tables, c.tables);
        add(Type::TemplateSections, c.sections);
        add(Type::RepeatAreas, c.repeats);
        add(Type::AttributeGroups, c.groups);
        // The report without display must raise no alert, so the number of alerts is compared with
        // its value just before the call.
        const std::size_t alertsBefore = alerts().size();
        const std::string logged = loggedWhile([] { counts().logUpdates(false); });
        EXPECT_EQ(alerts().size(), alertsBefore);
        // The logged text starts after a prefix that ends in ") ". The first match is taken and 2
        // is added to step over both characters; the assert keeps npos out of that sum.
        const std::size_t text = logged.find(") ");
        ASSERT_NE(text, std::string::npos) << logged;
        EXPECT_EQ(logged.substr(0, 4), "INF ");
        EXPECT_EQ(logged.substr(text + 2), c.lines);
        // The counts stay for the next report.
        EXPECT_EQ(counts().getCount(Type::Text), c.text);
    }
}

// Overset frames join the report after the counts, each frame once, and go with the counts.
TEST_F(dtpUpdateCountsTest, OversetFramesAreReportedOnceEachUntilReset) {
    // A default identifier will do as a frame, since only its being added twice matters: the
    // report must say 1, not 2.
    const dtpPageItemIDData frame;
    add(Type::Text, 2);
    counts().addOversetFrame(frame);
    counts().addOversetFrame(frame);
    const std::string logged = loggedWhile([] { counts().logUpdates(false); });
    const std::size_t text = logged.find(") ");
    ASSERT_NE(text, std::string::npos) << logged;
    EXPECT_EQ(logged.substr(text + 2),
              line("0xa7a00kKARNUpdatedTextKey", 2) + line("0xa7a00kKARNOversetFramesKey", 1));
    counts().reset();
    EXPECT_TRUE(counts().getOversetFrames().empty());
}

// Asset files that could not be shown follow the overset frames, each path once, and go with
// the counts.
TEST_F(dtpUpdateCountsTest, MissingAssetFilesAreReportedOnceEachUntilReset) {
    add(Type::Assets, 1);
    counts().addOversetFrame(dtpPageItemIDData());
    // Three calls name two different paths, so the report counts 2. The asset count and one frame
    // are added first to fix the order of the three lines.
    counts().addMissingAssetFile(L"/share/products/IMG-1001.png");
    counts().addMissingAssetFile(L"/share/products/IMG-1002.png");
    counts().addMissingAssetFile(L"/share/products/IMG-1001.png");
    const std::string logged = loggedWhile([] { counts().logUpdates(false); });
    const std::size_t text = logged.find(") ");
    ASSERT_NE(text, std::string::npos) << logged;
    EXPECT_EQ(logged.substr(text + 2), line("0xa7a00kKARNUpdatedAssetsKey", 1) +
                                           line("0xa7a00kKARNOversetFramesKey", 1) +
                                           line("0xa7a00kKARNMissingAssetFilesKey", 2));
    counts().reset();
    EXPECT_TRUE(counts().getMissingAssetFiles().empty());
}

TEST_F(dtpUpdateCountsTest, LogUpdatesWithDisplayShowsTheUpdatedItemsAlert) {
    // Nothing has been counted yet, so the alert consists of the heading, a newline and the
    // sentence for no updates.
    const std::string logged = loggedWhile([] { counts().logUpdates(true); });
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].kind, AlertKind::Information);
    const std::string key =
        dtpKARNStringUtils::toUTF8(dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNUpdatedItemsKey"));
    EXPECT_EQ(alerts()[0].message.find(key), 0u) << alerts()[0].message;
    // Nothing counted is told in words, not as a bare "0".
    const std::string nothing =
        dtpKARNStringUtils::toUTF8(dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNUpdatedNothingKey"));
    EXPECT_EQ(alerts()[0].message, key + "\n" + nothing + "\n") << alerts()[0].message;
    EXPECT_EQ(alerts()[0].message.find("\n0"), std::string::npos) << alerts()[0].message;
    // Showing the alert does not replace the log: the heading is written there as well.
    EXPECT_NE(logged.find("INF "), std::string::npos) << logged;
    EXPECT_NE(logged.find(key), std::string::npos) << logged;

    // The fixture keeps earlier alerts, so the second report is found at index 1.
    add(Type::Assets, 2);
    counts().logUpdates(true);
    ASSERT_EQ(alerts().size(), 2u);
    EXPECT_NE(alerts()[1].message.find(line("0xa7a00kKARNUpdatedAssetsKey", 2).substr(0, 10)), std::string::npos)
        << alerts()[1].message;
}

}  // namespace dtpupdatecountstest
