#pragma once

// What a row of the task panel shows: a group's publication and summary; a task's name and
// description (a workflow task's page, node and object type icon), red when overdue, bold
// while free, with the task's comment in its tip.

#include "host/ui/ITreeView.h"

class inKARNTaskTreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    using CTreeViewWidgetMgr::CTreeViewWidgetMgr;
    IControlView* CreateWidgetForNode(const NodeID& node) const override;
    WidgetID GetWidgetTypeForNode(const NodeID& node) const override;
    PMReal GetIndentForNode(const NodeID& node) const override;
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const override;
};
