// A host text frame when versions move between document layers, links change, version
// information is cleared or publication sections are exchanged, and its lock; against a
// karn-sim server serving the sample catalogue, whose boot has a UK price in version V-UK.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionDetail.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/StoryElements.h"
#include "tests/indesign/logicCode/TextItemServerFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace dtppageitemtextlayerstest {

namespace {

using logictest::elementsOf;
using logictest::productKeys;
using logictest::productTag;

// With version, context and workspace all set and no context override, these details yield the
// flags 0x11B expected below: a base of 0x100, 0x09 for the context, 0x0A for the workspace and
// 0x18 for the version, joined by OR since the three share the bit 0x08.
const LayerVersionDetails kUK(L"V-UK", dtpContextID(L"EN"), dtpWorkspaceID(L"Main"));

dtpLayerMap layerMap(const std::wstring& layer, const LayerVersionDetails& details) {
    dtpLayerMap layers;
    layers.emplace(layer, details);
    return layers;
}

// The boot's euro price placed from the base edition.
std::vector<std::pair<std::string, std::string>> basePriceKeys() {
    // The value 189.00 matches the text that basePriceFrame wraps, and VO is the key that the
    // layer tests expect to turn from V-BASE into V-UK.
    std::vector<std::pair<std::string, std::string>> keys = productKeys("P-1001", "A-Price", "189.00");
    keys.emplace_back("TN", "TR-EUR");
    keys.emplace_back("VO", "V-BASE");
    return keys;
}

class dtpPageItemTextLayersTest : public logictest::TextItemServerFixture {
protected:
    // The base edition is named twice, in the tag's VO key and in the frame's own record, because
    // the tests check separately that a layer action or an erase reaches both.
    UIDRef basePriceFrame() {
        const UIDRef frame = frameWith("Price: 189.00", "Prices");
        // "Price: " takes the positions 0 to 6, so the range from 7 up to 13 covers exactly the
        // six characters of 189.00. A failure is only recorded with EXPECT, since a function that
        // returns a value cannot use ASSERT.
        EXPECT_TRUE(text.Tag(text.Story(frame), 7, 13, "KARNREF", basePriceKeys()).GetDataBase())
            << text.GetLastError();
        dtpKARNPageItemDataHolder data;
        data.setVersionInformation(L"V-BASE", dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), dtpContextID());
        // The item used here is a temporary, so the record has to reach the frame itself: the
        // tests read it back through another item.
        itemOf(frame)->setKARNPageItemData(data);
        return frame;
    }
};

}  // namespace

// This needs neither a server nor a frame: the settings are worked out on an item that is bound to
// nothing.
TEST(dtpPageItemTextActionStatesTest, TheLayersVersionDetailsSetTheActionFlags) {
    LayerVersionDetails all(L"V-UK", dtpContextID(L"EN"), dtpWorkspaceID(L"Main"));
    // The override adds the bit 0x40 to the 0x11B of a full set of details, which gives the 0x15B
    // of the last case.
    all.contextOverride = true;
    const struct {
        const char* what;
        LayerVersionDetails details;
        std::uint32_t flags;
    } cases[] = {
        {"nothing", LayerVersionDetails(), 0x100},
        {"a workspace only", LayerVersionDetails(L"", dtpContextID(), dtpWorkspaceID(L"Main")), 0x10A},
        {"a version only", LayerVersionDetails(L"V-UK", dtpContextID(), dtpWorkspaceID()), 0x118},
        {"a context only", LayerVersionDetails(L"", dtpContextID(L"EN"), dtpWorkspaceID()), 0x109},
        {"everything and the context override", all, 0x15B},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dtpPageItemText item;
        // Every low bit is set beforehand, so an exact match afterwards shows that setActionStates
        // replaces the old flags instead of adding to them.
        item.setActionFlags(0xFFFF);
        item.setActionStates(c.details);
        EXPECT_EQ(item.getActionFlags(), c.flags);
        EXPECT_EQ(item.getActionVersionObject(), c.details.versionID);
        EXPECT_EQ(item.getActionWorkspace().id, c.details.workspace.id);
        EXPECT_EQ(item.getActionContext().id, c.details.context.id);
    }
}

