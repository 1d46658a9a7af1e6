// Int node IDs hash as they compare: the host's tree views find rows by the hash.

#include "indesign/uiCode/inKARNUIIntNodeID.h"

#include <gtest/gtest.h>

#include <unordered_set>
#include <vector>

namespace inkarnuiintnodeidhashtest {
namespace {

// Creates nodes in four groups, collects their hashes in a set and expects as many different
// hashes as different nodes, so a single collision fails the test. A hash set of nodes then shows
// that lookup works with a newly created equal node, which needs hash and comparison to agree.
TEST(inKARNUIIntNodeIDHash, NodesThatCompareEqualHashEqualAndACatalogueOfSiblingsSpreads) {
    const NodeID node = inKARNUIIntNodeID::Create(3, dtpIntPath({0, 7, 2}));
    const NodeID same = inKARNUIIntNodeID::Create(3, dtpIntPath({0, 7, 2}));
    ASSERT_TRUE(node == same);
    EXPECT_EQ(node.Hash(), same.Hash());
    EXPECT_EQ(NodeID(node).Hash(), node.Hash()) << "a copy hashes as its original";

    // Siblings, cousins, the same path in another tree and the path's ancestors: apart.
    std::unordered_set<std::size_t> hashes;
    // Counts the nodes created: 10000 + 100 + 4 + 3 = 10107, of which 10106 are different.
    std::size_t nodes = 0;
    for (int32_t index = 0; index < 10000; ++index, ++nodes)
        hashes.insert(inKARNUIIntNodeID::Create(3, dtpIntPath({0, 7, index})).Hash());
    // At index 7 this is {0, 7, 2}, which the first loop already made at index 2.
    for (int32_t index = 0; index < 100; ++index, ++nodes)
        hashes.insert(inKARNUIIntNodeID::Create(3, dtpIntPath({0, index, 2})).Hash());
    // Only the tree type changes here, so it has to be part of the hash.
    for (int32_t type = 4; type < 8; ++type, ++nodes) hashes.insert(inKARNUIIntNodeID::Create(type, dtpIntPath({0, 7, 2})).Hash());
    for (const std::vector<int32_t>& path : {std::vector<int32_t>{}, {0}, {0, 7}}) {
        hashes.insert(inKARNUIIntNodeID::Create(3, dtpIntPath(path)).Hash());
        ++nodes;
    }
    EXPECT_EQ(hashes.size(), nodes - 1) << "one repeat: {0, 7, 2} among the cousins";

    std::unordered_set<NodeID> found;
    for (int32_t index = 0; index < 1000; ++index) found.insert(inKARNUIIntNodeID::Create(3, dtpIntPath({1, index})));
    EXPECT_TRUE(found.contains(inKARNUIIntNodeID::Create(3, dtpIntPath({1, 999}))));
    // The same path under tree type 4 was never inserted.
    EXPECT_FALSE(found.contains(inKARNUIIntNodeID::Create(4, dtpIntPath({1, 999}))));
}

}  // namespace
}  // namespace inkarnuiintnodeidhashtest
