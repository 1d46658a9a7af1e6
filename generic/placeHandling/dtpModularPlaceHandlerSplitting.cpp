// One pass of the modular placement in the current column: what is placed completely, what is
// cut at the end of the free space and what moves on with the rest. A keep-with-next group is
// decided as a whole; what stays becomes used space of the column.

#include "generic/placeHandling/dtpModularPlaceHandler.h"

#include "generic/dbInterface/dtpDiagnosticInfo.h"
#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpTemplateItem.h"
#include "generic/placeHandling/dtpAutopageMountSplitInfo.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

// Decides which mounted items are finished in a column whose free space ends at a given height,
// and drops them from the work list. removeDoneItems drives the pass: it saves the state, has the
// notes prepared, lets getRemoveItems sort the items into done and split, settles the notes,
// records the used space and then deletes what is done. getRemoveItems lowers the end when a group
// moves on, and eraseItemsBelow then takes back groups accepted earlier. A split item stays in the
// list. Notes, listeners and usage still read the done items, so deletion has to come after them.
DTP_LOG_AS_PART_OF("dtpModularPlaceHandler.cpp");

namespace {

constexpr const char* kCategory = "dtpModularPlaceHandler";
constexpr const char* kNotesCategory = "ContinuationNotes";
// Two positions this close are the same.
constexpr double kSamePosition = 0.001;

int count(std::size_t size) { return static_cast<int>(size); }

bool contains(const std::vector<dtpTemplateItem*>& list, const dtpTemplateItem* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// What becomes of a keep-together group that reaches below the end of the free space.
enum class GroupOutcome { Fits, MovesOn, SplitAttempt };

// Asked only for a movable group whose bottom is past placeEnd. With placeEnd 700, a splittable
// last item at 600 gives SplitAttempt. One at 720 away from the column top gives SplitAttempt too,
// and the caller then turns that into MovesOn because no room is left above the cut.
GroupOutcome outcomeBelowPlaceEnd(bool atColumnTop, bool lastCanSplit, double lastTop, double placeEnd) {
    // An unsplittable group at the column top would not fit any other column either.
    if (!lastCanSplit) return atColumnTop ? GroupOutcome::Fits : GroupOutcome::MovesOn;
    // Nothing of the last item would stay above the cut.
    if (atColumnTop && lastTop >= placeEnd) return GroupOutcome::Fits;
    return GroupOutcome::SplitAttempt;
}

// The smallest top over the page items of the items.
double topOf(const std::vector<dtpTemplateItem*>& items) {
    double top = 0;
    // The flag lets the first real top replace the starting 0; a plain minimum would stay at 0 for
    // all positive tops.
    bool first = true;
    for (const dtpTemplateItem* item : items) {
        if (item->getPageItem() == nullptr) continue;
        top = first ? item->getTop(0) : std::min(top, item->getTop(0));
        first = false;
    }
    return top;
}

// Destroys the frames of the notes the test picks and deletes their template items.
template <typename Pick>
void destroyNotes(std::vector<dtpTemplateItem*>& notes, Pick pick) {
    // The iterator advances only past notes that are kept, since erase already returns the next
    // one.
    for (auto note = notes.begin(); note != notes.end();) {
        if (!pick(*note)) {
            ++note;
            continue;
        }
        // The frame is reached through the template item, so it has to be destroyed before the
        // item is deleted.
        if (dtpPageItem* frame = (*note)->getPageItem()) frame->destroy();
        delete *note;
        note = notes.erase(note);
    }
}

// A note stays only on a layer where some item continues into the next column.
void destroyNotesOfFinishedLayers(std::vector<dtpTemplateItem*>& notes, const std::vector<dtpTemplateItem*>& items,
                                  const std::vector<dtpTemplateItem*>& done) {
    // Counts per layer the items with a frame and takes off those that are done. With three items
    // on a layer and two done, one continues and the note stays. A split item is not in done, so
    // it keeps its layer's notes alive.
    std::map<std::wstring, int> continuing;
    for (const dtpTemplateItem* item : items) {
        if (item->getPageItem() != nullptr) ++continuing[item->getPageItem()->getLayerName()];
    }
    for (const dtpTemplateItem* item : done) {
        if (item->getPageItem() != nullptr) --continuing[item->getPageItem()->getLayerName()];
    }
    destroyNotes(notes, [&continuing](const dtpTemplateItem* note) {
        if (note->getPageItem() == nullptr) return false;
        const auto found = continuing.find(note->getPageItem()->getLayerName());
        // The count can drop below zero, because a keep-together group may bring items into done
        // that the list does not hold.
        return found == continuing.end() || found->second <= 0;
    });
}

// With the notes aligned to the cut, they move so that their top meets the end of what stays.
void moveNotesToCut(dtpDocumentHelper* destination, long pageIndex, const std::vector<dtpTemplateItem*>& notes,
                    double notesTop, double placeEnd, const std::vector<dtpTemplateItem*>& split,
                    const std::vector<dtpTemplateItem*>& done) {
    // With a split the cut itself is the target. Otherwise a done item may reach lower than
    // placeEnd, as when a neighbour that moved on pulled the end up: with notesTop 700, placeEnd
    // 640 and a done bottom of 650, the notes move by -50.
    double target = placeEnd;
    if (split.empty()) {
        for (const dtpTemplateItem* item : done) {
            if (item->getPageItem() != nullptr) target = std::max(target, item->getBottom(0));
        }
    }
    if (target == notesTop || destination == nullptr) return;
    // A set, so a frame shared by two notes is handed over once; frames that cannot move are left
    // where they are.
    std::set<dtpPageItem*> movable;
    for (const dtpTemplateItem* note : notes) {
        if (note->getPageItem() != nullptr && note->getPageItem()->canMove()) movable.insert(note->getPageItem());
    }
    if (!movable.empty()) destination->moveItems(pageIndex, target - notesTop, 0, movable);
}

}  // namespace

// Takes the end of the free space and returns the height from which the placement goes on. Items
// that are done are deleted and leave the list, so pointers to them are invalid after the call.
// splitFlag becomes true only where notes apply and the content continues.
double dtpModularPlaceHandler::removeDoneItems(std::vector<dtpTemplateItem*>& items, double placeEnd, bool& splitFlag,
                                               bool fixedFirst, double minSplit) {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "mounting %ls, called with # items: %d (min split %f)\n",
                         fPlaceData->getObjectRef().objectID.c_str(), count(items.size()), minSplit);
    dtpDiagnosticInfo diagnostic(L"Remove done items");
    splitFlag = false;
    // Kept because getRemoveItems overwrites placeEnd with the end of what stays.
    const double freeSpaceEnd = placeEnd;
    double notesTop = placeEnd;
    // Notes mark a cut at the column's end; a column whose free space ends earlier is not cut,
    // unless a resplit raised the end to give the last part its room.
    const bool resplitting = fActiveMountSplitInfo != nullptr && fActiveMountSplitInfo->resplitting;
    // The column index is checked first, as the bottom is read from that column. The comparison is
    // exact, so placeEnd must be the unchanged column bottom to count as the column's end.
    const bool notesApply = fCurrentColumn < fPagePlaceData.columns.size() &&
                            (placeEnd == fPagePlaceData.columns[fCurrentColumn].bottom || resplitting);

