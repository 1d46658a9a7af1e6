#pragma once

// What a tree of the user interface gives a drag from it: whether its options allow dragging,
// which paths name nodes and which nodes are whole objects, and the item of a node appended
// to a place request. The structure tree and the attribute tree each set theirs while their
// panel's model is there; the drag sources of the tree widgets ask the tree's one.

#include "generic/ui/dtpIntPath.h"

class dtpPlaceData;

class dtpDragNodeSource {
public:
    virtual ~dtpDragNodeSource() = default;

    // The tree's options allow dragging from it.
    virtual bool getCanDrag() const = 0;
    // Appends the node's item (or, for the attribute tree, its attribute's) to the request.
    virtual void assignPlaceData(dtpPlaceData& request, const dtpIntPath& path) = 0;
    // The path names a node of the model.
    virtual bool isValidPath(const dtpIntPath& path) const = 0;
    // The node is a whole server object (not a value, an asset or a table).
    virtual bool isObjectNode(const dtpIntPath& path) const = 0;
    // The node shown at the view path may be dragged; every node by default.
    virtual bool allowDrag(const dtpIntPath&) const { return true; }
    // The model's path of the node shown at the view path; the same path by default.
    virtual dtpIntPath getRealKey(const dtpIntPath& path) const { return path; }

    // The trees' sources: null while a tree has none. The caller keeps a source alive while
    // it is set; a process reset removes both.
    static dtpDragNodeSource* structureTree();
    static void setStructureTree(dtpDragNodeSource* source);
    static dtpDragNodeSource* attributeTree();
    static void setAttributeTree(dtpDragNodeSource* source);
};
