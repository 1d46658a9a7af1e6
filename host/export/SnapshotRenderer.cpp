/*
 * Paints one spread with cairo in pasteboard coordinates: the background, the pages, the master
 * items, then the spread's own items layer by layer, so that later paint covers earlier.
 * SpreadPainter walks each item's children recursively. DrawOptions switches separately between a
 * schematic and a printed look, and between grey bars and real text for the lines. Lines come from
 * the story's composition, which a caller can share between draws through the options. The caller
 * sets the context's transform and clip beforehand.
 */
#include "host/export/SnapshotRenderer.h"

#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/IDataLink.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IGraphicStyle.h"
#include "host/doc/ILink.h"
#include "host/doc/ISwatch.h"
#include "host/doc/IMasterItemUtils.h"
#include "host/doc/QueryUtils.h"
#include "host/doc/SpreadLayout.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/text/ITextModel.h"
#include "host/text/StoryContent.h"
#include "host/text/TextChars.h"
#include "host/text/TextIDs.h"
#include "host/text/TextStyles.h"

#include <cairo.h>

#include <algorithm>

namespace {
// Expects no path to be under way, since cairo_fill would paint that too; the fill leaves the path
// empty again.
void FillBox(cairo_t* cr, const PMRect& box, double grey) {
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_rectangle(cr, box.Left(), box.Top(), box.Width(), box.Height());
    cairo_fill(cr);
}

// A frame too narrow for an outline inside it (a line) is filled instead.
void OutlineBox(cairo_t* cr, const PMRect& box) {
    const double w = SnapshotRenderer::kFrameLineWidth;
    // With w at 1, a box 0 wide and 50 high becomes a filled bar 1 wide and 50 high, while one 10
    // by 50 gets an outline.
    if (box.Width() < 2 * w || box.Height() < 2 * w) {
        const PMRect solid(box.Left(), box.Top(), std::max(box.Right(), box.Left() + w),
                           std::max(box.Bottom(), box.Top() + w));
        FillBox(cr, solid, SnapshotRenderer::kFrameGrey);
        return;
    }
    const double g = SnapshotRenderer::kFrameGrey;
    cairo_set_source_rgb(cr, g, g, g);
    cairo_set_line_width(cr, w);
    // A stroke lies half on each side of its path, so the path is inset by w / 2 to keep the
    // outline inside the box: with w at 1, a box from 0 to 10 is stroked along 0.5 to 9.5.
    cairo_rectangle(cr, box.Left() + w / 2, box.Top() + w / 2, box.Width() - w, box.Height() - w);
    cairo_stroke(cr);
}

// A PDF reader finds the words again only when a run is shown as one string: the run's
// characters without line ends and invisible marks.
std::string VisibleRunText(const std::u32string& text) {
    std::u32string shown;
    shown.reserve(text.size());
    // Line ends and marks are dropped first, then the control characters left become spaces: "a",
    // tab, "b", carriage return gives "a b". A run of line ends alone gives an empty string, which
    // the callers skip.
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
        // The item's box goes to the pasteboard first and through toPage second. An item without
        // geometry gets a default rectangle, and its children are still walked.
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(fDb, item);
        const PMRect bounds =
            geometry ? toPage.TransformBounds(
                           SpreadLayout::GetInnerToPasteboard(fDb, item).TransformBounds(geometry->GetPathBoundingBox()))
                     : PMRect();
        const ClassID cls = fDb->GetClass(item);
        const bool frame = cls == kSplineItemClass;
        // The fill goes down before the children, so that the frame's content lies over it.
        if (fOptions.printed && frame)
            FillWithOwnSwatch(item, bounds);
        if (cls == kImageItemClass) {
            if (!fOptions.printed) {
                FillBox(fCr, bounds, SnapshotRenderer::kGraphicGrey);
            } else if (!DrawImage(item, bounds)) {
                FillBox(fCr, bounds, SnapshotRenderer::kGraphicGrey);
                CrossBox(bounds);
            }
        } else if (cls == kMultiColumnItemClass) {
            DrawTextLines(item, toPage);
        }
        cairo_save(fCr);
        // Only frames clip, so a picture larger than its frame is cut at the frame's edge. The
        // clip is the bounding box of the frame's path, and nested frames narrow it further.
        if (frame) {
            cairo_rectangle(fCr, bounds.Left(), bounds.Top(), bounds.Width(), bounds.Height());
            cairo_clip(fCr);
        }
        for (UID child : DocAccess::GetChildren(fDb, item))
            if (DocAccess::IsPageItem(fDb, child))
                DrawItem(child, toPage);
        // Lifts the clip before the outline, which comes last so that the content does not cover
        // it.
        cairo_restore(fCr);
        if (frame && !fOptions.printed)
            OutlineBox(fCr, bounds);
    }

private:
    // A frame's fill is a swatch of the document at a tint; none without a swatch.
    void FillWithOwnSwatch(UID item, const PMRect& bounds) {
        InterfacePtr<IGraphicStyle> style = Query<IGraphicStyle>(fDb, item);
        if (!style || !style->GetFillSwatchUID().IsValid())
            return;
        InterfacePtr<ISwatch> swatch = Query<ISwatch>(fDb, style->GetFillSwatchUID());
        if (!swatch)
            return;
        const SwatchColor color = swatch->GetColor();
        double r = 1, g = 1, b = 1;
        if (color.space == SwatchColor::kRGB) {
            r = color.components[0], g = color.components[1], b = color.components[2];
        } else if (color.space == SwatchColor::kCMYK) {
            // Components are taken as 0 to 1 and converted by plain arithmetic, without a colour
            // profile: cyan 1 with black 0.5 gives k = 0.5 and the RGB values 0, 0.5, 0.5.
            const double k = 1 - color.components[3];
            r = (1 - color.components[0]) * k, g = (1 - color.components[1]) * k, b = (1 - color.components[2]) * k;
        } else {
            // Any other colour space leaves the frame unfilled.
            return;
        }
        // A tint mixes the colour with the paper.
        const double tint = std::clamp<double>(style->GetFillTint(), 0, 100) / 100;
        // At tint 50 a red of 1, 0, 0 becomes 1, 0.5, 0.5. Tint 0 still paints, in opaque white,
        // and hides what lies behind the frame.
        cairo_set_source_rgb(fCr, 1 - (1 - r) * tint, 1 - (1 - g) * tint, 1 - (1 - b) * tint);
        cairo_rectangle(fCr, bounds.Left(), bounds.Top(), bounds.Width(), bounds.Height());
        cairo_fill(fCr);
    }

