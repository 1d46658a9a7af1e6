/*
 * Answers where a document's pages lie and which spread a page index belongs to from arrays read
 * in document order, plus a grid of cells that narrows a point to a few pages. The static entry
 * point keeps one map per document in the database and compares layout stamps: an equal stamp
 * returns the kept map, a different one leads to an update from the change journal or, failing
 * that, a whole read. Both ways end in the same routine, which cuts the arrays, UID lookups and
 * grid back to the first spread to read and appends from there. Spreads and pages are therefore
 * held as unbroken runs from index zero, and a run ends early at the first object lacking an
 * interface.
 */
#include "indesign/logicCode/inKARNDocumentPageMap.h"

#include "host/core/InterfacePtr.h"
#include "host/db/ChangeJournal.h"
#include "host/db/Database.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/DocumentImplIDs.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/SpreadLayoutStamp.h"
#include "indesign/common/inKARNCompatUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// The kind under which the database keeps the map.
constexpr char kKeptPageMap = 0;

// A page of usual size reaches into a few cells; one reaching into more than kMostCells is
// looked at by every question instead.
constexpr double kCellSize = 512;
// A page of 64 by 64 cells, about 32768 units a side, just fits; one more row or column makes it a
// large page.
constexpr int64_t kMostCells = 4096;

// Packs the row into the upper 32 bits and the column into the lower 32. The mask stops the sign
// bits of a negative column from spilling into the row: row 1, column -1 gives 0x00000001ffffffff.
// Keys stay distinct because cellOf limits both numbers to what 32 bits hold.
int64_t cellKey(int64_t row, int64_t column) {
    return static_cast<int64_t>(static_cast<uint64_t>(row) << 32) ^ (column & 0xffffffff);
}

bool cellOf(double value, int64_t& cell) {
    if (!std::isfinite(value)) return false;
    // Rounding down instead of toward zero keeps the cells equally wide across the origin: 600
    // lies in cell 1, 10 in cell 0 and -10 in cell -1.
    const double at = std::floor(value / kCellSize);
    if (std::abs(at) > 1e9) return false;
    cell = static_cast<int64_t>(at);
    return true;
}

}  // namespace

namespace {

// The map last made for a document and the layout it answers for. Kept under a stamp that
// never moves, so that a change of the layout brings it up to date instead of dropping it.
struct KeptMap {
    // Derive hands the entry back as const, so the fields have to be mutable to be replaced in
    // place.
    mutable std::shared_ptr<inKARNDocumentPageMap> map;
    mutable uint64_t stamp = 0;  // the page layout's stamp it answers for
    mutable uint64_t seen = 0;   // the database's change count then
};

// The cells a page's bounds reach into; false for a page too large for the grid.
bool cellsOf(const PMRect& bounds, int64_t& top, int64_t& bottom, int64_t& left, int64_t& right) {
    // The bounds are widened on the same three sides where holds allows for the tolerance, so a
    // location that a page holds falls into one of the page's cells. The right side needs no
    // widening because holds excludes that edge. Bounds from 0 to 612 across and 0 to 792 down
    // reach rows -1 to 1 and columns -1 to 1, nine cells. Inverted or non-finite bounds give false
    // too.
    return cellOf(bounds.Top() - inKARNDocumentPageMap::kTolerance, top) &&
           cellOf(bounds.Bottom() + inKARNDocumentPageMap::kTolerance, bottom) &&
           cellOf(bounds.Left() - inKARNDocumentPageMap::kTolerance, left) && cellOf(bounds.Right(), right) &&
           bottom >= top && right >= left && (bottom - top + 1) * (right - left + 1) <= kMostCells;
}

}  // namespace

