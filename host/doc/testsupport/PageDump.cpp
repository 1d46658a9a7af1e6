/*
 * Writes a document, a page or a single item as text, with one line per item and children indented
 * below their parent. DumpDocument and DumpPage go through DumpSpreadPage, which prints the page's
 * line, sorts its items with Ordered and hands them to DumpTree; items on the pasteboard take the
 * same path through DumpPasteboard. DumpTree calls itself for the children and gets the rest of a
 * line from Details. The text grows in one string passed down by pointer. Callbacks in DumpOptions
 * can add frame text and bound data.
 */
#include "host/doc/testsupport/PageDump.h"

#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IAppearanceList.h"
#include "host/doc/IBehaviorData.h"
#include "host/doc/IBehaviorList.h"
#include "host/doc/IColumns.h"
#include "host/doc/IDataLink.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IGraphicStyle.h"
#include "host/doc/ILayerList.h"
#include "host/doc/ILink.h"
#include "host/doc/ILockPosition.h"
#include "host/doc/IMargins.h"
#include "host/doc/IMasterPage.h"
#include "host/doc/IMasterSpread.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/IPageList.h"
#include "host/doc/IPathGeometry.h"
#include "host/doc/IShowStateBehaviorData.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISwatch.h"
#include "host/doc/SpreadLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

