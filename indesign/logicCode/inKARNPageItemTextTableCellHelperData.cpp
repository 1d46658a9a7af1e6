// A server cell written into its host cell: the spans merged, strokes, insets, fill,
// rotation, justification and writing direction set, the paragraph style applied, and the
// content written with its references tagged; and the same cell brought up to date in place.

#include "indesign/logicCode/inKARNPageItemTextTableCellHelper.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpTextRef.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/ISwatchUtils.h"
#include "host/doc/QueryUtils.h"
#include "host/text/ITableCommands.h"
#include "host/text/ITableModel.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNTableCompanion.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

#include <algorithm>
#include <set>
#include "generic/dtpProcessReset.h"

// Filling and updating a cell are two separate paths over the same small writers. setTableCellData
// works from the outside in: it tags the table, tells the companion, merges, strokes and styles
// the cell, then writes origins and content and applies the collected overrides last.
// updateTableCell leaves merging, strokes and style alone and picks a way to compare the server
// value with what the cell holds, so that unchanged text is not rewritten. Both work on the cell
// at fCell, and text positions are asked for again after an edit because the edit shifts them.
DTP_LOG_AS_PART_OF("inKARNPageItemTextTableCellHelper.cpp");

namespace {

// The colour names reported missing, each reported once for the whole process.
std::set<std::wstring>& reportedColours() {
    // Being local to the function, the set is built on first use, so it does not depend on the
    // order in which other static objects are initialised.
    static std::set<std::wstring> reported;
    return reported;
}

// Hands over a callback that empties the set; once it has run, a colour that is still not found is
// reported again.
const dtpProcessReset::Registration kResetReportedColours([] { reportedColours().clear(); });

// Both entry points call this before they change the cell's text or look, so the companion hears
// of the new data first. The companion is optional: a model without that interface is passed over
// without a message.
void notifyCompanion(const ITableModel* model, const GridAddress& address, const dtpTable::Row::Cell& cell) {
    InterfacePtr<IinKARNTableCompanion> companion = QueryOn<IinKARNTableCompanion>(model);
    if (!companion) return;
    const auto toPMString = [](const std::wstring& text) { return inKARNStringUtils::toPMString(text); };
    companion->cellDataChanging(address, toPMString(cell.content), cell.rowSpan, cell.columnSpan,
                                toPMString(cell.textStyle), toPMString(cell.backgroundColour),
                                toPMString(cell.ruleAbove), toPMString(cell.ruleBelow), toPMString(cell.ruleLeft),
                                toPMString(cell.ruleRight), cell.verticalJustification, cell.containsAssets(),
                                toPMString(cell.processingFlags), cell.rotation, cell.storyDirection);
}

// The span cut to what is left of the table; below 1 inside the table it is warned and 1.
int32_t usableSpan(int32_t span, int32_t left, const char* warning, const GridAddress& cell) {
    // With 2 rows left, a span of 3 becomes 2, and a span of 0 becomes 1 with a warning. With
    // nothing left the result is 0 or less and goes back without a warning.
    const int32_t usable = std::min(span, left);
    if (usable >= 1 || left <= 0) return usable;
    dtpLogMessage::warning(__FILE__, __LINE__, __func__, warning, cell.row, cell.col);
    return 1;
}

// Adds an attribute of the class with the value; false, asserted under the name, when it
// cannot be made.
bool addAttribute(AttributeBossList& attributes, ClassID cls, double value, const char* name) {
    InterfacePtr<IPMUnknown> attribute(TableAttributes::Make(cls, value));
    if (!attribute) {
        dtpAssert::method(__FILE__, __LINE__, __func__, name);
        return false;
    }
    attributes.ApplyAttribute(attribute.get());
    return true;
}

// The fill of the named swatch of the table's document; false when the attribute cannot be
// made. A missing swatch gives no fill.
bool addFill(AttributeBossList& attributes, const Database* database, const std::wstring& name) {
    InterfacePtr<ISwatchUtils> swatches = QueryUtils<ISwatchUtils>();
    // When the swatch service cannot be had, the lookup counts as not found and takes the same
    // path as an unknown name.
    const UID swatch = swatches ? swatches->FindSwatch(database, inKARNStringUtils::toPMString(name)) : kInvalidUID;
    if (!swatch.IsValid()) {
        // insert().second is true only the first time a name goes in, which keeps a table with
        // hundreds of cells in one unknown colour to a single report.
        if (reportedColours().insert(name).second) {
            dtpReportError::method(__FILE__, __LINE__, __func__, "Color not found %ls", name.c_str());
        }
        // An unknown colour must count as success: a false here would travel through
        // collectAttributes and make setTableCellData return before it writes the cell's content.
        return true;
    }
    // The swatch's UID travels as a double because addAttribute takes its value in that form for
    // every kind of attribute.
    return addAttribute(attributes, kCellAttrFillColorBoss, static_cast<double>(swatch.Get()), "tableAttrUID");
}

// The cell's own attributes in the order they are made; false when one cannot be made.
bool collectAttributes(AttributeBossList& attributes, const Database* database, const dtpTable::Row::Cell& cell) {
    // Each test runs only if the ones before it succeeded. A property at its neutral value adds no
    // attribute, so the later override does not touch that property.
    if (!cell.backgroundColour.empty() && !addFill(attributes, database, cell.backgroundColour)) return false;
    if (cell.rotation != 0 && !addAttribute(attributes, kCellAttrRotationBoss, cell.rotation, "rotationValue")) {
        return false;
    }
    // Here -1 means that no justification was given. 0 is a real value and does get an attribute,
    // unlike a rotation of 0.
    if (cell.verticalJustification != -1 &&
        !addAttribute(attributes, kCellAttrVertJustificationBoss, cell.verticalJustification, "vjValue")) {
        return false;
    }
    // Writing direction 2 is the host's forced vertical text.
    if (cell.storyDirection == 1 && !addAttribute(attributes, kCellAttrWritingDirectionBoss, 2, "forceVertical")) {
        return false;
    }
    return true;
}

}  // namespace

