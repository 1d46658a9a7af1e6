// New graphic frames and inline graphics: the settings a frame is made from, the frame made
// once and only where it may go, inline frames and inline copies that take exactly one anchor
// character and the paragraph style of their source's place, the adapters handed out, the
// generic item that takes them over, and what a missing or failing host piece leaves.

#include "indesign/logicCode/inKARNPageItemAssetNewHelper.h"

#include "generic/dtpDocument.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemAssetNew.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemText.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/HostObject.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/IHierarchy.h"
#include "host/text/IInlineData.h"
#include "host/text/ITextModel.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemAssetHelper.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/NewFrameFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace inkarnpageitemassetnewhelpertest {

using logictest::NewFrameFixture;
using ::testing::HasSubstr;

namespace {

// The methods here read text, anchors and command records back from the host's own objects, so a
// test can check what is in the document and not only what the helper answers.
class inKARNPageItemAssetNewHelperTest : public NewFrameFixture<inKARNPageItemAssetNewHelper> {
protected:
    // A text frame on the page with the text, as a generic text item.
    std::unique_ptr<dtpPageItem> textItem(const std::string& content, const PMRect& rect = PMRect(20, 100, 300, 200)) {
        // The builder keeps its failure as a text, and the check below reports it here. The check
        // isn't fatal, so a failed build still runs on into the test.
        const UIDRef frame = text.TextFrame(0, rect, content);
        EXPECT_EQ(text.GetLastError(), "");
        return inKARNLogicUtils::createPageItem(frame);
    }
    // Only a view: the unique_ptr keeps ownership, and the result is null when the item isn't a
    // text item.
    static const dtpPageItemText* asText(const std::unique_ptr<dtpPageItem>& item) {
        return dynamic_cast<const dtpPageItemText*>(item.get());
    }
    // The item must be a text item, because the result of the cast is used here without a null
    // check.
    static UIDRef storyOf(const std::unique_ptr<dtpPageItem>& item) {
        InterfacePtr<ITextModel> model(asText(item)->getPageItemTextHelper()->getTextModel());
        return ::GetUIDRef(model.get());
    }
    // Counts exact names among the records the processor holds at that moment. A test that wants
    // only its own commands calls ClearRecords() first.
    int processed(const std::string& name) {
        int count = 0;
        for (const CommandRecord& record : processor().GetProcessedCommands())
            if (record.name == name) ++count;
        return count;
    }
    // Reads the whole story with its closing return, so a frame made from "ab" gives "ab\r". A
    // missing model gives "?", which makes a comparison fail instead of crashing.
    static std::u32string textOf(const UIDRef& story) {
        InterfacePtr<ITextModel> model = Query<ITextModel>(story);
        return model ? model->GetText(0, model->TotalLength()) : U"?";
    }
    // U+FFFC is the object replacement character, which holds the place of an inline item in the
    // text. Each anchored item therefore counts as one, and a story without a model counts as 0.
    static long anchors(const UIDRef& story) {
        const std::u32string characters = textOf(story);
        return std::count(characters.begin(), characters.end(), U'\uFFFC');
    }
    // The text index the item is anchored at; -1 when it is not anchored.
    static TextIndex anchorOf(const UIDRef& item) {
        InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(item);
        if (!hierarchy) return -1;
        // The index is kept on the item's parent in the hierarchy and not on the item itself,
        // hence the detour over the parent's UID in the same database.
        InterfacePtr<IInlineData> inlineData = Query<IInlineData>(item.GetDataBase(), hierarchy->GetParentUID());
        return inlineData ? inlineData->GetTextIndex() : -1;
    }

};

}  // namespace

