// Trimming the spare parts of a list tag, shared by attribute groups and repeats: which spare
// parts are kept for reuse, which go with which separator, and what each deletion counts.

#include "generic/dtpPartState.h"

#include "generic/dtpUpdateCounts.h"
#include "tests/generic/TagTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtppartstatetest {

namespace {

using Parts = std::vector<PartState>;

// Parts of two characters each, one comma between neighbours, as in "aa,bb,cc,dd".
Parts parts(const std::vector<bool>& spare) {
    Parts out;
    for (std::size_t i = 0; i < spare.size(); ++i) {
        out.push_back({static_cast<std::int64_t>(3 * i), static_cast<std::int64_t>(3 * i + 2), spare[i]});
    }
    return out;
}

}  // namespace

TEST(dtpPartStateTest, TrimKeepsTheFirstSparePartsAndDeletesTheOthersWithTheirSeparators) {
    const std::wstring story = L"aa,bb,cc,dd";
    const struct {
        const char* what;
        Parts parts;
        std::size_t needed;
        std::vector<unsigned long> reused;
        std::wstring story;
        int count;
    } cases[] = {
        {"nothing spare", parts({false, false, false, false}), 2, {}, L"aa,bb,cc,dd", 0},
        {"two spare, one needed", parts({false, true, false, true}), 1, {1}, L"aa,bb,cc", 1},
        {"the last spare", parts({false, false, false, true}), 0, {}, L"aa,bb,cc", 1},
        {"the first spare, the second not", parts({true, false, false, false}), 0, {}, L"bb,cc,dd", 1},
        {"the first two spare", parts({true, true, false, false}), 0, {}, L"cc,dd", 2},
        {"the first and third spare", parts({true, false, true, false}), 0, {}, L"bb,dd", 2},
        {"all spare, two needed", parts({true, true, true, true}), 2, {0, 1}, L"aa,bb", 2},
        {"all spare, none needed", parts({true, true, true, true}), 0, {}, L"", 4},
    };
    for (const auto type : {dtpUpdateCounts::AttributeGroups, dtpUpdateCounts::RepeatAreas}) {
        const auto other =
            type == dtpUpdateCounts::AttributeGroups ? dtpUpdateCounts::RepeatAreas : dtpUpdateCounts::AttributeGroups;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(static_cast<int>(type));
            dtpUpdateCounts::it()->reset();
            tagtest::StoryTextHelper helper(story);
            Parts states = c.parts;
            EXPECT_EQ(trimSpareParts(states, c.needed, helper, type), c.reused);
            EXPECT_EQ(helper.story, c.story);
            EXPECT_EQ(dtpUpdateCounts::it()->getCount(type), c.count);
            EXPECT_EQ(dtpUpdateCounts::it()->getCount(other), 0);
            for (const unsigned long reused : c.reused) {
                ASSERT_LT(reused, states.size());
                EXPECT_FALSE(states[reused].fSpare) << "a reused part is spare no longer";
            }
        }
    }
    dtpUpdateCounts::it()->reset();
    tagtest::StoryTextHelper helper(story);
    Parts none;
    EXPECT_TRUE(trimSpareParts(none, 3, helper, dtpUpdateCounts::RepeatAreas).empty());
    EXPECT_EQ(helper.story, story);
}

}  // namespace dtppartstatetest
