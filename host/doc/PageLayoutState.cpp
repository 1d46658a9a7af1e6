/*
 * Works out where the pages of a document lie: their order, numbers and sides, and the origins and
 * placements of document and master spreads. PageLayoutState::Of hands out the state kept for a
 * database and, once the layout stamp has moved, brings it up to date from the change journal or
 * reads it whole. ReadSpreadsFrom reads document spreads from a given one on, has NumberFrom
 * number the pages and only then calls Place, since in a facing document a page's side follows its
 * number. Masters are read last because some of them may need those numbers too.
 */
#include "host/doc/PageLayoutState.h"

#include "host/db/ChangeJournal.h"
#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/DocumentImplIDs.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISection.h"
#include "host/doc/ISectionList.h"
#include "host/doc/SectionImpls.h"
#include "host/doc/SpreadLayoutStamp.h"

#include <algorithm>

namespace SpreadLayout {
namespace {
// Kept under a stamp that never moves, so that a change of the layout brings it up to date
// instead of dropping it.
struct KeptState {
    mutable std::shared_ptr<PageLayoutState> state;
    mutable uint64_t stamp = 0;  // the page layout's stamp it answers for
    // Update asks the journal for the changes since this count. It is not moved when only the
    // stamp was checked, so the next update also covers the changes that left the stamp alone.
    mutable uint64_t seen = 0;   // the database's change count then
    mutable uint64_t checked = 0;  // the change count at which the stamp was last read
};

// Only its address matters: it is the key under which Derive finds the kept state.
constexpr char kKeptState = 0;

// Odd numbers are right pages. The test against 0 also holds for negative odd numbers, whose
// remainder is -1.
IPageUtils::PageSide SideByNumber(int32_t number) {
    return number % 2 != 0 ? IPageUtils::kRightPage : IPageUtils::kLeftPage;
}

// Master pages go by their place in the spread, not by a number: a lone page is a right page,
// otherwise the places 0, 1, 2 are left, right, left.
IPageUtils::PageSide MasterSide(int32_t position, int32_t count) {
    if (count == 1)
        return IPageUtils::kRightPage;
    return position % 2 == 0 ? IPageUtils::kLeftPage : IPageUtils::kRightPage;
}

std::vector<UID> StoredSections(const Database* db) {
    InterfacePtr<ISectionList> list = Query<ISectionList>(DocAccess::GetDocument(db));
    // The stored order: the page order is what is computed here.
    auto* stored = dynamic_cast<SectionListImpl*>(list.get());
    return stored ? stored->GetStoredSections() : std::vector<UID>();
}

// Turns the stored sections into starts in page order. A section whose start page is not in the
// order is left out. The sort has to be stable, so that of two sections on one page the earlier
// stored one comes first and survives the removal of duplicates.
std::vector<PageNumbering::SectionStart> Starts(const Database* db, const PageOrder& order) {
    std::vector<PageNumbering::SectionStart> starts;
    for (UID uid : StoredSections(db)) {
        InterfacePtr<ISection> section = Query<ISection>(db, uid);
        if (!section)
            continue;
        const auto found = order.indexByPage.find(section->GetSettings().startPage.Get());
        if (found != order.indexByPage.end())
            starts.push_back(PageNumbering::SectionStart{uid, found->second});
    }
    std::stable_sort(starts.begin(), starts.end(), [](const PageNumbering::SectionStart& a, const PageNumbering::SectionStart& b) {
        return a.startIndex < b.startIndex;
    });
    // Two sections cannot start at one page: the earlier stored one holds it.
    starts.erase(std::unique(starts.begin(), starts.end(),
                             [](const PageNumbering::SectionStart& a, const PageNumbering::SectionStart& b) {
                                 return a.startIndex == b.startIndex;
                             }),
                 starts.end());
    // The pages before the first start belong to the first section too: starts at 3 and 8 become 0
    // and 8.
    if (!starts.empty())
        starts.front().startIndex = 0;
    return starts;
}

// Where two lists of section starts first number pages apart: the lower start of the first
// entry they differ in, or past every page when they are the same.
int32_t FirstStartApart(const std::vector<PageNumbering::SectionStart>& a, const std::vector<PageNumbering::SectionStart>& b,
                        int32_t pageCount) {
    // With starts at 0 and 5 against 0 and 7 for the same sections the answer is 5, as the numbers
    // before page 5 cannot differ. When one list only continues the other, its first extra start
    // is the answer.
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
        if (a[i].section != b[i].section || a[i].startIndex != b[i].startIndex)
            return std::min(a[i].startIndex, b[i].startIndex);
    if (a.size() > common)
        return a[common].startIndex;
    if (b.size() > common)
        return b[common].startIndex;
    return pageCount;
}

// Erases the index entries of the values from the position on that were filed where they lie
// (a value listed twice stays filed under its first place).
void Unindex(std::unordered_map<uint32_t, int32_t>& index, const std::vector<UID>& values, size_t from) {
    // A value listed at 2 and 6 is filed under 2, so erasing from 5 on leaves its entry in place.
    for (size_t i = from; i < values.size(); ++i)
        if (const auto found = index.find(values[i].Get()); found != index.end() && found->second == static_cast<int32_t>(i))
            index.erase(found);
}
}  // namespace

// The pointer leads into this object's own list, so the caller must hold the Placements while
// using it. Null when the page is not among them.
const PagePlacement* PageLayoutState::Placements::Find(UID page) const {
    const auto found = indexByPage.find(page.Get());
    return found == indexByPage.end() ? nullptr : &pages[found->second];
}

std::shared_ptr<const PageLayoutState> PageLayoutState::Of(const Database* db) {
    // Without a database there is nowhere to keep a state, so each call builds a new one.
    if (!db)
        return std::make_shared<const PageLayoutState>(ReadWhole(db));
    const std::shared_ptr<const KeptState> kept =
        db->Derive<KeptState>(&kKeptState, 0, [] { return uint64_t{0}; }, [] { return KeptState(); });
    // Asked many times between two changes of the database: the stamp is read once for them.
    const uint64_t now = db->GetChangeCount();
    if (kept->state && kept->checked == now)
        return kept->state;
    const uint64_t stamp = PageLayoutStamp(db);
    // The database changed but the page layout did not: only the check is noted, and the state is
    // handed out as it is.
    if (kept->state && kept->stamp == stamp) {
        kept->checked = now;
        return kept->state;
    }
    std::shared_ptr<PageLayoutState> next;
    if (kept->state) {
        // A layout nobody holds any more is brought up to date where it lies; one still held
        // keeps answering for the layout it was read from.
        next = kept->state.use_count() == 1 ? kept->state : std::make_shared<PageLayoutState>(*kept->state);
        // A failed update has not changed any field yet, but it gives no usable layout for the new
        // stamp, so the whole is read below.
        if (!next->Update(db, kept->seen))
            next.reset();
    }
    if (!next)
        next = std::make_shared<PageLayoutState>(ReadWhole(db));
    kept->state = next;
    kept->stamp = stamp;
    kept->seen = now;
    kept->checked = now;
    return next;
}

PageLayoutState PageLayoutState::ReadWhole(const Database* db) {
    PageLayoutState state;
    state.Read(db);
    return state;
}

// Starts from an empty state, so that nothing from an earlier read remains. The facing flag must
// be set before the spreads are read, because Place depends on it.
void PageLayoutState::Read(const Database* db) {
    *this = PageLayoutState();
    fDocument = db ? db->GetRootUID() : kInvalidUID;
    fFacing = DocAccess::GetPageSetup(db).facingPages;
    ReadSpreadsFrom(db, 0, 0);
    ReadMasters(db);
}

// Sorts the changes by what they can affect, then reads again only from the first affected spread
// on. Returns false when the changes are unknown or reach too far, and the caller then reads
// everything. The loop writes no fields, so the indexes it searches still describe the layout as
// last read.
bool PageLayoutState::Update(const Database* db, uint64_t since) {
    if (db->GetRootUID() != fDocument || db->GetClass(fDocument) != kDocumentClass)
        return false;
    std::vector<ChangeJournal::Change> changed;
    if (!ChangeJournal::ChangedSince(*db, since, changed))
        return false;

    const int32_t spreadCount = static_cast<int32_t>(fSpreads.size());
    int32_t firstSpread = spreadCount;  // the first spread to read again
    bool listChanged = false;
    bool mastersChanged = false;
    bool sectionsChanged = false;
    // Only ever lowers the first spread, so the order of the changes does not matter.
    const auto fromSpread = [&](int32_t index) { firstSpread = std::min(firstSpread, index); };
    for (const ChangeJournal::Change& change : changed) {
        // A change of the document is judged by the part that changed. The spread, page, master
        // and section lists set their flags; an unnamed part, the document itself or its layer
        // list calls for a full read; other parts are passed over.
        if (change.uid == fDocument) {
            if (change.impl == kSpreadListImpl || change.impl == kPageListImpl)
                listChanged = true;
            else if (change.impl == kMasterSpreadListImpl)
                mastersChanged = true;
            else if (change.impl == kSectionListImpl)
                sectionsChanged = true;
            else if (!change.impl.IsValid() || change.impl == kDocumentImpl || change.impl == kLayerListImpl)
                return false;
            continue;
        }
        const ClassID cls = db->GetClass(change.uid);
        if (cls == kSectionClass) {
            sectionsChanged = true;
            continue;
        }
        if (cls == kMasterSpreadClass) {
            mastersChanged = true;
            continue;
        }
        // The page setup holds the facing flag and the size of pages without their own, so a
        // change of it can touch every spread.
        if (cls == kDocWorkspaceClass) {
            if (!change.impl.IsValid() || change.impl == kPageSetupPrefsImpl)
                return false;
            continue;
        }
        if (cls == kSpreadLayerClass) {
            // Items placed change their layer, which moves no page; a spread's first layer
            // lists its pages.
            InterfacePtr<IHierarchy> layer = Query<IHierarchy>(db, change.uid);
            const UID parent = layer ? layer->GetParentUID() : kInvalidUID;
            InterfacePtr<IHierarchy> spread = Query<IHierarchy>(db, parent);
            // The layer cannot be traced to its spread, so there is no telling which pages are
            // affected.
            if (!layer || (parent.IsValid() && !spread))
                return false;
            if (spread && spread->GetChildCount() > 0 && spread->GetChildUID(0) == change.uid) {
                // A known document spread is read again from its place. A parent in neither index
                // is taken for a new spread, which the comparison of the lists finds.
                if (const auto found = fSpreadIndex.find(parent.Get()); found != fSpreadIndex.end())
                    fromSpread(found->second);
                else if (fMasterIndex.contains(parent.Get()) || db->GetClass(parent) == kMasterSpreadClass)
                    mastersChanged = true;
                else
                    listChanged = true;
            }
            continue;
        }
        // A spread or page of the layout, or one of them gone; a new one is in the lists. A
        // page of no document spread may be a master's.
        if (cls == kSpreadClass || !cls.IsValid()) {
            if (const auto found = fSpreadIndex.find(change.uid.Get()); found != fSpreadIndex.end())
                fromSpread(found->second);
            if (fMasterIndex.contains(change.uid.Get()))
                mastersChanged = true;
        }
        if (cls == kPageClass || !cls.IsValid()) {
            // The page's old index leads to the spread that held it, which also works for a page
            // that has been deleted.
            if (const auto found = fOrder.indexByPage.find(change.uid.Get()); found != fOrder.indexByPage.end())
                fromSpread(SpreadOfPage(found->second));
            else if (cls == kPageClass) {
                // A new page of a document spread is in its spread's list.
                const UID spread = DocAccess::GetSpreadOf(db, change.uid);
                if (fMasterIndex.contains(spread.Get()) || db->GetClass(spread) == kMasterSpreadClass)
                    mastersChanged = true;
            }
        }
    }

    if (listChanged) {
        // Where the list first differs from what was read.
        const std::vector<UID> spreads = DocAccess::GetSpreads(db);
        // If A, B, C became A, C, the lists part at 1 and reading starts there. If D was only
        // added to A, B, they part at 2, which equals the old spread count.
        const auto apart = std::mismatch(spreads.begin(), spreads.end(), fSpreads.begin(), fSpreads.end());
        fromSpread(static_cast<int32_t>(apart.first - spreads.begin()));
    }
    fPagesRead = 0;
    const int32_t pageCount = static_cast<int32_t>(fOrder.pages.size());
    // listChanged is tested by itself because spreads added at the end leave firstSpread at the
    // old count. Changed sections number all pages again, since a new prefix or start number does
    // not show in the list of starts; otherwise the page count sets no earlier limit.
    if (firstSpread < spreadCount || listChanged || sectionsChanged)
        ReadSpreadsFrom(db, firstSpread, sectionsChanged ? 0 : pageCount);
    // A master spread of another class (a damaged list) has its pages' sides by their numbers.
    if (mastersChanged || fMastersNumbered)
        ReadMasters(db);
    return true;
}

// Takes the last spread that starts at or before the page. With first pages 0, 1, 1, 3, page 1
// gives spread 2: spread 1 is empty and shares its first page with the one that really holds it.
int32_t PageLayoutState::SpreadOfPage(int32_t pageIndex) const {
    const auto after = std::upper_bound(fSpreadFirstPage.begin(), fSpreadFirstPage.end(), pageIndex);
    return std::max<int32_t>(0, static_cast<int32_t>(after - fSpreadFirstPage.begin()) - 1);
}

// Keeps the spreads before firstSpread and reads the rest from the database. Pages from
// firstNumbered on are numbered again even if their spreads are kept.
void PageLayoutState::ReadSpreadsFrom(const Database* db, int32_t firstSpread, int32_t firstNumbered) {
    firstSpread = std::clamp<int32_t>(firstSpread, 0, static_cast<int32_t>(fSpreads.size()));
    const int32_t firstPage = firstSpread < static_cast<int32_t>(fSpreads.size())
                                  ? fSpreadFirstPage[static_cast<size_t>(firstSpread)]
                                  : static_cast<int32_t>(fOrder.pages.size());
    // Has to come before the lists are cut, as the entries to erase are found through the old
    // values.
    Unindex(fSpreadIndex, fSpreads, static_cast<size_t>(firstSpread));
    Unindex(fOrder.indexByPage, fOrder.pages, static_cast<size_t>(firstPage));
    const size_t keptSpreads = static_cast<size_t>(firstSpread);
    // The lists by spread and by page are cut together so that one index fits them all. Labels and
    // placements are left for now, because the old ones are still needed for comparison or may be
    // kept.
    fSpreads.resize(keptSpreads);
    fSpreadFirstPage.resize(keptSpreads);
    fSpreadIsMaster.resize(keptSpreads);
    fSpreadHalfHeight.resize(keptSpreads);
    fSpreadOrigin.resize(keptSpreads);
    fOrder.pages.resize(static_cast<size_t>(firstPage));
    fPageSizes.resize(static_cast<size_t>(firstPage));

    const std::vector<UID> spreads = DocAccess::GetSpreads(db);
    for (size_t index = keptSpreads; index < spreads.size(); ++index) {
        const UID spread = spreads[index];
        fSpreads.push_back(spread);
        // Emplace leaves an existing entry alone, so a spread listed twice is found at its first
        // place.
        fSpreadIndex.emplace(spread.Get(), static_cast<int32_t>(index));
        fSpreadFirstPage.push_back(static_cast<int32_t>(fOrder.pages.size()));
        fSpreadIsMaster.push_back(DocAccess::IsMasterSpread(db, spread));
        PMReal height = 0;
        for (UID page : DocAccess::GetSpreadPages(db, spread)) {
            fOrder.indexByPage.emplace(page.Get(), static_cast<int32_t>(fOrder.pages.size()));
            fOrder.pages.push_back(page);
            fPageSizes.push_back(GetPageSize(db, page));
            height = std::max(height, fPageSizes.back().Height());
            ++fPagesRead;
        }
        // Stacked from y = 0 down, a gap between the pages of one spread and the next.
        const PMReal half = height / 2;
        // The origin is the middle of the spread's height, as Place centres pages on y = 0.
        // Heights of 800 and 600 give origins of 400 and 400 + 400 + kSpreadGap + 300.
        fSpreadOrigin.push_back(index == 0 ? half : fSpreadOrigin.back() + fSpreadHalfHeight.back() + kSpreadGap + half);
        fSpreadHalfHeight.push_back(half);
    }

    // A spread keeps its placements while its pages and their sides stay.
    const int32_t sidesApart = NumberFrom(db, std::min(firstNumbered, firstPage));
    // New numbers can change sides in spreads that were not read again. If reading began at spread
    // 4 but page 2, in spread 1, changed sides, placements are made again from spread 1 on.
    const int32_t firstPlaced = std::min(firstSpread, sidesApart < firstPage ? SpreadOfPage(sidesApart) : firstSpread);
    fSpreadPlacements.resize(static_cast<size_t>(firstPlaced));
    for (size_t index = static_cast<size_t>(firstPlaced); index < fSpreads.size(); ++index) {
        const int32_t first = fSpreadFirstPage[index];
        const int32_t end = index + 1 < fSpreads.size() ? fSpreadFirstPage[index + 1] : static_cast<int32_t>(fOrder.pages.size());
        fSpreadPlacements.push_back(Place(fOrder.pages.data() + first, fPageSizes.data() + first, end - first,
                                          fSpreadIsMaster[index]));
    }
}

// Numbers the pages from the given one on, or from an earlier one where the section starts have
// changed. Returns the first page whose side may differ from before, or the page count when there
// is none.
int32_t PageLayoutState::NumberFrom(const Database* db, int32_t from) {
    const int32_t pageCount = static_cast<int32_t>(fOrder.pages.size());
    std::vector<PageNumbering::SectionStart> starts = Starts(db, fOrder);
    // A page is numbered from the sections that start at or before it and the page before it.
    from = std::min(from, FirstStartApart(starts, fStarts, pageCount));
    // Numbering continues from the label before, so it cannot begin past the labels that exist.
    from = std::clamp<int32_t>(from, 0, static_cast<int32_t>(fLabels.size()));
    fStarts = std::move(starts);
    // The parity of the numbers before, where a page's side may change with it.
    std::vector<int32_t> before;
    for (size_t i = static_cast<size_t>(from); i < fLabels.size(); ++i)
        before.push_back(fLabels[i].number);
    fLabels.resize(static_cast<size_t>(from));
    fLabels.reserve(fOrder.pages.size());

    size_t section = 0;
    int32_t number = 0;
    PMString prefix;
    // Picks up the state as it was after the last kept label: its number, its prefix and the next
    // section to look at. A section index of -1, for a page without a section, leads to section 0.
    if (from > 0) {
        const PageNumbering::PageLabel& last = fLabels.back();
        section = static_cast<size_t>(last.sectionIndex + 1);
        number = last.number;
        prefix = last.prefix;
    }
    int32_t sidesApart = pageCount;
    for (int32_t i = from; i < pageCount; ++i) {
        bool starting = i == 0;
        // Passes every start up to this page, so that the section just before the cursor is the
        // one the page belongs to.
        while (section < fStarts.size() && fStarts[section].startIndex <= i) {
            if (fStarts[section].startIndex == i)
                starting = true;
            ++section;
        }
        const int32_t current = static_cast<int32_t>(section) - 1;
        if (starting) {
            InterfacePtr<ISection> s =
                current >= 0 ? Query<ISection>(db, fStarts[static_cast<size_t>(current)].section) : InterfacePtr<ISection>();
            // Page 0 starts a run even when there are no sections, and then takes the default
            // settings.
            const SectionSettings settings = s ? s->GetSettings() : SectionSettings();
            // A continuing section goes on from the page before; on page 0 the number is still 0,
            // which gives 1.
            number = settings.continueNumbering ? number + 1 : settings.startNumber;
            prefix = settings.prefix;
        } else {
            ++number;
        }
        fLabels.push_back(PageNumbering::PageLabel{fOrder.pages[static_cast<size_t>(i)], number, current, prefix});
        const size_t was = static_cast<size_t>(i - from);
        // Only the parity counts: 3, 4, 5 becoming 5, 6, 7 keeps all sides, while 4, 5, 6 changes
        // them from the first page on. A page that had no number before counts as changed.
        if (sidesApart == pageCount && (was >= before.size() || (before[was] % 2 != 0) != (number % 2 != 0)))
            sidesApart = i;
    }
    return sidesApart;
}

// Lays the pages side by side, centred on y = 0, with x = 0 at the spine. Unless the spread is a
// master, a facing document needs its page labels to be up to date first; a page without a label
// stays unisex.
std::shared_ptr<const PageLayoutState::Placements> PageLayoutState::Place(const UID* pages, const PMRect* sizes,
                                                                          int32_t count, bool master) const {
    auto made = std::make_shared<Placements>();
    const size_t n = static_cast<size_t>(std::max(count, 0));
    std::vector<IPageUtils::PageSide> sides(n, IPageUtils::kUnisexPage);
    if (fFacing) {
        for (size_t i = 0; i < n; ++i) {
            if (master)
                sides[i] = MasterSide(static_cast<int32_t>(i), count);
            else if (const PageNumbering::PageLabel* label = FindLabel(pages[i]))
                sides[i] = SideByNumber(label->number);
        }
    }
    PMReal total = 0;
    PMReal spine = 0;
    // In a single-sided document the spine stays at 0, so the first page begins at x = 0.
    bool spineFound = !fFacing;
    for (size_t i = 0; i < n; ++i) {
        // The spine is the left edge of the first right page. Two pages 600 wide, left and right,
        // lie from -600 to 0 and from 0 to 600.
        if (!spineFound && sides[i] == IPageUtils::kRightPage) {
            spine = total;
            spineFound = true;
        }
        total += sizes[i].Width();
    }
    // With no right page, all pages lie left of the spine: a lone left page 600 wide goes from
    // -600 to 0.
    if (!spineFound)
        spine = total;
    PMReal x = -spine;
    made->pages.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const PMReal width = sizes[i].Width();
        const PMReal height = sizes[i].Height();
        made->pages.push_back(PagePlacement{pages[i], PMRect(x, -height / 2, x + width, height / 2), sides[i]});
        // A page listed twice is found where it was first placed.
        made->indexByPage.emplace(pages[i].Get(), i);
        x += width;
    }
    return made;
}

