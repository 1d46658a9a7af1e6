// The attribute tree controller against karn-sim serving the sample catalogue: the six
// branches built on the first root request, groups loaded as they expand, the tree thrown away
// and its views rebuilt at a context change; check states and the update options they give;
// the place data of chosen nodes and the transformations offered; finding paths, loading what
// they need.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpPlaceData.h"
#include "generic/ui/dtpAttrTreeController.h"
#include "generic/ui/dtpAttrTreeModel.h"
#include "generic/ui/dtpTreeView.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <string>
#include <vector>

namespace dtpattrtreecontrollertest {
namespace {

using uitest::SampleServer;
using uitest::UIPlugInFixture;
using Node = dtpAttrTreeNodeValue;

// A path holds the child index taken at each level below the root, so P({0, 0, 0, 1}) goes through
// the first branch, its first child and that one's first child to the second node there. The
// default dtpIntPath() is the root and also what a failed lookup returns. Indices are positions
// among the siblings loaded at that moment, so one path can name different nodes at different
// points of a test.
dtpIntPath P(std::vector<std::int32_t> indices) { return dtpIntPath(std::move(indices)); }

std::string narrow(const std::wstring& text) { return dtpKARNStringUtils::toUTF8(text); }

// The nodes below the path down to the depth, one a line: the path's last index, two spaces
// a level, the stored name and, for nodes with children in the model, their count.
std::string tree(const dtpIntPath& top, std::size_t depth) {
    // No sorting happens here: the lines come in the order getNodes() yields them, and the
    // expected texts rely on a parent coming directly before its children.
    std::string out;
    for (const auto& [path, node] : dtpAttrTreeModel::it().getNodes()) {
        // The length test must come before std::equal, which reads as many indices from path as
        // top has. With top P({0}) and depth 1, just the paths of two indices pass.
        if (path.size() <= top.size() || path.size() > top.size() + depth) continue;
        if (!std::equal(top.indices().begin(), top.indices().end(), path.indices().begin())) continue;
        // A direct child of top is not indented. A grandchild gets 2 * (size + 2 - size - 1) = 2
        // spaces.
        out += std::string(2 * (path.size() - top.size() - 1), ' ') + narrow(node.fName);
        // A count of zero is left out, so a group not yet loaded looks the same as a node without
        // children.
        if (node.fChildCount) out += " (" + std::to_string(node.fChildCount) + ")";
        out += "\n";
    }
    return out;
}

// The text follows the set's order, which keeps it comparable with a fixed string. An id is
// followed by a space even when it is the last, and a nonzero term property is added after a
// slash, as in "UT-Trade/4 ".
std::string ids(const std::set<dtpAttribID>& set) {
    std::string out;
    for (const dtpAttribID& id : set) {
        out += narrow(id.id);
        if (id.termProperty) out += "/" + std::to_string(id.termProperty);
        out += " ";
    }
    return out;
}

// Folds the whole result into one string, so that a comparison also fails on an entry too many.
// Empty sets keep their headings: nothing chosen gives "attributes: ; assets: ; tables: ".
std::string options(const dtpUpdateOptions& o) {
    return std::string(o.fAllTable ? "all tables; " : "") + "attributes: " + ids(o.fAttributes) +
           "; assets: " + ids(o.fAssets) + "; tables: " + ids(o.fTables);
}

// A view that records what the controller tells it and, as a tree view does, asks for the
// root again when it is to rebuild.
class RecordingView : public dtpTreeView {
public:
    // Noting the model's node count at the moment of the call shows whether the view was told
    // before or after the nodes were dropped.
    void emptyTree() override { heard += "empty(" + std::to_string(dtpAttrTreeModel::it().getNodes().size()) + ") "; }
    // The controller builds the model when the root is requested, so this request is what fills
    // the tree again after a context change. "build" is noted once that request has returned.
    void buildTree() override {
        dtpAttrTreeController::it()->getRoot();
        heard += "build ";
    }
    // The calls in the order they came. Tests clear it before the step they look at, so that
    // earlier notifications do not count.
    std::string heard;
};

// Sets the preferences to a known version and context, and gives access to the sample server and
// the one controller. Logging in is left to the tests, since some of them check what happens
// without a connection.
class AttrTreeController : public UIPlugInFixture {
protected:
    // Starts from the stored preferences and replaces two fields, so the rest keep their values
    // when the holder is written back.
    AttrTreeController() {
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.displayContext = L"";
        dtpKARNUtils::setKARNAppDataHolder(preferences);
    }
    // Returns whether the login succeeded. Tests wrap it in ASSERT_TRUE, because without a
    // connection the root request leaves the model empty.
    bool login() {
        return dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", "");
    }
    // Counts the requests for one operation since the server's record began, not since the last
    // call. Tests therefore save the number first and compare the difference.
    std::size_t asked(const char* operation) const { return sample.server->requests().forOperation(operation).size(); }
    // Logged in with the root built, the attribute groups loaded down to the sample's three
    // groups and the first of them, Commercial, expanded.
    void builtAndCommercialOpen() {
        // The order matters: P({0, 0, 0}) does not exist until P({0, 0}) has been expanded. A
        // failed ASSERT leaves this helper but not the test that called it, so the first failure
        // reported is the one to look at.
        ASSERT_TRUE(login());
        controller->getRoot();
        ASSERT_TRUE(controller->nodeExpanded(P({0, 0})));
        ASSERT_TRUE(controller->nodeExpanded(P({0, 0, 0})));
    }
    const Node& node(const dtpIntPath& path) { return dtpAttrTreeModel::it().getNodeData(path); }