std::shared_ptr<const inKARNDocumentPageMap> inKARNDocumentPageMap::of(const Database* database, UID document) {
    if (database == nullptr) return nullptr;
    const std::shared_ptr<const KeptMap> kept = database->Derive<KeptMap>(
        &kKeptPageMap, document.Get(), [] { return uint64_t{0}; }, [] { return KeptMap(); });
    const uint64_t stamp = SpreadLayout::PageLayoutStamp(database);
    // Taken before anything is read, so a change counted later is still asked of the journal at
    // the next update.
    const uint64_t now = database->GetChangeCount();
    if (kept->map && kept->stamp == stamp) return kept->map;
    std::shared_ptr<inKARNDocumentPageMap> next;
    if (kept->map) {
        // A map nobody holds any more is brought up to date where it lies; one still held
        // keeps answering for the layout it was read from.
        next = kept->map.use_count() == 1 ? kept->map : std::make_shared<inKARNDocumentPageMap>(*kept->map);
        if (!next->update(database, document, kept->seen)) next.reset();
    }
    if (!next) next = std::make_shared<inKARNDocumentPageMap>(readWhole(database, document));
    kept->map = next;
    kept->stamp = stamp;
    kept->seen = now;
    return next;
}

inKARNDocumentPageMap inKARNDocumentPageMap::readWhole(const Database* database, UID document) {
    inKARNDocumentPageMap map;
    if (database != nullptr) map.read(database, document);
    return map;
}

void inKARNDocumentPageMap::read(const Database* database, UID document) {
    readFrom(database, document, 0);
}

// An end is the index after a spread's last page, so the first end above the page index marks its
// spread: with ends 2, 4, 6, page 2 is in spread 1. Spreads without pages are passed over, and an
// index past the last page gives the number of spreads.
int32_t inKARNDocumentPageMap::spreadIndexOfPage(int32_t pageIndex) const {
    const auto found = std::upper_bound(fSpreadEnds.begin(), fSpreadEnds.end(), pageIndex);
    return static_cast<int32_t>(found - fSpreadEnds.begin());
}

