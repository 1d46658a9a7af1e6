#pragma once

// The interfaces of a tree view widget ("treeview" in a 'VIEW' resource, which names the
// plug-in's hierarchy adapter and widget manager): the adapter says what the tree holds, the
// widget manager makes and fills a row widget for each node shown, the manager shows the
// root's children and the children of expanded nodes, and the controller keeps the selection.

#include "host/core/HostImpl.h"
#include "host/doc/PMPoint.h"
#include "host/ui/NodeID.h"
#include "host/ui/UIIDs.h"

#include <string>
#include <vector>

class IControlView;

inline constexpr PMIID IID_ITREEVIEWCONTROLLER{0x66A};
inline constexpr PMIID IID_ITREEVIEWMGR{0x66B};
inline constexpr PMIID IID_ITREEVIEWHIERARCHYADAPTER{0x673};
inline constexpr PMIID IID_ITREEVIEWWIDGETMGR{0x1F18};
inline constexpr PMIID IID_ITREENODEIDDATA{0x671};
// The host's expander widget of a tree row, and the row data and standard expander handler a
// row resource names ("interface 0x671 0x1F22", the expander's "interface 0xa7b00 0x1F23" or
// "eventhandler 0x1F23").
inline constexpr WidgetID kTreeNodeExpanderWidgetID{0x61E};
inline constexpr ImplementationID kTreeNodeIDDataImpl{0x1F22};
inline constexpr ImplementationID kTreeExpanderEventHandlerImpl{0x1F23};
// The standard handler of a tree row ("interface 0xa7b00 0x1F24" behind a plug-in's row
// handler, or "eventhandler 0x1F24"): a right click on a row not selected makes its node the
// selection, so that the menu a right click brings acts on that row.
inline constexpr ImplementationID kTreeNodeEventHandlerImpl{0x1F24};
// Sent by a tree view's subject, under protocol IID_ITREEVIEWCONTROLLER, when its selection
// changes.
inline constexpr ClassID kListSelectionChangedMessage{0x1F25};

class ITreeViewHierarchyAdapter : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITREEVIEWHIERARCHYADAPTER;
    virtual NodeID_rv GetRootNode() const = 0;
    virtual NodeID_rv GetParentNode(const NodeID& node) const = 0;
    virtual int32_t GetNumChildren(const NodeID& node) const = 0;
    virtual NodeID_rv GetNthChild(const NodeID& node, const int32_t& nth) const = 0;
    virtual int32_t GetChildIndex(const NodeID& parent, const NodeID& node) const = 0;
    virtual NodeID_rv GetGenericNodeID() const = 0;
    virtual bool ShouldAddNthChild(const NodeID& node, const int32_t& nth) const { return true; }
    // Told when a person opens the closed node, before its children are counted, so that a
    // model that loads lazily can add them; true when it changed.
    virtual bool NodeExpanding(const NodeID& node) { return false; }
};

class ITreeViewWidgetMgr : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITREEVIEWWIDGETMGR;
    // A new row widget for the node, referenced for the caller; null when none can be made.
    virtual IControlView* CreateWidgetForNode(const NodeID& node) const = 0;
    virtual WidgetID GetWidgetTypeForNode(const NodeID& node) const = 0;
    // Fills the row widget with what the node shows; false when it cannot read the node.
    virtual bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message = 0) const = 0;
    virtual PMReal GetIndentForNode(const NodeID& node) const = 0;
};

// The base of the plug-ins' widget managers: rows from a 'VIEW' resource of the ID its
// subclass names, no indentation, nothing applied.
class CTreeViewWidgetMgr : public HostImpl<ITreeViewWidgetMgr> {
public:
    explicit CTreeViewWidgetMgr(HostObject& owner) : HostImpl<ITreeViewWidgetMgr>(owner) {}
    IControlView* CreateWidgetForNode(const NodeID&) const override { return nullptr; }
    WidgetID GetWidgetTypeForNode(const NodeID&) const override { return kInvalidWidgetID; }
    bool ApplyNodeIDToWidget(const NodeID&, IControlView*, int32_t) const override { return false; }
    PMReal GetIndentForNode(const NodeID&) const override { return 0; }

protected:
    // A new row widget from the resource, referenced; null when there is no such resource.
    static IControlView* CreateRowFromResource(int32_t resourceID);
};

class ITreeViewMgr : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITREEVIEWMGR;
    // Shows the tree anew from its root: every row made and filled again (as it comes into
    // view), expansions kept where their nodes still have children.
    virtual void ChangeRoot(bool collapseAll = false) = 0;
    virtual void ExpandNode(const NodeID& node) = 0;
    virtual void CollapseNode(const NodeID& node) = 0;
    virtual bool IsNodeExpanded(const NodeID& node) const = 0;
    // The node's row is made and filled anew, and its children shown anew (the root's: every
    // row).
    virtual void NodeChanged(const NodeID& node) = 0;
    // Every row is filled again from its node, as it stands: no row is made or goes, so a
    // row's own observer may ask it. A row not made yet is filled when it is made.
    virtual void FillRowsAgain() = 0;
    // The nodes shown, top to bottom, and each one's depth (1 for the root's children).
    virtual int32_t GetRowCount() const = 0;
    virtual NodeID_rv GetRowNode(int32_t row) const = 0;
    virtual int32_t GetRowDepth(int32_t row) const = 0;
    // Not referenced for the caller; null out of range. A row out of view is made when asked
    // for, not scrolled to.
    virtual IControlView* GetRowWidget(int32_t row) const = 0;
    // The row a row widget of this tree view shows; -1 for any other widget.
    virtual int32_t GetWidgetRow(const IControlView* widget) const = 0;
    // Scrolls the least that brings the node's row wholly into the tree view's frame (its top
    // row when taller than the frame); nothing for a node not shown. Pictures draw the rows
    // scrolled, and only those wholly inside the frame.
    virtual void ScrollNodeIntoView(const NodeID& node) = 0;
    // How far the rows are scrolled up, in points; 0 at first and whenever the rows are made
    // anew from the root with every node closed.
    virtual PMReal GetScrollOffset() const = 0;
};

// The node a row shows, set by the tree view when it makes the row.
class ITreeNodeIDData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITREENODEIDDATA;
    virtual const NodeID& Get() const = 0;
    virtual void Set(const NodeID& node) = 0;
};

class TreeNodeIDData : public HostImpl<ITreeNodeIDData> {
public:
    explicit TreeNodeIDData(HostObject& owner) : HostImpl<ITreeNodeIDData>(owner) {}
    const NodeID& Get() const override { return fNode; }
    void Set(const NodeID& node) override { fNode = node; }

private:
    NodeID fNode;
};

class ITreeViewController : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITREEVIEWCONTROLLER;
    // Selecting a node not shown does nothing. A change tells the tree's observers.
    virtual void Select(const NodeID& node, bool notify = true) = 0;
    virtual void Deselect(const NodeID& node, bool notify = true) = 0;
    virtual void DeselectAll(bool notify = true) = 0;
    virtual bool IsSelected(const NodeID& node) const = 0;
    // In the order of the rows.
    virtual std::vector<NodeID> GetSelectedItems() const = 0;
};
