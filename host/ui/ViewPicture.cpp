#include "host/ui/ViewPicture.h"

#include "host/ui/ITextStyleSpec.h"

#include "host/ui/IOwnerDrawnView.h"

#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/PMMatrix.h"
#include "host/doc/SpreadLayout.h"
#include "host/export/SnapshotRenderer.h"
#include "host/ui/IAdornmentShape.h"
#include "host/ui/ITreeView.h"
#include "host/ui/TreeView.h"
#include "host/ui/IconImage.h"
#include "host/ui/LayoutView.h"
#include "host/ui/UIState.h"
#include "host/ui/IControlData.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/RasterGraphicsPort.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <cstdio>

namespace {
PMString Shown(const PMString& key) {
    PMString text = key;
    text.Translate();
    return text;
}

// What a widget shows as its text.
PMString TextOf(IControlView* view) {
    const std::string& kind = view->GetKind();
    if (kind == "textedit" || kind == "numberedit" || kind == "passwordedit" || kind == "statictext" || kind == "dropdown") {
        InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
        PMString text = data ? data->GetString() : PMString();
        if (kind == "passwordedit") text = PMString(std::string(static_cast<size_t>(text.CharCount()), '*'));
        return text;
    }
    // A view that draws itself shows the text it carries, when it carries one.
    if (kind == "customview")
        if (InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA); data) return data->GetString();
    return Shown(view->GetLabel());
}

// At the widget's left, centred on its height.
void DrawIcon(const std::string& name, RasterGraphicsPort& port, PMReal left, PMReal top, PMReal bottom) {
    UIState* state = UIState::Current();
    cairo_surface_t* icon = state ? IconImage::Decode(state->GetIcon(name)) : nullptr;
    if (!icon) return;
    cairo_t* cr = port.GetContext();
    cairo_save(cr);
    const double height = cairo_image_surface_get_height(icon);
    cairo_set_source_surface(cr, icon, left, top + ((bottom - top) - height) / 2);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(icon);
}

// A static text with room for more than one line is broken at blanks (and at line breaks)
// into lines of its width, from its top; lines past its bottom are not drawn. A word wider
// than the frame is broken between characters.
constexpr PMReal kWrappedLineHeight = 16;

