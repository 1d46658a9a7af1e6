#pragma once

// The publication view panel and its widgets, the row of every publication tree, and the
// choose-version dialogs.

#include "host/core/TypedID.h"

#include <cstdint>

inline constexpr int32_t kinKARNPublicationViewResourceID = 4400;
inline constexpr int32_t kinKARNPublicationTreeRowResourceID = 4401;
inline constexpr int32_t kinKARNCVDialogResourceID = 4320;
inline constexpr int32_t kinKARNCVMountDialogResourceID = 4321;

inline constexpr WidgetID kinKARNPublicationViewPanelWidgetID{0xa7bdf};
inline constexpr WidgetID kinKARNPublicationTreeWidgetID{0xa7b2a};
inline constexpr WidgetID kinKARNPublicationVersionTextWidgetID{0xa7b2f};
inline constexpr WidgetID kinKARNPlannedPageViewWidgetID{0xa7bec};
inline constexpr WidgetID kinKARNPagePreviewWidgetID{0xa7bed};
inline constexpr WidgetID kinKARNPagesAreaWidgetID{0xa7bee};
// The panel's top strip (the current version) and its body (tree and pages area).
inline constexpr WidgetID kinKARNPublicationViewTopStripWidgetID{0xa7b2e};
inline constexpr WidgetID kinKARNPublicationViewBodyWidgetID{0xa7b30};
inline constexpr WidgetID kinKARNVariantLabelWidgetID{0xa7bf9};
inline constexpr WidgetID kinKARNVariantDropDownWidgetID{0xa7bfa};
// The row: the host's expander, the object icon and the text.
inline constexpr WidgetID kinKARNPublicationRowExpanderWidgetID{0x61e};
inline constexpr WidgetID kinKARNPublicationRowIconWidgetID{0xa7bea};
inline constexpr WidgetID kinKARNPublicationRowTextWidgetID{0xa7beb};
inline constexpr WidgetID kinKARNPublicationRowWidgetType{0xa7be9};
// The choose-version dialogs.
inline constexpr WidgetID kinKARNCVTreeWidgetID{0xa7bd1};
inline constexpr WidgetID kinKARNCVContextWidgetID{0xa7be0};

inline constexpr ImplementationID kinKARNUIPublicationTreeDataPersistImpl{0xa7b82};
inline constexpr ImplementationID kinKARNPublicationTreeViewHierarchyAdaptorImpl{0xa7b52};
inline constexpr ImplementationID kinKARNPublicationTreeViewNodeExpanderEHImpl{0xa7b53};
inline constexpr ImplementationID kinKARNPublicationTreeViewObserverImpl{0xa7b51};
inline constexpr ImplementationID kinKARNPublicationTreeViewWidgetMgrImpl{0xa7b50};
inline constexpr ImplementationID kinKARNUICVDialogControllerImpl{0xa7b6a};
inline constexpr ImplementationID kinKARNUICVDialogObserverImpl{0xa7b6b};
// The pages area: the planned-page view with its data, tip and clicks, the page preview with its
// data, and the area's own view that lays the two out.
inline constexpr ImplementationID kinKARNUIPublicationViewPanelControlViewImpl{0xa7b4d};
inline constexpr ImplementationID kinKARNUIPublicationViewPanelObserverImpl{0xa7b4e};
inline constexpr ImplementationID kinKARNPagesPanelControlViewImpl{0xa7b54};
inline constexpr ImplementationID kinKARNPlanendPageEventHandlerImpl{0xa7b55};
inline constexpr ImplementationID kinKARNPlannedPageViewImpl{0xa7b56};
inline constexpr ImplementationID kinKARNPlannedPageDataImpl{0xa7b57};
inline constexpr ImplementationID kinKARNPlannedPageTipImpl{0xa7b58};
inline constexpr ImplementationID kinKARNPagePreviewViewImpl{0xa7b59};
inline constexpr ImplementationID kinKARNPagePreviewDataImpl{0xa7b5a};
