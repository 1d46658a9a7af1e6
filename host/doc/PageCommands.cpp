// The commands on pages, spreads and masters.

#include "host/doc/CommandRegistry.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocCommand.h"
#include "host/doc/DocumentErrors.h"
#include "host/doc/DocumentStructure.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IColumns.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IGeometry.h"
#include "host/doc/ILayerList.h"
#include "host/doc/IMargins.h"
#include "host/doc/IMasterPage.h"
#include "host/doc/IMasterSpreadList.h"
#include "host/doc/IPageSetupPrefs.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadLayer.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/ItemOps.h"
#include "host/doc/ItemsFollowPages.h"
#include "host/doc/ObjectTree.h"
#include "host/doc/PageCmdData.h"
#include "host/doc/PageEdits.h"
#include "host/doc/PageImpls.h"
#include "host/doc/SpreadLayout.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {
// Page counts of one command stay within reason: a damaged request must not exhaust memory.
constexpr int32_t kMaxNewPages = 10000;
// In points, about 1389 inches. It bounds both page sides and, in SetPageMarginsCmd, every margin.
constexpr PMReal kMaxPageSize = 1e5;

bool ValidSize(PMReal width, PMReal height) {
    return std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0 && width <= kMaxPageSize &&
           height <= kMaxPageSize;
}

// The pageSettings of pages added next to a neighbour, with the size chosen and the master given
// (an invalid master reference: the neighbour's master). False for a size out of range or
// a master that is none of the document's.
bool NewPageSettings(const Database* db, UID neighbor, PMPageSize size, const PMRect& given, const UIDRef& master,
                 DocumentStructure::PageSettings* pageSettings) {
    *pageSettings = neighbor.IsValid() ? DocumentStructure::PageSettingsLike(db, neighbor) : DocumentStructure::DefaultPageSettings(db);
    // Clears a size of its own that the neighbour's settings may have brought along.
    // kPMPageSizeNeighbor matches neither branch and so keeps the settings just fetched; without a
    // neighbour those are the document's defaults.
    if (size == kPMPageSizeDefault) {
        pageSettings->ownSize = false;
    } else if (size == kPMPageSizeGiven) {
        // Only the extent counts, not where the rectangle lies: (10, 10, 110, 210) gives a page of
        // 100 by 200 points.
        if (!ValidSize(given.Width(), given.Height()))
            return false;
        pageSettings->ownSize = true;
        pageSettings->width = given.Width();
        pageSettings->height = given.Height();
    }
    // An invalid UID means that no master was chosen and is no error. A valid one must come from
    // this same database, because a UID identifies an object only within its own database.
    if (master.GetUID().IsValid()) {
        if (master.GetDataBase() != db || !DocAccess::IsMasterSpread(db, master.GetUID()))
            return false;
        pageSettings->master = master.GetUID();
    }
    else if (!neighbor.IsValid())
        pageSettings->master = kInvalidUID;
    return true;
}

// False for a null database or an empty list as well, so the commands need no separate test before
// using the database. With allowMasters false, a single page on a master spread rejects the whole
// list.
bool AllPages(const Database* db, const UIDList& items, bool allowMasters) {
    if (!db || items.IsEmpty())
        return false;
    for (UID uid : items.GetUIDs())
        if (!DocAccess::IsPage(db, uid) || (!allowMasters && DocAccess::IsMasterSpread(db, DocAccess::GetSpreadOf(db, uid))))
            return false;
    return true;
}

