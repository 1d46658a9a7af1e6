/*
 * Keeps anchors in text order and finds them by object and kind without storing places that edits
 * would make stale. Each anchor has an ascending label in fLabels; fFirstLabels and fTableLabels
 * hold labels, and a binary search in fLabels turns one back into a place. Insert picks labels
 * between the neighbours' and calls Relabel when they lie too close. Since fFirstLabels has one
 * entry for each distinct object and kind, a map smaller than the list means twins, and the edits
 * then fall back to Reindex.
 */
#include "host/text/StoryAnchorList.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace {
// Labels start in the middle of their range, so that anchors can go in before the first as
// well as after the last, and lie far apart, so that many can go in between two before the
// list has to be labelled anew.
constexpr uint64_t kAnchorLabelBase = uint64_t{1} << 62;
// With a gap of 2^32, 32 single anchors can go in at one spot, each halving the gap, before the
// next finds no free label and forces a Relabel.
constexpr uint64_t kAnchorLabelSpacing = uint64_t{1} << 32;
}  // namespace

size_t StoryAnchorList::FirstPlace(UID object, TextAnchor::Kind kind) const {
    const auto found = fFirstLabels.find(KeyOf(object, kind));
    if (found == fFirstLabels.end())
        return kNowhere;
    const auto at = std::lower_bound(fLabels.begin(), fLabels.end(), found->second);
    return at != fLabels.end() && *at == found->second ? static_cast<size_t>(at - fLabels.begin()) : kNowhere;
}

size_t StoryAnchorList::PlaceOfLabel(uint64_t label) const {
    return static_cast<size_t>(std::lower_bound(fLabels.begin(), fLabels.end(), label) - fLabels.begin());
}

size_t StoryAnchorList::TablePlaceBefore(size_t position) const {
    position = std::min(position, fLabels.size());
    if (position == 0)
        return kNowhere;
    // Looks for the last table label not above that of the anchor just before the place, so a
    // table at position - 1 counts and one at position does not.
    const auto after = std::upper_bound(fTableLabels.begin(), fTableLabels.end(), fLabels[position - 1]);
    return after == fTableLabels.begin() ? kNowhere : PlaceOfLabel(*std::prev(after));
}

size_t StoryAnchorList::TablePlaceFrom(size_t position) const {
    if (position >= fLabels.size())
        return kNowhere;
    const auto at = std::lower_bound(fTableLabels.begin(), fTableLabels.end(), fLabels[position]);
    return at == fTableLabels.end() ? kNowhere : PlaceOfLabel(*at);
}

// Keeps the smaller label, which is that of the earlier anchor. A second anchor of the same object
// and kind adds no entry, and that is what makes HoldsTwins true.
void StoryAnchorList::NoteLabel(const TextAnchor& anchor, uint64_t label) {
    const auto [at, made] = fFirstLabels.try_emplace(KeyOf(anchor), label);
    if (!made && label < at->second)
        at->second = label;
}

// The anchors must not come from this list's own storage, and the caller picks a place that keeps
// the indices sorted.
void StoryAnchorList::Insert(size_t position, const TextAnchor* first, const TextAnchor* last) {
    const auto count = static_cast<size_t>(last - first);
    if (count == 0)
        return;
    position = std::min(position, fAnchors.size());
    std::vector<uint64_t> labels(count);
    bool spaced = true;
    if (fLabels.empty()) {
        for (size_t j = 0; j < count; ++j)
            labels[j] = kAnchorLabelBase + kAnchorLabelSpacing * j;
    } else {
        const bool atFront = position == 0;
        const bool atEnd = position == fLabels.size();
        const uint64_t low = atFront ? 0 : fLabels[position - 1];
        const uint64_t high = atEnd ? std::numeric_limits<uint64_t>::max() : fLabels[position];
        // Dividing by count + 1 leaves a gap on both sides: two anchors between labels 100 and 400
        // get 200 and 300. At either end of the list the step is capped, or one insertion would
        // use up much of the free range there.
        uint64_t step = (high - low) / (count + 1);
        if (atFront || atEnd)
            step = std::min(step, kAnchorLabelSpacing);
        spaced = step > 0;
        for (size_t j = 0; spaced && j < count; ++j)
            labels[j] = atFront ? high - step * (count - j) : low + step * (j + 1);
    }
    fAnchors.insert(fAnchors.begin() + static_cast<ptrdiff_t>(position), first, last);
    fLabels.insert(fLabels.begin() + static_cast<ptrdiff_t>(position), labels.begin(), labels.end());
    for (const TextAnchor* anchor = first; anchor != last; ++anchor)
        ++fKindCounts[static_cast<size_t>(anchor->kind)];
    // The labels just put in are still zero and out of order here, so nothing may look them up
    // before Relabel replaces them.
    if (!spaced) {
        Relabel();
        return;
    }
    std::vector<uint64_t> tables;
    for (size_t j = 0; j < count; ++j) {
        NoteLabel(first[j], labels[j]);
        if (first[j].kind == TextAnchor::kTable)
            tables.push_back(labels[j]);
    }
    // The new labels lie between two neighbours: they go in together, in their order.
    if (!tables.empty())
        fTableLabels.insert(std::lower_bound(fTableLabels.begin(), fTableLabels.end(), tables.front()), tables.begin(),
                            tables.end());
}

