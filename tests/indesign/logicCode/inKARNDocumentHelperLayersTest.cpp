// The document adapter's user layers: listing, showing, keeping, creating, whether items may
// go on a layer, and the mapping of a template's layers onto a version's layers. Results are
// read as the page dump's layer line.

#include "host/core/HostObject.h"
#include "host/doc/DocumentIDs.h"
#include "host/session/Session.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

namespace inkarndocumenthelperlayerstest {

namespace {

using Names = std::set<std::wstring>;
using Mapping = std::map<std::wstring, std::set<std::wstring>>;

// The tests act through a fresh helper and mostly read the result back from the dump, so that a
// wrong answer of the helper cannot confirm itself. A failed ASSERT inside build() leaves build()
// but not the calling test.
class LayersTest : public logictest::LogicDocumentFixture {
protected:
    // The document with the layers given on top of "Layer 1" (dropped when asked), one
    // rectangle on each.
    void build(const std::vector<std::string>& layers, bool keepFirst = true) {
        for (const std::string& name : layers) builder.Layer(name);
        ASSERT_FALSE(builder.Build().IsNull()) << builder.GetLastError();
        double top = 10;
        for (const std::string& name : layers) {
            // The item of the k-th named layer, counted from 0, has its top at 10 + 30k. The first
            // is dumped as [10 10 50 30] and the second as [10 40 50 60], and the mapping tests
            // tell the items apart by these coordinates.
            ASSERT_FALSE(builder.Rectangle(0, PMRect(10, top, 50, top + 20), name).IsNull()) << builder.GetLastError();
            top += 30;
        }
        // "Layer 1" goes after the build, when the named layers are there to remain.
        if (!keepFirst) {
            ASSERT_EQ(run(kDeleteLayerCmdBoss, UIDList(UIDRef(db(), builder.GetLayer("Layer 1")))), kSuccess);
        }
        // Clearing at the end keeps the build's interactions out of what a test reads afterwards.
        session->GetUserInteraction().ClearRecords();
    }
    inKARNDocumentHelper helper() const { return inKARNDocumentHelper(builder.GetDocument()); }
    std::string layers() const {
        const std::string all = dump();
        // The layer line is the first line of the dump. Without a line break find gives npos, and
        // substr then returns the whole text.
        return all.substr(0, all.find('\n'));
    }
    // The host object itself, for tests that hide one of its interfaces and reveal it again.
    HostObject* document() const { return db()->GetObject(builder.GetDocument().GetUID()); }
};

TEST_F(LayersTest, VisibleLayersAreExactlyTheNamedOnes) {
    build({"North", "South"});
    // "north" does not match "North", since names are compared with their case. The layers not
    // named are hidden, "Layer 1" among them.
    helper().setVisibleLayers({L"South", L"north"});
    EXPECT_EQ(layers(), "layers: Layer 1 (hidden), North (hidden), South");
    EXPECT_EQ(helper().getLayers(true), Names({L"South"}));
    EXPECT_EQ(helper().getLayers(false), Names({L"Layer 1", L"North", L"South"}));
    // An empty set hides all the layers; it does not mean "leave them as they are".
    helper().setVisibleLayers({});
    EXPECT_EQ(layers(), "layers: Layer 1 (hidden), North (hidden), South (hidden)");
    EXPECT_TRUE(helper().getLayers(true).empty());
}

TEST_F(LayersTest, SetLayersDeletesTheOthersOnceEachAndShowsTheKeptOne) {
    build({"North", "South", "East", "West"});
    // The kept layer starts hidden, so the plain "West" in the result shows that setLayers also
    // makes it visible.
    ASSERT_TRUE(builder.HideLayer("West"));
    helper().setLayers({L"West"});
    EXPECT_EQ(layers(), "layers: West");
    EXPECT_TRUE(alerts().empty());
}

TEST_F(LayersTest, AFailedDeletionIsReportedAndTheWalkGoesOn) {
    build({"North", "South", "West"});
    // The failure hits a single command, the first deletion. That is the one for "Layer 1", and
    // the deletions after it run normally.
    processor().FailNextCommand(kDeleteLayerCmdBoss, kFailure, PMString("refused"));
    helper().setLayers({L"West"});
    EXPECT_EQ(layers(), "layers: Layer 1, West");  // "Layer 1" refused, North and South deleted
    // The count is asserted because alerts()[1] is read next and would be out of range with fewer
    // entries.
    ASSERT_EQ(alerts().size(), 2u);
    EXPECT_NE(alerts()[1].message.find("Failed to delete layers"), std::string::npos) << alerts()[1].message;
}

struct CreateCase {
    const char* name;
    const wchar_t* layer;
    // The answer wanted for a layer name the document does not have. It does not override a lock
    // or the locale: "locked" and "locale_0201" pass true and still expect false.
    bool answerForMissing;
    // With 0 and 0x0301 the layer decides; with 0x0201 and 0xFF00 the result is false, whether the
    // layer is unlocked or missing.
    int32_t featureSet;
    bool expected;
};
// GoogleTest finds this overload by argument lookup and prints the case name instead of the bytes
// of the struct.
void PrintTo(const CreateCase& c, std::ostream* out) {
    *out << c.name;
}

class CanCreateOnLayerTest : public LayersTest, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(CanCreateOnLayerTest, LocksAndTheLocaleDecide) {
    const CreateCase& c = GetParam();
    build({"Open", "Shut"});
    ASSERT_TRUE(builder.LockLayer("Shut"));
    session->SetLocaleFeatureSet(c.featureSet);
    EXPECT_EQ(helper().canCreateOnLayer(c.layer, c.answerForMissing), c.expected);
}

// "case_differs" expects false because "open" counts as missing beside the unlocked "Open"; a
// match without regard to case would give true.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanCreateOnLayerTest,
    ::testing::Values(CreateCase{"missing_true", L"None", true, 0, true},
                      CreateCase{"missing_false", L"None", false, 0, false},
                      CreateCase{"case_differs", L"open", false, 0, false},
                      CreateCase{"unlocked", L"Open", false, 0, true},
                      CreateCase{"locked", L"Shut", true, 0, false},
                      CreateCase{"other_locale", L"Open", false, 0x0301, true},
                      CreateCase{"locale_0201", L"Open", true, 0x0201, false},
                      CreateCase{"locale_ff00_missing", L"None", true, 0xFF00, false}),
    [](const ::testing::TestParamInfo<CreateCase>& info) { return std::string(info.param.name); });

TEST_F(LayersTest, CreateLayerAddsAUserLayerOnceByName) {
    build({});
    EXPECT_TRUE(helper().createLayer(L"Fran\u00e7ais"));
    // The literal is split after \xa7 because a hex escape takes in as many hex digits as follow,
    // and the "a" of "ais" is one.
    EXPECT_EQ(layers(), "layers: Layer 1, Fran\xc3\xa7" "ais");
    EXPECT_FALSE(helper().createLayer(L"Layer 1"));
    ASSERT_EQ(alerts().size(), 2u);
    EXPECT_NE(alerts()[1].message.find("Failed to create layer"), std::string::npos) << alerts()[1].message;
}

TEST_F(LayersTest, ATemplateLayerBecomesItsTargetsAndTheRestGoes) {
    build({"Template", "Other"}, false);
    // The targets are held in a std::set, so they are walked in sorted order: English comes before
    // German in the result although it is written second.
    helper().applyLayerMapping(Mapping{{L"Template", {L"German", L"English"}}});
    const std::string all = dump();
    EXPECT_EQ(layers(), "layers: English, German");
    // the template's rectangle on both, Other's gone
    EXPECT_NE(all.find("English: rectangle [10 10 50 30]"), std::string::npos) << all;
    EXPECT_NE(all.find("German: rectangle [10 10 50 30]"), std::string::npos) << all;
    // The search leaves out the layer name, so it also fails if Other's rectangle was moved to
    // another layer instead of being deleted.
    EXPECT_EQ(all.find("[10 40 50 60]"), std::string::npos) << all;
}

TEST_F(LayersTest, AnUnmatchedMappingKeepsTheLastLayer) {
    build({"A", "B"});
    // Resetting after the build keeps the build's messages out of the cached log searched below.
    dtpLog::resetInstance();
    // No layer is called "Template", so none is spared as a source or a target, and the deletion
    // stops at the last one left.
    helper().applyLayerMapping(Mapping{{L"Template", {L"English"}}});
    EXPECT_EQ(layers(), "layers: Layer 1");
    EXPECT_NE(renderCachedLogMessages().find("Last layer cannot be deleted"), std::string::npos)
        << renderCachedLogMessages();
}

TEST_F(LayersTest, ATemplateLayerWhoseFirstTargetExistsHandsItsItemsToIt) {
    build({"Template", "Existing"}, false);
    // "Existing" is a target and not a key, which is enough to keep it. It receives Template's
    // rectangle beside its own, while "Zed" is made new with a copy.
    helper().applyLayerMapping(Mapping{{L"Template", {L"Existing", L"Zed"}}});
    const std::string all = dump();
    EXPECT_EQ(layers(), "layers: Existing, Zed");
    EXPECT_NE(all.find("Existing: rectangle [10 10 50 30]"), std::string::npos) << all;
    EXPECT_NE(all.find("Existing: rectangle [10 40 50 60]"), std::string::npos) << all;
    EXPECT_NE(all.find("Zed: rectangle [10 10 50 30]"), std::string::npos) << all;
}

TEST_F(LayersTest, ATemplateLayerWhoseItemsCouldNotBeHandedOnStaysWithThem) {
    build({"Template", "Existing"}, false);
    // Refusing the move leaves Template's rectangle where it is. Deleting the layer would then
    // lose the item, so Template stays, while the copy on "Zed" is still made.
    processor().FailNextCommand(kMoveToLayerCmdBoss, kFailure, PMString("refused"));
    helper().applyLayerMapping(Mapping{{L"Template", {L"Existing", L"Zed"}}});
    const std::string all = dump();
    EXPECT_EQ(layers(), "layers: Template, Existing, Zed");
    EXPECT_NE(all.find("Template: rectangle [10 10 50 30]"), std::string::npos) << all;
    EXPECT_NE(all.find("Existing: rectangle [10 40 50 60]"), std::string::npos) << all;
    EXPECT_NE(all.find("Zed: rectangle [10 10 50 30]"), std::string::npos) << all;
}

TEST_F(LayersTest, MissingHostObjectsGiveNeutralResults) {
    build({"North"});
    const std::string before = dump();
    processor().RefuseNextCreation(kShowHideLayerCmdBoss);
    helper().setVisibleLayers({});
    // "South" does not exist, so North would be renamed. Without that command nothing else is
    // touched either: "Layer 1" stays although the mapping does not name it.
    processor().RefuseNextCreation(kRenameLayerCmdBoss);
    helper().applyLayerMapping(Mapping{{L"North", {L"South"}}});
    EXPECT_EQ(dump(), before);
    document()->HideInterface(IID_ILAYERLIST);
    EXPECT_TRUE(helper().getLayers(false).empty());
    EXPECT_FALSE(helper().createLayer(L"New"));
    // A missing layer list is not the same as a missing layer: the result is false although the
    // answer for a missing layer is true.
    EXPECT_FALSE(helper().canCreateOnLayer(L"North", true));
    helper().setLayers({});
    helper().applyLayerMapping(Mapping{{L"North", {L"South"}}});
    // The interface is back before the dump, so that the comparison covers the layers as well.
    document()->RevealInterface(IID_ILAYERLIST);
    EXPECT_EQ(dump(), before);
}

}  // namespace

}  // namespace inkarndocumenthelperlayerstest
