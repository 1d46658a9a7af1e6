// Page plans, plan states, tables and table-mount answers of the object-retrieval replies.

#include "generic/dbInterface/dtpObjectDetailAdaptor.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "karnWSStub.h"

// Builds page plans, plan states and tables from the records of the service stub, working from the
// outside in: a plan converts its cells and variants, a cell its mounts, and a table its columns
// and rows, down to the references in the table cells. A null record gives a result with defaults,
// some of them set here before the null check. In the table conversions context and workspace are
// merely handed down until the asset references of a reference need them. Some lists keep a
// default entry for a null element while others drop it, which matters to code that relies on
// positions.
DTP_LOG_AS_PART_OF("dtpObjectDetailAdaptor.cpp");

namespace {

std::wstring decoded(const std::string* text) {
    return text != nullptr ? dtpKARNStringUtils::fromUTF8(*text) : std::wstring();
}

// A null record gives a default dimension. The noGrow flag is optional on the wire, and absent
// counts as false.
dtpTable::Dimension dimension(const obj__TableDimension* record) {
    dtpTable::Dimension result;
    if (record == nullptr) return result;
    result.unit = record->unit;
    result.size = record->size;
    result.noGrow = record->noGrow != nullptr && *record->noGrow;
    return result;
}

}  // namespace

// The wire brings a bare id here, so the type name is supplied by this method. A null id gives a
// reference with an empty id that still carries the type.
dtpKARNObjectRef dtpObjectDetailAdaptor::convertDocumentID(const std::string* id) {
    return dtpKARNObjectRef(decoded(id), L"DTPDocument");
}

// Works as convertDocumentID does, with the type name for actual pages; the plan conversion uses
// it for the actual, pickup and publication pages.
dtpKARNObjectRef dtpObjectDetailAdaptor::convertActualPageID(const std::string* id) {
    return dtpKARNObjectRef(decoded(id), L"Actual Page");
}

dtpPagePlan dtpObjectDetailAdaptor::convert(const obj__PagePlan* record) {
    dtpPagePlan plan;
    if (record == nullptr) return plan;
    plan.status = convert(record->status);
    plan.publicationTemplate = convertDocumentID(record->publicationTemplateObjectID);
    plan.actualPage = convertActualPageID(record->actualPageObjectID);
    plan.pageTemplate = convertDocumentID(record->pageTemplateObjectID);
    plan.pickupPage = convertActualPageID(record->pickupPageID);
    plan.documentPageCount = record->documentPageCount;
    plan.leftPageSpreadIndex = record->pubTemplateSpreadIndexForLeftPage;
    plan.rightPageSpreadIndex = record->pubTemplateSpreadIndexForRightPage;
    plan.width = record->width;
    plan.height = record->height;
    plan.publicationPage = convertActualPageID(record->pubPageID);
    plan.publicationPageVersion = decoded(record->pubPageVersionID);
    if (record->useMarkets != nullptr) plan.useMarkets = *record->useMarkets;
    // The factory is called only when an id came, so a plan without a section keeps its default
    // reference instead of one made from an empty id.
    if (record->pubSectionObjectID != nullptr) {
        plan.section = dtpKARNObjectRef::Factory::createPublicationSection(decoded(record->pubSectionObjectID));
    }
    plan.versionObjectIDs = convertTextList(record->versionObjectIDList);
    plan.cellAreas.reserve(record->cells.size());
    // A null cell becomes a default area rather than being dropped, so an index into cellAreas
    // matches the index in the record; the variants below are treated alike.
    for (const obj__PageCell* cell : record->cells) plan.cellAreas.push_back(convert(cell));
    plan.variants.reserve(record->planVariants.size());
    for (const obj__PlanVariant* variant : record->planVariants) plan.variants.push_back(convert(variant));
    return plan;
}

// The four edges are copied as they come, with no check of their order. Optional texts become
// empty when absent, and pickup keeps its default.
dtpPagePlan::CellArea dtpObjectDetailAdaptor::convert(const obj__PageCell* record) {
    dtpPagePlan::CellArea area;
    if (record == nullptr) return area;
    area.left = record->l;
    area.top = record->t;
    area.right = record->r;
    area.bottom = record->b;
    area.cellID = decoded(record->cellId);
    area.mounts.reserve(record->mounts.size());
    for (const obj__CellMount* mount : record->mounts) area.mounts.push_back(convert(mount));
    area.offer = decoded(record->offer);
    area.text = decoded(record->text);
    if (record->cellPickup != nullptr) area.pickup = *record->cellPickup;
    // The wire and the program number the two note modes the other way round.
    switch (record->mode) {
    case 0: area.mode = 0; break;
    case 1: area.mode = 1; break;
    case 2: area.mode = 3; break;
    case 3:
        // Wire mode 3 becomes 2 here, just as wire mode 2 became 3 above. The note status is read
        // for this mode alone; in the other modes a status on the wire is ignored and the default
        // stays.
        area.mode = 2;
        if (record->noteStatus != nullptr) area.noteStatus = *record->noteStatus;
        break;
    // An unknown mode is treated as mode 0 without a report.
    default: area.mode = 0; break;
    }
    return area;
}

