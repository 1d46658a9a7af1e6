// Tree paths: their depth-first order, text and relatives.

#include "generic/ui/dtpIntPath.h"

#include <gtest/gtest.h>

#include <map>

namespace dtpintpathtest {
namespace {

// Lets the tests write a path as a braced list, as in P({2, 4}).
dtpIntPath P(std::vector<int32_t> indices) { return dtpIntPath(std::move(indices)); }

struct CompareCase {
    std::vector<int32_t> a, b;
    int expected;
};

TEST(dtpIntPath, ComparesDepthFirstWithSignedIndices) {
    // The first differing index decides, so {0, 5} comes before {1} whatever the 5 is; if one path
    // is the start of the other, the shorter comes first. The negative indices would sort after 0
    // if they were compared as unsigned.
    const CompareCase cases[] = {
        {{}, {}, 0},         {{}, {0}, -1},    {{1}, {0, 5}, 1},   {{0, 5}, {1}, -1},
        {{-1}, {0}, -1},     {{0}, {-1}, 1},   {{2, 4}, {2}, 1},   {{2}, {2, 4}, -1},
        {{0, 12, 3}, {0, 12, 3}, 0},           {{3, -7}, {3, -2}, -1},
    };
    for (const CompareCase& c : cases) {
        EXPECT_EQ(P(c.a).compare(P(c.b)), c.expected) << P(c.a).toString() << " vs " << P(c.b).toString();
        // Checked along with compare because a std::map orders its keys by this operator.
        EXPECT_EQ(P(c.a) < P(c.b), c.expected < 0);
    }
}

TEST(dtpIntPath, AMapKeyedByPathsWalksTheTreeDepthFirst) {
    std::map<dtpIntPath, int> tree;
    // Inserted out of order, so the sequence below can only come from the ordering of the keys:
    // each parent directly before its children, and -1 ahead of 0.
    for (const auto& indices : std::vector<std::vector<int32_t>>{{1}, {0, 1}, {}, {0}, {1, 0}, {0, 0}, {-1}})
        tree[P(indices)] = 0;
    std::string order;
    for (const auto& [path, value] : tree) order += "[" + path.toString() + "]";
    EXPECT_EQ(order, "[][-1][0][0, 0][0, 1][1][1, 0]");
}

TEST(dtpIntPath, TextAndRelatives) {
    EXPECT_EQ(dtpIntPath().toString(), "");
    EXPECT_EQ(P({7}).toString(), "7");
    EXPECT_EQ(P({0, 12, 3}).toString(), "0, 12, 3");
    EXPECT_EQ(P({2}).getChild(4), P({2, 4}));
    EXPECT_EQ(P({2, 4}).getParent(), P({2}));
    // The parent of a path with one index is the root, which is the empty path.
    EXPECT_TRUE(P({2}).getParent().empty());
    dtpIntPath copy = P({5, 6});
    EXPECT_EQ(copy, P({5, 6}));
}

}  // namespace
}  // namespace dtpintpathtest
