// A place request applied to the frames of a template page through their template items, and
// a text frame filling the copy of its section through the copy's template item: frames of
// the stand-in host, values from a karn-sim server serving the sample catalogue.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpTemplateItem.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tests/indesign/logicCode/TemplatePageFixture.h"
#include "tests/indesign/logicCode/TextFrameItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dtptemplateitemapplytest {

namespace {

const dtpKARNObjectRef kBoot(L"P-1001", L"Product");
const std::string kNameTag = "<KARNREF A=\"A-Name\"/>";
// The anchor character of an inline item.
const std::string kAnchor = "\xEF\xBF\xBC";

class dtpTemplateItemApplyTest : public logictest::TemplatePageFixture {
protected:
    // The boot in the sample's context and workspace.
    static dtpPlaceData bootRequest() {
        dtpPlaceData request;
        request.init(dtpContextID(L"EN"));
        request.workspace = dtpWorkspaceID(L"Main");
        request.appendItem(kBoot);
        return request;
    }
    // A text frame with the text, removed when it receives nothing.
    UIDRef removableText(int32_t page, const PMRect& box, const std::string& content) {
        const UIDRef frame = text.TextFrame(page, box, content);
        bind(frame, [](dtpKARNPageItemDataHolder& data) { data.deleteWhenNoContent = true; });
        return frame;
    }
    std::string storyOf(const UIDRef& frame) { return docfixture::StoryText(text.Story(frame)); }
    // The cache of the whole page before filling, as the placement makes it.
    dtpPageItem::TemplateCache cacheOfRoots() const {
        dtpPageItem::TemplateCache cache;
        for (dtpTemplateItem* root : rootList()) root->buildApplyCache(cache);
        return cache;
    }

    logictest::SampleServerSession session;
};

}  // namespace

// A frame marked D that receives nothing goes, and its node with it: the graphic anchored in
// its text no longer has a node, and neither frame has an entry in the cache any more.
TEST_F(dtpTemplateItemApplyTest, ARemovedFrameLeavesNoItemNoChildrenAndNoCacheEntries) {
    const UIDRef frame = removableText(0, PMRect(10, 100, 300, 200), "Name:" + kAnchor);
    const UIDRef graphic = inlineAt(text.Story(frame), 5, PMRect(0, 0, 20, 10));
    const UIDRef other = builder.Rectangle(0, PMRect(10, 300, 200, 350));
    buildRoots(0);
    dtpTemplateItem* node = nodeOf(frame);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->getChildren().size(), 1u);
    dtpPageItem::TemplateCache cache = cacheOfRoots();
    ASSERT_EQ(cache.count(dtpPageItemIDData(graphic)), 1u);

    EXPECT_EQ(node->applyToTemplate(bootRequest(), true, cache), 2);

    EXPECT_FALSE(frame.ExistsInDB());
    EXPECT_EQ(node->getPageItem(), nullptr);
    EXPECT_TRUE(node->getChildren().empty());
    EXPECT_EQ(cache.count(dtpPageItemIDData(frame)), 0u);
    EXPECT_EQ(cache.count(dtpPageItemIDData(graphic)), 0u);
    EXPECT_EQ(cache.count(dtpPageItemIDData(other)), 1u) << "entries of other frames stay";
}

// A group of two text frames: removed when both of its frames are, kept when one is filled.
TEST_F(dtpTemplateItemApplyTest, AGroupWhoseChildrenAreAllRemovedIsRemoved) {
    const struct {
        const char* what;
        std::string second;
        bool secondRemovable;
        int result;
    } cases[] = {
        {"both frames receive nothing", "Size:", true, 2},
        {"the second frame is filled", "Name: " + kNameTag, false, 1},
    };
    int32_t page = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef first = removableText(page, PMRect(10, 100, 300, 150), "Name:");
        const UIDRef second = c.secondRemovable ? removableText(page, PMRect(10, 200, 300, 250), c.second)
                                                : text.TextFrame(page, PMRect(10, 200, 300, 250), c.second);
        const UIDRef group = builder.Group({first, second});
        buildRoots(page++);
        dtpTemplateItem* node = nodeOf(group);
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->getChildren().size(), 2u);
        dtpPageItem::TemplateCache cache = cacheOfRoots();

        EXPECT_EQ(node->applyToTemplate(bootRequest(), true, cache), c.result);
        EXPECT_EQ(node->getPageItem() != nullptr, c.result == 1);
    }
}

// The middle frame of a group was deleted before filling: the first is filled, the third is
// never reached.
TEST_F(dtpTemplateItemApplyTest, AFailingChildStopsTheChildrenAfterIt) {
    const std::vector<UIDRef> members = {builder.Rectangle(0, PMRect(10, 100, 200, 150)),
                                         builder.Rectangle(0, PMRect(10, 200, 200, 250)),
                                         builder.Rectangle(0, PMRect(10, 300, 200, 350))};
    // Image frames take the request's object only for an asset attribute; without one they
    // lose their binding.
    for (const UIDRef& member : members) bind(member, [](dtpKARNPageItemDataHolder& data) {
        data.attribID = dtpAttribID(L"DetailImage");
    });
    const UIDRef group = builder.Group(members);
    buildRoots(0);
    dtpTemplateItem* node = nodeOf(group);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->destroyItem(inKARNLogicUtils::createPageItem(members[1]).get()));
    dtpPageItem::TemplateCache cache = cacheOfRoots();

    EXPECT_EQ(node->applyToTemplate(bootRequest(), true, cache), 0);

    EXPECT_EQ(dataOf(group).object, kBoot);
    EXPECT_EQ(dataOf(members[0]).object, kBoot);
    EXPECT_EQ(dataOf(members[2]).object, dtpKARNObjectRef()) << "the third frame was not applied";
    EXPECT_NE(node->getPageItem(), nullptr);
}

