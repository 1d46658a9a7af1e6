// A server table prepared for a text frame of a real document: images without a size
// measured at 100 % in a graphic frame that is gone afterwards, open columns measured from
// their cells, rule halves at the table's edges, growing with the table fit option, shrinking
// widest first, and relative columns shared out over the frame width.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLineStyleMap.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpTable.h"
#include "generic/dtpTableRef.h"
#include "host/doc/testsupport/TestImages.h"
#include "indesign/logicCode/IinKARNLogicDocPersistData.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/SampleServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace dtptablerefpreparationtest {

namespace {

using ::testing::HasSubstr;
using Cell = dtpTable::Row::Cell;

// Unit numbers of a dtpTable::Dimension. A column size in kRelative is a weight in a share-out, a
// size in kPoints is a length; relative columns are expected to leave setVariableSizes in kPoints.
constexpr int kRelative = 0;
constexpr int kPoints = 3;

// Both spans are set to 1, so a cell takes one place in the grid unless a test raises rowSpan
// afterwards. Empty content is allowed and leaves an open column at its minimum of 5.
Cell textCell(const std::wstring& content) {
    Cell cell;
    cell.content = content;
    cell.rowSpan = 1;
    cell.columnSpan = 1;
    return cell;
}

// Name and object are the same for every image, so size alone tells them apart. A 0 stands for a
// side that is not known. The unit depends on the function under test: transformTableForDTP reads
// millimetres, setVariableSizes takes the numbers as points.
dtpAssetDetail image(double width, double height) {
    dtpAssetDetail asset;
    asset.name = L"image.png";
    asset.object = dtpKARNObjectRef(L"IMG-1", L"Image");
    asset.width = width;
    asset.height = height;
    return asset;
}

// A cell showing the images of one reference.
Cell imageCell(const std::vector<dtpAssetDetail>& images) {
    // The images all hang on one reference and the cell has no text, so the width that
    // setVariableSizes finds for the column comes from the pictures and the insets alone.
    dtpReference reference;
    reference.refType = 2;
    reference.objectRef = dtpKARNObjectRef(L"P-1", L"Product");
    reference.attribID = dtpAttribID(L"picture");
    reference.assetReferences = images;
    Cell cell = textCell(L"");
    cell.references = {reference};
    return cell;
}

// Columns of the widths (unit per column), rows 20 points high of the cells, normalised as
// the table tag gets them from preparation.
dtpTable tableOf(const std::vector<dtpTable::Dimension>& columns, const std::vector<std::vector<Cell>>& rows,
                 dtpTable::Dimension width = {kPoints, 0, false}) {
    // The default width of 0 points means that the table has no width of its own; the frame width
    // is then the target for relative columns and for the table fit option.
    dtpTable table;
    table.width = width;
    for (const dtpTable::Dimension& size : columns) {
        dtpTable::Column column;
        column.width = size;
        table.columns.push_back(column);
    }
    for (const std::vector<Cell>& cells : rows) {
        dtpTable::Row row;
        // The height matters to image cells, because pictures are scaled to the room the row
        // leaves them.
        row.height = dtpTable::Dimension{kPoints, 20, false};
        row.cells = cells;
        table.rows.push_back(row);
    }
    // Comes after the last row is in, because it works on the finished grid; a row added later
    // would miss the normalising.
    table.mergeEmpties();
    return table;
}

dtpTable::Dimension points(double size) {
    return dtpTable::Dimension{kPoints, size, false};
}
// A width of 0 points marks a column to be measured from its cells, unlike points(50), which is
// kept as given.
dtpTable::Dimension open() {
    return points(0);
}
// For a column the number is a weight: share(1) beside share(3) gets a quarter of the room. For
// the table it works the other way round: share(100) is the frame width and share(50) twice that.
dtpTable::Dimension share(double size) {
    return dtpTable::Dimension{kRelative, size, false};
}

// Drops the units, so comparing the result proves nothing about them; tests that care look at
// width.unit as well.
std::vector<double> widthsOf(const dtpTable& table) {
    std::vector<double> widths;
    for (const dtpTable::Column& column : table.columns) widths.push_back(column.width.size);
    return widths;
}

// Gives each test a document with one text frame, whose page item serves as the place to measure
// in. A test builds a table, hands it to transformTableForDTP or setVariableSizes, which change it
// in place, and reads the sizes back. The application settings outlive a single test, so they are
// saved here and put back at the end.
class dtpTableRefPreparationTest : public logictest::LogicDocumentFixture {
protected:
    dtpTableRefPreparationTest() : savedApp(dtpKARNUtils::getKARNAppDataHolder()) {
        builder.PageSize(400, 600).Build();
        frame = builder.TextFrame(0, PMRect(20, 20, 320, 400));
        std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(dtpPageItemIDData(frame), -1);
        // Ownership moves in two steps: textItem takes the cast pointer first, and item lets go
        // only if the cast worked. An item of another type therefore stays with item and is
        // deleted there. Releasing first would lose it.
        textItem.reset(dynamic_cast<dtpPageItemText*>(item.get()));
        if (textItem) item.release();
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor. The test body still runs after a failure here.
        EXPECT_NE(textItem, nullptr);
    }
    // Undoes setTableFit even when a test ends early at a failed ASSERT, so that later tests in
    // the same process start from the settings they expect.
    ~dtpTableRefPreparationTest() override { dtpKARNUtils::setKARNAppDataHolder(savedApp); }

