#include "host/ui/ILayoutUIUtils.h"

#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/IPageList.h"
#include "host/doc/PMMatrix.h"
#include "host/doc/SpreadLayout.h"
#include "host/session/Application.h"
#include "host/session/Session.h"
#include "host/ui/DragDrop.h"
#include "host/ui/IControlView.h"

UIDRef LayoutUIUtils::GetFrontDocument() const {
    Session* session = Session::Current();
    Database* db = session ? session->GetApplication().GetFrontDocument() : nullptr;
    return db ? UIDRef(db, db->GetRootUID()) : UIDRef();
}

PMPoint LayoutUIUtils::PasteboardToPage(const UIDRef& document, const PMPoint& where, UID* page) const {
    if (page) *page = UID();
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    const Database* db = document.GetDataBase();
    if (!pages || !db) return where;
    for (UID uid : pages->GetPages()) {
        const PMRect bounds =
            SpreadLayout::GetInnerToPasteboard(db, uid).TransformBounds(SpreadLayout::GetPageSize(db, uid));
        if (where.X() < bounds.Left() || where.X() > bounds.Right() || where.Y() < bounds.Top() ||
            where.Y() > bounds.Bottom())
            continue;
        if (page) *page = uid;
        return PMPoint(where.X() - bounds.Left(), where.Y() - bounds.Top());
    }
    return where;
}

PMPoint LayoutUIUtils::ViewToDocument(const ILayoutControlData* view, const PMPoint& where, UID* page) const {
    if (page) *page = UID();
    if (!view) return where;
    // The view is the pasteboard unscrolled: the point is the document's already; the
    // page conversion only says which page lies under it.
    PasteboardToPage(view->GetDocument(), where, page);
    return where;
}

UID LayoutUIUtils::GetCurrentPage(const IControlView* view) const {
    // Only a layout view carries layout control data: any other view shows no page.
    InterfacePtr<ILayoutControlData> layout(view, IID_ILAYOUTCONTROLDATA);
    return layout ? layout->GetPage() : UID();
}
