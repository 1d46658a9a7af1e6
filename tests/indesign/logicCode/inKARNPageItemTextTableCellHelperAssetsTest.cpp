// Asset cells: the inline frame that replaces the cell text, its size from the spans and insets
// or from the asset's transformation link, its data ("MAA"), the row that grows to hold it, and
// the update that rebinds the frames in the cell or makes one; what a missing or failing host
// piece leaves.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionedRef.h"
#include "host/core/HostObject.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/IHierarchy.h"
#include "host/text/ITextUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNPageItemTableHelper.h"
#include "tests/indesign/logicCode/TableCellFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace inkarnpageitemtexttablecellhelperassetstest {

using logictest::TableCellFixture;
using logictest::tagOf;
using ::testing::HasSubstr;

namespace {

// Writes asset cells into a host table and looks at the inline frame each one leaves. assetCell()
// builds the server's cell; write() sends it through setTableCellData() and update() through
// updateTableCell(), and both return what was logged. framesIn() then finds the frames anchored in
// the cell's text, and their bounds, data and row heights are compared. The update counters are
// shared by the whole process, so the fixture zeroes them before and after each of its tests. The
// link cases call the parser directly and need no host table.
const dtpXMLElement kTableTag = tagOf(L"KARNTABLE", {{L"C", L"ctx"}, {L"W", L"ws"}, {L"VO", L"v1"}, {L"ID", L"T"}});

// The transformation is the link a frame size may be read from; text that is no such link leaves
// the size to the cell's spans.
dtpAssetDetail assetOf(const std::wstring& object, const std::wstring& transformation) {
    dtpAssetDetail asset;
    asset.name = L"image.png";
    asset.object = dtpKARNObjectRef(object, L"Image");
    asset.transformation = transformation;
    return asset;
}

// A cell whose one reference (kind 2) carries the asset.
dtpTable::Row::Cell assetCell(const dtpAssetDetail& asset, int rowSpan = 1, int columnSpan = 1) {
    dtpReference reference;
    reference.refType = 2;
    reference.objectRef = dtpKARNObjectRef(L"P-1", L"Product");
    reference.attribID = dtpAttribID(L"picture");
    reference.assetReferences = {asset};
    dtpTable::Row::Cell cell;
    cell.references = {reference};
    cell.rowSpan = rowSpan;
    cell.columnSpan = columnSpan;
    // A value of -1 stands for no justification given, so the cell keeps its own.
    cell.verticalJustification = -1;
    // Says that the kinds of the references are known, so the kind set above can decide that this
    // is an asset cell.
    cell.kindInformation = true;
    return cell;
}

class inKARNPageItemTextTableCellHelperAssetsTest : public TableCellFixture {
protected:
    // The base class has built the host table by the time the members are initialised, so the
    // helper can be bound to it here.
    inKARNPageItemTextTableCellHelperAssetsTest() : tableHelper(table) {
        dtpUpdateCounts::it()->reset();
        // Three columns 50 wide and three rows 20 high, as the host table.
        for (int i = 0; i < 3; ++i) {
            dtpTable::Column column;
            column.width.unit = 1;
            column.width.size = 50;
            serverTable.columns.push_back(column);
            dtpTable::Row row;
            row.height.unit = 1;
            row.height.size = 20;
            serverTable.rows.push_back(row);
        }
    }
    // Leaves the counters at zero for whatever test runs next in the process.
    ~inKARNPageItemTextTableCellHelperAssetsTest() override { dtpUpdateCounts::it()->reset(); }

