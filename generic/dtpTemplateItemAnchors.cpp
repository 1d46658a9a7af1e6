// The layout rules of a template item: the anchors it finds among its siblings before the
// template is filled, the moves that keep its distances to them afterwards, and the split of
// a frame that must go on in another column or page.

#include "generic/dtpTemplateItem.h"

#include "generic/dbInterface/dtpDiagnosticInfo.h"
#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"

#include <algorithm>
#include <cmath>
#include <string>

// Works in two phases joined by the stored bounds and the anchor fields. Before filling,
// locateAnchorItems compares stored bounds down the tree and records anchors, distances and
// keep-with-next items; after filling, adjust measures the current extents and moves each frame
// until the recorded distances hold again. Anchors are plain pointers to other nodes, so
// fixDeletedAnchor and updateAfterMove prune them when frames vanish or nodes move away. A split
// leaves the node standing for the remainder, so references held by other nodes then follow that
// part.
DTP_LOG_AS_PART_OF("dtpTemplateItem.cpp");

namespace {

constexpr const char* kCategory = "dtpTemplateItem";
// A frame left within this of its place on both axes is not moved.
constexpr double kMoveTolerance = 0.0001;

// Whether the list, or the children of its nodes, holds the node. A node that left the list
// may be deleted already (placed items are), so only its address is compared.
bool isInItemList(const std::vector<dtpTemplateItem*>& list, const dtpTemplateItem* node) {
    // The search goes down through children because a child's anchors are its own siblings, which
    // a list of outer nodes holds only indirectly. A null node is not found, as null entries are
    // skipped first.
    for (const dtpTemplateItem* listed : list) {
        if (listed == nullptr) continue;
        if (listed == node) return true;
        if (isInItemList(listed->getChildren(), node)) return true;
    }
    return false;
}

bool overlapsHorizontally(const dtpTemplateItem& a, const dtpTemplateItem& b) {
    // Touching edges count as overlap: 0 to 100 and 100 to 200 share a band, 0 to 100 and 101 to
    // 200 do not.
    return !(a.getStoredRight() < b.getStoredLeft() || b.getStoredRight() < a.getStoredLeft());
}

bool hasFrame(const dtpTemplateItem* node) {
    return node != nullptr && node->getPageItem() != nullptr;
}

}  // namespace

void dtpTemplateItem::locateAnchorItems(const std::vector<dtpTemplateItem*>& siblings) {
    locateTopAnchorItem(siblings);
    locateHorizAnchorItem(siblings);
    const std::vector<dtpTemplateItem*> children = getChildren();
    // The children are handed their own list, so they find top anchors only inside the same
    // parent, never among this node's siblings.
    for (dtpTemplateItem* child : children) child->locateAnchorItems(children);
}

bool dtpTemplateItem::sharesVersionWith(const dtpTemplateItem& other) const {
    if (!fPageItem || !other.fPageItem) return false;
    // A frame with an empty version set shares with nothing, not even with another empty set.
    const std::set<std::wstring>& own = fPageItem->getKARNPageItemData().versionSet;
    for (const std::wstring& version : other.fPageItem->getKARNPageItemData().versionSet) {
        if (own.count(version) != 0) return true;
    }
    return false;
}