    SampleServer sample;
    // The same instance that RecordingView asks for its root. Values set on it, such as
    // priceNumber or referenceSource, apply to the later calls of a test.
    dtpAttrTreeController* controller = dtpAttrTreeController::it();
};

TEST_F(AttrTreeController, TheFirstRootRequestWhileConnectedBuildsTheSixBranches) {
    // The same call is made before and after the login: without a connection it leaves the model
    // empty, and that must not stop the later call from building it.
    EXPECT_TRUE(controller->getRoot().empty());
    EXPECT_TRUE(dtpAttrTreeModel::it().empty()) << "nothing without a connection";
    ASSERT_TRUE(login());
    controller->getRoot();
    // "Table types" has no count because its groups are loaded when the branch is expanded, unlike
    // the children of the other branches, which come with the root.
    EXPECT_EQ(tree(dtpIntPath(), 1),
              "Attribute groups (1)\nObject (7)\nCommercial terms (2)\nTable types\nReference types (4)\nTable (1)\n");
    EXPECT_EQ(tree(P({0}), 1), "All attributes\n") << "the top groups, not yet loaded";
    // These positions are used as indices in later tests: P({1, 0}) is the asset content, P({1,
    // 3}) the key letter and P({1, 4}) the object ID.
    EXPECT_EQ(tree(P({1}), 1),
              "Asset content\nAttribute value\nExport data\nKey letter\nObject ID\nObject name\nVariant information\n");
    // Both terms have the same four parts in the same order, so the last index picks the part:
    // P({2, 0, 0}) is the retail currency and P({2, 1, 3}) the trade price value.
    EXPECT_EQ(tree(P({2}), 2),
              "Retail price (4)\n  Currency\n  Maximum quantity\n  Minimum quantity\n  Price\n"
              "Trade price (4)\n  Currency\n  Maximum quantity\n  Minimum quantity\n  Price\n");
    EXPECT_EQ(tree(P({4}), 2), "Asset references\nProduct references\nClassification references\nEntity references\n");

    // Taken after the build, so the second root request has to add nothing to it.
    const std::size_t groups = asked("getAttributeGroup");
    controller->getRoot();
    EXPECT_EQ(asked("getAttributeGroup"), groups) << "a built tree is not asked for again";
}

TEST_F(AttrTreeController, ExpandingAGroupAsksTheServerOnceAndReloadsItAtTheNextExpansion) {
    ASSERT_TRUE(login());
    controller->getRoot();
    std::size_t before = asked("getAttributeGroup");
    ASSERT_TRUE(controller->nodeExpanded(P({0, 0})));
    EXPECT_EQ(asked("getAttributeGroup"), before + 1);
    EXPECT_EQ(tree(P({0, 0}), 1), "Commercial\nMarketing\nTechnical\n");

    ASSERT_TRUE(controller->nodeExpanded(P({0, 0, 0})));
    EXPECT_EQ(tree(P({0, 0, 0}), 1), "Article number\nPrice\n");
    // Ticks the group before it is loaded again, so that a reload which replaced the children with
    // fresh nodes would show up as lost ticks.
    controller->setCheckedState(P({0, 0, 0}), true);
    before = asked("getAttributeGroup");
    // The return value tells whether the tree changed, not whether the server was asked: here a
    // request is made and the result is still false.
    EXPECT_FALSE(controller->nodeExpanded(P({0, 0, 0}))) << "asked again, the same content changes nothing";
    EXPECT_EQ(asked("getAttributeGroup"), before + 1) << "a plain group is loaded again";
    EXPECT_EQ(node(P({0, 0, 0, 1})).fCheckState, Node::CHECKED) << "the ticks stay";

    // Counts requests of any operation, so a load through some other call would be noticed too.
    // The paths include a leaf, P({1, 0}), and one that does not exist, P({9}). P({3}) is not
    // among them because that branch does load when expanded.
    const std::size_t all = sample.server->requests().size();
    for (const dtpIntPath& path : {P({1}), P({2, 0}), P({4}), P({5}), P({1, 0}), P({9})})
        EXPECT_FALSE(controller->nodeExpanded(path)) << path.toString();
    EXPECT_EQ(sample.server->requests().size(), all) << "pseudo branches are built with the root";
}

TEST_F(AttrTreeController, AttributesShowTheirMetadataOnceAndReferenceTypesTheirAttributes) {
    builtAndCommercialOpen();
    // Whether an attribute can be expanded depends on the second argument: it is a leaf with false
    // and has its metadata below it with true.
    EXPECT_FALSE(controller->isExpandable(P({0, 0, 0, 0}), false));
    EXPECT_TRUE(controller->isExpandable(P({0, 0, 0, 0}), true));
    ASSERT_TRUE(controller->nodeExpanded(P({0, 0, 0, 0})));
    EXPECT_EQ(tree(P({0, 0, 0, 0}), 1), "Object name\nDescription\nShort description\n");
    EXPECT_FALSE(controller->nodeExpanded(P({0, 0, 0, 0}))) << "nothing new the second time";

    ASSERT_TRUE(controller->nodeExpanded(P({4, 1})));
    EXPECT_EQ(tree(P({4, 1}), 1), "Accessories\n");
    ASSERT_TRUE(controller->nodeExpanded(P({4, 1, 0})));
    EXPECT_EQ(tree(P({4, 1, 0}), 1), "Quantity\n");
    // Quantity carries the reference type it was reached through. The place data and the path
    // lookup both depend on this to tell it from the same attribute elsewhere.
    EXPECT_EQ(node(P({4, 1, 0, 0})).fAttribID.attributeRef.id, L"Accessory") << "reached through its reference type";
    ASSERT_TRUE(controller->nodeExpanded(P({4, 0})));
    EXPECT_EQ(tree(P({4, 0}), 1), "Detail image\nMain image\n");
    ASSERT_TRUE(controller->nodeExpanded(P({3})));
    EXPECT_EQ(tree(P({3}), 1), "Data sheets\n");

    // The nodes named here must have been loaded by the expansions above. The last entry is a path
    // that does not exist, which gives an empty file name.
    const std::pair<dtpIntPath, const wchar_t*> icons[] = {
        {P({0, 0}), L"AttributeGroup.gif"},  {P({0, 0, 0, 1}), L"Attribute.gif"},
        {P({3}), L"TableTypesGroup.gif"},    {P({4, 0, 0}), L"AssetReference.gif"},
        {P({4, 1, 0}), L"ProductReference.gif"}, {P({1, 0}), L"ReferenceType.gif"},
        {P({9}), L""},
    };
    for (const auto& [path, icon] : icons) EXPECT_EQ(controller->getIconFileName(path), icon) << path.toString();
}

TEST_F(AttrTreeController, AContextChangeEmptiesEveryViewBeforeTheModelGoesAndRebuildsWithTheOtherContextsNames) {
    RecordingView view;
    ASSERT_TRUE(login());
    // Drops whatever the login made the view note, so the text compared below starts with the
    // context change.
    view.heard.clear();
    controller->getRoot();
    ASSERT_TRUE(controller->nodeExpanded(P({0, 0})));
    EXPECT_EQ(tree(P({0}), 2), "All attributes (3)\n  Commercial\n  Marketing\n  Technical\n");

    dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(L"DE"), true, false, true);
    // The 33 nodes are the root, its 6 branches, "All attributes" with its 3 groups, 7 object
    // entries, 2 terms with 4 parts each, 4 kinds of reference types and 1 node below "Table".
    // Expanding something more before the change alters this number.
    EXPECT_EQ(view.heard, "empty(33) build ") << "emptied while the model was whole, rebuilt after";
    EXPECT_EQ(tree(P({0}), 2), "Alle Attribute\n") << "built anew, in German";
    ASSERT_TRUE(controller->nodeExpanded(P({0, 0})));
    // The order follows the names of the context: Technical was at index 2 and Technik is at index
    // 1. A path kept from before the change can therefore lead to another group.
    EXPECT_EQ(tree(P({0, 0}), 1), "Kaufmännisch\nTechnik\nWerbung\n");

