/*
 * Names the numbers by which the host and the action component agree on the publication view's
 * commands, and the resources of the two variant dialogs. The component compares each incoming
 * action with these values, both when it runs an action and when it updates the menu states.
 */
#pragma once

// The publication view's menu actions, their component and the variant dialogs they open.

#include "host/core/TypedID.h"

#include <cstdint>

inline constexpr ImplementationID kinKARNPublicationViewPanelActionComponentImpl{0xa7b4f};

inline constexpr ActionID kinKARNMountPlannedPageActionID{0xa7b26};
inline constexpr ActionID kinKARNUnmountPlannedPageActionID{0xa7b27};
inline constexpr ActionID kinKARNRemountPlannedPageActionID{0xa7b28};
inline constexpr ActionID kinKARNRemountSelectedCellsActionID{0xa7b29};
inline constexpr ActionID kinKARNOpenActualPageDocumentActionID{0xa7b35};
inline constexpr ActionID kinKARNMountPlannedPageAtCurrentPageActionID{0xa7b3c};
inline constexpr ActionID kinKARNUnmountSelectedCellContentActionID{0xa7b3d};
// The six layouts of the pages area, in the order of their values (plan only ... actual left).
inline constexpr ActionID kinKARNPubViewPlanOnlyActionID{0xa7b3e};
// The last layout, five above the first. The component tests for this range and subtracts the
// first ID to get the layout's value, so 0xa7b40 is layout 2. The IDs between the two ends are
// taken although they have no names here, and the range must stay unbroken.
inline constexpr ActionID kinKARNPubViewActualLeftActionID{0xa7b43};
inline constexpr ActionID kinKARNMountSelectedCellActionID{0xa7b44};
inline constexpr ActionID kinKARNPubViewScrollActionID{0xa7b45};
inline constexpr ActionID kinKARNPubViewRefreshActionID{0xa7b4a};
inline constexpr ActionID kinKARNPagePickupActionID{0xa7b4b};
inline constexpr ActionID kinKARNCreateDocFromPlanActionID{0xa7b4c};
inline constexpr ActionID kinKARNMountAnotherVariantActionID{0xa7b62};
inline constexpr ActionID kinKARNRemoveCopiedVariantContentActionID{0xa7b63};
inline constexpr ActionID kinKARNRemoveCommonSiblingVariantContentActionID{0xa7b64};
inline constexpr ActionID kinKARNCopyVariantContentActionID{0xa7b65};
inline constexpr ActionID kinKARNCopySiblingVariantContentActionID{0xa7b66};
inline constexpr ActionID kinKARNImportNotesActionID{0xa7b68};
inline constexpr ActionID kinKARNPubViewSaveTemplateAsDocumentActionID{0xa7b6b};

// Lists the variants of one plan; used for mounting, remounting, creating a document and the
// actions without a source variant.
inline constexpr uint32_t kinKARNPlanVariantDialogResourceID = 4800;
// Used by the sibling actions, which need a source variant as well as the targets.
inline constexpr uint32_t kinKARNSourceTargetVariantDialogResourceID = 4802;
