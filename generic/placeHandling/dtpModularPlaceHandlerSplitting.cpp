// Which items of the object are done in the current column. For now the simplest rule: an
// item whose frame ends above the end of the free space, or that starts at the column top,
// stays where it is; everything else moves on whole. Nothing is split and no keep-with-next
// group is kept together yet.

#include "generic/placeHandling/dtpModularPlaceHandler.h"

#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpTemplateItem.h"

#include <algorithm>
#include <cmath>

DTP_LOG_AS_PART_OF("dtpModularPlaceHandler.cpp");

double dtpModularPlaceHandler::removeDoneItems(std::vector<dtpTemplateItem*>& items, double placeEnd, bool& splitFlag,
                                               bool fixedFirst, double minSplit) {
    splitFlag = false;
    std::vector<dtpTemplateItem*> split;
    std::vector<dtpTemplateItem*> done = getRemoveItems(items, placeEnd, split, fixedFirst, minSplit);
    dtpKARNLogicEvent::it()->completedMountItems(done, this);
    storeDoneItems(split, done);
    for (dtpTemplateItem* item : done) {
        items.erase(std::remove(items.begin(), items.end(), item), items.end());
        delete item;
    }
    return placeEnd;
}

std::vector<dtpTemplateItem*> dtpModularPlaceHandler::getRemoveItems(std::vector<dtpTemplateItem*>& items,
                                                                     double& placeEnd,
                                                                     std::vector<dtpTemplateItem*>& split,
                                                                     bool fixedFirst, double minSplit) {
    std::vector<dtpTemplateItem*> candidates = getRemoveCandidates(items, placeEnd, minSplit);
    const double columnTop = fPagePlaceData.columns.empty() ? 0 : fPagePlaceData.columns.front().top;
    std::vector<dtpTemplateItem*> done;
    double end = candidates.empty() ? placeEnd : candidates.front()->getTop(0);
    for (dtpTemplateItem* item : candidates) {
        const bool atColumnTop = std::abs(item->getTop(0) - columnTop) <= 0.001;
        if (dtpPageItem::significantlyGreater(item->getBottom(0), placeEnd) && !atColumnTop) continue;
        done.push_back(item);
        end = std::max(end, item->getBottom(0));
    }
    placeEnd = end;
    if (fixedFirst && done.empty() && split.empty()) return items;
    return done;
}

std::vector<dtpTemplateItem*> dtpModularPlaceHandler::getRemoveCandidates(std::vector<dtpTemplateItem*>& items,
                                                                          double& placeEnd, double minSplit) {
    std::vector<dtpTemplateItem*> candidates;
    for (dtpTemplateItem* item : items)
        if (item->getPageItem() != nullptr) candidates.push_back(item);
    return candidates;
}

void dtpModularPlaceHandler::adjustSplitPoint(const std::vector<dtpTemplateItem*>& items, double& splitPoint,
                                              bool minMode, double minSplit) {}

void dtpModularPlaceHandler::eraseItemsBelow(double y, std::vector<dtpTemplateItem*>& list) {
    std::erase_if(list, [y](const dtpTemplateItem* item) { return item->getTop(0) >= y - 0.0001; });
}

std::vector<dtpTemplateItem*> dtpModularPlaceHandler::getItemsToKeepTogether(const std::vector<dtpTemplateItem*>& list,
                                                                             std::size_t position) const {
    if (position >= list.size()) return {};
    return {list[position]};
}

void dtpModularPlaceHandler::storeDoneItems(const std::vector<dtpTemplateItem*>& split,
                                           const std::vector<dtpTemplateItem*>& done) {
    for (const dtpTemplateItem* item : done) fPagePlaceData.addToUsage(item->getPageItem());
}
