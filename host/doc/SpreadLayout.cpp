/*
 * Answers where pages, spreads and items lie, in spread or pasteboard coordinates. Page order,
 * placements and spread origins come from the layout state kept for the database, while an item's
 * position is worked out on each call by chaining transforms up to its spread. The two meet in the
 * search for an item's owner page, which compares the item's bounds with the placed pages, both in
 * the spread's coordinates.
 */
#include "host/doc/SpreadLayout.h"

#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/IGeometry.h"
#include "host/doc/ISpread.h"
#include "host/doc/ITransform.h"
#include "host/doc/PageLayoutState.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>

namespace SpreadLayout {
// The returned pointer refers to the order inside the state but shares ownership of the whole
// state, so the order lives as long as the caller holds it.
std::shared_ptr<const PageOrder> GetPageOrder(const Database* db) {
    const std::shared_ptr<const PageLayoutState> state = PageLayoutState::Of(db);
    return std::shared_ptr<const PageOrder>(state, &state->GetOrder());
}

PMRect GetPageSize(const Database* db, UID page) {
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(db, page);
    return geometry ? geometry->GetPathBoundingBox() : PMRect();
}

namespace {
std::shared_ptr<const PageLayoutState::Placements> KeptPlacements(const Database* db, UID spread) {
    return PageLayoutState::Of(db)->GetPlacements(db, spread);
}
}  // namespace

// Returns a copy, which the caller may keep or move from without touching the kept placements.
std::vector<PagePlacement> PlacePages(const Database* db, UID spread) {
    return KeptPlacements(db, spread)->pages;
}

IPageUtils::PageSide GetPageSide(const Database* db, UID page) {
    // Held in a local because the placement found below points into it.
    const auto placements = KeptPlacements(db, DocAccess::GetSpreadOf(db, page));
    const PagePlacement* placement = placements->Find(page);
    return placement ? placement->side : IPageUtils::kUnisexPage;
}

PMRect GetPageBoundsInSpread(const Database* db, UID page) {
    const auto placements = KeptPlacements(db, DocAccess::GetSpreadOf(db, page));
    const PagePlacement* placement = placements->Find(page);
    return placement ? placement->bounds : PMRect();
}

// A spread is only shifted vertically; one without a known origin gets the identity.
PMMatrix GetSpreadToPasteboard(const Database* db, UID spread) {
    PMReal y = 0;
    return PageLayoutState::Of(db)->FindSpreadOrigin(spread, DocAccess::IsMasterSpread(db, spread), y)
               ? PMMatrix::Translation(0, y)
               : PMMatrix();
}

// The area around the pages is widened on each side by the widest page. Two pages 600 wide,
// spanning -600 to 600, give -1200 to 1200. The vertical edges are laid around zero from the
// height alone, with half a gap added at each end.
PMRect GetSpreadBounds(const Database* db, UID spread) {
    const auto placements = KeptPlacements(db, spread);
    const std::vector<PagePlacement>& pages = placements->pages;
    if (pages.empty())
        return PMRect(0, -kSpreadGap / 2, 0, kSpreadGap / 2);
    PMRect area = pages.front().bounds;
    PMReal widest = 0;
    for (const PagePlacement& placement : pages) {
        area = area.Union(placement.bounds);
        widest = std::max(widest, placement.bounds.Width());
    }
    const PMReal half = area.Height() / 2;
    return PMRect(area.Left() - widest, -half - kSpreadGap / 2, area.Right() + widest, half + kSpreadGap / 2);
}

// Collects the transforms from the object upwards and stops before the spread's own, so a spread
// itself gives the identity. The step limit ends the walk if the parents form a circle.
PMMatrix GetInnerToSpread(const Database* db, UID uid) {
    PMMatrix matrix;
    size_t steps = db ? db->GetObjectCount() + 1 : 0;
    for (UID at = uid; at.IsValid() && !DocAccess::IsSpread(db, at) && steps-- > 0; at = DocAccess::GetParent(db, at)) {
        InterfacePtr<ITransform> transform = Query<ITransform>(db, at);
        // The order matters: the object's own matrix applies first, then its parent's. Objects
        // without a transform are passed over.
        if (transform)
            matrix = matrix.Then(transform->GetInnerToParentMatrix());
    }
    return matrix;
}

PMMatrix GetInnerToPasteboard(const Database* db, UID uid) {
    const UID spread = DocAccess::GetSpreadOf(db, uid);
    const PMMatrix toSpread = GetInnerToSpread(db, uid);
    // An object outside any spread keeps the matrix of its chain of parents alone.
    return spread.IsValid() ? toSpread.Then(GetSpreadToPasteboard(db, spread)) : toSpread;
}

PMRect GetBoundsInSpread(const Database* db, UID uid) {
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(db, uid);
    return geometry ? GetInnerToSpread(db, uid).TransformBounds(geometry->GetPathBoundingBox()) : PMRect();
}

namespace {
// How far two spans overlap; a span of no length counts 1 when it lies within the other.
PMReal Overlap(PMReal a1, PMReal a2, PMReal b1, PMReal b2) {
    if (a2 <= a1)
        return a1 >= b1 && a1 <= b2 ? 1 : 0;
    // Spans apart would give a negative length, and two of those multiplied would look like a real
    // overlap.
    return std::max<PMReal>(0, std::min(a2, b2) - std::max(a1, b1));
}
}  // namespace

// Picks the page that shares the largest area with the rectangle: one from 500 to 800 over pages 0
// to 600 and 600 to 1200 goes to the second, 200 against 100 at equal height.
UID FindOwnerPage(const std::vector<PagePlacement>& pages, const PMRect& bounds) {
    // The pages lie side by side from left to right: those left of the rectangle are passed
    // over at once, and none right of it is looked at. A rectangle turned inside out, or
    // not a number, is measured against every page.
    const bool ordinary = bounds.Left() <= bounds.Right();
    const auto first = !ordinary ? pages.begin()
                                 : std::lower_bound(pages.begin(), pages.end(), bounds.Left(),
                                                    [](const PagePlacement& page, PMReal left) {
                                                        return page.bounds.Right() < left;
                                                    });
    UID best;
    PMReal most = 0;
    for (auto at = first; at != pages.end() && (!ordinary || at->bounds.Left() <= bounds.Right()); ++at) {
        const PagePlacement& placement = *at;
        const PMRect& p = placement.bounds;
        const PMReal measure = Overlap(bounds.Left(), bounds.Right(), p.Left(), p.Right()) *
                               Overlap(bounds.Top(), bounds.Bottom(), p.Top(), p.Bottom());
        // Strictly more, so a tie stays with the page further left and a rectangle that meets no
        // page gets an invalid owner.
        if (measure > most) {
            most = measure;
            best = placement.page;
        }
    }
    return best;
}

UID GetOwnerPage(const Database* db, UID item) {
    if (DocAccess::IsPage(db, item))
        return item;
    // A nested item is judged by the bounds of the top-level item that holds it, so all members of
    // a group share one owner.
    const UID top = DocAccess::GetTopLevelItem(db, item);
    const UID spread = DocAccess::GetSpreadOf(db, top);
    if (!top.IsValid() || !spread.IsValid())
        return kInvalidUID;
    // The temporary pointer keeps the placements alive until the search returns.
    return FindOwnerPage(KeptPlacements(db, spread)->pages, GetBoundsInSpread(db, top));
}
}  // namespace SpreadLayout
