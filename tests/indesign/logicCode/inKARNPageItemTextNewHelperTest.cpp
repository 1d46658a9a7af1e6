// New text frames: the settings a frame is made from, the frame made once, the layers it may
// go on, the adapters handed out; the generic item that takes them over; and the error frame
// that lists the log's errors on a document.

#include "indesign/logicCode/inKARNPageItemTextNewHelper.h"

#include "generic/dtpDocument.h"
#include "generic/dtpLog.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemTextNew.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/HostObject.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/DocumentIDs.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/NewFrameFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace inkarnpageitemtextnewhelpertest {

using logictest::NewFrameFixture;

namespace {

// Makes text frames through the new-frame helper and reads back where they landed, on which layer
// and with what text. Most tests take a helper from located(), already given its document, place
// and layer, then call create() and only after that ask for the frame and its adapters. The same
// steps are repeated through the generic item, which passes its settings on to such a helper. The
// error frame tests fill the shared log's message list first, have the frame made from it, and
// compare a text dump of the first page.
class inKARNPageItemTextNewHelperTest : public NewFrameFixture<inKARNPageItemTextNewHelper> {};

}  // namespace

TEST_F(inKARNPageItemTextNewHelperTest, CreatesTheFrameOnceWhereAndOnWhichLayerItWasTold) {
    auto helper = located(L"Layer 1");
    // Both adapters belong to the created frame, so the getters answer null until create() has
    // succeeded.
    EXPECT_EQ(helper->getPageItemHelper(), nullptr);
    EXPECT_EQ(helper->getPageItemTextHelper(), nullptr);
    // Counted before creation, so that the check after the second create() can demand exactly one
    // item more.
    const int32_t before = itemsOn("Layer 1");

    ASSERT_TRUE(helper->create());
    const UIDRef frame = helper->getFrame();
    EXPECT_EQ(onPage(frame), PMRect(10, 10, 110, 60));
    EXPECT_EQ(inKARNPageItemHelper::getLayerName(frame), L"Layer 1");

    // Asked again it makes nothing more.
    EXPECT_TRUE(helper->create());
    // The helper remembers its frame: a repeated create() answers true and keeps the same
    // reference.
    EXPECT_EQ(helper->getFrame(), frame);
    EXPECT_EQ(itemsOn("Layer 1"), before + 1);

    // The caller owns what these two getters return, so each result goes straight into a
    // unique_ptr.
    std::unique_ptr<dtpPageItemHelper> item(helper->getPageItemHelper());
    std::unique_ptr<dtpPageItemTextHelper> textHelper(helper->getPageItemTextHelper());
    ASSERT_NE(item, nullptr);
    ASSERT_NE(textHelper, nullptr);
    EXPECT_EQ(item->getFrameUIDRef(), frame);
    EXPECT_TRUE(textHelper->insertText(L"new", 0, true));
    // The story's closing return follows the inserted text. The dump writes it as a backslash and
    // an r, hence the doubled backslash in the literal.
    EXPECT_EQ(docfixture::FrameText(frame), "new\\r");
}

TEST_F(inKARNPageItemTextNewHelperTest, ANoSizeLocationIsReportedAndGrownTo18Points) {
    auto helper = std::make_unique<inKARNPageItemTextNewHelper>();
    auto doc = document();
    ASSERT_TRUE(helper->setDocument(*doc));
    ASSERT_TRUE(helper->setLayer(L"Layer 1", false));
    // Right on the left edge, bottom above the top.
    const std::string log = loggedWhile([&] {
        // Width is 10 - 10 = 0 and height is 30 - 40 = -10. The location is still accepted: the
        // top left corner stays and each side becomes 18, which gives right 10 + 18 = 28 and
        // bottom 40 + 18 = 58.
        EXPECT_TRUE(
            helper->setLocation(dtpLocation{page.Left() + 10, page.Top() + 40}, page.Left() + 10, page.Top() + 30));
    });
    EXPECT_NE(log.find("inKARNPageItemTextNewHelper::setLocation size is 0"), std::string::npos) << log;
    ASSERT_TRUE(helper->create());
    EXPECT_EQ(onPage(helper->getFrame()), PMRect(10, 40, 28, 58));
}