bool inKARNDocumentPageMap::update(const Database* database, UID document, uint64_t since) {
    // Only a map that read every spread and page can be continued: the walk of one that
    // stopped early depends on what lies past where it stopped.
    const int32_t spreadCount = static_cast<int32_t>(fSpreads.size());
    const bool whole = (fSpreads.empty() || fSpreads.back().missing == nullptr) &&
                       fFirstWithoutGeometry == fPageCount && static_cast<int32_t>(fBounds.size()) == fPageCount &&
                       static_cast<int32_t>(fPages.size()) == fPageCount &&
                       (fSpreadEnds.empty() ? 0 : fSpreadEnds.back()) == fPageCount;
    // Each false return comes before the map is altered, so a refused update leaves the kept map
    // as it was.
    if (!whole || database->GetRootUID() != document) return false;
    std::vector<ChangeJournal::Change> changed;
    if (!ChangeJournal::ChangedSince(*database, since, changed)) return false;

    int32_t firstSpread = spreadCount;  // the first spread to read again
    bool listsChanged = false;
    const auto fromSpread = [&](int32_t index) { firstSpread = std::min(firstSpread, index); };
    const auto fromPage = [&](int32_t pageIndex) { fromSpread(spreadIndexOfPage(pageIndex)); };
    for (const ChangeJournal::Change& change : changed) {
        if (change.uid == document) {
            // A changed list does not say where it changed, so this is settled once, after the
            // loop, by comparing the lists with what was read.
            if (change.impl == kSpreadListImpl || change.impl == kPageListImpl) {
                listsChanged = true;
            } else if (!change.impl.IsValid() || change.impl == kDocumentImpl || change.impl == kSectionListImpl ||
                       change.impl == kMasterSpreadListImpl || change.impl == kLayerListImpl) {
                return false;
            }
            continue;
        }
        const ClassID cls = database->GetClass(change.uid);
        if (cls == kSectionClass || cls == kMasterSpreadClass) return false;
        if (cls == kDocWorkspaceClass) {
            if (!change.impl.IsValid() || change.impl == kPageSetupPrefsImpl) return false;
            continue;
        }
        if (cls == kSpreadLayerClass) {
            // Items placed change their layer, which moves no page; a spread's first layer
            // lists its pages.
            InterfacePtr<IHierarchy> layer = Query<IHierarchy>(database, change.uid);
            const UID parent = layer ? layer->GetParentUID() : kInvalidUID;
            InterfacePtr<IHierarchy> spread = Query<IHierarchy>(database, parent);
            if (!layer || (parent.IsValid() && !spread)) return false;
            if (spread && spread->GetChildCount() > 0 && spread->GetChildUID(0) == change.uid) {
                const auto found = fSpreadIndex.find(parent.Get());
                // A first layer under a spread the map does not know points to a new spread, which
                // the comparison of the lists then locates.
                if (found != fSpreadIndex.end()) fromSpread(found->second);
                else listsChanged = true;
            }
            continue;
        }
        // A spread or page of the map, or one of them gone; a new one is in the lists.
        if (cls == kSpreadClass || !cls.IsValid())
            if (const auto found = fSpreadIndex.find(change.uid.Get()); found != fSpreadIndex.end())
                fromSpread(found->second);
        if (cls == kPageClass || !cls.IsValid())
            if (const auto found = fPageIndex.find(change.uid.Get()); found != fPageIndex.end())
                fromPage(found->second);
    }

    // If the spreads read were A, B, C and the list is now A, X, B, C, the comparison stops at 1
    // and reading starts there. Equal lists stop at the old count, which lowers nothing.
    if (listsChanged) {
        // Where the lists first differ from what was read.
        InterfacePtr<ISpreadList> spreadList = Query<ISpreadList>(database, document);
        const int32_t spreadsNow = spreadList ? spreadList->GetSpreadCount() : 0;
        int32_t index = 0;
        while (index < std::min(spreadsNow, spreadCount) &&
               spreadList->GetNthSpreadUID(index) == fSpreads[static_cast<size_t>(index)].spread)
            ++index;
        fromSpread(index);
        // With four pages read and a fifth appended, the comparison stops at 4, and the spread of
        // page 3 is read again since its page count may have grown.
        InterfacePtr<IPageList> pages = Query<IPageList>(database, document);
        const int32_t pagesNow = pages ? pages->GetPageCount() : 0;
        index = 0;
        while (index < std::min(pagesNow, fPageCount) && pages->GetNthPageUID(index) == fPages[static_cast<size_t>(index)])
            ++index;
        // Pages added at the end may have joined the last spread.
        if (index < fPageCount || pagesNow != fPageCount) fromPage(index < fPageCount ? index : std::max(0, index - 1));
    }
    // A changed list goes on even when no known spread is affected: spreads appended at the end
    // are picked up by reading from the old count.
    if (firstSpread >= spreadCount && !listsChanged) {
        fPagesRead = 0;
        return true;
    }
    readFrom(database, document, firstSpread);
    return true;
}

