#pragma once

// The wrapper of a tree view: emptying and rebuilding it, its selection, and revealing a
// node by its path.

#include "generic/ui/dtpIntPath.h"
#include "host/ui/ITreeView.h"
#include "indesign/uiCode/inKARNWidget.h"

#include <vector>

class inKARNTreeViewWidget : public inKARNWidget {
public:
    using inKARNWidget::inKARNWidget;

    void emptyTree();
    void changeRoot(bool collapseAll);
    void fullyExpandTree();
    void getSelectedNodes(std::vector<NodeID>& nodes) const;
    void deselectAll(bool notify);
    // Expands the path's ancestors, scrolls the node into view and, when select is set,
    // makes it the only selected node.
    void showObject(const dtpIntPath& path, bool notify, bool select) const;
    void showNode(const NodeID& node);
    void refreshNode(const NodeID& node);

protected:
    PMIID defaultInterest() const override { return IID_ITREEVIEWCONTROLLER; }
};
