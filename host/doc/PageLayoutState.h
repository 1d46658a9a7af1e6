#pragma once

#include "host/db/UID.h"
#include "host/doc/PageNumbering.h"
#include "host/doc/SpreadLayout.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class Database;

namespace SpreadLayout {
// Where a document's pages and spreads lie and how its pages are numbered: the spreads and
// their pages in order, each page's number and section, where each spread lies on its
// pasteboard and where each page lies in its spread (see SpreadLayout.h and PageNumbering.h
// for the rules). One is kept with each database. When the page layout moves it is brought up
// to date from the first spread that changed on, as the database's change journal names it,
// and the numbers from the first page they may differ at: a page added at the end reads its
// spread and the new ones, not the document. What the journal cannot tell (undo, a hidden
// interface, a change too far back), a change of the document object, its layers or its page
// setup reads the whole document again; a change of the masters reads the masters again, one
// of the sections numbers every page again.
class PageLayoutState {
public:
    // A spread's page placements and where each page is among them.
    struct Placements {
        std::vector<PagePlacement> pages;
        std::unordered_map<uint32_t, size_t> indexByPage;  // a page listed twice: where first placed

        const PagePlacement* Find(UID page) const;
    };

    // The layout of the database as it is now.
    static std::shared_ptr<const PageLayoutState> Of(const Database* db);
    // The layout read from the whole document, whatever is kept.
    static PageLayoutState ReadWhole(const Database* db);

    const PageOrder& GetOrder() const { return fOrder; }
    // The document's spreads in order, and the master spreads.
    const std::vector<UID>& GetSpreads() const { return fSpreads; }
    const std::vector<UID>& GetMasterSpreads() const { return fMasters; }
    const std::vector<PageNumbering::SectionStart>& GetSectionStarts() const { return fStarts; }
    // Every page's label, in page order.
    const std::vector<PageNumbering::PageLabel>& GetLabels() const { return fLabels; }
    // The label of a page of the document (where first listed); none for another.
    const PageNumbering::PageLabel* FindLabel(UID page) const;
    // The vertical offset of a spread's origin on its pasteboard (the masters' one for a master
    // spread); false for a spread not listed there.
    bool FindSpreadOrigin(UID spread, bool master, PMReal& y) const;
    // The spread's placements: kept for the document's spreads and the masters, placed on the
    // spot for any other spread.
    std::shared_ptr<const Placements> GetPlacements(const Database* db, UID spread) const;
    // How many pages were read (their list entry and size) to bring the layout to where it is.
    int32_t GetPagesRead() const { return fPagesRead; }

private:
    void Read(const Database* db);
    // Brings the layout from the database's change count to the present; false when the
    // changes cannot be told apart and the layout must be read again.
    bool Update(const Database* db, uint64_t since);
    // Reads the spreads from the index on, keeping what lies before; the pages are numbered
    // again from the page index on at the latest (every page when all sections may differ).
    void ReadSpreadsFrom(const Database* db, int32_t firstSpread, int32_t firstNumbered);
    void ReadMasters(const Database* db);
    // The spread holding the page index (the last of those starting at or before it).
    int32_t SpreadOfPage(int32_t pageIndex) const;
    // Numbers the pages from the index on; the first index whose side may differ from before.
    int32_t NumberFrom(const Database* db, int32_t from);
    // Places pages side by side: their sides by their numbers, or as a master's.
    std::shared_ptr<const Placements> Place(const UID* pages, const PMRect* sizes, int32_t count, bool master) const;

    UID fDocument;
    bool fFacing = false;
    // The document's spreads, each with its first page index, whether it is of the master class
    // (a damaged list may name one), its half height and its origin.
    std::vector<UID> fSpreads;
    std::vector<int32_t> fSpreadFirstPage;
    std::vector<bool> fSpreadIsMaster;
    std::vector<PMReal> fSpreadHalfHeight;
    std::vector<PMReal> fSpreadOrigin;
    std::vector<std::shared_ptr<const Placements>> fSpreadPlacements;
    std::unordered_map<uint32_t, int32_t> fSpreadIndex;  // by UID; a spread listed twice: where first listed
    PageOrder fOrder;
    std::vector<PMRect> fPageSizes;  // by page index
    std::vector<PageNumbering::SectionStart> fStarts;
    std::vector<PageNumbering::PageLabel> fLabels;  // by page index
    // The master spreads, read whole.
    std::vector<UID> fMasters;
    std::vector<PMReal> fMasterOrigin;
    std::vector<std::shared_ptr<const Placements>> fMasterPlacements;
    std::unordered_map<uint32_t, int32_t> fMasterIndex;
    bool fMastersNumbered = false;  // one of them is no master spread, and places by page numbers
    int32_t fPagesRead = 0;
};
}  // namespace SpreadLayout
