// The update of a template section from the server: the section's last part fetches the
// objects the parent now references through the data source, updates in place the parts whose
// object is still among them, hands the other objects to the parts left over, appends copies
// of itself for the objects still left and deletes the parts nobody references any more.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemGeometry.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"

#include <algorithm>
#include <memory>
#include <vector>

DTP_LOG_AS_PART_OF("dtpPageItem.cpp");

namespace {

using Parts = std::vector<std::unique_ptr<dtpPageItem>>;

std::vector<dtpPageItem*> viewOf(const Parts& parts) {
    std::vector<dtpPageItem*> view;
    view.reserve(parts.size());
    for (const std::unique_ptr<dtpPageItem>& part : parts) view.push_back(part.get());
    return view;
}

// Sorted into reading order and tiled again, page by page, as the section item's binding says.
void retile(dtpPageItem& section, Parts& parts) {
    std::stable_sort(parts.begin(), parts.end(),
                     [](const std::unique_ptr<dtpPageItem>& a, const std::unique_ptr<dtpPageItem>& b) {
                         return topLeftCompare(a.get(), b.get());
                     });
    section.reflowItems(viewOf(parts));
}

void countSection() {
    dtpUpdateCounts::it()->incrementCount(dtpUpdateCounts::TemplateSections);
}

// Whatever filling a part writes counts as that part's one change.
void replaceUncounted(dtpPageItem& part, const dtpObjectDetail& object) {
    // The flag mutes the counts made inside replaceContents; it must be down again before
    // countSection, or that one change would go uncounted.
    dtpUpdateCounts::it()->fSuppressCount = true;
    part.replaceContents(object);
    dtpUpdateCounts::it()->fSuppressCount = false;
    countSection();
}

// The frames anchored in or grouped under the part, brought up to date as the document's pass
// would.
void updateChildItems(const dtpPageItem& part, const dtpUpdateOptions& options) {
    // The filter is declared before the iterator, which keeps a reference to it, so that it is
    // destroyed after it.
    const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, true, true, false, true, false, false, false);
    const std::unique_ptr<dtpPageItemIterator> children = dtpPageFactory::createChildIterator(filter, &part);
    if (children) dtpDocument::updateIteratorItems(*children, options);
}

}  // namespace

// Only the section's last part acts, so the section is updated once. Both lists shrink on the way:
// updatePageItems takes out what already matches, updateReplaceItems pairs off the rest, and what
// remains means copies to add or parts to remove. With parts A, B, A and objects A, C and no
// force, the first A stays, B is filled with C and the second A is destroyed.
bool dtpPageItem::updateSection(const dtpUpdateOptions& options) {
    if (!lastPartInSection()) return true;
    const dtpKARNPlaceDataHolder place = getPlaceDataHolder();
    if (!options.isObjectIncluded(place.mountObject)) return true;

    const dtpKARNPageItemDataHolder data = getKARNPageItemData();
    Parts parts = findAllSectionParts(true);
    const double gap = data.gap;
    const bool across = data.tileAcross;
    const bool forced = options.fForced;
    if (forced) retile(*this, parts);

    std::vector<dtpObjectDetail> objects = dtpObjectRetrievalInterface::it()->getRefObjects(
        data.getContextID(), data.getWorkspaceID(), data.parentObject, data.getMasterVersionObjectID(),
        data.attribID.sourceRef, place.plannedPageID);
    // Noted now because the steps below can empty the list even when objects were found.
    const bool noneReferenced = objects.empty();

    double x = 0;
    double y = 0;
    double extent = 0;
    // Measured before a part is filled, since new contents can change the sizes that this end
    // position rests on.
    calcOldPosition(viewOf(parts), across, x, y, extent);
    if (across) {
        x += gap;
    } else {
        y += gap;
    }
    extent += gap;

    if (!forced) updatePageItems(parts, objects, options);
    updateReplaceItems(parts, objects);
    if (!objects.empty()) {
        updateAddItems(x, y, extent, objects, forced);
        if (forced) {
            // The parts list is empty by now and never held the copies, so the section is searched
            // again.
            Parts all = findAllSectionParts(true);
            retile(*this, all);
        }
    }
    if (forced) {
        // updateReplaceItems ends with at least one list empty, so this counts each part left
        // over: 5 parts and 3 objects give 2. The loop below counts only when not forced.
        for (std::size_t left = parts.size(); left > objects.size(); --left) countSection();
    }

    for (std::unique_ptr<dtpPageItem>& part : parts) {
        // When no object was found, this item is emptied instead of destroyed, so the section
        // keeps one part. Otherwise it can go like the others, because another part holds an
        // object.
        const bool self = !part->getPageItemHelper() || equals(part.get());
        if (noneReferenced && self) {
            part->replaceContents(dtpObjectDetail());
        } else {
            part->destroy();
        }
        part.reset();
        if (!forced) countSection();
    }
    return true;
}

