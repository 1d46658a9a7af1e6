// What the comparison of a table with the server's records for the update report, over a
// table adapter that hands out fixed cells: a cell pair whose texts differ records the
// attribute of its one reference, or the table text when there is none to name.

#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpTable.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionedRef.h"
#include "generic/dtpXMLElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dtppageitemtablecomparetest {

namespace {

// A cell item that reads as the given cell.
class FixedCell : public dtpPageItemText {
public:
    // The cell is taken by value and moved in, so the item holds its own copy and does not depend
    // on the helper's list.
    explicit FixedCell(dtpTable::Row::Cell cell) : fCell(std::move(cell)) {}
    dtpTable::Row::Cell getCell() const override { return fCell; }

private:
    dtpTable::Row::Cell fCell;
};

// One row of fixed cells under a "KARNTABLE" tag; everything else answers nothing.
class FixedCellsTableHelper : public dtpPageItemTableHelper {
public:
    explicit FixedCellsTableHelper(std::vector<dtpTable::Row::Cell> cells) : fCells(std::move(cells)) {}

    // Starts the walk over. The position is shared by the item and the row and column getters, so
    // those describe the cell handed out last.
    std::unique_ptr<dtpPageItemText> firstItem() const override {
        fAt = 0;
        return current();
    }
    // Steps on before reading. With two cells the position goes 0, 1, 2, and at 2 the null result
    // ends the walk.
    std::unique_ptr<dtpPageItemText> nextItem() const override {
        ++fAt;
        return current();
    }
    // The row turns to -1 once the position has passed the last cell, while the column simply
    // keeps counting.
    int getIteratorRow() const override { return fAt < fCells.size() ? 0 : -1; }
    int getIteratorCol() const override { return static_cast<int>(fAt); }
    int getIteratorNthCell() const override { return static_cast<int>(fAt); }
    // The TT value A-Sizes is the same text the test gives the server's table as its type, so both
    // sides speak of one table type.
    dtpXMLElement getXMLElement() const override {
        dtpXMLElement tag;
        tag.name = L"KARNTABLE";
        tag.setAttrValue(L"TT", std::wstring(L"A-Sizes"));
        return tag;
    }
    // Derived from the tag above, so the reference and the tag cannot disagree.
    dtpVersionedRef getVersionedRef() const override { return dtpVersionedRef(getXMLElement()); }

    // From here on the overrides exist so that the class can be instantiated; they hold no state
    // and change nothing.
    std::unique_ptr<dtpPageItemText> getItemForTableLocation(double, double) const override { return nullptr; }
    std::unique_ptr<dtpPageItemText> getItemAt(int, int) const override { return nullptr; }
    void setXMLElement(const dtpXMLElement&) override {}
    std::unique_ptr<dtpKARNTextIterator> createKARNTextIterator() override { return nullptr; }
    dtpPageItemTextHelper* createTextHelper() override { return nullptr; }
    void resize(bool, unsigned long, unsigned long, double, bool) const override {}
    void increaseSize(bool, int, double) const override {}
    double setColumnWidthToUsed(int) override { return 0; }
    void appendRows(const dtpTable&, unsigned long, unsigned long) override {}
    void deleteRows(unsigned long, unsigned long) override {}
    double getDistanceToFrameEnd(bool) const override { return 0; }
    // Matches the iterator, which reports row 0 for each cell it hands out.
    int getNumRows() const override { return 1; }
    double getRowHeight(int) const override { return 0; }
    double getColWidth(int) const override { return 0; }
    bool isFilledToEndOfLastFrame() const override { return true; }
    void setHeader(int, int) override {}
    void setFooter(int, int) override {}
    void tableDone() override {}
    bool canModify() const override { return true; }
    void setKeepNext(int) override {}
    bool isLastFrame() const override { return true; }
    void setLockState(bool) override {}
    bool isLocked() const override { return false; }
    unsigned long getPartRowCount() const override { return 1; }
    double getPartRowHeight(unsigned long) const override { return 0; }
    void deleteToTableEnd() override {}
    bool getPositionRange(unsigned long&, unsigned long&) const override { return false; }
    bool isGreaterThanColumnHeight(double) const override { return false; }
    int getPartPageIndex() const override { return -1; }
    double getRemainingSpace(unsigned long, double, bool) override { return -1; }
    bool getLimits(dtpPageItemText*, double&, double&) const override { return false; }
    std::unique_ptr<dtpPageItemText> getOwner() const override { return nullptr; }

private:
    // Makes a new item on each call and passes ownership to the caller; the list itself is left
    // unchanged, so the walk can be repeated.
    std::unique_ptr<dtpPageItemText> current() const {
        return fAt < fCells.size() ? std::make_unique<FixedCell>(fCells[fAt]) : nullptr;
    }

