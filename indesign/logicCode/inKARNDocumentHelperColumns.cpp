/*
 * Works out which columns a page has and which vertical ranges of them are taken, and also sets
 * columns, moves items and copies them to another document. The public column methods choose a
 * page, the private getColumnData fills in the page and its columns in pasteboard coordinates, and
 * getUsedSpace then adds the used ranges, which it can do only once the columns are there. It
 * gathers item edges through SpacedUsedCollector, sorts them and sweeps them into ranges. Changes
 * to a document are made by host commands, and the methods that run them stop at the first that
 * fails.
 */
#include "indesign/logicCode/inKARNDocumentHelper.h"

#include "generic/dtpLocation.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPagePlaceData.h"
#include "host/cmd/CmdUtils.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IColumns.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILayerList.h"
#include "host/doc/IMargins.h"
#include "host/doc/IPageList.h"
#include "host/doc/IPageSetupPrefs.h"
#include "host/doc/IPageUtils.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadLayer.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/ItemManipulator.h"
#include "host/doc/QueryUtils.h"
#include "host/session/Session.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNDocumentPageMap.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

DTP_LOG_AS_PART_OF("inKARNDocumentHelper.cpp");

namespace dtpDocumentNS {

// One edge of one item in one column; ordered by column, then y (the kind of edge takes no
// part in the order).
struct ColumnUsedData {
    // Index into the model's columns; getUsedSpace uses it to store the finished range in the
    // right one.
    int32_t column = 0;
    double y = 0;
    // True for an item's top edge, false for its bottom edge.
    bool start = false;

    // With the column compared first, the sweep in getUsedSpace meets one column after the other
    // and can do with a single counter. Each item adds a top and a bottom to a column, so the
    // counter is back at zero when the next column begins.
    friend bool operator<(const ColumnUsedData& a, const ColumnUsedData& b) {
        return a.column != b.column ? a.column < b.column : a.y < b.y;
    }
};

}  // namespace dtpDocumentNS

// Holds references only: the columns, the edge list and the excluded items must outlive the
// collector. The edges carry column indexes, so the columns must keep their order until the ranges
// are stored.
class inKARNDocumentHelper::SpacedUsedCollector : public ItemManipulator {
public:
    SpacedUsedCollector(const std::vector<dtpColumnData>& columns, std::vector<dtpDocumentNS::ColumnUsedData>& edges,
                        const std::vector<dtpPageItem*>& excluded)
        : fColumns(columns), fEdges(edges), fExcluded(excluded) {}

    bool ManipulateItem(IHierarchy* item) override;

private:
    // Compares the page item helpers, not the addresses of the dtpPageItem objects; null entries
    // in the list are passed over.
    bool isExcluded(const inKARNPageItemHelper& item) const {
        return std::any_of(fExcluded.begin(), fExcluded.end(), [&item](const dtpPageItem* excluded) {
            return excluded != nullptr && item.equals(excluded->getPageItemHelper());
        });
    }

    const std::vector<dtpColumnData>& fColumns;
    std::vector<dtpDocumentNS::ColumnUsedData>& fEdges;
    const std::vector<dtpPageItem*>& fExcluded;
};

