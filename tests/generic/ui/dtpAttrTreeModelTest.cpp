// The attribute tree's model and filter: what setNode keeps and replaces, deleting subtrees
// with the index of identifiers following, and which branches and children a tree shows for
// the front document's data level.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/ui/dtpAttrTreeController.h"
#include "generic/ui/dtpAttrTreeFilter.h"
#include "generic/ui/dtpAttrTreeModel.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <set>
#include <string>

namespace dtpattrtreemodeltest {
namespace {

using uitest::UIPlugInFixture;
using Node = dtpAttrTreeNodeValue;

// Indices run from the root down, so P({0, 1, 0}) is the first child of the second child of the
// first branch.
dtpIntPath P(std::vector<std::int32_t> indices) { return dtpIntPath(std::move(indices)); }

// The model's nodes, one a line: path, stored name, type, child count, check state.
std::string dump() {
    // Each wide character is narrowed on its own, so only ASCII names read correctly. The root has
    // an empty path and no name, which leaves two spaces in its line: "()  t0 n2 c0".
    std::string out;
    for (const auto& [path, node] : dtpAttrTreeModel::it().getNodes())
        out += "(" + path.toString() + ") " + std::string(node.fName.begin(), node.fName.end()) + " t" +
               std::to_string(node.fNodeType) + " n" + std::to_string(node.fChildCount) + " c" +
               std::to_string(node.fCheckState) + "\n";
    return out;
}

class AttrTreeModel : public UIPlugInFixture {
protected:
    // The filters below are built without being handed a model, so the tests must fill this shared
    // instance for a filter to see their nodes.
    dtpAttrTreeModel& model = dtpAttrTreeModel::it();

