#include "host/doc/PageEdits.h"

#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IColumns.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMargins.h"
#include "host/doc/ISection.h"
#include "host/doc/ISectionList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadLayer.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/ItemsFollowPages.h"
#include "host/doc/DocumentStructure.h"
#include "host/doc/ObjectTree.h"
#include "host/doc/PageImpls.h"
#include "host/doc/PageNumbering.h"
#include "host/doc/SpreadLayout.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace PageEdits {
namespace {
void MoveSectionStarts(Database* db, const std::vector<UID>& pages, const std::set<UID>& removed) {
    const std::vector<PageNumbering::SectionStart> starts = PageNumbering::GetSectionStarts(db);
    InterfacePtr<ISectionList> list = Query<ISectionList>(DocAccess::GetDocument(db));
    for (size_t i = 0; i < starts.size(); ++i) {
        InterfacePtr<ISection> section = Query<ISection>(db, starts[i].section);
        if (!section || !removed.contains(section->GetStartPageUID()))
            continue;
        const size_t end = i + 1 < starts.size() ? static_cast<size_t>(starts[i + 1].startIndex) : pages.size();
        UID next;
        for (size_t p = static_cast<size_t>(starts[i].startIndex); p < end && !next.IsValid(); ++p)
            if (!removed.contains(pages[p]))
                next = pages[p];
        if (next.IsValid()) {
            SectionSettings settings = section->GetSettings();
            settings.startPage = next;
            section->SetSettings(settings);
        } else if (list) {
            list->RemoveSection(starts[i].section);
            DeleteContext(db).DeleteObject(starts[i].section);
        }
    }
}
}  // namespace

void RemovePages(Database* db, const std::vector<UID>& pagesToRemove, bool keepItems) {
    const std::set<UID> removed(pagesToRemove.begin(), pagesToRemove.end());
    const std::vector<UID> pages = DocAccess::GetPages(db);
    ItemsFollowPages keeper(db);
    MoveSectionStarts(db, pages, removed);

    DeleteContext context(db);
    std::set<UID> touchedSpreads;
    for (UID page : pagesToRemove) {
        const UID spread = DocAccess::GetSpreadOf(db, page);
        InterfacePtr<ISpread> s = Query<ISpread>(db, spread);
        if (!s)
            continue;
        touchedSpreads.insert(spread);
        if (!keepItems) {
            UIDList items(db);
            s->GetItemsOnPage(s->GetPagePosition(page), &items);
            for (UID item : items.GetUIDs())
                context.DeleteObject(item);
        }
    }
    for (UID page : pagesToRemove)
        context.DeleteObject(page);
    InterfacePtr<ISpreadList> spreadList = Query<ISpreadList>(DocAccess::GetDocument(db));
    for (UID spread : touchedSpreads) {
        InterfacePtr<ISpread> s = Query<ISpread>(db, spread);
        if (!s || s->GetNumPages() > 0)
            continue;
        if (spreadList)
            spreadList->RemoveSpread(spread);
        context.DeleteObject(spread);
    }
    keeper.Apply();
}

bool IsIslandSpread(const Database* db, UID spread) {
    InterfacePtr<ISpread> s = Query<ISpread>(db, spread);
    return s && s->GetNumPages() > (DocAccess::GetPageSetup(db).facingPages ? 2 : 1);
}

