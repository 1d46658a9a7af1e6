/*
 * Fixes the numbers that tie the update options dialog's resource to its code: the dialog itself,
 * its two implementations and its widgets.
 */
#pragma once

// The update options dialog: what an update of the whole front document touches.

#include "host/core/TypedID.h"

#include <cstdint>

// inKARNUIUtils::lastCreationFlag lists 2140 as a plain number, so a change here has to be made
// there too.
inline constexpr int32_t kinKARNUIUpdateDialogResourceID = 2140;

inline constexpr ImplementationID kinKARNUIUpdateDialogControllerImpl{0xa7b1d};
inline constexpr ImplementationID kinKARNUIUpdateDialogObserverImpl{0xa7b88};

// The observer tells its boxes apart by these values alone, so they must stay distinct.
inline constexpr WidgetID kinKARNUIUpdateTreeWidgetID{0xa7b2a};
inline constexpr WidgetID kinKARNUIUpdateForcedWidgetID{0xa7be0};
inline constexpr WidgetID kinKARNUIUpdateTemplateSectionWidgetID{0xa7b2b};
inline constexpr WidgetID kinKARNUIUpdateRepeatAreaWidgetID{0xa7b2c};
inline constexpr WidgetID kinKARNUIUpdateTryTableContentWidgetID{0xa7b2d};
inline constexpr WidgetID kinKARNUIUpdateSelectAllWidgetID{0xa7b2e};
inline constexpr WidgetID kinKARNUIUpdateCountWidgetID{0xa7b2f};
inline constexpr WidgetID kinKARNUIUpdateAttributeGroupWidgetID{0xa7b30};
