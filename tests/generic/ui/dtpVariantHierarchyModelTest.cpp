// The variant tree of a page plan: where each variant lands (or is dropped), which nodes are
// flagged as mounted, what each of the six modes shows checked and lets the user change, how a
// check spreads to the parent and an uncheck to the children, what is read back, the source
// variant's rules, the search by version and the report of a bad path.

#include "generic/ui/dtpVariantHierarchyModel.h"

#include "generic/dtpProcessReset.h"
#include "tests/generic/LoggedOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpvarianthierarchymodeltest {
namespace {

using Model = dtpVariantHierarchyModel;
using Variant = dtpPagePlan::Variant;

// The name repeats the identifier, so a case states just what it varies: identifier, default flag
// and context.
Variant variant(const wchar_t* id, bool isDefault, const wchar_t* context) {
    Variant v;
    v.versionObjectID = id;
    v.name = id;
    v.isDefault = isDefault;
    v.context = dtpContextID(context);
    return v;
}

// Keeps the order of the list, so a comparison with it also checks the order in which the model
// returns its variants.
std::vector<std::wstring> ids(const std::vector<Variant>& variants) {
    std::vector<std::wstring> shown;
    for (const Variant& v : variants) shown.push_back(v.versionObjectID);
    return shown;
}

// "id[*flagged](children)" depth first.
std::wstring shape(const Model::dtpVariantNodeElement& node) {
    // The node passed in is not written itself, so the root node gives the whole tree. Each child
    // is followed by a space, the last one too, which is why expected texts end like "V1(V2 ) ".
    std::wstring text;
    for (const Model::dtpVariantNodeElement& child : node.children) {
        text += child.variant.versionObjectID + (child.flagged ? L"*" : L"");
        if (!child.children.empty()) text += L"(" + shape(child) + L")";
        text += L" ";
    }
    return text;
}

// The model is reached through static calls alone, so what one test loads or checks would still be
// there for the next. The process reset therefore runs both before and after each test.
class VariantHierarchy : public ::testing::Test {
protected:
    VariantHierarchy() { dtpProcessReset::runAll(); }
    ~VariantHierarchy() override { dtpProcessReset::runAll(); }
    // D1 (c1) with V1 and V2 below, D2 (c2) with V3 below; D2 and V1 mounted.
    void loadFamily(Model::Mode mode, bool withToMount = true) {
        Model::setOptions(false, mode);
        // V2 stands after D2 in the list although it belongs to c1, so it has to be placed by its
        // context and not under the latest default.
        const std::vector<Variant> all = {variant(L"D1", true, L"c1"), variant(L"V1", false, L"c1"),
                                          variant(L"D2", true, L"c2"), variant(L"V2", false, L"c1"),
                                          variant(L"V3", false, L"c2")};
        // Names D1, V2 and V3. The model flags as mounted what the list leaves out, here V1 and
        // D2; with a null pointer nothing is flagged.
        const std::vector<Variant> toMount = {all[0], all[3], all[4]};
        Model::setVariantData(all, withToMount ? &toMount : nullptr);
    }
};

}  // namespace

TEST_F(VariantHierarchy, DefaultsFormTheFirstLevelAndOthersGoUnderTheFirstDefaultOfTheirContext) {
    struct Case {
        const char* name;
        std::vector<Variant> variants;
        std::wstring tree;
    };
    // The order of the input matters: a variant that is not a default looks for its parent among
    // the defaults placed before it. In the second row V2 comes first, finds no default of c1 and
    // is lost, leaving "V1 ". In the third row D1 and D2 share c1 and V1 goes to D1, the earlier
    // one.
    const std::vector<Case> cases = {
        {"a variant of another context is dropped",
         {variant(L"V1", true, L"c1"), variant(L"V2", false, L"c1"), variant(L"V3", false, L"c2")}, L"V1(V2 ) "},
        {"a variant before its default is dropped", {variant(L"V2", false, L"c1"), variant(L"V1", true, L"c1")},
         L"V1 "},
        {"two defaults of one context: the first takes the others",
         {variant(L"D1", true, L"c1"), variant(L"D2", true, L"c1"), variant(L"V1", false, L"c1")}, L"D1(V1 ) D2 "},
        {"empty contexts are equal",
         {variant(L"D1", true, L"c1"), variant(L"D2", true, L""), variant(L"V1", false, L"")}, L"D1 D2(V1 ) "},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Model::setVariantData(row.variants, nullptr);
        // The empty path stands for the root, whose children are the defaults.
        EXPECT_EQ(shape(*Model::getNodeItem(dtpIntPath())), row.tree);
    }
}