namespace {

// Largest difference between two left edges that setColumns still takes as equal.
constexpr double kTolerance = 1e-8;
// Points either side of the columns within which the spread's items are looked at.
constexpr double kSpanMargin = 1;
// Used both for the test whether the trace is on and for the trace itself; the two must agree, or
// traceItems would test one category and write to another.
constexpr const char* kCategory = "inKARNDocumentHelper";

// The path's box is in the object's own coordinates. Brought to the pasteboard, pages and items
// can be compared with each other and with a location.
PMRect pasteboardBounds(const IGeometry* geometry) {
    PMRect bounds = geometry->GetPathBoundingBox();
    inKARNCompatUtils::InnerToPasteboard(geometry, &bounds);
    return bounds;
}

// The only spread among the item's ancestors; the invalid UID when there is none or more.
UID spreadOfItem(const IHierarchy* item) {
    const Database* database = GetDataBase(item);
    UID found = kInvalidUID;
    int count = 0;
    // The walk starts at the parent, so the item itself is not tested, and goes on to the top even
    // after a hit, since a second spread makes the answer invalid. It ends at an invalid parent or
    // at an ancestor without hierarchy.
    for (UID current = item->GetParentUID(); current.IsValid();) {
        if (Query<ISpread>(database, current)) {
            found = current;
            ++count;
        }
        InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(database, current);
        if (!hierarchy) break;
        current = hierarchy->GetParentUID();
    }
    return count == 1 ? found : kInvalidUID;
}

std::wstring joinUIDs(const UIDList& items) {
    std::wstring text;
    for (UID uid : items.GetUIDs()) {
        if (!text.empty()) text += L"; ";
        text += std::to_wstring(uid.Get());
    }
    return text;
}

// The spread that holds the document's page at the index, and the document; null when the
// index lies outside the pages or a link is missing (reported for the calling operation).
InterfacePtr<ISpread> querySpreadOfPage(const UIDRef& document, long pageIndex, const char* function,
                                        InterfacePtr<IDocument>& theDoc) {
    // The null reference is caught before the query and ends in the same assertion as a document
    // that cannot be had. The caller's document pointer is set here, so it can be filled even when
    // no spread is returned.
    theDoc = document.IsNull() ? InterfacePtr<IDocument>() : Query<IDocument>(document);
    if (!theDoc) {
        dtpAssert::method(__FILE__, __LINE__, function, "theDoc");
        return {};
    }
    InterfacePtr<IPageList> pages = QueryOn<IPageList>(theDoc.get());
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, function, "pageList");
        return {};
    }
    // An index outside the pages is an ordinary answer and is not asserted, unlike the missing
    // links around it.
    if (pageIndex < 0 || pageIndex >= pages->GetPageCount()) return {};
    InterfacePtr<IHierarchy> pageHier =
        Query<IHierarchy>(document.GetDataBase(), pages->GetNthPageUID(static_cast<int32_t>(pageIndex)));
    if (!pageHier) {
        dtpAssert::method(__FILE__, __LINE__, function, "pageHier");
        return {};
    }
    InterfacePtr<ISpread> spread = Query<ISpread>(document.GetDataBase(), pageHier->GetSpreadUID());
    if (!spread) dtpAssert::method(__FILE__, __LINE__, function, "spread");
    return spread;
}

// The UIDs are joined only when the trace is wanted.
void traceItems(const char* format, const UIDList& items) {
    if (!dtpLog::it().isOn(dtpLog::Debug, kCategory)) return;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, format, joinUIDs(items).c_str());
}

// Null for a null item, for an item without helper and for a helper of another kind, as a
// dynamic_cast of null gives null. Callers skip such items or give up on null.
inKARNPageItemHelper* hostHelper(const dtpPageItem* item) {
    return item != nullptr ? dynamic_cast<inKARNPageItemHelper*>(item->getPageItemHelper()) : nullptr;
}

// The destination spread layers that the source item is copied onto; false, the item left
// out, when it lies on no layer or a target layer cannot take it.
bool getDestLayer(const UIDRef& item, const ISpread* destSpread, const ILayerList* destLayers,
                  const UIDRef& destDocument, const std::map<std::wstring, std::set<std::wstring>>& layerMap,
                  std::vector<UID>& spreadLayers) {
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(item);
    if (!hierarchy) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "itemHier");
        return false;
    }
    const UID layerUID = hierarchy->GetSpreadLayerUID();
    if (!layerUID.IsValid()) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "Item isn't on a layer......\n");
        return false;
    }
    InterfacePtr<ISpreadLayer> srcSpreadLayer = Query<ISpreadLayer>(item.GetDataBase(), layerUID);
    if (!srcSpreadLayer) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "srcSpreadLayer");
        return false;
    }
    InterfacePtr<IDocumentLayer> srcLayer = Query<IDocumentLayer>(item.GetDataBase(), srcSpreadLayer->GetDocLayerUID());
    const std::wstring srcName = srcLayer ? inKARNStringUtils::toStdWstring(srcLayer->GetName(), false) : L"";

    std::set<std::wstring> targets;
    // With a map of Text to A and B, an item on Text goes to both. An item on Images, which the
    // map does not name, gets no target, and the answer is still true with no spread layers, so it
    // is copied nowhere. Only an entirely empty map keeps the item on the layer of its own name.
    if (const auto mapped = layerMap.find(srcName); mapped != layerMap.end()) {
        targets = mapped->second;
    } else if (layerMap.empty()) {
        targets.insert(srcName);
    }

    for (const std::wstring& target : targets) {
        UID layer = destLayers->FindLayer(inKARNStringUtils::toPMString(target));
        // A second lookup for a name the layer list does not know; the item is refused only when
        // this one finds nothing either.
        if (!layer.IsValid()) layer = inKARNLogicUtils::getLayerUID(destDocument, target, true);
        if (!layer.IsValid()) {
            dtpReportError::method(__FILE__, __LINE__, __func__, "Item layer \"%ls\" doesn't exist in the destination.\n",
                                   srcName.c_str());
            return false;
        }
        InterfacePtr<IDocumentLayer> destDocLayer = Query<IDocumentLayer>(destDocument.GetDataBase(), layer);
        if (!destDocLayer) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "destDocLayer");
            return false;
        }
        if (destDocLayer->IsLocked()) {
            dtpReportError::method(__FILE__, __LINE__, __func__, "Destination layer \"%ls\" is locked.\n",
                                   target.c_str());
            return false;
        }
        // A document layer has its own spread layer on each spread. The copy needs the one on the
        // destination page's spread, not the document layer itself.
        const UID destSpreadLayer = destSpread->GetSpreadLayerUID(layer);
        if (!destSpreadLayer.IsValid()) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "destSpreadLayer");
            return false;
        }
        // Earlier targets may already be in the list when a later one is refused.
        // copyToDestination then drops the whole list, so an item is copied to all its targets or
        // to none.
        spreadLayers.push_back(destSpreadLayer);
    }
    return true;
}

}  // namespace

