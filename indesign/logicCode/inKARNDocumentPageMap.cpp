#include "indesign/logicCode/inKARNDocumentPageMap.h"

#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/SpreadLayoutStamp.h"
#include "indesign/common/inKARNCompatUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// The kind under which the database keeps the map.
constexpr char kKeptPageMap = 0;

// A page of usual size reaches into a few cells; one reaching into more than kMostCells is
// looked at by every question instead.
constexpr double kCellSize = 512;
constexpr int64_t kMostCells = 4096;

int64_t cellKey(int64_t row, int64_t column) {
    return static_cast<int64_t>(static_cast<uint64_t>(row) << 32) ^ (column & 0xffffffff);
}

bool cellOf(double value, int64_t& cell) {
    if (!std::isfinite(value)) return false;
    const double at = std::floor(value / kCellSize);
    if (std::abs(at) > 1e9) return false;
    cell = static_cast<int64_t>(at);
    return true;
}

}  // namespace

std::shared_ptr<const inKARNDocumentPageMap> inKARNDocumentPageMap::of(const Database* database, UID document) {
    if (database == nullptr) return nullptr;
    return database->Derive<inKARNDocumentPageMap>(
        &kKeptPageMap, document.Get(), [database] { return SpreadLayout::PageLayoutStamp(database); },
        [database, document] {
            inKARNDocumentPageMap map;
            map.read(database, document);
            return map;
        });
}

void inKARNDocumentPageMap::read(const Database* database, UID document) {
    InterfacePtr<ISpreadList> spreadList = Query<ISpreadList>(database, document);
    int32_t first = 0;
    for (int32_t index = 0; spreadList && index < spreadList->GetSpreadCount(); ++index) {
        Spread entry;
        entry.spread = spreadList->GetNthSpreadUID(index);
        entry.firstPage = first;
        InterfacePtr<ISpread> spread = Query<ISpread>(database, entry.spread);
        if (!Query<IGeometry>(database, entry.spread)) {
            entry.missing = "nthSpreadGeom";
        } else if (!spread) {
            entry.missing = "theSpread";
        } else {
            entry.pageCount = spread->GetNumPages();
        }
        fSpreads.push_back(entry);
        first += entry.pageCount;
        fSpreadEnds.push_back(first);
        if (entry.missing != nullptr) break;
    }

    InterfacePtr<IPageList> pages = Query<IPageList>(database, document);
    fPageCount = pages ? pages->GetPageCount() : 0;
    fFirstWithoutGeometry = fPageCount;
    for (int32_t index = 0; index < fPageCount; ++index) {
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(database, pages->GetNthPageUID(index));
        if (!geometry) {
            fFirstWithoutGeometry = index;
            break;
        }
        PMRect bounds = geometry->GetPathBoundingBox();
        inKARNCompatUtils::InnerToPasteboard(geometry.get(), &bounds);
        fBounds.push_back(bounds);
    }
    indexBounds();
}

void inKARNDocumentPageMap::indexBounds() {
    for (int32_t index = 0; index < static_cast<int32_t>(fBounds.size()); ++index) {
        const PMRect& bounds = fBounds[static_cast<size_t>(index)];
        int64_t top = 0, bottom = 0, left = 0, right = 0;
        if (!cellOf(bounds.Top() - kTolerance, top) || !cellOf(bounds.Bottom() + kTolerance, bottom) ||
            !cellOf(bounds.Left() - kTolerance, left) || !cellOf(bounds.Right(), right) || bottom < top ||
            right < left || (bottom - top + 1) * (right - left + 1) > kMostCells) {
            fLarge.push_back(index);
            continue;
        }
        for (int64_t row = top; row <= bottom; ++row)
            for (int64_t column = left; column <= right; ++column) fCells[cellKey(row, column)].push_back(index);
    }
}

const inKARNDocumentPageMap::Spread* inKARNDocumentPageMap::spreadForPage(int32_t pageIndex) const {
    if (pageIndex < 0 || fSpreads.empty()) return nullptr;
    // The first spread whose pages reach past the index; a spread that lacks an interface
    // ends the list, so reaching it means the walk stops there.
    const auto found = std::upper_bound(fSpreadEnds.begin(), fSpreadEnds.end(), pageIndex);
    if (found != fSpreadEnds.end()) return &fSpreads[static_cast<size_t>(found - fSpreadEnds.begin())];
    return fSpreads.back().missing != nullptr ? &fSpreads.back() : nullptr;
}

int32_t inKARNDocumentPageMap::firstPageHolding(const dtpLocation& location) const {
    int32_t first = -1;
    const auto consider = [&](int32_t index) {
        if ((first < 0 || index < first) && holds(fBounds[static_cast<size_t>(index)], location)) first = index;
    };
    int64_t row = 0, column = 0;
    if (!cellOf(location.y, row) || !cellOf(location.x, column)) {
        for (int32_t index = 0; index < static_cast<int32_t>(fBounds.size()); ++index) consider(index);
        return first;
    }
    for (const int32_t index : fLarge) consider(index);
    if (const auto found = fCells.find(cellKey(row, column)); found != fCells.end())
        for (const int32_t index : found->second) consider(index);
    return first;
}

bool inKARNDocumentPageMap::holds(const PMRect& bounds, const dtpLocation& location) {
    return location.x >= bounds.Left() - kTolerance && location.x < bounds.Right() - kTolerance &&
           location.y >= bounds.Top() - kTolerance && location.y <= bounds.Bottom() + kTolerance;
}

void inKARNDocumentPageMap::nearer(const PMRect& bounds, const dtpLocation& location, int32_t index, int32_t& nearest,
                                   double& bestGap) {
    // Only one axis counts at a time.
    const double gaps[] = {bounds.Left() - location.x, location.x - bounds.Right(), bounds.Top() - location.y,
                           location.y - bounds.Bottom()};
    for (const double gap : gaps) {
        if (gap >= -kTolerance && (nearest < 0 || gap < bestGap - kTolerance)) {
            nearest = index;
            bestGap = gap;
        }
    }
}

void inKARNDocumentPageMap::nearestPage(const dtpLocation& location, int32_t end, int32_t& nearest,
                                        double& bestGap) const {
    const int32_t last = std::min<int32_t>(end, static_cast<int32_t>(fBounds.size()));
    for (int32_t index = 0; index < last; ++index) nearer(fBounds[static_cast<size_t>(index)], location, index, nearest, bestGap);
}