TEST_F(VariantHierarchy, EachModeShowsChecksAndAllowsChangesByItsTable) {
    struct Case {
        Model::Mode mode;
        // For D1, V1, V2, D2, V3 in that order: selectable, then shown checked after checking
        // every selectable node.
        std::string selectable;
        // What the tree displays, which can differ from what is read back in the next field: a
        // mounted node may be shown checked without being returned, and a returned parent may be
        // shown unchecked.
        std::string shown;
        std::vector<std::wstring> returned;
    };
    // When mounting, V1 and D2 are flagged, so they are shown checked but are neither selectable
    // nor returned. When removing copied content only V1 can be checked; its parent D1 is returned
    // with it yet shown unchecked. When copying, D2 stays out although its child V3 is checked,
    // while D1 comes along with V1 and V2.
    const std::vector<Case> cases = {
        {Model::kMountVariants, "10101", "11111", {L"D1", L"V2", L"V3"}},
        {Model::kRemoveCopiedVariantContent, "01000", "01000", {L"D1", L"V1"}},
        {Model::kCopyVariantContent, "01101", "11101", {L"D1", L"V1", L"V2", L"V3"}},
        {Model::kChooseDropVariant, "01010", "11010", {L"D1", L"V1", L"D2"}},
    };
    // The same order as the digits of the table: D1, V1, V2, D2, V3. A path holds the child index
    // at each level, so {0, 1} is the second child of the first default.
    const std::vector<dtpIntPath> paths = {dtpIntPath({0}), dtpIntPath({0, 0}), dtpIntPath({0, 1}), dtpIntPath({1}),
                                           dtpIntPath({1, 0})};
    for (const Case& row : cases) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        // Loading again drops the checks of the row before; otherwise V2 and V3 from the mounting
        // row would turn up in the next result.
        loadFamily(row.mode);
        ASSERT_EQ(shape(*Model::getNodeItem(dtpIntPath())), L"D1(V1* V2 ) D2*(V3 ) ");
        std::string selectable, shown;
        // Selectability is read for the whole tree before the first check, so that no check can
        // influence it.
        for (const dtpIntPath& path : paths) selectable += Model::isPathSelectable(path) ? '1' : '0';
        for (const dtpIntPath& path : paths)
            if (Model::isPathSelectable(path)) Model::selectPath(path, true);
        for (const dtpIntPath& path : paths) shown += Model::getSelectionState(path) ? '1' : '0';
        EXPECT_EQ(selectable, row.selectable);
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(ids(Model::getSelectedVariants()), row.returned);
    }
}

TEST_F(VariantHierarchy, WithoutAToMountListNothingIsFlaggedAndEveryNodeMayBeMounted) {
    // Passes a null pointer for the to-mount list, so V1 and D2 lose the flags they have in the
    // other tests.
    loadFamily(Model::kMountVariants, false);
    EXPECT_EQ(shape(*Model::getNodeItem(dtpIntPath())), L"D1(V1 V2 ) D2(V3 ) ");
    for (const dtpIntPath& path : {dtpIntPath({0}), dtpIntPath({0, 1}), dtpIntPath({1, 0})})
        EXPECT_TRUE(Model::isPathSelectable(path));
}