// Adds the item's top and bottom edge to the columns it overlaps. The answer is true on every
// path, and an item that cannot be measured simply takes no space.
bool inKARNDocumentHelper::SpacedUsedCollector::ManipulateItem(IHierarchy* item) {
    if (item == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pItemHier");
        return true;
    }
    // Only items that carry this data interface count as used space; whatever else lies on the
    // spread is ignored.
    if (!InterfacePtr<IinKARNPageItemData>(item, IID_IINKARNPAGEITEMDATA)) return true;
    const inKARNPageItemHelper helper(GetUIDRef(item));
    if (isExcluded(helper)) return true;
    InterfacePtr<IGeometry> geometry = QueryOn<IGeometry>(item);
    if (!geometry) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "itemGeometry");
        return true;
    }
    const PMRect bounds = pasteboardBounds(geometry.get());
    // An item can count in several columns. With columns from 0 to 100 and from 110 to 210, an
    // item from 90 to 150 adds a pair of edges to both, while one that just fills the gap from 100
    // to 110 adds none. Its height is not compared with the column's, so edges may lie above or
    // below the column.
    for (size_t index = 0; index < fColumns.size(); ++index) {
        const dtpColumnData& column = fColumns[index];
        // Touching a column's side is no overlap; only the horizontal extent counts.
        if (bounds.Left() < column.right && column.left < bounds.Right()) {
            fEdges.push_back({static_cast<int32_t>(index), bounds.Top(), true});
            fEdges.push_back({static_cast<int32_t>(index), bounds.Bottom(), false});
        }
    }
    return true;
}

