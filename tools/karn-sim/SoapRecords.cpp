/*
 * Copies catalogue data into gSOAP records allocated in the caller's context, so a reply is a tree
 * of pointers that lives until the context frees it. The exported builders hand nested values to a
 * helper for their type, and the builders that meet an asset link pass it to assetRecord, where
 * the AssetDelivery they carry along decides whether the bytes travel. The catalogue is read but
 * not changed, and no state is kept between calls.
 */
#include "tools/karn-sim/SoapRecords.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace karnsim {

using namespace karnsrv;

// The context owns the string and destroys it during its own clean-up, so callers must not delete
// it. An empty string still yields a pointer, which makes the field present but empty. The
// overload for optional values returns null for an absent one and calls this function otherwise.
std::string* newText(struct soap* soap, const std::string& value)
{
    std::string* text = soap_new_std__string(soap);
    *text = value;
    return text;
}

// An optional number is a pointer in the generated records, so 0 has to travel as a pointer to 0.
// A null pointer would mean that the value is absent.
int* newInt(struct soap* soap, int value)
{
    int* number = soap_new_int(soap);
    *number = value;
    return number;
}

// As with numbers, false and absent are different answers: false is a pointer to false, absent is
// null.
bool* newBool(struct soap* soap, bool value)
{
    bool* flag = soap_new_bool(soap);
    *flag = value;
    return flag;
}

double* newDouble(struct soap* soap, double value)
{
    double* number = soap_new_double(soap);
    *number = value;
    return number;
}

AssetContent assetContentForForm(int assetForm)
{
    switch (assetForm) {
    // 1 is the preview form (the image search's thumbnails, the structure tree's previews):
    // the bytes come with the record.
    case 1:
    case 3:
    case 5: return AssetContent::Inline;
    case 4: return AssetContent::AtAssetLocation;
    // Form 2, say, or a number the client made up ends here and yields the description without
    // bytes and without a download mark.
    default: return AssetContent::None;
    }
}

