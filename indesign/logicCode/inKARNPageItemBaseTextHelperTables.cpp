/*
 * Inserts server tables into a text story fragment by fragment, deletes them or puts text in their
 * place, and converts their dimensions to points. For an insertion, an empty host table is made
 * first, its borders are reset, and a dtpPageItemTable then fills and tags it and goes to the
 * caller, who owns it. The removing methods turn a table model into its character range in the
 * story and delete that range. Such indexes hold only until the text changes, so each range is
 * read right before it is used.
 */
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpTable.h"
#include "generic/dtpTableRef.h"
#include "generic/dtpTextRef.h"
#include "generic/dtpXMLElement.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/ISwatchUtils.h"
#include "host/doc/QueryUtils.h"
#include "host/session/IMeasurementSystem.h"
#include "host/session/ISession.h"
#include "host/session/IUnitOfMeasure.h"
#include "host/session/Session.h"
#include "host/session/SessionIDs.h"
#include "host/text/ITableAttrValue.h"
#include "host/text/ITableCommands.h"
#include "host/text/ITableModel.h"
#include "host/text/ITableStyleUtils.h"
#include "host/text/ITableTextContainer.h"
#include "host/text/ITableUtils.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/ITextModel.h"
#include "host/text/IXMLUtils.h"
#include "indesign/logicCode/IinKARNTableCompanion.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"
#include "indesign/logicCode/inKARNPageItemTableHelper.h"
#include "indesign/logicCode/inKARNTablePageItemHelper.h"

#include <algorithm>

DTP_LOG_AS_PART_OF("inKARNPageItemBaseTextHelper.cpp");

namespace {

// The file and line reported are those of this helper, so the function name passed in is what
// tells one caller from another.
void missing(const char* function, const char* what) {
    dtpAssert::method(__FILE__, __LINE__, function, what);
}

// The stroke order a server value asks for: 0, 2 and 3 as they are, anything else 1.
int hostStrokeOrder(int value) {
    // A 7 becomes 1, for example. The caller skips the override only when the server value itself
    // is 1, so a 7 still writes an override, with order 1.
    return value == 0 || value == 2 || value == 3 ? value : 1;
}

// Where a table's text lies in its story: [anchor, anchor + span); false (reported) when the
// table has no story container.
bool tableTextRange(const UIDRef& table, long& anchor, long& end, const char* function) {
    InterfacePtr<ITableTextContainer> container = Query<ITableTextContainer>(table);
    if (!container) {
        missing(function, "tableTextContainer");
        return false;
    }
    // An anchor of 40 with a span of 6 gives 40 and 46, the end being the first index after the
    // table.
    anchor = container->GetTextIndex();
    end = anchor + container->GetTextSpan();
    return true;
}

// Every border of the table's cells becomes the "None" swatch at weight 0.
void clearBorders(const InterfacePtr<ITableModel>& model, const InterfacePtr<ITableCommands>& commands) {
    CellStrokeData stroke;
    stroke.sides = 0x3F;
    stroke.weight = 0;
    InterfacePtr<ISwatchUtils> swatches = QueryUtils<ISwatchUtils>();
    // Without the swatch service the colour is the invalid UID, and the weight of 0 is applied all
    // the same.
    stroke.color = swatches ? swatches->FindSwatch(::GetDataBase(model.get()), PMString("None", false)) : kInvalidUID;
    stroke.tint = 100;
    stroke.gapColor = kInvalidUID;
    stroke.gapTint = 100;
    stroke.lineType = kSolidPathStrokerBoss;
    // The area is taken from the model's total rows and columns, so a spare last row is cleared
    // too.
    const GridArea whole(0, 0, model->GetTotalRows().count, model->GetTotalCols().count);
    inKARNLogicUtils::chkSuccess(commands->ApplyCellStrokes(whole, stroke), "Error setting cell borders to none %d.\n");
}

// Puts the tag's element, with its attributes, on an untagged table (its cells get
// "KARNREF" elements).
void tagTable(const UIDRef& table, const dtpXMLElement& tag) {
    InterfacePtr<IXMLElementCommands> elements = QueryUtils<IXMLElementCommands>();
    if (!elements) {
        missing("tagTable", "xmlElementUtils");
        return;
    }
    XMLReference created;
    if (!inKARNLogicUtils::chkSuccess(elements->CreateTableElement(table, inKARNCompatUtils::getXMLNameString(tag.name),
                                                                   inKARNCompatUtils::getXMLNameString(
                                                                       dtpTextRef::getRefElementName()),
                                                                   &created),
                                      "Error tagging table %d.\n"))
        return;
    InterfacePtr<IIDXMLElement> element(created, IID_IIDXMLELEMENT);
    if (element) inKARNPageItemBaseTextHelper::setElemAttributes(element.get(), tag);
}

}  // namespace

