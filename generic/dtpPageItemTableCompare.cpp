// The table on the page beside the server's table: which cells an update selects, the page
// table read back from the cells, the pairing of page cells with server cells, the comparison
// that logs every difference, and the course chosen from it, the user asked where the
// comparison leaves it open.

#include "generic/dtpPageItemTable.h"

#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpTable.h"
#include "generic/dtpTableRef.h"
#include "generic/dtpUpdateOptions.h"

#include <algorithm>
#include <string>

DTP_LOG_AS_PART_OF("dtpPageItemTable.cpp");

namespace {

// Each key goes both to the alert or question and to logUpdateOptions, so the log names the same
// message the user was asked about.
const char* const kStructErrKey = "0xa7a00kKARNTableStructErrKey";
const char* const kObjectErrKey = "0xa7a00kKARNTableObjectErrKey";
const char* const kFreeTextStructErrKey = "0xa7a00kKARNTableFreeTextStructErrKey";
const char* const kDBValueKey = "0xa7a00kKARNDBValue";
const char* const kUpdateTableKey = "0xa7a00kKARNUpdateTable";
const char* const kSkipKey = "0xa7a00kKARNSkip";

// These notes end the log line of a mismatch that is reported but leaves the comparison's result
// as it was.
const wchar_t* const kFreeTextCellNote = L"Page cell contains free text - ignoring structural mismatch";
const wchar_t* const kFreeTextReferenceNote = L"Page cell reference is free text - ignoring structural mismatch";

// Text typed into the cell: no attribute and no object.
bool isFreeText(const dtpReference& reference) {
    // Both must be empty: a reference that has lost its attribute but still names an object is not
    // free text, and a mismatch on it counts as structural.
    return reference.attribID.empty() && reference.objectRef.empty();
}

// Same kind, object and attribute, and for kinds 5 and 1 the same term property or value
// mode; cells without references match.
bool referencesMatch(const dtpTable::Row::Cell& page, const dtpTable::Row::Cell& server) {
    // Settling unequal counts first lets the loop use one index for both lists.
    if (page.references.size() != server.references.size()) return false;
    for (std::size_t k = 0; k < page.references.size(); ++k) {
        const dtpReference& a = page.references[k];
        const dtpReference& b = server.references[k];
        // Only the id of the attribute is compared here. A differing term property or value mode
        // matters just for the kinds tested below, so two references of kind 0 that differ in one
        // of them still match.
        if (a.refType != b.refType || a.objectRef != b.objectRef || a.attribID.id != b.attribID.id) return false;
        if (a.refType == 5 && a.attribID.termProperty != b.attribID.termProperty) return false;
        if (a.refType == 1 && a.attribID.valueMode != b.attribID.valueMode) return false;
    }
    return true;
}

// The server cell at the position; null when the table has none there.
const dtpTable::Row::Cell* cellAt(const dtpTable& table, const dtpPageItemTable::CellPosition& position) {
    if (position.row < 0 || position.nthCell < 0) return nullptr;
    const auto row = static_cast<std::size_t>(position.row);
    const auto index = static_cast<std::size_t>(position.nthCell);
    if (row >= table.rows.size() || index >= table.rows[row].cells.size()) return nullptr;
    // The pointer leads into the table's own cell list, so it holds only while the caller keeps
    // the table alive and its rows and cells unchanged.
    return &table.rows[row].cells[index];
}

// Records in the update data what of a cell pair with equal reference counts would change.
void collectCellChanges(const dtpTable::Row::Cell& page, const dtpTable::Row::Cell& server,
                        dtpFrameUpdateData::UpdateData& data) {
    // One asset cell on either side is enough for the pair to be judged by its assets; the content
    // text is then not looked at.
    if (page.containsAssets() || server.containsAssets()) {
        // Without a reference there is no attribute to record the change under.
        if (page.references.empty() || server.references.empty()) return;
        const std::vector<dtpAssetDetail>& placed = page.references.front().assetReferences;
        const std::vector<dtpAssetDetail>& current = server.references.front().assetReferences;
        bool differ = placed.size() != current.size();
        for (const dtpAssetDetail& asset : placed) {
            if (differ) break;
            // An asset counts as present only with the same object and the same version. Order is
            // ignored: A, B against B, A is no change, while A in version 1 against A in version 2
            // is one.
            differ = std::none_of(current.begin(), current.end(), [&](const dtpAssetDetail& other) {
                return other.object == asset.object && other.objectVersion == asset.objectVersion;
            });
        }
        if (differ) data.fAttribChanges.insert(page.references.front().attribID);
        return;
    }
    if (page.content == server.content) return;
    // Several values, or none at all, are the cell's text as a whole.
    if (page.references.size() == 1) {
        // With a single reference the changed text can be put down to that one attribute. A cell
        // with two references falls to the branch below, since the content does not tell which of
        // them changed.
        data.fAttribChanges.insert(page.references.front().attribID);
    } else {
        data.fAttribChanges.insert(dtpAttribID::Factory::createTableText());
    }
}

}  // namespace

