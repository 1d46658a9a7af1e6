// Frame IDs of a stand-in host document through the real adapters: unique within each
// page, the first item in page order keeping a shared one.

#include "generic/dtpDocument.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dtpdocumentframeidstest {

namespace {

// Frames are built in a host document that the builder owns for the test, while IDs are read back
// from the frames themselves. A check therefore sees what was stored on the page item, not what a
// dtpDocument object holds in memory.
class dtpDocumentFrameIDsTest : public logictest::LogicDataFixture {
protected:
    dtpDocumentFrameIDsTest() {
        builder.Pages(2);
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and a
        // constructor can't do that.
        EXPECT_FALSE(builder.Build().IsNull()) << builder.GetLastError();
    }

    // Each call wraps the same host document in a new dtpDocument, so frames placed earlier in the
    // test are there for it.
    std::unique_ptr<dtpDocument> document() const {
        return std::make_unique<dtpDocument>(new inKARNDocumentHelper(builder.GetDocument()));
    }
    // A frame on the page, one below the other, with the frame ID (none when empty).
    UIDRef frameWithID(int page, const std::wstring& frameID) {
        // The row counts the frames of both pages together: row 0 spans 20 to 50 vertically, row 1
        // spans 60 to 90. Clearing the list starts again at the top.
        const int row = static_cast<int>(frames.size());
        const UIDRef frame = builder.Rectangle(page, PMRect(20, 20 + 40 * row, 120, 50 + 40 * row));
        EXPECT_FALSE(frame.IsNull()) << builder.GetLastError();
        // Recorded before the early return, so that a frame without an ID also takes up a row.
        frames.push_back(frame);
        if (frameID.empty()) return frame;
        dtpKARNPageItemDataHolder data;
        data.frameID = frameID;
        EXPECT_EQ(setPageItemData(data, listOf({frame})), kSuccess);
        return frame;
    }
    static std::wstring frameIDOf(const UIDRef& frame) { return pageItemData(frame).frameID; }
    static std::wstring identityOf(const UIDRef& frame) { return dtpPageItemIDData(frame).toString(); }
    static std::unique_ptr<dtpPageItem> itemOf(const UIDRef& frame) {
        return dtpPageFactory::getPageItem(dtpPageItemIDData(frame), -1);
    }

    std::vector<UIDRef> frames;
};

}  // namespace

