/*
 * Names the numbers by which the line style dialogs, their rows, their widgets and their
 * implementations are found. They have to match the plug-in's resources, so a number changes in
 * both places or not at all.
 */
#pragma once

// The line styles dialog (4200) with its rows (0x1069), and the new line style dialog (4300).

#include "host/core/TypedID.h"

#include <cstdint>

inline constexpr int32_t kinKARNUILSDialogResourceID = 4200;
// Also the node type the line styles controller reports for its tree.
inline constexpr int32_t kinKARNUILSRowResourceID = 0x1069;
inline constexpr int32_t kinKARNUINewLineStyleDialogResourceID = 4300;

inline constexpr ImplementationID kinKARNUILSDialogControllerImpl{0xa7b41};
// Widget and implementation IDs are separate types, so equal numbers do not clash: 0xa7b42 is this
// observer and also the row's line type list.
inline constexpr ImplementationID kinKARNUILSDialogObserverImpl{0xa7b42};
inline constexpr ImplementationID kinKARNUILSTreeViewNodeObserverImpl{0xa7b45};
inline constexpr ImplementationID kinKARNUINewLineStyleDialogControllerImpl{0xa7b46};

// The line styles dialog.
inline constexpr WidgetID kinKARNUILSLeftInsetWidgetID{0xa7b32};
inline constexpr WidgetID kinKARNUILSAboveInsetWidgetID{0xa7b33};
inline constexpr WidgetID kinKARNUILSRightInsetWidgetID{0xa7b34};
inline constexpr WidgetID kinKARNUILSBelowInsetWidgetID{0xa7b35};
inline constexpr WidgetID kinKARNUILSListWidgetID{0xa7b2b};
inline constexpr WidgetID kinKARNUILSNewButtonWidgetID{0xa7be0};
inline constexpr WidgetID kinKARNUILSDeleteButtonWidgetID{0xa7b2a};
inline constexpr WidgetID kinKARNUILSLoadButtonWidgetID{0xa7b31};

// A style's row.
inline constexpr WidgetID kinKARNUILSRowNameWidgetID{0xa7b2d};
inline constexpr WidgetID kinKARNUILSRowColourWidgetID{0xa7b2e};
inline constexpr WidgetID kinKARNUILSRowGapColourWidgetID{0xa7b43};
inline constexpr WidgetID kinKARNUILSRowLineTypeWidgetID{0xa7b42};
inline constexpr WidgetID kinKARNUILSRowWeightWidgetID{0xa7b2f};
// The row's insets are not numbered in the order listed: right is 0xa7b38 and above is 0xa7b37.
inline constexpr WidgetID kinKARNUILSRowLeftInsetWidgetID{0xa7b36};
inline constexpr WidgetID kinKARNUILSRowRightInsetWidgetID{0xa7b38};
inline constexpr WidgetID kinKARNUILSRowAboveInsetWidgetID{0xa7b37};
inline constexpr WidgetID kinKARNUILSRowBelowInsetWidgetID{0xa7b39};
inline constexpr WidgetID kinKARNUILSRowTintWidgetID{0xa7b40};
inline constexpr WidgetID kinKARNUILSRowGapTintWidgetID{0xa7b44};

// The new line style dialog.
inline constexpr WidgetID kinKARNUINLSNameWidgetID{0xa7bd2};
inline constexpr WidgetID kinKARNUINLSColourWidgetID{0xa7bd3};
inline constexpr WidgetID kinKARNUINLSWeightWidgetID{0xa7bd4};
// The four insets carry the same numbers as those of the line styles dialog, 0xa7b32 to 0xa7b35.
// Look them up in the panel of their own dialog, since the number alone does not tell the two
// apart.
inline constexpr WidgetID kinKARNUINLSLeftInsetWidgetID{0xa7b32};
inline constexpr WidgetID kinKARNUINLSRightInsetWidgetID{0xa7b34};
inline constexpr WidgetID kinKARNUINLSAboveInsetWidgetID{0xa7b33};
inline constexpr WidgetID kinKARNUINLSBelowInsetWidgetID{0xa7b35};
// Tint, line type and gap values have numbers of their own, different from those of a style's row.
inline constexpr WidgetID kinKARNUINLSTintWidgetID{0xa7b3a};
inline constexpr WidgetID kinKARNUINLSLineTypeWidgetID{0xa7b3c};
inline constexpr WidgetID kinKARNUINLSGapColourWidgetID{0xa7b3d};
inline constexpr WidgetID kinKARNUINLSGapTintWidgetID{0xa7b3e};
