#pragma once

// The write-back results dialog: a read-only report of the last write back, one category per
// outcome, each with its lines. It reads the database update model's results and keeps nothing.

#include "host/core/TypedID.h"
#include "host/ui/CDialogController.h"
#include "host/ui/ITreeView.h"
#include "indesign/uiCode/inKARNUIIntNodeHierarchyAdaptor.h"

#include <cstddef>
#include <cstdint>

inline constexpr ImplementationID kinKARNUIMWRDialogControllerImpl{0xa7b4a};
inline constexpr ImplementationID kinKARNUIMWRTreeViewWidgetMgrImpl{0xa7b4b};
inline constexpr ImplementationID kinKARNUIMWRTreeViewHierarchyAdaptorImpl{0xa7b4c};
inline constexpr int32_t kinKARNUIMWRTreeNodeType = 0xa7b7f;
inline constexpr int32_t kinKARNUIMWRRowResourceID = 4311;
inline constexpr WidgetID kinKARNUIMWRTreeWidgetID{0xa7be1};
inline constexpr WidgetID kinKARNUIMWRRowTextWidgetID{0xa7be2};

// The six categories, in display order.
inline constexpr int kinKARNUIMWRCategoryCount = 6;
// After them, each shown only while it has lines, in this order from this index on: the
// records whose answer never came and whose values the server did not show, which the server
// may have stored; the chosen edits of a value not written because another frame's different
// edit of it, chosen first, was sent in their place; the edits of a value their frame's version
// holds of its own, which a write, naming no version, cannot reach.
inline constexpr int kinKARNUIMWRUnconfirmedCategory = kinKARNUIMWRCategoryCount;

// How many result lines the category at the index of the tree's first level holds; 0 for an
// index that is no category shown.
long getCountForIndex(int index);

class inKARNUIMWRDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields(IActiveContext* context) override;
    WidgetID ValidateDialogFields(IActiveContext*) override { return kDefaultWidgetId; }
    void ApplyDialogFields(IActiveContext*, WidgetID) override {}
    void UserCancelled() override {}
};

class inKARNUIMWRTreeViewHierarchyAdaptor : public inKARNUIIntNodeHierarchyAdaptor {
public:
    using inKARNUIIntNodeHierarchyAdaptor::inKARNUIIntNodeHierarchyAdaptor;

    int32_t getNodeType() const override { return kinKARNUIMWRTreeNodeType; }
    std::size_t getNumChildren(const dtpIntPath& path) const override;
};

class inKARNUIMWRTreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    using CTreeViewWidgetMgr::CTreeViewWidgetMgr;

    IControlView* CreateWidgetForNode(const NodeID& node) const override;
    WidgetID GetWidgetTypeForNode(const NodeID& node) const override;
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const override;
    PMReal GetIndentForNode(const NodeID& node) const override;
};