TEST_F(VariantHierarchy, UncheckingAParentUnchecksItsChildrenAndModeFiveSpreadsNothing) {
    loadFamily(Model::kCopyVariantContent);
    // Checking V2 also checks its parent D1, although D1 itself is not selectable in this mode.
    Model::selectPath(dtpIntPath({0, 1}), true);
    EXPECT_EQ(ids(Model::getSelectedVariants()), (std::vector<std::wstring>{L"D1", L"V2"}));
    // Unchecking D1 takes V2 with it. The call works on a node that isPathSelectable refuses, so a
    // caller has to ask that first.
    Model::selectPath(dtpIntPath({0}), false);
    EXPECT_TRUE(Model::getSelectedVariants().empty());

    loadFamily(Model::kCopySiblingVariantContent);
    // The source is V1, read from the tree, so the variants must be loaded before it can be set.
    // V2 and V3 on its level may then be chosen, V3 even though it lies under another default.
    Model::setSelectedSourceVariant(Model::getNodeItem(dtpIntPath({0, 0}))->variant);
    EXPECT_FALSE(Model::isPathSelectable(dtpIntPath({0, 0}))) << "the source itself";
    EXPECT_TRUE(Model::isPathSelectable(dtpIntPath({0, 1})));
    EXPECT_TRUE(Model::isPathSelectable(dtpIntPath({1, 0})));
    EXPECT_FALSE(Model::isPathSelectable(dtpIntPath({1}))) << "a default, off the source's level";
    Model::selectPath(dtpIntPath({0, 1}), true);
    // D1 is missing here, unlike after the same check in the mode above: this mode does not carry
    // a check to the parent.
    EXPECT_EQ(ids(Model::getSelectedVariants()), std::vector<std::wstring>{L"V2"});
}

TEST_F(VariantHierarchy, ADefaultSourceLetsOnlyTheOtherDefaultsBeChosenInTheSiblingModes) {
    for (Model::Mode mode : {Model::kRemoveCommonSiblingVariantContent, Model::kCopySiblingVariantContent}) {
        SCOPED_TRACE(static_cast<int>(mode));
        loadFamily(mode);
        // With D1 as the source its level is the first one, so D2 can be chosen and the child V2
        // cannot.
        Model::setSelectedSourceVariant(Model::getNodeItem(dtpIntPath({0}))->variant);
        EXPECT_FALSE(Model::isPathSelectable(dtpIntPath({0})));
        EXPECT_TRUE(Model::isPathSelectable(dtpIntPath({1})));
        EXPECT_FALSE(Model::isPathSelectable(dtpIntPath({0, 1})));
    }
    loadFamily(Model::kRemoveCommonSiblingVariantContent);
    Model::setSelectedSourceVariant(Model::getNodeItem(dtpIntPath({0, 0}))->variant);
    // Here the check does spread to D1, and both are returned. The displayed state of V2 stays 0
    // all the same, so the display cannot be used to find out what is selected.
    Model::selectPath(dtpIntPath({0, 1}), true);
    EXPECT_EQ(Model::getSelectionState(dtpIntPath({0, 1})), 0) << "not flagged: shown unchecked";
    EXPECT_EQ(ids(Model::getSelectedVariants()), (std::vector<std::wstring>{L"D1", L"V2"}));
}

TEST_F(VariantHierarchy, SearchByVersionFindsTheFirstDepthFirstAndClearingEmptiesTheTree) {
    // Builds D1(X ) X, with the same identifier once as a child and once as a default.
    Model::setVariantData({variant(L"D1", true, L"c1"), variant(L"X", false, L"c1"), variant(L"X", true, L"c2")},
                          nullptr);
    const Model::dtpVariantNodeElement* found = Model::getNodeItem(std::wstring(L"X"));
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(found->variant.isDefault) << "the child of D1 comes before the second default";
    EXPECT_EQ(Model::getNodeItem(std::wstring(L"none")), nullptr);
    Model::selectPath(dtpIntPath({0}), true);
    // Removes the nodes along with the checks, so the variants have to be loaded again before the
    // tree can be used.
    Model::clearSelectedVariants();
    EXPECT_TRUE(Model::getSelectedVariants().empty());
    EXPECT_EQ(Model::getNumChildren(dtpIntPath()), 0);
}

TEST_F(VariantHierarchy, ABadPathIsReportedAndReadsNothing) {
    loadFamily(Model::kMountVariants);
    // The expectations run inside the lambda, so that the reports of both calls land in the
    // captured text.
    const std::string logged = loggedWhile([] {
        EXPECT_EQ(Model::getNodeItem(dtpIntPath({0, 5})), nullptr);
        EXPECT_FALSE(Model::isPathSelectable(dtpIntPath({7})));
    });
    // For {0, 5} the first step succeeds and the second fails, as D1 has two children, V1 and V2.
    // For {7} the root itself is too short, with D1 and D2.
    EXPECT_NE(logged.find("pChildNum 5 >= fChildren.size() 2"), std::string::npos) << logged;
    EXPECT_NE(logged.find("pChildNum 7 >= fChildren.size() 2"), std::string::npos) << logged;
}

}  // namespace dtpvarianthierarchymodeltest
