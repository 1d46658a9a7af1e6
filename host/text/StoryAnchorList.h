#pragma once

#include "host/db/UID.h"
#include "host/text/TextChars.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// What sits at a character of a story: one end of an XML element (the character is
// U+FEFF), a table (at its table-start character) or an inline item (at its U+FFFC).
struct TextAnchor {
    enum Kind : int32_t { kElementStart = 0, kElementEnd = 1, kTable = 2, kInline = 3 };
    TextIndex index = 0;
    UID object;
    Kind kind = kElementStart;

    friend bool operator==(const TextAnchor&, const TextAnchor&) = default;
};

// A story's anchors in text order, and where each object's anchor of a kind first stands
// among them. Every anchor carries an order label that no edit elsewhere in the list
// changes; the look-up keeps labels, not places, so that an edit costs in proportion to the
// anchors it adds or removes however many follow them. The caller keeps the list sorted by
// index.
class StoryAnchorList {
public:
    static constexpr size_t kNowhere = static_cast<size_t>(-1);

    const std::vector<TextAnchor>& Anchors() const { return fAnchors; }
    size_t Size() const { return fAnchors.size(); }
    const TextAnchor& operator[](size_t position) const { return fAnchors[position]; }

    // The place of the object's first anchor of that kind; kNowhere when it has none.
    size_t FirstPlace(UID object, TextAnchor::Kind kind) const;
    // Whether an object has two anchors of one kind, which only a damaged list holds.
    bool HoldsTwins() const { return fAnchors.size() > fFirstLabels.size(); }
    size_t CountOf(TextAnchor::Kind kind) const { return fKindCounts[static_cast<size_t>(kind)]; }
    // The place of the last table anchor before the place; kNowhere when there is none.
    size_t TablePlaceBefore(size_t position) const;
    // The place of the first table anchor at or after the place; kNowhere when there is none.
    size_t TablePlaceFrom(size_t position) const;

    // Puts the anchors in before the place, in their order.
    void Insert(size_t position, const TextAnchor* first, const TextAnchor* last);
    // Takes out the anchors of the places [first, last).
    void Erase(size_t first, size_t last);
    // Gives the anchor at the place to another object.
    void SetObjectAt(size_t position, UID to);
    // Gives the anchors of the places [first, first + count) these indices, in order; their
    // objects and kinds stay.
    void SetIndices(size_t first, const TextIndex* indices, size_t count);
    // Moves the indices of the anchors from the place on.
    void ShiftFrom(size_t position, TextIndex delta);
    // Takes a whole new list.
    void Assign(std::vector<TextAnchor> anchors);

    friend bool operator==(const StoryAnchorList& a, const StoryAnchorList& b) { return a.fAnchors == b.fAnchors; }

private:
    static uint64_t KeyOf(UID object, TextAnchor::Kind kind) {
        return (static_cast<uint64_t>(object.Get()) << 8) | static_cast<uint64_t>(kind);
    }
    static uint64_t KeyOf(const TextAnchor& anchor) { return KeyOf(anchor.object, anchor.kind); }
    void NoteLabel(const TextAnchor& anchor, uint64_t label);
    // Labels every anchor anew, evenly spaced, and finds every first place again.
    void Relabel();
    void Reindex();
    size_t PlaceOfLabel(uint64_t label) const;

    std::vector<TextAnchor> fAnchors;
    std::vector<uint64_t> fLabels;  // ascending, one per anchor
    // For each (object, kind) the label of its first anchor.
    std::unordered_map<uint64_t, uint64_t> fFirstLabels;
    std::array<size_t, 4> fKindCounts{};
    // The labels of the table anchors, ascending: a story's tables in text order without a walk
    // over the anchors of its text.
    std::vector<uint64_t> fTableLabels;
};