// The object reference is converted with the type it brings, whereas the place object comes as a
// bare id and is given the document type.
dtpPagePlan::MountObject dtpObjectDetailAdaptor::convert(const obj__CellMount* record) {
    dtpPagePlan::MountObject mount;
    if (record == nullptr) return mount;
    mount.object = convert(record->objectID);
    mount.placeObject = convertDocumentID(record->placeObjectID);
    mount.placeVersion = decoded(record->placeVersion);
    mount.isTemplate = record->isTemplate;
    mount.priceTemplate = convert(record->priceTemplate);
    mount.filterVersionObjectIDs = convertTextList(record->filterVersionObjectIDList);
    return mount;
}

// Calls itself for the price variants, which have the same record type. The recursion ends at a
// variant whose list is empty, so its depth is that of the nesting in the reply.
dtpPagePlan::Variant dtpObjectDetailAdaptor::convert(const obj__PlanVariant* record) {
    dtpPagePlan::Variant variant;
    if (record == nullptr) return variant;
    variant.name = convert(record->name);
    variant.context = dtpContextID(convert(record->contextID));
    variant.versionObjectID = convert(record->versionObjectID);
    variant.info = convert(record->info);
    // A variant is the default one only when the flag is present and true.
    variant.isDefault = record->isDefault != nullptr && *record->isDefault;
    variant.priceVariants.reserve(record->priceVariants.size());
    for (const obj__PlanVariant* nested : record->priceVariants) variant.priceVariants.push_back(convert(nested));
    variant.mountLayers = convertTextList(record->mountLayers);
    return variant;
}

dtpPagePlanState dtpObjectDetailAdaptor::convert(const obj__PagePlanState* record) {
    dtpPagePlanState state;
    if (record == nullptr) return state;
    // Set after the null check, so a missing record does not come out with the OK status.
    state.status = dtpDBInterface::getOKString();
    state.pageNumber = record->pageNumber;
    state.planID = decoded(record->planID);
    state.planPath = decoded(record->planPath);
    if (record->state != nullptr) {
        // Wire state 1 gives PlanOK and 3 gives PlanServer; another value, such as 2, gives
        // PlanBad. An absent state is not taken as bad but leaves the default.
        state.state = *record->state == 1 ? dtpPagePlanState::PlanOK
                      : *record->state == 3 ? dtpPagePlanState::PlanServer
                                            : dtpPagePlanState::PlanBad;
    }
    return state;
}

dtpTableMount::Response dtpObjectDetailAdaptor::convert(const obj__TableMountedResponse* record,
                                                        const dtpContextID& context, const dtpWorkspaceID& workspace) {
    dtpTableMount::Response response;
    if (record == nullptr) return response;
    response.status = dtpDBInterface::getOKString();
    // The state has to be converted before the action is examined, because the branch for unknown
    // actions copies it into the status.
    response.state = convert(record->state);
    response.table = convert(record->table, context, workspace);
    if (record->action >= 0 && record->action <= 5) {
        // Actions 0 to 5 are passed on unchanged and keep the OK status set above.
        response.action = record->action;
    } else {
        // An unknown action fails the call with the server's text as its message.
        response.action = 6;
        // Replaces the OK status: action 9, for example, is returned as 6 with the state text as
        // its status.
        response.status = response.state;
    }
    return response;
}

dtpTable dtpObjectDetailAdaptor::convert(const obj__ComplexTable* record, const dtpContextID& context,
                                         const dtpWorkspaceID& workspace) {
    dtpTable table;
    // Set before the null check so that a table without a record also has drawing order 1; a
    // present record overwrites it further down.
    table.strokeDrawingOrder = 1;
    if (record == nullptr) return table;
    table.tableType = dtpAttribID(dtpKARNStringUtils::fromUTF8(record->tableType));
    table.width = dimension(record->width);
    table.height = dimension(record->height);
    table.columns.reserve(record->columns.size());
    // A null column stays as a default column, since cells are laid out against column positions;
    // null rows, by contrast, are skipped below.
    for (const obj__TableColumn* column : record->columns) table.columns.push_back(convert(column));
    table.rows.reserve(record->rows.size());
    for (const obj__TableRow* row : record->rows) {
        if (row != nullptr) table.rows.push_back(convert(row, context, workspace));
    }
    table.mountPlugin = decoded(record->mountPlugin);
    table.mountPluginData = decoded(record->mountPluginData);
    table.strokeDrawingOrder = record->strokeDrawingOrder;
    table.includeRulesInWidth = record->includeRulesInWidth;
    // A table that a mount plug-in paginates has no header or footer rows.
    if (!table.mountPlugin.empty()) {
        // Has to run after the rows are converted and the plug-in name is decoded, as it
        // overwrites the kind that the row conversion took from the wire.
        for (dtpTable::Row& row : table.rows) row.rowKind = dtpTable::Row::Body;
    }
    return table;
}

