#pragma once

// The rows of the attribute tree: made from the row resource and filled from the model node
// behind each shown path (icon, expander, check box, name), indented by depth.

#include "host/ui/ITreeView.h"

// The row resource and the row widget type of the attribute tree, and its row widgets.
inline constexpr int32_t kinKARNAttribTreeRowResourceID = 3140;
inline constexpr WidgetID kinKARNAttribTreeRowWidgetType{0xa7b4b};
inline constexpr WidgetID kinKARNAttribTreeExpanderWidgetID{0x61E};
inline constexpr WidgetID kinKARNAttribTreeIconWidgetID{0xa7b07};
inline constexpr WidgetID kinKARNAttribTreeNameWidgetID{0xa7b4c};
inline constexpr WidgetID kinKARNAttribTreeCheckBoxWidgetID{0xa7b4d};

class inKARNAttribTreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    using CTreeViewWidgetMgr::CTreeViewWidgetMgr;

    IControlView* CreateWidgetForNode(const NodeID& node) const override;
    WidgetID GetWidgetTypeForNode(const NodeID&) const override { return kinKARNAttribTreeRowWidgetType; }
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const override;
    PMReal GetIndentForNode(const NodeID& node) const override;
};
