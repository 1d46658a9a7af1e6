#pragma once

// The rows of the structure tree: an expander and an icon for objects, the row text, and the
// same text in the mounted style when what the node shows is placed in the front document.

#include "generic/ui/dtpNodeValue.h"
#include "host/ui/ITreeView.h"

#include <string>

class inKARNTreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    using CTreeViewWidgetMgr::CTreeViewWidgetMgr;

    IControlView* CreateWidgetForNode(const NodeID& node) const override;
    WidgetID GetWidgetTypeForNode(const NodeID& node) const override;
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const override;
    PMReal GetIndentForNode(const NodeID& node) const override;

    void indent(const NodeID& node, IControlView* row, IControlView* nameText, IControlView* mountedText) const;

    // The icon an object row shows for its object and user type.
    static std::wstring iconName(const dtpNodeValue& node);
};