void FormSpreads(Database* db, UID fromSpread, ItemsFollowPages& keeper) {
    InterfacePtr<ISpreadList> list = Query<ISpreadList>(DocAccess::GetDocument(db));
    const int32_t from = list ? list->GetSpreadIndex(fromSpread) : -1;
    if (from < 0) {
        keeper.Apply();
        return;
    }
    const bool facing = DocAccess::GetPageSetup(db).facingPages;
    // The pages from the spread on, the spread that holds each now and each one's side, all
    // read before any page moves: sides follow the page numbers, which moves do not change.
    struct Page {
        UID page;
        UID holder;
        IPageUtils::PageSide side = IPageUtils::kUnisexPage;
    };
    std::vector<Page> pages;
    std::vector<UID> formerSpreads;
    for (int32_t i = from; i < list->GetSpreadCount(); ++i) {
        const UID spread = list->GetNthSpreadUID(i);
        if (i > from && IsIslandSpread(db, spread))
            break;
        formerSpreads.push_back(spread);
        for (UID page : DocAccess::GetSpreadPages(db, spread))
            pages.push_back(Page{page, spread, facing ? SpreadLayout::GetPageSide(db, page) : IPageUtils::kUnisexPage});
    }
    std::unordered_map<uint32_t, UID> firstPageOf;  // by former spread
    UID previous;  // the spread of the group before
    UID claimed;   // the last spread that a group kept as its own
    int32_t position = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        const Page& page = pages[i];
        firstPageOf.try_emplace(page.holder.Get(), page.page);
        const bool begins = i == 0 || !facing || page.side != IPageUtils::kRightPage ||
                            pages[i - 1].side != IPageUtils::kLeftPage;
        if (begins) {
            UID spread = page.holder;
            if (spread == claimed) {
                spread = DocumentStructure::NewSpread(db, false, list->GetSpreadIndex(previous) + 1);
                if (!spread.IsValid())
                    break;
            } else {
                claimed = spread;
            }
            previous = spread;
            position = 0;
        }
        InterfacePtr<ISpread> target = Query<ISpread>(db, previous);
        InterfacePtr<IHierarchy> pagesLayer =
            target ? Query<IHierarchy>(db, target->GetPagesLayerUID()) : InterfacePtr<IHierarchy>();
        if (!pagesLayer)
            break;
        if (pagesLayer->GetChildIndex(page.page) != position)
            pagesLayer->AddChild(page.page, position);
        ++position;
    }
    keeper.Apply();
    // A spread left without pages goes; what it still holds, off its pages, goes where its
    // first page went, at its place relative to the spread's origin.
    DeleteContext context(db);
    for (UID spread : formerSpreads) {
        InterfacePtr<ISpread> emptied = Query<ISpread>(db, spread);
        if (!emptied || emptied->GetNumPages() > 0)
            continue;
        InterfacePtr<ISpread> into;
        if (const auto first = firstPageOf.find(spread.Get()); first != firstPageOf.end())
            into = Query<ISpread>(db, DocAccess::GetSpreadOf(db, first->second));
        UIDList kept(db);
        emptied->GetAllItems(&kept);
        for (UID item : kept.GetUIDs()) {
            InterfacePtr<ISpreadLayer> layer = Query<ISpreadLayer>(db, DocAccess::GetParent(db, item));
            InterfacePtr<IHierarchy> target =
                into && layer ? Query<IHierarchy>(db, into->GetSpreadLayerUID(layer->GetDocLayerUID()))
                              : InterfacePtr<IHierarchy>();
            if (target)
                target->AddChild(item, -1);
        }
        list->RemoveSpread(spread);
        context.DeleteObject(spread);
    }
}

void RelayColumns(Database* db, UID page) {
    InterfacePtr<IColumns> columns = Query<IColumns>(db, page);
    InterfacePtr<IMargins> margins = Query<IMargins>(db, page);
    if (!columns || !margins || columns->IsHorizontal())
        return;
    const std::vector<PMReal> edges = columns->GetColumns();
    const int32_t count = std::max<int32_t>(1, columns->GetColumnCount());
    const PMReal gutter = edges.size() >= 4 ? edges[2] - edges[1] : DocAccess::GetPageSetup(db).gutter;
    PMReal left = 0, top = 0, right = 0, bottom = 0;
    margins->GetMargins(&left, &top, &right, &bottom);
    const PMReal width = SpreadLayout::GetPageSize(db, page).Width() - left - right;
    columns->SetColumns(EvenColumns(count, gutter, width), false);
}
}  // namespace PageEdits