namespace docfixture {

namespace {
// Prints at most two decimals and drops trailing zeros: 12.504 gives "12.5" and 3 gives "3".
// Differences below the rounding step do not show in the dump.
std::string Number(PMReal value) {
    PMReal rounded = std::round(value * 100) / 100;
    // Minus zero compares equal to zero, so the test catches it: -0.001 rounds to minus zero and
    // is replaced by plain zero.
    if (rounded == 0)
        rounded = 0;  // no "-0"
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", rounded);
    std::string s = text;
    // The two decimals stop this loop at the point, so 100.00 loses its decimal zeros but not
    // those of the number itself.
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

std::string Box(const PMRect& r) {
    return "[" + Number(r.Left()) + " " + Number(r.Top()) + " " + Number(r.Right()) + " " + Number(r.Bottom()) + "]";
}

std::string Utf8(const PMString& text) {
    return text.GetUTF8String();
}

// A dash stands for an item whose document layer cannot be found.
std::string LayerName(const Database* db, UID item) {
    InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(db, DocAccess::GetDocumentLayerOf(db, item));
    return layer ? Utf8(layer->GetName()) : "-";
}

// Chooses by class first. Text frames and drawn shapes share the spline class, so those are told
// apart by their frame data and then their path.
std::string Kind(const Database* db, UID item) {
    const ClassID cls = db->GetClass(item);
    if (cls == kSplineItemClass) {
        InterfacePtr<IGraphicFrameData> frame = Query<IGraphicFrameData>(db, item);
        if (frame && frame->IsTextFrame())
            return "text";
        InterfacePtr<IPathGeometry> path = Query<IPathGeometry>(db, item);
        // A spline without path geometry counts as a rectangle, as does a path kind not named
        // below.
        const IPathGeometry::PathKind kind = path ? path->GetPathKind() : IPathGeometry::kRectangle;
        return kind == IPathGeometry::kOval      ? "oval"
               : kind == IPathGeometry::kPolygon ? "polygon"
               : kind == IPathGeometry::kLine    ? "line"
                                                 : "rectangle";
    }
    if (cls == kGroupItemClass)
        return "group";
    if (cls == kImageItemClass)
        return "image";
    if (cls == kButtonClass)
        return "button";
    if (cls == kMultiStateObjectClass)
        return "multistate";
    if (cls == kStateClass)
        return "state";
    if (cls == kInlineClass)
        return "inline";
    return "item";
}

// Adds a piece for each interface the item has, in a fixed order. Each piece begins with a space,
// so the result can be appended to the item's line as it is, for example " locked fill=Black@50".
std::string Details(const Database* db, UID item, const DumpOptions& options) {
    std::string text;
    if (InterfacePtr<ILockPosition> lock = Query<ILockPosition>(db, item); lock && lock->IsLocked())
        text += " locked";
    if (InterfacePtr<IGraphicStyle> style = Query<IGraphicStyle>(db, item); style) {
        // The fill is printed when its UID leads to a swatch; otherwise the tint is left out as
        // well.
        InterfacePtr<ISwatch> swatch = Query<ISwatch>(db, style->GetFillSwatchUID());
        if (swatch)
            text += " fill=" + Utf8(swatch->GetName()) + "@" + Number(style->GetFillTint());
    }
    if (InterfacePtr<IGraphicFrameData> frame = Query<IGraphicFrameData>(db, item); frame && frame->IsTextFrame()) {
        // The column settings are on a separate text frame object, reached through the UID in the
        // spline's frame data.
        InterfacePtr<IMultiColumnTextFrame> columns = Query<IMultiColumnTextFrame>(db, frame->GetTextFrameUID());
        if (columns) {
            const PMRect inset = columns->GetInset();
            text += " columns=" + std::to_string(columns->GetColumnCount()) + " gutter=" + Number(columns->GetGutter()) +
                    " inset=" + Number(inset.Left()) + "," + Number(inset.Top()) + "," + Number(inset.Right()) + "," +
                    Number(inset.Bottom());
            // Marks that a story is set without printing its UID.
            if (columns->GetStoryUID().IsValid())
                text += " story";
        }
        // The callback is optional. UIDRef takes a non-const database, hence the cast.
        if (options.frameText)
            text += " text=\"" + options.frameText(UIDRef(const_cast<Database*>(db), item)) + "\"";
    }
    if (InterfacePtr<IDataLink> data = Query<IDataLink>(db, item); data) {
        // The item holds just the UID of its link. If that leads to no link, nothing is printed.
        InterfacePtr<ILink> link = Query<ILink>(db, data->GetLinkUID());
        if (link)
            text += " link=" + link->GetFile().GetFileName() + (link->FileExists() ? "" : " (missing)");
    }
    if (InterfacePtr<IAppearanceList> states = Query<IAppearanceList>(db, item); states) {
        text += " states=";
        // Goes by position but asks for names by key, since the two can differ. An asterisk marks
        // the active state: states=Up,Down* has the second one active.
        for (int32_t i = 0; i < states->GetStateCount(); ++i) {
            const int32_t key = states->GetNthStateKey(i);
            text += (i ? "," : "") + Utf8(states->GetStateName(key)) + (key == states->GetActiveStateKey() ? "*" : "");
        }
    }
    if (InterfacePtr<IBehaviorList> behaviors = Query<IBehaviorList>(db, item); behaviors) {
        for (const IBehaviorList::Entry& entry : behaviors->GetBehaviors()) {
            if (InterfacePtr<IBehaviorData> url = Query<IBehaviorData>(db, entry.behavior); url)
                text += " url=" + Utf8(url->GetURL());
            if (InterfacePtr<IShowStateBehaviorData> show = Query<IShowStateBehaviorData>(db, entry.behavior); show)
                text += " showstate=" + std::to_string(show->GetTargetState());
            // Follows the behavior's own text without a space, as in showstate=2(unbound).
            if (entry.event == 0)
                text += "(unbound)";
        }
    }
    if (options.boundData) {
        const std::string data = options.boundData(UIDRef(const_cast<Database*>(db), item));
        // An empty answer adds nothing, so items without bound data get no data entry.
        if (!data.empty())
            text += " data=" + data;
    }
    return text;
}

// Writes the item's line and then its children's, two spaces further in. The origin goes down
// unchanged, so a child's box is relative to the same page or spread corner as its parent's, not
// to the parent.
void DumpTree(const Database* db, UID item, PMPoint origin, const std::string& indent, const DumpOptions& options,
              std::string* out, size_t depth) {
    // A tree cannot be deeper than the number of objects in the database, so a greater depth means
    // a cycle, and the recursion stops here.
    if (depth > db->GetObjectCount())
        return;
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(db, item);
    // Takes the path's box from item to pasteboard coordinates and subtracts the origin. With
    // origin 100, 50, a box at 110, 70, 160, 90 prints as [10 20 60 40]. An item without geometry
    // gets the default rectangle.
    const PMRect bounds = geometry ? SpreadLayout::GetInnerToPasteboard(db, item)
                                         .TransformBounds(geometry->GetPathBoundingBox())
                                         .Offset(-origin.x, -origin.y)
                                   : PMRect();
    *out += indent + LayerName(db, item) + ": " + Kind(db, item) + " " + Box(bounds) + Details(db, item, options) + "\n";
    for (UID child : DocAccess::GetChildren(db, item)) {
        // A text frame's column item is told in its frame's line.
        if (DocAccess::Has(db, child, IID_IMULTICOLUMNTEXTFRAME))
            continue;
        DumpTree(db, child, origin, indent + "  ", options, out, depth + 1);
    }
}

// The items in dump order: layer, then top, then left (then stacking).
std::vector<UID> Ordered(const Database* db, const UIDList& items) {
    const std::vector<UID> layers = DocAccess::GetLayers(db);
    // Tuples compare from left to right. The stacking number differs for each entry, so the
    // comparison is decided before it reaches the UID.
    std::vector<std::tuple<int64_t, PMReal, PMReal, int32_t, UID>> keyed;
    int32_t stacking = 0;
    for (UID item : items.GetUIDs()) {
        const UID layer = DocAccess::GetDocumentLayerOf(db, item);
        // An item whose layer is not in the list gets the list's size as its key and sorts after
        // the others.
        const auto at = std::find(layers.begin(), layers.end(), layer);
        const PMRect bounds = SpreadLayout::GetBoundsInSpread(db, item);
        // Rounds to hundredths, as Number does. Tops of 10.001 and 10.004 both become 1000, so
        // left decides between them and invisible differences do not change the order.
        keyed.emplace_back(at - layers.begin(), std::round(bounds.Top() * 100), std::round(bounds.Left() * 100),
                           stacking++, item);
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<UID> ordered;
    for (const auto& entry : keyed)
        ordered.push_back(std::get<4>(entry));
    return ordered;
}

std::string SideName(IPageUtils::PageSide side) {
    return side == IPageUtils::kLeftPage ? "left" : side == IPageUtils::kRightPage ? "right" : "single";
}

// Prints "none" both for a page without master data and for a master UID that leads to no master
// spread.
std::string MasterName(const Database* db, UID page) {
    InterfacePtr<IMasterPage> info = Query<IMasterPage>(db, page);
    InterfacePtr<IMasterSpread> master = info ? Query<IMasterSpread>(db, info->GetMasterSpreadUID()) : InterfacePtr<IMasterSpread>();
    return master ? Utf8(master->GetFullName()) : "none";
}

// Margins and columns are added when the page has those interfaces. A line may start like this:
// page 0 "1" right master=none size=612x792.
std::string PageLine(const Database* db, UID page, const std::string& label) {
    const PMRect size = SpreadLayout::GetPageSize(db, page);
    std::string line = label + " " + SideName(SpreadLayout::GetPageSide(db, page)) + " master=" + MasterName(db, page) +
                       " size=" + Number(size.Width()) + "x" + Number(size.Height());
    if (InterfacePtr<IMargins> margins = Query<IMargins>(db, page); margins) {
        PMReal l = 0, t = 0, r = 0, b = 0;
        margins->GetMargins(&l, &t, &r, &b);
        line += " margins=" + Number(l) + "," + Number(t) + "," + Number(r) + "," + Number(b);
    }
    if (InterfacePtr<IColumns> columns = Query<IColumns>(db, page); columns)
        line += " columns=" + std::to_string(columns->GetColumnCount());
    return line + "\n";
}

// The position counts within the spread, not the document. Nothing is written if there is no page
// at it.
void DumpSpreadPage(const Database* db, UID spread, int32_t position, const std::string& label,
                    const DumpOptions& options, std::string* out) {
    InterfacePtr<ISpread> s = Query<ISpread>(db, spread);
    const UID page = s ? s->GetNthPageUID(position) : kInvalidUID;
    // Also covers a missing spread, which leaves the page invalid, so s can be used below without
    // a further test.
    if (!page.IsValid())
        return;
    *out += PageLine(db, page, label);
    UIDList items(const_cast<Database*>(db));
    s->GetItemsOnPage(position, &items);
    // The page's own 0, 0 in pasteboard coordinates. Subtracting it makes the boxes below read in
    // page coordinates.
    const PMPoint origin = SpreadLayout::GetInnerToPasteboard(db, page).Transform(PMPoint());
    for (UID item : Ordered(db, items))
        DumpTree(db, item, origin, "  ", options, out, 0);
}

void DumpPasteboard(const Database* db, UID spread, const DumpOptions& options, std::string* out) {
    InterfacePtr<ISpread> s = Query<ISpread>(db, spread);
    UIDList items(const_cast<Database*>(db));
    if (s)
        s->GetPasteboardItems(&items);
    // A missing spread leaves the list empty too. Returning here keeps the heading out when there
    // is nothing to list under it.
    if (items.IsEmpty())
        return;
    *out += "pasteboard\n";
    // These items are measured from the spread's origin, as they belong to no page.
    const PMPoint origin = SpreadLayout::GetSpreadToPasteboard(db, spread).Transform(PMPoint());
    for (UID item : Ordered(db, items))
        DumpTree(db, item, origin, "  ", options, out, 0);
}

// Shows the index from 0 beside the page's own number, so the third page of a roman section could
// read page 2 "iii".
std::string PageLabel(const Database* db, UID page, int32_t index) {
    InterfacePtr<IPageList> pages = Query<IPageList>(DocAccess::GetDocument(db));
    const std::string label = pages ? Utf8(pages->GetPageString(page, true)) : "";
    return "page " + std::to_string(index) + " \"" + label + "\"";
}
}  // namespace

// The origin is in pasteboard coordinates, and 0, 0 leaves the boxes in them. A null database or a
// UID without an object gives an empty string.
std::string DumpItem(const Database* db, UID item, PMReal originX, PMReal originY, const DumpOptions& options) {
    std::string out;
    if (db && db->GetObject(item))
        DumpTree(db, item, PMPoint(originX, originY), "", options, &out, 0);
    return out;
}

std::string DumpPage(const Database* db, int32_t pageIndex, const DumpOptions& options) {
    std::string out;
    const std::vector<UID> pages = DocAccess::GetPages(db);
    if (!db || pageIndex < 0 || static_cast<size_t>(pageIndex) >= pages.size())
        return out;
    const UID page = pages[static_cast<size_t>(pageIndex)];
    const UID spread = DocAccess::GetSpreadOf(db, page);
    InterfacePtr<ISpread> s = Query<ISpread>(db, spread);
    // The -1 goes with a missing spread, for which DumpSpreadPage writes nothing.
    DumpSpreadPage(db, spread, s ? s->GetPagePosition(page) : -1, PageLabel(db, page, pageIndex), options, &out);
    return out;
}

// Writes the user layers, then each spread with its pages and pasteboard, then the master spreads
// if the options ask for them.
std::string DumpDocument(const Database* db, const DumpOptions& options) {
    std::string out;
    if (!db)
        return out;
    out += "layers:";
    // A flag rather than the loop's position, because layers that are not user layers are skipped
    // and may come first.
    bool first = true;
    for (UID uid : DocAccess::GetLayers(db)) {
        InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(db, uid);
        if (!layer || !layer->IsUserLayer())
            continue;
        out += std::string(first ? " " : ", ") + Utf8(layer->GetName()) + (layer->IsVisible() ? "" : " (hidden)") +
               (layer->IsLocked() ? " (locked)" : "");
        first = false;
    }
    out += "\n";
    int32_t index = 0;
    const std::vector<UID> spreads = DocAccess::GetSpreads(db);
    for (size_t i = 0; i < spreads.size(); ++i) {
        out += "spread " + std::to_string(i) + "\n";
        const int32_t count = static_cast<int32_t>(DocAccess::GetSpreadPages(db, spreads[i]).size());
        // p starts again in each spread while index runs on. After a first spread of one page, the
        // two pages of the next have p 0 and 1 but index 1 and 2.
        for (int32_t p = 0; p < count; ++p, ++index)
            DumpSpreadPage(db, spreads[i], p, PageLabel(db, DocAccess::GetSpreadPages(db, spreads[i])[p], index),
                           options, &out);
        DumpPasteboard(db, spreads[i], options, &out);
    }
    if (options.masters) {
        for (UID master : DocAccess::GetMasterSpreads(db)) {
            InterfacePtr<IMasterSpread> name = Query<IMasterSpread>(db, master);
            out += "master " + (name ? Utf8(name->GetFullName()) : std::string()) + "\n";
            const int32_t count = static_cast<int32_t>(DocAccess::GetSpreadPages(db, master).size());
            // Master pages are labelled by their place in the master spread, and the document's
            // page index does not count them.
            for (int32_t p = 0; p < count; ++p)
                DumpSpreadPage(db, master, p, "master page " + std::to_string(p), options, &out);
            DumpPasteboard(db, master, options, &out);
        }
    }
    return out;
}

}  // namespace docfixture
