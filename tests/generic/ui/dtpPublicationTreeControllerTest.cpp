// The publication tree filled from karn-sim's sample catalogue through both plug-ins: the one
// group at the top standing for the root, a publication's versions first and hidden from the
// view paths, the children the tree leaves out, one request per opened node, refreshed plans,
// the path translations per depth limit, what a dialog may choose and what a plan choice
// writes, and a failed expansion leaving the tree as it was.

#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpPublicationTreeController.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"
#include "tools/karn-sim/FaultInjector.h"

#include <string>

namespace dtppublicationtreecontrollertest {
namespace {

using uitest::SampleServer;
using Model = dtpPublicationTreeModel;
using Controller = dtpPublicationTreeController;

// A path holds the child index taken at each step down from the root, whose own path is empty. {0}
// is therefore the first publication in the server's order.
const dtpIntPath kPub2024({0});
// Below PUB-2024 in the model: seven versions, then the three sections and the price list.
const dtpIntPath kFootwear({0, 7});
// Seven versions fill the indexes 0 to 6, so the sections begin at 7 and SEC-CAMP stands at 8.
// Such a path names no node until PUB-2024 has been opened.
const dtpIntPath kCamping({0, 8});

// Cuts each wide character down to one char. Plain ASCII, such as the sample's IDs, comes through
// intact; other text would be garbled.
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The tests count requests and compare exact model indexes, so each one needs to start with no
// tree, a new login and an empty request log.
class PublicationTreeController : public uitest::UIPlugInFixture {
protected:
    PublicationTreeController() {
        // Comes before the preferences and the login, because the tree and the connection are
        // reached through process-wide objects and an earlier test may have left its own state
        // there.
        dtpProcessReset::runAll();
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        // Node names and the plan path are compared without IDs in the tests, so the preference is
        // fixed here and not left to a default.
        preferences.showIdAfterName = false;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        // EXPECT, because gtest's fatal ASSERT cannot be used in a constructor. A refused login is
        // reported, but the test body still runs.
        EXPECT_TRUE(dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"",
                                                      ""));
        // Drops what the login itself sent, so that request counts in the tests start from zero.
        sample.server->requests().clear();
    }
    // A destructor's body runs before its members are destroyed, so the process-wide state is
    // cleared while the sample server still exists.
    ~PublicationTreeController() override { dtpProcessReset::runAll(); }

    // The IDs of the node's children in the model, joined with ",".
    static std::string children(const dtpIntPath& path) {
        const Model& model = Model::it();
        std::string text;
        const int count = model.getNodeData(path).childCount;
        for (int index = 0; index < count; ++index) {
            if (!text.empty()) text += ",";
            const dtpIntPath child = path.getChild(index);
            // A child that is counted but has no node shows as "?", so a count that disagrees with
            // the stored nodes makes the comparison fail visibly.
            text += model.nodes().contains(child) ? narrow(model.getNodeData(child).objectRef.objectID) : "?";
        }
        return text;
    }
    // Counts the object reads logged since the constructor emptied the log; other operations do
    // not disturb the number.
    size_t objectRequests() { return sample.server->requests().forOperation("getObjectList").size(); }
    static Controller& controller() { return Controller::it(); }

