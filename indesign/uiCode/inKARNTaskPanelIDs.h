#pragma once

// Identifiers of the workflow task panel, its rows, its actions and its dialogs.

#include "host/core/TypedID.h"

#include <cstdint>

// Implementations.
inline constexpr ImplementationID kinKARNTaskPanelActionComponentImpl{0xa7b2c};
inline constexpr ImplementationID kinKARNTaskPanelControlViewImpl{0xa7b2d};
inline constexpr ImplementationID kinKARNTaskTreeViewHierarchyAdapterImpl{0xa7b7c};
inline constexpr ImplementationID kinKARNTaskTreeViewWidgetMgrImpl{0xa7b7a};

// Resources: the panel, its rows and the two dialogs its actions open.
inline constexpr int32_t kinKARNTaskPanelResourceID = 4702;
inline constexpr int32_t kinKARNTaskTreeRowResourceID = 4700;
inline constexpr int32_t kinKARNTaskDetailDialogResourceID = 4150;
inline constexpr int32_t kinKARNTaskFilterDialogResourceID = 4710;

// Widgets.
inline constexpr WidgetID kinKARNTaskPanelWidgetID{0xa7b87};
inline constexpr WidgetID kinKARNTaskTreeViewWidgetID{0xa7be0};
inline constexpr WidgetID kinKARNTaskSummaryTextWidgetID{0xa7b2b};
inline constexpr WidgetID kinKARNTaskRowWidgetType{0xa7b2a};
inline constexpr WidgetID kinKARNTreeNodeExpanderWidgetID{0x61E};
inline constexpr WidgetID kinKARNTaskRowTextWidgetID{0xa7b20};
inline constexpr WidgetID kinKARNTaskRowIconWidgetID{0xa7b11};

// The tree type of the task tree's node IDs.
inline constexpr int32_t kinKARNTaskTreeType = 4700;

// Actions of the panel's menu.
inline constexpr ActionID kinKARNTaskAcceptActionID{0xa7b2d};
inline constexpr ActionID kinKARNTaskReturnActionID{0xa7b2e};
inline constexpr ActionID kinKARNTaskCompleteActionID{0xa7b2f};
inline constexpr ActionID kinKARNTaskDetailsActionID{0xa7b30};
inline constexpr ActionID kinKARNTaskRefreshActionID{0xa7b31};
inline constexpr ActionID kinKARNTaskShowInStructureActionID{0xa7b32};
inline constexpr ActionID kinKARNTaskShowInPublicationActionID{0xa7b33};
inline constexpr ActionID kinKARNTaskOpenDocumentActionID{0xa7b37};
inline constexpr ActionID kinKARNTaskFilterActionID{0xa7b5a};
inline constexpr ActionID kinKARNTaskCurrentVersionOnlyActionID{0xa7b6c};
