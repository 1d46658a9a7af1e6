#pragma once

// The two trees of the database update dialog: the main tree over dtpDBUpdateModel and the
// object-list tree over dtpObjectListDBUpdateModel. Both address their nodes by int paths and
// keep nothing: every count, text, icon and check state comes from the models. A row's check
// box changes the selection in its tree's model.

#include "host/core/HostImpl.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/ITreeView.h"
#include "indesign/uiCode/inKARNUIDBUpdateIDs.h"
#include "indesign/uiCode/inKARNUIIntNodeHierarchyAdaptor.h"

#include <cstddef>
#include <cstdint>
#include <string>

class inKARNUIDBUpdateTreeViewHierarchyAdaptor : public inKARNUIIntNodeHierarchyAdaptor {
public:
    using inKARNUIIntNodeHierarchyAdaptor::inKARNUIIntNodeHierarchyAdaptor;

    int32_t getNodeType() const override { return kinKARNUIDBUpdateTreeNodeType; }
    // Visible children only.
    std::size_t getNumChildren(const dtpIntPath& path) const override;
};

class inKARNUIObjectListDBUpdateTreeViewHierarchyAdaptor : public inKARNUIIntNodeHierarchyAdaptor {
public:
    using inKARNUIIntNodeHierarchyAdaptor::inKARNUIIntNodeHierarchyAdaptor;

    int32_t getNodeType() const override { return kinKARNUIObjectListDBUpdateTreeNodeType; }
    std::size_t getNumChildren(const dtpIntPath& path) const override;
};

// What the two widget managers share: rows from resource 3220 at ten points a level.
class inKARNUIDBUpdateRowWidgetMgr : public CTreeViewWidgetMgr {
public:
    using CTreeViewWidgetMgr::CTreeViewWidgetMgr;

    IControlView* CreateWidgetForNode(const NodeID& node) const override;
    WidgetID GetWidgetTypeForNode(const NodeID& node) const override;
    PMReal GetIndentForNode(const NodeID& node) const override;

    struct RowContent {
        std::wstring iconName;
        bool selectable = false;
        int selectionState = 0;
        bool hasChildren = false;
        std::wstring text;
    };

protected:
    // Fills the row from what the node shows; false, the row untouched, for a foreign node.
    bool applyRow(const NodeID& node, IControlView* row, int32_t message,
                  RowContent (*contentOf)(const dtpIntPath& path)) const;
};

class inKARNUIDBUpdateTreeViewWidgetMgr : public inKARNUIDBUpdateRowWidgetMgr {
public:
    using inKARNUIDBUpdateRowWidgetMgr::inKARNUIDBUpdateRowWidgetMgr;
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const override;
};

class inKARNUIObjectListDBUpdateTreeViewWidgetMgr : public inKARNUIDBUpdateRowWidgetMgr {
public:
    using inKARNUIDBUpdateRowWidgetMgr::inKARNUIDBUpdateRowWidgetMgr;
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const override;
};

// The observer of a row's check box, in both trees.
class inKARNUIDBUpdateTreeNodeWidgetObserver : public HostImpl<IAttachingObserver> {
public:
    explicit inKARNUIDBUpdateTreeNodeWidgetObserver(HostObject& owner) : HostImpl<IAttachingObserver>(owner) {}

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;
};

// What the dialog's controller offers the rows and the observer: the count and the select-all
// box follow the models' selection.
class inKARNUIDBUpdateSelectionsListener {
public:
    virtual ~inKARNUIDBUpdateSelectionsListener() = default;
    virtual void selectionsUpdated() = 0;
};

// Tells the dialog controller above the widget; false when there is none that listens.
bool inKARNUIDBUpdateTellSelectionsUpdated(const IPMUnknown* widget);