// The frame on the layer "Prices" moves from the base edition to the UK edition: its
// reads are batched for V-UK without touching the story, then the layer action rewrites it.
TEST_F(dtpPageItemTextLayersTest, ALayerActionTurnsThePricesIntoTheLayersVersion) {
    // The flags start from the 0x11B of kUK. Leaving values alone adds 0x1000, repeat areas add
    // 0x200 and keeping matching values adds 0x80. In the keys-only case the tag moves to V-UK
    // while the old price of 189.00 stays in the text. A frame whose layer is not in the map keeps
    // its version and gets no flags at all.
    const struct {
        const char* what;
        dtpLayerMap layers;
        dtpPageItem::DataUpdateRule rule;
        bool repeatAreas;
        std::string story;
        const char* version;
        std::uint32_t flags;
    } cases[] = {
        {"values updated", layerMap(L"Prices", kUK), dtpPageItem::kUpdateValues, false, "Price: {159.00}\\r",
         "VO=V-UK", 0x11B},
        {"keys only, with repeat areas", layerMap(L"Prices", kUK), dtpPageItem::kDontUpdateValues, true,
         "Price: {189.00}\\r", "VO=V-UK", 0x11B | 0x1000 | 0x200},
        {"matching values kept", layerMap(L"Prices", kUK), dtpPageItem::kKeepMatchingValues, false,
         "Price: {159.00}\\r", "VO=V-UK", 0x11B | 0x80},
        {"another layer", layerMap(L"Text", kUK), dtpPageItem::kUpdateValues, false, "Price: {189.00}\\r",
         "VO=V-BASE", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = basePriceFrame();
        const UIDRef story = text.Story(frame);
        const std::string elementsBefore = elementsOf(story);

        dtpQueryHolder holder;
        // The query is given the version details directly and not a layer map, so it yields its
        // one request even in the case where the later action skips the frame.
        itemOf(frame)->getLayerActionQuery(holder, kUK, false);
        const std::vector<dtpObjectDetailRequest> requests = holder.getQueryRequests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].versionObjectID, L"V-UK");
        EXPECT_EQ(storyOf(frame), "Price: {189.00}\\r");
        // The item that built the query is already gone here, so comparing the stored elements
        // shows whether anything was written to the document.
        EXPECT_EQ(elementsOf(story), elementsBefore) << "the tags are re-aimed in memory only";
        prefetch(holder);

        const std::unique_ptr<dtpPageItemText> item = itemOf(frame);
        // The result is true for the unmapped layer too, so it does not tell whether the frame was
        // changed; the flags, the story and the record do.
        EXPECT_TRUE(item->layerAction(c.layers, true, false, c.rule, c.repeatAreas));
        EXPECT_EQ(storyOf(frame), c.story);
        EXPECT_NE(elementsOf(story).find(c.version), std::string::npos) << elementsOf(story);
        EXPECT_EQ(item->getActionFlags(), c.flags) << "the settings stay as set";
        // Nonzero flags double as the mark of a case whose layer is in the map, the only ones in
        // which the frame's record moves to V-UK.
        EXPECT_EQ(item->getKARNPageItemData().getMasterVersionObjectID(), c.flags != 0 ? L"V-UK" : L"V-BASE");
    }
}