    // The linked PNG drawn into the graphic's placed bounds; false when there is nothing to
    // draw (no link, another format, a file that cannot be read).
    bool DrawImage(UID image, const PMRect& bounds) {
        InterfacePtr<IDataLink> data = Query<IDataLink>(fDb, image);
        InterfacePtr<ILink> link = data ? Query<ILink>(fDb, data->GetLinkUID()) : InterfacePtr<ILink>();
        // Empty bounds are turned away here because a scale of zero would put the cairo context
        // into an error state and stop all later drawing.
        if (!link || bounds.Width() <= 0 || bounds.Height() <= 0)
            return false;
        // For a file it cannot read cairo returns a surface in an error state, not null, so the
        // status is tested and the surface is destroyed on both paths.
        cairo_surface_t* pixels = cairo_image_surface_create_from_png(link->GetFile().GetPath().c_str());
        const bool readable = cairo_surface_status(pixels) == CAIRO_STATUS_SUCCESS &&
                              cairo_image_surface_get_width(pixels) > 0 && cairo_image_surface_get_height(pixels) > 0;
        if (readable) {
            cairo_save(fCr);
            cairo_translate(fCr, bounds.Left(), bounds.Top());
            // Each axis has its own scale, so the picture fills the bounds whatever its
            // proportions: 200 pixels across bounds 50 wide give 0.25.
            cairo_scale(fCr, bounds.Width() / cairo_image_surface_get_width(pixels),
                        bounds.Height() / cairo_image_surface_get_height(pixels));
            cairo_set_source_surface(fCr, pixels, 0, 0);
            cairo_paint(fCr);
            cairo_restore(fCr);
        }
        cairo_surface_destroy(pixels);
        return readable;
    }

    // A graphic whose pixels are not at hand is marked as such, as a missing picture is.
    void CrossBox(const PMRect& box) {
        const double g = SnapshotRenderer::kFrameGrey;
        cairo_set_source_rgb(fCr, g, g, g);
        cairo_set_line_width(fCr, 0.5);
        cairo_move_to(fCr, box.Left(), box.Top());
        cairo_line_to(fCr, box.Right(), box.Bottom());
        cairo_move_to(fCr, box.Right(), box.Top());
        cairo_line_to(fCr, box.Left(), box.Bottom());
        cairo_stroke(fCr);
    }

