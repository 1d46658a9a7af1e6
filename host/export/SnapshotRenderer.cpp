#include "host/export/SnapshotRenderer.h"

#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IMasterItemUtils.h"
#include "host/doc/QueryUtils.h"
#include "host/doc/SpreadLayout.h"
#include "host/layout/ILayoutInterfaces.h"

#include <cairo.h>

#include <algorithm>

namespace {
void FillBox(cairo_t* cr, const PMRect& box, double grey) {
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_rectangle(cr, box.Left(), box.Top(), box.Width(), box.Height());
    cairo_fill(cr);
}

// A frame too narrow for an outline inside it (a line) is filled instead.
void OutlineBox(cairo_t* cr, const PMRect& box) {
    const double w = SnapshotRenderer::kFrameLineWidth;
    if (box.Width() < 2 * w || box.Height() < 2 * w) {
        const PMRect solid(box.Left(), box.Top(), std::max(box.Right(), box.Left() + w),
                           std::max(box.Bottom(), box.Top() + w));
        FillBox(cr, solid, SnapshotRenderer::kFrameGrey);
        return;
    }
    const double g = SnapshotRenderer::kFrameGrey;
    cairo_set_source_rgb(cr, g, g, g);
    cairo_set_line_width(cr, w);
    cairo_rectangle(cr, box.Left() + w / 2, box.Top() + w / 2, box.Width() - w, box.Height() - w);
    cairo_stroke(cr);
}

class SpreadPainter {
public:
    SpreadPainter(cairo_t* cr, const Database* db) : fCr(cr), fDb(db) {}

    // The matrix moves a master item onto the page that shows it.
    void DrawItem(UID item, const PMMatrix& toPage) {
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(fDb, item);
        const PMRect bounds =
            geometry ? toPage.TransformBounds(
                           SpreadLayout::GetInnerToPasteboard(fDb, item).TransformBounds(geometry->GetPathBoundingBox()))
                     : PMRect();
        const ClassID cls = fDb->GetClass(item);
        if (cls == kImageItemClass)
            FillBox(fCr, bounds, SnapshotRenderer::kGraphicGrey);
        else if (cls == kMultiColumnItemClass)
            DrawTextLines(item, toPage);
        const bool frame = cls == kSplineItemClass;
        cairo_save(fCr);
        if (frame) {
            cairo_rectangle(fCr, bounds.Left(), bounds.Top(), bounds.Width(), bounds.Height());
            cairo_clip(fCr);
        }
        for (UID child : DocAccess::GetChildren(fDb, item))
            if (DocAccess::IsPageItem(fDb, child))
                DrawItem(child, toPage);
        cairo_restore(fCr);
        if (frame)
            OutlineBox(fCr, bounds);
    }

private:
    void DrawTextLines(UID columns, const PMMatrix& toPage) {
        InterfacePtr<ITextFrameColumn> frame = Query<ITextFrameColumn>(fDb, columns);
        InterfacePtr<IWaxStrand> wax = Query<IWaxStrand>(fDb, frame ? frame->GetStoryUID() : kInvalidUID);
        if (!wax)
            return;
        const StoryComposition composition = wax->GetComposition();
        for (const Parcel& parcel : composition.parcels) {
            if (parcel.frame != columns)
                continue;
            for (int32_t index : parcel.lines) {
                if (index < 0 || static_cast<size_t>(index) >= composition.lines.size())
                    continue;
                const WaxLine& line = composition.lines[static_cast<size_t>(index)];
                FillBox(fCr,
                        toPage.TransformBounds(
                            PMRect(line.left, line.baseline - line.ascent, line.left + line.width, line.baseline)),
                        SnapshotRenderer::kTextLineGrey);
            }
        }
    }

    cairo_t* fCr;
    const Database* fDb;
};

bool IsOnVisibleLayer(const Database* db, UID spreadLayer) {
    InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(db, DocAccess::GetDocumentLayerOf(db, spreadLayer));
    return !layer || layer->IsVisible();
}
}  // namespace

namespace SnapshotRenderer {
void DrawSpread(cairo_t* cr, const Database* db, UID spread) {
    cairo_set_source_rgb(cr, kPasteboardGrey, kPasteboardGrey, kPasteboardGrey);
    cairo_paint(cr);
    if (!db || !DocAccess::IsSpread(db, spread))
        return;
    UIDList pages(const_cast<Database*>(db));
    for (UID page : DocAccess::GetSpreadPages(db, spread)) {
        pages.Append(page);
        FillBox(cr, SpreadLayout::GetInnerToPasteboard(db, page).TransformBounds(SpreadLayout::GetPageSize(db, page)),
                kPageGrey);
    }
    SpreadPainter painter(cr, db);
    if (InterfacePtr<IMasterItemUtils> masters = QueryUtils<IMasterItemUtils>()) {
        UIDList items(const_cast<Database*>(db));
        std::vector<PMMatrix> matrices;
        masters->AppendMasterPageItems(db, spread, pages, {}, &items, nullptr, &matrices, false, 0);
        for (int32_t i = 0; i < items.Length() && static_cast<size_t>(i) < matrices.size(); ++i)
            painter.DrawItem(items.At(i), matrices[static_cast<size_t>(i)]);
    }
    for (UID layer : DocAccess::GetChildren(db, spread)) {
        if (!IsOnVisibleLayer(db, layer))
            continue;
        for (UID item : DocAccess::GetChildren(db, layer))
            if (DocAccess::IsPageItem(db, item))
                painter.DrawItem(item, PMMatrix());
    }
}
}  // namespace SnapshotRenderer
