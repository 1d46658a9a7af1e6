#pragma once

// The frames of one page of a page template as a tree: the page at the root, then its
// frames and groups, with a group's members and a text frame's own tables and inline items
// as the children of their node. The save handler stores its XML (element "PageTemplate")
// on the server; the flat-plan galley handlers walk it to copy frames.
//
// Geometry is in millimetres relative to the page's top-left corner, or, when built in
// points, in absolute pasteboard points. Children stand in ascending frame order.

#include "generic/dtpPageItemIDData.h"

#include <memory>
#include <string>
#include <vector>

class dtpDocumentHelper;
class dtpPageItem;
class dtpPageItemIterator;

class dtpPageTemplateFrameData {
public:
    enum Kind : int {
        PAGE = 0,
        GROUP = 1,
        FRAME = 2,
    };

    // Node a before node b when a's frame order is less.
    struct FrameOrderCompare {
        bool operator()(const dtpPageTemplateFrameData& a, const dtpPageTemplateFrameData& b) const {
            return a.frameOrder < b.frameOrder;
        }
    };

    // The tree of the page at the index; a root without children when the document (or
    // null) gives no items.
    static dtpPageTemplateFrameData getPageTemplateFrameData(const dtpDocumentHelper* document, int pageIndex,
                                                             bool points);
    // Appends a node for each item of the iteration (and, below it, the item's children) to
    // the parent, then sorts the parent's children. Positions are taken relative to the page
    // node unless in points.
    static void getPageTemplateFrameData(dtpPageItemIterator& items, dtpPageTemplateFrameData& parent,
                                         const dtpPageTemplateFrameData& page, bool points,
                                         const dtpDocumentHelper& document);

    // The node as an element with its children inside: "PageTemplate" for the page, "Group"
    // and "Container"; zero numbers and empty texts are left out.
    std::wstring getXML() const;

    Kind kind = PAGE;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    // Empty at the root.
    dtpPageItemIDData pageItem;
    // The frame's template role (a dtpKARNPageItemDataHolder::FrameType); 0 at the root.
    int frameType = 0;
    // Root only: the document's number of pages and the page's index plus 1.
    int pageCount = 0;
    int pageNumber = 0;
    std::vector<dtpPageTemplateFrameData> children;
    int frameOrder = 0;
    int zOrder = 0;
    std::wstring frameID;
    std::wstring layer;

private:
    // The recursive part; the items it made nodes of are moved to met.
    static void appendItems(dtpPageItemIterator& items, dtpPageTemplateFrameData& parent,
                            const dtpPageTemplateFrameData& page, bool points, const dtpDocumentHelper& document,
                            std::vector<std::unique_ptr<dtpPageItem>>& met);
};
