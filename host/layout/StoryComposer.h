#pragma once

#include "host/db/Database.h"
#include "host/layout/Composer.h"
#include "host/text/StoryContent.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class StoryImpl;
struct TableData;

// Composes one story into its frames step by step, under the rules Composer.h gives: only as
// far as a question needs, and, after an edit, again only from the last frame start that
// nothing changed was read before. Each frame the flow enters from running text is such a
// start (a checkpoint): what was composed before it depends only on the text it read before
// it and on the objects it read then, so it stays as long as those do.
class StoryComposer : private Database::ReadWatcher {
public:
    StoryComposer(const Database* db, const StoryImpl& story, std::optional<Composer::FrameOverride> override);

    const StoryImpl* GetStory() const { return fStory; }
    // A thread that lists a frame twice is composed whole or not at all.
    bool ListsAFrameTwice() const { return fFrameListedTwice; }
    // Composes on until the reach holds; everything for a whole reach.
    void ComposeThrough(const Composer::Reach& reach);
    // The composition as composed so far: a share that later steps do not change.
    std::shared_ptr<const StoryComposition> Share() const { return fOut; }
    // Gives up the composition made (for a caller that composed everything once).
    StoryComposition Release() { return std::move(*fOut); }

    // Whether a change of the object asks for everything anew (a frame or what places it).
    bool PlacesFrames(UID object) const { return fFramesRead.contains(object.Get()); }
    // The checkpoint before which the object was not read; none when it was not read.
    std::optional<size_t> CheckpointBeforeReading(UID object) const;
    // The last checkpoint before which no character at or after the index was read.
    size_t CheckpointBeforeText(TextIndex index) const;
    // The story changed from the index on (its paragraph included): takes the composition
    // back where needed and reads the story's length and tables again.
    void TextChanged(TextIndex from);
    // Takes the composition back to the checkpoint: what was composed from it on is undone.
    void RollBackTo(size_t checkpoint);
    // The page layout's stamp when the frames' columns were read.
    uint64_t GetPageLayoutStamp() const { return fPageLayoutStamp; }
    // How many times the composition was taken back.
    uint64_t GetTakeBackCount() const { return fTakeBacks; }
    // How many frames the composer entered so far, for measuring what a caller costs.
    static uint64_t GetFramesEntered();

private:
    struct Line {
        TextIndex end = 0;
        PMReal width = 0;
        PMReal height = 0;
        PMReal ascent = 0;
        std::vector<WaxRun> runs;
    };
    struct CellLayout {
        TextIndex start = 0;
        TextIndex end = 0;  // its end character
        std::vector<std::pair<TextIndex, Line>> lines;
        PMReal content = 0;  // lines and insets
        PMReal insetLeft = 0;
        PMReal insetTop = 0;
    };
    // Where the flow stood as it entered a frame's first column from running text, and how
    // much of the composition and of the story's text lay before.
    struct Checkpoint {
        int32_t frame = 0;
        TextIndex text = 0;
        int32_t parcel = -1;
        TextIndex maxRead = -1;  // the highest character index read before
        TextIndex reached = 0;   // the end of the text of the frames before
        size_t lines = 0;
        size_t parcels = 0;
        size_t parts = 0;
        size_t tables = 0;
    };

    bool Holds(const Composer::Reach& reach) const;
    StoryComposition& Out();
    void BuildColumns(const std::vector<UID>& frames);
    void NoteFrameRead(UID frame);
    void NoteRead(UID object);
    void ObjectRead(UID uid) override { NoteRead(uid); }

    // Measures the story's characters through the index (sizes, break modes, inline sizes).
    void MeasureThrough(TextIndex index);
    void ResetMeasure(TextIndex from);
    void Read(TextIndex index) {
        if (index >= fMeasuredEnd)
            MeasureThrough(index);
    }
    PMReal SizeAt(TextIndex i) const { return fSize[static_cast<size_t>(i)]; }

    PMReal Advance(TextIndex i, PMReal x) const;
    Line BreakLine(TextIndex start, TextIndex end, PMReal width);
    void Extend(int32_t parcel, TextIndex start, TextIndex end);
    // Moves to the next column (of the next frame); `resumeAt` is where running text goes on
    // when the move is one the flow can be taken back to (-1 otherwise).
    bool NextParcel(bool nextFrame, TextIndex resumeAt);
    void FinalizeFramesBefore(int32_t frame);
    void Place(TextIndex start, const Line& line, PMReal left, PMReal top, int32_t parcel);

    void Step();
    bool FlowLine(TextIndex end);
    void Finish();
    std::vector<PMReal> RowHeights(const TableData& data, const StoryContent::TableSpan& span,
                                   std::vector<CellLayout>* layouts);
    bool PlaceTable(UID tableUID, const StoryContent::TableSpan& span);
    void PlacePart(UID tableUID, const TableData& data, const std::vector<CellLayout>& cells,
                   const std::vector<PMReal>& heights, int32_t index, int32_t bodyStart, int32_t bodyEnd, RowRange body,
                   bool last, PMReal tableWidth, const StoryContent::TableSpan& span);

    const Database* fDb;
    const StoryImpl* fStory;
    const StoryContent& fContent;
    const std::u32string& fText;
    std::optional<Composer::FrameOverride> fOverride;
    std::shared_ptr<StoryComposition> fOut;
    bool fFrameListedTwice = false;
    uint64_t fPageLayoutStamp = 0;
    uint64_t fTakeBacks = 0;
    int32_t fColumns = 0;

    // Measured characters [0, fMeasuredEnd), and where the measure goes on.
    std::vector<PMReal> fSize;
    std::vector<int32_t> fBreak;
    std::map<TextIndex, std::pair<PMReal, PMReal>> fInlines;
    TextIndex fMeasuredEnd = 0;
    int32_t fMeasureParagraph = 0;
    size_t fMeasureRun = 0;
    TextIndex fMeasureRunStart = 0;
    std::optional<std::pair<std::pair<int32_t, size_t>, PMReal>> fLastSize;
    TextIndex fMaxRead = -1;

    // The flow: where running text goes on, up to the next table's start (or the story's end).
    TextIndex fNext = 0;
    TextIndex fSegmentEnd = -1;  // -1: to be found from fNext
    UID fSegmentTable;
    StoryContent::TableSpan fSegmentSpan;
    int32_t fParcel = -1;
    PMReal fY = 0;
    bool fColumnEmpty = true;
    bool fFinished = false;
    bool fInTextTable = false;  // flowing the characters of a table without a model
    int32_t fFinalized = 0;   // frames before it are complete
    TextIndex fReached = 0;   // the end of the text of the frames complete
    std::vector<UID> fTablesPlaced;  // in order of placing, then those no column reached

    std::vector<Checkpoint> fCheckpoints;
    // The objects read, each with the checkpoint before its first read; frames and what
    // places them apart.
    std::unordered_map<uint32_t, size_t> fReads;
    std::unordered_set<uint32_t> fFramesRead;
};
