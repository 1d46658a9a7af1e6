#include "host/doc/SpreadLayout.h"

#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/IGeometry.h"
#include "host/doc/ISpread.h"
#include "host/doc/ITransform.h"
#include "host/doc/PageNumbering.h"
#include "host/doc/SpreadLayoutStamp.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>

namespace SpreadLayout {
namespace {
IPageUtils::PageSide SideByNumber(int32_t number) {
    return number % 2 != 0 ? IPageUtils::kRightPage : IPageUtils::kLeftPage;
}

IPageUtils::PageSide MasterSide(int32_t position, int32_t count) {
    if (count == 1)
        return IPageUtils::kRightPage;
    return position % 2 == 0 ? IPageUtils::kLeftPage : IPageUtils::kRightPage;
}

// What the layout keeps of a database until its pages change: the numbers of the document's
// pages (one labelling serves every spread), each spread's page placements and where each
// spread lies on its pasteboard.
constexpr char kKeptPageNumbers = 0;
constexpr char kKeptPlacements = 0;
constexpr char kKeptSpreadOrigins = 0;
constexpr char kKeptPageOrder = 0;

using PageNumbers = std::map<UID, int32_t>;

template <class T, class Make>
std::shared_ptr<const T> KeptLayout(const Database* db, const void* kind, UID id, Make make) {
    if (!db)
        return std::make_shared<const T>(make());
    return db->Derive<T>(kind, id.Get(), [db] { return PageLayoutStamp(db); }, make);
}

struct SpreadOrigins {
    std::unordered_map<uint32_t, PMReal> spreads;  // by UID, the vertical offset of each spread's origin
    std::unordered_map<uint32_t, PMReal> masters;
};

std::shared_ptr<const PageNumbers> KeptPageNumbers(const Database* db) {
    auto label = [db] {
        PageNumbers numbers;
        for (const PageNumbering::PageLabel& label : PageNumbering::LabelPages(db))
            numbers[label.page] = label.number;
        return numbers;
    };
    return KeptLayout<PageNumbers>(db, &kKeptPageNumbers, kInvalidUID, label);
}

// The sides of a spread's pages.
std::vector<IPageUtils::PageSide> Sides(const Database* db, UID spread, const std::vector<UID>& pages) {
    std::vector<IPageUtils::PageSide> sides(pages.size(), IPageUtils::kUnisexPage);
    if (!DocAccess::GetPageSetup(db).facingPages)
        return sides;
    if (DocAccess::IsMasterSpread(db, spread)) {
        for (size_t i = 0; i < pages.size(); ++i)
            sides[i] = MasterSide(static_cast<int32_t>(i), static_cast<int32_t>(pages.size()));
        return sides;
    }
    const std::shared_ptr<const PageNumbers> numbers = KeptPageNumbers(db);
    for (size_t i = 0; i < pages.size(); ++i)
        if (auto found = numbers->find(pages[i]); found != numbers->end())
            sides[i] = SideByNumber(found->second);
    return sides;
}

PMReal SpreadHeight(const Database* db, UID spread) {
    PMReal height = 0;
    for (UID page : DocAccess::GetSpreadPages(db, spread))
        height = std::max(height, GetPageSize(db, page).Height());
    return height;
}
}  // namespace

std::shared_ptr<const PageOrder> GetPageOrder(const Database* db) {
    auto order = [db] {
        PageOrder made;
        made.pages = DocAccess::GetPages(db);
        for (size_t i = 0; i < made.pages.size(); ++i)
            made.indexByPage.emplace(made.pages[i].Get(), static_cast<int32_t>(i));
        return made;
    };
    return KeptLayout<PageOrder>(db, &kKeptPageOrder, kInvalidUID, order);
}

PMRect GetPageSize(const Database* db, UID page) {
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(db, page);
    return geometry ? geometry->GetPathBoundingBox() : PMRect();
}

namespace {
std::vector<PagePlacement> Place(const Database* db, UID spread) {
    const std::vector<UID> pages = DocAccess::GetSpreadPages(db, spread);
    const std::vector<IPageUtils::PageSide> sides = Sides(db, spread, pages);
    const bool facing = DocAccess::GetPageSetup(db).facingPages;
    std::vector<PMReal> widths;
    PMReal total = 0;
    PMReal spine = 0;
    bool spineFound = !facing;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (!spineFound && sides[i] == IPageUtils::kRightPage) {
            spine = total;
            spineFound = true;
        }
        widths.push_back(GetPageSize(db, pages[i]).Width());
        total += widths.back();
    }
    if (!spineFound)
        spine = total;
    std::vector<PagePlacement> placed;
    PMReal x = -spine;
    for (size_t i = 0; i < pages.size(); ++i) {
        const PMReal height = GetPageSize(db, pages[i]).Height();
        placed.push_back(PagePlacement{pages[i], PMRect(x, -height / 2, x + widths[i], height / 2), sides[i]});
        x += widths[i];
    }
    return placed;
}

// A spread's placements and where each page is among them: a spread may hold every page
// of the document.
struct Placements {
    std::vector<PagePlacement> pages;
    std::unordered_map<uint32_t, size_t> indexByPage;

