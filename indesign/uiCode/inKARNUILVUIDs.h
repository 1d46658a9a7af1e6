/*
 * Numeric identifiers that tie the code of two dialogs to their resources: view resources,
 * implementations and widgets. Values are unique only within one panel, as several widget numbers
 * occur both in the layer version dialog and in the mounted items dialog, or both in a dialog and
 * in its rows. A lookup therefore has to start from the panel that holds the widget.
 */
#pragma once

// The layer version update dialog (2200) with its rows (3120), and the mounted items dialog
// (4725) with its rows (4726).

#include "host/core/TypedID.h"

#include <cstdint>

inline constexpr int32_t kinKARNUILVUDialogResourceID = 2200;
inline constexpr int32_t kinKARNUILVURowResourceID = 3120;
inline constexpr ImplementationID kinKARNUILVUDialogControllerImpl{0xa7b19};
inline constexpr ImplementationID kinKARNUILVUDialogObserverImpl{0xa7b63};
inline constexpr ImplementationID kinKARNUILVUTreeViewNodeObserverImpl{0xa7b1b};

inline constexpr WidgetID kinKARNUILVUTreeWidgetID{0xa7b2c};
inline constexpr WidgetID kinKARNUILVUUsedPublicationWidgetID{0xa7be0};
inline constexpr WidgetID kinKARNUILVUAppliedPublicationWidgetID{0xa7b2a};
inline constexpr WidgetID kinKARNUILVUChoosePublicationWidgetID{0xa7b2b};
inline constexpr WidgetID kinKARNUILVUOverrideWorkspaceWidgetID{0xa7b2e};
inline constexpr WidgetID kinKARNUILVUWorkspaceWidgetID{0xa7b2f};
inline constexpr WidgetID kinKARNUILVURuleWidgetID{0xa7b3b};
inline constexpr WidgetID kinKARNUILVUFirstFlagWidgetID{0xa7b2d};
inline constexpr WidgetID kinKARNUILVUSecondFlagWidgetID{0xa7b3c};

// A row's widgets.
inline constexpr WidgetID kinKARNUILVURowLayerWidgetID{0xa7b30};
inline constexpr WidgetID kinKARNUILVURowUsedVersionWidgetID{0xa7b31};
inline constexpr WidgetID kinKARNUILVURowUsedContextWidgetID{0xa7b32};
inline constexpr WidgetID kinKARNUILVURowUsedWorkspaceWidgetID{0xa7b33};
inline constexpr WidgetID kinKARNUILVURowVersionWidgetID{0xa7b34};
inline constexpr WidgetID kinKARNUILVURowVersionContextWidgetID{0xa7b35};
// The same number as kinKARNUILVUWorkspaceWidgetID, 0xa7b2f: searched from a row's panel it means
// the row's widget, from the dialog's panel the dialog's.
inline constexpr WidgetID kinKARNUILVURowAppliedWorkspaceWidgetID{0xa7b2f};
inline constexpr WidgetID kinKARNUILVURowApplyWidgetID{0xa7b36};
inline constexpr WidgetID kinKARNUILVURowOverrideMarkWidgetID{0xa7b3a};
inline constexpr WidgetID kinKARNUILVURowClearOverrideWidgetID{0xa7b39};

// The data update rule whose layer action ignores both flags.
inline constexpr int kinKARNUILVURuleIgnoringFlags = 2;

// Serves as the node type too: inKARNUIMIDialogController::getNodeType returns it, so it has to
// match the row's view resource.
inline constexpr int32_t kinKARNUIMIRowResourceID = 4726;
inline constexpr ImplementationID kinKARNUIMIDialogControllerImpl{0xa7b8b};
inline constexpr ImplementationID kinKARNUIMIDialogObserverImpl{0xa7b8c};
// This and the three row widgets below reuse numbers of the layer version dialog, such as 0xa7be0
// of kinKARNUILVUUsedPublicationWidgetID.
inline constexpr WidgetID kinKARNUIMIListWidgetID{0xa7be0};
inline constexpr WidgetID kinKARNUIMIRowProductWidgetID{0xa7b2a};
inline constexpr WidgetID kinKARNUIMIRowMountSourceWidgetID{0xa7b2b};
inline constexpr WidgetID kinKARNUIMIRowLockedWidgetID{0xa7b2c};
