#pragma once

// Identifiers of the image search palette: its thumbnail grid, the grid's model, its menu and
// its attribute list.

#include "host/core/TypedID.h"

#include <cstdint>

// Implementations.
inline constexpr ImplementationID kinKARNImagePaletteObserverImpl{0xa7b24};
inline constexpr ImplementationID kinKARNImageSearchActionComponentImpl{0xa7b76};
inline constexpr ImplementationID kinKARNUIIATreeViewHierarchyAdaptorImpl{0xa7b77};
inline constexpr ImplementationID kinKARNUIIATreeViewWidgetMgrImpl{0xa7b78};
inline constexpr ImplementationID kinKARNImageSearchWidgetControlViewImpl{0xa7b83};
inline constexpr ImplementationID kinKARNImageSearchWidgetEHImpl{0xa7b85};
inline constexpr ImplementationID kinKARNImageSearchWidgetDataImpl{0xa7b86};
inline constexpr ImplementationID kinKARNImageSearchPanelControlViewImpl{0xa7bf6};

// Resources: the palette and one row of its attribute list.
inline constexpr int32_t kinKARNImageSearchPanelResourceID = 3160;
inline constexpr int32_t kinKARNImageSearchAttributeRowResourceID = 3151;

// Widgets.
inline constexpr WidgetID kinKARNImageSearchPanelWidgetID{0xa7b55};
inline constexpr WidgetID kinKARNImageSearchButtonWidgetID{0xa7b2a};
inline constexpr WidgetID kinKARNImageSearchResetWidgetID{0xa7b2c};
inline constexpr WidgetID kinKARNImageSearchUpWidgetID{0xa7b2e};
inline constexpr WidgetID kinKARNImageSearchTextWidgetID{0xa7be0};
inline constexpr WidgetID kinKARNImageSearchCountWidgetID{0xa7b33};
inline constexpr WidgetID kinKARNImageSearchSelectedPathWidgetID{0xa7b2d};
inline constexpr WidgetID kinKARNImageSearchLocationPathWidgetID{0xa7b2b};
inline constexpr WidgetID kinKARNImageSearchGridWidgetID{0xa7b2f};
inline constexpr WidgetID kinKARNImageSearchScrollBarWidgetID{0xa7b30};
inline constexpr WidgetID kinKARNImageSearchSizeWidgetID{0xa7b34};
inline constexpr WidgetID kinKARNImageSearchAttributeListWidgetID{0xa7b31};
inline constexpr WidgetID kinKARNImageSearchSeparatorWidgetID{0xa7b35};
inline constexpr WidgetID kinKARNImageSearchRowTextWidgetID{0xa7b32};
inline constexpr WidgetID kinKARNImageSearchRowWidgetType{3160};

// The tree type of the attribute list's node IDs.
inline constexpr int32_t kinKARNImageSearchAttributeTreeType = 3151;

// What the grid's model tells the palette, under the model's interface as protocol.
inline constexpr ClassID kinKARNImageSearchSelectionChangedMessage{0xa7bb8};
inline constexpr ClassID kinKARNImageSearchDataChangedMessage{0xa7bb9};

// Actions of the palette's menu.
inline constexpr ActionID kinKARNImageSearchCaseSensitiveActionID{0xa7b13};
inline constexpr ActionID kinKARNImageSearchFreeTextActionID{0xa7b14};
inline constexpr ActionID kinKARNImageSearchShowAttributesActionID{0xa7b5b};
inline constexpr ActionID kinKARNImageSearchSaveTemplateActionID{0xa7b6a};