void dtpPageItem::updatePageItems(Parts& parts, std::vector<dtpObjectDetail>& objects,
                                  const dtpUpdateOptions& options) {
    for (auto part = parts.begin(); part != parts.end();) {
        // Clearing the objects keeps the later steps from filling or adding parts, and taking each
        // part out of the list keeps it from being destroyed; only the child items are updated.
        if (options.fDontUpdateValue) {
            objects.clear();
            updateChildItems(**part, options);
            part = parts.erase(part);
            continue;
        }
        const dtpKARNObjectRef own = (*part)->getKARNPageItemData().object;
        bool matched = false;
        // The scan goes on after a match, so an object listed twice is used up whole and adds no
        // copy. A second part with the same object then finds none and stays for reuse or removal.
        for (auto object = objects.begin(); object != objects.end();) {
            if (!(object->object == own)) {
                ++object;
                continue;
            }
            updateChildItems(**part, options);
            object = objects.erase(object);
            matched = true;
        }
        part = matched ? parts.erase(part) : std::next(part);
    }
}

void dtpPageItem::updateReplaceItems(Parts& parts, std::vector<dtpObjectDetail>& objects) {
    while (!parts.empty() && !objects.empty()) {
        replaceUncounted(*parts.front(), objects.front());
        parts.erase(parts.begin());
        objects.erase(objects.begin());
    }
}

// Each copy is filled, then measured, then moved, because its filled size decides whether it still
// fits the line. Tiling across with left 0, gap 10 and maxDistance 300, a copy 100 wide at x 210
// and extent 210 would reach 310, so it starts a new line at x 0; extent becomes 110 with the gap,
// and the next copy is due at x 110.
void dtpPageItem::updateAddItems(double x, double y, double extent, const std::vector<dtpObjectDetail>& objects,
                                 bool fromPosition) {
    if (!fHelper) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "updateAddItems has invalid page item helper");
        return;
    }
    const dtpKARNPageItemDataHolder data = getKARNPageItemData();
    const double gap = data.gap;
    const double maxDistance = data.maxDistance;
    const bool across = data.tileAcross;

    double left = x;
    double top = y;
    double right = x;
    double bottom = y;
    if (!fromPosition) getLocation(left, top, right, bottom, true, false);

    for (const dtpObjectDetail& object : objects) {
        std::unique_ptr<dtpPageItem> copy = fHelper->duplicate();
        if (!copy) continue;
        replaceUncounted(*copy, object);

        double l = 0;
        double t = 0;
        double r = 0;
        double b = 0;
        copy->getLocation(l, t, r, b, false, false);
        const double size = across ? r - l : b - t;
        // A maxDistance of 0 or less never wraps. A copy too large for a whole line stays where it
        // is if it already stands at the line's start.
        if (maxDistance > 0 && extent + size > maxDistance) {
            if (across && x != left) {
                x = left;
                y = bottom + gap;
            } else if (!across && y != top) {
                x = right + gap;
                y = top;
            }
            extent = size;
        } else {
            extent += size;
        }

        copy->move(x - l, y - t);
        copy->getLocation(l, t, r, b, false, false);
        extent += gap;
        if (across) {
            x = r + gap;
        } else {
            y = b + gap;
        }
        bottom = std::max(bottom, b);
        right = std::max(right, r);
    }
}