// Siblings above (or beside) the frame are anchor candidates: those wholly above for its top
// to follow their bottom, those it overlaps for its top to follow their top; the nearest
// decides the kind and the distance. Siblings below are kept with it when it is kept with
// the next, the highest of each horizontal band.
void dtpTemplateItem::locateTopAnchorItem(const std::vector<dtpTemplateItem*>& siblings) {
    // Both sets are filled side by side because the kind is settled only once the nearest sibling
    // is known; the set of the other kind is then dropped.
    std::set<dtpTemplateItem*> topCandidates;
    std::set<dtpTemplateItem*> bottomCandidates;
    if (fPageItem) {
        const dtpKARNPageItemDataHolder& data = fPageItem->getKARNPageItemData();
        const bool keepNext = data.keepWithNext;
        const bool alignBottom = data.alignMountBottom;
        bool first = true;
        for (dtpTemplateItem* sibling : siblings) {
            if (sibling == nullptr || sibling == this || !overlapsHorizontally(*sibling, *this)) continue;
            // A frame aligned to the mount bottom accepts only siblings that share a version with
            // it; a sibling above that shares none is passed over and is not taken for a
            // keep-with-next item either.
            if (fTop >= sibling->fTop && (!alignBottom || sharesVersionWith(*sibling))) {
                // With this top at 100, a sibling from 10 to 40 gives gap 60 and top-to-bottom. A
                // later one from 50 to 120 gives gap -20, so its rise of 50 is compared instead;
                // being less than 60, it turns the kind into top-to-top at distance 50.
                const double gap = fTop - sibling->fBottom;
                if (gap >= 0.0) {
                    bottomCandidates.insert(sibling);
                    if (first || gap < fTopAnchorDistance) {
                        fTopAnchorKind = kTopToBottom;
                        fTopAnchorDistance = gap;
                    }
                } else {
                    const double rise = fTop - sibling->fTop;
                    if (dtpPageItem::significantlyGreater(fTop, sibling->fTop)) {
                        topCandidates.insert(sibling);
                        if (first || rise < fTopAnchorDistance) {
                            fTopAnchorKind = kTopToTop;
                            fTopAnchorDistance = rise;
                        }
                    }
                }
                first = false;
            } else if (sibling->fTop > fTop) {
                // This relies on the siblings being sorted by top: once one starts lower, so do
                // the rest, and without keep-with-next there is nothing left to collect.
                if (!keepNext) break;
                if (!sibling->fPageItem || sibling->fPageItem->getLayerName() != fPageItem->getLayerName()) continue;
                // The list order makes the first sibling of a band its highest. With 0 to 100
                // already kept, one at 50 to 150 is skipped and one at 120 to 200 is added.
                const bool bandTaken =
                    std::any_of(fKeepNextItems.begin(), fKeepNextItems.end(), [sibling](const dtpTemplateItem* kept) {
                        return kept != nullptr && overlapsHorizontally(*sibling, *kept);
                    });
                if (!bandTaken) fKeepNextItems.push_back(sibling);
            }
        }
        if (!fKeepNextItems.empty()) checkKeepNextItems();
        if (keepNext) {
            dtpTraceFlow::method(__FILE__, __LINE__, "locateTopAnchorItem", kCategory,
                                 "item at l: %f, t: %f, has %d keep items\n", fLeft, fTop,
                                 static_cast<int>(fKeepNextItems.size()));
        }
    }
    if (fTopAnchorKind == kTopToTop) {
        // The whole candidate set becomes the anchors, not just the nearest sibling, so a farther
        // one that grows past the others during filling can still push this frame down.
        fTopAnchors = topCandidates;
        dtpTraceFlow::method(__FILE__, __LINE__, "locateTopAnchorItem", kCategory,
                             "item at l: %f, t: %f, TOP-TO-TOP anchored to %d items\n", fLeft, fTop,
                             static_cast<int>(fTopAnchors.size()));
    } else if (fTopAnchorKind == kTopToBottom) {
        fTopAnchors = bottomCandidates;
        dtpTraceFlow::method(__FILE__, __LINE__, "locateTopAnchorItem", kCategory,
                             "item at l: %f, t: %f, TOP-TO-BOTTOM anchored to %d items\n", fLeft, fTop,
                             static_cast<int>(fTopAnchors.size()));
    }
}

void dtpTemplateItem::checkKeepNextItems() {
    dtpDiagnosticInfo diagnostic(L"Check Keep Next Items");
    for (auto kept = fKeepNextItems.begin(); kept != fKeepNextItems.end();) {
        // An item is dropped if it is this node or if its own chain leads back here. Keeping the
        // lists free of loops is what lets the recursive walks over them end.
        if (hasFrame(*kept) && (*kept == this || (*kept)->keepItemsReferences(this))) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "setKeepNext - loop detected, set ignored");
            kept = fKeepNextItems.erase(kept);
        } else {
            ++kept;
        }
    }
}