TEST_F(inKARNPageItemAssetNewHelperTest, CreatesTheGraphicFrameOnceWhereAndOnWhichLayerItWasTold) {
    auto helper = located(L"Layer 1");
    // Adapters exist only over a finished frame, so both are null until create() has succeeded.
    EXPECT_EQ(helper->getPageItemHelper(), nullptr);
    EXPECT_EQ(helper->getPageItemAssetHelper(), nullptr);
    // Counted first because only the growth by one matters, whatever the layer already holds.
    const int32_t before = itemsOn("Layer 1");

    ASSERT_TRUE(helper->create());
    const UIDRef frame = helper->getFrame();
    EXPECT_EQ(onPage(frame), PMRect(10, 10, 110, 60));
    EXPECT_EQ(inKARNPageItemHelper::getLayerName(frame), L"Layer 1");
    EXPECT_TRUE(inKARNPageItemHelper(frame).isAssetItem());

    // Asked again it makes nothing more.
    EXPECT_TRUE(helper->create());
    EXPECT_EQ(helper->getFrame(), frame);
    EXPECT_EQ(itemsOn("Layer 1"), before + 1);

    // Each call hands out a new adapter over the same frame.
    std::unique_ptr<dtpPageItemHelper> first(helper->getPageItemHelper());
    // The caller owns each adapter. Both are kept alive together because a freed first one could
    // have its address reused, and the comparison of pointers would then prove nothing.
    std::unique_ptr<dtpPageItemHelper> second(helper->getPageItemHelper());
    std::unique_ptr<dtpPageItemAssetHelper> asset(helper->getPageItemAssetHelper());
    std::unique_ptr<dtpPageItemAssetHelper> asset2(helper->getPageItemAssetHelper());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->getFrameUIDRef(), frame);
    EXPECT_EQ(second->getFrameUIDRef(), frame);
    // The cast shows that the host's own class was handed out, and it gives access to the frame
    // the adapter stands on.
    const auto* hostAsset = dynamic_cast<const inKARNPageItemAssetHelper*>(asset.get());
    ASSERT_NE(hostAsset, nullptr);
    ASSERT_NE(asset2, nullptr);
    EXPECT_NE(asset.get(), asset2.get());
    EXPECT_EQ(hostAsset->getFrameUIDRef(), frame);
}

TEST_F(inKARNPageItemAssetNewHelperTest, ANoSizeLocationIsReportedOnceAndGrownTo18Points) {
    auto helper = std::make_unique<inKARNPageItemAssetNewHelper>();
    auto doc = document();
    // The settings are made one by one here so that the setLocation() call below is the only one
    // whose log is captured.
    ASSERT_TRUE(helper->setDocument(*doc));
    ASSERT_TRUE(helper->setLayer(L"Layer 1", false));
    // Right on the left edge, bottom above the top.
    const std::string log = loggedWhile([&] {
        // The width is 10 - 10 = 0 and the height 30 - 40 = -10. The call still answers true: the
        // message is a report, not a refusal.
        EXPECT_TRUE(
            helper->setLocation(dtpLocation{page.Left() + 10, page.Top() + 40}, page.Left() + 10, page.Top() + 30));
    });
    const std::string message = "inKARNPageItemAssetNewHelper::setLocation size is 0";
    // This has to be fatal: without a hit, npos + 1 in the next check would wrap to 0 and search
    // from the start again.
    ASSERT_NE(log.find(message), std::string::npos) << log;
    // The search goes on one character behind the first hit. Finding nothing there means that the
    // bad width and the bad height share a single message.
    EXPECT_EQ(log.find(message, log.find(message) + 1), std::string::npos) << log;
    ASSERT_TRUE(helper->create());
    // Left and top stay, and each side becomes 18 points long: 10 + 18 = 28 and 40 + 18 = 58.
    EXPECT_EQ(onPage(helper->getFrame()), PMRect(10, 40, 28, 58));
}

