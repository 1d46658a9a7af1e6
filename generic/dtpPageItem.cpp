/*
 * Supplies the default behaviour of a page item and the handling of its server binding, the record
 * holding its object, version, context and workspace. The host is reached through the owned
 * adapter; without one, reads give an empty or neutral answer and writes do nothing. The binding
 * is changed along one path: copy the record from getKARNPageItemData, alter the copy, store it
 * with setKARNPageItemData. For server reads, addDBQueryTo enters the binding into a query holder
 * and doneChildren leaves it, in that order. For layer actions, setLayerMap merges the versions
 * found per layer, and layerAction applies a map's entry to an item.
 */
#include "generic/dtpPageItem.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpRef.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionedRef.h"

#include <algorithm>

dtpPageItem::dtpPageItem() = default;

dtpPageItem::dtpPageItem(std::unique_ptr<dtpPageItemHelper> helper) : fHelper(std::move(helper)) {}

dtpPageItem::~dtpPageItem() = default;

int dtpPageItem::getCanSplitOption() const {
    return getKARNPageItemData().getCanSplit();
}

void dtpPageItem::setPageItemIDData(const dtpPageItemIDData& identity) {
    if (fHelper) fHelper->setPageItemIDData(identity);
}

void dtpPageItem::getUpdateQuery(dtpQueryHolder&, const dtpUpdateOptions&, bool) {}

// A frame of a template section is brought up to date by the section's last part, for all
// of its parts; every other item only passes the update on to what it holds.
bool dtpPageItem::update(const dtpUpdateOptions& options) {
    // Both conditions are needed for the section path: an item without a data source goes to
    // updateChildren even when the options ask for template sections.
    if (getKARNPageItemData().attribID.sourceRef.empty() || !options.fTemplateSection) return updateChildren(options);
    return updateSection(options);
}

bool dtpPageItem::place(dtpPlaceData&) {
    return true;
}

bool dtpPageItem::isFullyPlaced() {
    return true;
}

void dtpPageItem::getLayerActionQuery(dtpQueryHolder&, const LayerVersionDetails&, bool) {}

bool dtpPageItem::layerAction(const dtpLayerMap& layers, bool, bool, DataUpdateRule, bool) {
    const auto entry = layers.find(getLayerName());
    // The whole binding is replaced by the one computed from the map entry; with no entry for the
    // layer nothing is written to the host item.
    if (entry != layers.end()) setKARNPageItemData(getAppliedLayerActionPageItemDataHolder(entry->second));
    return true;
}

bool dtpPageItem::changeKARNLinks(const dtpKARNObjectRef&, const dtpLayerMap& layers, bool, DataUpdateRule rule) {
    // The call is virtual, so a kind that overrides layerAction runs its own version from here.
    // The object is not used at this level; only the layer's version takes effect.
    layerAction(layers, false, false, rule, false);
    return true;
}

int dtpPageItem::applyToTemplate(const dtpPlaceData& placeData, bool, TemplateCache&, std::uint64_t* count,
                                 dtpTemplateItem*) {
    // The count is optional. A caller that passes one gets it reset to 0, so no value from an
    // earlier call remains.
    if (count != nullptr) *count = 0;
    storePlaceInfo(placeData);
    return 1;
}

void dtpPageItem::copyInto(dtpPageItem&, double, double) {}

void dtpPageItem::destroy() {
    if (fHelper) fHelper->destroy();
}

int dtpPageItem::getOversetState() const {
    return 0;
}

bool dtpPageItem::appendAppliedContentFrom(dtpPageItem&, const dtpPlaceData&, long, long) {
    return false;
}

bool dtpPageItem::pickupGalleyRange(dtpPageItem&, const dtpUpdateOptions&, long, long) {
    return false;
}

std::unique_ptr<dtpPageItem> dtpPageItem::resyncPageItem(dtpPageItem*) {
    return nullptr;
}

bool dtpPageItem::createTag(long, long, dtpPlaceData::TagType, dtpPlaceData&) {
    return false;
}