    // Expected values are worked out from the width the text helper reports rather than from the
    // rectangle of the frame, since that is the figure the share-out has to match.
    double frameWidth() const { return textItem->getPageItemTextHelper()->getFrameWidth(); }

    static void setTableFit(bool fit) {
        // Works on a copy of the settings: changing app has no effect until the holder is set
        // again. The destructor restores the earlier value, so tests need no clean-up of their
        // own.
        dtpKARNAppDataHolder app = dtpKARNUtils::getKARNAppDataHolder();
        app.tableFit = fit;
        dtpKARNUtils::setKARNAppDataHolder(app);
    }

    // A line style "Thick" of the weight in the document's data.
    void thickRules(double weight) {
        // Line styles are read from the document, not from the table, so a cell naming "Thick" has
        // a rule weight only after this ran. The failed ASSERT leaves just this helper; the
        // calling test goes on and fails at its widths.
        InterfacePtr<IinKARNLogicDocPersistData> data(builder.GetDocument(), IID_IINKARNLOGICDOCPERSISTDATA);
        ASSERT_TRUE(data);
        // The holder is a copy as well; without setData at the end the new style would never reach
        // the document.
        dtpKARNDocDataHolder holder = data->getData();
        holder.lineStyles.insert(L"Thick");
        holder.lineStyles.set(L"Thick", dtpLineStyleMap::StyleWeight, weight);
        data->setData(holder);
    }

    // An image file of the pixel size as the asset's content.
    dtpAssetDetail imageFile(uint32_t width, uint32_t height, double widthMillimetres, double heightMillimetres) {
        // The size in millimetres is what the server claims, the pixel size is what measuring can
        // find. Giving them different values shows which of the two ended up in the table.
        dtpAssetDetail asset = image(widthMillimetres, heightMillimetres);
        const std::string path = (std::filesystem::path(home) / "image.tmp").string();
        // The file name is the same on each call, which does no harm because the bytes are read
        // into the asset before the function returns. EXPECT is used since a function with a
        // return value cannot hold an ASSERT.
        EXPECT_TRUE(docfixture::WritePNG(path, width, height));
        std::ifstream in(path, std::ios::binary);
        asset.content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return asset;
    }