    // Must come before getRemoveItems, which already cuts items while it decides.
    saveStateBeforeRemoveDoneItems(items);
    std::vector<dtpTemplateItem*> notes;
    if (notesApply) prepareContinuationNotes(placeEnd, items, notes, notesTop);

    std::vector<dtpTemplateItem*> split;
    std::vector<dtpTemplateItem*> done = getRemoveItems(items, placeEnd, split, fixedFirst, minSplit);
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "found %d itemsToDelete, %d split, from %d\n",
                         count(done.size()), count(split.size()), count(items.size()));

    if (notesApply) {
        // Some content stays and some goes on: a cut, or three of five items done. With all five
        // done, or none done and none split, nothing is divided at this end and the notes are
        // destroyed.
        const bool continues = !split.empty() || (!done.empty() && done.size() != items.size());
        if (continues) {
            splitFlag = true;
            if (notes.empty()) {
                dtpTraceFlow::method(__FILE__, __LINE__, __func__, kNotesCategory, "No before split notes found\n");
            } else {
                // The notes move before those of finished layers are destroyed. Both steps read
                // the frames of done items, which are still alive here.
                if (fPlaceData->continuationNotesPosition == 1)
                    moveNotesToCut(fTargetDocHelper, fPagePlaceData.pageIndex, notes, notesTop, placeEnd, split, done);
                destroyNotesOfFinishedLayers(notes, items, done);
                storeContinuationNotes(notes);
            }
        } else {
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kNotesCategory,
                                 "Deleting %d unnecessary continuation notes", count(notes.size()));
            destroyNotes(notes, [](const dtpTemplateItem*) { return true; });
        }
    }

    // The bottom is aligned only when the whole list is finished, not for a part that continues;
    // an empty list also passes this test.
    if (done.size() == items.size()) alignMountBottom(placeEnd, items);
    diagnostic.message(L"removing %d items from processing list since they are complete (%d split)",
                       count(done.size()), count(split.size()));
    // Listeners get the done items while the pointers are still valid.
    dtpKARNLogicEvent::it()->completedMountItems(done, this);
    storeDoneItems(split, done);

    // Only what the list holds is deleted, once.
    const std::set<dtpTemplateItem*> finished(done.begin(), done.end());
    for (auto item = items.begin(); item != items.end();) {
        if (finished.count(*item) == 0) {
            ++item;
            continue;
        }
        delete *item;
        item = items.erase(item);
    }
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "removeDoneItems - done with # items: %d\n",
                         count(items.size()));
    resplitRemainingMountItems(items, placeEnd);
    // What is left did not fit the free space down to its end; the next column is looked for
    // from there, not from where the items that moved on start, or the same pass would
    // repeat in the same column.
    if (!items.empty()) placeEnd = std::max(placeEnd, freeSpaceEnd);
    return placeEnd;
}

