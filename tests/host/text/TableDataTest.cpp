/*
 * Writes tables to memory and reads them back, to show that a sound table returns unchanged and a
 * damaged one returns as a sound grid. Grid builds the table, a test alters it, and Read passes it
 * through ReadWrite twice, once for each direction.
 */
#include "host/core/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/db/MemoryXferBytes.h"
#include "host/db/StreamUtil.h"
#include "host/text/TableData.h"

#include <gtest/gtest.h>

namespace tabledatatest {

namespace {
TableData Read(TableData data) {
    MemoryXferBytes bytes;
    {
        // The block releases the writing stream before its bytes are copied.
        InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite(&bytes));
        data.ReadWrite(out);
    }
    std::vector<uint8_t> copy = bytes.GetBytes();
    MemoryXferBytes in(&copy);
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(&in));
    TableData read;
    read.ReadWrite(stream);
    return read;
}

TableData Grid(int32_t rows, int32_t cols) {
    TableData data;
    data.rows.assign(static_cast<size_t>(rows), TableRow{});
    data.columnWidths.assign(static_cast<size_t>(cols), 10);
    data.FillGaps();
    return data;
}
}  // namespace

TEST(HostTextTableData, ASoundTableReadsBackAsItWas) {
    TableData data = Grid(2, 3);
    data.headerRows = 1;
    data.cells[0].span = GridSpan{1, 2};
    // The first cell now spans two columns, so the cell at (0, 1) must go or the two would
    // overlap. That address is then covered by cell 0 but anchors none.
    data.cells.erase(data.cells.begin() + 1);
    data.cells[0].attributes.Set(kCellAttrInsetTopBoss, 3);
    ASSERT_TRUE(data.IsSound());
    EXPECT_EQ(Read(data), data);
    EXPECT_EQ(data.FindCell(GridAddress(0, 1)), 0);
    EXPECT_EQ(data.FindAnchor(GridAddress(0, 1)), -1);
}

TEST(HostTextTableData, ADamagedTableReadsAsASoundGrid) {
    // Overlapping cells, a span beyond the table, header and footer rows that do not fit.
    TableData data = Grid(2, 2);
    data.cells[0].span = GridSpan{2, 2};
    data.headerRows = 2;
    data.footerRows = 2;
    data.columnWidths[1] = -5;
    ASSERT_FALSE(data.IsSound());
    const TableData read = Read(data);
    EXPECT_TRUE(read.IsSound());
    // Two header and two footer rows claimed 4 of the 2 rows there are.
    EXPECT_EQ(read.headerRows + read.footerRows, 2);
    EXPECT_EQ(read.columnWidths[1], 0);
    // Every address has its cell.
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 2; ++c)
            EXPECT_GE(read.FindCell(GridAddress(r, c)), 0);
}

}  // namespace tabledatatest