// Makes a table at the index for the server rows up to endRow and returns the item that wraps it,
// or null when a required service or the table itself cannot be had. The table must exist before
// its model can be looked up, and the companion, the overrides and the borders all work on that
// model. wholeTable only decides whether the companion is told at the end that the table is done.
std::unique_ptr<dtpPageItemTable> inKARNPageItemBaseTextHelper::insertTableFragment(const dtpTable& table,
                                                                                   const dtpXMLElement& tag,
                                                                                   long index, unsigned long endRow,
                                                                                   bool wholeTable, int strokeOrder) {
    // With 10 server rows, an endRow of 4 gives 5 host rows and an endRow of 10 gives 10. An
    // endRow of 0 gives the spare row alone.
    const unsigned long serverRows = table.rows.size();
    // A fragment keeps a spare empty row at its end until the server table is placed.
    const unsigned long rows = endRow < serverRows ? endRow + 1 : endRow;
    UID tableStyle = kInvalidUID;
    InterfacePtr<ITextModel> model(getTextModel());
    if (!model) {
        missing(__func__, "model");
        return nullptr;
    }
    InterfacePtr<ITableUtils> tableUtils = QueryUtils<ITableUtils>();
    if (!tableUtils) {
        missing(__func__, "tableUtils");
        return nullptr;
    }
    // Reached only when endRow and the server's row count are both 0, since otherwise at least the
    // spare row is counted.
    if (rows == 0) {
        missing(__func__, "endRow");
        return nullptr;
    }
    // A missing style service is reported but does not stop the insertion, which then goes on with
    // the invalid style.
    if (table.usesMountPlugin()) {
        InterfacePtr<ITableStyleUtils> styles = QueryUtils<ITableStyleUtils>();
        if (styles)
            tableStyle = styles->GetMountTableStyle(::GetDataBase(model.get()));
        else
            missing(__func__, "tableStyleUtils");
    }
    const bool rightToLeft = isRightToLeft();
    dtpLogMessage::debug(__FILE__, __LINE__, __func__, "Inserting table fragment with rows %d.\n",
                         static_cast<int>(rows));

    const UIDRef story = ::GetUIDRef(model.get());
    // The first column's width is used for the insertion. The check matters because front() on an
    // empty vector is undefined.
    const double columnWidth = table.columns.empty() ? 0 : table.columns.front().width.size;
    const auto at = static_cast<TextIndex>(index);
    tableUtils->InsertTable(story, at, 0, static_cast<int32_t>(rows), static_cast<int32_t>(table.columns.size()), 0, 0,
                            0, columnWidth, ITableUtils::kTextContentType, 0, tableStyle, rightToLeft);
    // The new table is found again by the index it was inserted at, so story and index must be the
    // same in both calls.
    const UIDRef tableRef = tableUtils->GetTableModelRef(story, at);
    if (tableRef.IsNull()) return nullptr;

    // The companion is optional: without it both notifications are skipped and the table is still
    // built.
    InterfacePtr<IinKARNTableCompanion> companion = Query<IinKARNTableCompanion>(tableRef);
    if (companion) companion->tableInserted();

    InterfacePtr<ITableCommands> commands = Query<ITableCommands>(tableRef);
    if (!commands) {
        missing(__func__, "tableCommands");
        return nullptr;
    }
    // Order 1 is left to the table without an override; other values pass through hostStrokeOrder
    // first.
    if (strokeOrder != 1) {
        InterfacePtr<IPMUnknown> order(TableAttributes::Make(kTableAttrStrokeOrderBoss, hostStrokeOrder(strokeOrder)));
        if (!order) {
            missing(__func__, "strokeOrder");
            return nullptr;
        }
        AttributeBossList attributes;
        attributes.ApplyAttribute(order.get());
        commands->ApplyTableOverrides(attributes);
    }
    InterfacePtr<ITableModel> tableModel = Query<ITableModel>(tableRef);
    if (!tableModel) {
        missing(__func__, "tableModel");
        return nullptr;
    }
    // The reset comes before setEmptyTable, so that it cannot wipe out anything the filling puts
    // on the cells.
    clearBorders(tableModel, commands);

    auto item = std::make_unique<dtpPageItemTable>(std::make_unique<inKARNTablePageItemHelper>(tableRef),
                                                   std::make_unique<inKARNPageItemTableHelper>(tableRef));
    // Filling the cells tags the table; a server table whose rows have no cells leaves it
    // untagged, and it takes the tag here so that the spare row is recorded.
    item->setEmptyTable(table, tag, endRow);
    dtpPageItemTableHelper* tableHelper = item->getPageItemTableHelper();
    if (tableHelper->getXMLElement().name.empty() && !tag.name.empty()) tagTable(tableRef, tag);
    // The flag uses the same test as the row count above, so it is true exactly when a spare row
    // was added: true for endRow 4 of 10, false for 10 of 10. It is handed back to the table
    // through setXMLElement.
    dtpTableRef tableTag(tableHelper->getXMLElement());
    tableTag.setHasEmptyLastRow(endRow < serverRows);
    tableHelper->setXMLElement(tableTag);
    if (wholeTable && companion) companion->tableDone();
    return item;
}