// Goes through the candidates group by group and returns the finished items. The items that were
// cut go to split, and placeEnd comes back as the end of what stays. Every later group is measured
// against the end as lowered by earlier ones, so the order of the candidates affects the result.
std::vector<dtpTemplateItem*> dtpModularPlaceHandler::getRemoveItems(std::vector<dtpTemplateItem*>& items,
                                                                     double& placeEnd,
                                                                     std::vector<dtpTemplateItem*>& split,
                                                                     bool fixedFirst, double minSplit) {
    const dtpPerformance::Item timing(dtpPerformance::FunctionState, "getRemoveItems", std::wstring());
    const std::vector<dtpTemplateItem*> candidates = getRemoveCandidates(items, placeEnd, minSplit);
    std::vector<dtpTemplateItem*> done;
    std::set<dtpTemplateItem*> handled;
    // Starting at the first candidate's top means that the end grows only with what is accepted.
    double end = candidates.empty() ? placeEnd : candidates.front()->getTop(0);
    const double columnTop = fPagePlaceData.columns.empty() ? fPagePlaceData.top : fPagePlaceData.columns.front().top;

    for (std::size_t index = 0; index < candidates.size(); ++index) {
        dtpTemplateItem* candidate = candidates[index];
        // A group is decided once, through the first of its members met here. The handled set also
        // covers groups that moved on, which are in neither result list.
        if (contains(done, candidate) || contains(split, candidate) || handled.count(candidate) != 0) continue;
        const std::vector<dtpTemplateItem*> group = getItemsToKeepTogether(candidates, index);
        if (group.empty()) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Keep next item list is empty - should never happen");
            continue;
        }
        handled.insert(group.begin(), group.end());

        const double groupTop = group.front()->getTop(0);
        dtpTemplateItem* last = group.back();
        double bottom = group.front()->getBottom(0);
        // One member that is fixed or has no page item holds the whole group in place, even if it
        // reaches past the end.
        bool allMovable = true;
        for (const dtpTemplateItem* member : group) {
            bottom = std::max(bottom, member->getBottom(0));
            allMovable = allMovable && member->getPageItem() != nullptr && member->getPageItem()->canMove();
        }
        const double lastTop = last->getTop(0);
        const bool lastCanSplit = last->canSplit(nullptr, true);
        const bool atColumnTop = std::fabs(groupTop - columnTop) <= kSamePosition;
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory,
                             "candidate %d info canMove %d, pPlaceEnd: %f, b: %f, topOfColumn %d, lastCanSplit: %d, "
                             "lastTop: %f\n",
                             count(index), allMovable, placeEnd, bottom, atColumnTop, lastCanSplit, lastTop);

        GroupOutcome outcome = GroupOutcome::Fits;
        if (allMovable && dtpPageItem::significantlyGreater(bottom, placeEnd))
            outcome = outcomeBelowPlaceEnd(atColumnTop, lastCanSplit, lastTop, placeEnd);
        if (outcome == GroupOutcome::SplitAttempt) {
            // A cut needs a noticeable piece of the last item above the end. With placeEnd 700, a
            // last item starting at 600 is tried, while one starting at 700 sends the group on.
            if (!dtpPageItem::significantlyGreater(placeEnd, lastTop)) {
                outcome = GroupOutcome::MovesOn;
            } else {
                const bool cut = last->split(placeEnd) != nullptr;
                // A group that cannot be cut at the column top would not fit any other column.
                if (!cut && !atColumnTop) {
                    outcome = GroupOutcome::MovesOn;
                } else {
                    end = placeEnd;
                    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory,
                                         "candidate %d splits & fits pPlaceEnd %d items added, %f bottom %f\n",
                                         count(index), count(group.size()), placeEnd, bottom);
                    // After a cut the last member goes to split instead of done, so it survives
                    // the deletion and carries the remainder on. An uncuttable group at the column
                    // top is done in full, with the end still set to placeEnd.
                    done.insert(done.end(), group.begin(), cut ? group.end() - 1 : group.end());
                    if (cut) split.push_back(last);
                    continue;
                }
            }
        }
        if (outcome == GroupOutcome::MovesOn) {
            // The moving group's top becomes the new end for all that follows. If a group from 500
            // to 720 moves on, the end falls from 700 to 500, an accepted neighbour starting at
            // 520 is taken back, and a later movable group reaching 510 no longer fits.
            placeEnd = groupTop;
            eraseItemsBelow(placeEnd, done);
            end = groupTop;
            continue;
        }
        if (bottom > end) {
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "candidate fits reset placeEnd from %f to %f\n",
                                 end, bottom);
            end = bottom;
        }
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory,
                             "candidate %d fits pPlaceEnd %d items added, %f bottom %f\n", count(index),
                             count(group.size()), placeEnd, bottom);
        done.insert(done.end(), group.begin(), group.end());
    }
    placeEnd = end;

    // With a fixed first item and nothing done or split, the whole list counts as done, including
    // items that were no candidates, so the caller finishes instead of moving it on.
    if (fixedFirst && done.empty()) return split.empty() ? items : done;
    return done;
}

