// The tables of a table tag among the items anchored in a frame's text: a table flowing
// through threaded frames is one table where its first piece lies, or its pieces one by one;
// only tables of the tag's attribute count; the pieces of a frame are deleted to their
// table's end, and the tables of the whole story at once. (The host adapter finds a table's
// pieces by the table's anchor, so all of them lie in the frame of the anchor.)

#include "generic/dtpPageItemTable.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpTableRef.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/indesign/logicCode/StoryElements.h"
#include "tests/indesign/logicCode/TableFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dtptablerefframestest {

using logictest::TableFixture;

namespace {

class dtpTableRefFramesTest : public TableFixture {
protected:
    dtpTableRefFramesTest() { builder.Build(); }

    // Three frames threaded one below the other on page 0, each 60 high; the story holds a
    // table of the attribute with six rows of 20 (two frames' worth) and, after it, a table
    // of another attribute.
    void threeFramesWithTables() {
        double top = 10;
        for (int i = 0; i < 3; ++i) {
            const PMRect rect(10, top, 300, top + 60);
            frames.push_back(frames.empty() ? text.TextFrame(0, rect, "ab") : builder.TextFrame(0, rect));
            top += 80;
        }
        ASSERT_TRUE(text.Thread(frames));
        sizes = tableIn(frames[0], 1, 6, 2);
        tag(sizes, {{u"TT", u"A-Sizes"}, {u"O", u"P-1001"}});
        other = tableIn(frames[0], 0, 1, 2);
        tag(other, {{u"TT", u"A-TechData"}, {u"O", u"P-1001"}});
    }
    std::unique_ptr<dtpPageItemText> frame(size_t index) {
        std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frames[index]);
        auto* text = dynamic_cast<dtpPageItemText*>(item.get());
        if (text != nullptr) item.release();
        return std::unique_ptr<dtpPageItemText>(text);
    }
    static dtpTableRef sizesTag() {
        return dtpTableRef(logictest::tagOf(L"KARNTABLE", {{L"TT", L"A-Sizes"}, {L"O", L"P-1001"}}));
    }
    size_t found(size_t index, bool firstOnly, bool wholeTable) {
        return sizesTag().getTablesFromFrame(frame(index).get(), firstOnly, wholeTable).size();
    }

    std::vector<UIDRef> frames;
    UIDRef sizes;
    UIDRef other;
};

}  // namespace

TEST_F(dtpTableRefFramesTest, AWholeTableIsFoundWhereItsFirstPieceLiesAndAPieceInEveryFrameShowingIt) {
    threeFramesWithTables();
    ASSERT_GE(parts(sizes).size(), 2u);

    EXPECT_EQ(found(0, false, true), 1u);
    EXPECT_EQ(found(1, false, true), 0u);
    EXPECT_EQ(found(0, false, false), parts(sizes).size());
    EXPECT_EQ(found(0, true, false), 1u);
    EXPECT_EQ(found(2, false, false), 0u);
    EXPECT_EQ(sizesTag().getTablesFromFrame(nullptr, false, true).size(), 0u);

    const std::unique_ptr<dtpPageItemTable> piece = sizesTag().getTableFromFrame(frame(0).get());
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getPageItemTableHelper()->getXMLElement().getAttrValue(L"TT"), L"A-Sizes");
}

TEST_F(dtpTableRefFramesTest, ThePiecesOfAFrameAreDeletedToTheirTablesEnd) {
    threeFramesWithTables();
    dtpTableRef tag = sizesTag();

    tag.deleteTableInFrame(frame(0).get());

    // The first piece reaches back to the table's start: the table is gone.
    EXPECT_EQ(rowCount(sizes), -1);
    EXPECT_EQ(rowCount(other), 1);
    tag.deleteTableInFrame(nullptr);
}

TEST_F(dtpTableRefFramesTest, TheTablesOfTheTagGoFromTheWholeStoryWhereverTheyStood) {
    threeFramesWithTables();
    const TextIndex anchor = anchorOf(sizes);
    dtpTableRef tag = sizesTag();

    const long position = tag.deleteRelatedMountPluginTables(frame(2).get());

    EXPECT_EQ(position, anchor);
    EXPECT_EQ(sizesTag().getTablesFromFrame(frame(0).get(), false, false).size(), 0u);
    EXPECT_EQ(rowCount(other), 1);
    EXPECT_EQ(tag.deleteRelatedMountPluginTables(nullptr), 0);
}

// Two products placed in one story, as a repeat does, each carry an "A-Sizes" table: the
// attribute alone does not say whose table it is. (The other's row is low enough that the
// first piece of the tag's own table still starts in the first frame.)
TEST_F(dtpTableRefFramesTest, AnotherProductsTableOfTheSameAttributeIsLeftAlone) {
    threeFramesWithTables();
    const UIDRef neighbour = tableIn(frames[0], 0, 1, 2, 5);
    tag(neighbour, {{u"TT", u"A-Sizes"}, {u"O", u"P-1002"}});

    EXPECT_EQ(found(0, false, true), 1u);
    const std::unique_ptr<dtpPageItemTable> piece = sizesTag().getTableFromFrame(frame(0).get());
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getPageItemTableHelper()->getXMLElement().getAttrValue(L"O"), L"P-1001");
    EXPECT_EQ(piece->getPageItemTableHelper()->getXMLElement().getAttrValue(L"VO"), L"");

    dtpTableRef first = sizesTag();
    first.deleteTableInFrame(frame(0).get());
    EXPECT_EQ(rowCount(sizes), -1);
    EXPECT_EQ(rowCount(neighbour), 1);

    dtpTableRef second(logictest::tagOf(L"KARNTABLE", {{L"TT", L"A-Sizes"}, {L"O", L"P-1002"}}));
    const TextIndex neighbourAt = anchorOf(neighbour);
    EXPECT_EQ(second.deleteRelatedMountPluginTables(frame(2).get()), neighbourAt);
    EXPECT_EQ(rowCount(neighbour), -1);
    EXPECT_EQ(rowCount(other), 1);
}

// A tag rebound to another version before it replaces or retags its table still finds the
// table it was read from, not the other version's table of the same object and attribute.
TEST_F(dtpTableRefFramesTest, ATagReboundToAnotherVersionStillFindsTheTableItWasReadFrom) {
    threeFramesWithTables();
    const UIDRef otherVersion = tableIn(frames[0], 0, 1, 2, 5);
    tag(otherVersion, {{u"TT", u"A-Sizes"}, {u"O", u"P-1001"}, {u"VO", u"V-2"}});
    dtpTableRef rebound = sizesTag();
    ASSERT_TRUE(rebound.setVersionObjectID(L"V-2"));

    const std::vector<std::unique_ptr<dtpPageItemTable>> tables = rebound.getTablesFromFrame(frame(0).get(), false, true);

    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0]->getPageItemTableHelper()->getXMLElement().getAttrValue(L"VO"), L"");
}

}  // namespace dtptablerefframestest