void StoryAnchorList::Erase(size_t first, size_t last) {
    last = std::min(last, fAnchors.size());
    if (first >= last)
        return;
    // Has to be asked before the loop, because HoldsTwins compares the sizes of the two containers
    // and the loop shrinks one of them.
    const bool twins = HoldsTwins();
    for (size_t i = first; i < last; ++i) {
        --fKindCounts[static_cast<size_t>(fAnchors[i].kind)];
        if (!twins)
            fFirstLabels.erase(KeyOf(fAnchors[i]));
    }
    // Uses the labels at both ends of the erased range, so it must come before fLabels is cut.
    fTableLabels.erase(std::lower_bound(fTableLabels.begin(), fTableLabels.end(), fLabels[first]),
                       std::upper_bound(fTableLabels.begin(), fTableLabels.end(), fLabels[last - 1]));
    fAnchors.erase(fAnchors.begin() + static_cast<ptrdiff_t>(first), fAnchors.begin() + static_cast<ptrdiff_t>(last));
    fLabels.erase(fLabels.begin() + static_cast<ptrdiff_t>(first), fLabels.begin() + static_cast<ptrdiff_t>(last));
    // A twin that stays may now be its object's first anchor of the kind.
    if (twins)
        Reindex();
}

void StoryAnchorList::SetObjectAt(size_t position, UID to) {
    TextAnchor& anchor = fAnchors[position];
    if (anchor.object == to)
        return;
    if (HoldsTwins()) {
        anchor.object = to;
        Reindex();
        return;
    }
    // The old key must go before the object changes, as the key is made from it. If the new object
    // already has an anchor of this kind, NoteLabel keeps the earlier of the two.
    fFirstLabels.erase(KeyOf(anchor));
    anchor.object = to;
    NoteLabel(anchor, fLabels[position]);
}

// Labels depend on order alone, so new indices leave the look-ups valid as long as the caller
// keeps them ascending among their neighbours.
void StoryAnchorList::SetIndices(size_t first, const TextIndex* indices, size_t count) {
    for (size_t i = 0; i < count && first + i < fAnchors.size(); ++i)
        fAnchors[first + i].index = indices[i];
}

void StoryAnchorList::ShiftFrom(size_t position, TextIndex delta) {
    for (size_t i = position; i < fAnchors.size(); ++i)
        fAnchors[i].index += delta;
}

void StoryAnchorList::Assign(std::vector<TextAnchor> anchors) {
    fAnchors = std::move(anchors);
    fKindCounts = {};
    for (const TextAnchor& anchor : fAnchors)
        ++fKindCounts[static_cast<size_t>(anchor.kind)];
    Relabel();
}

void StoryAnchorList::Relabel() {
    fLabels.resize(fAnchors.size());
    fTableLabels.clear();
    for (size_t i = 0; i < fLabels.size(); ++i) {
        fLabels[i] = kAnchorLabelBase + kAnchorLabelSpacing * i;
        if (fAnchors[i].kind == TextAnchor::kTable)
            fTableLabels.push_back(fLabels[i]);
    }
    Reindex();
}

void StoryAnchorList::Reindex() {
    fFirstLabels.clear();
    // Walking in text order, try_emplace keeps the first anchor of each key and passes over later
    // twins.
    for (size_t i = 0; i < fAnchors.size(); ++i)
        fFirstLabels.try_emplace(KeyOf(fAnchors[i]), fLabels[i]);
}
