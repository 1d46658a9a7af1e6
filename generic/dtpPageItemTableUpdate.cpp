// The table in a document update: the reads it adds to a batch, and its rewrite from the
// fetched data, either by letting its tag rebuild it or by refreshing its cells where they
// stand. A table that the mount plug-in spread over several frames is handled from its first
// fragment, which reaches the others and marks them processed.

#include "generic/dtpPageItemTable.h"

#include "generic/dbInterface/dtpTableMount.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpTable.h"
#include "generic/dtpTableRef.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"

#include <algorithm>

DTP_LOG_AS_PART_OF("dtpPageItemTable.cpp");

namespace {

// updateTable builds its own options, so this rule is the only thing it learns of the caller's
// choice about values.
dtpPageItem::DataUpdateRule ruleOf(const dtpUpdateOptions& options) {
    return options.fDontUpdateValue ? dtpPageItem::kDontUpdateValues : dtpPageItem::kUpdateValues;
}

// The cell at the position; null when the table has none there.
const dtpTable::Row::Cell* cellAt(const dtpTable& table, int row, int nthCell) {
    // The result points into the table, so it holds only as long as the table's rows are not
    // changed. In a table with two rows of three cells, (1, 2) gives the last cell, while (2, 0),
    // (1, 3) and (-1, 0) give null.
    if (row < 0 || nthCell < 0 || static_cast<std::size_t>(row) >= table.rows.size()) return nullptr;
    const std::vector<dtpTable::Row::Cell>& cells = table.rows[static_cast<std::size_t>(row)].cells;
    return static_cast<std::size_t>(nthCell) < cells.size() ? &cells[static_cast<std::size_t>(nthCell)] : nullptr;
}

// A row outside the table counts as having no cells. The number serves only the trace in
// performTableUpdate; the access itself is checked by cellAt.
int cellCount(const dtpTable& table, int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= table.rows.size()) return 0;
    return static_cast<int>(table.rows[static_cast<std::size_t>(row)].cells.size());
}

}  // namespace

// Changes made to the returned tag do not show in the table until the tag is handed to
// setXMLElement. Without a helper the tag is made from an empty element.
std::unique_ptr<dtpTableRef> dtpPageItemTable::makeTag() const {
    return std::make_unique<dtpTableRef>(fTableHelper ? fTableHelper->getXMLElement() : dtpXMLElement());
}

// The text item owns a clone of the page item helper and a text helper created for it, so it can
// be thrown away without touching this table's adapters. The options are passed as a plain pointer
// and stay the property of the caller.
std::unique_ptr<dtpPageItemText> dtpPageItemTable::makeWorkingTextItem(const dtpUpdateOptions* options) const {
    const dtpPageItemHelper* helper = getPageItemHelper();
    return std::make_unique<dtpPageItemText>(
        std::unique_ptr<dtpPageItemHelper>(helper != nullptr ? helper->clone() : nullptr),
        std::unique_ptr<dtpPageItemTextHelper>(fTableHelper ? fTableHelper->createTextHelper() : nullptr), options);
}

// Stops at the first visit that returns false and returns false itself; a table without helper or
// cells gives true. The position is kept in fTableHelper, not in the cell, so row and cell number
// are read before the next step.
bool dtpPageItemTable::forEachCell(const std::function<bool(dtpPageItemText&, int, int)>& visit) const {
    if (!fTableHelper) return true;
    for (std::unique_ptr<dtpPageItemText> cell = fTableHelper->firstItem(); cell; cell = fTableHelper->nextItem()) {
        if (!visit(*cell, fTableHelper->getIteratorRow(), fTableHelper->getIteratorNthCell())) return false;
    }
    return true;
}

// Goes from the parts of the text item to their frames and from each frame to the table fragments
// in it; parts that are no text frames are passed over. A fragment lives only while its frame's
// loop runs, so visit must not keep a reference to it. Unlike getPageItemDataList, it does not
// filter out repeated fragments.
void dtpPageItemTable::forEachFragment(dtpPageItemText& textItem, const dtpTableRef& tag, bool wholeTable,
                                       const std::function<void(dtpPageItemTable&)>& visit) {
    for (const dtpPageItemIDData& identity : textItem.getPageItemDataList()) {
        const std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(identity, -1);
        auto* frame = dynamic_cast<dtpPageItemText*>(item.get());
        if (frame == nullptr) continue;
        for (const std::unique_ptr<dtpPageItemTable>& fragment : tag.getTablesFromFrame(frame, false, wholeTable)) {
            visit(*fragment);
        }
    }
}