// The shared core of the public column methods. It appends to the model's columns without clearing
// them, so the model has to come in without any.
bool inKARNDocumentHelper::getColumnData(InterfacePtr<IGeometry>& page, const PMRect& pageRect,
                                         dtpPagePlaceData& model, long pageIndex) const {
    model.spreadIndex = getSpreadIndex(pageIndex);
    model.pageIndex = pageIndex;
    model.left = pageRect.Left();
    model.right = pageRect.Right();
    model.top = pageRect.Top();
    model.bottom = pageRect.Bottom();

    InterfacePtr<IPageUtils> pageUtils = QueryUtils<IPageUtils>();
    // Without the page utilities the page is treated as one without a side, which the branch below
    // counts as a left page.
    const int32_t side = pageUtils ? pageUtils->GetPageSide(GetUIDRef(page.get())) : IPageUtils::kUnisexPage;
    if (side == IPageUtils::kRightPage) {
        InterfacePtr<IDocument> theDoc = Query<IDocument>(fDocument);
        if (!theDoc) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "theDoc");
            return false;
        }
        InterfacePtr<IPageSetupPrefs> pagePrefs = Query<IPageSetupPrefs>(theDoc->GetDocWorkspace());
        if (!pagePrefs) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "pagePrefs");
            return false;
        }
        // Only the model's right edge moves out, by the right edge of the preferred page size: a
        // page from 0 to 600 with a preferred size of 600 gets 1200. The columns below are
        // computed from pageRect and are not affected.
        model.right += pagePrefs->GetPageSizePref().Right();
        model.leftPage = false;
    } else {
        model.leftPage = true;
    }

    InterfacePtr<IColumns> pageColumns = QueryOn<IColumns>(page.get());
    if (!pageColumns) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageColumns");
        return false;
    }
    InterfacePtr<IMargins> pageMargins = QueryOn<IMargins>(page.get());
    if (!pageMargins) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageMargins");
        return false;
    }
    PMReal marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    pageMargins->GetMargins(&marginLeft, &marginTop, &marginRight, &marginBottom);
    // The edges come in pairs of left and right, measured from the left margin. With the page at
    // 0, a margin of 36 and the edges 0, 250, 262 and 512, the columns run from 36 to 286 and from
    // 298 to 548. An odd edge at the end is left out.
    const std::vector<PMReal> edges = pageColumns->GetColumns();
    for (size_t pair = 0; pair + 1 < edges.size(); pair += 2) {
        dtpColumnData column;
        column.left = pageRect.Left() + marginLeft + edges[pair];
        column.right = pageRect.Left() + marginLeft + edges[pair + 1];
        column.top = pageRect.Top() + marginTop;
        column.bottom = pageRect.Bottom() - marginBottom;
        // Every check that can fail lies before this loop, so a page whose data fail leaves no
        // columns behind. The search by location relies on this when it goes on with another page
        // and the same model.
        model.columns.push_back(column);
    }
    // A page without columns is logged but is no failure: the page fields are filled and the
    // column list stays empty.
    if (edges.size() < 2)
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Page has no columns in getColumnData %d\n",
                             static_cast<int>(pageIndex));
    return true;
}

// Turns the items of the page's spread into used ranges per column. The columns must be in the
// model already; without any, no range is added and the answer is still true.
bool inKARNDocumentHelper::getUsedSpace(InterfacePtr<IGeometry>& page, UID, dtpPagePlaceData& model,
                                        const std::vector<dtpPageItem*>& excluded) const {
    const Database* database = GetDataBase(page.get());
    // The spread is found by two steps up the hierarchy, from the page to its spread layer and
    // from there to the spread; a missing step ends the call before the model is changed.
    InterfacePtr<IHierarchy> pageHier = QueryOn<IHierarchy>(page.get());
    if (!pageHier) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageHier");
        return false;
    }
    InterfacePtr<IHierarchy> spreadLayerHier = Query<IHierarchy>(database, pageHier->GetParentUID());
    if (!spreadLayerHier) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "spreadLayerHier");
        return false;
    }
    InterfacePtr<IHierarchy> spreadHier = Query<IHierarchy>(database, spreadLayerHier->GetParentUID());
    if (!spreadHier) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "spreadHier");
        return false;
    }
    InterfacePtr<ISpread> spread = QueryOn<ISpread>(spreadHier.get());
    if (!spread) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "spread");
        return false;
    }

    std::vector<dtpDocumentNS::ColumnUsedData> edges;
    SpacedUsedCollector collector(model.columns, edges, excluded);
    // Only items reaching across the columns count: the spread is asked for those, not
    // walked, as it may hold every page of the document. The span is widened a little so
    // that the collector, not the spread's rounding, decides at the edges.
    if (!model.columns.empty()) {
        // Taking both sides of each column into the minimum and the maximum makes the span
        // independent of the columns' order.
        double left = model.columns.front().left;
        double right = left;
        for (const dtpColumnData& column : model.columns) {
            left = std::min({left, column.left, column.right});
            right = std::max({right, column.left, column.right});
        }
        // Columns are in pasteboard coordinates, while the spread is asked in its own. The top and
        // bottom are there to make a full rectangle for the conversion; the query uses only left
        // and right.
        PMRect span(left, model.top, right, model.bottom);
        inKARNCompatUtils::PasteboardToInner(spread.get(), &span);
        UIDList candidates(const_cast<Database*>(database));
        spread->GetItemsAcross(span.Left() - kSpanMargin, span.Right() + kSpanMargin, &candidates);
        // The candidates are not limited in height, so an item above or below the page still
        // counts when it reaches across a column.
        for (UID uid : candidates.GetUIDs()) {
            InterfacePtr<IHierarchy> candidate = Query<IHierarchy>(database, uid);
            if (candidate) collector.ManipulateItem(candidate.get());
        }
    }
    std::sort(edges.begin(), edges.end());

    // Overlapping extents in a column merge into one range.
    int open = 0;
    double start = 0;
    // Counts how many items are open at the current height; a range begins when the count leaves
    // zero and ends when the last open item closes. Items from 10 to 40, 30 to 60 and 80 to 90
    // give the counts 1, 2, 1, 0, 1, 0 and the ranges 10 to 60 and 80 to 90.
    for (const dtpDocumentNS::ColumnUsedData& edge : edges) {
        if (edge.start) {
            if (open == 0) start = edge.y;
            ++open;
        } else if (open == 1) {
            // The range is stored as the items give it, not cut to the column's top and bottom.
            model.columns[static_cast<size_t>(edge.column)].usedRanges.push_back({start, edge.y});
            open = 0;
        } else {
            --open;
        }
    }
    return true;
}

