#pragma once

// One frame of a modular template while a place request fills it: the node holds the frame's
// page item, the nodes of the frames inside it (a group's members, the frames anchored in a
// text frame) and the frame's place in the template as it was before filling. Before filling,
// each node finds the frames above it whose top or bottom its top follows, the frame whose
// right edge its horizontal position follows, and the frames below it that must stay with it.
// After filling, adjust moves every frame so that it keeps those distances, and split cuts a
// frame that must go on in another column or page.
//
// A node owns its page item, its children, the parts split off it and its associates; the
// anchors, the keep-with-next items and the parent are plain references into the same forest,
// whose nodes the placement keeps alive and deletes together. A node whose page item is null
// stands for a frame that was deleted or handed away and answers from its stored bounds.

#include "generic/dtpPageItem.h"
#include "generic/placeHandling/dtpPlaceHandler.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class dtpPageItemIDData;
class dtpPlaceData;

class dtpTemplateItem {
public:
    using Record = dtpPlaceHandler::TemplateItemRecord;
    using ItemMap = std::map<dtpPageItemIDData, dtpTemplateItem*>;

    // How the top follows the top anchors.
    enum TopAnchorKind : int {
        kNoTopAnchor = 0,
        // The top keeps its distance below the top of the anchors.
        kTopToTop = 1,
        // The top keeps its distance below the bottom of the anchors.
        kTopToBottom = 2,
    };

    // Takes the page item; with findChildren, the frames inside it become child nodes.
    dtpTemplateItem(std::unique_ptr<dtpPageItem>& pageItem, dtpTemplateItem* parent, bool findChildren);
    dtpTemplateItem(std::unique_ptr<dtpPageItem>& pageItem, dtpTemplateItem* parent);
    // Rebuilds a node and its children from a saved record, each rebuilt node entered in the
    // map under its identity; the anchors follow in finishCreateFromRecord, once every node of
    // the forest is there.
    dtpTemplateItem(const Record& record, ItemMap& items, dtpTemplateItem* parent);
    virtual ~dtpTemplateItem();
    dtpTemplateItem(const dtpTemplateItem&) = delete;
    dtpTemplateItem& operator=(const dtpTemplateItem&) = delete;

    // The record's anchors that were rebuilt become this node's anchors; children are not
    // visited.
    void finishCreateFromRecord(const Record& record, const ItemMap& items);
    // Empty for a node without page item; anchors and children without page item are left
    // out.
    Record getRecord() const;

    void clearChildren();
    // Appended as it is (its parent is not changed); null is ignored.
    void addChild(std::unique_ptr<dtpTemplateItem> child);

    // By the stored top, then the stored left, then the layer name.
    static bool topLeftCompare(const dtpTemplateItem* a, const dtpTemplateItem* b);

    // The frame's extent over its whole section, widened by the associates. A node without
    // page item is a line of no height at its stored top less the shift, its left and right
    // those of its horizontal anchor when it has one.
    double getTop(double shift) const;
    double getBottom(double shift) const;
    double getLeft(double shift) const;
    double getRight(double shift) const;

    // A further frame that moves with this one; false, and the item freed, when it is null or
    // already associated.
    bool addAssociate(std::unique_ptr<dtpPageItem> item);
    // The page item and the associates; for a container, the items mounted for it.
    void addPageItem(std::set<dtpPageItem*>& items) const;
    // Deletes the frame from the document when this node's tree holds it; false otherwise. A
    // node whose children all lost their frames gives up its own page item (not its frame).
    bool destroyItem(dtpPageItem* item);

    // Anchors, adjustment and splitting.
    // The anchors among the siblings (the list the node sits in, in topLeftCompare order),
    // then those of the children among themselves.
    void locateAnchorItems(const std::vector<dtpTemplateItem*>& siblings);
    void locateTopAnchorItem(const std::vector<dtpTemplateItem*>& siblings);
    void locateHorizAnchorItem(const std::vector<dtpTemplateItem*>& siblings);
    // Whether the keep-with-next chain from this node reaches the target.
    bool keepItemsReferences(const dtpTemplateItem* target) const;
    // Moves the frame to its anchors, lets it adjust its size, reflows a container and adjusts
    // the children; true when anything changed. A move downwards to the bottom of the anchors
    // stops at the limit.
    bool adjust(double limit);
    // True when the frame was moved.
    bool adjustForAnchors(double limit);
    // Forgets top anchors and keep-with-next items whose frames are gone.
    void fixDeletedAnchor();
    // After the placement moved nodes elsewhere: the stored bounds are read again and anchors
    // and keep-with-next items that did not stay with them are dropped, here and in the
    // children; those left behind may be deleted already and are not touched.
    void updateAfterMove(const std::vector<dtpTemplateItem*>& stay);
    // Moves a frame that a new page pushed to the right back to its stored left.
    bool fixShiftByNewPage();
    // Cuts the frame at the position: the node goes on with the remainder and the first part
    // becomes a new node among the split parts, which is returned. Null, nothing changed, when
    // the frame cannot be split there.
    dtpTemplateItem* split(double position);
    int getCanSplitOption() const;
    bool canSplit(double* splitPosition, bool upwards) const;
    // This node, then the chains of its keep-with-next items, in order.
    void getItemsToKeepTogether(std::vector<dtpTemplateItem*>& items);