// Takes groups starting at or below y out of the list without deleting the items; they remain in
// the caller's work list.
void dtpModularPlaceHandler::eraseItemsBelow(double y, std::vector<dtpTemplateItem*>& list) {
    const dtpPerformance::Item timing(dtpPerformance::FunctionState, "eraseItemsBelow", std::wstring());
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "pLocation %f checking %d items\n", y,
                         count(list.size()));
    // The small tolerance treats a top of 499.99995 as lying at 500, so rounding does not keep
    // such an item.
    const double limit = y - 0.0001;
    std::set<dtpTemplateItem*> erased;
    for (std::size_t index = 0; index < list.size();) {
        if (erased.count(list[index]) != 0) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        const std::vector<dtpTemplateItem*> group = getItemsToKeepTogether(list, index);
        // The group's highest top decides, so a group that starts above the limit stays whole even
        // if some members lie below it.
        if (group.empty() || topOf(group) < limit) {
            ++index;
            continue;
        }
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "Remove item %d, keep-next size %d, t: %f\n",
                             count(index), count(group.size()), topOf(group));
        for (dtpTemplateItem* member : group) {
            // The other members are only noted and leave when the loop reaches them, which keeps
            // the current index valid.
            if (member != list[index]) erased.insert(member);
        }
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

// Collects the chains of an item, then the chains of all it has found, until a round adds nothing.
// If A brings in B and B brings in C, all three are returned. The result may hold items that are
// not in the list, and it is empty for a position past its end.
std::vector<dtpTemplateItem*> dtpModularPlaceHandler::getItemsToKeepTogether(const std::vector<dtpTemplateItem*>& list,
                                                                             std::size_t position) const {
    dtpDiagnosticInfo diagnostic(L"Get items to keep together");
    std::set<dtpTemplateItem*> together;
    const auto addChainOf = [&together](dtpTemplateItem* item) {
        std::vector<dtpTemplateItem*> chain;
        item->getItemsToKeepTogether(chain);
        together.insert(chain.begin(), chain.end());
    };
    if (position < list.size()) addChainOf(list[position]);
    for (;;) {
        const std::size_t before = together.size();
        // Runs over a copy because addChainOf inserts into the set. It stops at the first growth,
        // and the outer loop then starts another round.
        for (dtpTemplateItem* member : std::vector<dtpTemplateItem*>(together.begin(), together.end())) {
            addChainOf(member);
            if (together.size() != before) break;
        }
        for (std::size_t index = position; index < list.size(); ++index) {
            if (list[index]->getPageItem() != nullptr && together.count(list[index]) != 0) addChainOf(list[index]);
        }
        if (together.size() == before) break;
        diagnostic.message(L"repeating keep-next loop, so far found %d items to keep together", count(together.size()));
    }
    std::vector<dtpTemplateItem*> group(together.begin(), together.end());
    // The set is ordered by pointer value. Callers take the front as the group's top and the back
    // as the member to cut, so the position order is essential.
    std::sort(group.begin(), group.end(), dtpTemplateItem::topLeftCompare);
    diagnostic.message(L"found %d items to keep together", count(group.size()));
    return group;
}

// Has to run before the done items are deleted, as their page items are read here.
void dtpModularPlaceHandler::storeDoneItems(const std::vector<dtpTemplateItem*>& split,
                                            const std::vector<dtpTemplateItem*>& done) {
    AutopageMountSplitInfo* info = fActiveMountSplitInfo;
    // A pass that placed nothing marks the latest part record as empty, except during a resplit.
    if (info != nullptr && !info->resplitting && !info->partMountRecords.empty() && split.empty() && done.empty())
        info->partMountRecords.back()->empty = true;
    for (const dtpTemplateItem* item : split) {
        const std::vector<dtpTemplateItem*> parts = item->getSplitParts();
        // Only the last part is added, as an item can have several parts by now.
        if (!parts.empty()) fPagePlaceData.addToUsage(parts.back()->getPageItem());
    }
    for (const dtpTemplateItem* item : done) fPagePlaceData.addToUsage(item->getPageItem());
}