TEST_F(inKARNPageItemAssetNewHelperTest, CreatesNothingWithoutItsSettingsOrOnALayerItMayNotUse) {
    // Both counts are taken before the first case and compared after the last, so a frame left
    // behind on these layers by any refused creation shows up.
    const int32_t before = itemsOn("Layer 1");
    const int32_t lockedBefore = itemsOn("Locked");
    auto doc = document();
    {
        SCOPED_TRACE("no location");
        inKARNPageItemAssetNewHelper helper;
        helper.setDocument(*doc);
        helper.setLayer(L"Layer 1", true);
        // With a null item the call answers whether a location is already known. None is here, so
        // it is false.
        EXPECT_FALSE(helper.setLocation(nullptr));
        EXPECT_FALSE(helper.create());
        EXPECT_EQ(helper.getPageItemHelper(), nullptr);
    }
    {
        SCOPED_TRACE("no layer");
        auto helper = located(L"");
        // The same null call answers true here, because the location set before it stands. The
        // refusal that follows is therefore not about the place.
        EXPECT_TRUE(helper->setLocation(nullptr));
        EXPECT_FALSE(helper->create());
    }
    {
        SCOPED_TRACE("no document");
        inKARNPageItemAssetNewHelper helper;
        helper.setLocation(dtpLocation{page.Left() + 10, page.Top() + 10}, page.Left() + 50, page.Top() + 50);
        helper.setLayer(L"Layer 1", false);
        EXPECT_FALSE(helper.create());
    }
    {
        SCOPED_TRACE("a document of no host adapter");
        inKARNPageItemAssetNewHelper helper;
        dtpDocument none(nullptr);
        // The expectation sits inside the lambda so that the call runs while the log is captured.
        // The log must name the missing adapter.
        const std::string log = loggedWhile([&] { EXPECT_FALSE(helper.setDocument(none)); });
        EXPECT_THAT(log, HasSubstr("docHelper"));
    }
    {
        SCOPED_TRACE("on no spread");
        auto helper = located(L"Layer 1");
        // Replaces the location set before with one 100 points wide and 50 high, far to the left
        // of the page. Its size is fine, so only the place can be the reason for the refusal.
        helper->setLocation(dtpLocation{page.Left() - 100000, page.Top()}, page.Left() - 99900, page.Top() + 50);
        EXPECT_FALSE(helper->create());
    }
    {
        SCOPED_TRACE("a missing layer that may not be made");
        auto helper = located(L"New", false);
        EXPECT_FALSE(helper->create());
        // A refused creation must not leave the layer behind either.
        EXPECT_FALSE(builder.GetLayer("New").IsValid());
    }
    {
        SCOPED_TRACE("a locked layer");
        auto helper = located(L"Locked");
        EXPECT_FALSE(helper->create());
        // The asset adapter follows the same rule as the page item adapter: no frame, no adapter.
        EXPECT_EQ(helper->getPageItemAssetHelper(), nullptr);
    }
    EXPECT_EQ(itemsOn("Layer 1"), before);
    EXPECT_EQ(itemsOn("Locked"), lockedBefore);

    // The counterpart of the missing layer above: the same name succeeds once the layer may be
    // made, so the flag alone decides.
    auto allowed = located(L"New", true);
    ASSERT_TRUE(allowed->create());
    EXPECT_EQ(inKARNPageItemHelper::getLayerName(allowed->getFrame()), L"New");
}

TEST_F(inKARNPageItemAssetNewHelperTest, AFailedCreationLeavesNoFrameAndMayBeRetried) {
    auto helper = located(L"Layer 1");
    // Only the next command of this kind fails, which is why the second create() can go through
    // with the same helper and settings.
    processor().FailNextCommand(kNewPageItemCmdBoss, kFailure, PMString("no frames today"));
    loggedWhile([&] { EXPECT_FALSE(helper->create()); });
    // The failure would otherwise still stand in the global error code while the retry runs.
    ErrorUtils::ResetGlobalErrorCode();
    EXPECT_EQ(helper->getPageItemHelper(), nullptr);
    EXPECT_TRUE(helper->create());
}

// Like an existing text frame: its bounds, layer and document.
TEST_F(inKARNPageItemAssetNewHelperTest, TakesItsSettingsFromAnExistingTextFrame) {
    std::unique_ptr<dtpPageItem> item = textItem("old", PMRect(15, 25, 115, 75));
    ASSERT_NE(asText(item), nullptr);
    double left = 0, top = 0, right = 0, bottom = 0;
    // The item's own answer decides which branch is checked: setLocation() must succeed exactly
    // when the text frame can tell its bounds.
    const bool known = item->getLocation(left, top, right, bottom, true, false);
    inKARNPageItemAssetNewHelper like;
    EXPECT_EQ(like.setLocation(asText(item)), known);
    // Passing null afterwards neither clears nor changes what was taken over. It repeats the
    // earlier answer.
    EXPECT_EQ(like.setLocation(nullptr), known);
    if (known) {
        // Neither setDocument() nor setLayer() was called, so a successful creation shows that
        // both came from the text frame.
        ASSERT_TRUE(like.create());
        EXPECT_EQ(onPage(like.getFrame()), PMRect(15, 25, 115, 75));
        EXPECT_EQ(inKARNPageItemHelper::getLayerName(like.getFrame()), L"Layer 1");
    } else {
        EXPECT_FALSE(like.create());
    }
}

