#pragma once

// One position placed while the columns of a page are balanced: the box the placed items
// cover, which page items they are, where the position stands in a run of split parts, and
// what the request was placing when the record was made. The pagination builds one per
// mounted object or split part and reads back its column (from x), its parts and its object.

#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPlaceData.h"

#include <set>
#include <string>

struct dtpPlaceData::PlacePositionData {
    PlacePositionData() = default;
    // The box from its four edges; section, object, mount object and mount source are the
    // request's as it stands. The page items are filled in afterwards.
    PlacePositionData(double left, double top, double right, double bottom, int partNumber, bool continuation,
                      bool continuable, const dtpPlaceData& request)
        : x(left),
          top(top),
          width(right - left),
          bottom(bottom),
          partNumber(partNumber),
          continuation(continuation),
          continuable(continuable),
          sectionObjectID(request.sectionObjectID),
          object(request.getObjectRef()),
          mountObject(request.autopageMountObject),
          mountSource(request.mountSource) {}

    // Points, pasteboard coordinates.
    double x = 0;
    double top = 0;
    double width = 0;
    double bottom = 0;
    std::set<dtpPageItemIDData> pageItems;
    // 0 for a completed mount; for a split part, one more than the part before it.
    int partNumber = 0;
    // The position continues an item of an earlier one.
    bool continuation = false;
    // A later position may continue this one.
    bool continuable = false;
    std::wstring sectionObjectID;
    dtpKARNObjectRef object;
    dtpKARNObjectRef mountObject;
    std::wstring mountSource;
};