TEST_F(inKARNPageItemTextNewHelperTest, CreatesNothingWithoutItsSettings) {
    const int32_t before = itemsOn("Layer 1");
    auto doc = document();
    {
        SCOPED_TRACE("no location");
        inKARNPageItemTextNewHelper helper;
        helper.setDocument(*doc);
        helper.setLayer(L"Layer 1", true);
        // A null item brings no location of its own. The answer tells whether the helper already
        // has one, and this helper has none.
        EXPECT_FALSE(helper.setLocation(nullptr));
        EXPECT_FALSE(helper.create());
    }
    {
        SCOPED_TRACE("no layer");
        auto helper = located(L"");
        // Here located() has set a place before, so the same null call answers true and only the
        // layer is left to stop create().
        EXPECT_TRUE(helper->setLocation(nullptr));
        EXPECT_FALSE(helper->create());
    }
    {
        SCOPED_TRACE("no document");
        inKARNPageItemTextNewHelper helper;
        // Location and layer can be given before a document; the lack of the document shows only
        // when create() is called.
        helper.setLocation(dtpLocation{page.Left() + 10, page.Top() + 10}, page.Left() + 50, page.Top() + 50);
        helper.setLayer(L"Layer 1", false);
        EXPECT_FALSE(helper.create());
    }
    {
        SCOPED_TRACE("a document of no host adapter");
        inKARNPageItemTextNewHelper helper;
        // The generic document wraps a null adapter, so there is no host document to take from it.
        // setDocument() refuses it and names the missing piece in the log.
        dtpDocument none(nullptr);
        const std::string log = loggedWhile([&] { EXPECT_FALSE(helper.setDocument(none)); });
        EXPECT_NE(log.find("docHelper"), std::string::npos) << log;
    }
    {
        SCOPED_TRACE("on no spread");
        auto helper = located(L"Layer 1");
        // Replaces the place that located() gave. The rectangle is 100 wide and 50 high, so its
        // size is fine; it lies 100000 points left of the page, where no spread can be found.
        helper->setLocation(dtpLocation{page.Left() - 100000, page.Top()}, page.Left() - 99900, page.Top() + 50);
        EXPECT_FALSE(helper->create());
    }
    // One count for all the blocks above: none of the refused attempts may leave an item behind.
    EXPECT_EQ(itemsOn("Layer 1"), before);
}

TEST_F(inKARNPageItemTextNewHelperTest, AMissingLayerIsMadeOnlyWhenAllowed) {
    // The second argument tells whether a missing layer may be made. With false the creation
    // fails, and the layer must not appear as a side effect either.
    auto refused = located(L"New", false);
    EXPECT_FALSE(refused->create());
    EXPECT_FALSE(builder.GetLayer("New").IsValid());

    auto allowed = located(L"New", true);
    ASSERT_TRUE(allowed->create());
    EXPECT_TRUE(builder.GetLayer("New").IsValid());
    EXPECT_EQ(inKARNPageItemHelper::getLayerName(allowed->getFrame()), L"New");
}

TEST_F(inKARNPageItemTextNewHelperTest, NothingIsMadeOnALockedLayer) {
    const int32_t before = itemsOn("Locked");
    auto helper = located(L"Locked");
    // The layer exists and the place is good, so the lock alone makes create() fail.
    EXPECT_FALSE(helper->create());
    EXPECT_EQ(helper->getPageItemTextHelper(), nullptr);
    EXPECT_EQ(itemsOn("Locked"), before);
}