bool dtpTemplateItem::keepItemsReferences(const dtpTemplateItem* target) const {
    // A kept node without a frame ends the chain there, so whatever lies behind it does not count
    // as reached. There is no record of visited nodes; the walk depends on loop-free lists.
    return std::any_of(fKeepNextItems.begin(), fKeepNextItems.end(), [target](const dtpTemplateItem* kept) {
        return hasFrame(kept) && (kept == target || kept->keepItemsReferences(target));
    });
}

// The parent frame's GA decides: 1 follows the nearest sibling wholly on the left that is
// nearer than the parent's left edge, 2 the nearest right edge at or right of its own.
void dtpTemplateItem::locateHorizAnchorItem(const std::vector<dtpTemplateItem*>& siblings) {
    // A node without a parent, or whose parent has lost its page item, keeps kind 0 and never
    // follows a sibling horizontally.
    if (fParent == nullptr || !fParent->fPageItem) return;
    fHorizAnchorKind = fParent->fPageItem->getKARNPageItemData().groupAlignment;
    if (fHorizAnchorKind == 0) return;
    bool first = true;
    for (dtpTemplateItem* sibling : siblings) {
        if (sibling == nullptr || sibling == this) continue;
        if (fHorizAnchorKind == 2) {
            // Equal right edges qualify with distance 0, and on a tie the sibling that comes first
            // in the list stays the anchor.
            const double distance = sibling->fRight - fRight;
            if (sibling->fRight >= fRight && (first || distance < fHorizAnchorDistance)) {
                fHorizAnchor = sibling;
                fHorizAnchorDistance = distance;
                first = false;
            }
        } else if (fHorizAnchorKind == 1) {
            if (first) {
                // Distances here are zero or negative for edges on the left, and the greatest is
                // the nearest. With the parent's left at 0 and this left at 100 the start is -100;
                // a sibling ending at 90 gives -10 and wins, one ending at 40 gives -60 and then
                // loses. If none wins, the anchor stays null and the distance goes unused.
                fHorizAnchorDistance = fParent->fLeft - fLeft;
                first = false;
            }
            const double distance = sibling->fRight - fLeft;
            if (fLeft >= sibling->fRight && distance > fHorizAnchorDistance) {
                fHorizAnchor = sibling;
                fHorizAnchorDistance = distance;
            }
        }
    }
}