// Only a frame with a data source reads for itself: the objects its parent references.
void dtpPageItem::addDBQueryTo(dtpQueryHolder& holder) {
    // Asking for the binding this way also refreshes and stores it, so gathering queries can write
    // to the host item.
    const dtpKARNPageItemDataHolder data = getKARNPageItemDataWithVersionUpdates();
    if (data.attribID.sourceRef.empty()) return;
    // The record entered is the refreshed one, read at the page the placement was planned for.
    holder.enter(data, getPlaceDataHolder().plannedPageID);
}

void dtpPageItem::addDBQueryTo(dtpQueryHolder&, const dtpVersionDetailList&, const dtpKARNObjectRef&, long, long) {}

dtpFrameUpdateData dtpPageItem::getUpdateData(dtpQueryHolder&, bool) {
    const dtpKARNPageItemDataHolder data = getKARNPageItemDataWithVersionUpdates();
    dtpFrameUpdateDataManipulator collector(data.getContextID(), data.getMasterVersionObjectID());
    return collector.takeFrameUpdateData();
}

// Runs the virtual two-argument overload, so the item's kind supplies the data, and files the
// result under the item's identity.
void dtpPageItem::getUpdateData(std::map<dtpPageItemIDData, dtpFrameUpdateData>& frames, dtpQueryHolder& holder,
                                bool final) {
    // Keeps the placement record for the length of this call, so repeated getPlaceDataHolder calls
    // on this item during the collection read it from the adapter once.
    const PlaceDataHeld placement(*this);
    dtpFrameUpdateData data = getUpdateData(holder, final);
    if (data.fObjectMap.empty()) return;
    // A table answers with the identity of the frame that holds it: its records join the
    // frame's instead of replacing them; those the frame gave for it already are not repeated.
    dtpPageItemIDData identity = dtpPageFactory::getPageItemIDData(*this);
    const auto entry = frames.lower_bound(identity);
    // lower_bound gives the first key not less than the identity, so the identity is missing when
    // that position is the end or its key is greater. The same position then serves as the
    // insertion hint, which saves a second search.
    if (entry == frames.end() || frames.key_comp()(identity, entry->first)) {
        frames.emplace_hint(entry, std::move(identity), std::move(data));
        return;
    }
    for (const auto& [key, records] : data.fObjectMap) {
        // The subscript creates an empty list for an object key the frame did not have yet, so all
        // of that key's distinct records are then added.
        std::vector<dtpFrameUpdateData::UpdateData>& known = entry->second.fObjectMap[key];
        for (const dtpFrameUpdateData::UpdateData& record : records) {
            // The search covers records appended in this same loop too, so repeats within the
            // incoming data also collapse. With A and B known and B, C, C arriving, B is skipped,
            // C is added once and the list ends as A, B, C.
            const bool repeated = std::any_of(known.begin(), known.end(), [&record](const auto& other) {
                return other.compare(record) == 0;
            });
            if (!repeated) known.push_back(record);
        }
    }
}

bool dtpPageItem::compareFrameUpdateDataWithDB(const dtpFrameUpdateData&, dtpFrameUpdateData::UpdateData&,
                                               const dtpFrameUpdateData::ObjectData&, bool) const {
    return false;
}

void dtpPageItem::doneChildren(dtpQueryHolder& holder) {
    // The record is read afresh from the item, not kept from addDBQueryTo. That call stored its
    // refreshed record before entering it, so both see the same binding as long as nothing
    // rewrites it in between.
    holder.leave(getKARNPageItemData());
}

void dtpPageItem::getSelDataHolder(long, long, dtpKARNPageItemDataHolder&) const {}

bool dtpPageItem::mutateToTextRange(long, long) {
    return true;
}

// Answers true with both adapters left as the caller passed them.
bool dtpPageItem::mutateToTextRangeInline(long, long, std::unique_ptr<dtpPageItemHelper>&,
                                          std::unique_ptr<dtpPageItemTextHelper>&) {
    return true;
}

void dtpPageItem::setTableCellData(const dtpTable::Row::Cell&, const dtpXMLElement&, const dtpTable&,
                                   dtpPageItemTableHelper&) {}