namespace {

// 48 KiB is 49152 bytes, a multiple of 3, so a full chunk encodes to exactly 65536 base64
// characters without padding. Another size should stay a multiple of 3 to keep that property.
constexpr size_t kContentChunk = 48 * 1024;

// Tells the client that content exists but is not in this reply. The size is given as text in
// every case and as a number when it fits an int: 3000000000 bytes exceed 2147483647, so that
// record carries sizeString and leaves size unset.
void markForDownload(struct soap* soap, obj__AssetDetail& record, size_t size)
{
    record.needsDownload = newBool(soap, true);
    record.sizeString = newText(soap, std::to_string(size));
    if (size <= static_cast<size_t>(std::numeric_limits<int>::max())) {
        record.size = newInt(soap, static_cast<int>(size));
    }
}

// Splits the content into consecutive chunks whose order in the record is the order of the bytes,
// so the receiver has to join them in sequence. With 100000 bytes the chunks are 49152, 49152 and
// 1696 long. Empty content adds no chunk.
void addContent(struct soap* soap, obj__AssetDetail& record, const Bytes& content)
{
    for (size_t offset = 0; offset < content.size(); offset += kContentChunk) {
        const size_t length = std::min(kContentChunk, content.size() - offset);
        xsd__base64Binary chunk;
        // Gives the remaining fields of the chunk, a local variable at this point, their default
        // values before the pointer and size are set.
        chunk.soap_default(soap);
        chunk.__ptr = static_cast<unsigned char*>(soap_malloc(soap, length));
        if (chunk.__ptr == nullptr) {
            return;
        }
        // The bytes are copied into context memory, so the reply does not depend on the
        // catalogue's buffer while it is being written.
        std::memcpy(chunk.__ptr, content.data() + offset, length);
        chunk.__size = static_cast<int>(length);
        // This copies the chunk structure with its pointer, not the bytes, which stay in the
        // context's memory.
        record.content.push_back(chunk);
    }
}

// A missing dimension becomes a null pointer, which keeps it apart from a dimension of size zero.
obj__TableDimension* dimensionRecord(struct soap* soap, const std::optional<TableDimension>& dimension)
{
    if (!dimension) {
        return nullptr;
    }
    auto* record = soap_new_obj__TableDimension(soap);
    record->size = dimension->size;
    record->unit = dimension->unit;
    record->noGrow = newBool(soap, dimension->noGrow);
    return record;
}

// The delivery comes down from tableRecord through cellRecord, so assets linked inside a table
// cell follow the same content, limit and held-asset rules as those linked directly from an
// attribute value.
obj__Reference* cellReferenceRecord(struct soap* soap, const Catalogue& catalogue, const CellReference& reference,
                                    const AssetDelivery& delivery)
{
    auto* record = soap_new_obj__Reference(soap);
    record->refType = newInt(soap, reference.refType);
    record->objectTypeID = reference.objectTypeID;
    record->endPos = reference.endPos;
    record->startPos = reference.startPos;
    record->priceN = newInt(soap, reference.priceN);
    record->termItem = newInt(soap, reference.termItem);
    record->valueMode = newInt(soap, reference.valueMode);
    record->targetObjectTypeID = newText(soap, reference.targetObjectTypeID);
    record->objectID = newText(soap, reference.objectID);
    record->attribID = newText(soap, reference.attribID);
    for (const AssetLink& asset : reference.assets) {
        record->assetReferences.push_back(assetRecord(soap, catalogue, asset, delivery));
    }
    record->transformation = newText(soap, reference.transformation);
    record->targetObjectID = newText(soap, reference.targetObjectID);
    record->referenceID = newText(soap, reference.referenceID);
    return record;
}

obj__TableCell* cellRecord(struct soap* soap, const Catalogue& catalogue, const TableCell& cell,
                           const AssetDelivery& delivery)
{
    auto* record = soap_new_obj__TableCell(soap);
    record->rowSpan = cell.rowSpan;
    record->colSpan = cell.colSpan;
    record->vjust = cell.vjust;
    record->rotation = cell.rotation;
    record->storyDirection = cell.storyDirection;
    record->imageScale = cell.imageScale;
    record->content = cell.content;
    record->textStyle = newText(soap, cell.textStyle);
    record->backgroupColor = newText(soap, cell.backgroupColor);
    record->ruleAbove = newText(soap, cell.ruleAbove);
    record->ruleBelow = newText(soap, cell.ruleBelow);
    record->ruleLeft = newText(soap, cell.ruleLeft);
    record->ruleRight = newText(soap, cell.ruleRight);
    for (const CellReference& reference : cell.references) {
        record->references.push_back(cellReferenceRecord(soap, catalogue, reference, delivery));
    }
    record->processingFlags = newText(soap, cell.processingFlags);
    return record;
}

// Price variants have the same type as the variant that holds them, so the function calls itself
// for them and copies the nesting to whatever depth the plan has. It ends at variants whose
// priceVariants list is empty.
obj__PlanVariant* variantRecord(struct soap* soap, const PlanVariant& variant)
{
    auto* record = soap_new_obj__PlanVariant(soap);
    record->isDefault = newBool(soap, variant.isDefault);
    record->name = variant.name;
    record->versionObjectID = variant.versionObjectID;
    record->contextID = variant.contextID;
    record->mountLayers = variant.mountLayers;
    for (const PlanVariant& price : variant.priceVariants) {
        record->priceVariants.push_back(variantRecord(soap, price));
    }
    record->info = variant.info;
    return record;
}

obj__CellMount* cellMountRecord(struct soap* soap, const CellMount& mount)
{
    auto* record = soap_new_obj__CellMount(soap);
    record->placeVersion = newText(soap, mount.placeVersion);
    record->isTemplate = mount.isTemplate;
    // Both object references of a mount are optional, and the null pointer has to be chosen here
    // because objectRefRecord takes a reference and cannot express absence.
    record->objectID = mount.object ? objectRefRecord(soap, *mount.object) : nullptr;
    record->placeObjectID = newText(soap, mount.placeObjectID);
    record->filterVersionObjectIDList = mount.filterVersionObjectIDs;
    record->priceTemplate = mount.priceTemplate ? objectRefRecord(soap, *mount.priceTemplate) : nullptr;
    return record;
}

// Mounts are appended in the order the plan stores them, as the list elements of the other records
// are.
obj__PageCell* pageCellRecord(struct soap* soap, const PageCell& cell)
{
    auto* record = soap_new_obj__PageCell(soap);
    record->l = cell.l;
    record->t = cell.t;
    record->r = cell.r;
    record->b = cell.b;
    record->offer = newText(soap, cell.offer);
    record->mode = cell.mode;
    record->noteStatus = newBool(soap, cell.noteStatus);
    record->cellId = newText(soap, cell.cellId);
    record->cellPickup = newBool(soap, cell.cellPickup);
    record->text = newText(soap, cell.text);
    for (const CellMount& mount : cell.mounts) {
        record->mounts.push_back(cellMountRecord(soap, mount));
    }
    return record;
}

obj__MountRule* ruleRecord(struct soap* soap, const MountRule& rule)
{
    auto* record = soap_new_obj__MountRule(soap);
    record->ruleName = rule.ruleName;
    record->ruleAction = rule.ruleAction;
    return record;
}

obj__MountInfo* mountInfoRecord(struct soap* soap, const Catalogue& catalogue, const MountInfo& info,
                                const HeldAssets& held)
{
    auto* record = soap_new_obj__MountInfo(soap);
    record->mountOption = info.mountOption;
    record->mountPosition = info.mountPosition;
    record->mountGap = newDouble(soap, info.mountGap);
    record->overrideGapCalcMethod = info.overrideGapCalcMethod;
    record->overrideGap = newDouble(soap, info.overrideGap);
    record->objectTypeID = info.objectTypeID;
    record->columnHandlingModel = newInt(soap, info.columnHandlingModel);
    record->balanceGap = newDouble(soap, info.balanceGap);
    record->minFirstSplitSize = newDouble(soap, info.minFirstSplitSize);
    record->minLastSplitSize = newDouble(soap, info.minLastSplitSize);
    record->objectID = newText(soap, info.objectID);
    if (info.mountObject) {
        // No selector chooses an asset form for a mount object, so inline delivery is fixed here,
        // bounded by the server's limit from the catalogue. The delivery points at the caller's
        // held set, which is enough because assetRecord uses it during the call and does not keep
        // it.
        const AssetDelivery delivery{AssetContent::Inline, catalogue.server.inlineAssetLimit, &held};
        record->mountObject = assetRecord(soap, catalogue, *info.mountObject, delivery);
    }
    record->scriptEventHandler = info.scriptEventHandlers;
    for (const MountRule& rule : info.objectRules) {
        record->objectRules.push_back(ruleRecord(soap, rule));
    }
    return record;
}

}  // namespace