TEST_F(inKARNPageItemAssetNewHelperTest, AnInlineFrameTakesExactlyOneAnchorCharacterAtThePosition) {
    std::unique_ptr<dtpPageItem> item = textItem("ab");
    const UIDRef story = storyOf(item);
    inKARNPageItemAssetNewHelper helper;
    // The cast gives the null pointer the type of a text item. The refusal leaves the helper
    // usable, as the next call with the same helper shows.
    EXPECT_FALSE(helper.createInline(static_cast<const dtpPageItemText*>(nullptr), 1, 30, 20));
    ASSERT_TRUE(helper.createInline(asText(item), 1, 30, 20));
    // Position 1 lies between "a" and "b". The story grows from three characters to four, and the
    // closing return stays last.
    EXPECT_EQ(textOf(story), U"a\uFFFCb\r");
    EXPECT_EQ(anchorOf(helper.getFrame()), 1);
    // Only the size is compared, since the place of an inline frame follows from the text around
    // its anchor.
    const PMRect bounds = inKARNPageItemHelper::getLocation(helper.getFrame());
    EXPECT_DOUBLE_EQ(bounds.Width(), 30);
    EXPECT_DOUBLE_EQ(bounds.Height(), 20);
    EXPECT_TRUE(inKARNPageItemHelper(helper.getFrame()).isAssetItem());
    std::unique_ptr<dtpPageItemHelper> adapter(helper.getPageItemHelper());
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->getFrameUIDRef(), helper.getFrame());

    // Once made, every creation answers true and makes nothing more.
    EXPECT_TRUE(helper.createInline(asText(item), 0, 30, 20));
    // The source offered is the helper's own frame. If it were copied, the count of anchors below
    // would be 2.
    EXPECT_TRUE(helper.makeInline(asText(item), 0, dtpPageItemIDData(helper.getFrame())));
    // No location was ever set on this helper, so the frame it already has must be enough for the
    // answer true.
    EXPECT_TRUE(helper.create());
    EXPECT_EQ(anchors(story), 1);
}

TEST_F(inKARNPageItemAssetNewHelperTest, InlineGraphicsAreRefusedOnceALocationIsSet) {
    std::unique_ptr<dtpPageItem> item = textItem("ab");
    const UIDRef source = builder.Rectangle(0, PMRect(300, 300, 340, 330));
    // A helper with a location is meant for a frame on the page, while an inline graphic gets its
    // place from its anchor. The two ways exclude each other.
    auto helper = located(L"Layer 1");
    EXPECT_FALSE(helper->createInline(asText(item), 1, 30, 20));
    EXPECT_FALSE(helper->makeInline(asText(item), 1, dtpPageItemIDData(source)));
    // The refusal has to come before the text is touched, otherwise an anchor character without an
    // item would remain.
    EXPECT_EQ(anchors(storyOf(item)), 0);
    EXPECT_EQ(helper->getPageItemHelper(), nullptr);
}

TEST_F(inKARNPageItemAssetNewHelperTest, AnUnanchoredSourceIsCopiedInlineWithoutAStyle) {
    const UIDRef body = text.ParagraphStyle("Body");
    std::unique_ptr<dtpPageItem> item = textItem("ab");
    const UIDRef story = storyOf(item);
    // The range 0 to 3 covers "ab" and the closing return, so the target has a style of its own
    // that a wrong step could replace.
    ASSERT_TRUE(text.ApplyParagraphStyle(story, 0, 3, body));
    const UIDRef source = builder.Rectangle(0, PMRect(300, 300, 340, 330));
    EXPECT_EQ(inKARNPageItemAssetNewHelper::getSrcParaStyle(dtpPageItemIDData(source)), PMString());

    inKARNPageItemAssetNewHelper helper;
    // Whatever the setup recorded, its own styling included, must not reach the loop at the end.
    processor().ClearRecords();
    // Position 2 is behind "b" and before the closing return. A failing ASSERT inside the lambda
    // leaves only the lambda, and the test goes on after it.
    loggedWhile([&] { ASSERT_TRUE(helper.makeInline(asText(item), 2, dtpPageItemIDData(source))); });
    const UIDRef copy = helper.getFrame();
    EXPECT_NE(copy, source);
    EXPECT_EQ(anchorOf(copy), 2);
    // The source is copied, not moved into the text: it still has no anchor.
    EXPECT_EQ(anchorOf(source), -1);
    EXPECT_EQ(textOf(story), U"ab\uFFFC\r");
    const PMRect bounds = inKARNPageItemHelper::getLocation(copy);
    // The size is that of the source: 340 - 300 = 40 wide and 330 - 300 = 30 high.
    EXPECT_DOUBLE_EQ(bounds.Width(), 40);
    EXPECT_DOUBLE_EQ(bounds.Height(), 30);
    // No style was applied: the text keeps its own.
    for (const CommandRecord& record : processor().GetProcessedCommands()) {
        // Looks for a part of the name, so any command with "Style" in it counts.
        EXPECT_EQ(record.name.find("Style"), std::string::npos) << record.name;
    }
}