void dtpPageItem::addPlacedObjects(std::set<dtpKARNObjectRef>&) const {}

double dtpPageItem::getMinHeight() const {
    return 0.5;
}

void dtpPageItem::getMountedLayerVersionData(dtpLayerMap&) const {}

std::wstring dtpPageItem::getLayerName() const {
    return fHelper ? fHelper->getLayerName() : std::wstring();
}

dtpKARNPageItemDataHolder dtpPageItem::getKARNPageItemDataWithVersionUpdates() {
    // A copy, because the getter returns a const reference, which without an adapter is the record
    // shared by all such items.
    dtpKARNPageItemDataHolder data(getKARNPageItemData());
    const std::wstring master = data.getMasterVersionObjectID();
    if (master.empty()) return data;
    const dtpVersionDetail version = dtpVersionInterface::it()->getVersionDetail(master);
    // A version the server did not answer would empty the record's context and workspace.
    if (version.versionID.empty()) return data;
    if (version.context.compare(data.masterVersionContext) != 0) data.masterVersionContext = version.context;
    if (version.workspace.compare(data.workspace) != 0) data.workspace = version.workspace;
    // Stored even when context and workspace both matched; only the two early returns above skip
    // the write.
    setKARNPageItemData(data);
    return data;
}

std::unique_ptr<dtpPageItemTextHelper> dtpPageItem::createTextHelper() const {
    return nullptr;
}

dtpPageItemTextHelper* dtpPageItem::getPageItemTextHelper() const {
    return nullptr;
}

// Returns a copy in every case, so a caller that changes the result changes neither the kept
// record nor the host item until it calls setPlaceDataHolder.
dtpKARNPlaceDataHolder dtpPageItem::getPlaceDataHolder() const {
    if (!fHelper) return dtpKARNPlaceDataHolder();
    if (fPlaceDataHeld == nullptr) return fHelper->getPlaceDataHolder();
    // Only the innermost holder is consulted. A nested one starts without a record and reads its
    // own on first use, even if an outer one already has it.
    std::unique_ptr<dtpKARNPlaceDataHolder>& record = fPlaceDataHeld->fRecord;
    if (!record) record = std::make_unique<dtpKARNPlaceDataHolder>(fHelper->getPlaceDataHolder());
    return *record;
}

// Holders form a stack through fBefore, with the item pointing at the newest. They must end in
// reverse order of creation and before the item does, since the destructor writes back into it;
// scoped local variables satisfy the first. The item's pointer is mutable, so a const item can be
// held.
dtpPageItem::PlaceDataHeld::PlaceDataHeld(const dtpPageItem& item) : fItem(item), fBefore(item.fPlaceDataHeld) {
    fItem.fPlaceDataHeld = this;
}

// Defined here because the header only forward-declares the type of fRecord, and deleting it needs
// the complete type.
dtpPageItem::PlaceDataHeld::~PlaceDataHeld() { fItem.fPlaceDataHeld = fBefore; }

void dtpPageItem::setPlaceDataHolder(const dtpKARNPlaceDataHolder& holder) {
    // A record kept while it was read is read again after this.
    for (PlaceDataHeld* held = fPlaceDataHeld; held != nullptr; held = held->fBefore) held->fRecord.reset();
    if (fHelper) fHelper->setPlaceDataHolder(holder);
}

dtpPlaceData dtpPageItem::getPlaceDataForSelection(long, long, long*) {
    return dtpPlaceData();
}

void dtpPageItem::replaceSelection(long, long, const dtpPlaceData&) {}

std::vector<dtpPageItemIDData> dtpPageItem::getPageItemDataList() const {
    return {dtpPageFactory::getPageItemIDData(*this)};
}

dtpTable::Row::Cell dtpPageItem::getCell() const {
    return dtpTable::Row::Cell();
}

void dtpPageItem::updateTableCell(const dtpTable::Row::Cell&, const dtpVersionedRef&, const dtpTable&,
                                  dtpPageItemTableHelper&, const dtpUpdateOptions&) {}

