#pragma once

#include "host/db/UID.h"
#include "host/doc/IPageUtils.h"
#include "host/doc/PMMatrix.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class Database;

// Where the model places pages and spreads.
//
// The pages of a spread lie side by side in their order and share the spread's vertical
// centre (y = 0). The spine is x = 0: in a facing document it is the left edge of the
// spread's first right-hand page (the right edge of its last page when it has none); in a
// single-sided document the left edge of its first page. Spreads are stacked on the
// pasteboard from y = 0 down, kSpreadGap apart, each with x = 0 at its spine; master
// spreads are stacked the same way on a pasteboard of their own. A spread's pasteboard
// reaches one page width beyond its outer pages and half the gap above and below them.
namespace SpreadLayout {
inline constexpr PMReal kSpreadGap = 72;

struct PagePlacement {
    UID page;
    PMRect bounds;  // in the spread's inner coordinates
    IPageUtils::PageSide side = IPageUtils::kUnisexPage;
};

// The document's pages in the order of its spreads, and each page's place among them.
struct PageOrder {
    std::vector<UID> pages;
    std::unordered_map<uint32_t, int32_t> indexByPage;
};
// Kept until the pages change, so that a page's index costs no walk over the spreads.
std::shared_ptr<const PageOrder> GetPageOrder(const Database* db);

std::vector<PagePlacement> PlacePages(const Database* db, UID spread);
// The width and height of a page (its own size or the document's).
PMRect GetPageSize(const Database* db, UID page);
IPageUtils::PageSide GetPageSide(const Database* db, UID page);
// The page's rectangle in its spread's inner coordinates; empty for no page.
PMRect GetPageBoundsInSpread(const Database* db, UID page);
// The spread's inner to pasteboard translation.
PMMatrix GetSpreadToPasteboard(const Database* db, UID spread);
// The spread's pasteboard area in its inner coordinates.
PMRect GetSpreadBounds(const Database* db, UID spread);

// The transformation from an object's inner coordinates to its spread's inner coordinates
// (to its root's for an object outside spreads).
PMMatrix GetInnerToSpread(const Database* db, UID uid);
// The whole chain to the pasteboard.
PMMatrix GetInnerToPasteboard(const Database* db, UID uid);
// The item's path bounds in its spread's inner coordinates.
PMRect GetBoundsInSpread(const Database* db, UID uid);
// The page the item's top-level ancestor belongs to (see IPageUtils::GetOwnerPageUID).
UID GetOwnerPage(const Database* db, UID item);
// The page among the placements (side by side from left to right, as PlacePages gives
// them) that the rectangle intersects most; invalid when none.
UID FindOwnerPage(const std::vector<PagePlacement>& pages, const PMRect& bounds);
}  // namespace SpreadLayout
