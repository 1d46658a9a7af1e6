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
#include "host/doc/SpreadLayout.h"

bool SpreadImpl::IsMasterSpread() const {
    return GetHostObject()->GetClass() == kMasterSpreadClass;
}

std::vector<UID> SpreadImpl::Pages() const {
    return DocAccess::GetChildren(GetDataBase(this), GetPagesLayerUID());
}

int32_t SpreadImpl::GetNumPages() const {
    return static_cast<int32_t>(Pages().size());
}

UID SpreadImpl::GetNthPageUID(int32_t position) const {
    const std::vector<UID> pages = Pages();
    return position >= 0 && static_cast<size_t>(position) < pages.size() ? pages[static_cast<size_t>(position)]
                                                                         : kInvalidUID;
}

int32_t SpreadImpl::GetPagePosition(UID page) const {
    const std::vector<UID> pages = Pages();
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i] == page)
            return static_cast<int32_t>(i);
    return -1;
}

UID SpreadImpl::GetPagesLayerUID() const {
    const std::vector<UID> children = DocAccess::GetChildren(GetDataBase(this), GetUID(this));
    return children.empty() ? kInvalidUID : children.front();
}

UID SpreadImpl::GetSpreadLayerUID(UID documentLayer) const {
    const Database* db = GetDataBase(this);
    for (UID child : DocAccess::GetChildren(db, GetUID(this)))
        if (InterfacePtr<ISpreadLayer> layer = Query<ISpreadLayer>(db, child); layer && layer->GetDocLayerUID() == documentLayer)
            return child;
    return kInvalidUID;
}

namespace {
// The kind under which a database keeps each spread's items with their pages.
constexpr char kKeptItemPages = 0;
}  // namespace

std::shared_ptr<const std::vector<std::pair<UID, UID>>> SpreadImpl::ItemsWithPages() const {
    const Database* db = GetDataBase(this);
    auto own = [this, db] {
        const std::vector<SpreadLayout::PagePlacement> pages = SpreadLayout::PlacePages(db, GetUID(this));
        std::vector<std::pair<UID, UID>> items;
        const UID pagesLayer = GetPagesLayerUID();
        for (UID layer : DocAccess::GetChildren(db, GetUID(this))) {
            if (layer == pagesLayer)
                continue;
            for (UID item : DocAccess::GetChildren(db, layer))
                items.emplace_back(item, SpreadLayout::FindOwnerPage(pages, SpreadLayout::GetBoundsInSpread(db, item)));
        }
        return items;
    };
    // A spread outside a database (never stored) is walked each time.
    if (!db || db->GetObject(GetUID(this)) != GetHostObject())
        return std::make_shared<const std::vector<std::pair<UID, UID>>>(own());
    return db->Derive<std::vector<std::pair<UID, UID>>>(&kKeptItemPages, GetUID(this).Get(), own);
}

void SpreadImpl::GetItemsOnPage(int32_t position, UIDList* items, bool includePage) const {
    const UID page = GetNthPageUID(position);
    if (!items || !page.IsValid())
        return;
    if (includePage)
        items->Append(page);
    const auto owners = ItemsWithPages();
    for (const auto& [item, owner] : *owners)
        if (owner == page)
            items->Append(item);
}

void SpreadImpl::GetPasteboardItems(UIDList* items) const {
    if (!items)
        return;
    const auto owners = ItemsWithPages();
    for (const auto& [item, owner] : *owners)
        if (!owner.IsValid())
            items->Append(item);
}

void SpreadImpl::GetAllItems(UIDList* items) const {
    if (!items)
        return;
    const auto owners = ItemsWithPages();
    for (const auto& [item, owner] : *owners)
        items->Append(item);
}

void SpreadImpl::VisitItems(ItemManipulator* manipulator) const {
    if (!manipulator)
        return;
    const Database* db = GetDataBase(this);
    UIDList items(const_cast<Database*>(db));
    GetAllItems(&items);
    for (UID item : items.GetUIDs()) {
        InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(db, item);
        if (hierarchy && !manipulator->ManipulateItem(hierarchy))
            return;
    }
}

PMRect SpreadGeometryImpl::GetPathBoundingBox() const {
    return SpreadLayout::GetSpreadBounds(GetDataBase(this), GetUID(this));
}

PMMatrix SpreadTransformImpl::GetInnerToParentMatrix() const {
    return SpreadLayout::GetSpreadToPasteboard(GetDataBase(this), GetUID(this));
}

PMMatrix IdentityTransformImpl::GetInnerToPasteboardMatrix() const {
    return SpreadLayout::GetInnerToPasteboard(GetDataBase(this), GetUID(this));
}

PMString MasterSpreadImpl::GetFullName() const {
    PMString full = fPrefix;
    full.Append(std::string_view("-"));
    full.Append(fName);
    full.SetTranslatable(false);
    return full;
}

void MasterSpreadImpl::SetName(const PMString& prefix, const PMString& baseName) {
    PreDirty();
    fPrefix = prefix;
    fName = baseName;
}

void MasterSpreadImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferString(stream, fPrefix);
    DocStream::XferString(stream, fName);
}