// One included reference selects the whole cell, and a cell without references is not selected.
// The options are asked through isAssetIncluded for asset cells and through isAttrIncluded for the
// others.
bool dtpPageItemTable::isUpdateRequested(const dtpTable::Row::Cell& cell, const dtpUpdateOptions& options) const {
    const bool asset = cell.isAssetCell();
    for (const dtpReference& reference : cell.references) {
        dtpAttribID attribute = reference.attribID;
        if (attribute.id.empty()) {
            attribute = asset ? dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID())
                              : dtpAttribID::Factory::createTableText();
        } else if (asset && attribute.id == L"asset") {
            // The options are asked about an asset attribute with a default source reference,
            // whatever source the cell's own attribute carries.
            attribute = dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID());
        }
        if (asset ? options.isAssetIncluded(attribute) : options.isAttrIncluded(attribute)) return true;
    }
    return false;
}

// Sets anyRequested to true when a selected cell is met but does not clear it, so the caller must
// start it at false. Without an adapter the table stays empty and the flag untouched, which
// compareTableToPage turns into 0.
dtpTable dtpPageItemTable::buildTableFromPage(const dtpUpdateOptions& options, bool& anyRequested) const {
    dtpTable table;
    if (!fTableHelper) return table;
    table.tableType = makeTag()->getAttribID();
    forEachCell([&](dtpPageItemText& item, int row, int) {
        if (row < 0) return true;
        const dtpTable::Row::Cell cell = item.getCell();
        if (isUpdateRequested(cell, options)) anyRequested = true;
        // Relies on the walk going left to right within a row: the index in this list then equals
        // the nthCell under which performTableUpdateOptionChoice looks the cell up in the position
        // map.
        table.getRow(row).cells.push_back(cell);
        return true;
    });
    return table;
}

// Pairs cells by their references and not by their place, so a row that has moved is still found:
// page cell (1, 0) may map to server cell (4, 0). Keys are page positions, values server
// positions.
dtpPageItemTable::CellPositionMap dtpPageItemTable::getCellPositionMap(dtpTable& pageTable,
                                                                       dtpTable& serverTable) const {
    CellPositionMap positions;
    for (std::size_t r = 0; r < pageTable.rows.size(); ++r) {
        const std::vector<dtpTable::Row::Cell>& cells = pageTable.rows[r].cells;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const dtpTable::Row::Cell& pageCell = cells[i];
            const int row = static_cast<int>(r);
            const int index = static_cast<int>(i);
            // Missing origin information is only logged; the cell is still searched for by its
            // references.
            if (!pageCell.kindInformation) {
                dtpLogMessage::info(__FILE__, __LINE__, "getCellPositionMap", "Page cell (%d, %d) does not have origin info",
                                    row, index);
            }
            bool found = false;
            for (std::size_t sr = 0; sr < serverTable.rows.size() && !found; ++sr) {
                const std::vector<dtpTable::Row::Cell>& serverCells = serverTable.rows[sr].cells;
                for (std::size_t si = 0; si < serverCells.size() && !found; ++si) {
                    // The first match in row order wins, and it is not used up: two page cells
                    // with equal references both map to the same server cell.
                    if (!referencesMatch(pageCell, serverCells[si])) continue;
                    positions[CellPosition{row, index}] = CellPosition{static_cast<int>(sr), static_cast<int>(si)};
                    found = true;
                }
            }
            // The cell gets no entry in the map. In the DB-value course it then follows the layer
            // through its own layerAction.
            if (!found) {
                dtpLogMessage::info(__FILE__, __LINE__, "getCellPositionMap",
                                    "Page cell (%d, %d) could not be found in db table.", row, index);
            }
        }
    }
    return positions;
}