    // Passes the real table helper along, which the frame tests need for sizes and row heights.
    std::string write(int32_t row, int32_t column, const dtpTable::Row::Cell& server) {
        return loggedWhile([&] { cell(row, column).setTableCellData(server, kTableTag, serverTable, &tableHelper); });
    }
    // The tag is wrapped as a versioned reference; the version, context and workspace that the
    // frame is bound to come from it.
    std::string update(int32_t row, int32_t column, const dtpTable::Row::Cell& server, const dtpXMLElement& tag,
                       const dtpUpdateOptions& options = dtpUpdateOptions()) {
        return loggedWhile([&] {
            cell(row, column).updateTableCell(server, dtpVersionedRef(tag), serverTable, &tableHelper, options);
        });
    }
    // The graphic frames anchored in the cell's text, in text order.
    std::vector<UIDRef> framesIn(int32_t row, int32_t column) const {
        // The range of the cell's own text in the story, so frames in neighbouring cells are not
        // collected.
        const auto [start, last] = rangeOf(row, column);
        InterfacePtr<ITextModel> model(cell(row, column).getTextModel());
        InterfacePtr<ITextUtils> utils = QueryUtils<ITextUtils>();
        UIDList anchored(db());
        utils->CollectAnchoredItems(model.get(), static_cast<TextIndex>(start), static_cast<TextIndex>(last),
                                    &anchored);
        std::vector<UIDRef> frames;
        for (int32_t i = 0; i < anchored.Length(); ++i) {
            InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(anchored.GetRef(i));
            // The anchored item is only the holder of the inline; the graphic frame is its first
            // child. Holders without a hierarchy or a child are skipped, so the result can be
            // shorter than the list of anchored items.
            if (hierarchy && hierarchy->GetChildCount() > 0) frames.emplace_back(db(), hierarchy->GetChildUID(0));
        }
        return frames;
    }
    static PMRect boundsOf(const UIDRef& frame) { return inKARNPageItemHelper::getLocation(frame); }
    static dtpKARNPageItemDataHolder dataOf(const UIDRef& frame) {
        return inKARNPageItemHelper(frame).getKARNPageItemData();
    }
    // Asks through the cell in column 0. This also works where that cell is covered: after the 2
    // by 2 cell at 0/0, row 1 still answers 20.
    double rowHeight(int32_t row) const { return cell(row, 0).getRowHeight(1); }

    dtpTable serverTable;
    inKARNPageItemTableHelper tableHelper;
};

// Here read is the expected answer, and the two sizes are those expected after a call that starts
// from 10 and 20.
struct TransformationCase {
    const char* name;
    std::wstring text;
    bool read;
    double width;
    double height;
};
// GoogleTest finds this by the argument's type and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const TransformationCase& c, std::ostream* out) {
    *out << c.name;
}

class TransformationTest : public ::testing::TestWithParam<TransformationCase> {};

}  // namespace

TEST_P(TransformationTest, ReadsWidthAndHeightOfAKarnLink) {
    const TransformationCase& c = GetParam();
    // Both sizes are passed in and out. Starting from 10 and 20 shows which of them the link
    // replaced, as a missing or unread key leaves its value alone.
    double width = 10;
    double height = 20;
    EXPECT_EQ(inKARNPageItemTextTableCellHelper::useTransformation(width, height, c.text), c.read);
    EXPECT_DOUBLE_EQ(width, c.width);
    EXPECT_DOUBLE_EQ(height, c.height);
}

// A plus is turned into a space before keys are compared, so "wid+th" becomes "wid th" and matches
// nothing, while "12+5" becomes "12 5" and reads as 12. A pair is split at its last equals sign:
// "a=b=c" has the key "a=b". The answer is true as soon as one of the two keys is found, even if
// its value is no number and gives 0. The prefix must match in case.
INSTANTIATE_TEST_SUITE_P(
    Links, TransformationTest,
    ::testing::Values(TransformationCase{"Both", L"karn://x?width=120&height=80", true, 120, 80},
                      TransformationCase{"PlusIsASpace", L"karn://x?width=12+5", true, 12, 20},
                      TransformationCase{"PlusInTheKeyToo", L"karn://x?wid+th=7&height+=9", false, 10, 20},
                      TransformationCase{"SplitAtTheLastEquals", L"karn://x?a=b=c&height=7", true, 10, 7},
                      TransformationCase{"TheLastOfAKeyWins", L"karn://x?height=5&height=6", true, 10, 6},
                      TransformationCase{"NoNumberIsZero", L"karn://x?width=abc", true, 0, 20},
                      TransformationCase{"NoEqualsIsSkipped", L"karn://x?width&height=3", true, 10, 3},
                      TransformationCase{"CapitalPrefix", L"KARN://x?width=5", false, 10, 20},
                      TransformationCase{"OtherScheme", L"http://x?width=5", false, 10, 20},
                      TransformationCase{"NoQuestionMark", L"karn://x/width=5", false, 10, 20},
                      TransformationCase{"Empty", L"", false, 10, 20},
                      TransformationCase{"OtherKeysOnly", L"karn://x?scale=5", false, 10, 20}),
    [](const ::testing::TestParamInfo<TransformationCase>& info) { return std::string(info.param.name); });