// The table has to be tagged first, because the origins and references written further down live
// on the cell's XML element, which tagging creates. Failures before the content step end the
// method early, and whatever was already applied, such as the merge or the strokes, stays in
// place.
void inKARNPageItemTextTableCellHelper::setTableCellData(const dtpTable::Row::Cell& cell,
                                                         const dtpXMLElement& tableTag, const dtpTable& table,
                                                         const dtpPageItemTableHelper* tableHelper) {
    // For a table that already has its element this returns true at once, so calling it for each
    // cell costs little.
    if (!tagTable(tableTag)) return;
    const UIDRef model = getModelUIDRef();
    InterfacePtr<ITableModel> tableModel = Query<ITableModel>(model);
    if (!tableModel) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tableModel");
        return;
    }
    notifyCompanion(tableModel.get(), fCell, cell);
    InterfacePtr<ITableCommands> commands = QueryOn<ITableCommands>(tableModel.get());
    if (!commands) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tableCommands");
        return;
    }

    const TableData& data = tableModel->GetData();
    // In a table of 5 rows, a cell at row 3 with rowSpan 4 has 2 rows left, so the span becomes 2
    // and the area runs from row 3 up to, but not including, row 5.
    const int32_t rowSpan =
        usableSpan(cell.rowSpan, data.RowCount() - fCell.row, "Table cell had invalid rowSpan %d/%d", fCell);
    const int32_t columnSpan =
        usableSpan(cell.columnSpan, data.ColumnCount() - fCell.col, "Table cell had invalid colSpan %d/%d", fCell);
    const GridArea area(fCell.row, fCell.col, fCell.row + rowSpan, fCell.col + columnSpan);

    if (rowSpan > 1 || columnSpan > 1) {
        // A merge the host refuses is only warned about. The area keeps its full size, so strokes
        // and overrides still go to all the cells it covers.
        if (tableModel->CanMerge(area)) {
            inKARNLogicUtils::chkSuccess(commands->MergeCells(area), "Error merging cells %d\n");
        } else {
            // The area's bottom and right are exclusive, hence the 1 taken off to name the last
            // row and column really covered.
            dtpLogMessage::warning(__FILE__, __LINE__, __func__,
                                   "Cell merge is invalid, ignored top-left row %d/col %d, bottom-right row %d/col %d\n",
                                   area.topRow, area.leftCol, area.bottomRow - 1, area.rightCol - 1);
        }
    }
    setTableCellStroke(cell, commands.get(), area, table);
    setParagraphStyle(cell.textStyle);

    AttributeBossList attributes;
    // The attributes are made before any content is written, so a failure here leaves the cell's
    // text as it was.
    if (!collectAttributes(attributes, model.GetDataBase(), cell)) return;
    // Origins go onto the cell's element ahead of the content. updateCellReference and
    // convertCellElementToInline both keep them there when they rewrite the element's attributes.
    setCellOrigins(cell);
    if (cell.containsAssets()) {
        setAssetCell(table, cell, columnSpan, rowSpan, tableTag, tableHelper);
    } else {
        writeCellContent(cell, tableTag);
    }
    // A cell with no colour, rotation, justification or direction of its own yields an empty list,
    // and then no command is issued.
    if (attributes.CountBosses() > 0) {
        inKARNLogicUtils::chkSuccess(commands->ApplyCellOverrides(area, attributes),
                                     "Error apply attributes to cells %d\n");
    }
}

