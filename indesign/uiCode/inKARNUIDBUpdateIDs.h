#pragma once

// The database update dialog (3200), its row (3220) and the implementations that make it up.

#include "host/core/TypedID.h"

#include <cstdint>

inline constexpr int32_t kinKARNUIDBUpdateRowResourceID = 3220;

inline constexpr ImplementationID kinKARNUIDBUpdateDialogControllerImpl{0xa7b35};
inline constexpr ImplementationID kinKARNUIDBUpdateDialogControlViewImpl{0xa7b6e};
inline constexpr ImplementationID kinKARNUIDBUpdateDialogObserverImpl{0xa7b3a};
inline constexpr ImplementationID kinKARNUIDBUpdateTreeViewHierarchyAdaptorImpl{0xa7b38};
inline constexpr ImplementationID kinKARNUIDBUpdateTreeViewWidgetMgrImpl{0xa7b36};
inline constexpr ImplementationID kinKARNUIObjectListDBUpdateTreeViewHierarchyAdaptorImpl{0xa7b6d};
inline constexpr ImplementationID kinKARNUIObjectListDBUpdateTreeViewWidgetMgrImpl{0xa7b6c};
inline constexpr ImplementationID kinKARNUIDBUpdateTreeNodeWidgetObserverImpl{0xa7b39};

// The tree types of the two trees' node IDs.
inline constexpr int32_t kinKARNUIDBUpdateTreeNodeType = 0xa7b26;
inline constexpr int32_t kinKARNUIObjectListDBUpdateTreeNodeType = 0xa7b29;

// The dialog's widgets.
inline constexpr WidgetID kinKARNUIDBUpdateTreeWidgetID{0xa7be0};
inline constexpr WidgetID kinKARNUIObjectListDBUpdateTreeWidgetID{0xa7b31};
inline constexpr WidgetID kinKARNUIDBUpdatePerspectiveWidgetID{0xa7b2d};
inline constexpr WidgetID kinKARNUIDBUpdateWorkspaceLabelWidgetID{0xa7b2e};
inline constexpr WidgetID kinKARNUIDBUpdateWorkspaceWidgetID{0xa7b2f};
inline constexpr WidgetID kinKARNUIDBUpdateShowObjectListsWidgetID{0xa7b32};
inline constexpr WidgetID kinKARNUIDBUpdateHideMatchingTablesWidgetID{0xa7b33};
inline constexpr WidgetID kinKARNUIDBUpdateSelectAllWidgetID{0xa7b34};
inline constexpr WidgetID kinKARNUIDBUpdateCountWidgetID{0xa7b35};
inline constexpr WidgetID kinKARNUIDBUpdateCanWriteInheritedWidgetID{0xa7b36};

// The widgets of a row of either tree (the expander is the host's, kTreeNodeExpanderWidgetID).
inline constexpr WidgetID kinKARNUIDBUpdateRowIconWidgetID{0xa7b30};
inline constexpr WidgetID kinKARNUIDBUpdateRowCheckBoxWidgetID{0xa7b2c};
inline constexpr WidgetID kinKARNUIDBUpdateRowTextWidgetID{0xa7b2a};

// The gap kept between the trees and the select-all check box below them.
inline constexpr double kinKARNUIDBUpdateTreeGap = 5.0;
