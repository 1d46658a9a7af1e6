// Host text frames in galley placement and galley pickup: the content of a source frame is
// appended to a galley frame and its tags resolved from a karn-sim server; and the copy of a
// frame into another, and the frame's small operations.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpUpdateOptions.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IGraphicStyle.h"
#include "tests/indesign/logicCode/StoryElements.h"
#include "tests/indesign/logicCode/TextItemServerFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace dtppageitemtextgalleytest {

namespace {

using logictest::productTag;

class dtpPageItemTextGalleyTest : public logictest::TextItemServerFixture {
protected:
    // A frame of about two lines over a story of many that runs on into a second frame: the
    // boot's name in the frame, the shoe's in the next.
    UIDRef threadedSource() {
        std::string content = "A " + productTag("P-1001", "A-Name") + "\r";
        for (int line = 0; line < 30; ++line) content += "line\r";
        content += "B " + productTag("P-1002", "A-Name");
        const UIDRef frame = frameWith(content, "", PMRect(10, 10, 300, 40));
        EXPECT_TRUE(text.Thread({frame, builder.TextFrame(0, PMRect(310, 10, 600, 290))})) << text.GetLastError();
        EXPECT_FALSE(itemOf(frame)->isLastFrame());
        return frame;
    }
    UIDRef galley() { return frameWith("Galley:", "", PMRect(10, 300, 300, 700)); }
};

}  // namespace

// The whole story from the source frame's first index is copied, the text of the next frame
// included, and every copied tag is resolved; the source stays as it was.
TEST_F(dtpPageItemTextGalleyTest, GalleyAppendAndPickupResolveEveryTagOfTheSourceStory) {
    const UIDRef source = threadedSource();
    const std::string sourceStory = storyOf(source);
    const dtpUpdateOptions options = dtpUpdateOptions::everything(false);
    for (const bool pickup : {false, true}) {
        SCOPED_TRACE(pickup ? "pickup" : "append");
        const UIDRef target = galley();
        const std::unique_ptr<dtpPageItemText> item = itemOf(target);
        EXPECT_TRUE(pickup ? item->pickupGalleyRange(*itemOf(source), options, -1, -1)
                           : item->appendAppliedContentFrom(*itemOf(source), dtpPlaceData(), -1, -1));
        const std::string galleyStory = storyOf(target);
        EXPECT_EQ(galleyStory.find("Galley:A {Ridge GTX hiking boot}\\rline\\r"), 0u) << galleyStory;
        EXPECT_NE(galleyStory.find("B {Summit Lite trail shoe}"), std::string::npos) << galleyStory;
        EXPECT_EQ(galleyStory.find("<KARNREF"), std::string::npos) << galleyStory;
        EXPECT_EQ(storyOf(source), sourceStory);
        EXPECT_EQ(item->getActionFlags(), 0u);
    }
}

// The galley frame belongs to the UK edition: the picked-up price comes in pounds.
TEST_F(dtpPageItemTextGalleyTest, GalleyPickupUpdatesTheRangeToTheFramesMasterVersion) {
    const std::string price = productTag("P-1001", "A-Price", " TN=\"TR-EUR\"");
    const struct {
        const char* what;
        const wchar_t* master;
        const char* shown;
    } cases[] = {{"no master version", L"", "{189.00}"}, {"the UK edition", L"V-UK", "{159.00}"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef source = frameWith("Price: " + price + " end");
        const UIDRef target = galley();
        if (*c.master != 0) {
            dtpKARNPageItemDataHolder data;
            data.setVersionInformation(c.master, dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), dtpContextID());
            itemOf(target)->setKARNPageItemData(data);
        }
        const dtpUpdateOptions options = dtpUpdateOptions::everything(false);
        const std::unique_ptr<dtpPageItemText> item = itemOf(target);
        EXPECT_TRUE(item->pickupGalleyRange(*itemOf(source), options, -1, -1));
        EXPECT_EQ(storyOf(target), std::string("Galley:Price: ") + c.shown + " end\\r");
        EXPECT_EQ(item->getUpdateOptions(), nullptr);
        EXPECT_EQ(item->getActionFlags(), 0u);
    }
}

// A filled template frame whose tag names no object: appended for the trail shoe, the copied
// tag shows the shoe's name and the galley frame records what it was filled for, also when
// there is nothing left to copy.
TEST_F(dtpPageItemTextGalleyTest, GalleyAppendBindsTheCopiedTagsToTheRequestsObject) {
    const UIDRef source = frameWith("Name: <KARNREF A=\"A-Name\" C=\"EN\" W=\"Main\"/>");
    dtpPlaceData request;
    request.context = dtpContextID(L"EN");
    request.appendItem(dtpKARNObjectRef(L"P-1002", L"Product"), dtpAttribID(), dtpPlaceData::OBJECT_TEXT);
    request.itemCursor = 0;
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "nothing to copy" : "the frame's text");
        const UIDRef target = galley();
        const std::unique_ptr<dtpPageItemText> item = itemOf(target);
        EXPECT_TRUE(item->appendAppliedContentFrom(*itemOf(empty ? frameWith("") : source), request, -1, -1));
        EXPECT_EQ(item->getKARNPageItemData().object, dtpKARNObjectRef(L"P-1002", L"Product"));
        EXPECT_EQ(item->getKARNPageItemData().templateContext.id, L"EN");
        EXPECT_EQ(storyOf(target), empty ? "Galley:\\r" : "Galley:Name: {Summit Lite trail shoe}\\r");
        EXPECT_EQ(item->getActionFlags(), 0u);
    }
}