// Swaps the whole text of the cell by deleting the present range and inserting at its end. The XML
// attributes are a separate matter: callers that have a reference follow up with
// updateCellReference.
void inKARNPageItemTextTableCellHelper::replaceCellText(const std::wstring& content) {
    long start = 0;
    long last = 0;
    getCellRange(start, last);
    // Deleting makes the old end stale, so the range is read again. A cell at 40 to 45 becomes 40
    // to 40, and the new text goes in at 40. An empty cell skips the deletion.
    if (start < last && deleteText(start, last)) getCellRange(start, last);
    insertText(content, last, false);
}

// Chooses where the reference is recorded. One that reaches the end of the content goes on the
// cell's own element, one that ends earlier becomes an inline element inside the text, and several
// together share a single tag on the cell.
void inKARNPageItemTextTableCellHelper::writeCellContent(const dtpTable::Row::Cell& cell,
                                                         const dtpXMLElement& tableTag) {
    const std::vector<dtpReference>& references = cell.references;
    // A cell that names no reference at all is plain text.
    if (references.empty()) {
        replaceCellText(cell.content);
        return;
    }
    const auto contentLength = static_cast<long>(cell.content.size());
    if (references.size() == 1) {
        const dtpReference& reference = references.front();
        // The end alone decides. With 5 characters of content, an endPos of 5 or more tags the
        // cell, while an endPos of 3 takes the inline path below.
        if (reference.endPos >= contentLength) {
            replaceCellText(cell.content);
            updateCellReference(reference, cell.content, tableTag);
            return;
        }
        // This is an offset into the content, not into the story. insertCellReference moves it to
        // the end of the tagged part, and what lies beyond is appended as text: with endPos 3 of
        // 5, the last 2 characters.
        long position = 0;
        insertCellReference(reference, cell.content, position, tableTag);
        if (position < contentLength) {
            long start = 0;
            long last = 0;
            // The range must be read after the reference went in, since that insertion moved the
            // cell's end.
            getCellRange(start, last);
            insertText(cell.content.substr(static_cast<size_t>(position)), last, false);
        }
        return;
    }
    // Several values in one cell are tagged as one, without an attribute of their own.
    dtpReference whole;
    // makeCellTag reads only objectRef and attribID, which stay unset here, so the tag carries the
    // table's dimension and the full content.
    whole.startPos = references.front().startPos;
    whole.endPos = references.front().endPos;
    replaceCellText(cell.content);
    updateCellReference(whole, cell.content, tableTag);
}

