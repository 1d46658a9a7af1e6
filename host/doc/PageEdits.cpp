#include "host/doc/PageEdits.h"

#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IColumns.h"
#include "host/doc/IMargins.h"
#include "host/doc/ISection.h"
#include "host/doc/ISectionList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/ItemsFollowPages.h"
#include "host/doc/ObjectTree.h"
#include "host/doc/PageImpls.h"
#include "host/doc/PageNumbering.h"
#include "host/doc/SpreadLayout.h"

#include <algorithm>
#include <set>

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