void inKARNDocumentPageMap::readFrom(const Database* database, UID document, int32_t firstSpread) {
    firstSpread = std::min<int32_t>(firstSpread, static_cast<int32_t>(fSpreads.size()));
    // Pages are cut at the start of the first spread to read. When that spread lies past the end,
    // this is the index after the last known page, or zero for an empty map.
    int32_t firstPage = firstSpread < static_cast<int32_t>(fSpreads.size())
                            ? fSpreads[static_cast<size_t>(firstSpread)].firstPage
                            : (fSpreadEnds.empty() ? 0 : fSpreadEnds.back());
    firstPage = std::min<int32_t>(firstPage, static_cast<int32_t>(fBounds.size()));
    // An entry is erased when it points at the index being dropped. A UID listed twice keeps its
    // earlier index, since emplace does not overwrite, and that entry must survive if the earlier
    // place is kept.
    for (size_t index = static_cast<size_t>(firstSpread); index < fSpreads.size(); ++index)
        if (const auto found = fSpreadIndex.find(fSpreads[index].spread.Get());
            found != fSpreadIndex.end() && found->second == static_cast<int32_t>(index))
            fSpreadIndex.erase(found);
    fSpreads.resize(static_cast<size_t>(firstSpread));
    fSpreadEnds.resize(static_cast<size_t>(firstSpread));
    // Must come before the bounds are cut, because the cells to clear are worked out from the
    // bounds of the pages being dropped.
    unindexBoundsFrom(firstPage);
    for (size_t index = static_cast<size_t>(firstPage); index < fPages.size(); ++index)
        if (const auto found = fPageIndex.find(fPages[index].Get());
            found != fPageIndex.end() && found->second == static_cast<int32_t>(index))
            fPageIndex.erase(found);
    fPages.resize(std::min(fPages.size(), static_cast<size_t>(firstPage)));
    fBounds.resize(static_cast<size_t>(firstPage));

    InterfacePtr<ISpreadList> spreadList = Query<ISpreadList>(database, document);
    int32_t first = fSpreadEnds.empty() ? 0 : fSpreadEnds.back();
    for (int32_t index = firstSpread; spreadList && index < spreadList->GetSpreadCount(); ++index) {
        Spread entry;
        entry.spread = spreadList->GetNthSpreadUID(index);
        entry.firstPage = first;
        InterfacePtr<ISpread> spread = Query<ISpread>(database, entry.spread);
        // Geometry is tested first, so a spread lacking both interfaces is reported as lacking
        // geometry.
        if (!Query<IGeometry>(database, entry.spread)) {
            entry.missing = "nthSpreadGeom";
        } else if (!spread) {
            entry.missing = "theSpread";
        } else {
            entry.pageCount = spread->GetNumPages();
        }
        fSpreads.push_back(entry);
        fSpreadIndex.emplace(entry.spread.Get(), index);
        first += entry.pageCount;
        // A spread with something missing adds no pages, so its end repeats the previous one and
        // no page index is found in it directly.
        fSpreadEnds.push_back(first);
        if (entry.missing != nullptr) break;
    }

    InterfacePtr<IPageList> pages = Query<IPageList>(database, document);
    fPageCount = pages ? pages->GetPageCount() : 0;
    fFirstWithoutGeometry = fPageCount;
    fPagesRead = 0;
    for (int32_t index = firstPage; index < fPageCount; ++index) {
        const UID page = pages->GetNthPageUID(index);
        // Counted before the geometry is tested, so the page at which the walk stops is included.
        ++fPagesRead;
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(database, page);
        if (!geometry) {
            fFirstWithoutGeometry = index;
            break;
        }
        PMRect bounds = geometry->GetPathBoundingBox();
        // Bounds are turned into pasteboard coordinates in place, so pages of different spreads
        // can be compared with one location.
        inKARNCompatUtils::InnerToPasteboard(geometry.get(), &bounds);
        fBounds.push_back(bounds);
        fPages.push_back(page);
        fPageIndex.emplace(page.Get(), index);
    }
    indexBounds(firstPage);
}

// Expects no entries from this index on in the grid. Appending in rising order keeps each cell's
// list sorted, which unindexBoundsFrom relies on.
void inKARNDocumentPageMap::indexBounds(int32_t from) {
    for (int32_t index = from; index < static_cast<int32_t>(fBounds.size()); ++index) {
        int64_t top = 0, bottom = 0, left = 0, right = 0;
        if (!cellsOf(fBounds[static_cast<size_t>(index)], top, bottom, left, right)) {
            fLarge.push_back(index);
            continue;
        }
        for (int64_t row = top; row <= bottom; ++row)
            for (int64_t column = left; column <= right; ++column) fCells[cellKey(row, column)].push_back(index);
    }
}

void inKARNDocumentPageMap::unindexBoundsFrom(int32_t from) {
    // Each cell lists its pages in increasing order, so the pages from the index on are at
    // its end.
    for (int32_t index = from; index < static_cast<int32_t>(fBounds.size()); ++index) {
        int64_t top = 0, bottom = 0, left = 0, right = 0;
        if (!cellsOf(fBounds[static_cast<size_t>(index)], top, bottom, left, right)) continue;
        for (int64_t row = top; row <= bottom; ++row)
            for (int64_t column = left; column <= right; ++column) {
                const auto found = fCells.find(cellKey(row, column));
                // An earlier dropped page sharing this cell may already have emptied and erased
                // it. A cell listing 0, 3, 5 is cut to 0 at the first visit when dropping from 3,
                // and later visits find nothing more to remove.
                if (found == fCells.end()) continue;
                while (!found->second.empty() && found->second.back() >= from) found->second.pop_back();
                if (found->second.empty()) fCells.erase(found);
            }
    }
    while (!fLarge.empty() && fLarge.back() >= from) fLarge.pop_back();
}

