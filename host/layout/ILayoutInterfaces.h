#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UIDRef.h"
#include "host/layout/LayoutIDs.h"
#include "host/layout/StoryComposition.h"

#include <memory>
#include <optional>
#include <vector>

class ITextModel;

// What composition shows, as the plug-ins read it. Composition is done on demand: every
// answer reflects the story and its frames as they are now, and nothing is ever left
// damaged.

// Recomposes a story's frames (on the story; nothing to do here).
class IFrameListComposer : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IFRAMELISTCOMPOSER;
    virtual void RecomposeThruLastFrame() = 0;
    virtual void RecomposeThruTextIndex(TextIndex index) = 0;
};

// Recomposes a document (on the document; nothing to do here).
class IGlobalRecompose : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IGLOBALRECOMPOSE;
    virtual void RecomposeAllStories() = 0;
    virtual bool IsDamaged() const = 0;
};

// A story's composed lines, in story order (on the story).
class IWaxStrand : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IWAXSTRAND;
    virtual StoryComposition GetComposition() const = 0;
    // The same without a copy: the composition as kept, which stays as it is while it is held
    // (later changes compose another).
    virtual std::shared_ptr<const StoryComposition> GetKeptComposition() const = 0;
    virtual std::vector<WaxLine> GetLines() const = 0;
    // The line holding the index; none when the index is overset.
    virtual std::optional<WaxLine> GetLineAt(TextIndex index) const = 0;
};

// A story's parcels (on the story): the columns of its frames in thread order, then the
// cells of its tables. A parcel's key is its index here.
class ITextParcelList : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITEXTPARCELLIST;
    virtual int32_t GetParcelCount() const = 0;
    virtual std::optional<Parcel> GetParcel(int32_t key) const = 0;
    // The parcel holding the index (a cell's for an index in a cell's text); -1 when none.
    virtual int32_t GetParcelContaining(TextIndex index) const = 0;
    // The index of the character nearest the pasteboard point in the parcel; -1 outside it.
    virtual TextIndex GetTextIndexAtPoint(int32_t key, const PMPoint& point) const = 0;
    virtual bool IsDamaged() const { return false; }
};

// A text frame's share of its story (on its multi-column item).
class ITextFrameColumn : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITEXTFRAMECOLUMN;
    virtual UID GetStoryUID() const = 0;
    // Its index in the story's frame list; -1 when it shows no story.
    virtual int32_t GetFrameIndex() const = 0;
    virtual TextIndex GetTextStart() const = 0;
    virtual int32_t GetTextSpan() const = 0;
    // True when the frame shows no text; the argument is the host's calling form.
    virtual bool GetIsEmpty(int32_t = 0) const = 0;
    // Its columns in pasteboard coordinates.
    virtual std::vector<PMRect> GetColumnBounds() const = 0;
    // The keys of its parcels (columns and the cells it shows) in the story's parcel list.
    virtual std::vector<int32_t> GetParcelKeys() const = 0;
    // The story index at a pasteboard point in the frame: of the character nearest it in
    // its line (the line's end past its last character); -1 outside the frame's columns.
    virtual TextIndex HitTest(const PMPoint& point) const = 0;
    // The parts of tables it shows.
    virtual std::vector<TablePart> GetTableParts() const = 0;
};

// A table's parts in order (on the table model): its layout frames.
class ITableLayout : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITABLELAYOUT;
    virtual int32_t GetFrameCount() const = 0;
    virtual std::optional<TablePart> GetFrame(int32_t index) const = 0;
    virtual std::vector<TablePart> GetFrames() const = 0;
    // Every row placed.
    virtual bool IsComplete() const = 0;
};

// A table's composed row heights and its column widths (on the table model).
class ITableGeometry : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITABLEGEOMETRY;
    // 0 outside the table.
    virtual PMReal GetRowHeight(int32_t row) const = 0;
    virtual PMReal GetRowHeights(const RowRange& rows) const = 0;
    virtual PMReal GetColumnWidth(int32_t column) const = 0;
};

// One part of a table (on a table frame object): composed while composition gives the table
// that many parts.
class ITableFrame : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITABLEFRAME;
    virtual UIDRef GetTableModelRef() const = 0;
    virtual bool IsComposed() const = 0;
    virtual std::optional<TablePart> GetPart() const = 0;
    // Pasteboard; empty when not composed.
    virtual PMRect GetBounds() const = 0;
    // The rows it holds (header and footer rows included); 0 when not composed.
    virtual int32_t GetRowCount() const = 0;
    virtual RowRange GetBodyRows() const = 0;
    // The multi-column item that shows it; invalid when not composed.
    virtual UID GetTextFrameUID() const = 0;
    // The cell at a point relative to the part's top-left; kBadGridAddress when none.
    virtual GridAddress HitTest(const PMPoint& point) const = 0;
    // Whether it shows a row of the cell.
    virtual bool ShowsCell(const GridAddress& address) const = 0;
    // The cell's bounds in pasteboard coordinates where it shows it (its rows there).
    virtual PMRect GetCellBounds(const GridAddress& address) const = 0;
    virtual bool IntersectsArea(const GridArea& area) const = 0;
};
