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
#include "host/text/ITextModel.h"
#include "host/text/TextChars.h"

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

// A PDF reader finds the words again only when a run is shown as one string: the run's
// characters without line ends and invisible marks.
std::string VisibleRunText(const std::u32string& text) {
    std::u32string shown;
    shown.reserve(text.size());
    for (char32_t c : text)
        if (c != U'\r' && c != U'\n' && c != 0xFEFF && c != 0x2028 && c != 0x2029)
            shown.push_back(c < 0x20 ? U' ' : c);
    return TextConvert::ToUTF8(shown);
}

class SpreadPainter {
public:
    SpreadPainter(cairo_t* cr, const Database* db, const SnapshotRenderer::DrawOptions& options)
        : fCr(cr), fDb(db), fOptions(options) {}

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
        std::optional<StoryComposition> own;
        const StoryComposition& composition = Composition(frame->GetStoryUID(), *wax, own);
        for (const Parcel& parcel : composition.parcels) {
            if (parcel.frame != columns)
                continue;
            for (int32_t index : parcel.lines) {
                if (index < 0 || static_cast<size_t>(index) >= composition.lines.size())
                    continue;
                const WaxLine& line = composition.lines[static_cast<size_t>(index)];
                if (fOptions.textAsText) {
                    ShowLine(frame->GetStoryUID(), line, toPage);
                    continue;
                }
                FillBox(fCr,
                        toPage.TransformBounds(
                            PMRect(line.left, line.baseline - line.ascent, line.left + line.width, line.baseline)),
                        SnapshotRenderer::kTextLineGrey);
            }
        }
    }

    const StoryComposition& Composition(UID story, const IWaxStrand& wax, std::optional<StoryComposition>& own) {
        if (!fOptions.compositions)
            return own.emplace(wax.GetComposition());
        auto found = fOptions.compositions->find(story);
        if (found == fOptions.compositions->end())
            found = fOptions.compositions->emplace(story, wax.GetComposition()).first;
        return found->second;
    }

    void ShowLine(UID story, const WaxLine& line, const PMMatrix& toPage) {
        InterfacePtr<ITextModel> model = Query<ITextModel>(fDb, story);
        if (!model)
            return;
        const double g = SnapshotRenderer::kTextLineGrey;
        cairo_set_source_rgb(fCr, g, g, g);
        cairo_select_font_face(fCr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        for (const WaxRun& run : line.runs) {
            // A run's start is a story index, like the line's.
            const std::string text = VisibleRunText(model->GetText(run.start, run.start + run.span));
            if (text.empty() || run.pointSize <= 0)
                continue;
            PMReal advance = 0;
            for (PMReal width : run.widths)
                advance += width;
            cairo_set_font_size(fCr, run.pointSize);
            cairo_text_extents_t extents;
            cairo_text_extents(fCr, text.c_str(), &extents);
            // The composer's advances are not the font's: the run is stretched to them, so
            // the text covers what the layout gave it.
            cairo_matrix_t font;
            cairo_matrix_init_scale(&font, run.pointSize, run.pointSize);
            if (extents.x_advance > 0 && advance > 0)
                font.xx *= advance / extents.x_advance;
            cairo_set_font_matrix(fCr, &font);
            const PMPoint origin = toPage.Transform(PMPoint(line.left + run.x, line.baseline));
            cairo_move_to(fCr, origin.X(), origin.Y());
            cairo_show_text(fCr, text.c_str());
        }
        cairo_new_path(fCr);
    }

    cairo_t* fCr;
    const Database* fDb;
    const SnapshotRenderer::DrawOptions& fOptions;
};

bool IsOnVisibleLayer(const Database* db, UID spreadLayer) {
    InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(db, DocAccess::GetDocumentLayerOf(db, spreadLayer));
    return !layer || layer->IsVisible();
}
}  // namespace

namespace SnapshotRenderer {
void DrawSpread(cairo_t* cr, const Database* db, UID spread) {
    DrawSpread(cr, db, spread, DrawOptions());
}

void DrawSpread(cairo_t* cr, const Database* db, UID spread, const DrawOptions& options) {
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
    SpreadPainter painter(cr, db, options);
    const auto meetsArea = [&](UID item) {
        if (!options.area)
            return true;
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(db, item);
        return geometry && SpreadLayout::GetInnerToPasteboard(db, item)
                               .TransformBounds(geometry->GetPathBoundingBox())
                               .Intersects(*options.area);
    };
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
            if (DocAccess::IsPageItem(db, item) && meetsArea(item))
                painter.DrawItem(item, PMMatrix());
    }
}
}  // namespace SnapshotRenderer
