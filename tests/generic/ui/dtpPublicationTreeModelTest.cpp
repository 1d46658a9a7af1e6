// The publication tree model on its own: the root, deleting subtrees, the expander rule per
// depth limit, the kind tests, planned pages carrying their plans, and the two instances the
// choose-version dialog state switches between.

#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dtpLog.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpPublicationTreeModel.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

namespace dtppublicationtreemodeltest {
namespace {

using Model = dtpPublicationTreeModel;
using Node = dtpPublicationTreeNodeValue;

// The ID serves as the name too, and type as both object type and user type. The child count is
// just a number in the record: the nodes below must be set separately, and loaded says whether
// they count as fetched.
Node objectNode(const std::wstring& id, const std::wstring& type, int children, bool loaded) {
    Node node(dtpKARNObjectRef(id, type), id, type, Node::ObjectNode, dtpObjectDetail(), children);
    node.childrenLoaded = loaded;
    return node;
}

// The user type in the detail is what makes the node take that detail as its plan, so the plan can
// be read without a server.
Node plannedPage(const std::wstring& id) {
    dtpObjectDetail plan;
    plan.object = dtpKARNObjectRef::Factory::createPlannedPageObjectRef(id);
    plan.name = L"1 " + id;
    plan.userTypeID = L"Planned Page";
    plan.pagePlan.status = L"Waiting";
    return Node(plan.object, plan.name, plan.userTypeID, Node::PlannedPage, plan, 0);
}

class PublicationTreeModel : public uitest::UIPlugInFixture {
protected:
    // The model is process-wide; without the reset a test could begin with the nodes of the one
    // before it.
    PublicationTreeModel() { dtpProcessReset::runAll(); }
    ~PublicationTreeModel() override { dtpProcessReset::runAll(); }

