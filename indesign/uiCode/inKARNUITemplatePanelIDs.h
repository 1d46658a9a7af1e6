/*
 * Supplies the numbers by which code and resources refer to the same panels, dialogs, widgets,
 * menu actions and implementations. Widgets, actions and implementations have separate ID types,
 * so one value can stand for several things: 0xa7b2a is a widget in three resources and also a
 * menu action. Resource numbers, row types and tree types are plain integers, so the compiler will
 * not notice when one is passed for another. Changing a value here means changing it in any
 * resource that writes the number out.
 */
#pragma once

// Identifiers of the template panel, its menu and the dialogs that serve text templates: the
// transformation choice (2400), the type-ahead search (251), the search results and the text
// tag options (3180). Widget IDs repeat across these resources; each is unique in its own.

#include "host/core/TypedID.h"

// The template panel.
inline constexpr int32_t kinKARNUITemplatePanelResourceID = 3050;
inline constexpr WidgetID kinKARNUITemplatePanelWidgetID{0xa7bd1};
inline constexpr ImplementationID kinKARNTemplatePanelObserverImpl{0xa7b1f};
inline constexpr ImplementationID kinKARNTemplatePanelControlViewImpl{0xa7b20};
inline constexpr ImplementationID kinKARNUITemplatePanelActionComponentImpl{0xa7b21};

// One of the four widget IDs that the panel observer compares a changed widget with. The
// type-ahead dialog uses 0xa7b33 for another widget, so such a comparison holds only for widgets
// of this panel.
inline constexpr WidgetID kinKARNTPAttribTreeWidgetID{0xa7b33};
inline constexpr WidgetID kinKARNTPSeparatorWidgetID{0xa7b34};
// The observer's constructor passes IDs to its other rows, but not to the context row or the
// transformation row, so a search for uses there will not find these.
inline constexpr WidgetID kinKARNTPContextWidgetID{0xa7b38};
inline constexpr WidgetID kinKARNTPContextLabelWidgetID{0xa7b37};
// This widget and the reference widget below belong to one row of the observer. A change of the
// source kind makes just that row adapt, without storing anything in the tag.
inline constexpr WidgetID kinKARNTPSourceKindWidgetID{0xa7b35};
inline constexpr WidgetID kinKARNTPReferenceWidgetID{0xa7b49};
// The label here is 0xa7be0, unlike the other field and label pairs of this panel, where the label
// is one below its field, as with 0xa7b2c and 0xa7b2b. A label's ID therefore can't be computed
// from the field's.
inline constexpr WidgetID kinKARNTPDeleteBeforeWidgetID{0xa7b2a};
inline constexpr WidgetID kinKARNTPDeleteBeforeLabelWidgetID{0xa7be0};
inline constexpr WidgetID kinKARNTPDeleteAfterWidgetID{0xa7b2c};
inline constexpr WidgetID kinKARNTPDeleteAfterLabelWidgetID{0xa7b2b};
inline constexpr WidgetID kinKARNTPDefaultTextWidgetID{0xa7b2e};
inline constexpr WidgetID kinKARNTPDefaultTextLabelWidgetID{0xa7b2d};
inline constexpr WidgetID kinKARNTPPriceNumberWidgetID{0xa7b48};
inline constexpr WidgetID kinKARNTPPriceNumberLabelWidgetID{0xa7b47};
inline constexpr WidgetID kinKARNTPTransformationWidgetID{0xa7b32};
inline constexpr WidgetID kinKARNTPTransformationLabelWidgetID{0xa7b31};
inline constexpr WidgetID kinKARNTPSeparatorTextWidgetID{0xa7b30};
inline constexpr WidgetID kinKARNTPSeparatorTextLabelWidgetID{0xa7b2f};
// Has no label ID of its own; its row in the observer is built from this single widget.
inline constexpr WidgetID kinKARNTPRequireAllWidgetID{0xa7b36};
// The numbers of the style widgets don't follow their order on the panel: even is 0xa7b3a and
// first is 0xa7b3e, yet the observer lists first, odd, even, last odd, last even.
inline constexpr WidgetID kinKARNTPFirstStyleWidgetID{0xa7b3e};
inline constexpr WidgetID kinKARNTPFirstStyleLabelWidgetID{0xa7b3d};
inline constexpr WidgetID kinKARNTPOddStyleWidgetID{0xa7b40};
inline constexpr WidgetID kinKARNTPOddStyleLabelWidgetID{0xa7b3f};
inline constexpr WidgetID kinKARNTPEvenStyleWidgetID{0xa7b3a};
inline constexpr WidgetID kinKARNTPEvenStyleLabelWidgetID{0xa7b39};
inline constexpr WidgetID kinKARNTPLastOddStyleWidgetID{0xa7b44};
inline constexpr WidgetID kinKARNTPLastOddStyleLabelWidgetID{0xa7b43};
inline constexpr WidgetID kinKARNTPLastEvenStyleWidgetID{0xa7b46};
inline constexpr WidgetID kinKARNTPLastEvenStyleLabelWidgetID{0xa7b45};
inline constexpr WidgetID kinKARNTPDataFilterWidgetID{0xa7be7};
inline constexpr WidgetID kinKARNTPDataFilterLabelWidgetID{0xa7be6};
// The search button and the template type below are not among the observer's rows. They are
// attached separately and kept at the panel's bottom edge.
inline constexpr WidgetID kinKARNTPSearchButtonWidgetID{0xa7be5};
inline constexpr WidgetID kinKARNTPTemplateTypeWidgetID{0xa7be8};