// A null list gives an empty set, so nothing counts as held. Null entries and entries without an
// object id are skipped, since they identify no asset, and repeated pairs collapse into one. Two
// versions of the same object remain two entries.
HeldAssets heldAssets(const obj__AssetDetailArray* assets)
{
    HeldAssets held;
    if (assets == nullptr) {
        return held;
    }
    for (const obj__AssetDetail* asset : assets->value) {
        if (asset != nullptr && !asset->refObjectID.empty()) {
            held.emplace(asset->refObjectID, asset->refObjectVersion);
        }
    }
    return held;
}

// Fills the description first and then decides about content, leaving early once there is nothing
// more to add: the asset is unknown, it has no content, or the client already holds it. Past those
// checks the content is known to be non-empty, and the delivery picks between sending it, marking
// it for download and saying nothing about it.
obj__AssetDetail* assetRecord(struct soap* soap, const Catalogue& catalogue, const AssetLink& link,
                              const AssetDelivery& delivery)
{
    auto* record = soap_new_obj__AssetDetail(soap);
    record->referenceType = link.referenceType;
    record->refObjectID = link.asset;
    record->transformation = newText(soap, link.transformation);
    const CatalogueObject* asset = catalogue.findObject(link.asset);
    if (asset == nullptr) {
        // The catalogue is checked at load, so only a link written at run time can miss.
        record->name = link.name;
        return record;
    }
    record->refObjectTypeID = asset->type;
    record->refObjectVersion = asset->version;
    record->editDate = asset->editDate;
    record->width = asset->width;
    record->height = asset->height;
    // A name on the link takes precedence, so the same asset can appear under different names in
    // different places; the asset's own name fills in when the link has none.
    record->name = link.name.empty() ? asset->name : link.name;
    record->relativePath = newText(soap, asset->relativePath);
    // Leaving here keeps an asset without bytes from being marked for download, even when it has
    // no relative path.
    if (asset->content.empty()) {
        return record;
    }
    // The client has this version already: it keeps what it holds.
    if (delivery.held != nullptr && delivery.held->count({link.asset, asset->version}) != 0) {
        // Object id and version both have to match. A client that holds version 3 of an asset now
        // at version 4 does not get here and is served the new content.
        return record;
    }
    // A negative limit has to become 0 before the unsigned comparison below, where -1 would turn
    // into a huge number and let everything through. With a limit of 0 all inline content is
    // marked for download, because empty content has already returned.
    const long long limit = std::max(0LL, delivery.inlineLimit);
    switch (delivery.content) {
    case AssetContent::None: break;
    case AssetContent::Inline:
        // The limit itself is still allowed: with a limit of 1000, content of 1000 bytes is sent
        // and content of 1001 bytes is marked.
        if (static_cast<unsigned long long>(asset->content.size()) <= static_cast<unsigned long long>(limit)) {
            addContent(soap, *record, asset->content);
        } else {
            markForDownload(soap, *record, asset->content.size());
        }
        break;
    case AssetContent::AtAssetLocation:
        // With a relative path, set on the record above, the client can find the file itself;
        // without one, downloading is the remaining way to get it.
        if (!asset->relativePath) {
            markForDownload(soap, *record, asset->content.size());
        }
        break;
    }
    return record;
}