const inKARNDocumentPageMap::Spread* inKARNDocumentPageMap::spreadForPage(int32_t pageIndex) const {
    if (pageIndex < 0 || fSpreads.empty()) return nullptr;
    // The first spread whose pages reach past the index; a spread that lacks an interface
    // ends the list, so reaching it means the walk stops there.
    const auto found = std::upper_bound(fSpreadEnds.begin(), fSpreadEnds.end(), pageIndex);
    // With ends 2, 4, 4 and the third spread lacking an interface, page 3 gives the second spread
    // and page 5 falls through to the third. The pointer leads into the map's own array and lasts
    // no longer than that.
    if (found != fSpreadEnds.end()) return &fSpreads[static_cast<size_t>(found - fSpreadEnds.begin())];
    return fSpreads.back().missing != nullptr ? &fSpreads.back() : nullptr;
}

int32_t inKARNDocumentPageMap::firstPageHolding(const dtpLocation& location) const {
    int32_t first = -1;
    const auto consider = [&](int32_t index) {
        // The smallest index wins whatever the order of asking, so large pages and the cell's
        // pages can be tried one after the other. Comparing the index first spares the bounds test
        // for pages that could not win.
        if ((first < 0 || index < first) && holds(fBounds[static_cast<size_t>(index)], location)) first = index;
    };
    int64_t row = 0, column = 0;
    // A location that is not finite or lies too far out has no cell, so the pages are tried one by
    // one.
    if (!cellOf(location.y, row) || !cellOf(location.x, column)) {
        for (int32_t index = 0; index < static_cast<int32_t>(fBounds.size()); ++index) consider(index);
        return first;
    }
    for (const int32_t index : fLarge) consider(index);
    if (const auto found = fCells.find(cellKey(row, column)); found != fCells.end())
        for (const int32_t index : found->second) consider(index);
    return first;
}

// Of two pages meeting at x = 612, a location at 612, or less than the tolerance before it,
// belongs to the right one alone. Pages meeting at a horizontal edge both hold it, and
// firstPageHolding then picks the lower index.
bool inKARNDocumentPageMap::holds(const PMRect& bounds, const dtpLocation& location) {
    return location.x >= bounds.Left() - kTolerance && location.x < bounds.Right() - kTolerance &&
           location.y >= bounds.Top() - kTolerance && location.y <= bounds.Bottom() + kTolerance;
}

// A gap is positive when the location lies beyond that side. For bounds 0 to 612 by 0 to 792 and
// the location (650, 900), the gaps are -650, 38, -900 and 108, so 38 counts, not the diagonal
// distance. A location well inside has four negative gaps and does not take the page.
void inKARNDocumentPageMap::nearer(const PMRect& bounds, const dtpLocation& location, int32_t index, int32_t& nearest,
                                   double& bestGap) {
    // Only one axis counts at a time.
    const double gaps[] = {bounds.Left() - location.x, location.x - bounds.Right(), bounds.Top() - location.y,
                           location.y - bounds.Bottom()};
    for (const double gap : gaps) {
        // A negative nearest means nothing has been taken yet, and bestGap is then not looked at.
        // Afterwards a gap must be smaller by more than the tolerance, so rounding cannot move a
        // tie to a later page.
        if (gap >= -kTolerance && (nearest < 0 || gap < bestGap - kTolerance)) {
            nearest = index;
            bestGap = gap;
        }
    }
}

void inKARNDocumentPageMap::nearestPage(const dtpLocation& location, int32_t end, int32_t& nearest,
                                        double& bestGap) const {
    // Limits the end to the pages whose bounds were read; an end of zero or less leaves both
    // results untouched.
    const int32_t last = std::min<int32_t>(end, static_cast<int32_t>(fBounds.size()));
    for (int32_t index = 0; index < last; ++index) nearer(fBounds[static_cast<size_t>(index)], location, index, nearest, bestGap);
}