// Reads all masters again on each call. Their origins are stacked by the same rule as document
// spreads, but from y = 0 in a column of their own.
void PageLayoutState::ReadMasters(const Database* db) {
    fMasters = DocAccess::GetMasterSpreads(db);
    fMasterOrigin.clear();
    fMasterPlacements.clear();
    fMasterIndex.clear();
    fMastersNumbered = false;
    PMReal previousHalf = 0;
    for (size_t index = 0; index < fMasters.size(); ++index) {
        const UID spread = fMasters[index];
        fMasterIndex.emplace(spread.Get(), static_cast<int32_t>(index));
        const std::vector<UID> pages = DocAccess::GetSpreadPages(db, spread);
        std::vector<PMRect> sizes;
        PMReal height = 0;
        for (UID page : pages) {
            sizes.push_back(GetPageSize(db, page));
            height = std::max(height, sizes.back().Height());
        }
        const PMReal half = height / 2;
        fMasterOrigin.push_back(index == 0 ? half : fMasterOrigin.back() + previousHalf + kSpreadGap + half);
        previousHalf = half;
        const bool master = DocAccess::IsMasterSpread(db, spread);
        // One listed spread that is not a master sets the flag for the whole list, and each later
        // update then reads the masters again, as their sides may follow changed numbers.
        fMastersNumbered = fMastersNumbered || !master;
        fMasterPlacements.push_back(Place(pages.data(), sizes.data(), static_cast<int32_t>(pages.size()), master));
    }
}