dtpTable::Column dtpObjectDetailAdaptor::convert(const obj__TableColumn* record) {
    dtpTable::Column column;
    if (record == nullptr) return column;
    column.width = dimension(record->width);
    column.columnTypeID = decoded(record->columnTypeID);
    return column;
}

dtpTable::Row dtpObjectDetailAdaptor::convert(const obj__TableRow* record, const dtpContextID& context,
                                              const dtpWorkspaceID& workspace) {
    dtpTable::Row row;
    if (record == nullptr) return row;
    row.height = dimension(record->height);
    row.keepWithNext = record->keepWithNext;
    // Header and Footer are taken over; an absent type or another value makes a Body row.
    row.rowKind = record->type != nullptr && (*record->type == dtpTable::Row::Header || *record->type == dtpTable::Row::Footer)
                      ? *record->type
                      : dtpTable::Row::Body;
    row.rowTypeID = decoded(record->rowTypeID);
    row.cells.reserve(record->cells.size());
    for (const obj__TableCell* cell : record->cells) {
        // Null cells are dropped here, so the early return of the cell conversion, which adds no
        // reference, is not reached from a row.
        if (cell != nullptr) row.cells.push_back(convert(cell, context, workspace));
    }
    return row;
}

dtpTable::Row::Cell dtpObjectDetailAdaptor::convert(const obj__TableCell* record, const dtpContextID& context,
                                                    const dtpWorkspaceID& workspace) {
    dtpTable::Row::Cell cell;
    // These four defaults precede the null check, so that even a cell without a record spans one
    // row and one column.
    cell.rowSpan = 1;
    cell.columnSpan = 1;
    cell.verticalJustification = -1;
    cell.kindInformation = true;
    if (record == nullptr) return cell;
    // A span of 0 on the wire means one row or column: 0 keeps the 1 set above, while 3 gives 3.
    if (record->rowSpan != 0) cell.rowSpan = record->rowSpan;
    if (record->colSpan != 0) cell.columnSpan = record->colSpan;
    cell.content = convert(record->content);
    cell.textStyle = decoded(record->textStyle);
    cell.backgroundColour = decoded(record->backgroupColor);
    cell.ruleAbove = decoded(record->ruleAbove);
    cell.ruleBelow = decoded(record->ruleBelow);
    cell.ruleLeft = decoded(record->ruleLeft);
    cell.ruleRight = decoded(record->ruleRight);
    cell.verticalJustification = record->vjust;
    cell.processingFlags = decoded(record->processingFlags);
    cell.rotation = record->rotation;
    cell.imageScale = record->imageScale;
    cell.storyDirection = record->storyDirection;
    for (const obj__Reference* reference : record->references) {
        // Null references are skipped, so a list holding nothing else counts as empty in the check
        // that follows.
        if (reference != nullptr) cell.addReference(convert(reference, context, workspace));
    }
    // Every converted cell holds at least one reference.
    if (cell.references.empty()) cell.addReference(dtpReference());
    return cell;
}

dtpReference dtpObjectDetailAdaptor::convert(const obj__Reference* record, const dtpContextID& context,
                                             const dtpWorkspaceID& workspace) {
    dtpReference reference;
    if (record == nullptr) return reference;
    // An absent type is stored as 0, the same as a type of 0 on the wire.
    reference.refType = record->refType != nullptr ? *record->refType : 0;
    reference.startPos = record->startPos;
    reference.endPos = record->endPos;
    // The attribute id is built from its id, price number and transformation first; the optional
    // parts are then written into it, so this assignment must stay ahead of them.
    reference.attribID = dtpAttribID(decoded(record->attribID), record->priceN != nullptr ? *record->priceN : 0,
                                     dtpTransformation::ID(decoded(record->transformation)));
    // An absent term property or value mode leaves what the constructor of the attribute id set.
    if (record->termItem != nullptr) reference.attribID.termProperty = *record->termItem;
    if (record->valueMode != nullptr) reference.attribID.valueMode = *record->valueMode;
    reference.attribID.setAttributeRef(decoded(record->referenceID));
    reference.attribID.attributeRef.targetObject =
        dtpKARNObjectRef(decoded(record->targetObjectID), decoded(record->targetObjectTypeID));
    reference.objectRef = dtpKARNObjectRef(decoded(record->objectID), convert(record->objectTypeID));
    // The asset references are the one part of a reference that uses context and workspace, which
    // is why the table, row and cell conversions carry both.
    vectorConvert(record->assetReferences, reference.assetReferences, context, workspace);
    return reference;
}