// In the second case the last frame keeps price-1 although it comes after the duplicates. The
// second frame must skip that number and gets price-2, the third price-3, so IDs further down the
// page count as taken too.
TEST_F(dtpDocumentFrameIDsTest, SharedFrameIDsOnOnePageGetTheNextFreeNumber) {
    const struct {
        const char* what;
        std::vector<std::wstring> before;
        std::vector<std::wstring> after;
    } cases[] = {
        {"three alike", {L"price", L"price", L"price"}, {L"price", L"price-1", L"price-2"}},
        {"price-1 already taken",
         {L"price", L"price", L"price", L"price-1"},
         {L"price", L"price-2", L"price-3", L"price-1"}},
        {"two names", {L"name", L"price", L"name"}, {L"name", L"price", L"name-1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frames.clear();
        for (const std::wstring& frameID : c.before) frameWithID(0, frameID);

        EXPECT_TRUE(document()->ensureUniqueFrameIDs());

        // Fatal, since the loop below indexes the expected IDs by frame position.
        ASSERT_EQ(frames.size(), c.after.size());
        for (std::size_t index = 0; index < frames.size(); ++index) {
            EXPECT_EQ(frameIDOf(frames[index]), c.after[index]) << index;
        }
        // The cases share page 0 of one document. Frames left behind would still hold "price" and
        // shift the numbers expected in the next case.
        for (const UIDRef& frame : frames) itemOf(frame)->destroy();
    }
}

TEST_F(dtpDocumentFrameIDsTest, TheSameFrameIDOnTwoPagesStays) {
    const UIDRef first = frameWithID(0, L"price");
    const UIDRef second = frameWithID(1, L"price");

    EXPECT_FALSE(document()->ensureUniqueFrameIDs());
    EXPECT_EQ(frameIDOf(first), L"price");
    EXPECT_EQ(frameIDOf(second), L"price");
}

// The return value reports only renamed duplicates: the bare frame does get an ID written, yet the
// result stays false.
TEST_F(dtpDocumentFrameIDsTest, AFrameWithoutFrameIDTakesItsIdentityWithoutCountingAsAChange) {
    const UIDRef bare = frameWithID(0, L"");
    const UIDRef named = frameWithID(0, L"price");

    EXPECT_FALSE(document()->ensureUniqueFrameIDs());
    EXPECT_EQ(frameIDOf(bare), identityOf(bare));
    EXPECT_EQ(frameIDOf(named), L"price");
}

TEST_F(dtpDocumentFrameIDsTest, AFrameIDIsFreeForAnItemWhenNoOtherItemOfItsPageHasIt) {
    const UIDRef price = frameWithID(0, L"price");
    frameWithID(0, L"name");
    frameWithID(1, L"other");
    const std::unique_ptr<dtpDocument> doc = document();
    const std::unique_ptr<dtpPageItem> item = itemOf(price);

    // The item itself is left out of the comparison, otherwise keeping its current ID would be
    // refused.
    EXPECT_TRUE(doc->canSetFrameID(item.get(), L"price")) << "its own";
    EXPECT_FALSE(doc->canSetFrameID(item.get(), L"name")) << "another item's on the page";
    EXPECT_TRUE(doc->canSetFrameID(item.get(), L"other")) << "an item's on another page";
    EXPECT_TRUE(doc->canSetFrameID(item.get(), L"free"));
    // Refused although no frame here holds an empty ID.
    EXPECT_FALSE(doc->canSetFrameID(item.get(), L""));
}

TEST_F(dtpDocumentFrameIDsTest, WithoutDocumentOrItemTheProblemIsReported) {
    const std::unique_ptr<dtpDocument> doc = document();
    dtpDocument none(nullptr);
    const std::unique_ptr<dtpPageItem> item = itemOf(frameWithID(0, L"price"));

    // Both start as true, so the false results below can only come from the calls.
    bool settable = true;
    bool changed = true;
    const std::string log = loggedWhile([&] {
        // The second call runs only if the first returns false; a true from either one fails the
        // test.
        settable = doc->canSetFrameID(nullptr, L"price") || none.canSetFrameID(item.get(), L"price");
        changed = none.ensureUniqueFrameIDs();
    });

    EXPECT_FALSE(settable);
    EXPECT_FALSE(changed);
    EXPECT_NE(log.find("Document problem for canSetFrameID"), std::string::npos) << log;
    EXPECT_NE(log.find("Document problem for ensureUniqueFrameIDs"), std::string::npos) << log;
}

// Works on a plain map of taken IDs, so it needs neither the fixture nor a page item.
TEST(dtpDocumentAssignUniqueIDTest, TheBaseItselfThenTheFirstFreeNumberedOne) {
    dtpDocument::FrameIDMap frameIDs{{L"price", L"a"}, {L"price-2", L"b"}};
    dtpKARNPageItemDataHolder data;
    std::unique_ptr<dtpPageItem> none;

    dtpDocument::assignUniqueID(data, L"price", L"c", frameIDs, none);
    EXPECT_EQ(data.frameID, L"price-1");
    EXPECT_EQ(frameIDs.at(L"price-1"), L"c");

    // The previous call entered price-1 in the map and price-2 was there from the start, so the
    // search ends at price-3.
    dtpDocument::assignUniqueID(data, L"price", L"d", frameIDs, none);
    EXPECT_EQ(data.frameID, L"price-3");
    EXPECT_EQ(frameIDs.at(L"price-3"), L"d");

    dtpDocument::assignUniqueID(data, L"name", L"e", frameIDs, none);
    EXPECT_EQ(data.frameID, L"name");
    EXPECT_EQ(frameIDs.at(L"name"), L"e");
}

}  // namespace dtpdocumentframeidstest
