// A text frame over a plain story: read as a table cell (the placed values of its value tags
// between its plain text, with one reference per tag or the origins the cell was filled
// from), and locked through its story.

#include "generic/dtpPageItemText.h"
#include "tests/generic/TagTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dtppageitemtextstorytest {

namespace {

// A story of plain characters whose cell was filled from the given server cells, with a
// lock of its own.
class OriginsHelper : public tagtest::StoryTextHelper {
public:
    OriginsHelper(std::wstring text, std::vector<dtpReference> cellOrigins)
        : StoryTextHelper(std::move(text)), origins(std::move(cellOrigins)) {}
    dtpPageItemTextHelper* clone() const override { return new OriginsHelper(story, origins); }
    std::vector<dtpReference> getTableCellOrigins() const override { return origins; }
    void setLockState(bool lock) override { locked = lock; }
    bool isLocked() const override { return locked; }

    std::vector<dtpReference> origins;
    bool locked = false;
};

// The frame's own tag factory over the story's tag text.
class CellFrame : public dtpPageItemText {
public:
    explicit CellFrame(const std::wstring& text, std::vector<dtpReference> origins = {})
        : dtpPageItemText(nullptr, std::make_unique<OriginsHelper>(text, std::move(origins))) {}
    std::unique_ptr<dtpKARNTextIterator> createTextIterator() const override {
        return std::make_unique<tagtest::StoryIterator>(*static_cast<OriginsHelper*>(getPageItemTextHelper()));
    }
};

const std::wstring kTwoValues =
    L"Name: <KARNREF A=\"A-Name\" O=\"P-1001\" OT=\"Product\" PV=\"Ridge\"/>, no: "
    L"<KARNREF A=\"A-ArticleNo\" O=\"P-1002\" OT=\"Product\" PV=\"TH-1002\"/>.";

dtpReference origin(const std::wstring& attribute) {
    dtpReference reference;
    reference.refType = 1;
    reference.attribID = dtpAttribID(attribute);
    reference.objectRef = dtpKARNObjectRef(L"P-1009", L"Product");
    return reference;
}

}  // namespace

TEST(dtpPageItemTextCellTest, ACellWithoutOriginsHasOneReferencePerTagInTextOrder) {
    const CellFrame frame(kTwoValues);
    const dtpTable::Row::Cell cell = frame.getCell();
    EXPECT_EQ(cell.content, L"Name: Ridge, no: TH-1002.");
    EXPECT_FALSE(cell.kindInformation);
    ASSERT_EQ(cell.references.size(), 2u);
    EXPECT_EQ(cell.references[0].refType, 0);
    EXPECT_EQ(cell.references[0].attribID.id, L"A-Name");
    EXPECT_EQ(cell.references[0].objectRef, dtpKARNObjectRef(L"P-1001", L"Product"));
    EXPECT_EQ(cell.references[1].attribID.id, L"A-ArticleNo");
    EXPECT_EQ(cell.references[1].objectRef, dtpKARNObjectRef(L"P-1002", L"Product"));
    EXPECT_TRUE(cell.references[1].assetReferences.empty());
}

TEST(dtpPageItemTextCellTest, ACellWithOriginsTakesThemAsItsReferences) {
    const std::vector<dtpReference> origins{origin(L"A-Colour")};
    const CellFrame frame(kTwoValues, origins);
    const dtpTable::Row::Cell cell = frame.getCell();
    EXPECT_EQ(cell.content, L"Name: Ridge, no: TH-1002.");
    EXPECT_TRUE(cell.kindInformation);
    EXPECT_EQ(cell.references, origins);
}

TEST(dtpPageItemTextCellTest, AnEmptyCellHasOneEmptyReference) {
    for (const std::wstring& text : {std::wstring(), std::wstring(L"plain")}) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        const dtpTable::Row::Cell cell = CellFrame(text).getCell();
        EXPECT_EQ(cell.content, text);
        ASSERT_EQ(cell.references.size(), 1u);
        EXPECT_EQ(cell.references[0], dtpReference());
    }
    const dtpTable::Row::Cell bare = dtpPageItemText().getCell();
    EXPECT_TRUE(bare.content.empty());
    ASSERT_EQ(bare.references.size(), 1u);
}

// The frame has no server binding of its own to carry a lock: the story's lock is its lock.
TEST(dtpPageItemTextStoryTest, ALockedStoryLocksTheFrame) {
    CellFrame frame(L"text");
    EXPECT_FALSE(frame.isLocked());
    frame.setLockState(true);
    EXPECT_TRUE(static_cast<OriginsHelper*>(frame.getPageItemTextHelper())->locked);
    EXPECT_TRUE(frame.isLocked());
    frame.setLockState(false);
    EXPECT_FALSE(frame.isLocked());
}

// A tag goes in whole or not at all: an insert the story refuses leaves it as it was.
TEST(dtpPageItemTextCreateTagTest, ARefusedInsertLeavesNoHalfTag) {
    dtpPlaceData request;
    const struct {
        const char* what;
        long start;
        long end;
        bool made;
    } cases[] = {
        {"both inserts taken", 2, 5, true},
        {"the close tag refused", 2, 100, false},
        {"the open tag refused after the close tag went in", -1, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const dtpPlaceData::TagType type : {dtpPlaceData::CONDITION_TAG, dtpPlaceData::REPEAT_TAG}) {
            tagtest::StoryFrame frame(L"abcdefghij");
            EXPECT_EQ(frame.createTag(c.start, c.end, type, request), c.made);
            if (c.made) {
                EXPECT_GT(frame.story().size(), 10u);
            } else {
                EXPECT_EQ(frame.story(), L"abcdefghij");
            }
        }
    }
}

}  // namespace dtppageitemtextstorytest