// Leaves the used ranges out, so empty ranges in this model mean that nobody asked, not that the
// columns are free.
bool inKARNDocumentHelper::getBasicPagePlaceData(dtpPagePlaceData& model, int pageIndex) const {
    return getColumnData(model, pageIndex, false, {});
}

bool inKARNDocumentHelper::getColumnData(dtpPagePlaceData& model, int pageIndex, bool useFreeSpace,
                                         const std::vector<dtpPageItem*>& excluded) const {
    if (fDocument.IsNull()) return false;
    InterfacePtr<IPageList> pages = Query<IPageList>(fDocument);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return false;
    }
    // An index outside the pages is answered with false and without an assertion, so callers may
    // probe.
    if (pageIndex < 0 || pageIndex >= pages->GetPageCount()) return false;
    const UID pageUID = pages->GetNthPageUID(pageIndex);
    InterfacePtr<IGeometry> pageGeometry = Query<IGeometry>(fDocument.GetDataBase(), pageUID);
    if (!pageGeometry) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageGeometry");
        return false;
    }
    if (!getColumnData(pageGeometry, pasteboardBounds(pageGeometry.get()), model, pageIndex)) return false;
    model.pageIndex = pageIndex;
    // The order is fixed: getUsedSpace reads the columns that the call above has just filled in.
    return useFreeSpace ? getUsedSpace(pageGeometry, pageUID, model, excluded) : true;
}

bool inKARNDocumentHelper::getColumnData(dtpPagePlaceData& model, const dtpLocation& location,
                                         bool useFreeSpace) const {
    if (fDocument.IsNull()) return false;
    InterfacePtr<IPageList> pages = Query<IPageList>(fDocument);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return false;
    }
    Database* database = fDocument.GetDataBase();
    // The page's columns and, when asked, its used space; false when the core fails.
    const auto fillFrom = [&](InterfacePtr<IGeometry>& geometry, const PMRect& bounds, int32_t index, UID page,
                              bool& result) {
        // Two answers are kept apart. The return value says whether the page's columns could be
        // had, and false lets the search go on; the result says whether the used space could be
        // had too. A page with columns but without used space therefore ends the search with
        // false.
        if (!getColumnData(geometry, bounds, model, index)) return false;
        model.pageIndex = index;
        result = !useFreeSpace || getUsedSpace(geometry, page, model, {});
        return true;
    };
    const auto queryGeometry = [&](int32_t index) {
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(database, pages->GetNthPageUID(index));
        if (!geometry) dtpAssert::method(__FILE__, __LINE__, __func__, "pageGeometry");
        return geometry;
    };

    // The pages are looked at in order: the first that holds the location is taken, a page
    // without geometry ends the search, and a page whose data fail is passed over. The map
    // finds the first page that holds the location, so that the pages before it need not be
    // walked: none of them holds it and all have geometry.
    const std::shared_ptr<const inKARNDocumentPageMap> map = inKARNDocumentPageMap::of(database, fDocument.GetUID());
    // The map's indexes are used on the page list, so they are good only while both have the same
    // number of pages.
    if (!map || map->pageCount() != pages->GetPageCount()) return false;
    int32_t from = map->firstPageHolding(location);
    int32_t nearest = -1;
    double bestGap = 0;
    if (from >= 0) {
        InterfacePtr<IGeometry> pageGeometry = queryGeometry(from);
        if (!pageGeometry) return false;
        bool result = false;
        // This page holds the location, so its result is final whether the used space worked or
        // not.
        if (fillFrom(pageGeometry, map->pageBounds(from), from, pages->GetNthPageUID(from), result)) return result;
        // The page holds the location but its data failed, so the pages before it now compete for
        // the nearest one. If page 2 of 0 to 4 fails, 0 and 1 are compared here and the loop below
        // looks at 3 and 4; one of those that holds the location is still taken before any nearest
        // page.
        map->nearestPage(location, from, nearest, bestGap);
        ++from;
    } else if (map->firstPageWithoutGeometry() < map->pageCount()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageGeometry");
        return false;
    } else {
        map->nearestPage(location, map->pageCount(), nearest, bestGap);
        // The map has compared all the pages, so the loop below has nothing left to do.
        from = map->pageCount();
    }

    // Past a page whose data failed: the walk goes on as it always did.
    for (int32_t index = from; index < pages->GetPageCount(); ++index) {
        InterfacePtr<IGeometry> pageGeometry = queryGeometry(index);
        if (!pageGeometry) return false;
        const PMRect bounds = pasteboardBounds(pageGeometry.get());
        if (inKARNDocumentPageMap::holds(bounds, location)) {
            bool result = false;
            if (fillFrom(pageGeometry, bounds, index, pages->GetNthPageUID(index), result)) return result;
            // A page that holds the location but has no usable data is not offered as the nearest
            // one either.
            continue;
        }
        inKARNDocumentPageMap::nearer(bounds, location, index, nearest, bestGap);
    }
    // No page is left as a candidate, for instance when the document's only page holds the
    // location but its data failed.
    if (nearest < 0) return false;
    InterfacePtr<IGeometry> pageGeometry = queryGeometry(nearest);
    if (!pageGeometry) return false;
    bool result = false;
    // The last attempt: when the nearest page fails as well, the answer is false and the next
    // nearest is not tried.
    return fillFrom(pageGeometry, pasteboardBounds(pageGeometry.get()), nearest, pages->GetNthPageUID(nearest),
                    result) &&
           result;
}