    view.heard.clear();
    DbTemplateTypeChange::it.notify();
    EXPECT_EQ(view.heard, "") << "another subject changes nothing";
}

// One row of the table below: the paths to tick together, the complete options() text they must
// give, and a name that is printed when the row fails.
struct CheckCase {
    const char* name;
    std::vector<std::vector<std::int32_t>> checked;
    const char* expected;
};

TEST_F(AttrTreeController, CheckedNodesGiveExactlyTheirAttributesAssetReferencesAndTableTypes) {
    builtAndCommercialOpen();
    // Loads the table and reference types the cases point at. The groups P({0, 0, 2}) and P({3, 0,
    // 0}) are left unexpanded on purpose for the cases: ticking them must still give the
    // attributes and tables they hold.
    ASSERT_TRUE(controller->nodeExpanded(P({3})));
    ASSERT_TRUE(controller->nodeExpanded(P({3, 0})));
    ASSERT_TRUE(controller->nodeExpanded(P({4, 0})));
    ASSERT_TRUE(controller->nodeExpanded(P({4, 1})));
    // Some rows differ from a plain walk over the ticked leaves. The whole object group gives just
    // ID and name, though the key letter counts when ticked by itself. P({3, 0}) is the one group
    // below P({3}), so ticking it completes the branch and sets the flag for all tables. A single
    // table type is listed by id and by name, a group by the ids of its tables alone.
    const CheckCase cases[] = {
        {"nothing", {}, "attributes: ; assets: ; tables: "},
        {"a group, loaded or not", {{0, 0, 2}}, "attributes: A-Colour A-Sizes A-TechData A-Weight ; assets: ; tables: "},
        {"one attribute", {{0, 0, 0, 1}}, "attributes: A-Price ; assets: ; tables: "},
        {"the object group: ID and name only", {{1}}, "attributes: varel.pseudoObjectID varel.pseudoObjectName ; assets: ; tables: "},
        {"the key letter alone", {{1, 3}}, "attributes: varel.pseudoKeyletter ; assets: ; tables: "},
        {"the asset content", {{1, 0}}, "attributes: ; assets: varel.asset.content ; tables: "},
        {"a commercial term", {{2, 1}}, "attributes: UT-Trade/1 UT-Trade/2 UT-Trade/3 UT-Trade/4 ; assets: ; tables: "},
        {"the table types branch", {{3}}, "all tables; attributes: ; assets: ; tables: "},
        {"a table type group", {{3, 0, 0}}, "attributes: ; assets: ; tables: TT-PackList "},
        {"every group checked is the whole branch", {{3, 0}}, "all tables; attributes: ; assets: ; tables: "},
        {"one table type, also by its name", {{3, 0, 1}}, "attributes: ; assets: ; tables: Size chart TT-SizeChart "},
        {"the product references: the asset reference types", {{4, 1}}, "attributes: ; assets: DetailImage MainImage ; tables: "},
        {"one asset reference type", {{4, 0, 1}}, "attributes: ; assets: MainImage ; tables: "},
        {"the table branch", {{5}}, "attributes: varel.asset.content varel.pseudoTableText ; assets: ; tables: "},
    };
    for (const CheckCase& test : cases) {
        // Unticking the root clears the whole tree, since a state is passed down the subtree.
        // Without it the ticks of one case would add to the next.
        controller->setCheckedState(dtpIntPath(), false);
        for (const auto& path : test.checked) controller->setCheckedState(P(path), true);
        EXPECT_EQ(options(controller->getUpdateOptions()), test.expected) << test.name;
    }

    // With identifiers shown after names, a table type still goes by its stored name.
    dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
    // Switched on with the tree already built. The name in the result has to stay "Size chart",
    // without the identifier added for display. Unticking and ticking again collects the options
    // afresh under the new setting.
    preferences.showIdAfterName = true;
    dtpKARNUtils::setKARNAppDataHolder(preferences);
    controller->setCheckedState(dtpIntPath(), false);
    controller->setCheckedState(P({3, 0, 1}), true);
    EXPECT_EQ(options(controller->getUpdateOptions()), "attributes: ; assets: ; tables: Size chart TT-SizeChart ");
}

TEST_F(AttrTreeController, CheckStatesFollowDownTheSubtreeAndUpThroughMixedAncestors) {
    builtAndCommercialOpen();
    // One of the three groups is now ticked, so its attributes become CHECKED while P({0, 0}) and
    // the nodes above it become MIXED.
    controller->setCheckedState(P({0, 0, 0}), true);
    EXPECT_EQ(node(P({0, 0, 0, 0})).fCheckState, Node::CHECKED);
    EXPECT_EQ(node(P({0, 0, 0, 1})).fCheckState, Node::CHECKED);
    EXPECT_EQ(node(P({0, 0})).fCheckState, Node::MIXED);
    EXPECT_EQ(node(dtpIntPath()).fCheckState, Node::MIXED) << "the root is recomputed too";

    // Unticking one of two attributes turns the group from CHECKED to MIXED: 1 selected out of 2,
    // and just the article number remains in the options.
    controller->setCheckedState(P({0, 0, 0, 1}), false);
    EXPECT_EQ(node(P({0, 0, 0})).fCheckState, Node::MIXED);
    EXPECT_EQ(controller->getNumSelected(P({0, 0, 0})), 1);
    EXPECT_EQ(controller->getTotalNumAttrs(P({0, 0, 0})), 2);
    EXPECT_EQ(options(controller->getUpdateOptions()), "attributes: A-ArticleNo ; assets: ; tables: ");

    controller->setCheckedState(P({0, 0, 0, 1}), true);
    EXPECT_EQ(node(P({0, 0, 0})).fCheckState, Node::CHECKED);
    // P({0, 0}) is MIXED at this point. Setting it to false must clear the ticks deep below it and
    // bring the root back to UNCHECKED.
    controller->setCheckedState(P({0, 0}), false);
    EXPECT_EQ(node(P({0, 0, 0, 0})).fCheckState, Node::UNCHECKED) << "unchecking a mixed node clears its subtree";
    EXPECT_EQ(node(dtpIntPath()).fCheckState, Node::UNCHECKED);

    // Marketing has not been expanded, so its attributes are unknown to the model. The group
    // itself is counted, giving 1 of 1 whatever it holds on the server.
    controller->setCheckedState(P({0, 0, 1}), true);
    EXPECT_EQ(controller->getNumSelected(P({0, 0, 1})), 1) << "an unloaded group counts as one leaf";
    EXPECT_EQ(controller->getTotalNumAttrs(P({0, 0, 1})), 1);

    // Disabling goes down the subtree but, unlike the check states, does not change the ancestors.
    controller->enableCheckBox(P({0, 0}), false);
    EXPECT_FALSE(node(P({0, 0, 0, 1})).fCheckBoxEnabled);
    EXPECT_TRUE(node(P({0})).fCheckBoxEnabled);
}

TEST_F(AttrTreeController, ChosenNodesGiveThePlaceDataItemsOfTheirKind) {
    builtAndCommercialOpen();
    ASSERT_TRUE(controller->nodeExpanded(P({3})));
    ASSERT_TRUE(controller->nodeExpanded(P({3, 0})));
    ASSERT_TRUE(controller->nodeExpanded(P({4, 1})));
    ASSERT_TRUE(controller->nodeExpanded(P({4, 1, 0})));
    ASSERT_TRUE(controller->nodeExpanded(P({4, 0})));
    ASSERT_TRUE(controller->nodeExpanded(P({0, 0, 0, 0})));
    const dtpKARNObjectRef product(L"P-1001", L"Product");
    // These three settings belong to the controller and are applied while items are assigned, so
    // they must be set before the loop. Which of them end up in an item depends on the kind of
    // node, as the expected lines show.
    controller->priceNumber = 3;
    controller->transformationID = dtpTransformation::ID(L"TR-EUR");
    controller->referenceSource = L"Accessory";

    dtpPlaceData place;
    // Eleven paths give ten items because P({7}) does not exist. The items keep this order and are
    // checked by index below, so a path put in the middle shifts the numbers after it.
    for (const dtpIntPath& path : {P({2, 0, 3}), P({2, 0, 0}), P({3, 0, 1}), P({3, 0}), P({4, 1, 0, 0}), P({4, 1, 0}),
                                   P({4, 0, 1}), P({1, 3}), P({0, 0, 0}), P({0, 0, 0, 0, 1}), P({7})})
        controller->assignPlaceData(place, path, product);
    ASSERT_EQ(place.items.size(), 10u) << "an absent path adds nothing";
    // Puts the fields that vary by kind into one line: object, attribute, text type (t), price
    // number (n), transformation (tr), reference source (src) and reference (ref). An empty value
    // after "=" means the field was not set for that kind of node.
    auto item = [&](std::size_t index) {
        const dtpPlaceData::VectorData& data = place.items[index];
        return narrow(data.objectRef.objectID) + " " + narrow(data.attribID.id) + " t" + std::to_string(data.textType) +
               " n" + std::to_string(data.attribID.priceNumber) + " tr=" + narrow(data.attribID.transformation.id) +
               " src=" + narrow(data.attribID.sourceRef.id) + " ref=" + narrow(data.referenceID.id);
    };
    EXPECT_EQ(item(0), "P-1001 UT-Retail t8 n3 tr=TR-EUR src=Accessory ref=") << "a price value with its number";
    // The price number is still 3 on the controller. It is left out here because the currency does
    // not differ between price steps, as the price value does.
    EXPECT_EQ(item(1), "P-1001 UT-Retail t8 n0 tr=TR-EUR src=Accessory ref=") << "the currency has no number";
    EXPECT_EQ(item(2), "P-1001 TT-SizeChart t3 n0 tr=TR-EUR src= ref=") << "a table type";
    EXPECT_EQ(item(3), "P-1001 TT-Sheets t3 n0 tr=TR-EUR src= ref=") << "a table type group";
    EXPECT_EQ(item(4), "P-1001 A-Qty t8 n0 tr=TR-EUR src=Accessory ref=Accessory") << "through its reference type";
    EXPECT_EQ(item(5), "P-1001 Accessory t8 n0 tr=TR-EUR src=Accessory ref=");
    EXPECT_EQ(item(6), "P-1001 MainImage t2 n0 tr=TR-EUR src= ref=") << "an asset keeps its source";
    EXPECT_EQ(item(7), "P-1001 varel.pseudoKeyletter t8 n0 tr=TR-EUR src= ref=") << "never a source for the key letter";
    EXPECT_EQ(item(8), "P-1001 AG-Commercial t7 n0 tr=TR-EUR src= ref=");
    // P({0, 0, 0, 0, 1}) is the description below the article number, so the item refers to
    // A-ArticleNo as its object and the product passed in is not used.
    EXPECT_EQ(place.items[9].objectRef, dtpKARNObjectRef::Factory::createAttributeObjectRef(dtpAttribID(L"A-ArticleNo")))
        << "metadata is read from the attribute itself";

    // This one source is handled differently: it goes into attributeRef and sourceRef stays empty,
    // where "Accessory" above went into sourceRef.
    controller->referenceSource = dtpKARNStringSupport::TEMPLATE_SECTION_PSEUDO_ATT_REF;
    dtpPlaceData section;
    controller->assignPlaceData(section, P({0, 0, 0, 1}), product);
    ASSERT_EQ(section.items.size(), 1u);
    EXPECT_EQ(section.items[0].attribID.attributeRef.id, L"varel.pseudoTemplateSectionReference");
    EXPECT_TRUE(section.items[0].attribID.sourceRef.id.empty());

    // A number applies to the price value, the fourth part of a term, and not to its currency,
    // which matches items 0 and 1 above.
    EXPECT_TRUE(controller->priceWithNEntry(P({2, 1, 3})));
    EXPECT_FALSE(controller->priceWithNEntry(P({2, 1, 0})));
    EXPECT_FALSE(controller->isReferenceSourceAllowed(P({4, 0, 1}))) << "an asset path";
    EXPECT_FALSE(controller->isReferenceSourceAllowed(P({0, 0, 0}))) << "a group";
    EXPECT_TRUE(controller->isReferenceSourceAllowed(P({1, 4})));
}

TEST_F(AttrTreeController, TransformationsAreAskedOncePerTermAndNarrowAsTextIsTyped) {
    builtAndCommercialOpen();
    auto names = [](const std::vector<dtpTransformation>& list) {
        std::string out;
        for (const dtpTransformation& transformation : list) out += narrow(transformation.name) + ";";
        return out;
    };
    // The three lookups for A-Price below must raise this by one: the list is fetched whole and
    // the typed text is matched against the kept copy.
    const std::size_t before = asked("getTransformations");
    // An empty text matches the whole list. Otherwise the name has to begin with the typed text,
    // so "Price in E" leaves EUR and "Price in EURO" leaves nothing.
    EXPECT_EQ(names(controller->getMatchingSpecificTransformations(L"", dtpAttribID(L"A-Price"))), "Price in EUR;Price in GBP;");
    EXPECT_EQ(names(controller->getMatchingSpecificTransformations(L"Price in E", dtpAttribID(L"A-Price"))), "Price in EUR;");
    EXPECT_EQ(names(controller->getMatchingSpecificTransformations(L"Price in EURO", dtpAttribID(L"A-Price"))), "");
    EXPECT_EQ(asked("getTransformations"), before + 1) << "the list is kept";

    // Two different attribute ids of the term UT-Retail. Together they cost one more request, so
    // the kept list has to be found by the term and not by the part.
    const dtpAttribID value = dtpAttribID::Factory::createPriceValue(dtpUserTypeDetail::ID(L"UT-Retail"));
    const dtpAttribID minimum = dtpAttribID::Factory::createPriceMinQuantity(dtpUserTypeDetail::ID(L"UT-Retail"));
    controller->getSpecificTransformations(value);
    controller->getSpecificTransformations(minimum);
    EXPECT_EQ(asked("getTransformations"), before + 2) << "the parts of one term share one list";

    EXPECT_EQ(names(controller->getMatchingGenericTransformations(L"")), "") << "the sample has none for every type";
    // An empty list alone cannot tell "none exist" from "not asked yet". The separate flag records
    // that the question was answered.
    EXPECT_FALSE(dtpAttrTreeModel::it().fGenericTransformationsStale) << "asked once all the same";
    EXPECT_EQ(names(controller->getMatchingSpecificTransformations(L"Up", dtpAttribID(L"A-Name"))), "Upper case;");
    EXPECT_EQ(names(controller->getMatchingSpecificTransformations(L"up", dtpAttribID(L"A-Name"))), "") << "case matters";
    EXPECT_EQ(names(controller->getMatchingSpecificTransformations(L"P", {P({0, 0, 0, 1}), P({0, 0, 0, 0})})),
              "Price in EUR;Price in GBP;") << "the first path's matches, less what the others do not match";

    // Both kept lists belong to the old context. The specific ones are dropped and the generic one
    // is marked stale, so later lookups ask again.
    dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(L"DE"), true, false, true);
    EXPECT_TRUE(dtpAttrTreeModel::it().fSpecificTransformations.empty()) << "forgotten at a context change";
    EXPECT_TRUE(dtpAttrTreeModel::it().fGenericTransformationsStale);
}

