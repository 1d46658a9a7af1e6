#pragma once

// Where a document's pages lie and which spread holds each, as the page layout is now: kept
// with the database until its spreads, pages or sections change, so that finding a page by its
// index or by a point costs the same in a document of many pages as in one of a few. When the
// layout changes, the map is brought up to date from the first spread that changed on, as the
// database's journal names it (a page added at the end reads that page, not the document);
// what the journal cannot tell, or a change of sections, masters or the page setup, reads the
// whole document again. The map records where a walk of the spreads or of the pages in order would stop at an object that
// lacks an interface, so that callers answer as that walk does.

#include "generic/dtpLocation.h"
#include "host/db/UID.h"
#include "host/doc/PMRect.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class Database;

class inKARNDocumentPageMap {
public:
    struct Spread {
        UID spread;
        int32_t firstPage = 0;  // the document's index of its first page
        int32_t pageCount = 0;
        // What the spread lacks ("nthSpreadGeom", "theSpread"); the walk stops there.
        const char* missing = nullptr;
    };

    // The map of the document's database as it is now; null without a database.
    static std::shared_ptr<const inKARNDocumentPageMap> of(const Database* database, UID document);

    // The spreads in order, up to and including the first one that lacks an interface.
    const std::vector<Spread>& spreads() const { return fSpreads; }
    // The spread the walk over the spreads stops at for the page index: the one holding it,
    // or the first one lacking an interface before it; null when the walk runs out.
    const Spread* spreadForPage(int32_t pageIndex) const;

    int32_t pageCount() const { return fPageCount; }
    // The index of the first page without geometry; the page count when every page has one.
    int32_t firstPageWithoutGeometry() const { return fFirstWithoutGeometry; }
    // The pasteboard bounds of a page before the first one without geometry.
    const PMRect& pageBounds(int32_t pageIndex) const { return fBounds[static_cast<size_t>(pageIndex)]; }
    // The first page before the first one without geometry that holds the location (the
    // right edge belongs to the next page, the bottom edge to this one); -1 when none does.
    int32_t firstPageHolding(const dtpLocation& location) const;
    // The nearest of the pages before the end by the smallest gap along one axis (the earlier
    // page and gap stay on a tie), taken into nearest and bestGap, which a caller may go on
    // with; the end lies at or before the first page without geometry.
    void nearestPage(const dtpLocation& location, int32_t end, int32_t& nearest, double& bestGap) const;

    // Whether the bounds hold the location: the right edge belongs to the next page, the
    // bottom edge to this one.
    static bool holds(const PMRect& bounds, const dtpLocation& location);
    // Takes the page into nearest and bestGap when one of its gaps is smaller.
    static void nearer(const PMRect& bounds, const dtpLocation& location, int32_t index, int32_t& nearest,
                       double& bestGap);

    // Within this distance a location counts as on a page's edge.
    static constexpr double kTolerance = 1e-8;

    // The map read from the whole document, whatever was kept.
    static inKARNDocumentPageMap readWhole(const Database* database, UID document);
    // How many pages' geometry was read to bring this map to the layout it answers for.
    int32_t pagesRead() const { return fPagesRead; }

private:
    void read(const Database* database, UID document);
    // Brings the map from the layout at the change count to the present one; false when the
    // changes cannot be told apart, and the map must be read again.
    bool update(const Database* database, UID document, uint64_t since);
    // Reads the spreads from the index on and the pages from the first of them on, keeping
    // what lies before.
    void readFrom(const Database* database, UID document, int32_t firstSpread);
    void indexBounds(int32_t from);
    void unindexBoundsFrom(int32_t from);
    // The spread holding the page index in a map without a missing spread or page.
    int32_t spreadIndexOfPage(int32_t pageIndex) const;

    std::vector<Spread> fSpreads;
    std::vector<int32_t> fSpreadEnds;  // the index after each spread's last page
    int32_t fPageCount = 0;
    int32_t fFirstWithoutGeometry = 0;
    std::vector<PMRect> fBounds;
    std::vector<UID> fPages;  // the page list as read, to tell where it changed
    std::unordered_map<uint32_t, int32_t> fSpreadIndex;  // by UID
    std::unordered_map<uint32_t, int32_t> fPageIndex;    // by UID
    int32_t fPagesRead = 0;
    // Pages by the cells of a square grid their bounds reach into, and those too large for it.
    std::unordered_map<int64_t, std::vector<int32_t>> fCells;
    std::vector<int32_t> fLarge;
};