TEST_F(inKARNPageItemAssetNewHelperTest, AnAnchoredSourceGivesItsParagraphStyleToTheCopysPlace) {
    const UIDRef caption = text.ParagraphStyle("Caption");
    std::unique_ptr<dtpPageItem> holder = textItem("x\uFFFCy", PMRect(20, 300, 300, 400));
    const UIDRef holderStory = storyOf(holder);
    ASSERT_TRUE(text.ApplyParagraphStyle(holderStory, 0, 3, caption));
    // The text already holds an anchor character at index 1, between "x" and "y", and the item is
    // attached to that one.
    const UIDRef source = inlineAt(holderStory, 1, PMRect(0, 0, 12, 8));
    EXPECT_EQ(inKARNPageItemAssetNewHelper::getSrcParaStyle(dtpPageItemIDData(source)), PMString("Caption"));

    std::unique_ptr<dtpPageItem> item = textItem("ab");
    inKARNPageItemAssetNewHelper helper;
    ASSERT_TRUE(helper.makeInline(asText(item), 0, dtpPageItemIDData(source)));
    EXPECT_EQ(anchorOf(helper.getFrame()), 0);
    EXPECT_EQ(anchors(storyOf(item)), 1);
    // Reads the style through the copy's own anchor, so the name can only come from the paragraph
    // in the target text.
    EXPECT_EQ(inKARNPageItemAssetNewHelper::getSrcParaStyle(dtpPageItemIDData(helper.getFrame())),
              PMString("Caption"));
    // The source stays where it was.
    EXPECT_EQ(anchorOf(source), 1);
}

// One case per family of host operations: what is missing is named, nothing is made and no
// anchor character is left behind.
TEST_F(inKARNPageItemAssetNewHelperTest, MissingOrFailingHostPiecesMakeNothing) {
    // The cases share this one story, so an anchor left by any of them spoils the comparison of
    // the text further down.
    std::unique_ptr<dtpPageItem> item = textItem("ab");
    const UIDRef story = storyOf(item);
    const UIDRef source = builder.Rectangle(0, PMRect(300, 300, 340, 330));
    {
        SCOPED_TRACE("the inline change fails");
        inKARNPageItemAssetNewHelper helper;
        // The frame already exists when this command runs, so the helper has to undo its own work,
        // which the count of "Delete" confirms. Clearing the records afterwards leaves the planned
        // failure in place.
        processor().FailNextCommand(kChangeILGCmdBoss, kFailure, PMString("no inlines today"));
        processor().ClearRecords();
        loggedWhile([&] { EXPECT_FALSE(helper.createInline(asText(item), 1, 30, 20)); });
        ErrorUtils::ResetGlobalErrorCode();
        EXPECT_EQ(helper.getPageItemHelper(), nullptr);
        // The frame made for it goes again.
        EXPECT_EQ(processed("Delete"), 1);
    }
    {
        SCOPED_TRACE("no inline change command");
        inKARNPageItemAssetNewHelper helper;
        // Here the command can't even be made, unlike above, where it is made and then fails. The
        // log must name it.
        processor().RefuseNextCreation(kChangeILGCmdBoss);
        const std::string log = loggedWhile([&] { EXPECT_FALSE(helper.createInline(asText(item), 1, 30, 20)); });
        EXPECT_THAT(log, HasSubstr("changeILGCmd"));
    }
    {
        SCOPED_TRACE("the copy fails");
        inKARNPageItemAssetNewHelper helper;
        // The copy comes before any anchor, so its failure must leave both the text and the helper
        // empty-handed.
        processor().FailNextCommand(kCopyToDocumentCmdBoss, kFailure, PMString("no copies today"));
        loggedWhile([&] { EXPECT_FALSE(helper.makeInline(asText(item), 1, dtpPageItemIDData(source))); });
        ErrorUtils::ResetGlobalErrorCode();
    }
    {
        SCOPED_TRACE("no copy command");
        inKARNPageItemAssetNewHelper helper;
        processor().RefuseNextCreation(kCopyToDocumentCmdBoss);
        const std::string log =
            loggedWhile([&] { EXPECT_FALSE(helper.makeInline(asText(item), 1, dtpPageItemIDData(source))); });
        EXPECT_THAT(log, HasSubstr("copyCmd"));
    }
    {
        SCOPED_TRACE("a source whose hierarchy is hidden");
        // The interface stays hidden for the rest of the test, so a case that needs the source has
        // to stand before this one.
        db()->GetObject(source.GetUID())->HideInterface(IID_IHIERARCHY);
        std::string log;
        log = loggedWhile([&] {
            EXPECT_EQ(inKARNPageItemAssetNewHelper::getSrcParaStyle(dtpPageItemIDData(source)), PMString());
        });
        EXPECT_THAT(log, HasSubstr("itemHier"));
    }
    // Sums up the cases so far and has to come before the story's commands are hidden.
    EXPECT_EQ(textOf(story), U"ab\r");
    {
        SCOPED_TRACE("no text model commands");
        // Hides only the commands. The text model itself stays readable, which the check of the
        // text below relies on.
        db()->GetObject(story.GetUID())->HideInterface(IID_ITEXTMODELCMDS);
        inKARNPageItemAssetNewHelper helper;
        const std::string log = loggedWhile([&] { EXPECT_FALSE(helper.createInline(asText(item), 1, 30, 20)); });
        EXPECT_THAT(log, HasSubstr("textModelCmds"));
        EXPECT_EQ(textOf(story), U"ab\r");
    }
}