TEST_F(AttrTreeController, AnAttributeInAGroupNeverExpandedIsFoundAfterOneRequestThatLoadsItsWay) {
    ASSERT_TRUE(login());
    controller->getRoot();
    const std::size_t before = asked("getPathToAttribute");
    const dtpIntPath& colour = controller->getPathToAttribute(dtpAttribID(L"A-Colour"), false);
    // Technical is at index 0 here, not 2 as after expanding "All attributes", because its
    // siblings have not been loaded. The path is valid for the tree as it stands now.
    EXPECT_EQ(colour, P({0, 0, 0, 0}));
    EXPECT_EQ(asked("getPathToAttribute"), before + 1);
    // The depth of 9 is more than these trees reach, so the text shows whatever was loaded below
    // the branch.
    EXPECT_EQ(tree(P({0}), 9), "All attributes (1)\n  Technical (1)\n    Colour\n") << "only the way to it";
    const std::size_t all = sample.server->requests().size();
    EXPECT_EQ(controller->getPathToAttribute(dtpAttribID(L"A-Colour"), false), P({0, 0, 0, 0}));
    EXPECT_EQ(sample.server->requests().size(), all) << "the same query is answered from the cache";

    // The flag is part of the question: the same id is found with true and not with false. Asking
    // with true again afterwards checks that the empty answer in between is not reused for it.
    EXPECT_EQ(controller->getPathToAttribute(dtpAttribID(L"MainImage"), true), P({4, 0, 1}));
    EXPECT_TRUE(controller->getPathToAttribute(dtpAttribID(L"MainImage"), false).empty())
        << "an asset reference type, loaded now, only with the asset flag";
    EXPECT_EQ(controller->getPathToAttribute(dtpAttribID(L"MainImage"), true), P({4, 0, 1}));

    // With the reference set, the lookup leads to the attribute below Accessory in the reference
    // types branch instead of searching the attribute groups.
    dtpAttribID quantity(L"A-Qty");
    quantity.setAttributeRef(L"Accessory");
    EXPECT_EQ(controller->getPathToAttribute(quantity, false), P({4, 1, 0, 0})) << "below its reference type";
}