// Two graphics anchored in a frame's text, one inside the old content of a tag and one after
// the tag: filling the tag replaces its content, and the frame's child nodes are made anew
// from the filled frame, so that only the graphic after the tag has a node, and the cache
// names no page item deleted with the old nodes.
TEST_F(dtpTemplateItemApplyTest, ATextFramesChildrenAreFoundAgainInTheFilledFrame) {
    const UIDRef frame = text.TextFrame(0, PMRect(10, 100, 400, 200),
                                        "Name: <KARNREF A=\"A-Name\">x" + kAnchor + "</KARNREF> " + kAnchor);
    const UIDRef inside = inlineAt(text.Story(frame), 27, PMRect(0, 0, 20, 10));
    const UIDRef after = inlineAt(text.Story(frame), 39, PMRect(0, 0, 30, 10));
    bind(after, [](dtpKARNPageItemDataHolder& data) { data.attribID = dtpAttribID(L"DetailImage"); });
    buildRoots(0);
    dtpTemplateItem* node = nodeOf(frame);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->getChildren().size(), 2u);
    dtpPageItem::TemplateCache cache = cacheOfRoots();

    EXPECT_EQ(node->applyToTemplate(bootRequest(), true, cache), 1);

    EXPECT_NE(storyOf(frame).find("Ridge GTX hiking boot"), std::string::npos) << storyOf(frame);
    EXPECT_FALSE(inside.ExistsInDB()) << storyOf(frame);
    ASSERT_EQ(node->getChildren().size(), 1u);
    const dtpTemplateItem* child = node->getChildren()[0];
    EXPECT_EQ(child->getParent(), node);
    ASSERT_NE(child->getPageItem(), nullptr);
    EXPECT_EQ(dtpPageFactory::getPageItemIDData(*child->getPageItem()), dtpPageItemIDData(after));
    EXPECT_EQ(dataOf(after).object, kBoot);
    EXPECT_EQ(cache[dtpPageItemIDData(after)].pageItem, child->getPageItem());
    EXPECT_EQ(cache[dtpPageItemIDData(inside)].pageItem, nullptr)
        << "no entry names a page item deleted with the old children";
}

// A section frame's copy still carries the data source; the section frame fills it through
// the copy's template item as a plain frame, not as the start of a section of its own.
TEST_F(dtpTemplateItemApplyTest, TheTextItemFillsTheCopyOfItsSectionThroughTheCopysTemplateItem) {
    const UIDRef sectionFrame = text.TextFrame(0, PMRect(10, 100, 300, 200), "Name: " + kNameTag);
    bind(sectionFrame, [](dtpKARNPageItemDataHolder& data) { data.attribID.setSourceRef(L"Accessory", L""); });
    const std::unique_ptr<dtpPageItemText> section = logictest::textItemOf(sectionFrame);
    ASSERT_NE(section, nullptr);
    std::unique_ptr<dtpPageItem> copy = section->getPageItemHelper()->duplicate();
    ASSERT_NE(copy, nullptr);
    const dtpPageItemIDData copyIdentity = dtpPageFactory::getPageItemIDData(*copy);
    ASSERT_FALSE(copy->getKARNPageItemData().attribID.sourceRef.empty());
    dtpTemplateItem copyNode(copy, nullptr);
    copyNode.locateAnchorItems({});
    dtpPageItem::TemplateCache cache;
    copyNode.buildApplyCache(cache);

    section->applyToTemplateSection(&copyNode, bootRequest(), cache);

    std::unique_ptr<dtpPageItem> filled = dtpPageFactory::getPageItem(copyIdentity, -1);
    ASSERT_NE(filled, nullptr);
    dtpPageItemTextHelper* copyText = filled->getPageItemTextHelper();
    ASSERT_NE(copyText, nullptr);
    long start = 0;
    long end = 0;
    long storyEnd = 0;
    copyText->getTextRange(start, end, storyEnd);
    const std::wstring story = copyText->getRawText(static_cast<int>(start), static_cast<int>(storyEnd));
    EXPECT_NE(story.find(L"Ridge GTX hiking boot"), std::wstring::npos);
    EXPECT_EQ(storyOf(sectionFrame), "Name: " + kNameTag + "\\r") << "the section frame itself is left alone";
    ASSERT_EQ(cache.count(copyIdentity), 1u);
    EXPECT_FALSE(cache[copyIdentity].needsResult);
    EXPECT_EQ(cache[copyIdentity].result, 1);
    EXPECT_NE(copyNode.getPageItem(), nullptr);
}

}  // namespace dtptemplateitemapplytest