// The identity entered in the update counts is the fragment's, while the type in the trace is that
// of the table this is called on.
void dtpPageItemTable::markFragmentProcessed(const dtpPageItemTable& fragment, const char* category,
                                             const char* function) const {
    const dtpPageItemIDData identity = dtpPageFactory::getPageItemIDData(fragment);
    dtpTraceFlow::method(__FILE__, __LINE__, function, category, "  processed item ID %ls - type %s\n",
                         identity.toString().c_str(), getPageItemType().c_str());
    dtpUpdateCounts::it()->addProcessedItem(identity);
}

// Empty values leave the tag as it is, so a tag keeps its own version where the page item names
// none. Only the tag object changes here; nothing is written to the page.
void dtpPageItemTable::applyItemVersion(dtpTableRef& tag) {
    const dtpKARNPageItemDataHolder data = getKARNPageItemDataWithVersionUpdates();
    if (!data.getContextID().empty()) tag.setVersionContextID(data.getContextID());
    const std::wstring masterVersion = data.getMasterVersionObjectID();
    if (!masterVersion.empty()) tag.setVersionObjectID(masterVersion);
}

// A table that uses no mount plug-in is a single item and takes the base class's answer. For a
// spread table the frames are searched in the order of getParts, and that order matters:
// isTableToProcess takes the first entry as the part that acts for the others.
std::vector<dtpPageItemIDData> dtpPageItemTable::getPageItemDataList() const {
    if (!fTableHelper || !dtpTableRef::usesMountPlugin(fTableHelper->getVersionedRef())) {
        return dtpPageItem::getPageItemDataList();
    }
    const std::unique_ptr<dtpPageItemTextHelper> textHelper(fTableHelper->createTextHelper());
    const dtpTableRef tag(fTableHelper->getXMLElement());
    if (!textHelper) {
        dtpLogMessage::error(__FILE__, __LINE__, "getPageItemDataList",
                             "Table not found in frame list - how did this happen???");
        return dtpPageItem::getPageItemDataList();
    }
    std::vector<dtpPageItemIDData> parts;
    for (const dtpPageItemIDData& identity : textHelper->getParts()) {
        const std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(identity, -1);
        auto* frame = dynamic_cast<dtpPageItemText*>(item.get());
        if (frame == nullptr) continue;
        for (const std::unique_ptr<dtpPageItemTable>& table : tag.getTablesFromFrame(frame, false, true)) {
            const dtpPageItemIDData fragment = dtpPageFactory::getPageItemIDData(*table);
            // A fragment met again keeps its first place, so that A, A, B becomes A, B.
            if (std::find(parts.begin(), parts.end(), fragment) == parts.end()) parts.push_back(fragment);
        }
    }
    return parts;
}

// With the parts A and B, A answers true and B false, so the work on a spread table is done once.
// An empty list or a single part answers true, as there is no other part that could do the work.
bool dtpPageItemTable::isTableToProcess(dtpTableRef& tag) const {
    if (!dtpTableRef::usesMountPlugin(tag)) return true;
    const std::vector<dtpPageItemIDData> parts = getPageItemDataList();
    return parts.size() < 2 || parts.front() == dtpPageFactory::getPageItemIDData(*this);
}

void dtpPageItemTable::addDBQueryTo(dtpQueryHolder& holder) {
    if (!fTableHelper) return;
    const std::unique_ptr<dtpTableRef> tag = makeTag();
    // Without an attribute the table has nothing of its own to read, and its cells add their reads
    // instead.
    if (tag->getAttribID().empty()) {
        forEachCell([&](dtpPageItemText& cell, int, int) {
            cell.addDBQueryTo(holder);
            return true;
        });
        return;
    }
    // The version has to be on the tag before the tag adds its read. This tag is a working object
    // and is not written back, so preparing a query leaves the page unchanged.
    applyItemVersion(*tag);
    tag->addDBQueryTo(holder, getPlaceDataHolder().plannedPageID, false);
}

