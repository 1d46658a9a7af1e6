/*
 * Gives the numbers by which code and dialog resources find each other, for the save dialog and
 * for the invalid transformations dialog. Widget numbers are unique only within one dialog:
 * 0xa7be0 is the tree in the first and the list in the second. A lookup must therefore start from
 * the right dialog.
 */
#pragma once

// The save-to-server dialog (3240), its plan-state row (4803) and the implementations that
// make it up.

#include "host/core/TypedID.h"

#include <cstdint>

inline constexpr int32_t kinKARNUISaveDocToDBDialogResourceID = 3240;
inline constexpr int32_t kinKARNUIPagePlanStateRowResourceID = 4803;
inline constexpr int32_t kinKARNUIInvalidTransformationsDialogResourceID = 4900;

// Implementation and widget IDs are separate types, so a number may occur in both: 0xa7b3b is this
// controller and also the last widget of the plan group.
inline constexpr ImplementationID kinKARNUISaveDocToDBDialogControllerImpl{0xa7b3b};
inline constexpr ImplementationID kinKARNUISaveDocToDBDialogObserverImpl{0xa7b69};
inline constexpr ImplementationID kinKARNUIPagePlanStateCompositeImpl{0xa7b92};

// The same value as kinKARNUIITNodeType, so the node type alone does not tell the rows of the two
// lists apart.
inline constexpr int32_t kinKARNUIPagePlanStateNodeType = 0xa7b9b;

inline constexpr WidgetID kinKARNUISaveTreeWidgetID{0xa7be0};
inline constexpr WidgetID kinKARNUISaveChoiceWidgetID{0xa7b2a};
inline constexpr WidgetID kinKARNUISaveCloseAndDeleteWidgetID{0xa7b2b};
inline constexpr WidgetID kinKARNUISaveMinWidthWidgetID{0xa7b2c};
inline constexpr WidgetID kinKARNUISaveMaxWidthWidgetID{0xa7b2d};
inline constexpr WidgetID kinKARNUISaveMinHeightWidgetID{0xa7b2e};
inline constexpr WidgetID kinKARNUISaveMaxHeightWidgetID{0xa7b2f};
// The labels of the size group; the first and third give the group's extent.
inline constexpr WidgetID kinKARNUISaveSizeGroupWidgetIDs[] = {WidgetID(0xa7b30), WidgetID(0xa7b31), WidgetID(0xa7b32),
                                                              WidgetID(0xa7b33)};
inline constexpr WidgetID kinKARNUISavePlanStatesWidgetID{0xa7b34};
// Shown and hidden together with the plan-state list, whose own ID is not in this array.
inline constexpr WidgetID kinKARNUISavePlanGroupWidgetIDs[] = {WidgetID(0xa7b39), WidgetID(0xa7b3a), WidgetID(0xa7b3b)};

inline constexpr WidgetID kinKARNUIPlanRowPageWidgetID{0xa7b35};
inline constexpr WidgetID kinKARNUIPlanRowPathWidgetID{0xa7b36};
inline constexpr WidgetID kinKARNUIPlanRowStateWidgetID{0xa7b37};
inline constexpr WidgetID kinKARNUIPlanRowButtonWidgetID{0xa7b38};

// The invalid transformations dialog (4900) and its row (4901).
inline constexpr int32_t kinKARNUIITRowResourceID = 4901;
inline constexpr ImplementationID kinKARNUIITDialogControllerImpl{0xa7b95};
inline constexpr ImplementationID kinKARNUIITDialogObserverImpl{0xa7b96};
inline constexpr ImplementationID kinKARNUIITCompositeImpl{0xa7b97};
inline constexpr int32_t kinKARNUIITNodeType = 0xa7b9b;
inline constexpr WidgetID kinKARNUIITListWidgetID{0xa7be0};
// Taken from the range 0xa7b2a to 0xa7b2e, which the save dialog uses for its choice, check box
// and first three size edits.
inline constexpr WidgetID kinKARNUIITAllWidgetID{0xa7b2e};
inline constexpr WidgetID kinKARNUIITRowWidgetID{0xa7b2a};
inline constexpr WidgetID kinKARNUIITRowAttributeWidgetID{0xa7b2b};
inline constexpr WidgetID kinKARNUIITRowTransformationWidgetID{0xa7b2c};
inline constexpr WidgetID kinKARNUIITRowCheckWidgetID{0xa7b2d};