    void DrawTextLines(UID columns, const PMMatrix& toPage) {
        InterfacePtr<ITextFrameColumn> frame = Query<ITextFrameColumn>(fDb, columns);
        InterfacePtr<IWaxStrand> wax = Query<IWaxStrand>(fDb, frame ? frame->GetStoryUID() : kInvalidUID);
        if (!wax)
            return;
        // Keeps the composition alive for the loop below when the options share no map; the
        // reference from Composition then points into it.
        std::optional<StoryComposition> own;
        const StoryComposition& composition = Composition(frame->GetStoryUID(), *wax, own);
        for (const Parcel& parcel : composition.parcels) {
            // The composition covers the whole story, so the parcels of its other frames are
            // passed over.
            if (parcel.frame != columns)
                continue;
            for (int32_t index : parcel.lines) {
                if (index < 0 || static_cast<size_t>(index) >= composition.lines.size())
                    continue;
                const WaxLine& line = composition.lines[static_cast<size_t>(index)];
                if (fOptions.textAsText && fOptions.printed) {
                    PrintLine(frame->GetStoryUID(), line, toPage);
                    continue;
                }
                if (fOptions.textAsText) {
                    ShowLine(frame->GetStoryUID(), line, toPage);
                    continue;
                }
                // The bar runs from the ascent down to the baseline: baseline 100 and ascent 9
                // fill 91 to 100.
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
        // A story already in the map is not composed again, so its text and layout must not change
        // while the map is in use. A std::map does not move its elements on insertion, so
        // references returned earlier stay valid.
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
            // The width the composer gave the run is the sum of its characters' widths.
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
            // Composed advances of 60 against a natural width of 50 widen the glyphs by 1.2 and
            // leave their height alone. If either width is zero the font keeps its own.
            if (extents.x_advance > 0 && advance > 0)
                font.xx *= advance / extents.x_advance;
            // Replaces the size set above. The next run sets its own size before measuring, so
            // this stretch does not carry over.
            cairo_set_font_matrix(fCr, &font);
            // Only the starting point goes through toPage; the glyphs take no scale or rotation
            // from it.
            const PMPoint origin = toPage.Transform(PMPoint(line.left + run.x, line.baseline));
            cairo_move_to(fCr, origin.X(), origin.Y());
            cairo_show_text(fCr, text.c_str());
        }
        // Clears the current point that cairo_show_text leaves, so that the next path starts
        // afresh.
        cairo_new_path(fCr);
    }

    // The face of the character (0 regular, 1 italic, 2 bold, 3 bold italic).
    static int FaceAt(const Database* db, const StoryContent& content, TextIndex index) {
        const TextFormat& paragraph = content.GetParagraphFormat(content.GetParagraphIndex(index));
        const double code =
            TextStyles::Resolve(db, paragraph, content.GetCharFormat(index), kTextAttrFontStyleBoss).value_or(0);
        // A fraction is cut off, so 2.7 counts as 2. A code outside 0 to 3, like an unset one,
        // counts as regular.
        const int face = static_cast<int>(code);
        return face >= 0 && face <= 3 ? face : 0;
    }

    // Each stretch of one face and size is shown at its natural width, right after the stretch
    // before it; the line's first stretch, and one after a tab, start where the composer put
    // them.
    void PrintLine(UID story, const WaxLine& line, const PMMatrix& toPage) {
        InterfacePtr<ITextModel> model = Query<ITextModel>(fDb, story);
        if (!model)
            return;
        // Faces are looked up by story index in this content, the same index that the runs' starts
        // count in.
        const StoryContent& content = model->GetContent();
        cairo_set_source_rgb(fCr, 0, 0, 0);
        // Where the stretch before ended, while the next one flows on from it.
        PMReal reached = 0;
        // Kept outside the loop over runs, so that text also flows on across a change of run, not
        // just of face.
        bool flowing = false;
        for (const WaxRun& run : line.runs) {
            if (run.pointSize <= 0)
                continue;
            // Follows the composer's widths through every stretch, shown or not, so that the place
            // after a tab is at hand when it is needed.
            PMReal x = line.left + run.x;
            int32_t i = 0;
            while (i < run.span) {
                const int face = FaceAt(fDb, content, run.start + i);
                const PMReal from = x;
                int32_t j = i;
                bool tab = false;
                // Takes at least one character, since the face compared is that of the first, so
                // the outer loop always moves forward.
                while (j < run.span && !tab && FaceAt(fDb, content, run.start + j) == face) {
                    // A character without a width entry moves x by nothing.
                    if (static_cast<size_t>(j) < run.widths.size())
                        x += run.widths[static_cast<size_t>(j)];
                    // The tab closes its stretch with its width already added to x, so the next
                    // stretch begins behind it.
                    tab = model->GetChar(run.start + j) == kTextChar_Tab;
                    ++j;
                }
                const std::string text = VisibleRunText(model->GetText(run.start + i, run.start + j));
                // Moves on before the test for empty text; a stretch of line ends alone would
                // otherwise repeat forever.
                i = j;
                if (text.empty())
                    continue;
                // The low bit of the face slants and the next one makes bold, so 3 does both.
                cairo_select_font_face(fCr, "DejaVu Sans Condensed",
                                       (face & 1) != 0 ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
                                       (face & 2) != 0 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
                cairo_set_font_size(fCr, run.pointSize);
                // A first stretch at 100 with a natural width of 47 puts the next at 147, even if
                // the composer had it at 150. After a tab the composer's 150 would count again,
                // which keeps columns aligned.
                const PMReal start = flowing ? reached : from;
                const PMPoint origin = toPage.Transform(PMPoint(start, line.baseline));
                cairo_move_to(fCr, origin.X(), origin.Y());
                cairo_show_text(fCr, text.c_str());
                cairo_text_extents_t extents;
                cairo_text_extents(fCr, text.c_str(), &extents);
                flowing = !tab;
                // Measured with the face and size just shown, and kept in layout coordinates,
                // before toPage.
                reached = start + extents.x_advance;
            }
        }
        cairo_new_path(fCr);
    }

    cairo_t* fCr;
    const Database* fDb;
    // Held by reference, so the options must outlive the painter; DrawSpread keeps it within one
    // call.
    const SnapshotRenderer::DrawOptions& fOptions;
};

bool IsOnVisibleLayer(const Database* db, UID spreadLayer) {
    InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(db, DocAccess::GetDocumentLayerOf(db, spreadLayer));
    // A spread layer without a document layer counts as visible, so its items are drawn.
    return !layer || layer->IsVisible();
}
}  // namespace

namespace SnapshotRenderer {
void DrawSpread(cairo_t* cr, const Database* db, UID spread) {
    DrawSpread(cr, db, spread, DrawOptions());
}

void DrawSpread(cairo_t* cr, const Database* db, UID spread, const DrawOptions& options) {
    // Paints everything inside the caller's clip, and does so before the checks, so an invalid
    // spread still gives a plain background.
    cairo_set_source_rgb(cr, kPasteboardGrey, kPasteboardGrey, kPasteboardGrey);
    cairo_paint(cr);
    if (!db || !DocAccess::IsSpread(db, spread))
        return;
    UIDList pages(const_cast<Database*>(db));
    // All pages are filled before any item is drawn, so a page does not cover an item that reaches
    // over from its neighbour.
    for (UID page : DocAccess::GetSpreadPages(db, spread)) {
        pages.Append(page);
        FillBox(cr, SpreadLayout::GetInnerToPasteboard(db, page).TransformBounds(SpreadLayout::GetPageSize(db, page)),
                kPageGrey);
    }
    SpreadPainter painter(cr, db, options);
    // Without an area every item passes; with one, an item that has no geometry is left out. Only
    // items directly on a layer are tested, and their children come with them.
    const auto meetsArea = [&](UID item) {
        if (!options.area)
            return true;
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(db, item);
        return geometry && SpreadLayout::GetInnerToPasteboard(db, item)
                               .TransformBounds(geometry->GetPathBoundingBox())
                               .Intersects(*options.area);
    };
    // Drawn before the layers, so that the spread's own items lie on top. The area test is not
    // applied here: it looks at an item's place before its matrix moves it onto the page.
    if (InterfacePtr<IMasterItemUtils> masters = QueryUtils<IMasterItemUtils>()) {
        UIDList items(const_cast<Database*>(db));
        std::vector<PMMatrix> matrices;
        masters->AppendMasterPageItems(db, spread, pages, {}, &items, nullptr, &matrices, false, 0);
        // Item i belongs to matrix i, and the loop stops at the shorter list.
        for (int32_t i = 0; i < items.Length() && static_cast<size_t>(i) < matrices.size(); ++i)
            painter.DrawItem(items.At(i), matrices[static_cast<size_t>(i)]);
    }
    for (UID layer : DocAccess::GetChildren(db, spread)) {
        if (!IsOnVisibleLayer(db, layer))
            continue;
        // Own items already lie where they belong on the pasteboard, so they are drawn with the
        // default matrix.
        for (UID item : DocAccess::GetChildren(db, layer))
            if (DocAccess::IsPageItem(db, item) && meetsArea(item))
                painter.DrawItem(item, PMMatrix());
    }
}
}  // namespace SnapshotRenderer
