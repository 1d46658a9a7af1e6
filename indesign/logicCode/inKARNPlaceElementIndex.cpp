/*
 * Keeps one index per database of the place elements under the structure's root, so that a look-up
 * by object or placement need not read the records again. An index is handed out once inStep has
 * compared change counts and gone through the journal; of reads the structure anew when that
 * fails, ifInStep gives up. Records lie in fSlots in the root's order and the maps list slot
 * numbers in rising order, so the first live slot is the first element. After appended, removed or
 * rewritten the writer calls keepInStep; otherwise the next look-up judges that write from the
 * journal.
 */
#include "indesign/logicCode/inKARNPlaceElementIndex.h"

#include "generic/dtpProcessSingleton.h"
#include "host/core/ObjectModel.h"
#include "host/db/ChangeJournal.h"
#include "host/db/Database.h"
#include "host/doc/QueryUtils.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/IXMLUtils.h"
#include "host/text/TextIDs.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

#include <cmath>
#include <memory>

namespace {

// The indices of the databases met, by the database's serial, which no later database shares.
// Few documents are open at once: beyond that many the index of the oldest database goes.
struct Indices {
    static constexpr std::size_t kMost = 8;
    std::map<std::uint64_t, std::unique_ptr<inKARNPlaceElementIndex>> bySerial;
};

Indices& indices() {
    return dtpProcessSingleton<Indices>::get();
}

dtpKARNPlaceDataHolder placeRecordOfElement(const IIDXMLElement* element) {
    return dtpKARNPlaceDataHolder(inKARNLogicUtils::makeElement(element));
}

InterfacePtr<IIDXMLElement> queryPlaceIndexRoot(const Database* database) {
    InterfacePtr<IXMLUtils> utils = QueryUtils<IXMLUtils>();
    return InterfacePtr<IIDXMLElement>(utils && database ? utils->QueryRootElement(database) : nullptr);
}

}  // namespace

inKARNPlaceElementIndex* inKARNPlaceElementIndex::of(Database* database, UID placeTag) {
    if (database == nullptr || !placeTag.IsValid()) return nullptr;
    Indices& all = indices();
    auto found = all.bySerial.find(database->GetSerial());
    if (found == all.bySerial.end()) {
        // The map is ordered by serial, so the first entry has the lowest one. Erasing it destroys
        // that index, so a pointer got from an earlier call must not be kept across a call for
        // another database.
        if (all.bySerial.size() >= Indices::kMost) all.bySerial.erase(all.bySerial.begin());
        found = all.bySerial
                    .emplace(database->GetSerial(), std::make_unique<inKARNPlaceElementIndex>(database, placeTag))
                    .first;
    }
    const std::unique_ptr<inKARNPlaceElementIndex>& index = found->second;
    // A database has one index, whatever the tag. Under another tag the slots it holds are of no
    // use, so clearing fRead makes inStep fail and read run below.
    if (index->fPlaceTag != placeTag) {
        index->fPlaceTag = placeTag;
        index->fRead = false;
    }
    if (!index->inStep() && !index->read()) return nullptr;
    return index.get();
}

inKARNPlaceElementIndex* inKARNPlaceElementIndex::ifInStep(Database* database, UID placeTag) {
    if (database == nullptr) return nullptr;
    Indices& all = indices();
    const auto found = all.bySerial.find(database->GetSerial());
    if (found == all.bySerial.end() || found->second->fPlaceTag != placeTag || !found->second->inStep())
        return nullptr;
    return found->second.get();
}

inKARNPlaceElementIndex::inKARNPlaceElementIndex(Database* database, UID placeTag)
    : fDatabase(database), fPlaceTag(placeTag) {}

// Left and top stand for the cell; records that differ in right or bottom share a key. Refusing a
// side that is not a number also protects fByPlacement, whose ordering such a value would break.
bool inKARNPlaceElementIndex::placementKey(const dtpKARNPlaceDataHolder& record, PlacementKey& key) {
    // A cell side without a number equals nothing, not even itself.
    if (std::isnan(record.cell.left) || std::isnan(record.cell.top)) return false;
    // Zero of either sign is one cell side.
    key = PlacementKey(record.object.objectID, record.object.objectTypeID, record.plannedPageID,
                       record.cell.left + 0.0, record.cell.top + 0.0, record.sectionID, record.sectionIndex);
    return true;
}

UID inKARNPlaceElementIndex::rootUID() const {
    const InterfacePtr<IIDXMLElement> root = queryPlaceIndexRoot(fDatabase);
    return root ? root->GetXMLReference().GetUID() : kInvalidUID;
}