TEST_F(dtpPageItemTextLayersTest, NewLinksRebindEveryTagToTheObject) {
    const UIDRef frame = frameWith("Name: X", "Prices");
    // "Name: " is six characters long, so the range from 6 up to 7 is the X that stands in for a
    // placed name.
    ASSERT_TRUE(text.Tag(text.Story(frame), 6, 7, "KARNREF", productKeys("P-1001", "A-Name", "X")).GetDataBase())
        << text.GetLastError();
    const dtpLayerMap layers = layerMap(L"Prices", LayerVersionDetails(L"V-BASE", dtpContextID(L"EN"),
                                                                       dtpWorkspaceID(L"Main")));

    // The item is a temporary, so the checks that follow see what was written to the story, both
    // the new value and the tag's new O key.
    EXPECT_TRUE(itemOf(frame)->changeKARNLinks(dtpKARNObjectRef(L"P-1002", L"Product"), layers, false,
                                               dtpPageItem::kUpdateValues));
    EXPECT_EQ(storyOf(frame), "Name: {Summit Lite trail shoe}\\r");
    EXPECT_NE(elementsOf(text.Story(frame)).find("O=P-1002"), std::string::npos) << elementsOf(text.Story(frame));

    // A frame on a layer the map does not name keeps its links.
    const UIDRef other = frameWith("Name: X");
    ASSERT_TRUE(text.Tag(text.Story(other), 6, 7, "KARNREF", productKeys("P-1001", "A-Name", "X")).GetDataBase());
    // Being skipped is no failure: the call still returns true, and the placeholder X shows that
    // no value was fetched.
    EXPECT_TRUE(itemOf(other)->changeKARNLinks(dtpKARNObjectRef(L"P-1002", L"Product"), layers, false,
                                               dtpPageItem::kUpdateValues));
    EXPECT_EQ(storyOf(other), "Name: {X}\\r");
}

// No value is read while the versions go, so the tag is written back as it now is: bare,
// without the placed price.
TEST_F(dtpPageItemTextLayersTest, ErasingVersionsClearsTheItemAndEveryTag) {
    const UIDRef frame = basePriceFrame();
    // One item is kept for the whole test because its flags and its record are read after the
    // erase.
    const std::unique_ptr<dtpPageItemText> item = itemOf(frame);
    const std::string log = loggedWhile([&] { item->eraseVersionInformation(); });
    // The braces that mark a tag element in the story are gone, as the tag now stands there as
    // text. VO is missing from it, while the currency key TN and the context and workspace keys
    // survive.
    EXPECT_EQ(storyOf(frame),
              "Price: <KARNREF A=\"A-Price\" C=\"EN\" O=\"P-1001\" OT=\"Product\" TN=\"TR-EUR\" W=\"Main\" />\\r");
    EXPECT_NE(log.find("Version cleared from reference <KARNREF"), std::string::npos) << log;
    EXPECT_TRUE(item->getKARNPageItemData().getMasterVersionObjectID().empty());
    EXPECT_TRUE(item->getKARNPageItemData().versionSet.empty());
    EXPECT_EQ(item->getActionFlags(), 0u);
}

// One tag carries the UK version, one none: the layer takes the version of the first; the
// second is traced as skipped.
TEST_F(dtpPageItemTextLayersTest, MountedLayerVersionsComeFromTheVersionedTags) {
    const UIDRef frame = frameWith("Price: 159.00 " + productTag("P-1001", "A-Name"), "Prices");
    std::vector<std::pair<std::string, std::string>> price = productKeys("P-1001", "A-Price");
    // Only the price gets a VO key; the name tag further along in the story has none and is the
    // one that the trace reports.
    price.emplace_back("VO", "V-UK");
    ASSERT_TRUE(text.Tag(text.Story(frame), 7, 13, "KARNREF", price).GetDataBase()) << text.GetLastError();

    dtpLayerMap layers;
    const std::string log = loggedWhile([&] { itemOf(frame)->getMountedLayerVersionData(layers); });
    // This must stop the test when the map is empty, because the lookup with at() below would
    // throw for a missing layer.
    ASSERT_EQ(layers.size(), 1u);
    const LayerVersionDetails& details = layers.at(L"Prices");
    EXPECT_EQ(details.versionID, L"V-UK");
    EXPECT_EQ(details.workspace.id, L"Main");
    EXPECT_NE(log.find("reference skipped - invalid Prices/<KARNREF"), std::string::npos) << log;
}