// Answers 0 when the options select no cell, 1 when the structure differs, 2 when at most content
// needs updating, 3 when cells refer to other objects in a way that needs a question, and 4 when
// the structure differs but selected free text was met. getUpdateOption turns the number into a
// course.
int dtpPageItemTable::compareTableToPage(const dtpTable& serverTable, const dtpUpdateOptions& options,
                                         dtpTable& pageTable, int& pageNumber, bool objectsAlwaysCount,
                                         dtpFrameUpdateData::UpdateData* updateData) const {
    bool anyRequested = false;
    pageTable = buildTableFromPage(options, anyRequested);
    // By now pageTable is already filled for the caller, while pageNumber keeps the value it came
    // in with.
    if (!anyRequested) return 0;
    // The page number serves the log lines only. If the document or a helper cannot be had, the
    // comparison goes on with the caller's number.
    if (const std::unique_ptr<dtpDocument> document = dtpPageFactory::getDocument(this)) {
        const dtpDocumentHelper* documentHelper = document->getDocumentHelper();
        if (documentHelper != nullptr && getPageItemHelper() != nullptr) {
            pageNumber = documentHelper->getPageNumber(getPageItemHelper()->getPageIndex());
        }
    }

    const std::wstring typeText = pageTable.tableType.id;
    // Points into typeText, which therefore has to stay alive and unchanged for all the log calls
    // below.
    const wchar_t* const type = typeText.c_str();
    const char* const function = "compareTableToPage";
    // The result starts at 2 and can only drop to 1. No mismatch ends the function early, so the
    // log gets the later differences too.
    int result = 2;
    if (pageTable.tableType.attribIDCompare(serverTable.tableType) != 0) {
        dtpLogMessage::info(__FILE__, __LINE__, function, "Table types differ (Table type %ls page %d) %ls != %ls", type,
                            pageNumber, pageTable.tableType.toString().c_str(), serverTable.tableType.toString().c_str());
        result = 1;
    }
    if (pageTable.rows.size() != serverTable.rows.size()) {
        dtpLogMessage::info(__FILE__, __LINE__, function, "Table row counts differ (Table type %ls page %d) %d != %d",
                            type, pageNumber, static_cast<int>(pageTable.rows.size()),
                            static_cast<int>(serverTable.rows.size()));
        result = 1;
    }

    bool freeTextSeen = false;
    bool freeTextSelected = false;
    bool objectsDiffer = false;
    bool objectsDifferUnselected = false;
    // Only rows that both tables have are compared. With 5 page rows against 7 server rows, rows 0
    // to 4 are checked; the count mismatch has already set the result to 1.
    const std::size_t rows = std::min(pageTable.rows.size(), serverTable.rows.size());
    for (std::size_t r = 0; r < rows; ++r) {
        const std::vector<dtpTable::Row::Cell>& pageCells = pageTable.rows[r].cells;
        const std::vector<dtpTable::Row::Cell>& serverCells = serverTable.rows[r].cells;
        const int row = static_cast<int>(r);
        if (pageCells.size() != serverCells.size()) {
            dtpLogMessage::info(__FILE__, __LINE__, function,
                                "Table row/cell counts differ (Table type %ls page %d) row %d, %d != %d", type,
                                pageNumber, row, static_cast<int>(pageCells.size()),
                                static_cast<int>(serverCells.size()));
            result = 1;
        }
        // The same limit holds within a row: surplus cells on either side are covered by the count
        // message alone.
        const std::size_t cells = std::min(pageCells.size(), serverCells.size());
        for (std::size_t c = 0; c < cells; ++c) {
            const dtpTable::Row::Cell& pageCell = pageCells[c];
            const dtpTable::Row::Cell& serverCell = serverCells[c];
            const int cell = static_cast<int>(c);
            const std::vector<dtpReference>& pageReferences = pageCell.references;
            const std::vector<dtpReference>& serverReferences = serverCell.references;
            if (pageReferences.size() != serverReferences.size()) {
                // A cell whose only reference is of kind 0 without attribute and object was typed
                // over on the page. Against a server cell with 3 references it is logged with the
                // note, but the result stays as it was.
                const bool freeText = pageReferences.size() == 1 && pageReferences.front().refType == 0 &&
                                      isFreeText(pageReferences.front());
                if (!freeText) result = 1;
                dtpLogMessage::info(__FILE__, __LINE__, function,
                                    "Table row/cell/attribute counts differ (Table type %ls page %d) row %d/cell %d, "
                                    "%d != %d. %ls",
                                    type, pageNumber, row, cell, static_cast<int>(pageReferences.size()),
                                    static_cast<int>(serverReferences.size()), freeText ? kFreeTextCellNote : L"");
            } else if (updateData != nullptr) {
                // Changes are collected only for pairs with equal reference counts, as
                // collectCellChanges expects, and only when the caller passes a place for them;
                // getUpdateOption passes null.
                collectCellChanges(pageCell, serverCell, *updateData);
            }

            const bool selected = isUpdateRequested(pageCell, options);
            const std::size_t references = std::min(pageReferences.size(), serverReferences.size());
            for (std::size_t k = 0; k < references; ++k) {
                const dtpReference& page = pageReferences[k];
                const dtpReference& server = serverReferences[k];
                if (page.attribID.id != server.attribID.id) {
                    // Unlike in the count check above, the kind of the reference does not matter
                    // here: a missing attribute and object are enough to keep the mismatch from
                    // counting as structural.
                    const bool freeText = isFreeText(page);
                    if (!freeText) result = 1;
                    dtpLogMessage::info(__FILE__, __LINE__, function,
                                        "Table row/cell/attribute differ (Table type %ls page %d) row %d/cell %d, %ls "
                                        "!= %ls. %ls",
                                        type, pageNumber, row, cell, page.attribID.toString().c_str(),
                                        server.attribID.toString().c_str(), freeText ? kFreeTextReferenceNote : L"");
                } else if (page.objectRef != server.objectRef) {
                    // Other objects behind equal attributes are no structural difference, so the
                    // result is left alone. For a selected cell neither the log line nor the
                    // unselected flag follows.
                    objectsDiffer = true;
                    if (selected) continue;
                    dtpLogMessage::info(__FILE__, __LINE__, function,
                                        "Table row/cell/objects differ (Table type %ls page %d) row %d/cell %d, %ls != "
                                        "%ls",
                                        type, pageNumber, row, cell, page.objectRef.toString().c_str(),
                                        server.objectRef.toString().c_str());
                    objectsDifferUnselected = true;
                } else if (isFreeText(page)) {
                    // Reached only when attribute id and object agree on both sides, so this is
                    // text that is free on the server as well, not free text standing where the
                    // server has an attribute.
                    freeTextSeen = true;
                    freeTextSelected = selected;
                }
            }
        }
    }

    // The structure outranks the objects: once the result is 1, the object flags no longer matter
    // and only free text can turn it into 4.
    if (result == 1) return freeTextSeen && freeTextSelected ? 4 : 1;
    if (!objectsDiffer) return 2;
    // A caller can make every object difference count through objectsAlwaysCount. Otherwise one in
    // an unselected cell leads to 3, because the update as selected would leave that cell behind.
    if (objectsAlwaysCount || objectsDifferUnselected) return 3;
    // Here the objects differ in selected cells only. That passes as a content update unless free
    // text was noted as unselected.
    return freeTextSeen && !freeTextSelected ? 3 : 2;
}

