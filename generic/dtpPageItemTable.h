#pragma once

// A table in a story, seen as a page item of its own. A table tagged "KARNTABLE" with a table
// attribute is a server table, rebuilt from the server as a whole; any other table is
// cell-tagged: its cells are page items of their own that carry their tags in their text.

#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemTableHelper.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class dtpPageItemText;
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
    // Where the table's own record lies: the table's text in its story, as getUpdateData
    // reports it. False without an adapter.
    bool getRecordRange(std::int64_t& start, std::int64_t& end) const;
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
    // "TABLE" with the table attribute, then one "CELL" per cell with the cell's own content.
    void dumpItem(dtpDumpDocumentHandler& handler) const override;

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

    // Keeping a placed table up to date with the server: its reads, its update, the
    // comparison with the server table that decides how, and its layer versions.
    // A server table's tag names a table attribute (TT) and is rebuilt or refreshed from the
    // server table; a cell-tagged table's cells carry their own tags and update themselves.
    // A table the mount plug-in spread over frames is handled from its first fragment.

    // The course chosen for a table whose page and server forms may differ.
    enum TableUpdateOption : std::int32_t {
        // Keep the shape; take the server's values into the cells found by their references.
        kDBValue = 0,
        // Rebuild the whole table from the server.
        kUpdateTable = 1,
        // Keep the shape; refresh each cell from the server cell at its position.
        kUpdateContent = 2,
        kSkip = 3,
    };
    // A cell by its row and its index among the cells that begin in that row.
    struct CellPosition {
        int row = 0;
        int nthCell = 0;
        auto operator<=>(const CellPosition&) const = default;
    };
    // Page cell to the server cell that carries the same references.
    using CellPositionMap = std::map<CellPosition, CellPosition>;

    using dtpPageItem::addDBQueryTo;
    // The reads of a server table, or of each cell of a cell-tagged table; no update options.
    void addDBQueryTo(dtpQueryHolder& holder) override;
    // The server table's read when the options take it, then each cell's reads.
    void getUpdateQuery(dtpQueryHolder& holder, const dtpUpdateOptions& options, bool newObject) override;
    // Rebuilds or refreshes the table as the options ask; true also when the rebuild reports
    // a failure, which the tag's own processing has already logged.
    bool update(const dtpUpdateOptions& options) override;
    // False for a fragment of a spread table other than the first.
    bool isTableToProcess(dtpTableRef& tag) const;
    // The content road of an update; the options are this call's own.
    bool handleTableUpdate(dtpUpdateOptions options, dtpTableRef& tag, dtpPageItemText& textItem);
    // Writes each cell from the page table (values left alone), the server cell at its
    // position (by content), the mapped server cell, or its own update; false as soon as a
    // cell's own update fails.
    bool performTableUpdate(dtpTable& pageTable, dtpTable& serverTable, bool byContent,
                            const dtpUpdateOptions& options, dtpTableRef& tag, bool usePositionMap);
    // Lets the tag rebuild the table; with a version change a table whose tag alone was
    // rewritten is refreshed by content.
    bool updateTable(dtpTableRef& tag, dtpPageItemText& textItem, bool versionChange, DataUpdateRule rule);
    // Each cell from the server cell at its position; cells the server row lacks stay.
    void updateTableByContent(dtpTableRef& tag, dtpTable& serverTable, dtpUpdateOptions options,
                              bool storePlacedValue);

    // Whether the options select one of the cell's references.
    bool isUpdateRequested(const dtpTable::Row::Cell& cell, const dtpUpdateOptions& options) const;
    // The table as its cells read it; anyRequested is set (never cleared) when the options
    // select a cell.
    dtpTable buildTableFromPage(const dtpUpdateOptions& options, bool& anyRequested) const;
    // Each page cell to the first server cell, in row order, with the same references.
    CellPositionMap getCellPositionMap(dtpTable& pageTable, dtpTable& serverTable) const;
    // 0 nothing selected, 1 structure differs, 2 structure matches, 3 other objects, 4
    // structure differs around selected free text; every difference is logged. The page
    // table is built into pageTable, the page number set when the document is known.
    int compareTableToPage(const dtpTable& serverTable, const dtpUpdateOptions& options, dtpTable& pageTable,
                           int& pageNumber, bool objectsAlwaysCount, dtpFrameUpdateData::UpdateData* updateData) const;
    // Whether the page table still has the server table's structure; sets the record's flag.
    bool setUpdateStructureMatch(const dtpTable& serverTable, dtpFrameUpdateData::UpdateData& record) const;
    // The course for the table, asking the user where the comparison says so; options may be
    // replaced by a forced update of everything.
    TableUpdateOption getUpdateOption(const dtpTable& serverTable, dtpUpdateOptions& options,
                                      dtpTable& pageTable) const;
    void logUpdateOptions(const std::string& messageKey, const std::string& choiceKey, const dtpTable& pageTable,
                          int pageNumber) const;
    // The course for a table in content mode: asked of each fragment of a spread table until
    // one answers other than kUpdateContent.
    TableUpdateOption obtainTableUpdateOptionInContentMode(dtpTable& serverTable, dtpUpdateOptions options,
                                                           dtpTable pageTable, dtpPageItemText& textItem,
                                                           dtpTableRef& tag);
    void performTableUpdateOptionChoice(TableUpdateOption option, dtpTableRef& tag, dtpTable pageTable,
                                        dtpTable& serverTable, dtpUpdateOptions options, const dtpLayerMap& layers,
                                        DataUpdateRule rule, dtpPageItemText& textItem);

    // Layer versions and locking.
    void getLayerActionQuery(dtpQueryHolder& holder, const LayerVersionDetails& details, bool newObject) override;
    bool layerAction(const dtpLayerMap& layers, bool topLevel, bool tryTableContent, DataUpdateRule rule,
                     bool last) override;
    bool changeKARNLinks(const dtpKARNObjectRef& object, const dtpLayerMap& layers, bool tryTableContent,
                         DataUpdateRule rule) override;
    void getMountedLayerVersionData(dtpLayerMap& layers) const override;
    void eraseVersionInformation() override;
    void setLockState(bool lock) override;
    bool isLocked() const override;

private:
    // The table's tag as it stands now; stored back only where an operation says so.
    std::unique_ptr<dtpTableRef> makeTag() const;
    // The version context and version object of the item's binding, as the server now maps
    // them, given to the tag for its read.
    void applyItemVersion(dtpTableRef& tag);
    // A text item over the table's frame and story, for processing its tags and cells.
    std::unique_ptr<dtpPageItemText> makeWorkingTextItem(const dtpUpdateOptions* options) const;
    // Visits each cell item with its row and its index among the cells of its row; the walk
    // ends when the visitor answers false. False when it was ended.
    bool forEachCell(const std::function<bool(dtpPageItemText& cell, int row, int nthCell)>& visit) const;
    // Visits each fragment of the tag's table in the frames of the text item's story.
    static void forEachFragment(dtpPageItemText& textItem, const dtpTableRef& tag, bool wholeTable,
                                const std::function<void(dtpPageItemTable& fragment)>& visit);
    // The fragment counts as processed in this update; traced under the category.
    void markFragmentProcessed(const dtpPageItemTable& fragment, const char* category, const char* function) const;

    std::unique_ptr<dtpPageItemTableHelper> fTableHelper;
};
