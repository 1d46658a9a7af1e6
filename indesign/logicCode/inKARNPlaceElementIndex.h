#pragma once

// The place elements of a document's structure (the root's children under the place tag) by
// their object and by their placement (object, plan, cell, section), so that finding the
// element of one placement does not read every record of the document. The index belongs to
// the database and is read once: it follows the connector's own writes, which keep it in
// step themselves, and checks what else changed since (the database's change journal) for
// what it holds: the root's children, a place element's tag, parent or record, an element
// under the root taking the place tag. Changes elsewhere (the elements that tag placed items,
// the text) leave it as it is; a change it cannot follow (of the root, of a record, an undo or
// redo that the journal does not reach past) makes the next look-up read the structure
// afresh. Look-ups find the first element in the root's order, as a walk over the root's
// children does.

#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "host/db/UID.h"
#include "host/text/XMLReference.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

class Database;
class IIDXMLElement;

class inKARNPlaceElementIndex {
public:
    // What a look-up knows.
    enum class Answer { Found, None, Unknown };

    // The index of the database's place elements under the tag, read afresh when it is not in
    // step; null when the structure cannot be read (the caller walks it then).
    static inKARNPlaceElementIndex* of(Database* database, UID placeTag);
    // The index only when it is in step now, without reading anything; null otherwise.
    static inKARNPlaceElementIndex* ifInStep(Database* database, UID placeTag);

    inKARNPlaceElementIndex(Database* database, UID placeTag);
    inKARNPlaceElementIndex(const inKARNPlaceElementIndex&) = delete;
    inKARNPlaceElementIndex& operator=(const inKARNPlaceElementIndex&) = delete;

    // The first element of the object, with a reference for the caller when found.
    Answer queryFirst(const dtpKARNObjectRef& object, IIDXMLElement*& element) const;
    // The first element of the same placement (`dtpKARNPlaceDataHolder::placeMatch`), with
    // its stored record.
    Answer queryFirst(const dtpKARNPlaceDataHolder& wanted, IIDXMLElement*& element,
                      dtpKARNPlaceDataHolder& stored) const;

    // Visits the record of every place element, in the root's order.
    template <class Visit>
    void visitRecords(Visit&& visit) const {
        for (const Slot& slot : fSlots)
            if (slot.live) visit(slot.record);
    }

    // The connector's own writes, each followed by keepInStep: an element appended under the
    // root, an element deleted, the record of an element rewritten with the same placement.
    void appended(const XMLReference& element, const dtpKARNPlaceDataHolder& record);
    void removed(const XMLReference& element);
    void rewritten(const XMLReference& element, const dtpKARNPlaceDataHolder& record);
    // Takes the structure as it is now as the one the index holds.
    void keepInStep();

    // A write of the connector that may give the root new last children that are no place
    // elements (a story's element, made when a range of the story's text is tagged the first
    // time): noted before it while the database's index is in step, the index is kept in step
    // after it when the root gained only such children, so that the next look-up does not
    // read the structure again.
    struct RootAppend {
        inKARNPlaceElementIndex* index = nullptr;
        std::int32_t children = -1;
    };
    static RootAppend beforeRootAppend(Database* database);
    static void afterRootAppend(const RootAppend& noted);

    // Whether a child of the element carries the place tag (or cannot be read): one that the
    // host hands to the root when the element goes.
    static bool holdsPlaceTaggedChild(const IIDXMLElement* element, UID placeTag);

private:
    struct Slot {
        XMLReference element;
        dtpKARNPlaceDataHolder record;
        bool live = true;
    };
    using PlacementKey =
        std::tuple<std::wstring, std::wstring, std::wstring, double, double, std::wstring, std::int64_t>;

    // No key for a record whose cell has no number for a side: it matches no placement.
    static bool placementKey(const dtpKARNPlaceDataHolder& record, PlacementKey& key);
    // Whether the index holds for the structure as it is now, following the changes made
    // since it last did.
    bool inStep();
    // Whether the changed object leaves what the index holds as it is.
    bool leavesIndexAlone(UID changed) const;
    UID rootUID() const;
    // Reads every place element of the root; false when the structure cannot be read.
    bool read();
    void add(const XMLReference& element, const dtpKARNPlaceDataHolder& record);
    // The live slot's element, with a reference for the caller; Unknown when it is gone.
    Answer elementOf(std::size_t slot, IIDXMLElement*& element) const;
    Answer firstOf(const std::vector<std::size_t>* slots, IIDXMLElement*& element) const;

    Database* fDatabase;
    UID fPlaceTag;
    UID fRoot;
    // The database's change count when the index last held.
    std::uint64_t fSeen = 0;
    bool fRead = false;
    std::vector<Slot> fSlots;
    std::unordered_map<std::uint32_t, std::size_t> fSlotOfElement;
    std::map<dtpKARNObjectRef, std::vector<std::size_t>> fByObject;
    std::map<PlacementKey, std::vector<std::size_t>> fByPlacement;
};