void dtpPageItemTable::getUpdateQuery(dtpQueryHolder& holder, const dtpUpdateOptions& options, bool newObject) {
    if (!fTableHelper) return;
    const dtpXMLElement element = fTableHelper->getXMLElement();
    if (element.name == dtpTableRef::getRefElementName()) {
        dtpTableRef tag(element);
        const dtpAttribID table = tag.getAttribID();
        const dtpKARNPlaceDataHolder place = getPlaceDataHolder();
        // The table's own read is added only if the options include both the table and the object
        // it is mounted for. Either exclusion still lets the cells below add their reads.
        if (!table.empty() && options.isTableIncluded(table) && options.isObjectIncluded(place.mountObject)) {
            applyItemVersion(tag);
            tag.addDBQueryTo(holder, place.plannedPageID, newObject);
        }
    }
    // Tags inside the cells are read whatever the table's own tag is.
    forEachCell([&](dtpPageItemText& cell, int, int) {
        cell.getUpdateQuery(holder, options, newObject);
        return true;
    });
}

// Chooses between rebuilding the table through its tag and refreshing its cells. Tables that the
// options leave out, and later parts of a spread table in content mode, return true: being passed
// over is not a failure.
bool dtpPageItemTable::update(const dtpUpdateOptions& options) {
    if (!fTableHelper) return true;
    const std::unique_ptr<dtpTableRef> tag = makeTag();
    const std::unique_ptr<dtpPageItemText> textItem = makeWorkingTextItem(&options);
    const dtpAttribID table = tag->getAttribID();
    if (!table.empty() && !options.isObjectIncluded(getPlaceDataHolder().mountObject)) return true;
    if (options.fTryTableContent && !isTableToProcess(*tag)) return true;

    // A table that is not included falls through to the test for attributes and assets below,
    // since its cells may still hold selected values.
    const bool selectsTables = options.fAllTable || !options.fTables.empty();
    if (selectsTables && options.isTableIncluded(table)) {
        if (!options.fTryTableContent) {
            textItem->setActionStateForUpdate();
            // The tag's processing logs its own failures; the document goes on either way.
            updateTable(*tag, *textItem, options.fVersionChange != 0, ruleOf(options));
            return true;
        }
        // Once the table itself is selected, its cells must not be filtered by the caller's list
        // of tables and attributes, so the options start from everything. The forced flag and the
        // version change are carried over, and fTryTableContent sends handleTableUpdate into its
        // content branch.
        dtpUpdateOptions content = dtpUpdateOptions::everything(options.fForced);
        content.fTryTableContent = true;
        content.fVersionChange = options.fVersionChange;
        return handleTableUpdate(content, *tag, *textItem);
    }
    const bool selectsValues =
        options.fAllAttr || !options.fAttributes.empty() || options.fAllAsset || !options.fAssets.empty();
    if (!selectsValues) return true;
    const bool result = handleTableUpdate(options, *tag, *textItem);
    // The update may have put another host table in this one's place.
    setPageItemIDData(dtpPageFactory::getPageItemIDData(*textItem));
    return result;
}

