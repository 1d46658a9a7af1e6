// The template item tree: nodes made from frames or rebuilt from saved records, their
// children, stored geometry, ordering, associated frames and the deletion of a frame inside
// the tree.

#include "generic/dtpTemplateItem.h"

#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemIterator.h"

#include <algorithm>
#include <utility>

namespace {

// Deletes the nodes from the last to the first and empties the list.
void deleteFromLast(std::vector<std::unique_ptr<dtpTemplateItem>>& nodes) {
    while (!nodes.empty()) nodes.pop_back();
}

}  // namespace

// Takes the frame over: the caller's pointer is empty afterwards.
dtpTemplateItem::dtpTemplateItem(std::unique_ptr<dtpPageItem>& pageItem, dtpTemplateItem* parent,
                                 bool findChildren) {
    init(pageItem, parent, findChildren);
}

dtpTemplateItem::dtpTemplateItem(std::unique_ptr<dtpPageItem>& pageItem, dtpTemplateItem* parent) {
    init(pageItem, parent, true);
}

// Rebuilds the node and, through recursion, its subtree. Anchors are not linked here, because the
// nodes they name may not exist yet; finishCreateFromRecord does that once items is filled. A
// record without identity leaves a blank node that is not entered in items.
dtpTemplateItem::dtpTemplateItem(const Record& record, ItemMap& items, dtpTemplateItem* parent) : fParent(parent) {
    if (record.identity.isEmpty()) return;
    fPageItem = dtpPageFactory::getPageItem(record.identity, -1);
    // When the frame is not found, the node is still registered and its children are still built;
    // it just has no frame or bounds read from one.
    if (fPageItem) readStoredBounds();
    fTopAnchorDistance = record.topAnchorDistance;
    fHorizAnchorDistance = record.horizAnchorDistance;
    fTopAnchorKind = record.topAnchorKind;
    fHorizAnchorKind = record.horizAnchorKind;
    // Entered under the saved identity, since anchors are looked up by it. Should an identity
    // occur twice, the later node replaces the earlier one.
    items[record.identity] = this;
    for (const Record& child : record.childRecords) {
        if (child.identity.isEmpty()) continue;
        fChildren.push_back(std::make_unique<dtpTemplateItem>(child, items, this));
    }
}

// Children, split parts and associates are released before the node's own frame, which member
// order alone would not guarantee.
dtpTemplateItem::~dtpTemplateItem() {
    clearChildren();
    deleteFromLast(fSplitParts);
    while (!fAssociates.empty()) fAssociates.pop_back();
    fPageItem.reset();
}

void dtpTemplateItem::init(std::unique_ptr<dtpPageItem>& pageItem, dtpTemplateItem* parent, bool findChildren) {
    fLeft = fTop = fRight = fBottom = 0;
    fTopAnchorKind = kNoTopAnchor;
    fTopAnchorDistance = 0;
    fHorizAnchorDistance = 0;
    fHorizAnchor = nullptr;
    fPageItem = std::move(pageItem);
    fParent = parent;
    fContainer = false;
    // Without a frame the node stays blank, with zero bounds and no search for children.
    if (!fPageItem) return;
    readStoredBounds();
    if (findChildren) fChildren = this->findChildren(fPageItem.get());
}

// Needs a frame: both callers test fPageItem first.
void dtpTemplateItem::readStoredBounds() {
    fPageItem->getLocation(fLeft, fTop, fRight, fBottom, false, false);
}

// The frames directly inside the item: a group's members, the frames anchored in a text
// frame; not the tables of a text.
std::vector<std::unique_ptr<dtpTemplateItem>> dtpTemplateItem::findChildren(const dtpPageItem* item) {
    std::vector<std::unique_ptr<dtpTemplateItem>> children;
    const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, true);
    const std::unique_ptr<dtpPageItemIterator> iterator = dtpPageFactory::createChildIterator(filter, item);
    while (iterator && iterator->hasNext()) {
        std::unique_ptr<dtpPageItem> child = iterator->get();
        if (!child) continue;
        // The constructor searches for children again, so this recursion builds the whole subtree
        // before the next sibling is fetched. It also empties the local child pointer.
        children.push_back(std::make_unique<dtpTemplateItem>(child, this, true));
    }
    // Stable, so frames with equal position and layer name keep the iterator's order.
    std::stable_sort(children.begin(), children.end(),
                     [](const std::unique_ptr<dtpTemplateItem>& a, const std::unique_ptr<dtpTemplateItem>& b) {
                         return topLeftCompare(a.get(), b.get());
                     });
    return children;
}