    dtpKARNAppDataHolder savedApp;
    UIDRef frame;
    std::unique_ptr<dtpPageItemText> textItem;
};

TEST_F(dtpTableRefPreparationTest, AnOpenColumnTakesItsWidestCellAndAnEmptyOneFive) {
    // The dump is taken before measuring and compared at the end: measuring puts temporary frames
    // into the document, and one left behind would show as a difference.
    const std::string before = dump();
    // A relative column keeps the measured ones as measured.
    dtpTable table = tableOf({open(), open(), share(1)},
                             {{textCell(L"Size"), textCell(L""), textCell(L"x")},
                              {textCell(L"Extra large"), textCell(L""), textCell(L"x")}});
    std::string logged = loggedWhile([&] { dtpTableRef::setVariableSizes(table, textItem.get()); });
    ASSERT_EQ(table.columns.size(), 3u);
    // A lower bound only, since the exact text width depends on the font. 8 is the two insets, 20
    // a width that "Extra large" surely passes.
    EXPECT_GT(table.columns[0].width.size, 8 + 20) << "the longer text and an inset of 4 on each side";
    EXPECT_EQ(table.columns[0].width.unit, kPoints);
    EXPECT_TRUE(table.columns[0].widthCalculated);
    // With nothing but empty cells the column falls back to 5, and it still counts as calculated,
    // so later growing or shrinking may touch it.
    EXPECT_EQ(table.columns[1].width.size, 5);
    EXPECT_TRUE(table.columns[1].widthCalculated);
    EXPECT_THAT(logged, HasSubstr("Cell 1/0 content Extra large, width "));
    // Empty cells are skipped rather than measured as width 0, hence no log line for row 0, column
    // 1.
    EXPECT_THAT(logged, ::testing::Not(HasSubstr("Cell 0/1")));
    EXPECT_EQ(dump(), before) << "the measuring text frames are gone";
}

TEST_F(dtpTableRefPreparationTest, ACellSpanningRowsLeavesItsColumnsToItInTheRowsBelow) {
    // Column 0 and 1 are taken in row 1 by spans from row 0; the cells of row 1 start at 2.
    Cell tall = textCell(L"A");
    tall.rowSpan = 2;
    Cell alsoTall = textCell(L"B");
    alsoTall.rowSpan = 2;
    dtpTable table = tableOf({open(), open(), open(), share(1)},
                             {{alsoTall, tall, textCell(L"C"), textCell(L"x")},
                              {textCell(L"Rather long text of row two"), textCell(L"x")}});
    ASSERT_EQ(table.rows.size(), 2u);
    const std::string logged = loggedWhile([&] { dtpTableRef::setVariableSizes(table, textItem.get()); });
    // The second number in the log is the grid column, not the position in row.cells. The long
    // text is cell 0 of its row, but columns 0 and 1 are still taken from above, so it is reported
    // as 1/2.
    EXPECT_THAT(logged, HasSubstr("Cell 1/2 content Rather long text of row two"));
    EXPECT_THAT(logged, ::testing::Not(HasSubstr("Cell 1/0")));
    EXPECT_THAT(logged, ::testing::Not(HasSubstr("Cell 1/1")));
    // The long text must widen column 2. Had it been counted for column 0, that column would be
    // the wider one.
    EXPECT_GT(table.columns[2].width.size, table.columns[0].width.size);

    // Spans met in another order than their columns: row 2 starts at column 2 all the same.
    Cell down3 = textCell(L"Y");
    down3.rowSpan = 3;
    Cell down2 = textCell(L"Z");
    down2.rowSpan = 2;
    // Row 0 opens the span in column 1 for three rows, row 1 then opens the one in column 0 for
    // two. In row 2 both are still active. A single pass in the order met would test column 1
    // first, then step from 0 to 1 and stop on a taken column; the right answer is 2.
    dtpTable crossed = tableOf({points(20), points(20), open(), share(1)},
                               {{textCell(L"X"), down3, textCell(L"W0"), textCell(L"x")},
                                {down2, textCell(L"W1"), textCell(L"x")},
                                {textCell(L"Value of row three"), textCell(L"x")}});
    const std::string crossedLog = loggedWhile([&] { dtpTableRef::setVariableSizes(crossed, textItem.get()); });
    EXPECT_THAT(crossedLog, HasSubstr("Cell 2/2 content Value of row three"));
}

TEST_F(dtpTableRefPreparationTest, ImagesAreSideBySideScaledToTheRowHeightWithAGapBetween) {
    // Rows of 20 with insets of 4 leave 12 for the images.
    const struct {
        const char* name;
        std::vector<dtpAssetDetail> images;
        double width;
    } cases[] = {
        {"one image as high as the room", {image(30, 12)}, 38},
        {"twice as high: half as wide", {image(30, 24)}, 23},
        {"two images with half a point between", {image(10, 24), image(10, 24)}, 8 + 5 + 0.5 + 5},
        {"no height: width as it is", {image(10, 0)}, 18},
    };
    for (const auto& c : cases) {
        // The relative second column takes up the rest of the frame. Without it the table fit
        // option would stretch the measured column and hide the value under test.
        dtpTable table = tableOf({open(), share(1)}, {{imageCell(c.images), textCell(L"x")}});
        dtpTableRef::setVariableSizes(table, textItem.get());
        EXPECT_DOUBLE_EQ(table.columns[0].width.size, c.width) << c.name;
    }
}

TEST_F(dtpTableRefPreparationTest, RulesInTheWidthTakeHalfTheEdgeRulesFromMeasuredColumnsOnly) {
    thickRules(4);
    Cell left = textCell(L"");
    left.ruleLeft = L"Thick";
    Cell right = textCell(L"");
    right.ruleRight = L"Thick";
    // Measured at both edges; the fixed middle column is no edge.
    dtpTable table = tableOf({open(), points(100), open()}, {{left, textCell(L"m"), right}}, points(106));
    table.includeRulesInWidth = true;
    dtpTableRef::setVariableSizes(table, textItem.get());
    EXPECT_EQ(widthsOf(table), (std::vector<double>{3, 100, 3}));

    // A fixed edge column keeps its width, but counts the half rule: 50 + 2 + 3 fill 55.
    dtpTable fixedEdge = tableOf({points(50), open()}, {{left, right}}, points(55));
    fixedEdge.includeRulesInWidth = true;
    dtpTableRef::setVariableSizes(fixedEdge, textItem.get());
    EXPECT_EQ(widthsOf(fixedEdge), (std::vector<double>{50, 3}));

    // Without the flag the rules take nothing.
    dtpTable plain = tableOf({open(), points(100), open()}, {{left, textCell(L"m"), right}}, points(110));
    dtpTableRef::setVariableSizes(plain, textItem.get());
    EXPECT_EQ(widthsOf(plain), (std::vector<double>{5, 100, 5}));
}

TEST_F(dtpTableRefPreparationTest, WithoutTableWidthMeasuredColumnsGrowToTheFrameOnlyWithTableFit) {
    dtpTable fit = tableOf({points(100), open(), open()}, {{textCell(L"a"), textCell(L""), textCell(L"")}});
    dtpTableRef::setVariableSizes(fit, textItem.get());
    // The columns start at 100 + 5 + 5 = 110. What the frame has beyond that is split evenly
    // between the two measured columns, while the fixed one stays at 100.
    const double share = (frameWidth() - 110) / 2;
    EXPECT_EQ(widthsOf(fit), (std::vector<double>{100, 5 + share, 5 + share}));

    setTableFit(false);
    dtpTable loose = tableOf({points(100), open(), open()}, {{textCell(L"a"), textCell(L""), textCell(L"")}});
    dtpTableRef::setVariableSizes(loose, textItem.get());
    EXPECT_EQ(widthsOf(loose), (std::vector<double>{100, 5, 5}));
}

TEST_F(dtpTableRefPreparationTest, TooWideMeasuredColumnsShrinkWidestFirst) {
    // Measured 40, 30 and 30 (images of 32 and 22 with insets of 4) in a table of 50.
    const std::vector<Cell> row = {imageCell({image(32, 12)}), imageCell({image(22, 12)}), imageCell({image(22, 12)})};
    // The excess is 100 - 50 = 50. The widest column gives 35 and stops at the minimum of 5, the
    // next gives the missing 15 and ends at 15, and the third is not needed and stays at 30.
    dtpTable table = tableOf({open(), open(), open()}, {row}, points(50));
    dtpTableRef::setVariableSizes(table, textItem.get());
    EXPECT_EQ(widthsOf(table), (std::vector<double>{5, 15, 30}));
    for (const dtpTable::Column& column : table.columns) EXPECT_TRUE(column.widthCalculated);

    // A mount plug-in that changes columns keeps the measured widths.
    dtpTable paginated = tableOf({open(), open(), open()}, {row}, points(50));
    paginated.mountPlugin = L"pager";
    // Both the plug-in name and this setting are given. The widths then stay at 40 + 30 + 30 = 100
    // although the table is only 50 wide.
    paginated.mountPluginData = L"<settings widthRepeatEnabled=\"true\"/>";
    dtpTableRef::setVariableSizes(paginated, textItem.get());
    EXPECT_EQ(widthsOf(paginated), (std::vector<double>{40, 30, 30}));
}

TEST_F(dtpTableRefPreparationTest, RelativeColumnsShareTheFrameWidthLeftOver) {
    const double frame = frameWidth();
    // Keeps the fourth case meaningful: after the fixed 60 points enough must remain for both
    // shares to lie above the minimum width.
    ASSERT_GT(frame, 100);
    const struct {
        const char* name;
        dtpTable::Dimension tableWidth;
        std::vector<dtpTable::Dimension> columns;
        std::vector<double> widths;
    } cases[] = {
        {"a relative table width of 100 is the frame", share(100), {share(1), share(3)}, {frame / 4, frame * 3 / 4}},
        {"no table width is the frame", points(0), {share(1), share(3)}, {frame / 4, frame * 3 / 4}},
        {"50 is twice the frame", share(50), {share(1), share(1)}, {frame, frame}},
        {"after the fixed columns", points(0), {points(60), share(1), share(2)},
         {60, (frame - 60) / 3, (frame - 60) * 2 / 3}},
        {"nothing left gives the minimum of 20 mm", points(50), {points(60), share(1)}, {60, 20 * 72 / 25.4}},
    };
    for (const auto& c : cases) {
        std::vector<Cell> cells(c.columns.size(), textCell(L"x"));
        dtpTable table = tableOf(c.columns, {cells}, c.tableWidth);
        dtpTableRef::setVariableSizes(table, textItem.get());
        const std::vector<double> widths = widthsOf(table);
        ASSERT_EQ(widths.size(), c.widths.size()) << c.name;
        // Compared with a tolerance, because the order of multiplying and dividing may change the
        // last digits of a share.
        for (size_t i = 0; i < widths.size(); ++i) EXPECT_NEAR(widths[i], c.widths[i], 1e-6) << c.name << " " << i;
        EXPECT_EQ(table.columns.back().width.unit, kPoints) << c.name;
    }
}

TEST_F(dtpTableRefPreparationTest, AnImageWithoutSizeIsMeasuredAt100PercentInAFrameThatIsGoneAfterwards) {
    const std::string before = dump();
    dtpTable table;
    table.columns.resize(2);
    // Built by hand instead of by tableOf, since the units are the point here: 25.4 in unit 2 has
    // to become 72 points, and 0.5 in unit 1 has to become 36.
    table.columns[0].width = dtpTable::Dimension{2, 25.4, false};
    dtpTable::Row row;
    row.height = dtpTable::Dimension{1, 0.5, false};
    // One image lacks its width and has a file to measure; the other has both sides and no
    // content, so it can only be converted.
    row.cells = {imageCell({imageFile(80, 40, 0, 20)}), imageCell({image(25.4, 12.7)})};
    table.rows = {row};

    dtpTableRef::transformTableForDTP(table, textItem.get());
    ASSERT_EQ(table.rows.size(), 1u);
    ASSERT_EQ(table.rows[0].cells.size(), 2u);
    EXPECT_EQ(table.columns[0].width.unit, kPoints);
    EXPECT_NEAR(table.columns[0].width.size, 72, 1e-6);
    EXPECT_NEAR(table.rows[0].height.size, 36, 1e-6);
    // One missing side is enough to replace both: the height of 20 from the server gives way to
    // the measured 40. At 100 % the 80 by 40 pixels come out as 80 by 40 points.
    const dtpAssetDetail& measured = table.rows[0].cells[0].references[0].assetReferences[0];
    EXPECT_NEAR(measured.width, 80, 1e-6);
    EXPECT_NEAR(measured.height, 40, 1e-6);
    // A complete size is converted from millimetres to points without measuring: 25.4 becomes 72
    // and 12.7 becomes 36.
    const dtpAssetDetail& converted = table.rows[0].cells[1].references[0].assetReferences[0];
    EXPECT_NEAR(converted.width, 72, 1e-6);
    EXPECT_NEAR(converted.height, 36, 1e-6);
    EXPECT_EQ(dump(), before);
}

TEST_F(dtpTableRefPreparationTest, AnImageThatCannotBeMeasuredKeepsTheServerSizeAndEachTriesAgain) {
    // The frame's text without the frame itself: no document to measure in.
    dtpPageItemText detached(nullptr,
                             std::unique_ptr<dtpPageItemTextHelper>(textItem->getPageItemTextHelper()->clone()));
    dtpTable table = tableOf({points(50), points(50)}, {{imageCell({image(0, 20)}), imageCell({image(30, 0)})}});
    // Clears earlier messages, so that the count below covers this one call.
    session->GetUserInteraction().ClearRecords();
    dtpTableRef::transformTableForDTP(table, &detached);
    // The known side stays at the server's number and is not converted; 20 mm would otherwise have
    // become about 56.7.
    EXPECT_EQ(table.rows[0].cells[0].references[0].assetReferences[0].height, 20);
    EXPECT_EQ(table.rows[0].cells[1].references[0].assetReferences[0].width, 30);
    // Two images, two messages: the first failure does not stop the second attempt, and the table
    // remains usable after both.
    ASSERT_EQ(alerts().size(), 2u);
    for (const auto& alert : alerts())
        EXPECT_THAT(alert.message, HasSubstr("Failed to create asset for table asset size measuring"));
}

TEST_F(dtpTableRefPreparationTest, WithoutAFrameOnlyTheTableIsCleaned) {
    dtpTable table = tableOf({dtpTable::Dimension{2, 10, false}}, {{imageCell({image(0, 20)})}});
    dtpTableRef::transformTableForDTP(table, nullptr);
    // With a null page item the call returns without converting or measuring: the column keeps its
    // unit 2 and the image its width of 0.
    EXPECT_EQ(table.columns[0].width.unit, 2);
    EXPECT_EQ(table.rows[0].cells[0].references[0].assetReferences[0].width, 0);
}

TEST_F(dtpTableRefPreparationTest, TheSamplePackListIsSizedToItsContentWithItsPhotoMeasured) {
    logictest::SampleServer server;
    ASSERT_TRUE(server);
    dtpTable table = dtpObjectRetrievalInterface::it()->getTableValue(
        dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), dtpKARNObjectRef(L"P-1012", L"Product"), dtpAttribID(L"A-Pack"),
        L"", L"");
    // These ASSERTs guard the indexing below; a changed sample then stops the test with a clear
    // message instead of an access beyond the end.
    ASSERT_EQ(table.columns.size(), 3u);
    ASSERT_EQ(table.rows.size(), 4u);
    ASSERT_EQ(table.rows[1].cells.size(), 3u);
    ASSERT_EQ(table.rows[1].cells[2].references.size(), 1u);
    ASSERT_EQ(table.rows[1].cells[2].references[0].assetReferences.size(), 1u);
    EXPECT_EQ(table.rows[1].cells[2].references[0].assetReferences[0].width, 0) << "the server leaves it open";
    const std::string before = dump();

    // The order counts: this step fills in the size of the photo and converts units, and
    // setVariableSizes needs that size to find the width of the photo's column.
    dtpTableRef::transformTableForDTP(table, textItem.get());
    const dtpAssetDetail& photo = table.rows[1].cells[2].references[0].assetReferences[0];
    EXPECT_GT(photo.width, 0);
    EXPECT_GT(photo.height, 0);
    dtpTableRef::setVariableSizes(table, textItem.get());
    double total = 0;
    for (const dtpTable::Column& column : table.columns) {
        EXPECT_EQ(column.width.unit, kPoints);
        // Above 5 means that each column was sized beyond the minimum for empty ones.
        EXPECT_GT(column.width.size, 5);
        total += column.width.size;
    }
    EXPECT_NEAR(total, frameWidth(), 1e-6) << "open columns fill the frame";
    EXPECT_EQ(dump(), before);
}

}  // namespace

}  // namespace dtptablerefpreparationtest