TEST_F(inKARNPageItemTextNewHelperTest, AFailedCreationLeavesNoFrameAndMayBeRetried) {
    auto helper = located(L"Layer 1");
    // Arms a single failure for the command that makes page items. Only the first create() meets
    // it, so the second one can succeed on the same helper.
    processor().FailNextCommand(kNewPageItemCmdBoss, kFailure, PMString("no frames today"));
    const std::string log = loggedWhile([&] { EXPECT_FALSE(helper->create()); });
    // The failed command leaves the global error code set. It is cleared here so that the retry
    // does not start under the old error.
    ErrorUtils::ResetGlobalErrorCode();
    // The failed attempt must not be remembered as a frame, or the next create() would take it for
    // done and make nothing.
    EXPECT_EQ(helper->getPageItemHelper(), nullptr);
    EXPECT_TRUE(helper->create());
}

// Like an existing text frame: its bounds, layer and document, or its bounds on its spread
// layer.
TEST_F(inKARNPageItemTextNewHelperTest, TakesItsSettingsFromAnExistingFrame) {
    const UIDRef existing = text.TextFrame(0, PMRect(15, 25, 115, 75), "old");
    // The builder collects its errors as text. An empty text means the frame was really built, so
    // later failures are not due to the setup.
    ASSERT_EQ(text.GetLastError(), "");
    std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(existing);
    // The factory returns the general item type, while setLocation() and createFrom() take a text
    // item.
    const auto* textItem = dynamic_cast<const dtpPageItemText*>(item.get());
    ASSERT_NE(textItem, nullptr);

    // Its bounds come from the generic item, which may not know them yet; then there is no
    // place for the frame and nothing is located.
    double left = 0, top = 0, right = 0, bottom = 0;
    // The test accepts both outcomes and uses this answer as the expected one below.
    const bool known = item->getLocation(left, top, right, bottom, true, false);
    inKARNPageItemTextNewHelper like;
    // One call takes over the document and the layer along with the bounds: create() works below
    // although neither was set on this helper.
    EXPECT_EQ(like.setLocation(textItem), known);
    EXPECT_EQ(like.setLocation(nullptr), known);
    if (known) {
        ASSERT_TRUE(like.create());
        EXPECT_EQ(onPage(like.getFrame()), PMRect(15, 25, 115, 75));
        EXPECT_EQ(inKARNPageItemHelper::getLayerName(like.getFrame()), L"Layer 1");
    } else {
        EXPECT_FALSE(like.create());
    }

    inKARNPageItemTextNewHelper from;
    EXPECT_FALSE(from.createFrom(nullptr));
    // Takes the settings and creates in one step. It has to succeed even when the generic item
    // does not know its bounds and setLocation() above answered false.
    ASSERT_TRUE(from.createFrom(textItem));
    EXPECT_EQ(onPage(from.getFrame()), PMRect(15, 25, 115, 75));
    EXPECT_TRUE(from.createFrom(textItem));
}

TEST_F(inKARNPageItemTextNewHelperTest, TheGenericItemTakesOverTheNewFramesAdapters) {
    std::unique_ptr<dtpPageItemTextNew> item = dtpPageFactory::createTextPageItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getPageItemHelper(), nullptr);
    EXPECT_EQ(item->getPageItemTextHelper(), nullptr);
    // The item has its new-frame adapter but no settings yet, so create() fails and both getters
    // stay null.
    EXPECT_FALSE(item->create());

    auto doc = document();
    EXPECT_TRUE(item->setDocument(*doc));
    EXPECT_TRUE(item->setLocation(dtpLocation{page.Left() + 10, page.Top() + 10}, page.Left() + 110, page.Top() + 60));
    EXPECT_TRUE(item->setLayer(L"Layer 1", false));
    ASSERT_TRUE(item->create());
    // Unlike the helper's own getters, the item keeps its adapters: the pointers are used here
    // without taking them over and can be asked for repeatedly.
    ASSERT_NE(item->getPageItemHelper(), nullptr);
    ASSERT_NE(item->getPageItemTextHelper(), nullptr);
    EXPECT_EQ(item->getLayerName(), L"Layer 1");
    EXPECT_TRUE(item->getPageItemTextHelper()->insertText(L"made", 0, true));
    EXPECT_EQ(docfixture::FrameText(item->getPageItemHelper()->getFrameUIDRef()), "made\\r");

    // Without a new-frame adapter every operation answers false.
    dtpPageItemTextNew bare(nullptr);
    EXPECT_FALSE(bare.setLayer(L"Layer 1", false));
    EXPECT_FALSE(bare.setDocument(*doc));
    EXPECT_FALSE(bare.create());
}

