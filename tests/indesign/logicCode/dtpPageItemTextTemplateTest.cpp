// Host text frames of a copied template filled with a place request, and plain frames turned
// into templates: threaded stories built in the stand-in host and composed by its layout,
// the page factory's text items with the host's adapters, values from a karn-sim server
// serving the sample catalogue.

#include "generic/dbInterface/dtpAttributeValue.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPlaceData.h"
#include "host/doc/IGraphicStyle.h"
#include "host/doc/ISwatchUtils.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tests/indesign/logicCode/TextFrameItem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dtppageitemtexttemplatetest {

namespace {

const dtpKARNObjectRef kBoot(L"P-1001", L"Product");
const std::string kNameTag = "<KARNREF A=\"A-Name\"/>";

class dtpPageItemTextTemplateTest : public logictest::LogicDocumentFixture {
protected:
    dtpPageItemTextTemplateTest() { builder.Build(); }

    static std::unique_ptr<dtpPageItemText> itemOf(const UIDRef& frame) { return logictest::textItemOf(frame); }
    std::string storyOf(const UIDRef& frame) { return docfixture::StoryText(text.Story(frame)); }
    // The text a frame shows.
    static std::wstring shownText(const UIDRef& frame) {
        const std::unique_ptr<dtpPageItemText> item = itemOf(frame);
        long start = 0;
        long end = 0;
        long storyEnd = 0;
        item->getPageItemTextHelper()->getTextRange(start, end, storyEnd);
        return item->getPageItemTextHelper()->getRawText(static_cast<int>(start), static_cast<int>(end));
    }
    static void setData(const UIDRef& frame, const std::function<void(dtpKARNPageItemDataHolder&)>& change) {
        const std::unique_ptr<dtpPageItemText> item = itemOf(frame);
        dtpKARNPageItemDataHolder data(item->getKARNPageItemData());
        change(data);
        item->setKARNPageItemData(data);
    }
    static dtpKARNPageItemDataHolder dataOf(const UIDRef& frame) {
        return inKARNLogicUtils::createPageItem(frame)->getKARNPageItemData();
    }

    // The boot in the sample's context and workspace.
    static dtpPlaceData bootRequest() {
        dtpPlaceData request;
        request.init(dtpContextID(L"EN"));
        request.workspace = dtpWorkspaceID(L"Main");
        request.appendItem(kBoot);
        return request;
    }

    // A story over three frames: a small first frame with the first text, a large second
    // frame that takes the rest up to the last text, an empty third frame.
    std::vector<UIDRef> threeFrames(const std::string& first, const std::string& last = "end") {
        std::string content = first + "\r";
        for (int line = 0; line < 6; ++line) content += "line\r";
        content += last;
        const std::vector<UIDRef> frames = {text.TextFrame(0, PMRect(10, 10, 300, 40), content),
                                            builder.TextFrame(0, PMRect(10, 100, 300, 500)),
                                            builder.TextFrame(0, PMRect(10, 550, 300, 700))};
        EXPECT_TRUE(text.Thread(frames)) << text.GetLastError();
        return frames;
    }

    logictest::SampleServerSession session;
};

}  // namespace

// The first call fills the whole story; each frame's result lands in the cache, and a frame
// marked D that keeps nothing goes when its own call comes.
TEST_F(dtpPageItemTextTemplateTest, TheFirstCallFillsTheStoryAndTheOthersAnswerFromTheCache) {
    const std::vector<UIDRef> frames = threeFrames("Name: " + kNameTag, "No: <KARNREF A=\"A-ArticleNo\"/>");
    for (const UIDRef& frame : frames) {
        setData(frame, [](dtpKARNPageItemDataHolder& data) { data.deleteWhenNoContent = true; });
    }
    ASSERT_EQ(shownText(frames[2]), L"");

    dtpPageItem::TemplateCache cache;
    const dtpPlaceData request = bootRequest();
    std::uint64_t count = 0;
    const std::unique_ptr<dtpPageItemText> first = itemOf(frames[0]);
    EXPECT_EQ(first->applyToTemplate(request, false, cache, &count, nullptr), 1);
    EXPECT_EQ(count, 1u) << "the changes of the frame itself";
    EXPECT_EQ(storyOf(frames[0]).find("Name: {Ridge GTX hiking boot}\\r"), 0u) << storyOf(frames[0]);
    EXPECT_NE(storyOf(frames[0]).find("\\rNo: {TH-1001}\\r"), std::string::npos) << "the second frame's walk";
    ASSERT_EQ(cache.size(), 3u);
    const int expected[] = {1, 1, 2};
    for (std::size_t index = 0; index < frames.size(); ++index) {
        SCOPED_TRACE(index);
        const auto entry = cache.find(dtpPageItemIDData(frames[index]));
        ASSERT_NE(entry, cache.end());
        EXPECT_FALSE(entry->second.needsResult);
        EXPECT_EQ(entry->second.result, expected[index]);
        EXPECT_EQ(dataOf(frames[index]).object, kBoot) << "every frame is bound to the object";
    }
    EXPECT_TRUE(frames[2].ExistsInDB()) << "removed only by its own call";

    // The second frame's tag is not looked at again: the answer is the cached one.
    const std::size_t reads = session.objectReads();
    const std::string story = storyOf(frames[0]);
    count = 9;
    EXPECT_EQ(itemOf(frames[1])->applyToTemplate(request, false, cache, &count, nullptr), 1);
    EXPECT_EQ(count, 9u);
    EXPECT_EQ(session.objectReads(), reads);
    EXPECT_EQ(storyOf(frames[0]), story);
    EXPECT_TRUE(frames[1].ExistsInDB());

    const std::unique_ptr<dtpPageItemText> third = itemOf(frames[2]);
    EXPECT_EQ(third->applyToTemplate(request, false, cache, nullptr, nullptr), 2);
    EXPECT_FALSE(frames[2].ExistsInDB());
    EXPECT_EQ(third->getPageItemHelper(), nullptr);
    EXPECT_EQ(third->getPageItemTextHelper(), nullptr);
}