TEST_F(AttrTreeController, TablesPlaceDataAndSearchResultsFindTheirRowsAndUnknownOnesNothing) {
    ASSERT_TRUE(login());
    controller->getRoot();
    // The branch was not expanded before, so the lookup has to load P({3}) and P({3, 0}) on its
    // way.
    EXPECT_EQ(controller->getPathToTable(dtpAttribID(L"TT-TechData")), P({3, 0, 2}));
    // A picture of the whole loaded tree, taken after the first lookup has done its loading. An id
    // that is not found must leave no change behind.
    const std::string before = tree(dtpIntPath(), 9);
    EXPECT_TRUE(controller->getPathToTable(dtpAttribID(L"TT-None")).empty());
    EXPECT_TRUE(controller->getPathToTable(dtpAttribID(L"TT-None")).empty());
    EXPECT_EQ(tree(dtpIntPath(), 9), before) << "an unknown table changes nothing";

    dtpPlaceData table;
    table.appendItem(dtpKARNObjectRef(L"P-1001", L"Product"), dtpAttribID(L"TT-SizeChart"), dtpPlaceData::TABLE_TEXT);
    EXPECT_EQ(controller->getPathToTable(table.getAttribID()), P({3, 0, 1}));
    // The table is inside the group P({3, 0, 0}), which the earlier lookups passed without needing
    // its content.
    EXPECT_EQ(controller->getPathToTable(dtpAttribID(L"TT-PackList")), P({3, 0, 0, 0})) << "loaded at every level";

    dtpPlaceData metadata;
    // The object is the attribute A-Price and the attribute is the metadata field wanted from it.
    // The path goes to Price, at index 0 because just its way was loaded, and on to the third
    // metadata entry, the short description.
    metadata.appendItem(dtpKARNObjectRef::Factory::createAttributeObjectRef(dtpAttribID(L"A-Price")),
                        dtpAttribID(L"A-ShortDesc"), dtpPlaceData::ATTRIBUTE_AS_TEMPLATE_TEXT);
    EXPECT_EQ(controller->getPathToPlaceData(metadata), P({0, 0, 0, 0, 2}));

    dtpTypeAheadSearchResult name;
    // The path runs from the group to the attribute, and userType decides in which branch to look.
    // The flag of getPathToSelectedResult allows loading: with false, a result that is not in the
    // tree gives the empty path.
    name.path = {dtpKARNObjectRef(L"AG-Marketing", L"x"), dtpKARNObjectRef(L"A-Name", L"x")};
    name.userType = L"varel.normalattribute";
    EXPECT_EQ(controller->getPathToSelectedResult(name, false), dtpIntPath()) << "not loaded, not fetched";
    EXPECT_EQ(controller->getPathToSelectedResult(name, true), P({0, 0, 0, 0}));
    // Loading the way to Marketing replaced what was below "All attributes". P({0, 0, 0, 0}) was
    // Price a moment ago and is Product name now, so paths found earlier must not be used after
    // such a lookup.
    EXPECT_EQ(tree(P({0}), 9), "All attributes (1)\n  Marketing (1)\n    Product name\n")
        << "the other group's way and the attribute metadata went with the node they belonged to";

    dtpTypeAheadSearchResult category;
    category.path = {dtpKARNObjectRef(L"Category", L"x")};
    category.userType = L"referencetype classification";
    EXPECT_EQ(controller->getPathToSelectedResult(category, false), dtpIntPath());
    EXPECT_EQ(controller->getPathToSelectedResult(category, true), P({4, 2, 0}));

    dtpTypeAheadSearchResult term;
    term.path = {dtpKARNObjectRef(L"UT-Trade", L"x")};
    term.userType = L"Term-list user-type root";
    // Found with loading switched off, because the terms are built with the root. The result names
    // the term, and the path goes on to its price value at index 3.
    EXPECT_EQ(controller->getPathToSelectedResult(term, false), P({2, 1, 3})) << "the term's price value";

    dtpTypeAheadSearchResult unknown;
    unknown.path = {dtpKARNObjectRef(L"A-None", L"x")};
    unknown.userType = L"varel.normalattribute";
    // Loading is allowed for this lookup, so the comparison shows that a failed search leaves the
    // tree as it was.
    const std::string loaded = tree(dtpIntPath(), 9);
    EXPECT_EQ(controller->getPathToSelectedResult(unknown, true), dtpIntPath());
    EXPECT_EQ(tree(dtpIntPath(), 9), loaded);
}