// Maps the comparison's number to a course and asks the user for 1, 3 and 4. Both reference
// parameters are outputs too: pageTable receives the table read from the page, and options may be
// replaced.
dtpPageItemTable::TableUpdateOption dtpPageItemTable::getUpdateOption(const dtpTable& serverTable,
                                                                      dtpUpdateOptions& options,
                                                                      dtpTable& pageTable) const {
    // The stored choice is handed to the structure alert only; the two yes-or-no questions do not
    // use it.
    const int preset = dtpKARNUtils::getKARNAppDataHolder(false).tableMismatch;
    // Stays at -1, and is logged so, when the page cannot be determined.
    int pageNumber = -1;
    const int comparison = compareTableToPage(serverTable, options, pageTable, pageNumber, false, nullptr);
    const dtpPageItemIDData identity = dtpPageFactory::getPageItemIDData(*this);
    // Captures pageTable and pageNumber by reference, so the log shows what the comparison above
    // has filled in.
    const auto choose = [&](const char* messageKey, const char* choiceKey, TableUpdateOption option) {
        logUpdateOptions(messageKey, choiceKey, pageTable, pageNumber);
        return option;
    };

    switch (comparison) {
        // Nothing on the page was selected, so the table is skipped without a question or a log
        // entry about a choice.
        case 0:
            return kSkip;
        case 1: {
            const int answer = dtpShowAlert::method(__FILE__, __LINE__, "getUpdateOption", kStructErrKey, kDBValueKey,
                                                    kUpdateTableKey, kSkipKey, &identity, preset, false);
            // Answers follow the order of the keys passed above: 1 is the DB value, 2 the table
            // update. Any other answer is a skip, and so is either of these with fDontUpdateValue
            // set: answer 2 is then logged and returned as kSkip.
            if (answer == 1 && !options.fDontUpdateValue) return choose(kStructErrKey, kDBValueKey, kDBValue);
            if (answer == 2 && !options.fDontUpdateValue) return choose(kStructErrKey, kUpdateTableKey, kUpdateTable);
            return choose(kStructErrKey, kSkipKey, kSkip);
        }
        case 3: {
            if (!dtpShowQuestion::method(__FILE__, __LINE__, "getUpdateOption", kObjectErrKey, &identity) ||
                options.fDontUpdateValue) {
                return choose(kObjectErrKey, kSkipKey, kSkip);
            }
            logUpdateOptions(kObjectErrKey, kUpdateTableKey, pageTable, pageNumber);
            // Replaces the caller's options through the reference, so settings made before the
            // call are gone. That is why changeKARNLinks sets fVersionChange only after it.
            options = dtpUpdateOptions::everything(true);
            return kUpdateContent;
        }
        case 4: {
            if (!dtpShowQuestion::method(__FILE__, __LINE__, "getUpdateOption", kFreeTextStructErrKey, &identity) ||
                options.fDontUpdateValue) {
                return choose(kFreeTextStructErrKey, kSkipKey, kSkip);
            }
            return choose(kFreeTextStructErrKey, kUpdateTableKey, kUpdateTable);
        }
        // In practice the result 2: the structure agrees, so the content is updated without
        // asking.
        default:
            return kUpdateContent;
    }
}