// The source story "one\rtwo\rthree" in two threaded frames; its last index is that of the
// final paragraph end.
TEST_F(dtpPageItemTextGalleyTest, TheCopiedRangeStartsAtTheSourceFrameOrTheGivenRange) {
    std::string content = "one\rtwo\r";
    for (int line = 0; line < 30; ++line) content += "x\r";
    content += "three";
    const UIDRef first = frameWith(content, "", PMRect(10, 10, 300, 40));
    const UIDRef second = builder.TextFrame(0, PMRect(10, 300, 300, 700));
    ASSERT_TRUE(text.Thread({first, second})) << text.GetLastError();
    long secondStart = 0;
    long end = 0;
    long storyEnd = 0;
    itemOf(second)->getPageItemTextHelper()->getTextRange(secondStart, end, storyEnd);
    ASSERT_GE(secondStart, 8);

    const struct {
        const char* what;
        UIDRef source;
        long from;
        long to;
        std::string copied;
    } cases[] = {
        {"the first frame on", first, -1, -1, content},
        {"the second frame on", second, -1, -1, content.substr(static_cast<std::size_t>(secondStart))},
        {"a range", first, 4, 7, "two"},
        {"a start beyond the story", second, storyEnd + 3, storyEnd + 9,
         content.substr(static_cast<std::size_t>(secondStart))},
        {"an end before the start", first, 4, 2, content.substr(4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef target = frameWith("");
        EXPECT_TRUE(itemOf(target)->appendAppliedContentFrom(*itemOf(c.source), dtpPlaceData(), c.from, c.to));
        std::string expected;
        for (const char ch : c.copied) expected += ch == '\r' ? std::string("\\r") : std::string(1, ch);
        EXPECT_EQ(storyOf(target), expected + "\\r");
    }
}

TEST_F(dtpPageItemTextGalleyTest, WithoutTextOnEitherSideNothingIsCopied) {
    const UIDRef source = frameWith("text");
    const UIDRef target = galley();
    const UIDRef graphic = builder.Rectangle(0, PMRect(400, 10, 450, 60));
    dtpPageItemText bare;
    const dtpUpdateOptions options = dtpUpdateOptions::everything(false);

    EXPECT_FALSE(itemOf(target)->appendAppliedContentFrom(bare, dtpPlaceData(), -1, -1));
    EXPECT_FALSE(itemOf(target)->pickupGalleyRange(*inKARNLogicUtils::createPageItem(graphic), options, -1, -1));
    EXPECT_FALSE(bare.appendAppliedContentFrom(*itemOf(source), dtpPlaceData(), -1, -1));
    EXPECT_FALSE(bare.pickupGalleyRange(*itemOf(source), options, -1, -1));
    EXPECT_EQ(storyOf(target), "Galley:\\r");

    // An empty source range copies nothing and succeeds.
    EXPECT_TRUE(itemOf(target)->appendAppliedContentFrom(*itemOf(frameWith("")), dtpPlaceData(), -1, -1));
    EXPECT_EQ(storyOf(target), "Galley:\\r");
}

TEST_F(dtpPageItemTextGalleyTest, ACopyGoesIntoTextFramesOnly) {
    const UIDRef source = frameWith("copied");
    const UIDRef target = galley();
    const UIDRef graphic = builder.Rectangle(0, PMRect(400, 10, 450, 60));

    itemOf(source)->copyInto(*inKARNLogicUtils::createPageItem(graphic), 420, 20);
    itemOf(source)->copyInto(*itemOf(target), 12, 302);
    EXPECT_NE(storyOf(target).find("copied"), std::string::npos) << storyOf(target);
}

TEST_F(dtpPageItemTextGalleyTest, TheSmallOperationsOfAHostFrame) {
    const UIDRef frame = frameWith("text");
    const std::unique_ptr<dtpPageItemText> item = itemOf(frame);
    EXPECT_EQ(item->getPageItemType(), "TEXT");
    EXPECT_TRUE(item->canModify());
    const std::unique_ptr<dtpPageItemTextHelper> copy = item->createTextHelper();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), item->getPageItemTextHelper());
    EXPECT_EQ(copy->getText(0, 4, false), L"text");
    item->setFillColour(L"Black", 30);
    EXPECT_EQ(Query<IGraphicStyle>(frame)->GetFillTint(), PMReal(30));

    dtpPageItemText bare;
    EXPECT_FALSE(bare.canModify());
    EXPECT_FALSE(bare.createTextHelper());
    bare.setFillColour(L"Red", 50);
}

}  // namespace dtppageitemtextgalleytest