// Prepares the page and server tables and picks how performTableUpdate matches the cells. If
// neither fDontUpdateValue nor fTryTableContent is set, both tables stay empty and each cell
// updates itself. The options come by value because the branch that rebuilds the table changes
// them.
bool dtpPageItemTable::handleTableUpdate(dtpUpdateOptions options, dtpTableRef& tag, dtpPageItemText& textItem) {
    if (!fTableHelper) return true;
    if (options.fVersionChange != 0) {
        const dtpKARNPageItemDataHolder& data = getKARNPageItemData();
        const std::wstring masterVersion = data.getMasterVersionObjectID();
        // Context and workspace are looked at only when the page item names a master version.
        if (!masterVersion.empty()) {
            bool changed = tag.setVersionObjectID(masterVersion);
            // The setter stands before the "||" so that it runs even when an earlier one has
            // already reported a change. The element is written only if at least one value
            // changed.
            if (!data.getContextID().empty()) changed = tag.setVersionContextID(data.getContextID()) || changed;
            if (!data.workspace.empty()) changed = tag.setWorkspaceID(data.workspace) || changed;
            if (changed) fTableHelper->setXMLElement(tag);
        }
    }

    dtpTable serverTable;
    dtpTable pageTable;
    bool byContent = false;
    bool usePositionMap = false;
    bool mergePlacedValue = false;
    if (options.fDontUpdateValue) {
        bool anyRequested = false;
        // The server table stays empty here, as performTableUpdate takes the cells from the page
        // table in this mode.
        pageTable = buildTableFromPage(options, anyRequested);
    } else if (options.fTryTableContent) {
        tag.getValue(serverTable, &textItem);
        switch (obtainTableUpdateOptionInContentMode(serverTable, options, pageTable, textItem, tag)) {
            case kDBValue:
                // The cells are matched through the position map, so a page cell may take its
                // value from another row or cell number of the server table.
                usePositionMap = true;
                break;
            case kUpdateTable: {
                options.fForced = true;
                // The text item is given the address of the local options, which end with this
                // call, so the previous pointer has to be put back before returning.
                const dtpUpdateOptions* previous = textItem.getUpdateOptions();
                textItem.setUpdateOptions(&options);
                updateTable(tag, textItem, options.fVersionChange != 0, ruleOf(options));
                textItem.setUpdateOptions(previous);
                return true;
            }
            case kUpdateContent:
                // The cells are matched by equal row and cell number, and the placed value kept in
                // the tag has to be brought up to date afterwards.
                byContent = true;
                mergePlacedValue = true;
                break;
            case kSkip:
                return true;
        }
    }

    bool result = true;
    if (serverTable.usesMountPlugin()) {
        // The response is emptied once, before the first fragment, and not again between
        // fragments. Each fragment then gets its own share of the table, adapted by the tag.
        tag.setLastResponse(dtpTableMount::Response());
        forEachFragment(textItem, tag, false, [&](dtpPageItemTable& fragment) {
            dtpTable share = tag.getTableAdaptedToMountPlugin(&fragment, nullptr);
            // The call stands before "&& result", so a fragment that fails does not keep the later
            // ones from being updated.
            result = fragment.performTableUpdate(pageTable, share, true, options, tag, usePositionMap) && result;
            markFragmentProcessed(fragment, "TableMountPlugin", "handleTableUpdate");
        });
    } else {
        result = performTableUpdate(pageTable, serverTable, byContent, options, tag, usePositionMap);
        if (mergePlacedValue) {
            if (result) {
                // After a successful refresh the placed value is not replaced as a whole: the
                // stored text is read back into a table, the server's column cell content is
                // loaded into it, and the result is stored as text again.
                dtpTable placed;
                placed.fromString(tag.getPlacedValue());
                placed.loadColumnCellContent(serverTable);
                tag.setPlacedValue(placed.toString());
            } else {
                tag.setPlacedValue(serverTable.toString());
            }
            // Until this call the new placed value exists only in the tag object.
            fTableHelper->setXMLElement(tag);
        }
    }
    fTableHelper->tableDone();
    return result;
}

// The modes are tried in a fixed order: page values, equal positions, mapped positions, and last
// the cell's own update. Only that last one can end the walk early and make the result false; a
// cell without counterpart in the other modes is left as it stands.
bool dtpPageItemTable::performTableUpdate(dtpTable& pageTable, dtpTable& serverTable, bool byContent,
                                          const dtpUpdateOptions& options, dtpTableRef& tag, bool usePositionMap) {
    if (!fTableHelper) return true;
    dtpPageItemTableHelper& helper = *fTableHelper;
    // Computed also when it is not used: its log tells which page cells the server lacks.
    const CellPositionMap positions = getCellPositionMap(pageTable, serverTable);
    return forEachCell([&](dtpPageItemText& cell, int row, int nthCell) {
        if (options.fDontUpdateValue) {
            if (const dtpTable::Row::Cell* pageCell = cellAt(pageTable, row, nthCell)) {
                cell.updateTableCell(*pageCell, tag, pageTable, helper, options);
            }
            return true;
        }
        if (byContent) {
            const int count = cellCount(serverTable, row);
            dtpTraceFlow::method(__FILE__, __LINE__, "performTableUpdate", "dtpPageItemTable",
                                 "Checking isUpdateRequested for row %d : cell : %d, dbTable::Row has %d cells", row,
                                 nthCell, count);
            const dtpTable::Row::Cell* serverCell = cellAt(serverTable, row, nthCell);
            // The null test comes first, since the page may have more cells in a row than the
            // server table.
            if (serverCell != nullptr && isUpdateRequested(*serverCell, options)) {
                cell.updateTableCell(*serverCell, tag, serverTable, helper, options);
            }
            return true;
        }
        if (usePositionMap) {
            // The key is the position on the page, the mapped value the one in the server table:
            // with (1, 0) mapped to (2, 0), the page's row 1 is filled from the server's row 2. A
            // mapped cell that is not requested stays unchanged and does not fall back to its own
            // update, which is left to unmapped cells.
            const auto mapped = positions.find(CellPosition{row, nthCell});
            if (mapped != positions.end()) {
                const dtpTable::Row::Cell* serverCell =
                    cellAt(serverTable, mapped->second.row, mapped->second.nthCell);
                if (serverCell != nullptr && isUpdateRequested(*serverCell, options)) {
                    cell.updateTableCell(*serverCell, tag, serverTable, helper, options);
                }
                return true;
            }
        }
        return cell.update(options);
    });
}

