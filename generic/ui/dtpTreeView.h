#pragma once

// Anything that shows the attribute tree. A view is registered with the attribute tree
// controller for as long as it exists, so that a new login or a context change empties it
// before the model goes and rebuilds it once the model can be built again.

class dtpTreeView {
public:
    dtpTreeView();
    dtpTreeView(const dtpTreeView&) = delete;
    dtpTreeView& operator=(const dtpTreeView&) = delete;
    virtual ~dtpTreeView();

    virtual void emptyTree() = 0;
    virtual void buildTree() = 0;
};