// Which frames of a story a template keeps: a frame that receives something stays, a frame
// marked D stays only when it shows text after a kept frame.
TEST_F(dtpPageItemTextTemplateTest, AFrameMarkedDStaysOnlyWithTextAfterAKeptFrame) {
    const struct {
        const char* what;
        std::string first;
        bool deleteFlags[3];
        int results[3];
    } cases[] = {
        {"the first frame receives the value", "Name: " + kNameTag, {true, true, true}, {1, 1, 2}},
        {"a first frame that receives nothing starts at 0", "Name:", {true, true, false}, {2, 2, 1}},
        {"after a kept first frame without the flag", "Name:", {false, true, true}, {1, 1, 2}},
        {"after a removed frame, whatever text it shows", "Name:", {true, true, true}, {2, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<UIDRef> frames = threeFrames(c.first);
        for (std::size_t index = 0; index < frames.size(); ++index) {
            const bool flag = c.deleteFlags[index];
            setData(frames[index], [flag](dtpKARNPageItemDataHolder& data) { data.deleteWhenNoContent = flag; });
        }
        dtpPageItem::TemplateCache cache;
        const dtpPlaceData request = bootRequest();
        for (std::size_t index = 0; index < frames.size(); ++index) {
            SCOPED_TRACE(index);
            EXPECT_EQ(itemOf(frames[index])->applyToTemplate(request, false, cache, nullptr, nullptr),
                      c.results[index]);
            EXPECT_EQ(frames[index].ExistsInDB(), c.results[index] == 1);
        }
    }
}

// A key-letter frame is bound to the request's object and context even where it had a
// template context of its own; other frames keep theirs. Graphics anchored in the text that
// show an asset attribute are bound too.
TEST_F(dtpPageItemTextTemplateTest, AKeyLetterFrameTakesTheRequestsObjectAndContext) {
    const struct {
        const char* what;
        dtpKARNPageItemDataHolder::FrameType type;
        std::wstring context;
    } cases[] = {
        {"key letter", dtpKARNPageItemDataHolder::KEY_LETTER, L"EN"},
        {"text location", dtpKARNPageItemDataHolder::TEXT_LOCATION, L"DE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 300, 200), "Name: " + kNameTag + "\xEF\xBF\xBC");
        const UIDRef graphic = inlineAt(text.Story(frame), 27, PMRect(0, 0, 20, 10));
        // An image frame takes the object only for an asset attribute.
        {
            const std::unique_ptr<dtpPageItem> image = inKARNLogicUtils::createPageItem(graphic);
            dtpKARNPageItemDataHolder data(image->getKARNPageItemData());
            data.attribID = dtpAttribID(L"DetailImage");
            image->setKARNPageItemData(data);
        }
        setData(frame, [&](dtpKARNPageItemDataHolder& data) {
            data.frameType = c.type;
            data.templateContext = dtpContextID(L"DE");
        });
        dtpPageItem::TemplateCache cache;
        EXPECT_EQ(itemOf(frame)->applyToTemplate(bootRequest(), false, cache, nullptr, nullptr), 1);
        EXPECT_EQ(dataOf(frame).object, kBoot);
        EXPECT_EQ(dataOf(frame).templateContext.id, c.context);
        EXPECT_EQ(inKARNLogicUtils::createPageItem(graphic)->getKARNPageItemData().object, kBoot);
    }
}

// The template tree's items are used for their frames; a frame already done in this
// application is an error and is left alone.
TEST_F(dtpPageItemTextTemplateTest, CachedFramesAreTheTreesItemsOrSkippedWhenAlreadyDone) {
    const std::vector<UIDRef> frames = threeFrames("Name: " + kNameTag);
    const std::unique_ptr<dtpPageItemText> treeItem = itemOf(frames[1]);
    dtpPageItem::TemplateCache cache;
    cache[dtpPageItemIDData(frames[1])] = dtpPageItem::CachedApplyToTemplateData{true, 0, treeItem.get()};
    cache[dtpPageItemIDData(frames[2])] = dtpPageItem::CachedApplyToTemplateData{false, 1, nullptr};

    int result = 0;
    const std::string logged = loggedWhile([&] {
        result = itemOf(frames[0])->applyToTemplate(bootRequest(), false, cache, nullptr, nullptr);
    });
    EXPECT_EQ(result, 1);
    EXPECT_NE(logged.find("Should not be possible for this item to need a result."), std::string::npos) << logged;
    EXPECT_GT(treeItem->getProcessToIndex(), 0) << "the tree's item walked the second frame";
    EXPECT_FALSE(cache[dtpPageItemIDData(frames[1])].needsResult);
    EXPECT_EQ(cache[dtpPageItemIDData(frames[1])].pageItem, treeItem.get());
    EXPECT_EQ(dataOf(frames[1]).object, kBoot);
    EXPECT_EQ(dataOf(frames[2]).object, dtpKARNObjectRef()) << "the frame already done is skipped";
}

// The start of a template section only binds the frame and counts the boot's three
// accessories it repeats over; its story is not walked.
TEST_F(dtpPageItemTextTemplateTest, TheStartOfASectionLeavesTheStoryToTheSection) {
    const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 300, 200), "Name: " + kNameTag);
    setData(frame, [](dtpKARNPageItemDataHolder& data) { data.attribID.setSourceRef(L"Accessory", L""); });
    dtpPageItem::TemplateCache cache;
    std::uint64_t count = 5;
    EXPECT_EQ(itemOf(frame)->applyToTemplate(bootRequest(), true, cache, &count, nullptr), 1);
    EXPECT_EQ(count, 3u);
    EXPECT_TRUE(cache.empty());
    EXPECT_EQ(dataOf(frame).object, kBoot);
    EXPECT_EQ(storyOf(frame), "Name: " + kNameTag + "\\r");

    // Not at the start of a section, the frame is filled as any other.
    EXPECT_EQ(itemOf(frame)->applyToTemplate(bootRequest(), false, cache, &count, nullptr), 1);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(storyOf(frame), "Name: {Ridge GTX hiking boot}\\r");
}

TEST_F(dtpPageItemTextTemplateTest, AStoryWithoutFramesAppliesNothing) {
    dtpPageItemText bare;
    dtpPageItem::TemplateCache cache;
    EXPECT_EQ(bare.applyToTemplate(bootRequest(), false, cache, nullptr, nullptr), 0);
    EXPECT_TRUE(cache.empty());
}

namespace {

dtpObjectDetail bootDetail() {
    dtpObjectDetail detail;
    detail.attributeValues.emplace_back(dtpAttribID(L"A-Name"), L"Ridge GTX hiking boot", L"");
    detail.attributeValues.emplace_back(dtpAttribID(L"A-Size"), L"42", L"");
    detail.attributeValues.emplace_back(dtpAttribID(L"A-ArticleNo"), L"TH-1001", L"");
    return detail;
}

}  // namespace

TEST_F(dtpPageItemTextTemplateTest, ConvertingReplacesEachValueTextByATagOfItsAttribute) {
    const struct {
        const char* what;
        std::string content;
        std::string story;
        int links;
        int characters;
    } cases[] = {
        {"one value", "Size: 42", "Size: <KARNREF A=\"A-Size\" />\\r", 1, 5},
        {"two paragraphs",
         "Ridge GTX hiking boot\rNo. TH-1001 ok",
         "<KARNREF A=\"A-Name\" />\\rNo. <KARNREF A=\"A-ArticleNo\" /> ok\\r", 2, 5},
        {"every character a value", "42", "<KARNREF A=\"A-Size\" />\\r", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 300, 200), c.content);
        int links = 0;
        int frames = 0;
        int characters = 0;
        itemOf(frame)->convertToTemplate(bootDetail(), L"Black", links, frames, characters);
        EXPECT_EQ(storyOf(frame), c.story);
        EXPECT_EQ(links, c.links);
        EXPECT_EQ(frames, 0);
        EXPECT_EQ(characters, c.characters);
        EXPECT_NE(Query<IGraphicStyle>(frame)->GetFillSwatchUID(),
                  QueryUtils<ISwatchUtils>()->FindSwatch(db(), PMString("Black", false)));
    }
}

TEST_F(dtpPageItemTextTemplateTest, AFrameWithNothingToConvertIsCountedAndColoured) {
    const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 300, 200), "Size: 43");
    int links = 0;
    int frames = 0;
    int characters = 0;
    itemOf(frame)->convertToTemplate(bootDetail(), L"Black", links, frames, characters);
    EXPECT_EQ(storyOf(frame), "Size: 43\\r");
    EXPECT_EQ(links, 0);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(characters, 7);
    EXPECT_EQ(Query<IGraphicStyle>(frame)->GetFillSwatchUID(),
              QueryUtils<ISwatchUtils>()->FindSwatch(db(), PMString("Black", false)));
    EXPECT_EQ(Query<IGraphicStyle>(frame)->GetFillTint(), PMReal(100));

    const UIDRef empty = builder.TextFrame(0, PMRect(10, 300, 300, 400));
    itemOf(empty)->convertToTemplate(bootDetail(), L"Black", links, frames, characters);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(characters, 7);
}

}  // namespace dtppageitemtexttemplatetest
