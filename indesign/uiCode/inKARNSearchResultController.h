#pragma once

// The search result dialog: the plain result texts of the search result model, one row each,
// under a status text with their number. OK leaves the selected row's index in the model. No
// part of the plug-in opens it yet; whoever does fills the model's result items first.

#include "host/ui/CDialogController.h"
#include "host/ui/ITreeView.h"
#include "indesign/uiCode/inKARNUIIntNodeHierarchyAdaptor.h"

#include <string>

class inKARNSearchResultController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields(IActiveContext* context) override;
    void ApplyDialogFields(IActiveContext* context, WidgetID widgetID) override;

    // The status key's text with its first "%%N%%" replaced by the count, followed by "+"
    // when the count reaches the search's maximum.
    static std::wstring statusText(const std::wstring& text, std::uint64_t count);
};

class inKARNUISRTreeViewHierarchyAdaptor : public inKARNUIIntNodeHierarchyAdaptor {
public:
    using inKARNUIIntNodeHierarchyAdaptor::inKARNUIIntNodeHierarchyAdaptor;
    int32_t getNodeType() const override;
    std::size_t getNumChildren(const dtpIntPath& path) const override;
};

class inKARNUISRTreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    using CTreeViewWidgetMgr::CTreeViewWidgetMgr;
    ~inKARNUISRTreeViewWidgetMgr() override = default;
    IControlView* CreateWidgetForNode(const NodeID& node) const override;
    WidgetID GetWidgetTypeForNode(const NodeID& node) const override;
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const override;
    PMReal GetIndentForNode(const NodeID&) const override { return 0; }
};