void dtpPageItemTable::logUpdateOptions(const std::string& messageKey, const std::string& choiceKey,
                                        const dtpTable& pageTable, int pageNumber) const {
    const std::wstring text = L"InDesign: " + dtpKARNStringSupport::getLocalisedString(messageKey.c_str()) + L" " +
                              dtpKARNStringSupport::getLocalisedString(choiceKey.c_str()) + L". " + L"Table type " +
                              pageTable.tableType.id + L" page " + std::to_wstring(pageNumber);
    // The text is passed as an argument to a fixed format, so a percent sign in a localised string
    // is not read as a format directive.
    dtpLogMessage::bgpInfo(__FILE__, __LINE__, "logUpdateOptions", "%s", dtpKARNStringUtils::toUTF8(text).c_str());
}

dtpPageItemTable::TableUpdateOption dtpPageItemTable::obtainTableUpdateOptionInContentMode(
    dtpTable& serverTable, dtpUpdateOptions options, dtpTable pageTable, dtpPageItemText& textItem, dtpTableRef& tag) {
    // options and pageTable are copies here, so whatever getUpdateOption writes into them does not
    // reach the caller.
    if (!serverTable.usesMountPlugin()) return getUpdateOption(serverTable, options, pageTable);
    TableUpdateOption option = kUpdateContent;
    forEachFragment(textItem, tag, false, [&](dtpPageItemTable& fragment) {
        // The first fragment that chooses something other than a content update decides for the
        // whole table. Later fragments are not compared, and the user is not asked again.
        if (option != kUpdateContent) return;
        // A fragment is compared with its own share of the server table; against the whole table
        // its row count would differ.
        const dtpTable share = tag.getTableAdaptedToMountPlugin(&fragment, nullptr);
        dtpTable fragmentPage;
        // The options are shared by the fragments: if one has them replaced after the object
        // question, the later ones are compared with the new options.
        option = fragment.getUpdateOption(share, options, fragmentPage);
    });
    return option;
}

void dtpPageItemTable::performTableUpdateOptionChoice(TableUpdateOption option, dtpTableRef& tag, dtpTable pageTable,
                                                      dtpTable& serverTable, dtpUpdateOptions options,
                                                      const dtpLayerMap& layers, DataUpdateRule rule,
                                                      dtpPageItemText& textItem) {
    switch (option) {
        case kUpdateContent:
            updateTableByContent(tag, serverTable, options, true);
            return;
        case kUpdateTable:
            updateTable(tag, textItem, true, rule);
            return;
        case kDBValue: {
            if (!fTableHelper) return;
            // This course keeps the rows and cells on the page and refills them in place. The tag,
            // with its placed value cleared, is written to the table before the cells are touched.
            tag.setPlacedValue(L"");
            fTableHelper->setXMLElement(tag);
            const CellPositionMap positions = getCellPositionMap(pageTable, serverTable);
            forEachCell([&](dtpPageItemText& cell, int row, int nthCell) {
                // If page cell (2, 1) was paired with server cell (3, 1), it takes that cell's
                // value. A position that cellAt cannot find is treated like a cell without a
                // partner.
                const auto mapped = positions.find(CellPosition{row, nthCell});
                const dtpTable::Row::Cell* serverCell =
                    mapped != positions.end() ? cellAt(serverTable, mapped->second) : nullptr;
                if (serverCell != nullptr) {
                    cell.updateTableCell(*serverCell, tag, serverTable, *fTableHelper, options);
                } else {
                    cell.layerAction(layers, false, false, rule, false);
                }
                return true;
            });
            // Comes after the walk, since it declares the table's content complete.
            fTableHelper->tableDone();
            return;
        }
        case kSkip:
            return;
    }
}