// The panel's menu.
inline constexpr ActionID kinKARNTPInsertCondTagActionID{0xa7b2a};
inline constexpr ActionID kinKARNTPInsertRepeatTagActionID{0xa7b2b};
inline constexpr ActionID kinKARNTPShowAdornmentsActionID{0xa7b49};
// These four have consecutive numbers, but the template type isn't derived from them: typeOfAction
// maps them to 6, 4, 1 and 7 in this order.
inline constexpr ActionID kinKARNTPPublicationTemplateActionID{0xa7b6e};
inline constexpr ActionID kinKARNTPPageTemplateActionID{0xa7b6f};
inline constexpr ActionID kinKARNTPProductTemplateActionID{0xa7b70};
inline constexpr ActionID kinKARNTPPriceTemplateActionID{0xa7b71};

// The transformation select dialog and its rows.
inline constexpr int32_t kinKARNUITransSelectDialogResourceID = 2400;
inline constexpr int32_t kinKARNUITransSelectRowResourceID = 2401;
// A tree type, not a resource number. 3160 is 0xc58 in decimal, the row type of the search results
// further down, so the bare value does not tell which is meant.
inline constexpr int32_t kinKARNUITransSelectTreeType = 3160;
inline constexpr ImplementationID kinKARNTransSelectDialogControllerImpl{0xa7b47};
inline constexpr ImplementationID kinKARNUITransSelectTreeViewHierarchyAdapterImpl{0xa7b75};
inline constexpr ImplementationID kinKARNUITransSelectTreeViewWidgetMgrImpl{0xa7b74};
inline constexpr WidgetID kinKARNTransSelectTreeWidgetID{0xa7bd8};
inline constexpr WidgetID kinKARNTransSelectRowTextWidgetID{0xa7bdc};

// The type-ahead search dialog and its rows (row widget type 0x12d4).
inline constexpr int32_t kinKARNUITypeaheadRowResourceID = 0x12d4;
inline constexpr ImplementationID kinKARNUITypeaheadSearchDialogControllerImpl{0xa7b98};
inline constexpr ImplementationID kinKARNUITypeaheadSearchDialogObserverImpl{0xa7b99};
inline constexpr ImplementationID kinKARNUITypeaheadSearchDialogControlViewImpl{0xa7b03};
// The same value as the label of the delete-before field in the template panel; a lookup has to
// start from this dialog's own panel data.
inline constexpr WidgetID kinKARNTASearchTextWidgetID{0xa7be0};
inline constexpr WidgetID kinKARNTAListWidgetID{0xa7b2a};
inline constexpr WidgetID kinKARNTAProductWidgetID{0xa7b34};
inline constexpr WidgetID kinKARNTAAssetWidgetID{0xa7b35};
inline constexpr WidgetID kinKARNTAClassificationWidgetID{0xa7b36};
inline constexpr WidgetID kinKARNTAEntityWidgetID{0xa7b37};
inline constexpr WidgetID kinKARNTAPublishingWidgetID{0xa7b38};
inline constexpr WidgetID kinKARNTAAttributeGroupWidgetID{0xa7b2f};
inline constexpr WidgetID kinKARNTAAttributeWidgetID{0xa7b30};
inline constexpr WidgetID kinKARNTAReferenceWidgetID{0xa7b32};
inline constexpr WidgetID kinKARNTATableTypeWidgetID{0xa7b33};
inline constexpr WidgetID kinKARNTACommercialWidgetID{0xa7b31};
inline constexpr WidgetID kinKARNTASplitFrameWidgetID{0xa7b39};
inline constexpr WidgetID kinKARNTASplitLeftWidgetID{0xa7b3a};
inline constexpr WidgetID kinKARNTASplitRightWidgetID{0xa7b3b};
inline constexpr WidgetID kinKARNTARowIconWidgetID{0xa7b2c};
inline constexpr WidgetID kinKARNTARowTextWidgetID{0xa7b2d};

// The search result dialog. Its rows are of widget type 0xc58; their resource takes another
// number, because the host keeps every 'VIEW' of the plug-in under one numbering and 0xc58
// (3160) is the image search palette's.
inline constexpr int32_t kinKARNUISearchResultDialogResourceID = 3155;
inline constexpr int32_t kinKARNUISearchResultRowType = 0xc58;
inline constexpr int32_t kinKARNUISearchResultRowResourceID = 3161;
// The controller's own number: 0xa7b33 is the attribute tree's place data implementation.
inline constexpr ImplementationID kinKARNSearchResultControllerImpl{0xa7bb3};
inline constexpr ImplementationID kinKARNUISRTreeViewHierarchyAdaptorImpl{0xa7b73};
inline constexpr ImplementationID kinKARNUISRTreeViewWidgetMgrImpl{0xa7b72};
inline constexpr WidgetID kinKARNSRListWidgetID{0xa7b2a};
// This value and the next also number the type-ahead dialog's controller and observer; the ID
// types keep them apart.
inline constexpr WidgetID kinKARNSRStatusWidgetID{0xa7b98};
inline constexpr WidgetID kinKARNSRRowTextWidgetID{0xa7b99};

// The text tag options dialog.
inline constexpr int32_t kinKARNUITextTagOptionsDialogResourceID = 3180;
// DoAction opens this dialog for both tag commands, passing false as the last argument for a
// condition and true for a repeat.
inline constexpr ImplementationID kinKARNUITextTagOptionsDialogControllerImpl{0xa7b34};
inline constexpr ImplementationID kinKARNUITextTagOptionsDialogObserverImpl{0xa7b5b};