TEST_F(inKARNPageItemTextTableCellHelperAssetsTest, ATransformationLinkSizesTheInlineFrame) {
    // Text is put in first, so that the check for a lone anchor character also proves that the old
    // content was removed.
    ASSERT_TRUE(text.CellText(table, 1, 1, "old"));
    // The link asks for 120 by 80 in a cell of only 50 by 20; the frame takes the size from the
    // link and is not cut to the cell.
    write(1, 1, assetCell(assetOf(L"A-1", L"karn://x?width=120&height=80")));
    const std::vector<UIDRef> frames = framesIn(1, 1);
    ASSERT_EQ(frames.size(), 1u);
    const PMRect bounds = boundsOf(frames[0]);
    EXPECT_DOUBLE_EQ(bounds.Width(), 120);
    EXPECT_DOUBLE_EQ(bounds.Height(), 80);
    // The cell holds only the frame's anchor character.
    EXPECT_EQ(cellText(1, 1), "@");
    // Set for a frame that got an asset; the cell without references further down leaves it false.
    EXPECT_TRUE(dataOf(frames[0]).tileAcross);
}

TEST_F(inKARNPageItemTextTableCellHelperAssetsTest, WithoutALinkTheFrameFillsTheSpansInsideTheInsets) {
    // Read from the host rather than written as numbers, because the expected size depends on the
    // insets the cells really have.
    const double horizontal = cell(0, 0).getLeftRightInsets();
    const double vertical = cell(0, 0).getTopBottomInsets();
    // If the insets used up the two columns, the expected width would not be positive and the
    // comparison would mean nothing.
    ASSERT_LT(horizontal, 100);
    // The link has another scheme, so its 120 by 80 is ignored. Two columns of 50 and two rows of
    // 20 give 100 by 40, less the insets.
    write(0, 0, assetCell(assetOf(L"A-1", L"http://x?width=120&height=80"), 2, 2));
    const std::vector<UIDRef> frames = framesIn(0, 0);
    ASSERT_EQ(frames.size(), 1u);
    const PMRect bounds = boundsOf(frames[0]);
    EXPECT_DOUBLE_EQ(bounds.Width(), 100 - horizontal);
    EXPECT_DOUBLE_EQ(bounds.Height(), 40 - vertical);
    // The frame fits its rows: none grows.
    EXPECT_DOUBLE_EQ(rowHeight(0), 20);
    EXPECT_DOUBLE_EQ(rowHeight(1), 20);
}

TEST_F(inKARNPageItemTextTableCellHelperAssetsTest, AFrameTallerThanItsRowsGrowsOnlyTheFirstRow) {
    const double vertical = cell(0, 1).getTopBottomInsets();
    // Only the height comes from the link; the width still follows from the span of one column.
    write(0, 1, assetCell(assetOf(L"A-1", L"karn://x?height=70"), 2, 1));
    const std::vector<UIDRef> frames = framesIn(0, 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_DOUBLE_EQ(boundsOf(frames[0]).Height(), 70);
    // The first row alone grows to the whole 70 plus insets. The 20 points of the second spanned
    // row are not deducted.
    EXPECT_DOUBLE_EQ(rowHeight(0), 70 + vertical);
    EXPECT_DOUBLE_EQ(rowHeight(1), 20);
    EXPECT_DOUBLE_EQ(rowHeight(2), 20);
}

TEST_F(inKARNPageItemTextTableCellHelperAssetsTest, AnAssetCellWithoutReferencesKeepsAnEmptyFrame) {
    // Despite its name the cell still carries an asset for the first write; its references are
    // cleared afterwards.
    dtpTable::Row::Cell empty = assetCell(assetOf(L"A-1", L""));
    write(2, 2, empty);
    ASSERT_EQ(framesIn(2, 2).size(), 1u);
    // The frame's own update makes it again only when the cell has none.
    empty.references.clear();
    // Called directly with spans of 1 and 1, past the checks and tagging of a full write. The cell
    // must end with one frame, not with a second beside the first.
    cell(2, 2).setAssetCell(serverTable, empty, 1, 1, kTableTag, &tableHelper);
    const std::vector<UIDRef> frames = framesIn(2, 2);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_FALSE(dataOf(frames[0]).tileAcross);
}

TEST_F(inKARNPageItemTextTableCellHelperAssetsTest, AnUpdateRebindsTheFrameToTheTagsVersionAndTheNewAsset) {
    write(1, 0, assetCell(assetOf(L"A-1", L"")));
    ASSERT_EQ(framesIn(1, 0).size(), 1u);
    // Clears what the first write counted, so that the number at the end belongs to the update
    // alone.
    dtpUpdateCounts::it()->reset();

    // Context, workspace and version differ from the first tag, so each value read back below
    // shows that the frame's data was really rewritten.
    const dtpXMLElement newer =
        tagOf(L"KARNTABLE", {{L"C", L"ctx2"}, {L"W", L"ws2"}, {L"VO", L"v2"}, {L"ID", L"T"}});
    update(1, 0, assetCell(assetOf(L"A-2", L"")), newer);
    const std::vector<UIDRef> frames = framesIn(1, 0);
    // Still one frame: the update binds the existing one anew and does not add another.
    ASSERT_EQ(frames.size(), 1u);
    const dtpKARNPageItemDataHolder data = dataOf(frames[0]);
    EXPECT_EQ(data.masterVersionObjectID, L"v2");
    EXPECT_EQ(data.masterVersionContext.id, L"ctx2");
    EXPECT_EQ(data.workspace.id, L"ws2");
    EXPECT_EQ(data.object, dtpKARNObjectRef(L"A-2", L"Image"));
    // The frame was there: nothing new made; the one asset update is the frame's own, which
    // now shows the new asset.
    EXPECT_EQ(dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Assets), 1);
}