TEST_F(AttrTreeController, PathFindingOnAnEmptyModelGivesEmptyPathsItOwns) {
    // Nothing has been built, as there is neither a login nor a root request. Both results are
    // held by reference and read after the second lookup, so they have to refer to paths that
    // outlive the calls.
    const dtpIntPath& attribute = controller->getPathToAttribute(dtpAttribID(L"A-Colour"), false);
    dtpTypeAheadSearchResult result;
    result.userType = L"table type";
    const dtpIntPath& found = controller->getPathToSelectedResult(result, true);
    EXPECT_TRUE(attribute.empty());
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(controller->getPathToTable(dtpAttribID(L"TT-SizeChart")).empty());
}

// A table-type group that lists itself as its own child, with one table type in it.
class SelfListingTableTypes : public AttrTreeController {
protected:
    void SetUp() override {
        // The catalogue must be changed before the login and the root request, or the tree could
        // be built without the loop. The second record gives TT-Loop as its own parent, so listing
        // the group returns the group again along with TT-InLoop. A walk that followed it blindly
        // would not end.
        ASSERT_TRUE(sample.server->state().catalogue.modify([](karnsim::Catalogue& c) {
            c.tableTypes.push_back({"TT-Loop", "Loop", "", true});
            c.tableTypes.push_back({"TT-Loop", "Loop", "TT-Loop", true});
            c.tableTypes.push_back({"TT-InLoop", "In the loop", "TT-Loop", false});
        }));
        ASSERT_TRUE(login());
        controller->getRoot();
    }
    // Looks the group up by id, since its position depends on the other entries. It returns the
    // empty path when the id is not loaded, and that is also the root's path, so callers check the
    // size before using it.
    dtpIntPath loop() {
        const std::set<dtpIntPath>* paths = dtpAttrTreeModel::it().findPaths(L"TT-Loop");
        return paths && !paths->empty() ? *paths->begin() : dtpIntPath();
    }
    // Counts the alerts raised so far in the test, so repeated checks for 1 mean that no further
    // one was added.
    std::size_t cutAlerts() {
        std::size_t count = 0;
        for (const AlertRecord& alert : alerts())
            if (alert.message.find("repeats a group inside itself") != std::string::npos) ++count;
        return count;
    }
};