// Replaces the model of one page by that of the page after it, so the model is input and output at
// once. Although const, the call may add a page to the document.
bool inKARNDocumentHelper::getNextColumnData(dtpPagePlaceData& model, bool useFreeSpace,
                                             const std::vector<dtpPageItem*>& excluded, bool& pageCreated) const {
    // A model without columns is taken as one that no column method has filled, so its page index
    // is not relied on.
    if (fDocument.IsNull() || model.columns.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Contract condition error with getNextColumnData, %d : %d\n",
                             fDocument.IsNull() ? 1 : 0, static_cast<int>(model.columns.size()));
        return false;
    }
    InterfacePtr<IPageList> pages = Query<IPageList>(fDocument);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return false;
    }
    // Has to be read before the model is reset in the next step. The reset is needed because the
    // core appends its columns, and it means that the old page's data are gone even when the call
    // fails later.
    const long next = model.pageIndex + 1;
    model = dtpPagePlaceData();
    int32_t count = pages->GetPageCount();
    // A page is added only directly after the last one. With 5 pages and a model of page 4, next
    // is 5, the new page makes the count 6 and the call goes on. When no page can be made, next is
    // not below the count and the answer is false.
    if (next == count && createPage()) {
        // Set only when a page was made and not cleared otherwise, so the caller has to start it
        // with false.
        pageCreated = true;
        count = pages->GetPageCount();
    }
    if (next >= count) return false;
    const UID pageUID = pages->GetNthPageUID(static_cast<int32_t>(next));
    InterfacePtr<IGeometry> pageGeometry = Query<IGeometry>(fDocument.GetDataBase(), pageUID);
    if (!pageGeometry) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageGeometry");
        return false;
    }
    if (!getColumnData(pageGeometry, pasteboardBounds(pageGeometry.get()), model, next)) return false;
    return useFreeSpace ? getUsedSpace(pageGeometry, pageUID, model, excluded) : true;
}