TEST_F(inKARNPageItemAssetNewHelperTest, TheGenericItemTakesOverTheNewFramesAdapters) {
    std::unique_ptr<dtpPageItemAssetNew> item = dtpPageFactory::createAssetPageItem();
    ASSERT_NE(item, nullptr);
    EXPECT_NE(dynamic_cast<inKARNPageItemAssetNewHelper*>(item->getPageItemAssetNewHelper()), nullptr);
    EXPECT_EQ(item->getPageItemHelper(), nullptr);
    EXPECT_EQ(item->getPageItemAssetHelper(), nullptr);
    // The generic item passes the call on, so it refuses as long as document, location and layer
    // are unset.
    EXPECT_FALSE(item->create());

    auto doc = document();
    EXPECT_TRUE(item->setDocument(*doc));
    EXPECT_TRUE(item->setLocation(dtpLocation{page.Left() + 10, page.Top() + 10}, page.Left() + 110, page.Top() + 60));
    EXPECT_TRUE(item->setLayer(L"Layer 1", false));
    ASSERT_TRUE(item->create());
    ASSERT_NE(item->getPageItemHelper(), nullptr);
    ASSERT_NE(item->getPageItemAssetHelper(), nullptr);
    EXPECT_EQ(item->getLayerName(), L"Layer 1");
    EXPECT_EQ(onPage(item->getPageItemHelper()->getFrameUIDRef()), PMRect(10, 10, 110, 60));
    // The item keeps one adapter and returns it again, unlike the host helper, which makes a new
    // one for each call. A second create() must not exchange it, or pointers fetched earlier would
    // no longer match.
    dtpPageItemHelper* adapter = item->getPageItemHelper();
    EXPECT_TRUE(item->create());
    EXPECT_EQ(item->getPageItemHelper(), adapter);

    // Without a new-frame adapter every operation answers false.
    dtpPageItemAssetNew bare(nullptr);
    // The arguments would do for a real frame, so only the absent adapter can cause the refusals.
    EXPECT_FALSE(bare.setLocation(dtpLocation{0, 0}, 10, 10));
    EXPECT_FALSE(bare.setLocation(nullptr));
    EXPECT_FALSE(bare.setLayer(L"Layer 1", false));
    EXPECT_FALSE(bare.setDocument(*doc));
    EXPECT_FALSE(bare.create());
}

}  // namespace inkarnpageitemassetnewhelpertest