// The callers have already decided that the text must change. Each call adds one to the text
// update count, whether or not the cell has a reference.
void inKARNPageItemTextTableCellHelper::rewriteCell(const dtpTable::Row::Cell& cell, const dtpXMLElement& tableTag) {
    replaceCellText(cell.content);
    if (!cell.references.empty()) updateCellReference(cell.references.front(), cell.content, tableTag);
    dtpUpdateCounts::it()->incrementCount(dtpUpdateCounts::Text);
}

// The cell is expected to be tagged and laid out already, since nothing here creates structure.
// Assets take precedence over kindInformation, which in turn decides between the two ways of
// comparing text.
void inKARNPageItemTextTableCellHelper::updateTableCell(const dtpTable::Row::Cell& cell,
                                                        const dtpVersionedRef& tableTag, const dtpTable& table,
                                                        const dtpPageItemTableHelper* tableHelper,
                                                        const dtpUpdateOptions& options) {
    InterfacePtr<ITableModel> tableModel = Query<ITableModel>(getModelUIDRef());
    if (!tableModel) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tableModel");
        return;
    }
    notifyCompanion(tableModel.get(), fCell, cell);
    if (cell.containsAssets()) {
        updateAssetCell(cell, tableTag, table, tableHelper, options);
    } else if (cell.kindInformation) {
        updateCellWithKinds(cell, tableTag, options);
    } else {
        updateCellFromTags(cell, tableTag, options);
    }
}

void inKARNPageItemTextTableCellHelper::updateCellWithKinds(const dtpTable::Row::Cell& cell,
                                                            const dtpVersionedRef& tableTag,
                                                            const dtpUpdateOptions& options) {
    setCellOrigins(cell);
    if (cell.references.empty()) {
        // Plain text: what the cell shows is what was written.
        long start = 0;
        long last = 0;
        getCellRange(start, last);
        // fForced wins over fDontUpdateValue: a forced run rewrites the cell even when values are
        // otherwise to be left alone.
        if (options.fForced || (!options.fDontUpdateValue && getText(start, last, false) != cell.content)) {
            rewriteCell(cell, tableTag);
        }
        return;
    }
    // The comparison uses the value held by the tag on the cell's element, not the text now in the
    // cell, so an edit made by hand does not by itself count as a change.
    const std::wstring placed = getFrameTextRef().getPlacedValue();
    const bool changed = !options.fDontUpdateValue && cell.content != placed;
    if (changed || options.fForced) {
        rewriteCell(cell, tableTag);
    } else if (options.fDontUpdateValue) {
        // The value is frozen, so the tag is renewed with the old placed value. If "10" was placed
        // and the server now says "12", the tag keeps "10", and a later run without the option
        // still sees the difference.
        updateCellReference(cell.references.front(), placed, tableTag);
    } else {
        // The value is the same, but the object or attribute behind it may have changed, so the
        // tag alone is renewed and the text stays untouched.
        updateCellReference(cell.references.front(), cell.content, tableTag);
    }
}

void inKARNPageItemTextTableCellHelper::updateCellFromTags(const dtpTable::Row::Cell& cell,
                                                           const dtpVersionedRef& tableTag,
                                                           const dtpUpdateOptions& options) {
    // No reference and several references are both turned away with a report, and the cell stays
    // as it is.
    if (cell.references.size() != 1) {
        dtpReportError::method(__FILE__, __LINE__, __func__,
                               "inKARNPageItemTextTableCellHelper::updateTableCell - each cell should have 1 reference");
        return;
    }
    const dtpReference& reference = cell.references.front();
    std::wstring present;
    // A reference without an attribute is compared by the text in the cell; one with an attribute
    // is compared by its placed value.
    if (reference.attribID.empty()) {
        long start = 0;
        long last = 0;
        getCellRange(start, last);
        present = getText(static_cast<int>(start), static_cast<int>(last), false);
    } else {
        // A value that ends before the cell text does was placed inline and stays as it is.
        if (reference.endPos < static_cast<long>(cell.content.size())) return;
        present = getFrameTextRef().getPlacedValue();
    }
    if (options.fForced || cell.content != present) {
        rewriteCell(cell, tableTag);
    } else if (options.fVersionChange != 0) {
        updateCellReference(reference, cell.content, tableTag);
    }
}