bool dtpPageItem::canModify() const {
    return fHelper && fHelper->canModify();
}

bool dtpPageItem::canMove() const {
    return fHelper && fHelper->canMove();
}

int dtpPageItem::getSpreadIndex() const {
    return fHelper ? fHelper->getSpreadNumber() : -1;
}

std::string dtpPageItem::getPageItemType() const {
    return std::string();
}

void dtpPageItem::findInvalidTransformations(std::set<AttributeTransformation>&) const {}

bool dtpPageItem::removeAttributeTransformations(const std::set<AttributeTransformation>&) {
    return true;
}

void dtpPageItem::setLockState(bool lock) {
    // Without an adapter the store would do nothing anyway, so the copy is saved.
    if (!fHelper) return;
    dtpKARNPageItemDataHolder data(getKARNPageItemData());
    data.setLockState(lock);
    setKARNPageItemData(data);
}

bool dtpPageItem::isLocked() const {
    return getKARNPageItemData().isLocked();
}

void dtpPageItem::eraseVersionInformation() {
    dtpKARNPageItemDataHolder data(getKARNPageItemData());
    // A false result ends the call here, with nothing logged and the host item not written.
    if (!data.eraseVersionInformation()) return;
    dtpLogMessage::info(__FILE__, __LINE__, "eraseVersionInformation", "Version info removed from item ID %ls\n",
                        dtpPageFactory::getPageItemIDData(*this).toString().c_str());
    setKARNPageItemData(data);
}

void dtpPageItem::dumpItem(dtpDumpDocumentHandler&) const {}

bool dtpPageItem::convertToTemplate(const dtpObjectDetail&, const std::wstring&, int&, int&, int&) {
    return true;
}

void dtpPageItem::applyToTemplateSection(dtpTemplateItem*, const dtpPlaceData&, TemplateCache&) {}

bool dtpPageItem::updateChildren(const dtpUpdateOptions&) {
    return true;
}

const dtpKARNPageItemDataHolder& dtpPageItem::getKARNPageItemData() const {
    // A local static gives the returned reference something lasting to refer to when there is no
    // adapter.
    static const dtpKARNPageItemDataHolder empty;
    return fHelper ? fHelper->getKARNPageItemData() : empty;
}

void dtpPageItem::setKARNPageItemData(const dtpKARNPageItemDataHolder& holder) {
    if (fHelper) fHelper->setKARNPageItemData(holder);
}

// Changes only the record passed in; storing it on an item is left to the caller.
bool dtpPageItem::setAppliedVersionList(dtpKARNPageItemDataHolder& holder, const dtpPlaceData& placeData) {
    bool added = false;
    for (const dtpVersionDetail& version : placeData.versionList) {
        // The insert stands before the || on purpose: with added first, short-circuiting would
        // skip every insert after the first success. For a set holding v1 and a list v1, v2, v3,
        // the inserts give false, true, true; all three versions end up in the set and the result
        // is true.
        added = holder.versionSet.insert(version.versionID).second || added;
    }
    return added;
}

bool dtpPageItem::isInItemBox(double x, double y) const {
    return fHelper && fHelper->isInItemBox(x, y);
}

bool dtpPageItem::isGroupItem() const {
    return fHelper && fHelper->isGroupItem(0);
}

bool dtpPageItem::equals(const dtpPageItem* other) const {
    if (other == nullptr || !fHelper || !other->fHelper) return false;
    return fHelper->equals(other->fHelper.get());
}

bool dtpPageItem::operator==(const dtpPageItem& other) const {
    return fHelper && fHelper->equals(other.fHelper.get());
}

// An item without an adapter is unequal to every item, itself included.
bool dtpPageItem::operator!=(const dtpPageItem& other) const {
    return !(*this == other);
}

void dtpPageItem::addPageItem(std::set<dtpPageItem*>& items) const {
    // The set drops repeats, so an item mounted twice appears once, and items already in the set
    // stay.
    items.insert(fMountedItems.begin(), fMountedItems.end());
}

