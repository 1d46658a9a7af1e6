/*
 * Checks the request for object details and the tree of selectors it owns, which says what is to
 * be retrieved. The tree is made only when a non-const request is asked for it, and callers then
 * hold plain pointers into it, so nodes must keep their address while the tree grows. Copying a
 * request copies the tree, and assigning replaces it. The comparison that ignores selectors and
 * the sort orders of the selector sets are covered as well.
 */
#include "generic/dbInterface/dtpObjectDetailRequest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace dtpobjectdetailrequesttest {

namespace {

// Every field has a different value, so two constructor arguments in the wrong order would show.
// Each call gives a fresh request without a selector tree.
dtpObjectDetailRequest request() {
    return dtpObjectDetailRequest(dtpWorkspaceID(L"w"), dtpContextID(L"c"), dtpKARNObjectRef(L"p", L"Product"),
                                  dtpContextID(L"dc"), L"v", L"plan");
}

// The key under which a selector files children with this node filter; an empty filter stands for
// the plain children.
dtpAttribID::SourceRefID childrenSource(const std::wstring& nodeFilter) {
    return dtpAttribID::Factory::createChildrenSource(nodeFilter).sourceRef;
}

}  // namespace

TEST(dtpObjectDetailRequest, Construction) {
    // The const matters: on a non-const request setGetObjectDetails would create the selector that
    // is expected to be missing below.
    const dtpObjectDetailRequest fromIDs = request();
    EXPECT_EQ(fromIDs.workspace.id, L"w");
    EXPECT_EQ(fromIDs.context.id, L"c");
    EXPECT_EQ(fromIDs.objectRef, dtpKARNObjectRef(L"p", L"Product"));
    EXPECT_EQ(fromIDs.displayContext.id, L"dc");
    EXPECT_EQ(fromIDs.versionObjectID, L"v");
    EXPECT_EQ(fromIDs.planID, L"plan");
    EXPECT_EQ(fromIDs.setGetObjectDetails(), nullptr) << "no selector; asking a const request makes none";
    EXPECT_TRUE(fromIDs.attribIDs.empty());

    dtpVersionDetail version;
    version.versionID = L"en";
    version.context = dtpContextID(L"vc");
    version.workspace = dtpWorkspaceID(L"vw");
    // Workspace and context come from the version, and its versionID becomes the request's
    // versionObjectID. Plan and display context have no source here and stay empty.
    const dtpObjectDetailRequest fromVersion(version, dtpKARNObjectRef(L"q", L"Product"));
    EXPECT_EQ(fromVersion.workspace.id, L"vw");
    EXPECT_EQ(fromVersion.context.id, L"vc");
    EXPECT_EQ(fromVersion.versionObjectID, L"en");
    EXPECT_EQ(fromVersion.objectRef.objectID, L"q");
    EXPECT_TRUE(fromVersion.planID.empty());
    EXPECT_TRUE(fromVersion.displayContext.id.empty());
    EXPECT_FALSE(fromVersion.selector);
}

TEST(dtpObjectDetailRequest, SelectorsAreMadeOnDemandAndNeverMove) {
    dtpObjectDetailRequest req = request();
    // One call on a request without a tree makes both the root selector and its child for the
    // plain children.
    dtpObjectDetailSelector* children = req.setGetChildren();
    ASSERT_NE(req.selector, nullptr);
    ASSERT_EQ(req.selector->children.size(), 1u);
    EXPECT_EQ(req.selector->children.begin()->first.id, L"varel.pseudoChildrenAttribID");
    EXPECT_TRUE(req.selector->children.begin()->first.nodeFilter.empty());
    EXPECT_EQ(req.setGetChildren(), children) << "a second call gives the same child";
    EXPECT_EQ(req.setGetObjectDetails(), req.selector.get());

    // A node filter name and the children source with that filter are the same child.
    dtpObjectDetailSelector* root = req.setGetObjectDetails();
    // The wstring is spelled out because getSelector also accepts a SourceRefID, as the next line
    // uses.
    dtpObjectDetailSelector* sections = root->getSelector(std::wstring(L"sections"));
    EXPECT_EQ(root->getSelector(childrenSource(L"sections")), sections);
    EXPECT_EQ(req.getSelector(childrenSource(L"sections")), sections);
    EXPECT_NE(root->getSelector(std::wstring(L"pages")), sections) << "another filter, another child";

    // Adding many children, nested and beside, moves none of those handed out.
    sections->tableForm = 2;
    // Adds 100 children beside `sections`, each with a child of its own. Storage that relocates
    // its elements when it grows, as a vector does, would leave the pointers taken above dangling.
    for (int i = 0; i < 100; ++i) {
        root->getSelector(dtpAttribID::SourceRefID(L"ref" + std::to_wstring(i), L""))->getSelector(std::wstring(L"x"));
    }
    EXPECT_EQ(root->getSelector(std::wstring(L"sections")), sections);
    EXPECT_EQ(sections->tableForm, 2);
    EXPECT_EQ(req.setGetChildren(), children);
}