    // root: group with a publication (two versions, a section with a plan) and a loose plan.
    static void build() {
        Model& model = Model::it();
        // The root must exist before anything is placed below it. Its count of 2 covers the
        // publication and the loose plan.
        model.setRootNode(2);
        model.getNodeData(dtpIntPath()).childrenLoaded = true;
        // Parents are set before their children, because setNode drops whatever lies below the
        // path it writes.
        model.setNode(dtpIntPath({0}), objectNode(L"PUB", L"Publication", 3, true));
        model.setNode(dtpIntPath({0, 0}), objectNode(L"V1", L"Version", 0, false));
        // V1 is unloaded and V2 loaded, both with no children: the pair separates "may have
        // children" from "is known to have none" in the expander test.
        model.setNode(dtpIntPath({0, 1}), objectNode(L"V2", L"Version", 0, true));
        model.setNode(dtpIntPath({0, 2}), objectNode(L"SEC", L"PublicationSection", 1, true));
        model.setNode(dtpIntPath({0, 2, 0}), plannedPage(L"PG"));
        model.setNode(dtpIntPath({1}), plannedPage(L"LOOSE"));
    }
};

TEST_F(PublicationTreeModel, AnEmptyModelNamesNoPathUntilItsRootIsMade) {
    Model& model = Model::it();
    // The empty path is the root's path, yet it is not valid by itself: a root node has to be
    // stored first.
    EXPECT_FALSE(model.isValid(dtpIntPath()));
    EXPECT_FALSE(model.isRoot(dtpIntPath()));
    model.setRootNode(3);
    EXPECT_TRUE(model.isValid(dtpIntPath()));
    EXPECT_TRUE(model.isRoot(dtpIntPath()));
    EXPECT_EQ(model.getNodeData(dtpIntPath()).childCount, 3);
    EXPECT_EQ(model.getNodeData(dtpIntPath()).type, Node::ObjectNode);
    EXPECT_FALSE(model.isRoot(dtpIntPath({0})));
}

TEST_F(PublicationTreeModel, DeletingANodeTakesItsSubtreeAndLowersItsParentsCount) {
    build();
    Model& model = Model::it();
    // build makes seven nodes. Deleting the publication takes five of them and leaves the root and
    // the loose plan.
    const std::size_t before = model.nodes().size();
    model.deleteChild(dtpIntPath({0}));
    EXPECT_EQ(model.nodes().size(), before - 5) << "the publication, its versions, its section and plan";
    EXPECT_EQ(model.getNodeData(dtpIntPath()).childCount, 1);
    // The sibling keeps its index: deleting {0} does not move {1} up, although the root now counts
    // one child. Code that walks by count after a deletion has to allow for this.
    EXPECT_TRUE(model.isValid(dtpIntPath({1})));
    model.deleteChild(dtpIntPath({7}));
    EXPECT_EQ(model.getNodeData(dtpIntPath()).childCount, 1) << "an unknown path changes nothing";
    model.clear();
    EXPECT_TRUE(model.nodes().empty());
}

TEST_F(PublicationTreeModel, ReplacingANodeDropsTheNodesBelowIt) {
    build();
    Model& model = Model::it();
    // The new section has the same path as the old one, so a plan left below it would appear to be
    // its child.
    model.setNode(dtpIntPath({0, 2}), objectNode(L"OTHER", L"PublicationSection", 0, false));
    EXPECT_FALSE(model.nodes().contains(dtpIntPath({0, 2, 0}))) << "the plan belonged to the old section";
    EXPECT_TRUE(model.isValid(dtpIntPath({1})));
}

TEST_F(PublicationTreeModel, ExpandersFollowTheDepthLimitAndThePlanNeverHasOne) {
    build();
    const Model& model = Model::it();
    struct Case {
        std::vector<int32_t> path;
        bool full, publicationLeaves, versionLeaves;
    };
    // An unloaded node gets an expander despite its count of 0, since its children are not known
    // yet. Once loaded, the count decides. The depth limit comes before both: the publication has
    // three children but no expander where publications are chosen.
    const Case cases[] = {
        {{0}, true, false, true},          // a publication is a leaf where publications are chosen
        {{0, 0}, true, true, false},       // an unloaded version; a leaf where versions are chosen
        {{0, 1}, false, false, false},     // a loaded version without children
        {{0, 2}, true, true, true},        // a section with a child
        {{0, 2, 0}, false, false, false},  // a planned page
        {{9}, false, false, false},        // no node
    };
    for (const Case& c : cases) {
        const dtpIntPath path(c.path);
        EXPECT_EQ(model.hasOpenClose(path, Model::FullDepth), c.full) << path.toString();
        EXPECT_EQ(model.hasOpenClose(path, Model::PublicationLeaves), c.publicationLeaves) << path.toString();
        EXPECT_EQ(model.hasOpenClose(path, Model::VersionLeaves), c.versionLeaves) << path.toString();
        EXPECT_EQ(model.hasOpenClose(path, static_cast<Model::DepthLimit>(7)), c.full) << "as full depth";
    }
    EXPECT_TRUE(model.isPublication(dtpIntPath({0})));
    EXPECT_TRUE(model.isVersion(dtpIntPath({0, 1})));
    EXPECT_FALSE(model.isVersion(dtpIntPath({0})));
    EXPECT_TRUE(model.isPlan(dtpIntPath({0, 2, 0})));
    // A path without a node gives false, so callers may ask about a kind without testing the path
    // first.
    EXPECT_FALSE(model.isPlan(dtpIntPath({9})));
}

// The count is kept between questions: every way the tree changes must be seen in the next answer.
TEST_F(PublicationTreeModel, APublicationsVersionCountFollowsEveryChangeOfTheTree) {
    build();
    Model& model = Model::it();
    const dtpIntPath publication({0});
    ASSERT_EQ(model.versionChildren(publication), 2);
    // A question about another node must neither return the publication's kept count nor spoil it
    // for the next question.
    EXPECT_EQ(model.versionChildren(dtpIntPath({0, 2})), 0) << "a section, asked in between";
    EXPECT_EQ(model.versionChildren(publication), 2);
    // Replaces the section, the third child, so that all three children are versions.
    model.setNode(dtpIntPath({0, 2}), objectNode(L"V3", L"Version", 0, false));
    EXPECT_EQ(model.versionChildren(publication), 3) << "a child replaced by a version";
    model.deleteChild(dtpIntPath({0, 2}));
    EXPECT_EQ(model.versionChildren(publication), 2) << "a child deleted";
    // Written straight into the record, past setNode and deleteChild. The kept count must notice
    // this as well: with a child count of 1, just the first version still counts.
    model.getNodeData(publication).childCount = 1;
    EXPECT_EQ(model.versionChildren(publication), 1) << "the count changed through the record";
    model.clear();
    EXPECT_EQ(model.versionChildren(publication), 0) << "the tree thrown away";
    // The same nodes return at the same paths. The 0 answered for the cleared tree must not be
    // kept for them.
    build();
    EXPECT_EQ(model.versionChildren(publication), 2) << "made again";
}

TEST_F(PublicationTreeModel, APlannedPageCarriesItsPlanAndAskesTheServerNothing) {
    build();
    const Node& plan = Model::it().getNodeData(dtpIntPath({0, 2, 0}));
    EXPECT_TRUE(plan.planLoaded);
    EXPECT_EQ(plan.getPagePlan().pagePlan.status, L"Waiting") << "no server is connected";
    // The object type and the node kind both say planned page, but the user type differs and the
    // detail is empty, so the plan counts as not loaded.
    const Node other(dtpKARNObjectRef(L"X", L"Planned Page"), L"X", L"UT-Page", Node::PlannedPage, dtpObjectDetail(), 0);
    EXPECT_FALSE(other.planLoaded) << "only a detail of the planned-page user type is the plan";
    // A default node names no object. Asking for its actual page gives an empty detail and leaves
    // the flag down.
    const Node empty;
    EXPECT_EQ(empty.type, Node::NoNode);
    EXPECT_TRUE(empty.getActualPage().name.empty());
    EXPECT_FALSE(empty.actualPageLoaded) << "no actual page named: tried again next time";
}

TEST_F(PublicationTreeModel, AVersionChoiceWorksOnItsOwnTreeWhileItsStateLives) {
    build();
    const std::size_t panelNodes = Model::it().nodes().size();
    {
        // The object must have a name: its lifetime is what switches the trees, and an unnamed
        // temporary would end on this very line. While it lives, Model::it() answers with the
        // version dialog's own tree.
        const Model::DialogState state(true, dtpIntPath({0, 1}), nullptr);
        EXPECT_TRUE(Model::DialogState::sIsVersionSelect);
        ASSERT_NE(Model::DialogState::sSelList, nullptr);
        ASSERT_EQ(Model::DialogState::sSelList->size(), 1u);
        EXPECT_EQ(Model::DialogState::sSelList->front(), dtpIntPath({0, 1}));
        EXPECT_TRUE(Model::it().nodes().empty()) << "the dialog's tree";
        // Leaves one node in the dialog's tree. It is found again below through versionSelectTree,
        // so the end of the state switches trees without clearing this one.
        Model::it().setRootNode(1);
    }
    EXPECT_FALSE(Model::DialogState::sIsVersionSelect);
    EXPECT_EQ(Model::DialogState::sSelList, nullptr);
    EXPECT_EQ(Model::it().nodes().size(), panelNodes) << "the panels' tree unchanged";
    EXPECT_EQ(Model::versionSelectTree().nodes().size(), 1u);

    dtpPagePlanState planState;
    {
        const Model::DialogState state(dtpIntPath(), planState);
        // The static points at the caller's own object, so choices can be written straight into
        // it. That object has to outlive the state.
        EXPECT_EQ(Model::DialogState::sPagePlanState, &planState);
        EXPECT_EQ(Model::DialogState::sSelList, nullptr) << "an empty initial path selects nothing";
        EXPECT_FALSE(Model::DialogState::sIsVersionSelect);
    }
    dtpPlaceData placeData;
    const std::vector<dtpIntPath> paths{dtpIntPath({0, 0}), dtpIntPath({0, 1})};
    {
        const Model::DialogState state(placeData, paths);
        EXPECT_EQ(Model::DialogState::sPlaceData, &placeData);
        // A list of paths is pointed at and not copied, so it too must live as long as the state.
        // The single path above was put into a list of one instead.
        EXPECT_EQ(Model::DialogState::sSelList, &paths);
    }
    // The destructor takes the pointers back, so none is left to a local variable that has gone.
    EXPECT_EQ(Model::DialogState::sPlaceData, nullptr);
    EXPECT_EQ(Model::DialogState::sPagePlanState, nullptr);
}

}  // namespace
}  // namespace dtppublicationtreemodeltest