TEST_F(inKARNPageItemTextTableCellHelperAssetsTest, AnUpdateOfACellWithoutAFrameMakesOneAndCountsIt) {
    // Nothing was written to this cell before, so the update finds no frame to rebind and has to
    // make one.
    update(2, 1, assetCell(assetOf(L"A-3", L"karn://x?width=30&height=15")), kTableTag);
    const std::vector<UIDRef> frames = framesIn(2, 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_DOUBLE_EQ(boundsOf(frames[0]).Width(), 30);
    // The new frame, and the frame's own update that mounts the asset into it.
    EXPECT_EQ(dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Assets), 2);
}

TEST_F(inKARNPageItemTextTableCellHelperAssetsTest, MissingOrFailingHostPiecesLeaveTheCellWithoutAFrame) {
    {
        SCOPED_TRACE("the inline change fails");
        // Fails the command that turns the new frame into an inline, after the steps before it
        // have already run.
        processor().FailNextCommand(kChangeILGCmdBoss, kFailure, PMString("no inlines today"));
        write(0, 0, assetCell(assetOf(L"A-1", L"")));
        // The following blocks run commands again and must not start under this block's error.
        ErrorUtils::ResetGlobalErrorCode();
        EXPECT_TRUE(framesIn(0, 0).empty());
        // No stray anchor character may stay in the cell when its frame could not be placed.
        EXPECT_EQ(cellText(0, 0), "");
    }
    {
        SCOPED_TRACE("an anchored item without hierarchy stops the update");
        // Another cell is used, and its frame is made properly before a piece of it is taken away.
        write(1, 1, assetCell(assetOf(L"A-1", L"")));
        const auto [start, last] = rangeOf(1, 1);
        InterfacePtr<ITextModel> model(cell(1, 1).getTextModel());
        UIDList anchored(db());
        // Collected by hand because framesIn() returns the child frames, while the interface has
        // to be hidden on the anchored item itself.
        QueryUtils<ITextUtils>()->CollectAnchoredItems(model.get(), static_cast<TextIndex>(start),
                                                       static_cast<TextIndex>(last), &anchored);
        ASSERT_EQ(anchored.Length(), 1);
        db()->GetObject(anchored.At(0))->HideInterface(IID_IHIERARCHY);
        dtpUpdateCounts::it()->reset();
        const std::string log = update(1, 1, assetCell(assetOf(L"A-2", L"")), kTableTag);
        EXPECT_THAT(log, HasSubstr("hier"));
        // The update stops at the broken item and does not count a new frame made in its place.
        EXPECT_EQ(dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Assets), 0);
    }
    {
        SCOPED_TRACE("no text of the cell");
        // This hides the text of the whole story, not of one cell, and nothing here shows it
        // again. The block has to stay last, since the others read the cell's text.
        db()->GetObject(story.GetUID())->HideInterface(IID_ITEXTMODEL);
        dtpUpdateCounts::it()->reset();
        const std::string log = update(2, 2, assetCell(assetOf(L"A-1", L"")), kTableTag);
        EXPECT_THAT(log, HasSubstr("textModel"));
        EXPECT_EQ(dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Assets), 0);
    }
}

}  // namespace inkarnpageitemtexttablecellhelperassetstest
