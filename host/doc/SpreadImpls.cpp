/*
 * Gives a spread its pages, layers and items, and its place on the pasteboard. Pages are read from
 * the spread's first child in the hierarchy, items from a SpreadItemIndex that sorts them by page.
 * Bounds and matrices are not stored here but asked of SpreadLayout at each call. Of the code
 * here, only the master spread's prefix and name are written to the stream.
 */
#include "host/doc/SpreadImpls.h"

#include "host/core/HostObject.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocStream.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISpreadLayer.h"
#include "host/doc/ItemManipulator.h"
#include "host/doc/SpreadItemIndex.h"
#include "host/doc/SpreadLayout.h"

bool SpreadImpl::IsMasterSpread() const {
    // The object's class decides, not its place in a list.
    return GetHostObject()->GetClass() == kMasterSpreadClass;
}

std::vector<UID> SpreadImpl::Pages() const {
    return DocAccess::GetChildren(GetDataBase(this), GetPagesLayerUID());
}

// A spread's pages are read where they are kept, without a copy of the list: a document of
// thousands of pages in one spread asks for each of them.
int32_t SpreadImpl::GetNumPages() const {
    InterfacePtr<IHierarchy> pages = Query<IHierarchy>(GetDataBase(this), GetPagesLayerUID());
    return pages ? pages->GetChildCount() : 0;
}

UID SpreadImpl::GetNthPageUID(int32_t position) const {
    InterfacePtr<IHierarchy> pages = Query<IHierarchy>(GetDataBase(this), GetPagesLayerUID());
    return pages ? pages->GetChildUID(position) : kInvalidUID;
}

int32_t SpreadImpl::GetPagePosition(UID page) const {
    const std::vector<UID> pages = Pages();
    // Searches from the front, so a page listed twice gives its first position; -1 means it is not
    // on this spread.
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i] == page)
            return static_cast<int32_t>(i);
    return -1;
}

UID SpreadImpl::GetPagesLayerUID() const {
    InterfacePtr<IHierarchy> spread = Query<IHierarchy>(GetDataBase(this), GetUID(this));
    // Child 0 of a spread is its pages layer. The page methods all rely on that order, so nothing
    // may be inserted before it.
    return spread ? spread->GetChildUID(0) : kInvalidUID;
}

UID SpreadImpl::GetSpreadLayerUID(UID documentLayer) const {
    const Database* db = GetDataBase(this);
    // Children without ISpreadLayer are passed over; kInvalidUID means the spread has no layer for
    // that document layer.
    for (UID child : DocAccess::GetChildren(db, GetUID(this)))
        if (InterfacePtr<ISpreadLayer> layer = Query<ISpreadLayer>(db, child); layer && layer->GetDocLayerUID() == documentLayer)
            return child;
    return kInvalidUID;
}

std::shared_ptr<const SpreadItemIndex> SpreadImpl::Items() const {
    const Database* db = GetDataBase(this);
    // A spread outside a database (never stored) is walked each time.
    if (!db || db->GetObject(GetUID(this)) != GetHostObject())
        return std::make_shared<const SpreadItemIndex>(SpreadItemIndex::Make(db, GetUID(this)));
    return SpreadItemIndex::Of(db, GetUID(this));
}

void SpreadImpl::GetItemsOnPage(int32_t position, UIDList* items, bool includePage) const {
    const UID page = GetNthPageUID(position);
    // A position without a page adds nothing, not even with includePage set. This test also
    // matters because an invalid page would select the pasteboard items below.
    if (!items || !page.IsValid())
        return;
    // The page goes in ahead of its items, and whatever the caller's list already holds stays.
    if (includePage)
        items->Append(page);
    for (UID item : Items()->OnPage(page))
        items->Append(item);
}

void SpreadImpl::GetPasteboardItems(UIDList* items) const {
    if (!items)
        return;
    // The index files items that lie on no page under kInvalidUID.
    for (UID item : Items()->OnPage(kInvalidUID))
        items->Append(item);
}

void SpreadImpl::GetAllItems(UIDList* items) const {
    if (!items)
        return;
    // Held in a variable so that the index outlives the loop over its entries.
    const auto index = Items();
    for (const SpreadItemIndex::Entry& entry : index->Items())
        items->Append(entry.item);
}

void SpreadImpl::GetItemsAcross(PMReal left, PMReal right, UIDList* items) const {
    if (!items)
        return;
    for (UID item : Items()->Across(left, right))
        items->Append(item);
}

void SpreadImpl::VisitItems(ItemManipulator* manipulator) const {
    if (!manipulator)
        return;
    const Database* db = GetDataBase(this);
    UIDList items(const_cast<Database*>(db));
    // The UIDs are gathered before the first visit, so a manipulator that changes the hierarchy
    // does not disturb the walk.
    GetAllItems(&items);
    for (UID item : items.GetUIDs()) {
        InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(db, item);
        // An item without a hierarchy is skipped and the visit goes on; a false from the
        // manipulator ends it at once.
        if (hierarchy && !manipulator->ManipulateItem(hierarchy))
            return;
    }
}

PMRect SpreadGeometryImpl::GetPathBoundingBox() const {
    return SpreadLayout::GetSpreadBounds(GetDataBase(this), GetUID(this));
}

PMMatrix SpreadTransformImpl::GetInnerToParentMatrix() const {
    // Computed from the current layout, so a spread moves with those before it without being
    // written to.
    return SpreadLayout::GetSpreadToPasteboard(GetDataBase(this), GetUID(this));
}

PMMatrix IdentityTransformImpl::GetInnerToPasteboardMatrix() const {
    return SpreadLayout::GetInnerToPasteboard(GetDataBase(this), GetUID(this));
}

PMString MasterSpreadImpl::GetFullName() const {
    // Starts from a copy, so the stored prefix stays unchanged: "A" and "Master" give "A-Master".
    // The dash is added even when the prefix is empty.
    PMString full = fPrefix;
    full.Append(std::string_view("-"));
    full.Append(fName);
    full.SetTranslatable(false);
    return full;
}

void MasterSpreadImpl::SetName(const PMString& prefix, const PMString& baseName) {
    // Called before either part changes, as both are stored data.
    PreDirty();
    fPrefix = prefix;
    fName = baseName;
}

void MasterSpreadImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    // Prefix first, then name: reading relies on the order used in writing.
    DocStream::XferString(stream, fPrefix);
    DocStream::XferString(stream, fName);
}