// Second step of the rebuild, to be run when items holds the nodes of the whole tree. An anchor
// whose identity is not found is dropped. The anchors are plain pointers into the tree and own
// nothing.
void dtpTemplateItem::finishCreateFromRecord(const Record& record, const ItemMap& items) {
    for (const dtpPageItemIDData& identity : record.topAnchorIdentities) {
        if (identity.isEmpty()) continue;
        const auto found = items.find(identity);
        if (found != items.end()) fTopAnchors.insert(found->second);
    }
    if (!record.horizAnchorIdentity.isEmpty()) {
        const auto found = items.find(record.horizAnchorIdentity);
        if (found != items.end()) fHorizAnchor = found->second;
    }
}

// The counterpart of the record constructor: anchors are saved as identities, as pointers would
// mean nothing after a reload. Without a frame there is no identity, so such a node gives an empty
// record.
dtpTemplateItem::Record dtpTemplateItem::getRecord() const {
    Record record;
    if (!fPageItem) return record;
    record.identity = dtpPageFactory::getPageItemIDData(*fPageItem);
    record.topAnchorDistance = fTopAnchorDistance;
    record.horizAnchorDistance = fHorizAnchorDistance;
    record.topAnchorKind = fTopAnchorKind;
    record.horizAnchorKind = fHorizAnchorKind;
    for (const dtpTemplateItem* anchor : fTopAnchors) {
        if (anchor != nullptr && anchor->fPageItem)
            record.topAnchorIdentities.insert(dtpPageFactory::getPageItemIDData(*anchor->fPageItem));
    }
    if (fHorizAnchor != nullptr && fHorizAnchor->fPageItem)
        record.horizAnchorIdentity = dtpPageFactory::getPageItemIDData(*fHorizAnchor->fPageItem);
    for (const std::unique_ptr<dtpTemplateItem>& child : fChildren) {
        // A child without a frame is left out together with everything below it.
        if (child->fPageItem) record.childRecords.push_back(child->getRecord());
    }
    return record;
}

void dtpTemplateItem::clearChildren() {
    deleteFromLast(fChildren);
}

void dtpTemplateItem::addChild(std::unique_ptr<dtpTemplateItem> child) {
    if (child) fChildren.push_back(std::move(child));
}

// The pointers are borrowed and become invalid when the children are cleared or the node is
// deleted.
std::vector<dtpTemplateItem*> dtpTemplateItem::getChildren() const {
    std::vector<dtpTemplateItem*> children;
    for (const std::unique_ptr<dtpTemplateItem>& child : fChildren) children.push_back(child.get());
    return children;
}

std::vector<dtpTemplateItem*> dtpTemplateItem::getSplitParts() const {
    std::vector<dtpTemplateItem*> parts;
    for (const std::unique_ptr<dtpTemplateItem>& part : fSplitParts) parts.push_back(part.get());
    return parts;
}

// Exact comparisons: a NaN leaves the pair unordered.
bool dtpTemplateItem::topLeftCompare(const dtpTemplateItem* a, const dtpTemplateItem* b) {
    // Orders by stored top, then stored left, then layer name. With both tops at 10, a left of 20
    // comes before a left of 50. The frames' current positions are not asked for.
    if (a->fTop < b->fTop) return true;
    if (b->fTop < a->fTop) return false;
    // Reached with unequal values only when one of them is NaN.
    if (a->fTop != b->fTop) return false;
    if (a->fLeft < b->fLeft) return true;
    if (b->fLeft < a->fLeft) return false;
    if (a->fLeft != b->fLeft) return false;
    const std::wstring layerA = a->fPageItem ? a->fPageItem->getLayerName() : std::wstring();
    const std::wstring layerB = b->fPageItem ? b->fPageItem->getLayerName() : std::wstring();
    return layerA < layerB;
}