bool dtpPageItem::removeMountedItem(dtpPageItem* item) {
    const auto found = std::find(fMountedItems.begin(), fMountedItems.end(), item);
    if (found == fMountedItems.end()) return false;
    // Erasing keeps the order of the remaining items, which matters because reflowItems tiles in
    // list order. The item itself is not deleted.
    fMountedItems.erase(found);
    return true;
}

void dtpPageItem::getLayerActionQuery(dtpQueryHolder& holder, const LayerVersionDetails& details) {
    dtpKARNPageItemDataHolder section(getKARNPageItemData());
    const bool hasDataSource = !section.attribID.sourceRef.empty();
    if (hasDataSource) {
        // Parts other than the last add nothing at all, not even through the overload below;
        // otherwise each part would repeat the section's read.
        if (!lastPartInSection()) return;
        section.masterVersionObjectID = details.versionID;
        section.masterVersionContext = details.context;
        section.workspace = details.workspace;
        // The read starts from the parent, as the section's parts stand for objects the parent
        // references. Only the local copy is changed, so the item's stored binding stays as it
        // was.
        section.object = section.parentObject;
        holder.enter(section, getPlaceDataHolder().plannedPageID);
    }
    // This is the virtual overload, in which the kinds add their own reads. It runs between enter
    // and leave, so for a section those reads fall inside the section's entry.
    getLayerActionQuery(holder, details, hasDataSource);
    // Must pass the same altered record that was entered, not the item's stored one.
    if (hasDataSource) holder.leave(section);
}

dtpKARNPageItemDataHolder dtpPageItem::getAppliedLayerActionPageItemDataHolder(
    const LayerVersionDetails& details) const {
    dtpKARNPageItemDataHolder data(getKARNPageItemData());
    data.masterVersionContext = details.context;
    data.workspace = details.workspace;
    if (details.contextOverride) data.templateContext = dtpContextID();
    // The old versions are dropped rather than added to, so the set ends with exactly the new
    // version, or empty when the details carry no version. Fields not assigned here, such as the
    // object and its parent, carry over.
    data.versionSet.clear();
    if (!details.versionID.empty()) data.versionSet.insert(details.versionID);
    data.masterVersionObjectID = details.versionID;
    return data;
}

void dtpPageItem::setLayerMap(const dtpRef& tag, dtpLayerMap& layers, const std::wstring& layer) {
    const LayerVersionDetails details(tag.getVersionObjectID(), tag.getVersionContextID(), tag.getWorkspaceID());
    const bool templateContext = tag.hasAttrKey(dtpVersionedRef::TEMPLATECNTEXT_KEY);
    // try_emplace leaves an existing entry alone, so the first tag on a layer sets the values that
    // later tags are compared with.
    const auto [entry, inserted] = layers.try_emplace(layer, details);
    LayerVersionDetails& known = entry->second;
    if (inserted) {
        known.first = templateContext;
        return;
    }
    bool conflict = false;
    // An emptied field stays empty. With tags of versions v1, v2 and v1 on one layer, the second
    // clears the version, and the third differs from the empty value and clears it again. Context
    // and workspace are judged separately, so a layer can lose its version and keep both others.
    if (known.versionID != details.versionID) {
        known.versionID.clear();
        conflict = true;
    }
    if (known.context.compare(details.context) != 0) {
        known.context = dtpContextID();
        conflict = true;
    }
    if (known.workspace.compare(details.workspace) != 0) {
        known.workspace = dtpWorkspaceID();
        conflict = true;
    }
    // The flag is only ever raised here: one tag with the key is enough for the layer, whatever
    // the tags after it carry.
    if (templateContext) known.first = true;
    // A later tag with the template context key is traced even when all three fields agree; the
    // first tag of a layer has already returned.
    if (templateContext || conflict) {
        dtpTraceFlow::method(__FILE__, __LINE__, "setLayerMap", "getMountedLayerVersionData",
                             "page item conflict %ls\n", tag.toString(dtpXMLElement::EmptyElement).c_str());
    }
}