bool dtpTemplateItem::adjustForAnchors(double limit) {
    double vertical = 0;
    if (!fTopAnchors.empty() && (fTopAnchorKind == kTopToTop || fTopAnchorKind == kTopToBottom)) {
        const double distance = fTopAnchorDistance;
        const double top = getTop(distance);
        bool anyFrame = false;
        double anchorEdge = 0;
        for (const dtpTemplateItem* anchor : fTopAnchors) {
            if (!hasFrame(anchor)) continue;
            // A frame that still exists reports its present edge; the lowest edge among the
            // anchors counts, so the frame clears all of them.
            const double edge = fTopAnchorKind == kTopToTop ? anchor->getTop(distance) : anchor->getBottom(distance);
            anchorEdge = anyFrame ? std::max(anchorEdge, edge) : edge;
            anyFrame = true;
        }
        if (!anyFrame) {
            // Every anchor is gone: each is a line at its old top less the distance.
            bool firstAnchor = true;
            for (const dtpTemplateItem* anchor : fTopAnchors) {
                if (anchor == nullptr) continue;
                // Taking the distance off here cancels it in the formula below, so the frame moves
                // to the old top of the vanished anchor. For an old top of 10 and distance 60 the
                // edge is -50; from top 100 the shift is 60 - 150 = -90, which lands on 10.
                const double edge = anchor->getTop(distance);
                if (firstAnchor) {
                    anchorEdge = edge;
                } else {
                    anchorEdge = fTopAnchorKind == kTopToTop ? std::max(anchorEdge, edge) : std::min(anchorEdge, edge);
                }
                firstAnchor = false;
            }
        }
        // If an anchor's bottom grew from 40 to 70 and the distance is 60, a frame still at 100
        // gets 60 - (100 - 70) = 30 and ends at 130.
        vertical = distance - (top - anchorEdge);
        // With a limit of 120 that shift of 30 is cut to 20. A frame already past the limit gets 0
        // rather than being pulled up to it.
        if (fTopAnchorKind == kTopToBottom && top + vertical > limit) vertical = std::max(limit - top, 0.0);
    }

    double horizontal = 0;
    if (fHorizAnchor != nullptr) {
        const double anchorRight = fHorizAnchor->getRight(fHorizAnchorDistance);
        if (fHorizAnchorKind == 2) {
            horizontal = anchorRight - getRight(0) - fHorizAnchorDistance;
        } else if (fHorizAnchorKind == 1) {
            // The distance is negative for this kind: an anchor right of 90 against a left of 100
            // was stored as -10. If the anchor now ends at 110, the shift is 110 - 100 + 10 = 20.
            horizontal = anchorRight - getLeft(0) - fHorizAnchorDistance;
        }
    }

    if (std::fabs(vertical) <= kMoveTolerance && std::fabs(horizontal) <= kMoveTolerance) return false;
    dtpDiagnosticInfo().message(
        L"Page Item Moved Top: %6.2f, Left: %6.2f, Bottom: %6.2f, Right: %6.2f - v Shift: %6.2f, h Shift %6.2f", fTop,
        fLeft, fBottom, fRight, vertical, horizontal);
    if (!fPageItem || !fPageItem->canMove()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "move required in adjust but item cannot be moved");
        return false;
    }
    // For a container the mounted items are what gets moved; its own page item and the associates
    // are not touched.
    if (fContainer) {
        for (dtpPageItem* mounted : fPageItem->getMountedItems()) {
            if (mounted != nullptr) mounted->move(horizontal, vertical);
        }
    } else {
        fPageItem->move(horizontal, vertical);
        for (const std::unique_ptr<dtpPageItem>& associate : fAssociates) associate->move(horizontal, vertical);
    }
    return true;
}

bool dtpTemplateItem::adjust(double limit) {
    if (!fPageItem) return false;
    // The move comes before the size adjustment, so the frame adjusts against the limit from its
    // final top. Children follow in list order, which lets a child's top anchors settle before the
    // child measures them.
    bool changed = adjustForAnchors(limit);
    if (fPageItem->adjust(limit, nullptr)) changed = true;
    if (fContainer && fPageItem->reflow(limit)) changed = true;
    for (const std::unique_ptr<dtpTemplateItem>& child : fChildren) {
        if (child->adjust(limit)) changed = true;
    }
    return changed;
}

void dtpTemplateItem::fixDeletedAnchor() {
    if (!fPageItem) return;
    // Kind and distance stay as they were, but with an empty anchor set adjustForAnchors makes no
    // vertical move. Its fallback for vanished anchors therefore works only while they are still
    // in the set.
    for (auto anchor = fTopAnchors.begin(); anchor != fTopAnchors.end();) {
        anchor = hasFrame(*anchor) ? std::next(anchor) : fTopAnchors.erase(anchor);
    }
    for (auto kept = fKeepNextItems.begin(); kept != fKeepNextItems.end();) {
        if (hasFrame(*kept)) {
            ++kept;
            continue;
        }
        kept = fKeepNextItems.erase(kept);
        dtpTraceFlow::method(__FILE__, __LINE__, "fixDeletedAnchor", kCategory,
                             "removing a keep item for item at l: %f, t: %f, now has %d keep items\n", fLeft, fTop,
                             static_cast<int>(fKeepNextItems.size()));
    }
}

