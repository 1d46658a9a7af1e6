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
    std::unordered_map<uint32_t, int32_t> formerIndexOf;  // by spread, its place among the former spreads
    for (int32_t i = from; i < list->GetSpreadCount(); ++i) {
        const UID spread = list->GetNthSpreadUID(i);
        if (i > from && IsIslandSpread(db, spread))
            break;
        formerIndexOf.emplace(spread.Get(), static_cast<int32_t>(formerSpreads.size()));
        formerSpreads.push_back(spread);
        for (UID page : DocAccess::GetSpreadPages(db, spread))
            pages.push_back(Page{page, spread, facing ? SpreadLayout::GetPageSide(db, page) : IPageUtils::kUnisexPage});
    }
    // Which spread each page goes to, front to back: a group keeps the spread of its first page
    // unless the group before kept it, else a new spread comes right after the group before's.
    // New spreads only ever come before the former spreads not reached yet.
    std::unordered_map<uint32_t, UID> firstPageOf;  // by former spread
    std::vector<UID> targets;
    targets.reserve(pages.size());
    UID previous;  // the spread of the group before
    UID claimed;   // the last spread that a group kept as its own
    int32_t previousIndex = from - 1;
    int32_t made = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        const Page& page = pages[i];
        firstPageOf.try_emplace(page.holder.Get(), page.page);
        const bool begins = i == 0 || !facing || page.side != IPageUtils::kRightPage ||
                            pages[i - 1].side != IPageUtils::kLeftPage;
        if (begins) {
            if (page.holder == claimed) {
                const UID spread = DocumentStructure::NewSpread(db, false, previousIndex + 1);
                if (!spread.IsValid())
                    break;
                previous = spread;
                ++previousIndex;
                ++made;
            } else {
                claimed = page.holder;
                previous = page.holder;
                previousIndex = from + formerIndexOf[page.holder.Get()] + made;
            }
        }
        targets.push_back(previous);
    }
    // The pages go back to front: a spread loses its later pages from its end, and a group's
    // pages gather at the end of their spread, before those of the group already in place,
    // while the pages of earlier groups still lie before them until they go too.
    std::unordered_map<uint32_t, int32_t> placed;  // by spread, the pages of its group in place
    for (size_t i = targets.size(); i-- > 0;) {
        InterfacePtr<ISpread> target = Query<ISpread>(db, targets[i]);
        InterfacePtr<IHierarchy> pagesLayer =
            target ? Query<IHierarchy>(db, target->GetPagesLayerUID()) : InterfacePtr<IHierarchy>();
        if (!pagesLayer)
            continue;
        int32_t& inPlace = placed[targets[i].Get()];
        const int32_t count = pagesLayer->GetChildCount();
        const int32_t current = pagesLayer->GetChildIndex(pages[i].page);
        if (current < 0)
            pagesLayer->AddChild(pages[i].page, count - inPlace);
        else if (current != count - 1 - inPlace)
            pagesLayer->AddChild(pages[i].page, count - 1 - inPlace);
        ++inPlace;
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
