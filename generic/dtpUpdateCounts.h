#pragma once

template <class T>
class dtpProcessSingleton;

// The process-wide tally of one document update: how many values, assets, tables, template
// sections, repeat areas and attribute groups it changed, and which page items it has already
// processed, so that an item reached twice in one pass (a frame a table tag has rewritten
// already) is not updated again. Main thread only, one update at a time.

#include "generic/dtpPageItemIDData.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>

class dtpPageItem;

class dtpUpdateCounts {
public:
    enum UpdateType : int {
        Text = 0,
        Assets = 1,
        Tables = 2,
        TemplateSections = 3,
        RepeatAreas = 4,
        AttributeGroups = 5,
    };

    static dtpUpdateCounts* it();

    dtpUpdateCounts(const dtpUpdateCounts&) = delete;
    dtpUpdateCounts& operator=(const dtpUpdateCounts&) = delete;

    // Zero counts, no processed items, no overset frames and no missing files; the suppress flag
    // keeps its value.
    void reset();
    // Nothing while counting is suppressed; an unknown type is logged and not counted.
    void incrementCount(UpdateType type);
    std::int32_t getCount(UpdateType type) const;

    bool isItemProcessed(const dtpPageItemIDData& item) const;
    void addProcessedItem(const dtpPageItemIDData& item);
    // Nothing for null.
    void addProcessedItem(const dtpPageItem* item);

    // One line per non-zero count (its localised text, then the count), then one for the
    // overset frames and one for the missing asset files when there are any, or the single
    // line "0"; shown as an information alert when display is set, else logged as one info
    // line. The counts stay.
    void logUpdates(bool display) const;

    // A text frame whose text no longer fits after its update; each frame once. Reported with
    // the counts, so that no overset text goes unnoticed.
    void addOversetFrame(const dtpPageItemIDData& frame);
    const std::set<dtpPageItemIDData>& getOversetFrames() const { return fOversetFrames; }

    // An asset file that was to be placed but is missing or empty: its frame stays without the
    // image, so the report names how many files the update could not show; each path once.
    void addMissingAssetFile(const std::wstring& path);
    const std::set<std::wstring>& getMissingAssetFiles() const { return fMissingAssetFiles; }

    // Set around nested writes (a group's, a repeat object's or a table's content) whose
    // changes the enclosing tag counts once. A single flag: the first clearing ends it.
    bool fSuppressCount = false;

private:
    friend class dtpProcessSingleton<dtpUpdateCounts>;
    dtpUpdateCounts() = default;

    std::array<std::int32_t, 6> fCounts{};
    std::set<dtpPageItemIDData> fProcessedItems;
    std::set<dtpPageItemIDData> fOversetFrames;
    std::set<std::wstring> fMissingAssetFiles;
};