class inKARNErrorFrameTest : public inKARNPageItemTextNewHelperTest {
protected:
    // The log is one shared instance. Without the reset, the messages collected here would show up
    // in the error frames of later tests.
    void TearDown() override { dtpLog::resetInstance(); }

    // Appends straight to the list that the error frame is made from, so a test decides the level,
    // text and order of each entry.
    static void collect(dtpLog::LogLevel level, const wchar_t* text) {
        dtpLog::it().monitoredMessages.push_back({level, text});
    }

    // The text frames on the first page, with their layer and page-relative bounds.
    std::string frames() const { return docfixture::DumpPage(db(), 0, docfixture::WithFrameText()); }
};

TEST_F(inKARNErrorFrameTest, WithoutErrorsTheFrameIsEmpty) {
    // Tests run earlier in the same process may have logged errors, so the list is emptied before
    // the frame is made.
    dtpLog::resetInstance();
    inKARNDocumentHelper(builder.GetDocument()).displayErrorsOnDocument();
    const std::string dump = frames();
    // The page's margin box: 20, 30, 40 and 50 points in.
    EXPECT_NE(dump.find("Layer 1: text [20 30 572 742]"), std::string::npos) << dump;
    // An empty frame still holds its story's closing return.
    EXPECT_NE(dump.find("text=\"\\r\""), std::string::npos) << dump;
}

TEST_F(inKARNErrorFrameTest, ListsEachErrorOnceWhereItWasLastLogged) {
    dtpLog::resetInstance();
    // Logged in the order A, W, B, A. The warning is left out and the first A gives way to the
    // last one, which leaves B, then A. With the story's own return at the end, the text is B,
    // return, A, return, return.
    collect(dtpLog::Error, L"A");
    collect(dtpLog::Warning, L"W");
    collect(dtpLog::Error, L"B");
    collect(dtpLog::Error, L"A");
    inKARNLogicUtils::createErrorFrame(builder.GetDocument());
    const std::string dump = frames();
    // Each line's return and line feed end one paragraph.
    EXPECT_NE(dump.find("Layer 1: text [20 30 572 742]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("text=\"B\\rA\\r\\r\""), std::string::npos) << dump;
}

// The first of the layers' names in order, whatever their stacking.
TEST_F(inKARNErrorFrameTest, GoesOnTheFirstLayerByName) {
    // Alpha is made after Layer 1 but sorts before it, so creation order and name order give
    // different layers.
    ASSERT_TRUE(inKARNDocumentHelper(builder.GetDocument()).createLayer(L"Alpha"));
    collect(dtpLog::Error, L"E");
    inKARNLogicUtils::createErrorFrame(builder.GetDocument());
    const std::string dump = frames();
    EXPECT_NE(dump.find("Alpha: text [20 30 572 742]"), std::string::npos) << dump;
}

// Without the first page's place nothing is made.
TEST_F(inKARNErrorFrameTest, WithoutPagesNoFrameIsMade) {
    collect(dtpLog::Error, L"E");
    const int32_t before = itemsOn("Layer 1");
    // The document now answers null when asked for its page list, so the first page and its margin
    // box cannot be found.
    db()->GetObject(builder.GetDocument().GetUID())->HideInterface(IID_IPAGELIST);
    loggedWhile([&] { inKARNLogicUtils::createErrorFrame(builder.GetDocument()); });
    EXPECT_EQ(itemsOn("Layer 1"), before);
}

}  // namespace inkarnpageitemtextnewhelpertest
