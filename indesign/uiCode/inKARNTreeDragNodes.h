#pragma once

// What the structure tree and the attribute tree give a drag from them: the host-independent
// controllers and models behind the tree, and the options persisted on the tree widget that
// say whether it may be dragged from. Each is set as its tree's source while the tree's
// widget is there and forgets the widget when it goes.

#include "generic/ui/dtpDragNodeSource.h"

class IPMUnknown;

class inKARNStructureTreeDragNodes : public dtpDragNodeSource {
public:
    ~inKARNStructureTreeDragNodes() override { release(); }

    // Makes this the structure tree's source, over the tree widget carrying the options.
    void attach(const IPMUnknown* treeWidget);
    // Stops being the structure tree's source (when it still is).
    void release();

    bool getCanDrag() const override;
    void assignPlaceData(dtpPlaceData& request, const dtpIntPath& path) override;
    bool isValidPath(const dtpIntPath& path) const override;
    bool isObjectNode(const dtpIntPath& path) const override;

private:
    const IPMUnknown* fTree = nullptr;
};

// Several attribute trees may be there at once (a panel's and a dialog's): the one made last
// is dragged from, and when it goes the one before it is again.
class inKARNAttribTreeDragNodes : public dtpDragNodeSource {
public:
    ~inKARNAttribTreeDragNodes() override { release(); }

    void attach(const IPMUnknown* treeWidget);
    void release();

    bool getCanDrag() const override;
    void assignPlaceData(dtpPlaceData& request, const dtpIntPath& path) override;
    bool isValidPath(const dtpIntPath& path) const override;
    bool isObjectNode(const dtpIntPath& path) const override;
    bool allowDrag(const dtpIntPath& path) const override;
    dtpIntPath getRealKey(const dtpIntPath& path) const override;

private:
    const IPMUnknown* fTree = nullptr;
};
