// The structure tree's model: the filtered view of an object's children under every
// combination of the show preferences, deletion of subtrees, object paths, and the mounted
// marking against the placed items' requests.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/ui/dtpTreeController.h"
#include "generic/ui/dtpTreeModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "tests/generic/LoggedOutput.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace dtptreemodeltest {
namespace {

using Option = dtpKARNAppDataHolder::ShowAttributesOption;

// A value with an empty list of texts counts as one without text and is left out under kFilled.
dtpAttributeValue value(const std::wstring& id, std::vector<std::wstring> texts) {
    dtpAttributeValue made{dtpAttribID(id)};
    made.values = std::move(texts);
    return made;
}

// An object with four values (the second and fourth hold text), two tables, three assets and
// two child objects: model indices 0-3 values, 4-5 tables, 6-8 assets, 9-10 objects.
dtpNodeValue mixedObject() {
    // The 11 children cover all kinds: 4 values, 2 tables and 3 assets leave 11 - 9 = 2 child
    // objects, the part that no count states directly.
    dtpNodeValue node(dtpKARNObjectRef(L"P-1", L"Product"), L"Boot", L"UT-Boot", 11);
    // Only values with text enter filledValueIndices, here {1, 3}; the two numbers are the tables
    // and the assets.
    node.updateNodeValue({value(L"A", {}), value(L"B", {L"b"}), value(L"C", {}), value(L"D", {L"d", L"e"})}, 2, 3);
    return node;
}

struct FilterCase {
    Option option;
    bool tables;
    bool assets;
    std::vector<std::int64_t> shown;  // the model index of each shown child, in order
};

// Shown as the option and the two flags.
void PrintTo(const FilterCase& c, std::ostream* out) {
    *out << "option " << c.option << (c.tables ? ", tables" : ", no tables") << (c.assets ? ", assets" : ", no assets");
}

class StructureFiltering : public ::testing::TestWithParam<FilterCase> {};

// The two lookups must undo each other. With kFilled, no tables and assets shown, position 2 is
// model index 6: values 1 and 3 take positions 0 and 1, the tables 4 and 5 are skipped, and index
// 6 leads back to position 2.
TEST_P(StructureFiltering, ShowsTheChildrenThePreferencesLeaveAndMapsEachShownPositionBothWays) {
    const FilterCase& c = GetParam();
    const dtpNodeValue node = mixedObject();
    // Stops at a wrong count, since the loop below would then ask for positions the node does not
    // show.
    ASSERT_EQ(node.getFilteredNumOfChildren(c.option, c.tables, c.assets), static_cast<std::int64_t>(c.shown.size()));
    for (std::size_t n = 0; n < c.shown.size(); ++n) {
        const auto nth = static_cast<std::int32_t>(n);
        const std::int64_t index = node.getFilteredIdxOfNthChild(c.option, c.tables, c.assets, nth);
        EXPECT_EQ(index, c.shown[n]) << "shown child " << n;
        EXPECT_EQ(node.getFilteredChildIndex(c.option, c.tables, c.assets, static_cast<std::int32_t>(index)), nth)
            << "model index " << index;
    }
}

const Option kNone = dtpKARNAppDataHolder::SHOW_NO_ATTRIBUTES;
const Option kAll = dtpKARNAppDataHolder::SHOW_ALL_ATTRIBUTES;
const Option kFilled = dtpKARNAppDataHolder::SHOW_ATTRIBUTES_WITH_TEXT;

// Three options times four flag pairs give twelve cases. Each ends in 9 and 10, as no preference
// hides child objects.
INSTANTIATE_TEST_SUITE_P(
    EveryOptionAndFlag, StructureFiltering,
    ::testing::Values(FilterCase{kAll, true, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                      FilterCase{kAll, true, false, {0, 1, 2, 3, 4, 5, 9, 10}},
                      FilterCase{kAll, false, true, {0, 1, 2, 3, 6, 7, 8, 9, 10}},
                      FilterCase{kAll, false, false, {0, 1, 2, 3, 9, 10}},
                      FilterCase{kNone, true, true, {4, 5, 6, 7, 8, 9, 10}},
                      FilterCase{kNone, true, false, {4, 5, 9, 10}},
                      FilterCase{kNone, false, true, {6, 7, 8, 9, 10}},
                      FilterCase{kNone, false, false, {9, 10}},
                      FilterCase{kFilled, true, true, {1, 3, 4, 5, 6, 7, 8, 9, 10}},
                      FilterCase{kFilled, true, false, {1, 3, 4, 5, 9, 10}},
                      FilterCase{kFilled, false, true, {1, 3, 6, 7, 8, 9, 10}},
                      FilterCase{kFilled, false, false, {1, 3, 9, 10}}));

TEST(StructureNodeValue, ANodeWithoutChildrenShowsNoneAndEmptyValuesShowAsUnderNoValues) {
    dtpNodeValue leaf(dtpKARNObjectRef(L"P-1", L"Product"), L"Boot", L"UT-Boot", 0);
    for (Option option : {kNone, kAll, kFilled}) EXPECT_EQ(leaf.getFilteredNumOfChildren(option, true, true), 0);
    dtpNodeValue empty(dtpKARNObjectRef(L"P-1", L"Product"), L"Boot", L"UT-Boot", 4);
    // Four children: values 0 and 1, table 2 and, as 4 - 3 = 1, one child object at 3. With no
    // value filled, kFilled shows the table first, hence index 2.
    empty.updateNodeValue({value(L"A", {}), value(L"B", {})}, 1, 0);
    EXPECT_EQ(empty.getFilteredNumOfChildren(kFilled, true, true), empty.getFilteredNumOfChildren(kNone, true, true));
    EXPECT_EQ(empty.getFilteredIdxOfNthChild(kFilled, true, true, 0), 2);
}

TEST(StructureNodeValue, ACopyAndAnAssignmentLeaveTheCountsToTheNodeTheyWereMadeFor) {
    const dtpNodeValue counted = mixedObject();
    const dtpNodeValue copy(counted);
    EXPECT_EQ(copy.valueCount, 0u);
    EXPECT_TRUE(copy.filledValueIndices.empty());
    EXPECT_EQ(copy.name, L"Boot");
    dtpNodeValue target = mixedObject();
    // Gives the target a count of 1, unlike the 4 it had and the 0 of the temporary, so the check
    // tells whose count is left.
    target.updateNodeValue({value(L"X", {L"x"})}, 0, 0);
    target = dtpNodeValue(dtpKARNObjectRef(L"P-2", L"Product"), L"Shoe", L"UT-Boot", 3);
    EXPECT_EQ(target.objectRef.objectID, L"P-2");
    EXPECT_EQ(target.valueCount, 1u) << "assignment keeps the target's counts";
}

// A node moved into the model keeps to the same rule as a copy: the texts go with it, the
// counts stay with the node they were computed for.
TEST(StructureNodeValue, AMoveLeavesTheCountsToTheNodeTheyWereMadeFor) {
    dtpNodeValue counted = mixedObject();
    // Expansion belongs to what travels with a move, like childCount, and unlike the value, table
    // and asset counts.
    counted.expanded = true;
    const dtpNodeValue moved(std::move(counted));
    EXPECT_EQ(moved.valueCount, 0u);
    EXPECT_EQ(moved.tableCount, 0u);
    EXPECT_EQ(moved.assetCount, 0u);
    EXPECT_TRUE(moved.filledValueIndices.empty());
    EXPECT_EQ(moved.name, L"Boot");
    EXPECT_EQ(moved.objectRef.objectID, L"P-1");
    EXPECT_EQ(moved.childCount, 11);
    EXPECT_TRUE(moved.expanded);

    dtpNodeValue target = mixedObject();
    dtpNodeValue asset(dtpKARNObjectRef(L"P-2", L"Product"), dtpAttribID(L"Image"), L"front", dtpNodeValue::kAsset,
                       L"/tmp/front.jpg");
    // These counts, 1, 5 and 5, differ from the target's 4, 2 and 3, so any that came over with
    // the assignment would show.
    asset.updateNodeValue({value(L"X", {L"x"})}, 5, 5);
    target = std::move(asset);
    EXPECT_EQ(target.type, dtpNodeValue::kAsset);
    EXPECT_EQ(target.objectRef.objectID, L"P-2");
    EXPECT_EQ(target.attribID.id, L"Image");
    EXPECT_EQ(target.text, L"front");
    EXPECT_EQ(target.assetPath, L"/tmp/front.jpg");
    EXPECT_EQ(target.valueCount, 4u) << "assignment keeps the target's counts";
    EXPECT_EQ(target.tableCount, 2u);
    EXPECT_EQ(target.assetCount, 3u);
    // The indices stay together with valueCount: {1, 3} are the filled values of the target's own
    // four, where the asset's list would be {0}.
    EXPECT_EQ(target.filledValueIndices, (std::vector<std::int32_t>{1, 3}));
}

// The model with a root, an object with an attribute value and a child object that has a
// child of its own.
class StructureModel : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so the model and the three references are
    // ready. The nodes go straight into the map, so nothing keeps childCount in step: the 2 of the
    // boot and the 1 of the lace must match the paths written below them.
    StructureModel() {
        model->setRootNode(1);
        model->nodes[path({0})] = dtpNodeValue(boot, L"Boot", L"UT-Boot", 2);
        model->nodes[path({0, 0})] =
            dtpNodeValue(boot, dtpAttribID(L"A-Name"), L"Boot", dtpNodeValue::kAttributeValue, L"");
        model->nodes[path({0, 1})] = dtpNodeValue(lace, L"Lace", L"UT-Part", 1);
        model->nodes[path({0, 1, 0})] = dtpNodeValue(tip, L"Tip", L"UT-Part", 0);
    }
    static dtpIntPath path(std::vector<std::int32_t> indices) { return dtpIntPath(std::move(indices)); }

    // One model serves the whole process, so what one test leaves in it is there for the next
    // unless it is set again.
    dtpTreeModel* model = dtpTreeModel::it();
    const dtpKARNObjectRef boot{L"P-1", L"Product"};
    const dtpKARNObjectRef lace{L"P-2", L"Product"};
    const dtpKARNObjectRef tip{L"P-3", L"Product"};
};

TEST_F(StructureModel, DeletingANodeTakesItsSubtreeAndCountsOneChildLessOnItsParent) {
    // The lace and the tip below it go, and the boot's count falls from 2 to 1; the value at 0, 0
    // keeps its path.
    model->deleteChild(path({0, 1}));
    EXPECT_EQ(model->getNodeData(path({0})).childCount, 1);
    EXPECT_FALSE(model->isValid(path({0, 1})));
    EXPECT_FALSE(model->isValid(path({0, 1, 0})));
    EXPECT_TRUE(model->isValid(path({0, 0})));
}

TEST_F(StructureModel, DeletingTheRootEmptiesTheModelAndEveryPathIsThenInvalid) {
    model->deleteChild(model->rootPath);
    EXPECT_TRUE(model->nodes.empty());
    // With no nodes left, isValid answers false and also logs, so the lookup runs inside
    // loggedWhile to catch the message.
    const std::string logged = loggedWhile([&] { EXPECT_FALSE(model->isValid(path({0}))); });
    EXPECT_NE(logged.find("Path 0 invalid - tree is empty"), std::string::npos) << logged;
}

TEST_F(StructureModel, DeletingAPathTheModelLacksIsReportedAndChangesNothing) {
    // The boot has children 0 and 1 only. The miss is logged, and the five nodes are the root,
    // boot, value, lace and tip.
    const std::string logged = loggedWhile([&] { model->deleteChild(path({0, 7})); });
    EXPECT_NE(logged.find("delete called for invalid key"), std::string::npos) << logged;
    EXPECT_EQ(model->nodes.size(), 5u);
}

TEST_F(StructureModel, AnAttributeValuesPathListsItsOwnerOnceAfterTheRoot) {
    std::vector<dtpKARNObjectRef> refs;
    // The value's node carries the same object as the boot above it, so the three nodes on the way
    // give two entries: root and boot.
    model->getPath(refs, path({0, 0}));
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_TRUE(refs[0].empty()) << "the root's object";
    EXPECT_EQ(refs[1], boot);
    // The same vector is passed again and ends with four entries, root, boot, lace and tip, so
    // getPath replaces the earlier two instead of adding to them.
    model->getPath(refs, path({0, 1, 0}));
    ASSERT_EQ(refs.size(), 4u);
    EXPECT_EQ(refs[3], tip);
}

TEST_F(StructureModel, ControlCharactersInANameAreShownAsVisibleMarksAndNeverSplitTheRow) {
    // A control below 0x20 is shown as U+2400 plus its code: \a is 7 and becomes U+2407, 0x1b
    // becomes U+241B. Tab is kept, 0x7f has its own picture U+2421, and the C1 code 0x85 and the
    // direction mark U+202E become U+FFFD.
    const struct {
        const wchar_t* name;
        const wchar_t* row;
    } cases[] = {
        {L"Boot\aBS\b\x1b[2J", L"Boot\u2407BS\u2408\u241b[2J"},
        {L"Two\nlines\r", L"Two\u240alines\u240d"},
        {L"tab\tstays", L"tab\tstays"},
        {L"del\x7f c1\x85", L"del\u2421 c1\ufffd"},
        {L"\u202etoob", L"\ufffdtoob"},
        {L"Gr\u00fcn \u4e2d", L"Gr\u00fcn \u4e2d"},
    };
    for (const auto& c : cases) {
        model->nodes[path({0, 1})] = dtpNodeValue(lace, c.name, L"UT-Part", 1);
        EXPECT_EQ(dtpTreeController::it()->getDisplayString(path({0, 1})), c.row);
        model->nodes[path({0, 0})] =
            dtpNodeValue(boot, dtpAttribID(L"A-Name"), c.name, dtpNodeValue::kAttributeValue, L"");
        const std::wstring value = dtpTreeController::it()->getDisplayString(path({0, 0}));
        EXPECT_EQ(value.find_first_of(L"\n\r\a\b\x1b\x7f\u202e"), std::wstring::npos);
    }
}

TEST_F(StructureModel, AnotherObjectTakingAPathTakesNothingOfWhatWasBelowTheOldOne) {
    dtpObjectDetail other;
    other.object = dtpKARNObjectRef(L"P-9", L"Product");
    other.name = L"Other";
    // P-9 replaces P-2, so the node is new and reports a change; the tip below belonged to the
    // lace and has to go with it.
    EXPECT_TRUE(dtpTreeController::setNode(path({0, 1}), other, -1));
    EXPECT_FALSE(model->isValid(path({0, 1, 0}))) << "no orphan of the lace under the new object";
    EXPECT_EQ(model->getNodeData(path({0, 1})).childCount, 0);
    dtpObjectDetail same;
    same.object = other.object;
    same.name = other.name;
    EXPECT_FALSE(dtpTreeController::setNode(path({0, 1}), same, -1)) << "the same object is left as it is";
}

// A level stored again over children that were fetched before: each object that stays keeps
// its subtree, each that another replaces loses its own, and the new ones go where they
// belong, whatever lies between them in the model.
TEST_F(StructureModel, ALevelStoredAgainKeepsTheSubtreesOfTheObjectsThatStayOnly) {
    const auto child = [](const dtpKARNObjectRef& object, const std::wstring& name) {
        dtpObjectDetail detail;
        detail.object = object;
        detail.name = name;
        return detail;
    };
    const dtpKARNObjectRef sole{L"P-7", L"Product"};
    const dtpKARNObjectRef heel{L"P-8", L"Product"};
    const dtpKARNObjectRef strap{L"P-9", L"Product"};
    const auto level = [&](std::vector<dtpObjectDetail> children) {
        dtpObjectDetail detail;
        detail.status = L"OK";
        detail.object = boot;
        detail.name = L"Boot";
        // The children are filed under the sourceRef of the children source, the key under which
        // setTreeModel looks for the level.
        detail.relatedObjects[dtpAttribID::Factory::createChildrenSource(L"").sourceRef] = std::move(children);
        return detail;
    };
    const auto stored = [&] {
        std::vector<std::pair<std::string, std::wstring>> nodes;
        // The map is ordered by path with a parent before what lies below it, so comparing the
        // whole list also catches leftover nodes.
        for (const auto& [at, node] : model->nodes) nodes.emplace_back(at.toString(), node.objectRef.objectID);
        return nodes;
    };
    using Nodes = std::vector<std::pair<std::string, std::wstring>>;

    // The value at 0, 0 gives way to an object; the lace at 0, 1 stays with its tip below it.
    const dtpObjectDetail first = level({child(sole, L"Sole"), child(lace, L"Lace"), child(heel, L"Heel"),
                                         child(strap, L"Strap")});
    EXPECT_TRUE(dtpTreeController::it()->setTreeModel(path({0}), model->getNodeData(path({0})), first));
    EXPECT_EQ(stored(), (Nodes{{"", L""}, {"0", L"P-1"}, {"0, 0", L"P-7"}, {"0, 1", L"P-2"}, {"0, 1, 0", L"P-3"},
                               {"0, 2", L"P-8"}, {"0, 3", L"P-9"}}));
    // The count follows the level, from the fixture's 2 to 4.
    EXPECT_EQ(model->getNodeData(path({0})).childCount, 4);

    EXPECT_FALSE(dtpTreeController::it()->setTreeModel(path({0}), model->getNodeData(path({0})), first))
        << "the same level again changes nothing";

    // The strap takes the lace's place: the tip goes; the heel stays where it was.
    model->nodes[path({0, 2, 0})] = dtpNodeValue(tip, L"Tip", L"UT-Part", 0);
    // Three children where four stood. The strap moves from 0, 3 to 0, 1 and nothing is left at 0,
    // 3; the heel is the same object at the same place, so the tip just put below it stays.
    const dtpObjectDetail second = level({child(sole, L"Sole"), child(strap, L"Strap"), child(heel, L"Heel")});
    EXPECT_TRUE(dtpTreeController::it()->setTreeModel(path({0}), model->getNodeData(path({0})), second));
    EXPECT_EQ(stored(), (Nodes{{"", L""}, {"0", L"P-1"}, {"0, 0", L"P-7"}, {"0, 1", L"P-9"}, {"0, 2", L"P-8"},
                               {"0, 2, 0", L"P-3"}}));
    EXPECT_EQ(model->getNodeData(path({0})).childCount, 3);
}

// A level handed over whole gives the model what a copy of it gives: the new objects' nodes
// take their identifiers, names and user types from the detail, the lace that stays keeps its
// node and the tip below it.
TEST_F(StructureModel, ALevelHandedOverWholeIsStoredAsACopyOfItIs) {
    const auto child = [](const dtpKARNObjectRef& object, const std::wstring& name, const std::wstring& userType) {
        dtpObjectDetail detail;
        detail.object = object;
        detail.name = name;
        detail.userTypeID = userType;
        return detail;
    };
    dtpObjectDetail level;
    level.status = L"OK";
    level.object = boot;
    level.name = L"Boot";
    level.relatedObjects[dtpAttribID::Factory::createChildrenSource(L"").sourceRef] = {
        child(dtpKARNObjectRef(L"P-7", L"Product"), L"Sole", L"UT-Sole"), child(lace, L"Lace", L"UT-Part"),
        child(dtpKARNObjectRef(L"P-8", L"Part"), L"Heel", L"UT-Heel")};
    // A mark that only the existing node carries: if the lace were built anew from the detail,
    // "open" would be missing from its row.
    model->nodes[path({0, 1})].expanded = true;
    // The detail is given away here and must not be read afterwards, so the expected rows are
    // written out in full.
    EXPECT_TRUE(dtpTreeController::it()->setTreeModel(path({0}), model->getNodeData(path({0})), std::move(level)));

    std::vector<std::wstring> nodes;
    // Five fields joined by four blanks. The root has them all empty, so its row is four blanks;
    // "open" follows only on an expanded node.
    for (const auto& [at, node] : model->nodes)
        nodes.push_back(dtpKARNStringUtils::fromUTF8(at.toString()) + L" " + node.objectRef.objectID + L" " +
                        node.objectRef.objectTypeID + L" " + node.name + L" " + node.userType +
                        (node.expanded ? L" open" : L""));
    EXPECT_EQ(nodes, (std::vector<std::wstring>{L"    ", L"0 P-1 Product Boot UT-Boot", L"0, 0 P-7 Product Sole UT-Sole",
                                                L"0, 1 P-2 Product Lace UT-Part open", L"0, 1, 0 P-3 Product Tip UT-Part",
                                                L"0, 2 P-8 Part Heel UT-Heel"}));
    EXPECT_EQ(model->getNodeData(path({0})).childCount, 3);
}

// Requests of placed items in the current version's context and workspace (empty without a
// login) or in another.
dtpObjectDetailRequest placed(const dtpKARNObjectRef& object, const std::wstring& context = L"") {
    dtpObjectDetailRequest request(dtpWorkspaceID(L""), dtpContextID(context), object, dtpContextID(L""), L"", L"");
    return request;
}

TEST_F(StructureModel, NodesAreMarkedMountedOnlyWhileMarkingIsOnAndOnlyInTheCurrentContext) {
    dtpObjectDetailRequest withValue = placed(boot);
    // One request marks two nodes: its object marks the boot, and the selector marks the boot's
    // value A-Name.
    withValue.setGetObjectDetails()->attribSelectors.insert(dtpAttribID(L"A-Name"));
    model->setMountedItems({placed(lace, L"DE"), withValue});
    const dtpNodeValue& bootNode = model->getNodeData(path({0}));
    EXPECT_FALSE(model->isMounted(bootNode)) << "marking off";
    // The flag is read at each query: the items set before it was turned on count at once.
    model->markMountedItems = true;
    EXPECT_TRUE(model->isMounted(bootNode));
    EXPECT_TRUE(model->isMounted(model->getNodeData(path({0, 0})))) << "the placed value";
    EXPECT_FALSE(model->isMounted(model->getNodeData(path({0, 1})))) << "placed in another context";
    EXPECT_FALSE(model->isMounted(model->getNodeData(path({0, 1, 0})))) << "never placed";
}

TEST_F(StructureModel, AssetsAndTablesAreMarkedByTheirIdentifiersInThePlacedRequests) {
    // The asset's identifier carries the number 2, while the request below names MainImage without
    // one; the match ignores the number.
    dtpAttribID second(L"MainImage", 2);
    model->nodes[path({0, 2})] = dtpNodeValue(boot, second, L"IMG", dtpNodeValue::kAsset, L"");
    model->nodes[path({0, 3})] = dtpNodeValue(boot, dtpAttribID(L"TT-Size"), L"", dtpNodeValue::kTable, L"");
    model->markMountedItems = true;
    dtpObjectDetailRequest image = placed(boot);
    image.setGetObjectDetails();
    // An asset is matched through the request's attribIDs, a table through the tableIDs of its
    // details.
    image.attribIDs.insert(dtpAttribID(L"MainImage"));
    model->setMountedItems({image});
    EXPECT_TRUE(model->isMounted(model->getNodeData(path({0, 2})))) << "the identifier without its number";
    EXPECT_FALSE(model->isMounted(model->getNodeData(path({0, 3}))));
    dtpObjectDetailRequest table = placed(boot);
    table.setGetObjectDetails()->tableIDs.insert(dtpAttribID(L"TT-Size"));
    // Replaces the former requests, so the image loses its mark as the table gains one.
    model->setMountedItems({table});
    EXPECT_FALSE(model->isMounted(model->getNodeData(path({0, 2}))));
    EXPECT_TRUE(model->isMounted(model->getNodeData(path({0, 3}))));
}

}  // namespace
}  // namespace dtptreemodeltest
