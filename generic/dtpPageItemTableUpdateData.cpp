// The table before a write-back or a comparison with the server: the record of what a server
// table placed (or the records of its cells' tags), whether the page table still has the
// server table's structure, and the bindings of selections inside the table.

#include "generic/dtpPageItemTable.h"

#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpTable.h"
#include "generic/dtpTableRef.h"
#include "generic/dtpUpdateOptions.h"

namespace {

// The data's records behind the collector's own.
void merge(dtpFrameUpdateDataManipulator& collector, const dtpFrameUpdateData& data) {
    // The records are wrapped in a manipulator with their own frame context and version, because
    // collectors are joined with "+=".
    dtpFrameUpdateDataManipulator other(data.fFrameContext, data.fFrameVersion);
    other.fData = data;
    collector += other;
}

// A frame over the table's story for the table's tag to work in.
dtpPageItemText workingTextItem(const dtpPageItemTable& table) {
    // The working frame owns a clone of the table's page item helper and carries no update
    // options.
    const dtpPageItemHelper* helper = table.getPageItemHelper();
    return dtpPageItemText(std::unique_ptr<dtpPageItemHelper>(helper != nullptr ? helper->clone() : nullptr),
                           table.createTextHelper(), nullptr);
}

}  // namespace

// Starts from the base class's data and adds either one report by the table's tag or the data of
// the cells. With cellsOnly the tag is passed over and even a tagged table is reported cell by
// cell.
dtpFrameUpdateData dtpPageItemTable::getUpdateData(dtpQueryHolder& holder, bool cellsOnly) {
    dtpFrameUpdateData base = dtpPageItem::getUpdateData(holder, cellsOnly);
    if (!fTableHelper) return base;
    dtpFrameUpdateDataManipulator collector(base.fFrameContext, base.fFrameVersion);
    // The base data is moved from here, so the collector must have taken its frame context and
    // version in the line before.
    collector.fData = std::move(base);

    const dtpXMLElement element = fTableHelper->getXMLElement();
    dtpTableRef tag(element);
    if (element.name == dtpTableRef::getRefElementName() && !tag.getAttribID().empty() && !cellsOnly) {
        // The first part of a spread table reports for all of them.
        if (!isTableToProcess(tag)) return collector.takeFrameUpdateData();
        std::unique_ptr<dtpKARNTextIterator> iterator = fTableHelper->createKARNTextIterator();
        // Without an iterator the location falls back to 0, and the tag is still asked for its
        // data.
        const long location = iterator ? static_cast<long>(iterator->getLocation()) : 0;
        tag.getUpdateData(collector, holder, iterator, nullptr, location, false);
        return collector.takeFrameUpdateData();
    }
    for (std::unique_ptr<dtpPageItemText> cell = fTableHelper->firstItem(); cell; cell = fTableHelper->nextItem())
        merge(collector, cell->getUpdateData(holder, cellsOnly));
    return collector.takeFrameUpdateData();
}

bool dtpPageItemTable::getRecordRange(std::int64_t& start, std::int64_t& end) const {
    if (!fTableHelper) return false;
    // The iterator getUpdateData hands the table's tag: it stands on the table's text.
    const std::unique_ptr<dtpKARNTextIterator> iterator = fTableHelper->createKARNTextIterator();
    // On false neither start nor end has been touched, so a caller must not read them then.
    if (!iterator) return false;
    start = iterator->getLocation();
    end = iterator->getEndLocation();
    return true;
}