obj__ObjectRef* objectRefRecord(struct soap* soap, const ObjectRef& ref)
{
    auto* record = soap_new_obj__ObjectRef(soap);
    record->objectTypeID = ref.type;
    record->objectID = ref.id;
    return record;
}

// Terms, their assets and the directly linked assets are copied in stored order, and the one
// delivery applies to both kinds of asset.
obj__AttributeValue* attributeValueRecord(struct soap* soap, const Catalogue& catalogue, const AttributeValue& value,
                                          const AssetDelivery& delivery, const std::string* transformation,
                                          const std::vector<int>& priceNumbers)
{
    auto* record = soap_new_obj__AttributeValue(soap);
    record->termItem = newInt(soap, value.termItem);
    record->valueMode = newInt(soap, value.valueMode);
    record->refTargetObjectTypeID = newText(soap, value.refTargetObjectTypeID);
    record->attribID = value.attribute;
    record->attribValue = value.texts;
    for (const Term& term : value.terms) {
        // An empty list means no filter, not that no term matches. Stored terms 1, 2 and 3 with
        // priceNumbers 3, 1 give terms 1 and 3: the filter selects but does not reorder, and a
        // requested number with no term is passed over silently.
        if (!priceNumbers.empty() &&
            std::find(priceNumbers.begin(), priceNumbers.end(), term.number) == priceNumbers.end()) {
            continue;
        }
        auto* termRecord = soap_new_obj__TermValue(soap);
        termRecord->number = term.number;
        termRecord->value = term.value;
        if (term.asset) {
            termRecord->asset = assetRecord(soap, catalogue, *term.asset, delivery);
        }
        record->termValues.push_back(termRecord);
    }
    for (const AssetLink& asset : value.assets) {
        record->assetReferences.push_back(assetRecord(soap, catalogue, asset, delivery));
    }
    // The test is for a null pointer, not for empty text, so a caller that passes an empty string
    // still replaces the stored transformation.
    record->transformation =
        transformation != nullptr ? newText(soap, *transformation) : newText(soap, value.transformation);
    record->refTypeID = newText(soap, value.refTypeID);
    record->paraStyleName = newText(soap, value.paraStyleName);
    record->referenceID = newText(soap, value.referenceID);
    record->refTargetObjectID = newText(soap, value.refTargetObjectID);
    return record;
}

// Builds the table top down: its dimensions, the columns, then the rows with their cells. Columns
// and cells are tied together by position alone, so the order of both lists has to be kept.
obj__ComplexTable* tableRecord(struct soap* soap, const Catalogue& catalogue, const Table& table,
                               const AssetDelivery& delivery)
{
    auto* record = soap_new_obj__ComplexTable(soap);
    // The client keeps the wire's table type as the table's attribute id, the one its selectors
    // and tags name the table by; the catalogue's table type only places it in the type tree.
    record->tableType = table.id;
    record->width = dimensionRecord(soap, table.width);
    record->height = dimensionRecord(soap, table.height);
    for (const TableColumn& column : table.columns) {
        auto* columnRecord = soap_new_obj__TableColumn(soap);
        columnRecord->width = dimensionRecord(soap, column.width);
        columnRecord->columnTypeID = newText(soap, column.columnTypeID);
        record->columns.push_back(columnRecord);
    }
    for (const TableRow& row : table.rows) {
        auto* rowRecord = soap_new_obj__TableRow(soap);
        rowRecord->keepWithNext = row.keepWithNext;
        rowRecord->type = newInt(soap, row.type);
        // A row without a height, like a column without a width, sends no dimension record at all.
        rowRecord->height = dimensionRecord(soap, row.height);
        for (const TableCell& cell : row.cells) {
            rowRecord->cells.push_back(cellRecord(soap, catalogue, cell, delivery));
        }
        rowRecord->rowTypeID = newText(soap, row.rowTypeID);
        record->rows.push_back(rowRecord);
    }
    record->mountPlugin = newText(soap, table.mountPlugin);
    record->mountPluginData = newText(soap, table.mountPluginData);
    record->strokeDrawingOrder = table.strokeDrawingOrder;
    record->includeRulesInWidth = table.includeRulesInWidth;
    return record;
}

