#pragma once

// A table in a story, seen as a page item of its own. A table tagged "KARNTABLE" with a table
// attribute is a server table, rebuilt from the server as a whole; any other table is
// cell-tagged: its cells are page items of their own that carry their tags in their text.

#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemTableHelper.h"

class dtpTable;
class dtpTableRef;
class dtpXMLElement;

class dtpPageItemTable : public dtpPageItem {
public:
    // Owns both adapters; either may be null.
    dtpPageItemTable(std::unique_ptr<dtpPageItemHelper> helper, std::unique_ptr<dtpPageItemTableHelper> tableHelper)
        : dtpPageItem(std::move(helper)), fTableHelper(std::move(tableHelper)) {}
    ~dtpPageItemTable() override;

    dtpPageItemTableHelper* getPageItemTableHelper() const { return fTableHelper.get(); }

    // Page-item operations, in the base's order.
    // The base's answer; when that is no for a height, a trial cut of the table at the height.
    bool canSplit(double* splitPosition, bool upwards) override;
    // Places into the cell at the request's destination; true when there is none.
    bool place(dtpPlaceData& placeData) override;
    // A cell-tagged table fills its cells; a server table rebuilds itself for the request's
    // object. The place information is not stored on the table.
    int applyToTemplate(const dtpPlaceData& placeData, bool sectionStart, TemplateCache& cache, std::uint64_t* count,
                        dtpTemplateItem* templateItem) override;
    // A table whose binding fits its height (FH) follows its content when it can move.
    bool adjust(double limit, double* newBottom) override;
    // The table adapter's overset state; 0 without one.
    int getOversetState() const override;
    // The part below the position cut by the table adapter, with this item's binding; none,
    // the bottom where it was, when the adapter cuts nothing.
    std::unique_ptr<dtpPageItem> split(double position) override;
    using dtpPageItem::getUpdateData;
    // The record of a server table from its first part only; the cells' records for a
    // cell-tagged table or with cellsOnly.
    dtpFrameUpdateData getUpdateData(dtpQueryHolder& holder, bool cellsOnly) override;
    // Fills the record's server value with the server table's text and its structure flag;
    // a value record of a cell-tagged table is answered by the cell that holds it.
    bool compareFrameUpdateDataWithDB(const dtpFrameUpdateData& frame, dtpFrameUpdateData::UpdateData& record,
                                      const dtpFrameUpdateData::ObjectData& key, bool cellsOnly) const override;
    // The binding of the cell tag under the range, or that of the table's tag.
    void getSelDataHolder(long start, long end, dtpKARNPageItemDataHolder& holder) const override;
    // Hands out the adapters of the cell that holds the range; false when no cell does.
    bool mutateToTextRangeInline(long start, long end, std::unique_ptr<dtpPageItemHelper>& helper,
                                 std::unique_ptr<dtpPageItemTextHelper>& textHelper) override;
    // The tag's object and the objects the cells show or were filled from.
    void addPlacedObjects(std::set<dtpKARNObjectRef>& objects) const override;
    // The tallest row; 0 without rows.
    double getMinHeight() const override;
    // A server table's area (an overset record when it has no extent) and its cells' records.
    void getSpaceUsage(dtpSpaceUsageModel::FrameInfo& info) const override;
    // The adapter of the story that holds the table.
    std::unique_ptr<dtpPageItemTextHelper> createTextHelper() const override;
    // The frames that show the table: for a table spread by a mount plug-in every part once,
    // in frame order.
    std::vector<dtpPageItemIDData> getPageItemDataList() const override;
    // The layer and the table's story can be changed.
    bool canModify() const override;
    std::string getPageItemType() const override { return "TABLE"; }

    // Filling a host table from a server table. Rows count in the server table; ranges
    // [first, end) are half-open.
    // Writes the column widths in runs of equal width; columns without width are left alone.
    void setColumnSizes(const dtpTable& table);
    // Fills the cells of the rows, marks header, footer and keep-with-next rows and sizes the
    // rows; the height of the rows written.
    double setRowData(const dtpTable& table, const dtpXMLElement& tag, unsigned long first, unsigned long end);
    // A freshly inserted table: column sizes, then the rows [0, rowCount).
    double setEmptyTable(const dtpTable& table, const dtpXMLElement& tag, unsigned long rowCount);
    // Appends and fills the rows; with finish the table's content is complete. The height added.
    double addToTableFragment(const dtpTable& table, const dtpXMLElement& tag, unsigned long first, unsigned long end,
                              bool finish);
    // The free height below the table; 0 without adapter.
    double getDistanceToFrameEnd(bool includeLaterFrames) const;
    // The table fills its story's last frame; true without adapter.
    bool isFilledToEndOfLastFrame() const;

    // False for a part of a table spread by a mount plug-in other than its first: the first
    // part stands for all of them.
    bool isTableToProcess(dtpTableRef& tag) const;
    // 0 no cell is selected by the options, 1 the structure differs, 2 it matches, 3 it matches
    // but the cells show other objects, 4 it differs only where free text stands.
    int compareTableToPage(const dtpTable& serverTable, const dtpUpdateOptions& options, dtpTable& pageTable,
                           int& pageNumber, bool objectsAlwaysCount, dtpFrameUpdateData::UpdateData* updateData) const;
    // Whether the page table still has the server table's structure; sets the record's flag.
    bool setUpdateStructureMatch(const dtpTable& serverTable, dtpFrameUpdateData::UpdateData& record) const;

private:
    std::unique_ptr<dtpPageItemTableHelper> fTableHelper;
};