TEST(dtpObjectDetailRequest, CopiesOwnTheirTree) {
    dtpObjectDetailRequest source = request();
    source.setGetObjectDetails()->attribSelectors.insert(dtpAttribID(L"name"));
    // The mark sits two levels below the root, so a copy that shared its lower nodes would be
    // noticed.
    source.setGetChildren()->getSelector(std::wstring(L"deep"))->getAllAttr = true;
    source.attribIDs.insert(dtpAttribID(L"item"));

    dtpObjectDetailRequest copy = source;
    ASSERT_NE(copy.selector.get(), source.selector.get());
    // Changes the copy at the root and at the deep node. The source must still have its one
    // attribute and its flag set to true.
    copy.setGetObjectDetails()->attribSelectors.insert(dtpAttribID(L"price"));
    copy.setGetChildren()->getSelector(std::wstring(L"deep"))->getAllAttr = false;
    EXPECT_EQ(source.selector->attribSelectors.size(), 1u);
    EXPECT_TRUE(source.setGetChildren()->getSelector(std::wstring(L"deep"))->getAllAttr);
    EXPECT_EQ(copy.attribIDs.size(), 1u);

    // Assignment replaces the tree; assigning a request without a tree removes it.
    dtpObjectDetailRequest target(dtpWorkspaceID(), dtpContextID(), dtpKARNObjectRef(), dtpContextID(), L"", L"");
    // The target gets a tree of its own with a flag the source lacks, which shows that assignment
    // replaces the tree and does not merge the two. `old` must not be used after the assignment.
    dtpObjectDetailSelector* old = target.setGetObjectDetails();
    old->getAllAsset = true;
    target = source;
    EXPECT_EQ(target.selector->attribSelectors.size(), 1u);
    EXPECT_FALSE(target.selector->getAllAsset);
    EXPECT_EQ(target.planID, L"plan");
    target = request();
    EXPECT_EQ(target.selector, nullptr);

    // Self-assignment keeps the tree and the pointers into it.
    dtpObjectDetailSelector* before = source.setGetChildren();
    // Through the alias the assignment operator receives its own object. If it dropped the old
    // tree before copying, both the contents and `before` would be lost.
    dtpObjectDetailRequest& alias = source;
    source = alias;
    EXPECT_EQ(source.setGetChildren(), before);
    EXPECT_EQ(source.selector->attribSelectors.size(), 1u);
}

TEST(dtpObjectDetailRequest, EqualIgnoringSelectors) {
    const dtpObjectDetailRequest base = request();
    using Change = std::function<void(dtpObjectDetailRequest&)>;
    // Selector tree, display context and attribute ids do not take part in the comparison. It is
    // tried in both directions, since only one side has the change.
    const Change ignored[] = {
        [](dtpObjectDetailRequest& r) { r.setGetChildren()->getAllAttr = true; },
        [](dtpObjectDetailRequest& r) { r.displayContext = dtpContextID(L"other"); },
        [](dtpObjectDetailRequest& r) { r.attribIDs.insert(dtpAttribID(L"a")); },
    };
    for (const Change& change : ignored) {
        dtpObjectDetailRequest other = base;
        change(other);
        EXPECT_TRUE(other.equalIgnoreSel(base));
        EXPECT_TRUE(base.equalIgnoreSel(other));
    }
    // Each change touches a single field of a fresh copy, so every one of them alone must be
    // enough to make the requests differ. For the object reference, the type differs while the id
    // stays the same.
    const Change differing[] = {
        [](dtpObjectDetailRequest& r) { r.workspace = dtpWorkspaceID(L"W"); },
        [](dtpObjectDetailRequest& r) { r.context = dtpContextID(L"c2"); },
        [](dtpObjectDetailRequest& r) { r.objectRef.objectTypeID = L"Asset"; },
        [](dtpObjectDetailRequest& r) { r.versionObjectID.clear(); },
        [](dtpObjectDetailRequest& r) { r.planID = L"plan2"; },
    };
    for (const Change& change : differing) {
        dtpObjectDetailRequest other = base;
        change(other);
        EXPECT_FALSE(other.equalIgnoreSel(base));
    }
}

TEST(dtpObjectDetailSelector, SetOrders) {
    // All entries up to the one with the empty object share this reference type, so object and
    // version decide their order. begin() is the smallest entry of the set.
    const dtpAttribID asset = dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID());
    std::set<dtpAssetSelector> assets;
    assets.emplace(asset, dtpKARNObjectRef(L"a", L"Asset"), L"2");
    assets.emplace(asset, dtpKARNObjectRef(L"a", L"Asset"), L"10");
    EXPECT_EQ(assets.size(), 2u) << "different versions are kept apart";
    EXPECT_FALSE(assets.emplace(asset, dtpKARNObjectRef(L"a", L"Asset"), L"2").second) << "an equal one adds nothing";
    // "10" comes before "2" because "1" is less than "2"; the versions are not compared as
    // numbers.
    EXPECT_EQ(assets.begin()->refObjectVersion, L"10") << "versions by character code";
    assets.emplace(asset, dtpKARNObjectRef(), L"");
    EXPECT_TRUE(assets.begin()->refObject.empty()) << "then by object";
    // Object "z" would come last among the objects, yet this entry is first because its reference
    // type is compared before the object.
    assets.emplace(dtpAttribID(L"a"), dtpKARNObjectRef(L"z", L"Asset"), L"");
    EXPECT_EQ(assets.begin()->referenceType.id, L"a") << "reference type first";

    dtpAttribGroupSelector shorter{L"g", {dtpAttribID(L"x")}};
    dtpAttribGroupSelector longer{L"g", {dtpAttribID(L"x"), dtpAttribID(L"y")}};
    dtpAttribGroupSelector other{L"h", {}};
    EXPECT_TRUE(shorter < longer) << "a prefix first";
    EXPECT_FALSE(longer < shorter);
    EXPECT_TRUE(longer < other) << "group id first";
    // `shorter` is given twice and kept once, so three of the four remain.
    std::set<dtpAttribGroupSelector> groups{longer, other, shorter, shorter};
    EXPECT_EQ(groups.size(), 3u);
}

}  // namespace dtpobjectdetailrequesttest
