#pragma once

// The task detail dialog (4150), its variable row (4151) and the implementations that make
// them up.

#include "host/core/TypedID.h"

#include <cstdint>

inline constexpr int32_t kinKARNUITaskDetailRowResourceID = 4151;

inline constexpr ImplementationID kinKARNTaskDetailTreeViewWidgetMgrImpl{0xa7b64};
inline constexpr ImplementationID kinKARNUITDTreeViewHierarchyAdapterImpl{0xa7b65};
inline constexpr ImplementationID kinKARNUITaskDetailDialogControllerImpl{0xa7b66};
inline constexpr ImplementationID kinKARNUITDTreeViewNodeObserverImpl{0xa7b67};
inline constexpr ImplementationID kinKARNUITaskDetailDialogObserverImpl{0xa7b68};
inline constexpr ImplementationID kinKARNUITaskDetailDialogControlViewImpl{0xa7b79};

// The variables list's node type and its rows' widget type.
inline constexpr int32_t kinKARNUITDTreeNodeType = 0xa7b35;
inline constexpr WidgetID kinKARNUITDRowWidgetType{0xa7b2a};

// Widgets of the dialog.
inline constexpr WidgetID kinKARNUITDNameWidgetID{0xa7b2d};
inline constexpr WidgetID kinKARNUITDDescriptionWidgetID{0xa7b2e};
// Open document (accept) or save document (complete).
inline constexpr WidgetID kinKARNUITDFirstCheckBoxWidgetID{0xa7b2f};
// Go to in the publication view (accept) or close and delete (complete).
inline constexpr WidgetID kinKARNUITDSecondCheckBoxWidgetID{0xa7b32};
inline constexpr WidgetID kinKARNUITDStructureTreeWidgetID{0xa7b30};
inline constexpr WidgetID kinKARNUITDChoiceWidgetID{0xa7b31};
inline constexpr WidgetID kinKARNUITDVariablesWidgetID{0xa7be0};
inline constexpr WidgetID kinKARNUITDNoteLabelWidgetID{0xa7b33};
inline constexpr WidgetID kinKARNUITDNoteWidgetID{0xa7b34};

// Widgets of a variable's row.
inline constexpr WidgetID kinKARNUITDRowDescriptionWidgetID{0xa7b2b};
inline constexpr WidgetID kinKARNUITDRowValueWidgetID{0xa7b2c};