void DrawWrapped(RasterGraphicsPort& port, const std::string& text, PMReal left, PMReal top, PMReal right,
                 PMReal bottom) {
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    const auto width = [&port](const std::string& candidate) { return port.TextWidth(PMString(candidate, false)); };
    while (at <= text.size()) {
        const size_t end = text.find_first_of(" \n", at);
        std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // A word wider than the frame (a link, say) is broken between characters.
        while (width(word) > right - left) {
            if (!line.empty()) lines.push_back(line);
            line.clear();
            size_t cut = 0;
            for (size_t next = 1; next <= word.size(); ++next) {
                if (next < word.size() && (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80) continue;
                if (width(word.substr(0, next)) > right - left) break;
                cut = next;
            }
            if (cut == 0) break;
            lines.push_back(word.substr(0, cut));
            word.erase(0, cut);
        }
        const std::string joined = line.empty() ? word : line + " " + word;
        if (!line.empty() && width(joined) > right - left) {
            lines.push_back(line);
            line = word;
        } else {
            line = joined;
        }
        if (end == std::string::npos) break;
        if (text[end] == '\n') {
            lines.push_back(line);
            line.clear();
        }
        at = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    PMReal baseline = top + kWrappedLineHeight - 3;
    for (const std::string& shown : lines) {
        if (baseline > bottom) break;
        port.show(left, baseline, PMString(shown, false));
        baseline += kWrappedLineHeight;
    }
}

// One line of text from x, kept inside its widget's right edge and inside what is shown of it
// (a tree view cuts its rows): what does not fit ends in an ellipsis, cut between characters.
void ShowFitted(RasterGraphicsPort& port, PMReal x, PMReal baseline, PMReal right, const PMString& text) {
    double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    cairo_clip_extents(port.GetContext(), &clipLeft, &clipTop, &clipRight, &clipBottom);
    const PMReal room = std::min<PMReal>(right, clipRight) - x;
    if (port.TextWidth(text) <= room) {
        port.show(x, baseline, text);
        return;
    }
    const std::string whole = text.GetUTF8String();
    std::vector<size_t> ends;  // where each character ends
    for (size_t at = 1; at <= whole.size(); ++at)
        if (at == whole.size() || (static_cast<unsigned char>(whole[at]) & 0xC0) != 0x80) ends.push_back(at);
    const std::string ellipsis = "\u2026";
    const auto fits = [&](size_t count) {
        return port.TextWidth(PMString(whole.substr(0, count ? ends[count - 1] : 0) + ellipsis, false)) <= room;
    };
    // The most characters that fit with the ellipsis, found by halving.
    size_t low = 0, high = ends.size();
    while (low < high) {
        const size_t middle = (low + high + 1) / 2;
        if (fits(middle)) low = middle;
        else high = middle - 1;
    }
    if (low == 0 && !fits(0)) return;
    port.show(x, baseline, PMString(whole.substr(0, low ? ends[low - 1] : 0) + ellipsis, false));
}

// The rows of a tree view that meet its frame as scrolled: first and one past the last.
std::pair<int32_t, int32_t> RowsInView(ITreeViewMgr* rows) {
    if (auto* shown = dynamic_cast<TreeViewMgr*>(rows)) return shown->GetRowsInView();
    return {0, rows ? rows->GetRowCount() : 0};
}

bool RowShown(const IControlView* row, PMReal scroll, PMReal height) {
    const PMRect band = row->GetFrame();
    return band.Top() - scroll >= 0 && band.Bottom() - scroll <= height + 1e-6;
}

void DrawWidget(IControlView* view, RasterGraphicsPort& port, PMReal dx, PMReal dy, bool outermost) {
    // A panel is drawn as it would show, hidden or not.
    if (!outermost && !view->IsVisible()) return;
    const PMRect frame = view->GetFrame();
    const PMReal left = outermost ? 0 : dx + frame.Left();
    const PMReal top = outermost ? 0 : dy + frame.Top();
    const PMReal right = left + frame.Width();
    const PMReal bottom = top + frame.Height();
    const std::string& kind = view->GetKind();
    const PMReal textGray = view->IsEnabled() ? 0 : 0.6;
    const PMReal baseline = top + (bottom - top) / 2 + 4;
    port.gsave();
    if (InterfacePtr<IOwnerDrawnView> drawing(view, IID_IOWNERDRAWNVIEW); drawing) {
        // The view draws itself, from its own top left, cut at its frame as a window would.
        port.translate(left, top);
        cairo_rectangle(port.GetContext(), 0, 0, right - left, bottom - top);
        cairo_clip(port.GetContext());
        drawing->Draw(&port);
    } else if (kind == "dialog" || kind == "panel") {
        port.setgray(0.92);
        port.FillRect(left, top, right, bottom);
    } else if (kind == "group" || kind == "row") {
        port.setgray(0.6);
        port.FrameRect(left, top, right, bottom);
    } else if (kind == "button" && view->GetWidgetID() == kTreeNodeExpanderWidgetID) {
        // A tree row's expander: a triangle pointing right while its node is closed, down
        // while it is open.
        InterfacePtr<IBooleanControlData> open(view, IID_IBOOLEANCONTROLDATA);
        const PMReal cx = left + (right - left) / 2;
        const PMReal cy = top + (bottom - top) / 2;
        port.setgray(0.35);
        port.newpath();
        if (open && open->IsSelected()) {
            port.moveto(cx - 4, cy - 2);
            port.lineto(cx + 4, cy - 2);
            port.lineto(cx, cy + 3);
        } else {
            port.moveto(cx - 2, cy - 4);
            port.lineto(cx + 3, cy);
            port.lineto(cx - 2, cy + 4);
        }
        port.closepath();
        port.fill();
    } else if (kind == "button") {
        port.setgray(0.85);
        port.FillRect(left, top, right, bottom);
        port.setgray(0.3);
        port.FrameRect(left, top, right, bottom);
        const PMString label = TextOf(view);
        port.setgray(textGray);
        port.show(left + (right - left - port.TextWidth(label)) / 2, baseline, label);
    } else if (kind == "scrollbar") {
        // A track with a thumb at the position's share of the range.
        port.setgray(0.9);
        port.FillRect(left, top, right, bottom);
        port.setgray(0.5);
        port.FrameRect(left, top, right, bottom);
        InterfacePtr<ICounterControlData> counter(view, IID_ICOUNTERCONTROLDATA);
        const auto* range = dynamic_cast<const CounterControlData*>(counter.get());
        const PMReal length = bottom - top;
        const int32_t steps = range ? range->GetMaximum() - range->GetMinimum() + 1 : 1;
        const PMReal thumb = std::max<PMReal>(8, length / steps);
        const PMReal at = range && steps > 1 ? (length - thumb) * (range->GetValue() - range->GetMinimum()) / (steps - 1) : 0;
        port.setgray(0.6);
        port.FillRect(left + 1, top + at, right - 1, top + at + thumb);
    } else if (kind == "checkbox") {
        const PMReal boxTop = top + (bottom - top - 12) / 2;
        port.setgray(1);
        port.FillRect(left, boxTop, left + 12, boxTop + 12);
        port.setgray(0.3);
        port.FrameRect(left, boxTop, left + 12, boxTop + 12);
        InterfacePtr<ITriStateControlData> state(view, IID_ITRISTATECONTROLDATA);
        if (state && state->GetState() == ITriStateControlData::kSelected) {
            port.setgray(0);
            port.FillRect(left + 3, boxTop + 3, left + 9, boxTop + 9);
        } else if (state && state->GetState() == ITriStateControlData::kUnknown) {
            // Mixed: a bar across the box.
            port.setgray(0);
            port.FillRect(left + 3, boxTop + 5, left + 9, boxTop + 7);
        }
        port.setgray(textGray);
        ShowFitted(port, left + 17, baseline, right, TextOf(view));
    } else if (kind == "statictext") {
        port.setgray(textGray);
        // A text given its own colour shows it while enabled.
        InterfacePtr<IUIColorSpec> colour(view, IID_IUICOLORSPEC);
        if (colour && view->IsEnabled() && colour->GetColor(IUIColorSpec::kText).rgb) {
            const IUIColorSpec::Color rgb = colour->GetColor(IUIColorSpec::kText);
            port.setrgbcolor(rgb.red, rgb.green, rgb.blue);
        }
        const PMString text = TextOf(view);
        if (frame.Height() < 2 * kWrappedLineHeight) ShowFitted(port, left, baseline, right, text);
        else DrawWrapped(port, text.GetUTF8String(), left, top, right, bottom);
    } else if (kind == "treeview") {
        port.setgray(1);
        port.FillRect(left, top, right, bottom);
        InterfacePtr<ITreeViewMgr> rows(view, IID_ITREEVIEWMGR);
        InterfacePtr<ITreeViewController> selection(view, IID_ITREEVIEWCONTROLLER);
        port.setgray(0.8);
        const PMReal scroll = rows ? rows->GetScrollOffset() : 0;
        const auto [first, end] = RowsInView(rows);
        for (int32_t row = first; rows && selection && row < end; ++row) {
            IControlView* widget = rows->GetRowWidget(row);
            if (!widget || !selection->IsSelected(rows->GetRowNode(row)) || !RowShown(widget, scroll, bottom - top))
                continue;
            const PMRect band = widget->GetFrame();
            port.FillRect(left, top + band.Top() - scroll, right, top + band.Bottom() - scroll);
        }
        port.setgray(0.5);
        port.FrameRect(left, top, right, bottom);
    } else if (kind == "textedit" || kind == "numberedit" || kind == "passwordedit" || kind == "dropdown") {
        // A read-only field is greyed as the window behind it, so that it reads as no place to type.
        InterfacePtr<IEditBoxAttributes> attributes(view, IID_IEDITBOXATTRIBUTES);
        port.setgray(attributes && attributes->GetReadOnly() ? 0.92 : 1);
        port.FillRect(left, top, right, bottom);
        port.setgray(0.5);
        port.FrameRect(left, top, right, bottom);
        if (kind == "dropdown") {
            port.setgray(0.3);
            port.newpath();
            port.moveto(right - 14, top + (bottom - top) / 2 - 3);
            port.lineto(right - 6, top + (bottom - top) / 2 - 3);
            port.lineto(right - 10, top + (bottom - top) / 2 + 3);
            port.closepath();
            port.fill();
        }
        port.setgray(textGray);
        // A field with room for more than one line shows its text over its lines, as a link's does.
        if (kind == "textedit" && frame.Height() >= 2 * kWrappedLineHeight)
            DrawWrapped(port, TextOf(view).GetUTF8String(), left + 4, top + 2, right - 4, bottom);
        else
            ShowFitted(port, left + 4, baseline, kind == "dropdown" ? right - 18 : right - 4, TextOf(view));
    }
    if (!view->GetIcon().empty()) DrawIcon(view->GetIcon(), port, left, top, bottom);
    port.grestore();
    // A tree view shows its rows scrolled, and only those wholly inside its frame; what a row
    // draws past its own frame is cut at the tree view's.
    InterfacePtr<ITreeViewMgr> rows(kind == "treeview" ? view : nullptr, IID_ITREEVIEWMGR);
    const PMReal scroll = rows ? rows->GetScrollOffset() : 0;
    const bool clip = kind == "treeview";
    if (clip) {
        cairo_t* cr = port.GetContext();
        cairo_save(cr);
        cairo_rectangle(cr, left, top, right - left, bottom - top);
        cairo_clip(cr);
    }
    if (rows) {
        // Only the rows in view: those out of it are not made.
        const auto [first, end] = RowsInView(rows);
        for (int32_t row = first; row < end; ++row)
            if (IControlView* child = rows->GetRowWidget(row); child && RowShown(child, scroll, bottom - top))
                DrawWidget(child, port, left, top - scroll, false);
    }
    for (int32_t i = 0; !rows && i < view->ChildCount(); ++i) DrawWidget(view->GetChild(i), port, left, top - scroll, false);
    if (clip) cairo_restore(port.GetContext());
}

// A check box's state: selected, mixed or unselected.
const char* CheckText(const ITriStateControlData* state) {
    if (!state) return "[ ]";
    if (state->GetState() == ITriStateControlData::kUnknown) return "[-]";
    return state->IsSelected() ? "[x]" : "[ ]";
}

void RowTexts(IControlView* view, std::vector<std::string>& texts) {
    if (!view->IsVisible()) return;
    if (view->GetKind() == "checkbox") {
        InterfacePtr<ITriStateControlData> state(view, IID_ITRISTATECONTROLDATA);
        texts.push_back(CheckText(state));
    }
    const PMString text = TextOf(view);
    if (!text.IsEmpty()) texts.push_back(text.GetUTF8String());
    for (int32_t i = 0; i < view->ChildCount(); ++i) RowTexts(view->GetChild(i), texts);
}

void Describe(IControlView* view, int32_t depth, std::string& out) {
    if (depth > 0 && !view->IsVisible()) return;
    char id[16];
    std::snprintf(id, sizeof id, "0x%x", view->GetWidgetID().Get());
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += view->GetKind() + " " + id;
    if (view->GetKind() == "checkbox") {
        InterfacePtr<ITriStateControlData> state(view, IID_ITRISTATECONTROLDATA);
        out += std::string(" ") + CheckText(state);
    }
    const PMString text = TextOf(view);
    if (!text.IsEmpty()) out += " \"" + text.GetUTF8String() + "\"";
    if (!view->IsEnabled()) out += " disabled";
    out += '\n';
    // A tree view lists every row, in the order of the rows: a row out of view is made for it.
    if (InterfacePtr<ITreeViewMgr> rows(view, IID_ITREEVIEWMGR); rows) {
        for (int32_t row = 0; row < rows->GetRowCount(); ++row)
            if (IControlView* widget = rows->GetRowWidget(row)) Describe(widget, depth + 1, out);
        return;
    }
    for (int32_t i = 0; i < view->ChildCount(); ++i) Describe(view->GetChild(i), depth + 1, out);
}
}  // namespace

namespace ViewPicture {
void Draw(IControlView* root, RasterGraphicsPort& port) {
    if (root) DrawWidget(root, port, 0, 0, true);
}

bool WritePNG(IControlView* root, const std::string& path) {
    if (!root) return false;
    const PMRect frame = root->GetFrame();
    const auto width = static_cast<int32_t>(std::lround(frame.Width()));
    const auto height = static_cast<int32_t>(std::lround(frame.Height()));
    if (width < 1 || height < 1 || width > 32767 || height > 32767) return false;
    RasterGraphicsPort port(width, height);
    Draw(root, port);
    return port.WritePNG(path);
}

std::string Snapshot(IControlView* root) {
    std::string out;
    if (root) Describe(root, 0, out);
    return out;
}
}  // namespace ViewPicture

std::string ViewPicture::TreeSnapshot(IControlView* tree) {
    InterfacePtr<ITreeViewMgr> rows(tree, IID_ITREEVIEWMGR);
    InterfacePtr<ITreeViewController> selection(tree, IID_ITREEVIEWCONTROLLER);
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(tree, IID_ITREEVIEWHIERARCHYADAPTER);
    std::string out;
    if (!rows || !selection || !adapter) return out;
    for (int32_t row = 0; row < rows->GetRowCount(); ++row) {
        const NodeID node = rows->GetRowNode(row);
        out.append(static_cast<size_t>(rows->GetRowDepth(row) - 1) * 2, ' ');
        out += rows->IsNodeExpanded(node) ? '+' : adapter->GetNumChildren(node) > 0 ? '-' : ' ';
        out += selection->IsSelected(node) ? '*' : ' ';
        std::vector<std::string> texts;
        if (IControlView* widget = rows->GetRowWidget(row)) RowTexts(widget, texts);
        for (size_t i = 0; i < texts.size(); ++i) out += (i == 0 ? " " : " | ") + texts[i];
        out += '\n';
    }
    return out;
}

bool ViewPicture::WriteLayoutPNG(const LayoutView& view, int32_t spreadIndex, const std::string& path) {
    const UIDRef document = view.GetDocument();
    const Database* db = document.GetDataBase();
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    if (!db || !spreads || spreadIndex < 0 || spreadIndex >= spreads->GetSpreadCount()) return false;
    const UID spread = spreads->GetSpreads()[static_cast<size_t>(spreadIndex)];
    const PMRect area =
        SpreadLayout::GetSpreadToPasteboard(db, spread).TransformBounds(SpreadLayout::GetSpreadBounds(db, spread));
    const auto width = static_cast<int32_t>(std::lround(area.Width()));
    const auto height = static_cast<int32_t>(std::lround(area.Height()));
    if (width < 1 || height < 1 || width > 32767 || height > 32767) return false;
    RasterGraphicsPort port(width, height);
    cairo_t* cr = port.GetContext();
    cairo_save(cr);
    // Hard edges, as the page previews draw.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_translate(cr, -area.Left(), -area.Top());
    SnapshotRenderer::DrawSpread(cr, db, spread);
    view.DrawAdornments(&port, IAdornmentShape::kDrawScreen);
    cairo_restore(cr);
    return port.WritePNG(path);
}