    SampleServer sample;
};

TEST_F(PublicationTreeController, TheRootIsTheOneTopGroupWithThePublicationsInServerOrder) {
    // The first call fetches the group and fills the model; the checks on the model below depend
    // on it having run.
    const dtpIntPath& root = controller().getRoot();
    ASSERT_TRUE(Model::it().isRoot(root));
    EXPECT_EQ(children(root), "PUB-2024,PUB-2023");
    EXPECT_TRUE(Model::it().getNodeData(root).objectRef.empty()) << "the root has no object of its own";
    EXPECT_EQ(controller().getNumChildren(root, Model::FullDepth), 2);
    ASSERT_EQ(objectRequests(), 1u) << "the root came with its children";
    const std::string body = sample.server->requests().forOperation("getObjectList").front().body;
    EXPECT_NE(body.find("PublicationGroup"), std::string::npos);
    EXPECT_NE(body.find("getPriceTemplate=\"true\""), std::string::npos) << body;
    EXPECT_NE(body.find("versionListRequest=\"1\""), std::string::npos) << body;
    controller().getRoot();
    EXPECT_EQ(objectRequests(), 1u) << "a built root is not fetched again";
}

// getNumChildren doubles as the opening of a node: it fetches the children of a node not yet
// loaded, then answers with the number the view shows under the given depth limit.
TEST_F(PublicationTreeController, OpeningNodesFetchesEachOnceAndLeavesOutDocumentsProductsAndAssets) {
    controller().getRoot();
    // The model holds eleven children here. Seven are versions, which full depth hides, and 11 - 7
    // leaves 4.
    EXPECT_EQ(controller().getNumChildren(kPub2024, Model::FullDepth), 4) << "versions hidden";
    EXPECT_EQ(children(kPub2024), "V-BASE,V-UK,V-EUR,V-GBP,V-DE,V-EUR-RRP,V-EUR-TRADE,SEC-FOOT,SEC-CAMP,SEC-PACK,DOC-PRICELIST");
    EXPECT_EQ(controller().getNumChildren(kPub2024, Model::VersionLeaves), 7) << "only the versions";
    EXPECT_EQ(controller().getNumChildren(kPub2024, Model::PublicationLeaves), 0) << "a leaf";
    EXPECT_EQ(objectRequests(), 2u) << "the root and the opened publication";
    EXPECT_EQ(controller().getNumChildren(kFootwear, Model::FullDepth), 3);
    EXPECT_EQ(children(kFootwear), "PG-1,PG-2,DOC-FOOT-ACTUAL") << "the host document is left out";
    EXPECT_EQ(controller().getNumChildren(kCamping, Model::FullDepth), 2);
    EXPECT_EQ(children(kCamping), "PG-3,PG-4");
    // Without versions nothing is hidden, so the view's count of 5 equals the number of children
    // in the model.
    const dtpIntPath pub2023({1});
    EXPECT_EQ(controller().getNumChildren(pub2023, Model::FullDepth), 5) << "no versions of its own";
    EXPECT_EQ(children(pub2023), "DOC-FOOT-2023,DOC-CAMP-2023,DOC-GALLEY,SEC-OUTLET,SEC-WINDOW");
    EXPECT_EQ(controller().getNumChildren(pub2023.getChild(4), Model::FullDepth), 0)
        << "the shop window's product and photo are left out";
    EXPECT_EQ(Model::it().getNodeData(pub2023.getChild(4)).childCount, 0);
    // The six are the root, PUB-2024, SEC-FOOT, SEC-CAMP, PUB-2023 and SEC-WINDOW. The repeated
    // questions about PUB-2024 under other depth limits added none.
    EXPECT_EQ(objectRequests(), 6u) << "one request per opened node, none for closed ones";
    EXPECT_EQ(controller().getNumChildren(kFootwear.getChild(0), Model::FullDepth), 0) << "a plan has no children";
    EXPECT_EQ(objectRequests(), 6u);

    // Unlike getNumChildren, nodeExpanded reads a node again even when its children are already
    // loaded.
    EXPECT_TRUE(controller().nodeExpanded(kFootwear, Model::FullDepth)) << "opening again reports a change";
    EXPECT_EQ(objectRequests(), 7u) << "and fetches again";
}

TEST_F(PublicationTreeController, APlanChangedOnTheServerFetchesItsActualPageAgain) {
    controller().getRoot();
    controller().getNumChildren(kPub2024, Model::FullDepth);
    controller().getNumChildren(kFootwear, Model::FullDepth);
    const dtpIntPath pg2 = kFootwear.getChild(1);
    const dtpPublicationTreeNodeValue& node = Model::it().getNodeData(pg2);
    ASSERT_EQ(node.type, dtpPublicationTreeNodeValue::PlannedPage);
    EXPECT_EQ(node.getPagePlan().pagePlan.status, L"Waiting for copy") << "the plan came with the children";
    // Later counts are taken relative to this one, so the requests that opened the root, the
    // publication and the section do not matter.
    const size_t before = objectRequests();
    // The actual page is read at the first question and then kept in the node, even though the
    // node is reached through a const reference.
    EXPECT_EQ(narrow(node.getActualPage().object.objectID), "AP-PG-2");
    EXPECT_EQ(node.getActualPage().assets.size(), 1u) << "the preview";
    EXPECT_EQ(objectRequests(), before + 1);
    node.getActualPage();
    EXPECT_EQ(objectRequests(), before + 1) << "kept";
    const std::string body = sample.server->requests().forOperation("getObjectList").back().body;
    EXPECT_NE(body.find("assetForm=\"3\""), std::string::npos) << body;
    EXPECT_NE(body.find("getAllAsset=\"true\""), std::string::npos) << body;

    // Changes the plan on the server alone. The client keeps its old copy until the section is
    // read again.
    ASSERT_TRUE(sample.server->state().catalogue.modify(
        [](karnsim::Catalogue& c) { c.findObject("PG-2")->pagePlan->status = "Laid out"; }));
    controller().nodeExpanded(kFootwear, Model::FullDepth);
    // Looked up anew, since the earlier reference need not outlive the refilling of the section.
    const dtpPublicationTreeNodeValue& changed = Model::it().getNodeData(pg2);
    EXPECT_EQ(changed.getPagePlan().pagePlan.status, L"Laid out");
    // The new status makes the kept page stale, so the flag is down and the next question must go
    // to the server.
    EXPECT_FALSE(changed.actualPageLoaded);
    changed.getActualPage();
    // Counted from before: one for the first actual page, two for the reopened section, three for
    // the page read again.
    EXPECT_EQ(objectRequests(), before + 3) << "the reopened section, then the actual page again";
}

TEST_F(PublicationTreeController, ViewPathsLeaveThePublicationsVersionsOut) {
    controller().getRoot();
    controller().getNumChildren(kPub2024, Model::FullDepth);
    controller().getNumChildren(kFootwear, Model::FullDepth);
    struct Case {
        std::vector<int32_t> view;
        Model::DepthLimit limit;
        std::vector<int32_t> model;
        // What adaptPath returns: whether the translated path names a node. The second table's
        // loop does not look at it.
        bool names;
    };
    // Full depth adds the seven hidden versions to the index just below the publication: {0, 2}
    // becomes {0, 9}, while deeper indexes stay. {0, 4} becomes {0, 11}, one past the last child
    // at 10, so the path is still translated but the answer is false. Where versions are chosen
    // they are visible, and nothing is shifted.
    const Case adapted[] = {
        {{0, 0}, Model::FullDepth, {0, 7}, true},
        {{0, 2}, Model::FullDepth, {0, 9}, true},
        {{0, 0, 1}, Model::FullDepth, {0, 7, 1}, true},
        {{0, 4}, Model::FullDepth, {0, 11}, false},
        {{1}, Model::FullDepth, {1}, true},
        {{0, 1}, Model::VersionLeaves, {0, 1}, true},
        {{0, 0}, Model::PublicationLeaves, {0, 7}, true},
    };
    for (const Case& c : adapted) {
        dtpIntPath path(c.view);
        EXPECT_EQ(controller().adaptPath(path, c.limit), c.names) << dtpIntPath(c.view).toString();
        EXPECT_EQ(path, dtpIntPath(c.model)) << dtpIntPath(c.view).toString() << " gave " << path.toString();
    }
    // The fields change roles for the way back: view holds the model path put in, and model the
    // view path expected. {0, 8} loses the seven versions and becomes {0, 1}.
    const Case made[] = {
        {{0, 8}, Model::FullDepth, {0, 1}, true},
        {{0, 7, 1}, Model::FullDepth, {0, 0, 1}, true},
        {{0, 3}, Model::FullDepth, {0, 3}, true},  // a version keeps its index
        {{0, 8}, Model::VersionLeaves, {0, 8}, true},
    };
    for (const Case& c : made) {
        dtpIntPath path(c.view);
        // The path is rewritten in place, which is why each row works on a copy.
        controller().makeViewPath(path, c.limit);
        EXPECT_EQ(path, dtpIntPath(c.model)) << dtpIntPath(c.view).toString() << " gave " << path.toString();
    }
}

TEST_F(PublicationTreeController, ADialogAcceptsOnlyTheNodesItsRequestChooses) {
    controller().getRoot();
    controller().getNumChildren(kPub2024, Model::FullDepth);
    controller().getNumChildren(kFootwear, Model::FullDepth);
    struct Case {
        std::vector<int32_t> path;
        int request;
        bool accepted;
    };
    // Request 7 accepts the section that the publication and plan requests refuse, so it does not
    // test the kind of node. {0, 40} lies beyond the eleven children and is refused even there.
    const Case cases[] = {
        {{0}, Controller::PublicationRequest, true},  {{0}, Controller::VersionRequest, false},
        {{0, 1}, Controller::VersionRequest, true},   {{0, 1}, Controller::PublicationRequest, false},
        {{0, 7}, Controller::PublicationRequest, false}, {{0, 7, 0}, Controller::PlanRequest, true},
        {{0, 7}, Controller::PlanRequest, false},     {{0, 7}, 7, true},
        {{0, 40}, 7, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(controller().canApplyDialogSelection(dtpIntPath(c.path), c.request), c.accepted)
            << dtpIntPath(c.path).toString() << " request " << c.request;
}

TEST_F(PublicationTreeController, AChosenPlanCarriesItsPathFromThePublicationDown) {
    controller().getRoot();
    controller().getNumChildren(kPub2024, Model::FullDepth);
    controller().getNumChildren(kFootwear, Model::FullDepth);
    dtpPagePlanState state;
    ASSERT_TRUE(controller().applyDialogSelection({kFootwear.getChild(0)}, state));
    // The path is made of node names, not IDs. The nameless root adds no step, and the plan's own
    // name comes last.
    EXPECT_EQ(state.planPath, L"Trailhead Outdoor 2024/Footwear and clothing/1 Footwear");
    EXPECT_EQ(state.planID, L"PG-1");
    EXPECT_EQ(state.plan, dtpKARNObjectRef(L"PG-1", L"Planned Page"));
    EXPECT_EQ(state.parent.objectID, L"SEC-FOOT");
    EXPECT_EQ(state.state, dtpPagePlanState::PlanUser);
    // A separate state, so that values left by the successful choice above cannot hide a write
    // made by a refused one.
    dtpPagePlanState untouched;
    EXPECT_FALSE(controller().applyDialogSelection({}, untouched));
    EXPECT_FALSE(controller().applyDialogSelection({dtpIntPath({0, 40})}, untouched));
    EXPECT_TRUE(untouched.planID.empty());
}

TEST_F(PublicationTreeController, ObjectsAndVersionsAreFoundThroughTheServersPaths) {
    // Nothing was opened beforehand, so the lookup has to bring in the nodes on the way. Its
    // answer is a model path with the versions counted, {0, 7, 1} for PG-2.
    EXPECT_EQ(controller().getPathToObject(dtpKARNObjectRef(L"PG-2", L"Planned Page")), kFootwear.getChild(1));
    EXPECT_EQ(controller().getPathToVersion(L"V-UK"), dtpIntPath({0, 1}));
    EXPECT_EQ(controller().getPathToObject(dtpKARNObjectRef(L"PUB-2023", L"Publication")), dtpIntPath({1}));
    EXPECT_EQ(controller().getPathToObject(dtpKARNObjectRef(L"P-1001", L"Product")), dtpIntPath())
        << "not in the publication structure";
    // An empty reference gives the empty path, the same answer as an object that was not found.
    // That value is also the root's path.
    EXPECT_EQ(controller().getPathToObject(dtpKARNObjectRef()), dtpIntPath());
}

TEST_F(PublicationTreeController, AFailedExpansionLeavesTheNodeAndItsChildrenAsTheyWere) {
    controller().getRoot();
    controller().getNumChildren(kPub2024, Model::FullDepth);
    const std::string before = children(kPub2024);
    // Refused at the read and at the read's one ask again.
    sample.server->faults().add(karnsim::FaultTarget::operationNamed("getObjectList"),
                                karnsim::Fault::httpStatus(500), 2);
    EXPECT_FALSE(controller().nodeExpanded(kPub2024, Model::FullDepth));
    EXPECT_EQ(children(kPub2024), before);
    EXPECT_EQ(narrow(Model::it().getNodeData(kPub2024).name), "Trailhead Outdoor 2024");
    // The two faults were used up by the failed opening, so this read gets through.
    EXPECT_TRUE(controller().nodeExpanded(kPub2024, Model::FullDepth)) << "the next opening fetches";
}

TEST_F(PublicationTreeController, AFailedRootFetchLeavesTheTreeEmptyAndTheNextRequestTriesAgain) {
    // Refused at the read and at the read's one ask again.
    sample.server->faults().add(karnsim::FaultTarget::operationNamed("getObjectList"),
                                karnsim::Fault::httpStatus(500), 2);
    controller().getRoot();
    // Not even a root node is left behind, which is what lets the next getRoot see that it still
    // has to fetch.
    EXPECT_TRUE(Model::it().nodes().empty());
    controller().getRoot();
    EXPECT_EQ(children(dtpIntPath()), "PUB-2024,PUB-2023");
}

// A read refused once and answered when asked again opens the node and tells nothing.
TEST_F(PublicationTreeController, ARootFetchRefusedOnceIsAskedAgainAndTellsNothing) {
    // One fault covers the first read alone; the repeated read is answered.
    sample.server->faults().add(karnsim::FaultTarget::operationNamed("getObjectList"),
                                karnsim::Fault::httpStatus(500), 1);
    controller().getRoot();
    EXPECT_EQ(children(dtpIntPath()), "PUB-2024,PUB-2023");
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(session().GetUserInteraction().GetAlerts().empty())
        << session().GetUserInteraction().GetAlerts().front().message;
}

TEST_F(PublicationTreeController, ALoginOrAContextChangeThrowsTheTreeAway) {
    controller().getRoot();
    controller().getNumChildren(kPub2024, Model::FullDepth);
    // The root and its two publications make three nodes; more than that shows that PUB-2024's
    // children were loaded too.
    ASSERT_GT(Model::it().nodes().size(), 3u);
    // The model is examined right after the call, so listeners must have dropped the tree by the
    // time notify returns.
    DbContextWorkspaceChange::it.notify();
    EXPECT_TRUE(Model::it().nodes().empty()) << "no panel asked for the root again";
    controller().getRoot();
    EXPECT_EQ(children(dtpIntPath()), "PUB-2024,PUB-2023");
    DbConnectionChange::it.notify();
    EXPECT_TRUE(Model::it().nodes().empty());
}

}  // namespace
}  // namespace dtppublicationtreecontrollertest