// Adds pages to one spread. Every test that can call Fail comes before the first page is made, so
// a refused request leaves the spread as it was; a new test belongs in that first part.
class NewPageCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("New Page"); }
    void Do() override {
        const PageCmdData data = GetData<IPageCmdData>();
        Database* db = data.spread.GetDataBase();
        if (!db || !DocAccess::IsSpread(db, data.spread.GetUID()))
            return (void)Fail(kBadItemListError, "New Page: no spread");
        if (data.count < 1 || data.count > kMaxNewPages)
            return (void)Fail(kInvalidDataError, "New Page: page count out of range");
        // Added in 64 bits so the sum cannot overflow. With 9990 pages in the order, 9 more are
        // accepted and 10 are refused, even though kMaxNewPages alone would let 10 through.
        if (int64_t(SpreadLayout::GetPageOrder(db)->pages.size()) + data.count > kMaxDocumentPages)
            return (void)Fail(kInvalidDataError, "New Page: a document holds at most 9999 pages");
        InterfacePtr<ISpread> spread = Query<ISpread>(data.spread);
        const int32_t count = spread->GetNumPages();
        // A position below zero or past the end means appending: in a spread of 2 pages, both -1
        // and 5 become 2.
        const int32_t position = data.position < 0 || data.position > count ? count : data.position;
        // The page before the insertion point serves as the model, or the first page when
        // inserting at the front: position 3 looks at index 2, position 0 at index 0.
        const UID neighbor = spread->GetNthPageUID(position > 0 ? position - 1 : 0);
        DocumentStructure::PageSettings pageSettings;
        if (!NewPageSettings(db, neighbor, data.size, data.givenSize, GetData<IApplyMasterCmdData>().master, &pageSettings))
            return (void)Fail(kInvalidDataError, "New Page: page size or master out of range");
        // Only the pages of this spread and the later ones move: the earlier keep their numbers.
        std::vector<UID> moving = DocAccess::GetSpreads(db);
        // With spreads 4, 5, 6 and target 5, this leaves 5 and 6. A target that is not in the
        // list, such as a master spread, empties the vector, and the lines below then put that
        // spread in alone.
        const auto at = std::find(moving.begin(), moving.end(), data.spread.GetUID());
        moving.erase(moving.begin(), at);
        if (moving.empty())
            moving.push_back(data.spread.GetUID());
        // A master spread, and an island spread, keep the pages they are given; otherwise the
        // document's pages take their spreads.
        const bool keepSpread = DocAccess::IsMasterSpread(db, data.spread.GetUID()) ||
                                PageEdits::IsIslandSpread(db, data.spread.GetUID());
        // Must be built before the first page is added and applied after the last change; the
        // other commands here that alter the page layout keep the same order.
        ItemsFollowPages keeper(db, moving);
        UIDList pages(db);
        // Counting up from the position keeps the new pages in sequence: three pages at position 2
        // go in at 2, 3 and 4.
        for (int32_t i = 0; i < data.count; ++i)
            pages.Append(DocumentStructure::NewPage(db, data.spread.GetUID(), position + i, pageSettings));
        // Exactly one of the two paths runs. FormSpreads receives the keeper because Apply is not
        // called here on that path.
        if (keepSpread)
            keeper.Apply();
        else
            PageEdits::FormSpreads(db, data.spread.GetUID(), keeper);
        // The new pages replace the command's item list, which is where a caller finds them
        // afterwards.
        SetItemList(pages);
    }
};

class DeletePageCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Delete Page"); }
    void Do() override {
        Database* db = GetItemDataBase();
        // Passing false turns away pages of master spreads, which are not counted among the
        // document's pages in the test below.
        if (!AllPages(db, GetItemList(), false))
            return (void)Fail(kBadItemListError, "Delete Page: not document pages");
        // The set drops repeated entries, which would otherwise distort the count: naming one page
        // twice in a document of two pages is a valid request to delete one page.
        const std::set<UID> unique(GetItemList().GetUIDs().begin(), GetItemList().GetUIDs().end());
        if (unique.size() >= DocAccess::GetPages(db).size())
            return (void)Fail(kLastPageError, "Delete Page: a document keeps at least one page");
        // The flag keeps the items of the deleted pages on the pasteboard.
        PageEdits::RemovePages(db, std::vector<UID>(unique.begin(), unique.end()), GetData<IBoolData>());
    }
};