// Returns the index where the table stood, so new content can go there. 0 is also the result when
// there was no table to delete, so it does not tell that case from a table at the start of the
// story.
long inKARNPageItemBaseTextHelper::deleteTable() {
    const UIDRef table = getTableModelUIDRef();
    if (table.IsNull()) return 0;
    long anchor = 0;
    long end = 0;
    if (!tableTextRange(table, anchor, end, __func__)) return 0;
    deleteText(anchor, end);
    return anchor;
}

// Deletes one range from the lowest anchor to the highest end, so text between the tables goes
// with them. Tables at [10, 14) and [20, 25) lead to deleting [10, 25) and a result of 10. The
// tables must belong to this helper's story, as their indexes are compared and deleted there.
long inKARNPageItemBaseTextHelper::deleteTables(const std::vector<dtpPageItemTable*>& tables) {
    long start = 0;
    long end = 0;
    bool any = false;
    for (const dtpPageItemTable* item : tables) {
        const auto* helper =
            item ? dynamic_cast<const inKARNPageItemTableHelper*>(item->getPageItemTableHelper()) : nullptr;
        const UIDRef table = helper ? helper->getModelUIDRef() : UIDRef::gNull;
        if (table.IsNull()) continue;
        long anchor = 0;
        long tableEnd = 0;
        // Nothing has been deleted yet at this point, so one table without a range leaves the
        // whole group in place.
        if (!tableTextRange(table, anchor, tableEnd, __func__)) return 0;
        // The first usable table sets both bounds; taking the minimum with the initial 0 would
        // stretch the range to the start of the story.
        start = any ? std::min(start, anchor) : anchor;
        end = any ? std::max(end, tableEnd) : tableEnd;
        any = true;
    }
    if (!any) return 0;
    deleteText(start, end);
    return start;
}

void inKARNPageItemBaseTextHelper::replaceTable(const std::wstring& text) {
    const UIDRef table = getTableModelUIDRef();
    if (table.IsNull()) return;
    long anchor = 0;
    long end = 0;
    if (!tableTextRange(table, anchor, end, __func__)) return;
    // Removing the text from the anchor onwards leaves the anchor itself valid for the insertion
    // that follows.
    deleteText(anchor, end);
    insertText(text, anchor, true);
}

// Rewrites the size in points and sets the unit to 3. A second call changes nothing, because unit
// 3 returns at once. One inch, size 1 with unit 1, becomes 72 with unit 3.
void inKARNPageItemBaseTextHelper::convertTableUnit(dtpTable::Dimension& dimension) {
    if (dimension.size == 0 || dimension.unit == 0 || dimension.unit == 3) return;
    ClassID unitClass = kInvalidClass;
    switch (dimension.unit) {
        case 1: unitClass = kInchesUnitClass; break;
        case 2: unitClass = kMillimetresUnitClass; break;
        case 4: unitClass = kPointsUnitClass; break;
        default: return;
    }
    ISession* session = Session::CurrentISession();
    InterfacePtr<IMeasurementSystem> system =
        session ? InterfacePtr<IMeasurementSystem>(session, IID_IMEASUREMENTSYSTEM) : InterfacePtr<IMeasurementSystem>();
    if (!system) {
        missing(__func__, "ms");
        return;
    }
    // A negative location means the unit is not found; the dimension then keeps both its old size
    // and its old unit.
    const int32_t location = system->Location(unitClass);
    InterfacePtr<IUnitOfMeasure> unit(location >= 0 ? system->QueryUnitOfMeasure(location) : nullptr);
    if (!unit) return;
    dimension.size = unit->UnitsToPoints(dimension.size);
    dimension.unit = 3;
}