void dtpTemplateItem::updateAfterMove(const std::vector<dtpTemplateItem*>& stay) {
    if (fPageItem) readStoredBounds();
    for (auto anchor = fTopAnchors.begin(); anchor != fTopAnchors.end();) {
        // The list test must come first: hasFrame reads the node, which may be done only once the
        // node is known to be among those that stayed.
        const bool keep = isInItemList(stay, *anchor) && hasFrame(*anchor);
        anchor = keep ? std::next(anchor) : fTopAnchors.erase(anchor);
    }
    if (fHorizAnchor != nullptr && (!isInItemList(stay, fHorizAnchor) || !hasFrame(fHorizAnchor)))
        fHorizAnchor = nullptr;
    std::erase_if(fKeepNextItems, [&stay](const dtpTemplateItem* kept) { return !isInItemList(stay, kept); });
    for (const std::unique_ptr<dtpTemplateItem>& child : fChildren) child->updateAfterMove(stay);
}

bool dtpTemplateItem::fixShiftByNewPage() {
    if (!fPageItem) return false;
    double left = fLeft;
    double top = fTop;
    double right = fRight;
    double bottom = fBottom;
    fPageItem->getLocation(left, top, right, bottom, true, false);
    bool changed = false;
    const double shift = left - fLeft;
    // Only a drift to the right is undone: stored left 50 and present left 68 give a move of -18,
    // while a frame now further left stays there.
    if (shift > 0) {
        fPageItem->move(-shift, 0);
        changed = true;
    }
    if (fContainer && fPageItem->reflow()) changed = true;
    return changed;
}

dtpTemplateItem* dtpTemplateItem::split(double position) {
    dtpDiagnosticInfo diagnostic(L"Split item");
    diagnostic.message(L"Page Item Split Top: %6.2f, Left: %6.2f, Bottom: %6.2f, Right: %6.2f, Split point: %6.2f",
                       fTop, fLeft, fBottom, fRight, position);
    if (!fPageItem) return nullptr;
    std::unique_ptr<dtpPageItem> remainder = fPageItem->split(position);
    if (!remainder) return nullptr;

    std::unique_ptr<dtpPageItem> firstPart = std::move(fPageItem);
    dtpKARNLogicEvent::it()->splitMountedItem(firstPart.get());
    dtpKARNLogicEvent::it()->splitRemainderItem(remainder.get());
    // The node takes the remainder, so its children, its horizontal anchor and its keep-with-next
    // items go on with the lower part.
    fPageItem = std::move(remainder);

    // Associates wholly above the cut stay with the first part's page.
    for (auto associate = fAssociates.begin(); associate != fAssociates.end();) {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
        (*associate)->getLocation(left, top, right, bottom, true, false);
        // An associate whose bottom equals the cut position is not above it and remains with this
        // node.
        associate = position > bottom ? fAssociates.erase(associate) : std::next(associate);
    }

    // The new node gets no children, since they stay here. Repeated splits append the parts from
    // top to bottom, and the returned pointer remains owned by this list.
    fSplitParts.push_back(std::make_unique<dtpTemplateItem>(firstPart, fParent, false));
    // The remainder continues in another column or page, so keeping the old anchors would make the
    // next adjust pull it back towards them.
    fTopAnchors.clear();
    return fSplitParts.back().get();
}

int dtpTemplateItem::getCanSplitOption() const {
    return fPageItem ? fPageItem->getCanSplitOption() : 0;
}

bool dtpTemplateItem::canSplit(double* splitPosition, bool upwards) const {
    const dtpPerformance::Item timing(dtpPerformance::FunctionState, "canSplit", std::wstring());
    return fPageItem && fPageItem->canSplit(splitPosition, upwards);
}

void dtpTemplateItem::getItemsToKeepTogether(std::vector<dtpTemplateItem*>& items) {
    // A node without a frame adds nothing and also cuts off its own chain.
    if (!fPageItem) return;
    items.push_back(this);
    for (dtpTemplateItem* kept : fKeepNextItems) {
        // A node reached along two chains is listed twice: if A keeps B and C side by side and
        // both keep a wide D, the result is A, B, D, C, D.
        if (kept != nullptr) kept->getItemsToKeepTogether(items);
    }
}