    // Reads all preferences, changes one flag and stores them again, so the other settings keep
    // their values.
    void showIDs(bool on) {
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.showIdAfterName = on;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
    }
    // A root of six branches as the controller builds it, without a server.
    void sixBranches() {
        // The root comes first and already announces six children; the loop then fills the paths 0
        // to 5 with empty groups B0 to B5.
        model.setRootNode(6);
        for (int branch = 0; branch < 6; ++branch)
            model.setNode(P({branch}), dtpAttribID(L"B" + std::to_wstring(branch)), L"Branch", Node::GROUP, 0);
    }
};

TEST_F(AttrTreeModel, SetNodeKeepsAnUnchangedNodeAndReplacesAnyOtherStartingCheckedUnderACheckedParent) {
    model.setRootNode(1);
    EXPECT_TRUE(model.setNode(P({0}), dtpAttribID(L"G"), L"Group", Node::GROUP, -1));
    EXPECT_EQ(model.getNodeData(P({0})).fChildCount, 0) << "a new node stores -1 as 0";
    // setNode takes no check state, so a test writes it straight into the stored node.
    model.getNodeData(P({0})).fCheckState = Node::CHECKED;
    // Only the child count differs (0 becomes 2), which is enough for setNode to report a change,
    // yet the tick set above has to survive it.
    EXPECT_TRUE(model.setNode(P({0}), dtpAttribID(L"G"), L"Group", Node::GROUP, 2));
    EXPECT_FALSE(model.setNode(P({0}), dtpAttribID(L"G"), L"Group", Node::GROUP, -1)) << "-1 keeps the count";
    EXPECT_FALSE(model.setNode(P({0}), dtpAttribID(L"G"), L"Group", Node::GROUP, 2));
    EXPECT_EQ(model.getNodeData(P({0})).fCheckState, Node::CHECKED) << "an unchanged node keeps its state";

    EXPECT_TRUE(model.setNode(P({0, 0}), dtpAttribID(L"A"), L"Colour", Node::ATTRIBUTE, 0));
    EXPECT_EQ(model.getNodeData(P({0, 0})).fCheckState, Node::CHECKED) << "under a checked parent";
    // Only CHECKED is passed down to a new child; MIXED says that some children are unticked, so a
    // new one must not arrive ticked.
    model.getNodeData(P({0})).fCheckState = Node::MIXED;
    EXPECT_TRUE(model.setNode(P({0, 1}), dtpAttribID(L"B"), L"Size", Node::ATTRIBUTE, 0));
    EXPECT_EQ(model.getNodeData(P({0, 1})).fCheckState, Node::UNCHECKED) << "under a mixed parent";

    // The identifier says what a node stands for: renamed on the server, it is still the
    // attribute the user ticked.
    EXPECT_TRUE(model.setNode(P({0, 0}), dtpAttribID(L"A"), L"Farbe", Node::ATTRIBUTE, 0)) << "another name";
    EXPECT_EQ(model.getNodeData(P({0, 0})).fCheckState, Node::CHECKED) << "a renamed node keeps its state";
    EXPECT_EQ(model.getNodeData(P({0, 0})).getStoredName(), L"Farbe");
    // Same path and same name, but another identifier means another attribute. The old tick is
    // dropped, and since the parent is MIXED by now the new node starts unchecked.
    EXPECT_TRUE(model.setNode(P({0, 0}), dtpAttribID(L"C"), L"Farbe", Node::ATTRIBUTE, 0)) << "another identifier";
    EXPECT_EQ(model.getNodeData(P({0, 0})).fCheckState, Node::UNCHECKED) << "a replaced node starts afresh";
}

// Children put in another order take what lies below them along, their states and their
// identifiers' index included; children no index names go with their subtrees.
TEST_F(AttrTreeModel, ArrangingChildrenMovesEachWithItsSubtreeAndDropsTheOthers) {
    model.setRootNode(1);
    model.setNode(P({0}), dtpAttribID(L"G"), L"G", Node::GROUP, 3);
    model.setNode(P({0, 0}), dtpAttribID(L"A"), L"A", Node::ATTRIBUTE, 0);
    model.setNode(P({0, 1}), dtpAttribID(L"S"), L"S", Node::GROUP, 1);
    model.setNode(P({0, 1, 0}), dtpAttribID(L"T"), L"T", Node::ATTRIBUTE, 0);
    model.setNode(P({0, 2}), dtpAttribID(L"B"), L"B", Node::ATTRIBUTE, 0);
    model.getNodeData(P({0, 1, 0})).fCheckState = Node::CHECKED;
    model.getNodeData(P({0, 2})).fCheckState = Node::CHECKED;

    // The position in the list is the new index and the value is the old one. New 0 takes old 2
    // (B), new 1 stays open because of -1, new 2 takes old 1 (S with T below it). Old 0 (A) is not
    // named and goes.
    model.arrangeChildren(P({0}), {2, -1, 1});

    // The count is the length of the list, so the hole at index 1 is included although no node is
    // stored there yet.
    EXPECT_EQ(model.getNodeData(P({0})).fChildCount, 3);
    EXPECT_EQ(model.getNodeData(P({0, 0})).fAttribID.id, L"B");
    EXPECT_EQ(model.getNodeData(P({0, 0})).fCheckState, Node::CHECKED);
    EXPECT_FALSE(model.contains(P({0, 1}))) << "a hole for a new child";
    EXPECT_EQ(model.getNodeData(P({0, 2})).fAttribID.id, L"S");
    EXPECT_EQ(model.getNodeData(P({0, 2, 0})).fCheckState, Node::CHECKED) << "what lay below it came along";
    EXPECT_EQ(model.findPaths(L"A"), nullptr) << "the child no index named is gone";
    ASSERT_NE(model.findPaths(L"T"), nullptr);
    // T was indexed at (0, 1, 0). The whole set is compared, so a leftover entry for the old path
    // would fail here as well.
    EXPECT_EQ(*model.findPaths(L"T"), std::set<dtpIntPath>{P({0, 2, 0})});
    EXPECT_EQ(model.getNodes().size(), 5u) << "the root, G, B, S and T: nothing left behind";
}

TEST_F(AttrTreeModel, StoredNamesAreComparedWhileTheDisplayNameCarriesTheIdentifier) {
    showIDs(true);
    model.setRootNode(1);
    model.setNode(P({0}), dtpAttribID(L"A12"), L"Colour", Node::ATTRIBUTE, 0);
    model.getNodeData(P({0})).fCheckState = Node::CHECKED;
    // The identifier is appended when the name is read. fName stays "Colour", and that is what
    // setNode compares; comparing the display name would turn each refresh into a change.
    EXPECT_EQ(model.getNodeData(P({0})).getNodeName(), L"Colour [A12]");
    EXPECT_FALSE(model.setNode(P({0}), dtpAttribID(L"A12"), L"Colour", Node::ATTRIBUTE, 0))
        << "refreshing with the server's name is no change";
    EXPECT_EQ(model.getNodeData(P({0})).fCheckState, Node::CHECKED);
    EXPECT_EQ(model.getNodeData(P({0})).fName, L"Colour");
    showIDs(false);
    // The same node, not set again, now reads without its identifier, so the display name follows
    // the preference at the time of the call.
    EXPECT_EQ(model.getNodeData(P({0})).getNodeName(), L"Colour");
}

TEST_F(AttrTreeModel, DeletingANodeTakesItsSubtreeAndTheirIdentifiersAndCountsOneChildLessAbove) {
    model.setRootNode(2);
    model.setNode(P({0}), dtpAttribID(L"G"), L"G", Node::GROUP, 2);
    model.setNode(P({0, 0}), dtpAttribID(L"A"), L"A", Node::ATTRIBUTE, 0);
    model.setNode(P({0, 1}), dtpAttribID(L"S"), L"S", Node::GROUP, 1);
    // The identifier A is used a second time, so the index has to hold a set of paths for it and
    // deleting one of them must leave the other.
    model.setNode(P({0, 1, 0}), dtpAttribID(L"A"), L"A", Node::ATTRIBUTE, 0);
    model.setNode(P({1}), dtpAttribID(L"H"), L"H", Node::GROUP, 0);
    ASSERT_NE(model.findPaths(L"A"), nullptr);
    EXPECT_EQ(model.findPaths(L"A")->size(), 2u);

    // Removes S and the A below it. G's count drops from 2 to 1, and H at (1) keeps its path.
    model.deleteChild(P({0, 1}));
    EXPECT_EQ(dump(), "()  t0 n2 c0\n(0) G t0 n1 c0\n(0, 0) A t1 n0 c0\n(1) H t0 n0 c0\n");
    ASSERT_NE(model.findPaths(L"A"), nullptr);
    EXPECT_EQ(model.findPaths(L"A")->size(), 1u);
    // An identifier without a path left gives null and not an empty set, so callers must test the
    // pointer before using it.
    EXPECT_EQ(model.findPaths(L"S"), nullptr);

    // The root has two children, so there is no node at 7: the call is logged and carries on
    // without touching the tree.
    const std::string logged = loggedWhile([&] { model.deleteChild(P({7})); });
    EXPECT_NE(logged.find("delete called for invalid key"), std::string::npos) << logged;

    model.fGenericTransformations.emplace_back(L"OK", dtpTransformation::ID(L"T"), L"Upper");
    // Deleting the root empties the tree and the index together. The transformation added just
    // before must still be there, because it lives outside the nodes.
    model.deleteChild(model.getRootPath());
    EXPECT_TRUE(model.empty());
    EXPECT_EQ(model.findPaths(L"A"), nullptr);
    EXPECT_EQ(model.fGenericTransformations.size(), 1u) << "the transformation lists are not the tree's";
}

TEST_F(AttrTreeModel, ASecondRootIsReportedAndReplacesTheFirst) {
    model.setRootNode(6);
    // A second root is not refused: the message is logged and the new child count, 3 in place of
    // 6, takes effect.
    const std::string logged = loggedWhile([&] { model.setRootNode(3); });
    EXPECT_NE(logged.find("root node not null when setRootNode called"), std::string::npos) << logged;
    EXPECT_EQ(model.getNodeData(model.getRootPath()).fChildCount, 3);
}

// One data level, whether the table branch is asked for, and the mapping expected from the two.
struct LevelCase {
    dtpKARNDocDataHolder::DataChoice level;
    bool showTableGroup;
    const char* map;  // branch:shown for the six branches
};

// Writes "real:shown " for each branch, with -1 for a hidden one. The last pair has a trailing
// space too, which the expected strings must repeat.
std::string groupMap(const dtpAttrTreeFilter& filter) {
    std::string out;
    for (const auto& [branch, shown] : filter.getGroupMap()) out += std::to_string(branch) + ":" + std::to_string(shown) + " ";
    return out;
}

TEST_F(AttrTreeModel, TheFrontDocumentsDataLevelHidesWholeBranches) {
    sixBranches();
    EXPECT_EQ(groupMap(dtpAttrTreeFilter(false, false)), "0:0 1:1 2:2 3:3 4:4 5:-1 ") << "no document";
    docfixture::DocumentBuilder builder;
    ASSERT_FALSE(builder.Pages(1).Build().IsNull());
    // Shown numbers close up over hidden branches: for PAGE_TEMPLATE 2 and 3 are hidden, so branch
    // 4 is shown at 2. The last case repeats PUBLICATION_TEMPLATE with the table branch asked for,
    // and then the level hides nothing.
    const LevelCase cases[] = {
        {dtpKARNDocDataHolder::PAGE_TEMPLATE, false, "0:0 1:1 2:-1 3:-1 4:2 5:-1 "},
        {dtpKARNDocDataHolder::PUBLICATION_TEMPLATE, false, "0:0 1:1 2:-1 3:-1 4:-1 5:-1 "},
        {dtpKARNDocDataHolder::PRICE_TEMPLATE, false, "0:0 1:1 2:2 3:3 4:-1 5:-1 "},
        {dtpKARNDocDataHolder::PRODUCT_TEMPLATE, false, "0:0 1:1 2:2 3:3 4:4 5:-1 "},
        {dtpKARNDocDataHolder::PUBLICATION_TEMPLATE, true, "0:0 1:1 2:2 3:3 4:4 5:5 "},
    };
    for (const LevelCase& level : cases) {
        dtpKARNDocDataHolder data;
        data.dataLevel = level.level;
        ASSERT_TRUE(dtpKARNUtils::setKARNDocDataHolder(data));
        const dtpAttrTreeFilter filter(level.showTableGroup, false);
        EXPECT_EQ(groupMap(filter), level.map) << "level " << level.level;
        const std::string map = level.map;
        // A minus sign occurs only in "-1", so counting them counts the hidden branches: the page
        // template has three, which leaves 3 shown.
        const int shown = 6 - static_cast<int>(std::count(map.begin(), map.end(), '-'));
        EXPECT_EQ(filter.getNodeData(dtpIntPath()).fChildCount, shown) << "the root counts shown branches";
        EXPECT_EQ(groupMap(dtpAttrTreeFilter(false, true)), "0:0 1:1 2:2 3:3 4:4 5:-1 ") << "data level ignored";
    }
    dtpKARNDocDataHolder pageTemplate;
    pageTemplate.dataLevel = dtpKARNDocDataHolder::PAGE_TEMPLATE;
    ASSERT_TRUE(dtpKARNUtils::setKARNDocDataHolder(pageTemplate));
    const dtpAttrTreeFilter filter(false, false);
    // Only the first index is translated, the rest of the path is kept: shown (2, 0) is real (4,
    // 0), and back again.
    EXPECT_EQ(filter.getRealKey(P({2, 0})), P({4, 0}));
    EXPECT_EQ(filter.getFilteredKey(P({4, 0})), P({2, 0}));
    // A path without a counterpart gives the empty path, which is also the root's. A caller has to
    // tell the two apart by what it asked for.
    EXPECT_EQ(filter.getFilteredKey(P({3, 1})), dtpIntPath()) << "a hidden branch has no shown path";
    EXPECT_EQ(filter.getRealKey(P({5})), dtpIntPath()) << "no branch is shown at 5";
}

TEST_F(AttrTreeModel, TheTreeWithTheTableBranchHidesEntityReferencesAndTheAttributesOfAssetReferenceTypes) {
    model.setRootNode(6);
    model.setNode(P({4}), dtpAttribID::Factory::createReferenceTypesGroup(), L"References", Node::GROUP, 4);
    model.setNode(P({4, 0}), dtpAttribID::Factory::createAssetRefGroup(), L"Assets", Node::GROUP, 1);
    model.setNode(P({4, 0, 0}), dtpAttribID(L"MainImage"), L"Main image", Node::ATTRIBUTE, 2);
    model.setNode(P({4, 1}), dtpAttribID::Factory::createProductRefGroup(), L"Products", Node::GROUP, 1);
    model.setNode(P({4, 1, 0}), dtpAttribID(L"Accessory"), L"Accessories", Node::ATTRIBUTE, 1);
    // The last two groups carry made-up identifiers, so the hidden child expected below cannot be
    // found by its identifier.
    for (int group = 2; group < 4; ++group)
        model.setNode(P({4, group}), dtpAttribID(L"R" + std::to_wstring(group)), L"R", Node::GROUP, 0);

    const dtpAttrTreeFilter update(true, false), plain(false, false);
    EXPECT_EQ(update.getNodeData(P({4})).fChildCount, 3) << "entity references hidden";
    EXPECT_EQ(plain.getNodeData(P({4})).fChildCount, 4);
    // The model holds 2 attributes here. The filter changes the count in what it returns, not in
    // the model, and leaves the product reference type at its 1.
    EXPECT_EQ(update.getNodeData(P({4, 0, 0})).fChildCount, 0) << "asset reference types show no attributes";
    EXPECT_EQ(update.getNodeData(P({4, 1, 0})).fChildCount, 1);
    EXPECT_EQ(model.getNodeData(P({4, 0, 0})).fChildCount, 2) << "the model keeps them";
}

TEST_F(AttrTreeModel, OnlyAttributeGroupsAndAttributesOtherThanNonAssetReferenceTypesMayBeDragged) {
    model.setRootNode(6);
    model.setNode(P({0}), dtpAttribID(L"root"), L"Groups", Node::GROUP, 1);
    model.setNode(P({0, 0}), dtpAttribID(L"G"), L"G", Node::GROUP, 0);
    model.setNode(P({1}), dtpAttribID::Factory::createObjectGroup(), L"Object", Node::GROUP, 1);
    model.setNode(P({1, 0}), dtpAttribID::Factory::createObjectID(), L"Object ID", Node::ATTRIBUTE, 0);
    model.setNode(P({4}), dtpAttribID::Factory::createReferenceTypesGroup(), L"References", Node::GROUP, 2);
    model.setNode(P({4, 0}), dtpAttribID::Factory::createAssetRefGroup(), L"Assets", Node::GROUP, 1);
    model.setNode(P({4, 0, 0}), dtpAttribID(L"MainImage"), L"Main image", Node::ATTRIBUTE, 0);
    model.setNode(P({4, 1}), dtpAttribID::Factory::createProductRefGroup(), L"Products", Node::GROUP, 1);
    model.setNode(P({4, 1, 0}), dtpAttribID(L"Accessory"), L"Accessories", Node::ATTRIBUTE, 1);
    model.setNode(P({4, 1, 0, 0}), dtpAttribID(L"A-Qty"), L"Quantity", Node::ATTRIBUTE, 0);
    // Without hidden branches before it, branch 4 is shown at 4, so the paths below are the same
    // in the filter and in the model.
    const dtpAttrTreeFilter filter(false, true);
    EXPECT_TRUE(filter.allowDrag(P({0})));
    EXPECT_TRUE(filter.allowDrag(P({0, 0})));
    EXPECT_FALSE(filter.allowDrag(P({1}))) << "a group outside the attribute groups";
    EXPECT_TRUE(filter.allowDrag(P({1, 0})));
    EXPECT_TRUE(filter.allowDrag(P({4, 0, 0}))) << "an asset reference type";
    // The product reference type itself stays put while the attribute one level below it may be
    // dragged, so the answer depends on depth as well as on the branch.
    EXPECT_FALSE(filter.allowDrag(P({4, 1, 0}))) << "a product reference type";
    EXPECT_TRUE(filter.allowDrag(P({4, 1, 0, 0}))) << "a reference attribute";
    // A path the model does not hold is answered with false and needs no check by the caller.
    EXPECT_FALSE(filter.allowDrag(P({0, 5}))) << "absent";
}

}  // namespace
}  // namespace dtpattrtreemodeltest