// Null for a page outside the document spreads, such as a master's page, or one whose index has no
// label.
const PageNumbering::PageLabel* PageLayoutState::FindLabel(UID page) const {
    const auto found = fOrder.indexByPage.find(page.Get());
    return found == fOrder.indexByPage.end() || static_cast<size_t>(found->second) >= fLabels.size()
               ? nullptr
               : &fLabels[static_cast<size_t>(found->second)];
}

// The flag chooses which index is searched, so a document spread asked for as a master is not
// found. y is left untouched when the answer is false.
bool PageLayoutState::FindSpreadOrigin(UID spread, bool master, PMReal& y) const {
    const auto& index = master ? fMasterIndex : fSpreadIndex;
    const auto found = index.find(spread.Get());
    if (found == index.end())
        return false;
    y = (master ? fMasterOrigin : fSpreadOrigin)[static_cast<size_t>(found->second)];
    return true;
}

std::shared_ptr<const PageLayoutState::Placements> PageLayoutState::GetPlacements(const Database* db, UID spread) const {
    if (const auto found = fSpreadIndex.find(spread.Get()); found != fSpreadIndex.end())
        return fSpreadPlacements[static_cast<size_t>(found->second)];
    if (const auto found = fMasterIndex.find(spread.Get()); found != fMasterIndex.end())
        return fMasterPlacements[static_cast<size_t>(found->second)];
    // A spread in neither list is placed from the database for this call and not kept, so asking
    // again does the work again.
    const std::vector<UID> pages = DocAccess::GetSpreadPages(db, spread);
    std::vector<PMRect> sizes;
    for (UID page : pages)
        sizes.push_back(GetPageSize(db, page));
    return Place(pages.data(), sizes.data(), static_cast<int32_t>(pages.size()), DocAccess::IsMasterSpread(db, spread));
}
}  // namespace SpreadLayout