// Adds whole spreads, each filled with the same number of pages. Unlike NewPageCmd it does not
// call FormSpreads, so the requested grouping is not formed anew by this command.
class NewSpreadCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("New Spread"); }
    void Do() override {
        const NewSpreadCmdData data = GetData<INewSpreadCmdData>();
        Database* db = data.document.GetDataBase();
        // The reference must name the root object of its database; any other object of the
        // document is refused.
        if (!db || data.document.GetUID() != db->GetRootUID() || !db->GetRootUID().IsValid())
            return (void)Fail(kBadItemListError, "New Spread: no document");
        // The product is taken in 64 bits, since two large counts would overflow 32: 100000
        // spreads of 100000 pages would be 10 billion. Both counts are tested for at least 1
        // first, so two negative numbers cannot pass as a positive product.
        if (data.spreadCount < 1 || data.pagesPerSpread < 1 ||
            int64_t(data.spreadCount) * data.pagesPerSpread > kMaxNewPages)
            return (void)Fail(kInvalidDataError, "New Spread: counts out of range");
        if (int64_t(SpreadLayout::GetPageOrder(db)->pages.size()) + int64_t(data.spreadCount) * data.pagesPerSpread > kMaxDocumentPages)
            return (void)Fail(kInvalidDataError, "New Spread: a document holds at most 9999 pages");
        DocumentStructure::PageSettings pageSettings;
        // There is no neighbour here, so kPMPageSizeNeighbor comes down to the document's default
        // settings, and without a chosen master the new pages show none.
        if (!NewPageSettings(db, kInvalidUID, data.size, data.givenSize, GetData<IApplyMasterCmdData>().master, &pageSettings))
            return (void)Fail(kInvalidDataError, "New Spread: page size or master out of range");
        const int32_t existing = static_cast<int32_t>(DocAccess::GetSpreads(db).size());
        const int32_t position = data.position < 0 || data.position > existing ? existing : data.position;
        ItemsFollowPages keeper(db);
        UIDList spreads(db);
        for (int32_t i = 0; i < data.spreadCount; ++i) {
            // Each spread goes in behind the one made before it: with 4 existing spreads and
            // position -1, three new ones take indices 4, 5 and 6.
            const UID spread = DocumentStructure::NewSpread(db, false, position + i);
            for (int32_t p = 0; p < data.pagesPerSpread; ++p)
                DocumentStructure::NewPage(db, spread, -1, pageSettings);
            spreads.Append(spread);
        }
        keeper.Apply();
        SetItemList(spreads);
    }
};

// Deletes spreads in two steps: first their pages, through the same PageEdits::RemovePages that
// DeletePageCmd uses, then whatever spread objects remain.
class DeleteSpreadCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Delete Spread"); }
    void Do() override {
        Database* db = GetItemDataBase();
        if (!db || GetItemList().IsEmpty())
            return (void)Fail(kBadItemListError, "Delete Spread: no spreads");
        const std::vector<UID> all = DocAccess::GetSpreads(db);
        // Filled completely before anything is removed, so one wrong entry refuses the whole
        // request. Being a set, it also counts a spread named twice only once in the test for the
        // last spread.
        std::set<UID> spreads;
        for (UID uid : GetItemList().GetUIDs()) {
            if (std::find(all.begin(), all.end(), uid) == all.end())
                return (void)Fail(kBadItemListError, "Delete Spread: not a spread of the document");
            spreads.insert(uid);
        }
        if (spreads.size() >= all.size())
            return (void)Fail(kLastPageError, "Delete Spread: a document keeps at least one spread");
        // The pages are gathered up front, because removing them may delete the spreads they would
        // be read from.
        std::vector<UID> pages;
        for (UID spread : spreads)
            for (UID page : DocAccess::GetSpreadPages(db, spread))
                pages.push_back(page);
        PageEdits::RemovePages(db, pages, false);
        // Spreads without pages went with their last page; any other goes now.
        InterfacePtr<ISpreadList> list = Query<ISpreadList>(DocAccess::GetDocument(db));
        DeleteContext context(db);
        for (UID spread : spreads) {
            // A spread that went with its last page no longer has an object, and there is nothing
            // left to do for it.
            if (!db->GetObject(spread))
                continue;
            // The spread leaves the list before its object is deleted, so the list does not name
            // an object that is gone.
            if (list)
                list->RemoveSpread(spread);
            context.DeleteObject(spread);
        }
    }
};