    // Application of a place request to the template.
    // Enters the frames of this subtree into the cache as still to be processed.
    void buildApplyCache(dtpPageItem::TemplateCache& cache);
    // Fills the frame, then its children: 0 the application failed, 1 filled, 2 the frame
    // was removed (the node then has neither page item nor children, and the identities of
    // its subtree are gone from the cache).
    int applyToTemplate(const dtpPlaceData& placeData, bool sectionStart, dtpPageItem::TemplateCache& cache);
    // 1 without children; the first 0 stops the children after it; 2 when every child was
    // removed, the node then giving up its page item.
    int applyToTemplateForChildren(const dtpPlaceData& placeData, dtpPageItem::TemplateCache& cache);
    // Exchanges page items whose host frames the filling replaced; identities that left the
    // subtree leave the cache.
    void resyncPageItems(dtpPageItem::TemplateCache& cache);

    dtpPageItem* getPageItem() const { return fPageItem.get(); }
    dtpTemplateItem* getParent() const { return fParent; }
    // Not owned by the caller.
    std::vector<dtpTemplateItem*> getChildren() const;
    std::vector<dtpTemplateItem*> getSplitParts() const;
    std::size_t getAssociateCount() const { return fAssociates.size(); }
    // The associates in the order they were added; not owned by the caller.
    std::vector<dtpPageItem*> getAssociates() const {
        std::vector<dtpPageItem*> items;
        for (const auto& associate : fAssociates) items.push_back(associate.get());
        return items;
    }
    bool isContainer() const { return fContainer; }

    // The stored bounds.
    double getStoredLeft() const { return fLeft; }
    double getStoredTop() const { return fTop; }
    double getStoredRight() const { return fRight; }
    double getStoredBottom() const { return fBottom; }

    const std::set<dtpTemplateItem*>& getTopAnchors() const { return fTopAnchors; }
    int getTopAnchorKind() const { return fTopAnchorKind; }
    double getTopAnchorDistance() const { return fTopAnchorDistance; }
    dtpTemplateItem* getHorizAnchor() const { return fHorizAnchor; }
    int getHorizAnchorKind() const { return fHorizAnchorKind; }
    double getHorizAnchorDistance() const { return fHorizAnchorDistance; }
    const std::vector<dtpTemplateItem*>& getKeepNextItems() const { return fKeepNextItems; }

private:
    void init(std::unique_ptr<dtpPageItem>& pageItem, dtpTemplateItem* parent, bool findChildren);
    std::vector<std::unique_ptr<dtpTemplateItem>> findChildren(const dtpPageItem* item);
    // Drops keep-with-next items that would close a loop back to this node.
    void checkKeepNextItems();
    // Reads the page item's own location into the stored bounds.
    void readStoredBounds();
    // The frame's extent over its section, widened by the associates.
    void getExtent(double& left, double& top, double& right, double& bottom) const;
    struct Extent {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };
    Extent getExtent() const;
    // Whether the node's frame and the other's share a layer version.
    bool sharesVersionWith(const dtpTemplateItem& other) const;

    std::unique_ptr<dtpPageItem> fPageItem;
    dtpTemplateItem* fParent = nullptr;
    std::vector<std::unique_ptr<dtpTemplateItem>> fChildren;
    std::vector<std::unique_ptr<dtpTemplateItem>> fSplitParts;
    std::vector<std::unique_ptr<dtpPageItem>> fAssociates;
    double fLeft = 0;
    double fTop = 0;
    double fRight = 0;
    double fBottom = 0;
    // The frame stands for the items mounted for its template section.
    bool fContainer = false;
    std::set<dtpTemplateItem*> fTopAnchors;
    dtpTemplateItem* fHorizAnchor = nullptr;
    double fTopAnchorDistance = 0;
    double fHorizAnchorDistance = 0;
    int fTopAnchorKind = kNoTopAnchor;
    // 0 none, 1 or 2 as the parent frame's GA says.
    int fHorizAnchorKind = 0;
    std::vector<dtpTemplateItem*> fKeepNextItems;
};
