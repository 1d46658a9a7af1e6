/*
 * Finds the master items that show on given pages of a spread and the matrix that carries each
 * from its master to the page. For each page it picks the matching master page, lines up their
 * top-left corners on the pasteboard, and tests each item's moved bounds against an area. Pages
 * outside the spread or without a usable master add nothing.
 */
#include "host/doc/MasterItemUtils.h"

#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IMasterPage.h"
#include "host/doc/ISpread.h"
#include "host/doc/SpreadLayout.h"

namespace {
PMRect PageOnPasteboard(const Database* db, UID page) {
    return SpreadLayout::GetInnerToPasteboard(db, page).TransformBounds(SpreadLayout::GetPageSize(db, page));
}

// Touching counts, so that a line on the area's edge is shown.
bool Meets(const PMRect& a, const PMRect& b) {
    return a.Left() <= b.Right() && b.Left() <= a.Right() && a.Top() <= b.Bottom() && b.Top() <= a.Bottom();
}

// An item without a document layer counts as visible.
bool IsOnVisibleLayer(const Database* db, UID item) {
    InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(db, DocAccess::GetDocumentLayerOf(db, item));
    return !layer || layer->IsVisible();
}
}  // namespace

void MasterItemUtilsImpl::AppendMasterPageItems(const Database* db, UID spread, const UIDList& pages,
                                                const std::vector<PMRect>& areas, UIDList* items,
                                                UIDList* shownOnPages, std::vector<PMMatrix>* matrices,
                                                bool includeHiddenLayers, int32_t) const {
    InterfacePtr<ISpread> pageSpread = Query<ISpread>(db, spread);
    if (!db || !items || !pageSpread)
        return;
    for (int32_t i = 0; i < pages.Length(); ++i) {
        const UID page = pages.At(i);
        if (pageSpread->GetPagePosition(page) < 0)
            continue;
        InterfacePtr<IMasterPage> masterPage = Query<IMasterPage>(db, page);
        const UID masterSpread = masterPage ? masterPage->GetMasterSpreadUID() : kInvalidUID;
        InterfacePtr<ISpread> master = Query<ISpread>(db, masterSpread);
        if (!master || master->GetNumPages() == 0)
            continue;
        // A right page takes the master's last page and other pages its first. With a two-page
        // master that is position 1 or 0; with a single page it is 0 either way.
        const int32_t position =
            SpreadLayout::GetPageSide(db, page) == IPageUtils::kRightPage ? master->GetNumPages() - 1 : 0;
        const PMRect pageBounds = PageOnPasteboard(db, page);
        const PMRect masterBounds = PageOnPasteboard(db, master->GetNthPageUID(position));
        // Only a translation: a page at (1000, 0) and a master page at (0, 500) give (1000, -500).
        // Different page sizes cause no scaling.
        const PMMatrix toPage = PMMatrix::Translation(pageBounds.Left() - masterBounds.Left(),
                                                      pageBounds.Top() - masterBounds.Top());
        const PMMatrix masterToPasteboard = SpreadLayout::GetSpreadToPasteboard(db, masterSpread);
        // Areas pair with pages by index, in pasteboard coordinates; a page beyond their end uses
        // its own bounds.
        const PMRect area = static_cast<size_t>(i) < areas.size() ? areas[static_cast<size_t>(i)] : pageBounds;

        UIDList shown(const_cast<Database*>(db));
        master->GetItemsOnPage(position, &shown);
        for (UID item : shown.GetUIDs()) {
            if (!includeHiddenLayers && !IsOnVisibleLayer(db, item))
                continue;
            // The bounds go from the master spread to the pasteboard and then to the page's place,
            // which makes them comparable with the area.
            const PMRect moved =
                toPage.TransformBounds(masterToPasteboard.TransformBounds(SpreadLayout::GetBoundsInSpread(db, item)));
            if (!Meets(moved, area))
                continue;
            // The outputs stay parallel: entry n of each belongs to the same find. An item shown
            // on two pages is appended twice, each time with that page and its matrix.
            items->Append(item);
            if (shownOnPages)
                shownOnPages->Append(page);
            if (matrices)
                matrices->push_back(toPage);
        }
    }
}