void dtpTemplateItem::getExtent(double& left, double& top, double& right, double& bottom) const {
    // A frame that cannot say where it is keeps the place it was last seen at.
    left = fLeft;
    top = fTop;
    right = fRight;
    bottom = fBottom;
    // Needs a frame, which the getters below test for before calling.
    fPageItem->getLocation(left, top, right, bottom, true, false);
    for (const std::unique_ptr<dtpPageItem>& associate : fAssociates) {
        double l = 0;
        double t = 0;
        double r = 0;
        double b = 0;
        // An associate without a location is skipped; its zeros would otherwise pull the left and
        // top edges to 0. One that reaches from 40 to 80 widens an extent of 10 to 50 to 10 to 80.
        if (!associate->getLocation(l, t, r, b, true, false)) continue;
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    }
}

dtpTemplateItem::Extent dtpTemplateItem::getExtent() const {
    Extent extent;
    getExtent(extent.left, extent.top, extent.right, extent.bottom);
    return extent;
}

// The shift matters only when the frame is gone: a stored top of 100 with a shift of 30 gives 70,
// while a node with a frame answers with its current extent.
double dtpTemplateItem::getTop(double shift) const { return fPageItem ? getExtent().top : fTop - shift; }

double dtpTemplateItem::getBottom(double shift) const { return fPageItem ? getExtent().bottom : fTop - shift; }

double dtpTemplateItem::getLeft(double shift) const {
    // A node without a frame takes the edge of its horizontal anchor, which may pass the question
    // on in turn. The shift is applied only if the chain ends at a node with neither frame nor
    // anchor.
    if (!fPageItem) return fHorizAnchor != nullptr ? fHorizAnchor->getLeft(shift) : fLeft - shift;
    return getExtent().left;
}

double dtpTemplateItem::getRight(double shift) const {
    if (!fPageItem) return fHorizAnchor != nullptr ? fHorizAnchor->getRight(shift) : fRight - shift;
    return getExtent().right;
}

bool dtpTemplateItem::addAssociate(std::unique_ptr<dtpPageItem> item) {
    if (!item) return false;
    for (const std::unique_ptr<dtpPageItem>& associate : fAssociates) {
        // Compares the items themselves, not their addresses. A rejected item is deleted on
        // return, as it was passed by value.
        if (*associate == *item) return false;
    }
    fAssociates.push_back(std::move(item));
    return true;
}

// The set receives borrowed pointers that stay owned by the node. A container leaves the choice to
// its page item; other nodes add their frame and associates, but not their children.
void dtpTemplateItem::addPageItem(std::set<dtpPageItem*>& items) const {
    if (!fPageItem) return;
    if (fContainer) {
        fPageItem->addPageItem(items);
        return;
    }
    items.insert(fPageItem.get());
    for (const std::unique_ptr<dtpPageItem>& associate : fAssociates) items.insert(associate.get());
}

// Searches depth first and returns true once the frame is found. Each ancestor on the way back up
// then repairs its remaining children, and gives up its own frame pointer if none of them has a
// frame left.
bool dtpTemplateItem::destroyItem(dtpPageItem* item) {
    if (!fPageItem || item == nullptr) return false;
    if (*fPageItem == *item) {
        fPageItem->destroy();
        // The emptied node stays in its parent's list, so siblings anchored to it still hold a
        // valid pointer when fixDeletedAnchor runs.
        fPageItem.reset();
        clearChildren();
        return true;
    }

    bool found = false;
    for (const std::unique_ptr<dtpTemplateItem>& child : fChildren) {
        // Only the address is kept: the child may delete the object.
        dtpPageItem* const before = child->fPageItem.get();
        if (!child->destroyItem(item)) continue;
        found = true;
        // The child also loses its frame when its own last child went, so a container drops it
        // from its mounted items in that case too.
        if (fContainer && !child->fPageItem) fPageItem->removeMountedItem(before);
        break;
    }
    if (!found) return false;

    bool anyLeft = false;
    for (const std::unique_ptr<dtpTemplateItem>& child : fChildren) {
        // With children A, B and C and B deleted, B is passed over here while A and C have their
        // anchors repaired.
        if (!child->fPageItem) continue;
        child->fixDeletedAnchor();
        anyLeft = true;
    }
    // The frame itself stays in the document; the tree no longer stands for it.
    if (!anyLeft) fPageItem.reset();
    return true;
}