TEST_F(SelfListingTableTypes, ACheckedGroupListingItselfGivesItsTablesAfterOneRequestAndOneLogLine) {
    ASSERT_TRUE(controller->nodeExpanded(P({3})));
    const dtpIntPath group = loop();
    // Stops here if the group was not found: ticking the empty path would tick the whole tree.
    ASSERT_EQ(group.size(), 2u);
    const std::size_t before = asked("getList");
    // Starts the log anew, so the lines counted below come from collecting the options.
    dtpLog::resetInstance();
    controller->setCheckedState(group, true);
    EXPECT_EQ(options(controller->getUpdateOptions()), "attributes: ; assets: ; tables: TT-InLoop ");
    EXPECT_EQ(asked("getList") - before, 1u) << "the group is asked once, not once a level";
    const std::string logged = renderCachedLogMessages();
    std::size_t lines = 0;
    // Counts the occurrences by searching on from one character past the last hit. Searching from
    // the hit itself would find it again without end.
    for (std::size_t at = logged.find("was not asked again"); at != std::string::npos;
         at = logged.find("was not asked again", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << logged;
    EXPECT_EQ(cutAlerts(), 0u) << "collecting the options is no lookup";
}

TEST_F(SelfListingTableTypes, AnUnknownTableTypeEndsWithOneAlertAfterABoundedNumberOfRequests) {
    const std::size_t before = asked("getList");
    // No table has this id, so the search has to go through the whole branch, including the loop,
    // before it can answer.
    EXPECT_TRUE(controller->getPathToTable(dtpAttribID(L"TT-None")).empty());
    EXPECT_EQ(cutAlerts(), 1u);
    // A ceiling, not an exact count: going round the loop again at further levels would exceed it,
    // while small changes in how the branch is loaded do not break the test.
    EXPECT_LE(asked("getList") - before, 16u) << "the loop is expanded once, not once a level";
    EXPECT_TRUE(controller->getPathToTable(dtpAttribID(L"TT-None")).empty());
    EXPECT_EQ(cutAlerts(), 1u) << "the same question is answered from the last answer";
    // TT-InLoop is a child of the first TT-Loop, so it is reached before the repeated group is cut
    // off, and no second alert is raised.
    EXPECT_FALSE(controller->getPathToTable(dtpAttribID(L"TT-InLoop")).empty()) << "what lies above the cut is found";
    EXPECT_EQ(cutAlerts(), 1u);
}

TEST_F(SelfListingTableTypes, ASearchResultOfAnUnknownTableTypeEndsWithOneAlert) {
    const std::size_t before = asked("getList");
    // Takes the other way in, by a search result, which must have the same bounds as
    // getPathToTable.
    dtpTypeAheadSearchResult result;
    result.path = {dtpKARNObjectRef(L"TT-Nowhere", L"x")};
    result.userType = L"table type";
    EXPECT_EQ(controller->getPathToSelectedResult(result, true), dtpIntPath());
    EXPECT_EQ(cutAlerts(), 1u);
    EXPECT_LE(asked("getList") - before, 16u);
    // Checks the model itself as well as the requests. Four indices leave room for the branch,
    // TT-Loop, the TT-Loop listed in it and one level below, so a loop unrolled any further fails.
    for (const auto& [path, node] : dtpAttrTreeModel::it().getNodes())
        EXPECT_LE(path.size(), 4u) << path.toString();
}

}  // namespace
}  // namespace dtpattrtreecontrollertest