bool inKARNDocumentHelper::setColumns(long pageIndex, const dtpPagePlaceData& model) {
    if (model.columns.empty()) return false;
    InterfacePtr<IPageList> pages = Query<IPageList>(fDocument);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return false;
    }
    if (pageIndex < 0 || pageIndex >= pages->GetPageCount()) return false;
    const UIDRef page(fDocument.GetDataBase(), pages->GetNthPageUID(static_cast<int32_t>(pageIndex)));
    // The geometry is only tested for; its values are not used.
    if (!Query<IGeometry>(page)) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageGeometry");
        return false;
    }

    // Two columns with equal left edges are still columns side by side; from three on they
    // are bands one under the other.
    const std::vector<dtpColumnData>& columns = model.columns;
    // Only the first two left edges are compared; the other columns are taken to follow the same
    // layout.
    const bool horizontal = columns.size() >= 3 && std::abs(columns[0].left - columns[1].left) <= kTolerance;
    PageColumnsCmdData layout;
    layout.horizontal = horizontal;
    // Edges are given relative to the first column. Columns from 36 to 286 and from 298 to 548
    // become 0, 250, 262 and 512, the form in which getColumnData reads them back and adds the
    // margin. Bands from 50 to 150, 160 to 300 and 310 to 400 become 0, 100, 110, 250, 260 and
    // 350. The first column should be the leftmost or topmost, as any before it would get negative
    // edges.
    for (const dtpColumnData& column : columns) {
        if (horizontal) {
            layout.edges.push_back(column.top - columns.front().top);
            layout.edges.push_back(column.bottom - columns.front().top);
        } else {
            layout.edges.push_back(column.left - columns.front().left);
            layout.edges.push_back(column.right - columns.front().left);
        }
    }

    InterfacePtr<ICommand> setPageColumnsCmd(CmdUtils::CreateCommand(kSetPageColumnsCmdBoss));
    if (!setPageColumnsCmd) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setPageColumnsCmd");
        return false;
    }
    InterfacePtr<IPageColumnsCmdData> pageColumnsCmdData = QueryOn<IPageColumnsCmdData>(setPageColumnsCmd.get());
    if (!pageColumnsCmdData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageColumnsCmdData");
        return false;
    }
    pageColumnsCmdData->Set(layout);
    setPageColumnsCmd->SetItemList(UIDList(page));
    return inKARNLogicUtils::processCommand(setPageColumnsCmd);
}

// Brings the items to the spread of the page and then shifts them by the offset. The two steps are
// separate commands, and a failing shift does not take the change of spread back here.
bool inKARNDocumentHelper::moveItems(long pageIndex, double deltaY, double deltaX, const std::set<dtpPageItem*>& items) {
    if (items.empty()) return true;
    InterfacePtr<IDocument> theDoc;
    InterfacePtr<ISpread> spread = querySpreadOfPage(fDocument, pageIndex, __func__, theDoc);
    if (!spread) return false;
    Database* database = fDocument.GetDataBase();
    const UID pageSpread = GetUID(spread.get());

    // The set is ordered by address, so this is an arbitrary item, not the first on the page. It
    // must be an item of the host that lies on exactly one spread; otherwise nothing is moved.
    inKARNPageItemHelper* first = hostHelper(*items.begin());
    if (first == nullptr) return false;
    InterfacePtr<IHierarchy> pageItemHier = Query<IHierarchy>(first->getFrameUIDRef());
    if (!pageItemHier) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageItemHier");
        return false;
    }
    if (!spreadOfItem(pageItemHier.get()).IsValid()) return false;

    // The list has one database, taken from the first item, and the others are added by UID alone.
    // All the items must therefore belong to the same document.
    UIDList itemList(first->getFrameUIDRef().GetDataBase());
    // Every item that lies on another spread goes to the page's spread, not only when the
    // first one does: a later item left behind would be shifted on the wrong spread.
    bool onOtherSpread = false;
    for (const dtpPageItem* item : items) {
        inKARNPageItemHelper* helper = hostHelper(item);
        // Later items without a host helper are left out of the move, whereas such an item in
        // first place ends the call.
        if (helper == nullptr) continue;
        itemList.Append(helper->getFrameUIDRef().GetUID());
        if (InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(helper->getFrameUIDRef()); hierarchy) {
            const UID itemSpread = spreadOfItem(hierarchy.get());
            if (itemSpread.IsValid() && itemSpread != pageSpread) onOtherSpread = true;
        }
    }
    traceItems("before moveitems %ls\n", itemList);

    // One item elsewhere is enough to send the whole list through the command, including those
    // that are on the page's spread already.
    if (onOtherSpread) {
        InterfacePtr<ICommand> moveToSpreadCmd(CmdUtils::CreateCommand(kMoveToSpreadCmdBoss));
        if (!moveToSpreadCmd) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "moveToSpreadCmd");
            return false;
        }
        InterfacePtr<IUIDData> uidData = QueryOn<IUIDData>(moveToSpreadCmd.get());
        if (!uidData) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "uidData");
            return false;
        }
        uidData->Set(UIDRef(database, pageSpread));
        moveToSpreadCmd->SetItemList(itemList);
        if (!inKARNLogicUtils::processCommand(moveToSpreadCmd)) return false;
        traceItems("after move to spread %ls\n", moveToSpreadCmd->GetItemList());
    }

    // Tested after the change of spread, so a call without an offset can still bring items to
    // another spread.
    if (deltaX == 0 && deltaY == 0) return true;
    // This method takes the vertical offset first, the helper the horizontal one; the order
    // changes here.
    if (!inKARNPageItemHelper::moveItems(itemList, deltaX, deltaY, false)) return false;
    traceItems("afterTranslate %ls\n", itemList);
    return true;
}