// Copies page settings and items from one spread to another, which may lie in a different
// database. It works in three stages: find or make a target layer for each source layer in use,
// carry over the page settings, then copy the items. The layers come first because a locked one
// must stop the command before pages or items change.
class DuplicateSpreadCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Duplicate Spread"); }
    void Do() override {
        const DuplicateSpreadCmdData data = GetData<IDuplicateSpreadCmdData>();
        const Database* sourceDb = data.source.GetDataBase();
        Database* db = data.target.GetDataBase();
        // A spread cannot be its own target: the copies would join the very layers being read.
        if (!sourceDb || !db || !DocAccess::IsSpread(sourceDb, data.source.GetUID()) ||
            !DocAccess::IsSpread(db, data.target.GetUID()) || data.source == data.target)
            return (void)Fail(kBadItemListError, "Duplicate Spread: no source or target spread");
        InterfacePtr<ISpread> source = Query<ISpread>(data.source);
        InterfacePtr<ISpread> target = Query<ISpread>(data.target);
        // Every item lands on the target layer of its layer's name, which must accept it.
        std::vector<std::pair<UID, UID>> layers;  // source spread layer, target spread layer
        const UID sourcePages = source->GetPagesLayerUID();
        for (UID sourceLayer : DocAccess::GetChildren(sourceDb, data.source.GetUID())) {
            // The pages layer is left out because its pages are not duplicated; only their
            // settings carry over, further down. Layers without items are skipped so that no
            // needless layer is made in the target document.
            if (sourceLayer == sourcePages || DocAccess::GetChildren(sourceDb, sourceLayer).empty())
                continue;
            InterfacePtr<IDocumentLayer> documentLayer =
                Query<IDocumentLayer>(sourceDb, DocAccess::GetDocumentLayerOf(sourceDb, sourceLayer));
            if (!documentLayer)
                continue;
            InterfacePtr<ILayerList> targetLayers = Query<ILayerList>(DocAccess::GetDocument(db));
            // Matched by name, because the UID of a layer says nothing in another database. Within
            // one document the name leads back to the same layer.
            UID layer = targetLayers ? targetLayers->FindLayer(documentLayer->GetName()) : kInvalidUID;
            if (!layer.IsValid())
                layer = DocumentStructure::NewLayer(db, documentLayer->GetName(), true, documentLayer->IsVisible(),
                                                    false, -1);
            // Queried afresh for both cases, found or just made, so the lock test below covers
            // either.
            InterfacePtr<IDocumentLayer> targetLayer = Query<IDocumentLayer>(db, layer);
            if (!targetLayer)
                return (void)Fail(kBadItemListError, "Duplicate Spread: cannot make the layer");
            if (targetLayer->IsLocked())
                return (void)Fail(kLayerLockedError, "Duplicate Spread: the target layer is locked");
            layers.emplace_back(sourceLayer, target->GetSpreadLayerUID(layer));
        }
        ItemsFollowPages keeper(db);
        // Pages are paired by index and none are added or removed: from a source of 3 pages to a
        // target of 2, only the first two settings carry over.
        const int32_t shared = std::min(source->GetNumPages(), target->GetNumPages());
        for (int32_t i = 0; i < shared; ++i)
            CopyPageSettings(sourceDb, source->GetNthPageUID(i), db, target->GetNthPageUID(i));
        // Applied before any item is copied, so the copies are not yet there when the existing
        // items are adjusted to the changed pages.
        keeper.Apply();
        // One context serves all layers, so that a reference between items on different layers can
        // be remapped to the copy. A context for each layer would lose those links across
        // databases.
        CopyContext context(sourceDb, db);
        for (const auto& [sourceLayer, targetLayer] : layers)
            for (UID item : DocAccess::GetChildren(sourceDb, sourceLayer))
                ItemOps::CopyItem(context, item, targetLayer, PMPoint());
        SetItemList(UIDList(data.target));
    }

private:
    static void CopyPageSettings(const Database* sourceDb, UID source, Database* db, UID target) {
        const DocumentStructure::PageSettings pageSettings = DocumentStructure::PageSettingsLike(sourceDb, source);
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(db, target);
        // Following the document's size is offered by PageGeometryImpl, not reached through
        // IGeometry here, hence the cast. A page with no geometry, or with a different
        // implementation, keeps its size.
        if (auto* page = dynamic_cast<PageGeometryImpl*>(geometry.get())) {
            if (pageSettings.ownSize)
                page->SetPathBoundingBox(PMRect(0, 0, pageSettings.width, pageSettings.height));
            else
                page->FollowDocument();
        }
        // The four values go in as left, top, right, bottom, the same order SetPageMarginsCmd
        // uses.
        if (InterfacePtr<IMargins> margins = Query<IMargins>(db, target); margins)
            margins->SetMargins(pageSettings.margins[0], pageSettings.margins[1], pageSettings.margins[2], pageSettings.margins[3]);
        if (InterfacePtr<IColumns> columns = Query<IColumns>(db, target); columns)
            columns->SetColumns(pageSettings.columns, pageSettings.horizontalColumns);
        // The master is a UID of the source database, so it carries over only when both spreads
        // share one; otherwise the target page keeps its own master.
        if (sourceDb == db)
            if (InterfacePtr<IMasterPage> master = Query<IMasterPage>(db, target); master && master->CanApplyMaster(pageSettings.master))
                master->SetMasterSpreadUID(pageSettings.master);
    }
};

class PageSetupCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Document Setup"); }
    void Do() override {
        const PageSetupCmdData data = GetData<IPageSetupCmdData>();
        Database* db = data.document.GetDataBase();
        InterfacePtr<IPageSetupPrefs> prefs = db ? Query<IPageSetupPrefs>(DocAccess::GetDocWorkspace(db))
                                                 : InterfacePtr<IPageSetupPrefs>();
        if (!prefs)
            return (void)Fail(kBadItemListError, "Document Setup: no document");
        if (!ValidSize(data.width, data.height))
            return (void)Fail(kInvalidDataError, "Document Setup: page size out of range");
        // Built before the new size is stored, because pages that follow the document take their
        // size from that setup and change with it.
        ItemsFollowPages keeper(db);
        // Read, changed and written back whole, so the other fields of the setup survive.
        PageSetup setup = prefs->GetSetup();
        setup.width = data.width;
        setup.height = data.height;
        prefs->SetSetup(setup);
        std::vector<UID> pages = DocAccess::GetPages(db);
        // Master pages can follow the document's size too, and GetMasterSpreads lists them apart
        // from the document's spreads.
        for (UID master : DocAccess::GetMasterSpreads(db))
            for (UID page : DocAccess::GetSpreadPages(db, master))
                pages.push_back(page);
        for (UID page : pages) {
            InterfacePtr<IGeometry> geometry = Query<IGeometry>(db, page);
            // Pages with a size of their own are unaffected by the setup, so their columns stay as
            // they are.
            if (auto* impl = dynamic_cast<PageGeometryImpl*>(geometry.get()); impl && impl->FollowsDocument())
                PageEdits::RelayColumns(db, page);
        }
        keeper.Apply();
    }
};

class SetPageColumnsCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Set Columns"); }
    void Do() override {
        Database* db = GetItemDataBase();
        if (!AllPages(db, GetItemList(), true))
            return (void)Fail(kBadItemListError, "Set Columns: not pages");
        const PageColumnsCmdData data = GetData<IPageColumnsCmdData>();
        // Two edges make one column: 0, 100, 112, 212 describes two columns of 100 points with a
        // gap of 12. The limit allows 1000 columns, and an empty list passes.
        if (data.edges.size() % 2 != 0 || data.edges.size() > 2000)
            return (void)Fail(kInvalidDataError, "Set Columns: the edges do not come in pairs");
        // All edges are tested before the first page is touched, so a bad value cannot leave some
        // pages with new columns and others with the old.
        for (PMReal edge : data.edges)
            if (!std::isfinite(edge))
                return (void)Fail(kInvalidDataError, "Set Columns: an edge is not a number");
        for (UID page : GetItemList().GetUIDs())
            if (InterfacePtr<IColumns> columns = Query<IColumns>(db, page); columns)
                columns->SetColumns(data.edges, data.horizontal);
    }
};

class SetPageMarginsCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Set Margins"); }
    void Do() override {
        Database* db = GetItemDataBase();
        if (!AllPages(db, GetItemList(), true))
            return (void)Fail(kBadItemListError, "Set Margins: not pages");
        const MarginsCmdData m = GetData<IMarginsCmdData>();
        // Zero is allowed, and so is the limit itself. As with the columns, the tests finish
        // before any page changes.
        for (PMReal v : {m.left, m.top, m.right, m.bottom})
            if (!std::isfinite(v) || v < 0 || v > kMaxPageSize)
                return (void)Fail(kInvalidDataError, "Set Margins: a margin is out of range");
        for (UID page : GetItemList().GetUIDs()) {
            if (InterfacePtr<IMargins> margins = Query<IMargins>(db, page); margins)
                margins->SetMargins(m.left, m.top, m.right, m.bottom);
            // Column edges are measured from the margins, so the columns can only be laid out
            // again once the new margins are in place.
            PageEdits::RelayColumns(db, page);
        }
    }
};

class NewMasterSpreadCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("New Master"); }
    void Do() override {
        const MasterSpreadCmdData data = GetData<IMasterSpreadCmdData>();
        Database* db = data.document.GetDataBase();
        InterfacePtr<IMasterSpreadList> masters = db ? Query<IMasterSpreadList>(DocAccess::GetDocument(db))
                                                      : InterfacePtr<IMasterSpreadList>();
        if (!masters)
            return (void)Fail(kBadItemListError, "New Master: no document");
        // The name is required, whereas an empty prefix is accepted.
        if (data.pageCount < 1 || data.pageCount > 100 || data.name.IsEmpty())
            return (void)Fail(kInvalidDataError, "New Master: no name or page count out of range");
        // Uniqueness is judged on the joined form: prefix A and name Cover are looked up as
        // A-Cover, so the same name may be used again under another prefix.
        PMString full = data.prefix;
        full.Append(std::string_view("-"));
        full.Append(data.name);
        if (masters->FindMasterSpread(full).IsValid())
            return (void)Fail(kNameInUseError, "New Master: another master has that name");
        SetItemList(UIDList(UIDRef(db, DocumentStructure::NewMasterSpread(db, data.prefix, data.name, data.pageCount))));
    }
};

class ApplyMasterCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Apply Master"); }
    void Do() override {
        Database* db = GetItemDataBase();
        if (!AllPages(db, GetItemList(), false))
            return (void)Fail(kBadItemListError, "Apply Master: not document pages");
        const UIDRef master = GetData<IUIDData>();
        // A UID has meaning only in its own database, so a reference into another one must not be
        // passed on as it stands; it becomes the invalid UID.
        const UID uid = master.GetDataBase() == db ? master.GetUID() : kInvalidUID;
        // The first pass only asks. Since every page must agree before the second pass sets
        // anything, a refusal leaves no page changed.
        for (UID page : GetItemList().GetUIDs()) {
            InterfacePtr<IMasterPage> info = Query<IMasterPage>(db, page);
            if (!info || !info->CanApplyMaster(uid))
                return (void)Fail(kBadItemListError, "Apply Master: not a master of the document");
        }
        // The result is used without a null test because the pass above has already found the
        // interface on each of these pages.
        for (UID page : GetItemList().GetUIDs())
            Query<IMasterPage>(db, page)->SetMasterSpreadUID(uid);
    }
};
}  // namespace

// The only way to these commands from outside, since their classes sit in the unnamed namespace.
// Each entry joins a boss ID, an implementation ID of its own, a name, the factory and the data
// interfaces the command carries. Whatever a Do method reads through GetData has to be in that
// last list, as IID_IBOOLDATA is for DeletePageCmd; DeleteSpreadCmd works from its item list alone
// and lists none.
void RegisterPageCommands(ObjectModel& model) {
    RegisterCommands(
        model, {
                   {kNewPageCmdBoss, ImplementationID(0x1CC0), "kNewPageCmdBoss", &MakeImplementation<NewPageCmd>,
                    {IID_IPAGECMDDATA, IID_IAPPLYMASTERCMDDATA}},
                   {kDeletePageCmdBoss, ImplementationID(0x1CC1), "kDeletePageCmdBoss", &MakeImplementation<DeletePageCmd>,
                    {IID_IBOOLDATA}},
                   {kNewSpreadCmdBoss, ImplementationID(0x1CC2), "kNewSpreadCmdBoss", &MakeImplementation<NewSpreadCmd>,
                    {IID_INEWSPREADCMDDATA, IID_IAPPLYMASTERCMDDATA, IID_IBINDINGLOCATIONDATA}},
                   {kDeleteSpreadCmdBoss, ImplementationID(0x1CC3), "kDeleteSpreadCmdBoss",
                    &MakeImplementation<DeleteSpreadCmd>, {}},
                   {kDuplicateSpreadCmdBoss, ImplementationID(0x1CC4), "kDuplicateSpreadCmdBoss",
                    &MakeImplementation<DuplicateSpreadCmd>, {IID_IDUPLICATESPREADCMDDATA}},
                   {kPageSetupCmdBoss, ImplementationID(0x1CC5), "kPageSetupCmdBoss", &MakeImplementation<PageSetupCmd>,
                    {IID_IPAGESETUPCMDDATA}},
                   {kSetPageColumnsCmdBoss, ImplementationID(0x1CC6), "kSetPageColumnsCmdBoss",
                    &MakeImplementation<SetPageColumnsCmd>, {IID_IPAGECOLUMNSCMDDATA}},
                   {kSetPageMarginsCmdBoss, ImplementationID(0x1CC7), "kSetPageMarginsCmdBoss",
                    &MakeImplementation<SetPageMarginsCmd>, {IID_IMARGINSCMDDATA}},
                   {kNewMasterSpreadCmdBoss, ImplementationID(0x1CC8), "kNewMasterSpreadCmdBoss",
                    &MakeImplementation<NewMasterSpreadCmd>, {IID_IMASTERSPREADCMDDATA}},
                   {kApplyMasterCmdBoss, ImplementationID(0x1CC9), "kApplyMasterCmdBoss",
                    &MakeImplementation<ApplyMasterCmd>, {IID_IUIDDATA}},
               });
}
