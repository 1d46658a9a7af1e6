#pragma once

// Identifiers of dragging server content onto the layout: the plug-in's drag flavour, its
// data exchange handler and layout drop, the three drag sources, the asset options of the
// structure panel and the toggle-XML-view command.

#include "host/core/TypedID.h"
#include "host/ui/DragDrop.h"

// The plug-in's own drag flavour: the letters K, A, R, N.
inline constexpr PMFlavor kinKARNDragFlavor = FourCharFlavor('K', 'A', 'R', 'N');

// Implementations.
inline constexpr ImplementationID kinKARNTreeDDDataExHandlerImpl{0xa7b04};
inline constexpr ImplementationID kinKARNTreeDDLayoutFlavHlprImpl{0xa7b05};
inline constexpr ImplementationID kinKARNTreeViewDragDropSourceImpl{0xa7b06};
inline constexpr ImplementationID kinKARNAssetOptionsObserverImpl{0xa7b22};
inline constexpr ImplementationID kinKARNAssetOptionsDataImpl{0xa7b23};
inline constexpr ImplementationID kinKARNAttribTreeViewDragDropSourceImpl{0xa7b30};
inline constexpr ImplementationID kinKARNImageSearchWidgetDragDropSourceImpl{0xa7b84};
inline constexpr ImplementationID kinKARNUIToggleXMLViewCmdImpl{0xa7b87};

// Interfaces.
inline constexpr PMIID IID_IINKARNASSETOPTIONS{0xa7b04};
inline constexpr PMIID IID_IINKARNIMAGESEARCHWIDGETDATA{0xa7b0d};

// Classes: the command, and the two drag-and-drop service objects, well past the other
// service objects' numbers.
inline constexpr ClassID kinKARNUIToggleXMLViewCmdBoss{0xa7b52};
inline constexpr ClassID kinKARNTreeDDDataExHandlerBoss{0xa7bfa};
inline constexpr ClassID kinKARNTreeDDLayoutFlavHlprBoss{0xa7bfb};

// Widgets and resources.
inline constexpr WidgetID kinKARNAssetOptionsWidgetID{0xa7b0f};
// The asset options on a panel of their own, which the structure panel takes in.
inline constexpr int32_t kinKARNAssetOptionsPanelResourceID = 4114;
