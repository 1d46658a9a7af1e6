/*
 * Compile-time constants by which the observer and its rows find the controls of the panel, so
 * each value has to agree with the one the panel's resource gives that control.
 */
#pragma once

// Identifiers of the frame palette and of the convert-to-links dialog, which reuses the
// palette's frame widgets with the same IDs. Widget IDs repeat across resources; each is
// unique in its own.

#include "host/core/TypedID.h"

// The frame palette.
inline constexpr int32_t kinKARNUITemplateFramePaletteResourceID = 3060;
inline constexpr WidgetID kinKARNUITemplateFramePaletteWidgetID{0xa7bd2};
inline constexpr ImplementationID kinKARNUITemplateFramePaletteObserverImpl{0xa7b11};

// The value 0xa7b2a is also the row widget type of the task detail and task filter dialogs, so it
// identifies this label only in a search within its own panel.
inline constexpr WidgetID kinKARNFTFrameTypeLabelWidgetID{0xa7b2a};
inline constexpr WidgetID kinKARNFTFrameTypeWidgetID{0xa7b2b};
// The order field belongs to the frame type's row, so it has no label ID of its own.
inline constexpr WidgetID kinKARNFTFrameOrderWidgetID{0xa7b2c};
inline constexpr WidgetID kinKARNFTFrameIDLabelWidgetID{0xa7b2d};
inline constexpr WidgetID kinKARNFTFrameIDWidgetID{0xa7b2e};
inline constexpr WidgetID kinKARNFTDataSourceLabelWidgetID{0xa7b2f};
inline constexpr WidgetID kinKARNFTDataSourceWidgetID{0xa7b30};
inline constexpr WidgetID kinKARNFTGroupAlignLabelWidgetID{0xa7b31};
inline constexpr WidgetID kinKARNFTGroupAlignWidgetID{0xa7b32};
// A check box row is built from the box's ID alone, so settings of this kind have no label ID.
inline constexpr WidgetID kinKARNFTDeleteNoContentWidgetID{0xa7b33};
inline constexpr WidgetID kinKARNFTKeepWithNextWidgetID{0xa7b34};
inline constexpr WidgetID kinKARNFTSplitSettingsWidgetID{0xa7b35};
inline constexpr WidgetID kinKARNFTFitHeightWidgetID{0xa7b36};
inline constexpr WidgetID kinKARNFTAssetOptionLabelWidgetID{0xa7b37};
inline constexpr WidgetID kinKARNFTAssetOptionWidgetID{0xa7b38};
inline constexpr WidgetID kinKARNFTAssetScaleLabelWidgetID{0xa7b39};
inline constexpr WidgetID kinKARNFTAssetScaleWidgetID{0xa7b3a};
// A third widget beside label and number; the distance and gap settings below have only two.
inline constexpr WidgetID kinKARNFTAssetScaleUnitWidgetID{0xa7b3b};
inline constexpr WidgetID kinKARNFTFitFrameToAssetWidgetID{0xa7b3c};
inline constexpr WidgetID kinKARNFTAssetAlignLabelWidgetID{0xa7b3d};
inline constexpr WidgetID kinKARNFTAssetAlignWidgetID{0xa7b3e};
// The numbers say nothing about placement: this label is far from its list at 0xa7b35, and the
// order on screen comes from the observer's list of rows.
inline constexpr WidgetID kinKARNFTSplitSettingsLabelWidgetID{0xa7b3f};
inline constexpr WidgetID kinKARNFTDataFilterLabelWidgetID{0xa7b40};
inline constexpr WidgetID kinKARNFTDataFilterWidgetID{0xa7b41};
inline constexpr WidgetID kinKARNFTTileAcrossWidgetID{0xa7b42};
inline constexpr WidgetID kinKARNFTMaxDistanceLabelWidgetID{0xa7b43};
inline constexpr WidgetID kinKARNFTMaxDistanceWidgetID{0xa7b44};
inline constexpr WidgetID kinKARNFTGapLabelWidgetID{0xa7b45};
inline constexpr WidgetID kinKARNFTGapWidgetID{0xa7b46};
inline constexpr WidgetID kinKARNFTAlignMountBottomWidgetID{0xa7b47};
inline constexpr WidgetID kinKARNFTRightToLeftWidgetID{0xa7b48};
inline constexpr WidgetID kinKARNFTAssetReferenceLabelWidgetID{0xa7b49};
// Belongs to no row: the observer fills this text itself and places it below the last row.
inline constexpr WidgetID kinKARNFTTemplateTypeWidgetID{0xa7be0};
inline constexpr WidgetID kinKARNFTAssetReferenceWidgetID{0xa7be5};
inline constexpr WidgetID kinKARNFTContextLabelWidgetID{0xa7be6};
inline constexpr WidgetID kinKARNFTContextWidgetID{0xa7be7};