bool inKARNPlaceElementIndex::inStep() {
    if (!fRead) return false;
    // With fSeen at 40 and the count at 43, the journal is asked for what changed since 40. If
    // none of it touches the index, fSeen becomes 43 and those changes are not checked again;
    // otherwise fSeen stays at 40 and the index remains out of step until it is read or kept in
    // step.
    const std::uint64_t now = fDatabase->GetChangeCount();
    if (fSeen == now) return true;
    std::vector<ChangeJournal::Change> changed;
    if (!ChangeJournal::ChangedSince(*fDatabase, fSeen, changed)) return false;
    for (const ChangeJournal::Change& change : changed) {
        // The structure's root is the document: its other interfaces (stories, pages) change
        // all the time and hold nothing of the index.
        if (change.uid == fRoot) {
            // Passes over a change that names an implementation other than the root's element. A
            // change that names none may concern the element too, so it counts as one.
            if (change.impl.IsValid() &&
                change.impl != fDatabase->GetObjectModel().FindImplementation(fDatabase->GetClass(fRoot),
                                                                             IID_IIDXMLELEMENT))
                continue;
            return false;
        }
        // A change of the database's root object matters here if it now leads to another structure
        // root, since the slots belong to the children of fRoot.
        if (change.uid == fDatabase->GetRootUID() && rootUID() != fRoot) return false;
        if (!leavesIndexAlone(change.uid)) return false;
    }
    fSeen = now;
    return true;
}

bool inKARNPlaceElementIndex::leavesIndexAlone(UID changed) const {
    const auto slot = fSlotOfElement.find(changed.Get());
    if (slot == fSlotOfElement.end()) {
        // Another element: it matters only when it is now a place element under the root,
        // which no change of the root itself told (its tag changed).
        if (!fDatabase->GetObjectModel().FindImplementation(fDatabase->GetClass(changed), IID_IIDXMLELEMENT).IsValid())
            return true;
        // An element that cannot be queried is harmless here, because the index holds nothing
        // about it. For an element the index does hold, the same failure below means it is out of
        // step.
        InterfacePtr<IIDXMLElement> element(UIDRef(fDatabase, changed), IID_IIDXMLELEMENT);
        return !element || element->GetTagUID() != fPlaceTag || element->GetParent().GetUID() != fRoot;
    }
    // A place element the index holds: its children (the items it tags) change with every
    // placement; its tag, its parent and its record must be as the index holds them.
    InterfacePtr<IIDXMLElement> element(UIDRef(fDatabase, changed), IID_IIDXMLELEMENT);
    if (!element || element->GetTagUID() != fPlaceTag || element->GetParent().GetUID() != fRoot) return false;
    // Compares the record read from the element now with the copy in the slot, so a rewrite that
    // the index was not told of shows up here.
    return placeRecordOfElement(element) == fSlots[slot->second].record;
}

inKARNPlaceElementIndex::RootAppend inKARNPlaceElementIndex::beforeRootAppend(Database* database) {
    RootAppend noted;
    if (database == nullptr) return noted;
    Indices& all = indices();
    const auto found = all.bySerial.find(database->GetSerial());
    // Noting is refused unless the index holds right now: afterRootAppend can vouch for the
    // children gained in between, but not for changes made earlier.
    if (found == all.bySerial.end() || !found->second->inStep()) return noted;
    const InterfacePtr<IIDXMLElement> root = queryPlaceIndexRoot(database);
    if (!root || root->GetXMLReference().GetUID() != found->second->fRoot) return noted;
    noted.index = found->second.get();
    noted.children = root->GetChildCount();
    return noted;
}

void inKARNPlaceElementIndex::afterRootAppend(const RootAppend& noted) {
    if (noted.index == nullptr) return;
    inKARNPlaceElementIndex& index = *noted.index;
    const InterfacePtr<IIDXMLElement> root = queryPlaceIndexRoot(index.fDatabase);
    if (!root || root->GetXMLReference().GetUID() != index.fRoot) return;
    const std::int32_t children = root->GetChildCount();
    // Fewer children than before means that something else happened to the root. Returning without
    // keepInStep leaves the change to the journal check of the next look-up.
    if (children < noted.children) return;
    // With 5 children noted and 7 now, those at 5 and 6 are examined. A place element among them,
    // or one that cannot be read, leaves fSeen as it was, so the index is not taken for current.
    for (std::int32_t at = noted.children; at < children; ++at) {
        const XMLReference child = root->GetNthChild(at);
        const InterfacePtr<IIDXMLElement> element(child, IID_IIDXMLELEMENT);
        if (!element || element->GetTagUID() == index.fPlaceTag) return;
    }
    index.keepInStep();
}

// Skips the check of what changed up to now, so it is right just after a write the index has been
// told of. It leaves fRead alone: when rewritten has cleared that, the next look-up still reads
// the structure.
void inKARNPlaceElementIndex::keepInStep() {
    fSeen = fDatabase->GetChangeCount();
    fRoot = rootUID();
}

bool inKARNPlaceElementIndex::read() {
    // Stays false until the walk is complete, so a read that fails halfway leaves a partly filled
    // index that inStep rejects.
    fRead = false;
    fSlots.clear();
    fSlotOfElement.clear();
    fByObject.clear();
    fByPlacement.clear();
    const std::uint64_t seen = fDatabase->GetChangeCount();
    const InterfacePtr<IIDXMLElement> root = queryPlaceIndexRoot(fDatabase);
    if (!root) return false;
    for (int32_t index = 0; index < root->GetChildCount(); ++index) {
        InterfacePtr<IIDXMLElement> element(root->GetNthChild(index), IID_IIDXMLELEMENT);
        if (!element) return false;
        if (element->GetTagUID() != fPlaceTag) continue;
        add(element->GetXMLReference(), placeRecordOfElement(element));
    }
    // Reading changes nothing; should it, the next look-up checks what it changed.
    fSeen = seen;
    fRoot = root->GetXMLReference().GetUID();
    fRead = true;
    return true;
}