    std::vector<dtpTable::Row::Cell> fCells;
    // Mutable because the interface declares the iteration methods const although they move the
    // position.
    mutable std::size_t fAt = 0;
};

// The references of a cell all point to the same object and differ only in their attribute, so the
// attribute is what a recorded change can be told apart by.
dtpTable::Row::Cell cell(const std::wstring& content, const std::vector<std::wstring>& attributes) {
    dtpTable::Row::Cell made;
    made.content = content;
    for (const std::wstring& attribute : attributes) {
        dtpReference reference;
        reference.attribID = dtpAttribID(attribute);
        reference.objectRef = dtpKARNObjectRef(L"P-1001", L"Product");
        made.references.push_back(reference);
    }
    return made;
}

}  // namespace

TEST(dtpPageItemTableCompareTest, ACellPairWhoseTextsDifferRecordsWhatTheReportCanName) {
    // Asked from the factory instead of spelled out, so the expectation follows whatever id the
    // code uses for the table text.
    const std::wstring tableText = dtpAttribID::Factory::createTableText().id;
    // With two references, Boot 189 against Boot 199 differs in the price alone, but the texts do
    // not tell which reference the difference belongs to. The table text is therefore recorded
    // once, and neither A-Name nor A-Price.
    const struct {
        const char* what;
        dtpTable::Row::Cell page;
        dtpTable::Row::Cell server;
        std::vector<std::wstring> recorded;
    } cases[] = {
        {"equal texts", cell(L"Boot", {L"A-Name"}), cell(L"Boot", {L"A-Name"}), {}},
        {"one reference", cell(L"Boot", {L"A-Name"}), cell(L"Shoe", {L"A-Name"}), {L"A-Name"}},
        {"two references", cell(L"Boot 189", {L"A-Name", L"A-Price"}), cell(L"Boot 199", {L"A-Name", L"A-Price"}),
         {tableText}},
        {"no reference on either side", cell(L"typed", {}), cell(L"other", {}), {tableText}},
    };
    for (const auto& c : cases) {
        // A new table item and a new record are made in each round, so no change carries over from
        // the case before.
        SCOPED_TRACE(c.what);
        // The second cell is the one the options select.
        const dtpTable::Row::Cell selected = cell(L"Boot", {L"A-Name"});
        // The item owns the adapter, which holds the page's side: the case's cell first, the
        // selected cell second.
        const dtpPageItemTable item(nullptr, std::make_unique<FixedCellsTableHelper>(
                                                 std::vector<dtpTable::Row::Cell>{c.page, selected}));
        dtpTable server;
        server.tableType = dtpAttribID(L"A-Sizes");
        // The server's row has the same layout as the page's, and its second cell is identical, so
        // any recorded change must come from the first pair.
        server.getRow(0).cells = {c.server, selected};
        dtpTable page;
        int pageNumber = -1;
        dtpFrameUpdateData::UpdateData record;

        // Besides its return value the call gives back two results: the page's table as read
        // through the adapter, and the changes in the record.
        const int result = item.compareTableToPage(server, dtpUpdateOptions(true, false, false, -1, -1), page,
                                                   pageNumber, false, &record);

        // The result is 2 in each case, equal texts included, so it does not tell whether a cell
        // changed. That has to be read from the record.
        EXPECT_EQ(result, 2);
        // An assertion, because the next line indexes the row and must not run on an empty table.
        ASSERT_EQ(page.rows.size(), 1u);
        EXPECT_EQ(page.rows[0].cells.size(), 2u);
        // Reduced to the ids so that they can be compared with the plain strings of the cases.
        std::vector<std::wstring> recorded;
        for (const dtpAttribID& attribute : record.fAttribChanges) recorded.push_back(attribute.id);
        EXPECT_EQ(recorded, c.recorded);
    }
}

}  // namespace dtppageitemtablecomparetest
