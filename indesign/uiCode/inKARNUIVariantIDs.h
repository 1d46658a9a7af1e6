#pragma once

// The variant dialogs: the plan variant dialog (4800) and the source/target variant dialog
// (4802), both showing the variants of dtpVariantHierarchyModel in rows of resource 4801.

#include "host/core/TypedID.h"

#include <cstdint>

inline constexpr int32_t kinKARNUIVariantDialogResourceID = 4800;
inline constexpr int32_t kinKARNUIVariantRowResourceID = 4801;
inline constexpr int32_t kinKARNUIVariantSourceTargetDialogResourceID = 4802;

inline constexpr ImplementationID kinKARNUIVariantDialogControllerImpl{0xa7b8d};
inline constexpr ImplementationID kinKARNUIVariantCompositeTreeImpl{0xa7b8e};
inline constexpr ImplementationID kinKARNUIVariantSourceTargetDialogControllerImpl{0xa7b90};
inline constexpr ImplementationID kinKARNUIVariantSourceTargetDialogObserverImpl{0xa7b91};

// The int-path node type of the variant trees.
inline constexpr int32_t kinKARNUIVariantNodeType = 0xa7b17;

// Dialog 4800.
inline constexpr WidgetID kinKARNUIVariantTitleWidgetID{0xa7b2c};
inline constexpr WidgetID kinKARNUIVariantTreeWidgetID{0xa7be0};
// Dialog 4802.
inline constexpr WidgetID kinKARNUIVariantSourceWidgetID{0xa7b2e};
inline constexpr WidgetID kinKARNUIVariantSourceTargetTreeWidgetID{0xa7b2d};
// A row.
inline constexpr WidgetID kinKARNUIVariantRowLabelWidgetID{0xa7b2a};
inline constexpr WidgetID kinKARNUIVariantRowCheckWidgetID{0xa7b2b};

// The titles the openers give the dialogs; the sibling dialog is told apart by them.
inline constexpr const char* kinKARNUISiblingVariantDialogTitleKey = "0xa7b00kinKARNUISiblingVariantDialogTitleKey";
inline constexpr const char* kinKARNRemoveCommonSiblingVariantContentTitleKey =
    "0xa7b00kinKARNRemoveCommonSiblingVariantContentTitleKey";
inline constexpr const char* kinKARNUIVariantDDDialogTitleKey = "0xa7b00kinKARNUIVariantDDDialogTitleKey";