// Lets the tag process the whole table first, then refreshes the cells if that is still needed. A
// later part of a spread table returns true at once, as the first part reaches it through
// forEachFragment.
bool dtpPageItemTable::updateTable(dtpTableRef& tag, dtpPageItemText& textItem, bool versionChange,
                                   DataUpdateRule rule) {
    if (!fTableHelper) return true;
    const bool usesPlugin = dtpTableRef::usesMountPlugin(tag);
    if (!isTableToProcess(tag)) return true;

    std::unique_ptr<dtpKARNTextIterator> iterator = fTableHelper->createKARNTextIterator();
    if (!iterator) {
        dtpLogMessage::error(__FILE__, __LINE__, "updateTable", "createKARNTextIterator failed\n");
        return false;
    }
    // These options serve the refresh of the cells after the tag has been processed. They cover
    // everything, so no cell is left out by the selection that led here.
    dtpUpdateOptions options = dtpUpdateOptions::everything(false);
    options.fTryTableContent = true;
    options.fVersionChange = 1;
    if (rule == kDontUpdateValues) {
        options.fDontUpdateValue = true;
        textItem.setDontUpdateValue();
    }
    tag.process(iterator, &textItem, usesPlugin);
    // Only the tag was rewritten: the table on the page stays and takes the new version's
    // values cell by cell.
    const bool refreshCells = versionChange && tag.getChangeKind() == dtpTableRef::TaggingUpdated;

    // getChangeKind is meaningful only after process has run. A table rebuilt by the tag needs no
    // second pass, so it is finished at this point.
    if (!usesPlugin) return refreshCells ? handleTableUpdate(options, tag, textItem) : true;

    bool result = true;
    forEachFragment(textItem, tag, true, [&](dtpPageItemTable& fragment) {
        if (refreshCells) {
            bool anyRequested = true;
            dtpTable pageTable = fragment.buildTableFromPage(options, anyRequested);
            dtpTable share;
            // When values are not to be updated the share stays empty, because performTableUpdate
            // then reads the page table built just above.
            if (rule != kDontUpdateValues) share = tag.getTableAdaptedToMountPlugin(&fragment, nullptr);
            result = fragment.performTableUpdate(pageTable, share, true, options, tag, false) && result;
        }
        // Fragments are marked as processed whether or not their cells were refreshed, since the
        // tag has already dealt with the whole table.
        markFragmentProcessed(fragment, "TableMountPlugin", "updateTable");
    });
    return result;
}

void dtpPageItemTable::updateTableByContent(dtpTableRef& tag, dtpTable& serverTable, dtpUpdateOptions options,
                                            bool storePlacedValue) {
    if (!fTableHelper) return;
    // The placed value has to be set before the tag is written to the element, or the page would
    // keep the old one.
    if (storePlacedValue) tag.setPlacedValue(serverTable.toString());
    fTableHelper->setXMLElement(tag);
    forEachCell([&](dtpPageItemText& cell, int row, int nthCell) {
        // The cells are matched by equal row and cell number, without asking isUpdateRequested.
        // Cells for which the server table has no counterpart keep their content.
        if (const dtpTable::Row::Cell* serverCell = cellAt(serverTable, row, nthCell)) {
            cell.updateTableCell(*serverCell, tag, serverTable, *fTableHelper, options);
        }
        return true;
    });
    fTableHelper->tableDone();
}