void inKARNPlaceElementIndex::add(const XMLReference& element, const dtpKARNPlaceDataHolder& record) {
    // The slot number is the position in fSlots. The maps keep numbers because growing the vector
    // may move its slots, and because slots are not erased between reads a number stays valid.
    const std::size_t slot = fSlots.size();
    fSlots.push_back(Slot{element, record, true});
    fSlotOfElement[element.GetUID().Get()] = slot;
    fByObject[record.object].push_back(slot);
    PlacementKey key;
    if (placementKey(record, key)) fByPlacement[key].push_back(slot);
}

inKARNPlaceElementIndex::Answer inKARNPlaceElementIndex::elementOf(std::size_t slot, IIDXMLElement*& element) const {
    InterfacePtr<IIDXMLElement> found(fSlots[slot].element, IID_IIDXMLELEMENT);
    // The stored reference may lead to an element that has since lost the place tag or moved away
    // from the root. Unknown then tells the caller that the index cannot decide, whereas None
    // would say that there is no such element.
    if (!found || found->GetTagUID() != fPlaceTag || found->GetParent().GetUID() != fRoot) return Answer::Unknown;
    element = found.forget();
    return Answer::Found;
}

inKARNPlaceElementIndex::Answer inKARNPlaceElementIndex::firstOf(const std::vector<std::size_t>* slots,
                                                               IIDXMLElement*& element) const {
    if (slots != nullptr) {
        // The first live slot decides. If its element is gone the answer is Unknown and not the
        // next slot, which might not be the first in the root's order.
        for (const std::size_t slot : *slots)
            if (fSlots[slot].live) return elementOf(slot, element);
    }
    return Answer::None;
}

inKARNPlaceElementIndex::Answer inKARNPlaceElementIndex::queryFirst(const dtpKARNObjectRef& object,
                                                                  IIDXMLElement*& element) const {
    const auto found = fByObject.find(object);
    return firstOf(found != fByObject.end() ? &found->second : nullptr, element);
}

inKARNPlaceElementIndex::Answer inKARNPlaceElementIndex::queryFirst(const dtpKARNPlaceDataHolder& wanted,
                                                                  IIDXMLElement*& element,
                                                                  dtpKARNPlaceDataHolder& stored) const {
    PlacementKey key;
    if (!placementKey(wanted, key)) return Answer::None;
    const auto found = fByPlacement.find(key);
    if (found == fByPlacement.end()) return Answer::None;
    // Does the same as firstOf, but needs the slot number as well to copy the record; stored is
    // left untouched unless the answer is Found.
    for (const std::size_t slot : found->second) {
        if (!fSlots[slot].live) continue;
        const Answer answer = elementOf(slot, element);
        if (answer == Answer::Found) stored = fSlots[slot].record;
        return answer;
    }
    return Answer::None;
}

void inKARNPlaceElementIndex::appended(const XMLReference& element, const dtpKARNPlaceDataHolder& record) {
    // Before a read there is nothing to extend, and the read will meet the element itself. The new
    // slot comes last, so the element has to be the last place element under the root, or the
    // order of look-ups would be wrong.
    if (fRead) add(element, record);
}

void inKARNPlaceElementIndex::removed(const XMLReference& element) {
    const auto found = fSlotOfElement.find(element.GetUID().Get());
    if (found == fSlotOfElement.end()) return;
    // The slot stays as a dead entry because the maps refer to slots by position. If slots 1 and 2
    // share an object and 1 is removed, a look-up skips 1 and finds 2.
    fSlots[found->second].live = false;
    fSlotOfElement.erase(found);
}

void inKARNPlaceElementIndex::rewritten(const XMLReference& element, const dtpKARNPlaceDataHolder& record) {
    const auto found = fSlotOfElement.find(element.GetUID().Get());
    if (found == fSlotOfElement.end()) return;
    Slot& slot = fSlots[found->second];
    PlacementKey before;
    PlacementKey after;
    // The keys are filled just when these are true, which is why before and after are compared
    // below only once both are known to be keyed.
    const bool keyedBefore = placementKey(slot.record, before);
    const bool keyedAfter = placementKey(record, after);
    // Another object or placement would move the element in the index's order: read again.
    if (!(slot.record.object == record.object) || keyedBefore != keyedAfter || (keyedBefore && before != after)) {
        fRead = false;
        return;
    }
    slot.record = record;
}

bool inKARNPlaceElementIndex::holdsPlaceTaggedChild(const IIDXMLElement* element, UID placeTag) {
    for (int32_t index = 0; index < element->GetChildCount(); ++index) {
        InterfacePtr<IIDXMLElement> child(element->GetNthChild(index), IID_IIDXMLELEMENT);
        if (!child || child->GetTagUID() == placeTag) return true;
    }
    return false;
}