// The page index belongs to the destination document. The source items are reached through their
// own references, so this adapter's document is not consulted.
bool inKARNDocumentHelper::copyToDestination(long pageIndex, double deltaY, double deltaX,
                                             const std::set<dtpPageItem*>& items, dtpDocumentHelper* destination,
                                             const std::map<std::wstring, std::set<std::wstring>>& layers,
                                             std::vector<dtpPageItem*>& copies) const {
    if (items.empty()) return true;
    // A null destination or one of another kind becomes the null reference, which
    // querySpreadOfPage asserts and answers with null.
    const auto* target = dynamic_cast<const inKARNDocumentHelper*>(destination);
    const UIDRef destDocument = target != nullptr ? target->fDocument : UIDRef::gNull;
    InterfacePtr<IDocument> theDoc;
    InterfacePtr<ISpread> spread = querySpreadOfPage(destDocument, pageIndex, __func__, theDoc);
    if (!spread) return false;
    Database* destDatabase = destDocument.GetDataBase();
    InterfacePtr<ILayerList> layerList = QueryOn<ILayerList>(theDoc.get());
    if (!layerList) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "layerList");
        return false;
    }
    Session* session = Session::Current();
    // Created once and shared by the copy commands of all the groups.
    InterfacePtr<IPMUnknown> handler(
        session != nullptr ? session->GetObjectModel().CreateObject(kDataExchangeHandlerClass, IID_IDATAEXCHANGEHANDLER)
                           : nullptr);
    if (!handler) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "dataExchangeHandler");
        return false;
    }

    // One copy per destination spread layer, so that items that share a layer keep their
    // stacking order there.
    std::map<UIDRef, UIDList> groups;
    for (const dtpPageItem* item : items) {
        inKARNPageItemHelper* helper = hostHelper(item);
        if (helper == nullptr) continue;
        const UIDRef source = helper->getFrameUIDRef();
        std::vector<UID> spreadLayers;
        // An item that no layer can take is left out while the others are still copied, so true
        // does not mean that every item has a copy. With two target layers an item is copied
        // twice.
        if (!getDestLayer(source, spread.get(), layerList.get(), destDocument, layers, spreadLayers)) continue;
        for (UID spreadLayer : spreadLayers) {
            // The first item of a group makes its list with that item's database; later ones add
            // only their UID, so the sources of a group must come from one document.
            auto [group, added] = groups.try_emplace(UIDRef(destDatabase, spreadLayer), source.GetDataBase());
            group->second.Append(source.GetUID());
        }
    }

    // The groups run in the order of their spread layer references, so the copies cannot be
    // matched to the items by position.
    for (const auto& [spreadLayer, group] : groups) {
        InterfacePtr<ICommand> copyCmd(CmdUtils::CreateCommand(kCopyCmdBoss));
        if (!copyCmd) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "copyCmd");
            return false;
        }
        InterfacePtr<ICopyCmdData> copyCmdData = QueryOn<ICopyCmdData>(copyCmd.get());
        if (!copyCmdData) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "copyCmdData");
            return false;
        }
        CopyCmdData copy;
        copy.items = group;
        copy.target = spreadLayer;
        // The offset is part of the copy command, so the copies are made in their final place and
        // need no move afterwards.
        copy.offset = PMPoint(deltaX, deltaY);
        copy.handler = handler;
        copyCmdData->Set(copy);
        // Ends the call at the first failing group. Copies of earlier groups stay in the
        // destination, and their page items are already in the caller's vector.
        if (!inKARNLogicUtils::processCommand(copyCmd)) return false;
        const UIDList& made = copyCmd->GetItemList();
        // After the run the command's item list names the copies, not the sources. Each page item
        // is released into the vector, and the caller has to delete it, also when a later group
        // fails.
        for (int32_t index = 0; index < made.Length(); ++index)
            copies.push_back(inKARNLogicUtils::createPageItem(made.GetRef(index)).release());
    }
    return true;
}