    const PagePlacement* Find(UID page) const {
        const auto found = indexByPage.find(page.Get());
        return found == indexByPage.end() ? nullptr : &pages[found->second];
    }
};

std::shared_ptr<const Placements> KeptPlacements(const Database* db, UID spread) {
    return KeptLayout<Placements>(db, &kKeptPlacements, spread, [&] {
        Placements made;
        made.pages = Place(db, spread);
        // A page listed twice is found where it was first placed.
        for (size_t i = 0; i < made.pages.size(); ++i)
            made.indexByPage.emplace(made.pages[i].page.Get(), i);
        return made;
    });
}

SpreadOrigins PlaceSpreads(const Database* db) {
    SpreadOrigins origins;
    auto stack = [db](const std::vector<UID>& spreads, std::unordered_map<uint32_t, PMReal>& into) {
        PMReal y = 0;
        PMReal previousHalf = 0;
        for (size_t i = 0; i < spreads.size(); ++i) {
            const PMReal half = SpreadHeight(db, spreads[i]) / 2;
            y += i == 0 ? half : previousHalf + kSpreadGap + half;
            into.emplace(spreads[i].Get(), y);
            previousHalf = half;
        }
    };
    stack(DocAccess::GetSpreads(db), origins.spreads);
    stack(DocAccess::GetMasterSpreads(db), origins.masters);
    return origins;
}
}  // namespace

std::vector<PagePlacement> PlacePages(const Database* db, UID spread) {
    return KeptPlacements(db, spread)->pages;
}

IPageUtils::PageSide GetPageSide(const Database* db, UID page) {
    const auto placements = KeptPlacements(db, DocAccess::GetSpreadOf(db, page));
    const PagePlacement* placement = placements->Find(page);
    return placement ? placement->side : IPageUtils::kUnisexPage;
}

PMRect GetPageBoundsInSpread(const Database* db, UID page) {
    const auto placements = KeptPlacements(db, DocAccess::GetSpreadOf(db, page));
    const PagePlacement* placement = placements->Find(page);
    return placement ? placement->bounds : PMRect();
}

PMMatrix GetSpreadToPasteboard(const Database* db, UID spread) {
    const std::shared_ptr<const SpreadOrigins> origins =
        KeptLayout<SpreadOrigins>(db, &kKeptSpreadOrigins, kInvalidUID, [db] { return PlaceSpreads(db); });
    const auto& list = DocAccess::IsMasterSpread(db, spread) ? origins->masters : origins->spreads;
    auto found = list.find(spread.Get());
    return found == list.end() ? PMMatrix() : PMMatrix::Translation(0, found->second);
}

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

PMMatrix GetInnerToSpread(const Database* db, UID uid) {
    PMMatrix matrix;
    size_t steps = db ? db->GetObjectCount() + 1 : 0;
    for (UID at = uid; at.IsValid() && !DocAccess::IsSpread(db, at) && steps-- > 0; at = DocAccess::GetParent(db, at)) {
        InterfacePtr<ITransform> transform = Query<ITransform>(db, at);
        if (transform)
            matrix = matrix.Then(transform->GetInnerToParentMatrix());
    }
    return matrix;
}

PMMatrix GetInnerToPasteboard(const Database* db, UID uid) {
    const UID spread = DocAccess::GetSpreadOf(db, uid);
    const PMMatrix toSpread = GetInnerToSpread(db, uid);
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
    return std::max<PMReal>(0, std::min(a2, b2) - std::max(a1, b1));
}
}  // namespace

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
    const UID top = DocAccess::GetTopLevelItem(db, item);
    const UID spread = DocAccess::GetSpreadOf(db, top);
    if (!top.IsValid() || !spread.IsValid())
        return kInvalidUID;
    return FindOwnerPage(KeptPlacements(db, spread)->pages, GetBoundsInSpread(db, top));
}
}  // namespace SpreadLayout