// Takes no catalogue and no delivery, because a plan refers to objects by id and by ObjectRef and
// carries no asset content. Cells and variants are built by their own helpers, which descend into
// mounts and price variants.
obj__PagePlan* pagePlanRecord(struct soap* soap, const PagePlan& plan)
{
    auto* record = soap_new_obj__PagePlan(soap);
    record->width = plan.width;
    record->height = plan.height;
    record->documentPageCount = plan.documentPageCount;
    record->pubTemplateSpreadIndexForLeftPage = plan.pubTemplateSpreadIndexForLeftPage;
    record->pubTemplateSpreadIndexForRightPage = plan.pubTemplateSpreadIndexForRightPage;
    record->useMarkets = newBool(soap, plan.useMarkets);
    record->status = plan.status;
    record->versionObjectIDList = plan.versionObjectIDs;
    for (const PageCell& cell : plan.cells) {
        record->cells.push_back(pageCellRecord(soap, cell));
    }
    record->publicationTemplateObjectID = newText(soap, plan.publicationTemplateObjectID);
    record->actualPageObjectID = newText(soap, plan.actualPageObjectID);
    record->pageTemplateObjectID = newText(soap, plan.pageTemplateObjectID);
    record->pickupPageID = newText(soap, plan.pickupPageID);
    record->pubPageID = newText(soap, plan.pubPageID);
    record->pubPageVersionID = newText(soap, plan.pubPageVersionID);
    record->pubSectionObjectID = newText(soap, plan.pubSectionObjectID);
    for (const PlanVariant& variant : plan.variants) {
        record->planVariants.push_back(variantRecord(soap, variant));
    }
    return record;
}

// The held set is passed on to the mount infos, whose mount objects are the one place in this
// answer where asset content can appear. With the default empty set no asset counts as held, so
// content within the server's limit is sent.
obj__MountResponse* mountResponseRecord(struct soap* soap, const Catalogue& catalogue, const MountSettings& settings,
                                        const HeldAssets& held)
{
    auto* record = soap_new_obj__MountResponse(soap);
    record->pubTemplateSpreadForLeftPage = newInt(soap, settings.pubTemplateSpreadForLeftPage);
    record->pubTemplateSpreadForRightPage = newInt(soap, settings.pubTemplateSpreadForRightPage);
    record->continuationNotesSpread = newInt(soap, settings.continuationNotesSpread);
    record->continuationNotesPosition = newInt(soap, settings.continuationNotesPosition);
    record->minPages = newInt(soap, settings.minPages);
    record->justifyOption = newInt(soap, settings.justifyOption);
    record->docStoreSectionID = newText(soap, settings.docStoreSectionID);
    record->status = newText(soap, settings.status);
    for (const MountInfo& info : settings.infos) {
        record->value.push_back(mountInfoRecord(soap, catalogue, info, held));
    }
    // Section rules belong to the whole answer, while the object rules added in mountInfoRecord
    // belong to a single info; both share the same record type.
    for (const MountRule& rule : settings.sectionRules) {
        record->sectionRules.push_back(ruleRecord(soap, rule));
    }
    return record;
}

// The page number is copied as a plain value, whereas the state, plan id and path go through the
// pointer helpers and so can be told apart from absent ones.
obj__PagePlanState* planStateRecord(struct soap* soap, const PlanState& state)
{
    auto* record = soap_new_obj__PagePlanState(soap);
    record->state = newInt(soap, state.state);
    record->pageNumber = state.pageNumber;
    record->planID = newText(soap, state.planID);
    record->planPath = newText(soap, state.planPath);
    return record;
}

}  // namespace karnsim