// Tags bound to the section S-1, as an element and as tag text, move to S-2; S-3 maps to
// itself and the product's tag is no section's.
TEST_F(dtpPageItemTextLayersTest, RelinkingMovesTheTagsOfMappedPublicationSections) {
    const std::string sectionTag = "<KARNREF A=\"A-Name\" O=\"S-1\" OT=\"PublicationSection\"/>";
    const std::string stayingTag = "<KARNREF A=\"A-Name\" O=\"S-3\" OT=\"PublicationSection\"/>";
    // Four tags share this story: the X at position 9, made an element below, and three tags
    // written as text. The last has the ID S-1 but the type Product, so a match on the ID alone
    // would wrongly move it.
    const UIDRef frame = frameWith("Section: X " + sectionTag + " " + stayingTag + " " + productTag("S-1", "A-Name"));
    ASSERT_TRUE(text.Tag(text.Story(frame), 9, 10, "KARNREF", {{"A", "A-Name"}, {"O", "S-1"},
                                                               {"OT", "PublicationSection"}})
                    .GetDataBase())
        << text.GetLastError();

    const std::map<std::wstring, std::wstring> sections{{L"S-1", L"S-2"}, {L"S-3", L"S-3"}};
    itemOf(frame)->relinkDocument(sections, {}, dtpUpdateOptions::everything(false));
    // The moved tag is written anew and ends in " />", while the other two keep the "/>" they were
    // typed with, so the comparison also shows that they were not rewritten.
    EXPECT_EQ(storyOf(frame), "Section: {X} <KARNREF A=\"A-Name\" O=\"S-2\" OT=\"PublicationSection\" /> " +
                                  stayingTag + " " + productTag("S-1", "A-Name") + "\\r");
    EXPECT_NE(elementsOf(text.Story(frame)).find("O=S-2"), std::string::npos) << elementsOf(text.Story(frame));
}

TEST_F(dtpPageItemTextLayersTest, TheLockReachesTheInlineGraphics) {
    // The three bytes are the UTF-8 form of U+FFFC, the object replacement character, a single
    // character at position 9 where the graphic is then anchored.
    const UIDRef frame = frameWith("Picture: \xEF\xBF\xBC");
    const UIDRef graphic = inlineAt(text.Story(frame), 9, PMRect(0, 0, 20, 10));
    EXPECT_FALSE(itemOf(frame)->isLocked());

    itemOf(frame)->setLockState(true);
    // Each check goes through a newly made item, so the lock has to be stored with the frame and
    // the graphic and not just remembered by the item that set it.
    EXPECT_TRUE(itemOf(frame)->isLocked());
    EXPECT_TRUE(inKARNLogicUtils::createPageItem(graphic)->isLocked());

    itemOf(frame)->setLockState(false);
    EXPECT_FALSE(itemOf(frame)->isLocked());
    EXPECT_FALSE(inKARNLogicUtils::createPageItem(graphic)->isLocked());
}

// The graphic anchored in the frame's text moves with the frame, once the frame is acted on.
TEST_F(dtpPageItemTextLayersTest, TheInlineGraphicsFollowTheFramesLayerAction) {
    const UIDRef frame = frameWith("Picture: \xEF\xBF\xBC", "Prices");
    const UIDRef graphic = inlineAt(text.Story(frame), 9, PMRect(0, 0, 20, 10));
    // The map below names only this layer, so the test first makes sure that the graphic reports
    // the same layer as the frame around it.
    ASSERT_EQ(inKARNLogicUtils::createPageItem(graphic)->getLayerName(), L"Prices");

    // The text holds no tags, so the action has only the frame's record and the anchored graphic
    // to work on.
    EXPECT_TRUE(itemOf(frame)->layerAction(layerMap(L"Prices", kUK), true, false, dtpPageItem::kUpdateValues, false));
    EXPECT_EQ(inKARNLogicUtils::createPageItem(graphic)->getKARNPageItemData().getMasterVersionObjectID(), L"V-UK");
}

}  // namespace dtppageitemtextlayerstest
