// The mounted cells of a document as the mounted-items list reads them by row.

#include "generic/dtpMountedItemsModel.h"
#include "generic/dtpProcessReset.h"
#include "host/core/ObjectModel.h"
#include "host/db/Database.h"
#include "host/db/UIDRef.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace dtpmounteditemsmodeltest {

namespace {

using Cells = std::map<dtpCell, dtpMountedItemsModel::MountedItems>;

// Identities only: the items are never read.
Database& database() {
    static ObjectModel objects;
    static Database made(objects);
    return made;
}

dtpMountedItemsModel::MountedItems mounted(const std::wstring& name, bool locked, int items) {
    dtpMountedItemsModel::MountedItems made;
    made.name = name;
    made.mountSource = L"Template";
    made.locked = locked;
    for (int item = 1; item <= items; ++item) made.items.insert(dtpPageItemIDData(UIDRef(&database(), UID(static_cast<uint32_t>(item)))));
    return made;
}

class MountedItemsModel : public ::testing::Test {
protected:
    MountedItemsModel() { dtpProcessReset::runAll(); }
    ~MountedItemsModel() override { dtpProcessReset::runAll(); }
    dtpMountedItemsModel& model = dtpMountedItemsModel::it();
};

// Every accessor answers its empty value past the last row, also on an empty model.
TEST_F(MountedItemsModel, PastTheEndEveryAccessorAnswersEmpty) {
    for (const bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "one row" : "no rows");
        model.setData(filled ? Cells{{dtpCell(1, 2, 3, 4, L"C1"), mounted(L"Ridge GTX", true, 2)}} : Cells{});
        const unsigned long end = filled ? 1 : 0;
        EXPECT_EQ(model.size(), end);
        EXPECT_FALSE(model.isValid(end));
        EXPECT_EQ(model.getProduceName(end), L"");
        EXPECT_EQ(model.getMountSource(end), L"");
        EXPECT_FALSE(model.isLocked(end));
        EXPECT_TRUE(model.getPageItems(end).empty());
        EXPECT_EQ(model.getCell(end), dtpCell());
        EXPECT_TRUE(model.getMountedItems(end).items.empty());
        EXPECT_EQ(model.getMountedItems(end).name, L"");
        model.setItemSelected(end, true);
        EXPECT_FALSE(model.getItemSelected(end));
        if (filled) EXPECT_FALSE(model.getItemSelected(0)) << "the row before the end is not touched";
    }
}

// Rows follow the cells' order, not the order they were given in; a selection mark stays
// with its row and comes with the whole record, and new data drops it.
TEST_F(MountedItemsModel, RowsFollowTheCellOrderAndKeepTheirMarks) {
    Cells cells;
    cells.emplace(dtpCell(100, 10, 190, 60, L"C2"), mounted(L"Summit Lite", false, 1));
    cells.emplace(dtpCell(10, 10, 90, 60, L"C1"), mounted(L"Ridge GTX", true, 3));
    model.setData(cells);
    ASSERT_EQ(model.size(), 2u);
    EXPECT_EQ(model.getProduceName(0), L"Ridge GTX");
    EXPECT_EQ(model.getCell(0).cellID, L"C1");
    EXPECT_TRUE(model.isLocked(0));
    EXPECT_EQ(model.getPageItems(0).size(), 3u);
    EXPECT_EQ(model.getProduceName(1), L"Summit Lite");
    EXPECT_FALSE(model.isLocked(1));

    model.setItemSelected(1, true);
    EXPECT_FALSE(model.getItemSelected(0));
    EXPECT_TRUE(model.getItemSelected(1));
    EXPECT_TRUE(model.getMountedItems(1).selected);
    EXPECT_FALSE(cells.begin()->second.selected) << "the caller's map is a copy";

    model.setData(cells);
    EXPECT_FALSE(model.getItemSelected(1));
}

}  // namespace

}  // namespace dtpmounteditemsmodeltest
