#pragma once

// What a publication tree row shows: the expander when the node has one under the tree's
// depth limit, the object type icon (the version icon for versions), the name (with the
// object ID in brackets when the preferences ask for it) and a planned page's plan status;
// indented 10 points a level, highlighted while selected.

#include "host/ui/ITreeView.h"

class inKARNPublicationTreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    using CTreeViewWidgetMgr::CTreeViewWidgetMgr;
    IControlView* CreateWidgetForNode(const NodeID& node) const override;
    WidgetID GetWidgetTypeForNode(const NodeID& node) const override;
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const override;
    PMReal GetIndentForNode(const NodeID& node) const override;
    // The row's left edge at the node's indent, the text reaching to the row's right edge.
    void indent(const NodeID& node, IControlView* widget, IControlView* textWidget) const;
};
