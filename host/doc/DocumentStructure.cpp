/*
 * Builds spreads, pages, layers, sections and swatches in a document database. The functions share
 * one pattern: make the object with NewUID, fill in whichever interfaces it answers to, then enter
 * it in the list or hierarchy that holds it. Where the holder is looked up first, its absence
 * returns kInvalidUID before anything is made. Spreads and layers depend on each other: NewSpread
 * adds a spread layer for each existing layer, and NewLayer adds one to each existing spread, so
 * either can be made first.
 */
#include "host/doc/DocumentStructure.h"

#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IColumns.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILayerList.h"
#include "host/doc/IMargins.h"
#include "host/doc/IMasterPage.h"
#include "host/doc/IMasterSpread.h"
#include "host/doc/IMasterSpreadList.h"
#include "host/doc/ISectionList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadLayer.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/ISwatchList.h"
#include "host/doc/PageImpls.h"

namespace DocumentStructure {
namespace {
// Makes the spread's counterpart of one document layer. The document layer is set before the
// spread layer joins the spread's children, so it is never a child without knowing its layer. An
// index of -1 appends.
UID NewSpreadLayer(Database* db, UID spread, UID documentLayer, int32_t index) {
    const UID layer = db->NewUID(kSpreadLayerClass);
    if (InterfacePtr<ISpreadLayer> spreadLayer = Query<ISpreadLayer>(db, layer); spreadLayer)
        spreadLayer->SetDocLayerUID(documentLayer);
    if (InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(db, spread); hierarchy)
        hierarchy->AddChild(layer, index);
    return layer;
}
}  // namespace

PageSettings DefaultPageSettings(const Database* db) {
    const PageSetup setup = DocAccess::GetPageSetup(db);
    PageSettings pageSettings;
    pageSettings.margins[0] = setup.marginLeft;
    pageSettings.margins[1] = setup.marginTop;
    pageSettings.margins[2] = setup.marginRight;
    pageSettings.margins[3] = setup.marginBottom;
    // The columns share what is left between the side margins: a page 600 wide with margins of 36
    // and 36 gives EvenColumns 528 to divide, gutters included.
    pageSettings.columns = EvenColumns(setup.columnCount, setup.gutter, setup.width - setup.marginLeft - setup.marginRight);
    return pageSettings;
}

PageSettings PageSettingsLike(const Database* db, UID page) {
    // Starts from the document setup, so a page that lacks one of the interfaces below still
    // yields usable margins and columns.
    PageSettings pageSettings = DefaultPageSettings(db);
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(db, page);
    // FollowsDocument belongs to the concrete PageGeometryImpl, hence the cast. A page that
    // follows the document leaves ownSize false, so a page made from these settings follows it too
    // instead of freezing today's size.
    if (auto* pageGeometry = dynamic_cast<PageGeometryImpl*>(geometry.get()); pageGeometry && !pageGeometry->FollowsDocument()) {
        pageSettings.ownSize = true;
        pageSettings.width = pageGeometry->GetPathBoundingBox().Width();
        pageSettings.height = pageGeometry->GetPathBoundingBox().Height();
    }
    if (InterfacePtr<IMargins> margins = Query<IMargins>(db, page); margins)
        margins->GetMargins(&pageSettings.margins[0], &pageSettings.margins[1], &pageSettings.margins[2], &pageSettings.margins[3]);
    if (InterfacePtr<IColumns> columns = Query<IColumns>(db, page); columns) {
        pageSettings.columns = columns->GetColumns();
        pageSettings.horizontalColumns = columns->IsHorizontal();
    }
    if (InterfacePtr<IMasterPage> master = Query<IMasterPage>(db, page); master)
        pageSettings.master = master->GetMasterSpreadUID();
    return pageSettings;
}

// Callers add the pages afterwards, as NewMasterSpread does.
UID NewSpread(Database* db, bool master, int32_t index) {
    const UID spread = db->NewUID(master ? kMasterSpreadClass : kSpreadClass);
    if (!spread.IsValid())
        return kInvalidUID;
    // Appending in the order of the layer list gives the spread children in that same order, which
    // NewLayer relies on when it uses a layer index as a child position. This happens before the
    // spread enters its list, so it is listed with its layers complete.
    for (UID layer : DocAccess::GetLayers(db))
        NewSpreadLayer(db, spread, layer, -1);
    const UIDRef document = DocAccess::GetDocument(db);
    if (master) {
        if (InterfacePtr<IMasterSpreadList> list = Query<IMasterSpreadList>(document); list)
            list->InsertMasterSpread(spread, index);
    } else if (InterfacePtr<ISpreadList> list = Query<ISpreadList>(document); list) {
        list->InsertSpread(spread, index);
    }
    return spread;
}

// Returns kInvalidUID when the spread or its pages layer cannot be found. That is settled before
// NewUID, so a failed call leaves no stray page behind.
UID NewPage(Database* db, UID spread, int32_t position, const PageSettings& pageSettings) {
    InterfacePtr<ISpread> s = Query<ISpread>(db, spread);
    InterfacePtr<IHierarchy> pagesLayer = s ? Query<IHierarchy>(db, s->GetPagesLayerUID()) : InterfacePtr<IHierarchy>();
    if (!pagesLayer)
        return kInvalidUID;
    const UID page = db->NewUID(kPageClass);
    // The size is set only for a page with its own; otherwise width and height in the settings are
    // ignored and the geometry keeps following the document.
    if (pageSettings.ownSize)
        if (InterfacePtr<IGeometry> geometry = Query<IGeometry>(db, page); geometry)
            geometry->SetPathBoundingBox(PMRect(0, 0, pageSettings.width, pageSettings.height));
    if (InterfacePtr<IMargins> margins = Query<IMargins>(db, page); margins)
        margins->SetMargins(pageSettings.margins[0], pageSettings.margins[1], pageSettings.margins[2], pageSettings.margins[3]);
    if (InterfacePtr<IColumns> columns = Query<IColumns>(db, page); columns)
        columns->SetColumns(pageSettings.columns, pageSettings.horizontalColumns);
    // A master the page may not take is passed over without failing: the page is still made, with
    // the master it had from creation.
    if (InterfacePtr<IMasterPage> master = Query<IMasterPage>(db, page); master && master->CanApplyMaster(pageSettings.master))
        master->SetMasterSpreadUID(pageSettings.master);
    // Comes last, so the page joins the spread with its size, margins, columns and master already
    // in place.
    pagesLayer->AddChild(page, position);
    return page;
}

UID NewLayer(Database* db, const PMString& name, bool userLayer, bool visible, bool locked, int32_t index) {
    InterfacePtr<ILayerList> list = Query<ILayerList>(DocAccess::GetDocument(db));
    if (!list)
        return kInvalidUID;
    const UID layer = db->NewUID(kDocumentLayerClass);
    if (InterfacePtr<IDocumentLayer> documentLayer = Query<IDocumentLayer>(db, layer); documentLayer) {
        PMString plain = name;
        // The name is the user's own text, so it is marked as not translatable; the parameter is
        // const, hence the copy.
        plain.SetTranslatable(false);
        documentLayer->SetName(plain);
        documentLayer->SetUserLayer(userLayer);
        documentLayer->SetVisible(visible);
        documentLayer->SetLocked(locked);
    }
    // The layer goes into the list first because its final index is needed below: the requested
    // index may be -1, which is no position that spread children could be matched to.
    list->InsertLayer(layer, index);
    // A spread's children follow the layer list: the pages layer first.
    const int32_t position = list->GetLayerIndex(layer);
    // Master spreads carry spread layers as well, so both lists are joined and each spread gets
    // its new layer at the same position.
    std::vector<UID> spreads = DocAccess::GetSpreads(db);
    const std::vector<UID> masters = DocAccess::GetMasterSpreads(db);
    spreads.insert(spreads.end(), masters.begin(), masters.end());
    for (UID spread : spreads)
        NewSpreadLayer(db, spread, layer, position);
    return layer;
}

// The settings go in before AddSection, so the list receives a section that is already filled in.
UID NewSection(Database* db, const SectionSettings& settings) {
    InterfacePtr<ISectionList> list = Query<ISectionList>(DocAccess::GetDocument(db));
    if (!list)
        return kInvalidUID;
    const UID section = db->NewUID(kSectionClass);
    if (InterfacePtr<ISection> s = Query<ISection>(db, section); s)
        s->SetSettings(settings);
    list->AddSection(section);
    return section;
}

UID NewMasterSpread(Database* db, const PMString& prefix, const PMString& name, int32_t pageCount) {
    // Index -1 puts the new master at the end of the master list.
    const UID master = NewSpread(db, true, -1);
    if (!master.IsValid())
        return kInvalidUID;
    if (InterfacePtr<IMasterSpread> names = Query<IMasterSpread>(db, master); names) {
        PMString p = prefix, n = name;
        p.SetTranslatable(false);
        n.SetTranslatable(false);
        names->SetName(p, n);
    }
    const PageSettings pageSettings = DefaultPageSettings(db);
    // Each page is appended with the same default settings. A pageCount of 0 or less leaves a
    // master spread without pages.
    for (int32_t i = 0; i < pageCount; ++i)
        NewPage(db, master, -1, pageSettings);
    return master;
}

UID NewSwatch(Database* db, const PMString& name, const SwatchColor& color) {
    // Swatches hang on the document's workspace, not on the document object that the other lists
    // here are queried from.
    InterfacePtr<ISwatchList> list = Query<ISwatchList>(DocAccess::GetDocWorkspace(db));
    if (!list)
        return kInvalidUID;
    const UID swatch = db->NewUID(kSwatchClass);
    if (InterfacePtr<ISwatch> s = Query<ISwatch>(db, swatch); s) {
        PMString plain = name;
        plain.SetTranslatable(false);
        s->Set(plain, color);
    }
    list->AddSwatch(swatch);
    return swatch;
}
}  // namespace DocumentStructure