// Answers whether the page still agrees with the server, and on the table's own path also notes
// the server's value and the structure match in the record. A tagged table is compared with the
// value its tag fetches; otherwise a record of an attribute value is handed to the cell it lies
// in.
bool dtpPageItemTable::compareFrameUpdateDataWithDB(const dtpFrameUpdateData& frame,
                                                    dtpFrameUpdateData::UpdateData& record,
                                                    const dtpFrameUpdateData::ObjectData& key, bool cellsOnly) const {
    dtpTable server;
    bool match = true;
    if (fTableHelper) {
        const dtpXMLElement element = fTableHelper->getXMLElement();
        dtpTableRef tag(element);
        if (element.name == dtpTableRef::getRefElementName() && !tag.getAttribID().empty() && !cellsOnly) {
            dtpPageItemText text = workingTextItem(*this);
            tag.getValue(server, &text);
            if (server.usesMountPlugin()) {
                // Each part holds its own share of the rows; the first mismatch decides.
                for (const dtpPageItemIDData& identity : text.getPageItemDataList()) {
                    // Each comparison overwrites the structure match in the record. Going on after
                    // a mismatch could let a later fragment set it back to true, so both loops
                    // stop.
                    if (!match) break;
                    const std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(identity, -1);
                    auto* part = dynamic_cast<dtpPageItemText*>(item.get());
                    if (part == nullptr) continue;
                    for (const std::unique_ptr<dtpPageItemTable>& fragment : tag.getTablesFromFrame(part, false, true)) {
                        if (!match) break;
                        match = fragment->setUpdateStructureMatch(
                            tag.getTableAdaptedToMountPlugin(fragment.get(), nullptr), record);
                    }
                }
            } else {
                match = setUpdateStructureMatch(server, record);
            }
        } else {
            if (record.fType == dtpFrameUpdateData::AttributeValueUpdate) {
                for (std::unique_ptr<dtpPageItemText> cell = fTableHelper->firstItem(); cell;
                     cell = fTableHelper->nextItem()) {
                    const dtpPageItemTextHelper* cellText = cell->getPageItemTextHelper();
                    if (cellText == nullptr) continue;
                    long start = 0;
                    long last = 0;
                    long end = 0;
                    cellText->getTextRange(start, last, end);
                    // Ranges that only touch do not overlap: for a cell from 10 to 20, a record
                    // from 15 to 18 belongs to it, one from 20 to 25 does not. The first cell that
                    // overlaps decides, and its answer is returned directly, without the server
                    // value being filled in below.
                    if (record.fRangeStart < end && record.fRangeEnd > start) {
                        return cell->compareFrameUpdateDataWithDB(frame, record, key, cellsOnly);
                    }
                }
            }
            match = setUpdateStructureMatch(server, record);
        }
    }
    record.fDbValue = server.toString();
    // Equal structure is not enough: the recorded value must also be the same text as the server
    // table's.
    return match && record.fDataValue == record.fDbValue;
}

// Turns the result of compareTableToPage into yes or no and stores it in the record. The page
// table and page number are needed only for that call and are dropped afterwards.
bool dtpPageItemTable::setUpdateStructureMatch(const dtpTable& serverTable,
                                               dtpFrameUpdateData::UpdateData& record) const {
    const dtpUpdateOptions options(true, true, true, 0, 0);
    dtpTable pageTable;
    int pageNumber = -1;
    switch (compareTableToPage(serverTable, options, pageTable, pageNumber, true, &record)) {
        case 0:
            // A difference in the values is reported here, but the structure still counts as
            // matching.
            if (serverTable.toString() != record.fDataValue) {
                dtpAssert::method(__FILE__, __LINE__, __func__, "Structure match but values differ");
            }
            record.fTableStructureMatch = true;
            return true;
        case 2:
            record.fTableStructureMatch = true;
            return true;
        case 1:
        case 3:
        case 4:
            record.fTableStructureMatch = false;
            return false;
        default:
            // For other results the record's present flag is the answer; compareTableToPage was
            // given the record and can have set it.
            return record.fTableStructureMatch;
    }
}

void dtpPageItemTable::getSelDataHolder(long start, long end, dtpKARNPageItemDataHolder& holder) const {
    if (!fTableHelper) return;
    const dtpTableRef tag(fTableHelper->getXMLElement());
    // Without a tag of its own the table hands the range to all its cells in turn, and they add to
    // the same holder. With a tag, the binding is the table's as a whole, so start and end play no
    // part.
    if (tag.getAttribID().empty()) {
        for (std::unique_ptr<dtpPageItemText> cell = fTableHelper->firstItem(); cell; cell = fTableHelper->nextItem())
            cell->getSelDataHolder(start, end, holder);
        return;
    }
    holder.setTemplateContextID(tag.getContextID());
    holder.setWorkspaceID(tag.getWorkspaceID());
    holder.object = tag.getObjectRef();
}

// The first cell that accepts the range supplies both adapters, and the caller owns them from then
// on. If no cell accepts it, the result is false and the two pointers are left as they came in.
bool dtpPageItemTable::mutateToTextRangeInline(long start, long end, std::unique_ptr<dtpPageItemHelper>& helper,
                                               std::unique_ptr<dtpPageItemTextHelper>& textHelper) {
    if (!fTableHelper) return false;
    for (std::unique_ptr<dtpPageItemText> cell = fTableHelper->firstItem(); cell; cell = fTableHelper->nextItem()) {
        if (!cell->mutateToTextRange(start, end)) continue;
        // The cell gives up its adapters, so that they outlive it.
        cell->releaseAdapters(helper, textHelper);
        return true;
    }
    return false;
}
