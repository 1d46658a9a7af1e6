#pragma once

// Identifiers of the user-interface plug-in (prefix 0xa7b00). Action, class, implementation,
// interface and widget identifiers share the numbers but are kinds of their own.

#include "host/core/TypedID.h"

inline constexpr uint32_t kinKARNUIPrefix = 0xa7b00;

// Implementations.
inline constexpr ImplementationID kinKARNUIStartupShutdownImpl{0xa7b3f};
inline constexpr ImplementationID kinKARNUIStartupCmdImpl{0xa7b40};
inline constexpr ImplementationID kinKARNUIServiceProviderImpl{0xa7b5c};
inline constexpr ImplementationID kinKARNUIResponderImpl{0xa7b5d};
inline constexpr ImplementationID kinKARNUIObserverImpl{0xa7b5e};
inline constexpr ImplementationID kinKARNUICommandInterceptorImpl{0xa7b7d};
inline constexpr ImplementationID kinKARNUIServicesImpl{0xa7b6f};
inline constexpr ImplementationID kinKARNUIIdleTaskImpl{0xa7b89};
inline constexpr ImplementationID kinKARNUIPlaceCmdImpl{0xa7b93};

// Classes.
inline constexpr ClassID kinKARNUIStartupCmdBoss{0xa7b51};
inline constexpr ClassID kinKARNUIPlaceCmdBoss{0xa7b53};
// The service objects take numbers past the command classes (0xa7b51 to 0xa7b53).
inline constexpr ClassID kinKARNUIStartupShutdownBoss{0xa7bf0};
inline constexpr ClassID kinKARNUIResponderBoss{0xa7bf1};
// The idle task's own object.
inline constexpr ClassID kinKARNUIIdleTaskBoss{0xa7bf2};

// Dialog resources.
inline constexpr int32_t kinKARNUIConnectDialogResourceID = 2100;
inline constexpr int32_t kinKARNUIAlertDialogResourceID = 2350;
inline constexpr int32_t kinKARNUIDBUpdateDialogResourceID = 3200;
inline constexpr int32_t kinKARNUIWriteResultsDialogResourceID = 4310;
inline constexpr int32_t kinKARNUIMountedItemsDialogResourceID = 4725;

// The alert dialog: its message and the buttons past the first (the dialog's OK).
inline constexpr ImplementationID kinKARNUIAlertDialogControllerImpl{0xa7b70};
inline constexpr ImplementationID kinKARNUIAlertDialogObserverImpl{0xa7b71};
inline constexpr WidgetID kinKARNUIAlertMessageWidgetID{0xa7be0};
inline constexpr WidgetID kinKARNUIAlertSecondButtonWidgetID{0xa7b2a};
inline constexpr WidgetID kinKARNUIAlertThirdButtonWidgetID{0xa7b2b};

// The connect dialog.
inline constexpr ImplementationID kinKARNUIConnectDBDialogControllerImpl{0xa7b01};
inline constexpr ImplementationID kinKARNUIConnectDBDialogObserverImpl{0xa7b02};
inline constexpr WidgetID kinKARNUIConnectDialogPanelWidgetID{0xa7b14};
inline constexpr WidgetID kinKARNUIConnectUserWidgetID{0xa7b16};
inline constexpr WidgetID kinKARNUIConnectPasswordWidgetID{0xa7b17};
inline constexpr WidgetID kinKARNUIConnectServerWidgetID{0xa7b18};
inline constexpr WidgetID kinKARNUIConnectProxyCheckBoxWidgetID{0xa7be0};
inline constexpr WidgetID kinKARNUIConnectProxyAreaWidgetID{0xa7b33};

// The link dialog.
inline constexpr int32_t kinKARNUIURLDialogResourceID = 4724;
inline constexpr ImplementationID kinKARNUIURLDialogControllerImpl{0xa7b8a};
inline constexpr WidgetID kinKARNUIURLTextWidgetID{0xa7be0};

// The preferences dialog.
inline constexpr int32_t kinKARNUIPreferencesDialogResourceID = 2320;
inline constexpr ImplementationID kinKARNUIPreferencesDialogControllerImpl{0xa7b3d};
inline constexpr ImplementationID kinKARNUIPreferencesDialogObserverImpl{0xa7b3e};

// The host's creator of the command that changes its user-interface preferences.
inline constexpr uint32_t kHostUIPrefsCmdCreator = 0x1648E;

// The tree framework.
inline constexpr ImplementationID kinKARNUIDialogListTreeViewHierarchyAdaptorImpl{0xa7b1a};
inline constexpr ImplementationID kinKARNUIDialogListTreeViewWidgetMgrImpl{0xa7b1c};
inline constexpr ImplementationID kinKARNUITreeWidgetMgrBridgeImpl{0xa7b25};
inline constexpr ImplementationID kinKARNUITreeViewHierarchyAdapterBridgeImpl{0xa7b26};
inline constexpr ImplementationID kinKARNUITreeNodeObserverBridgeImpl{0xa7b27};
inline constexpr ImplementationID kinKARNUIPanelMenuTreeViewNodeWidgetEHImpl{0xa7b37};
inline constexpr ImplementationID kinKARNUICloseableDialogObserverImpl{0xa7b48};
inline constexpr ImplementationID kinKARNUIWidgetDblClickCloseDialogEHImpl{0xa7b49};
inline constexpr ImplementationID kinKARNUIPanelTreeViewNodeTipImpl{0xa7b94};

// The attribute tree's view parts.
inline constexpr ImplementationID kinKARNAttribTreeHierarchyAdaptorImpl{0xa7b2e};
inline constexpr ImplementationID kinKARNAttribTreeViewWidgetMgrImpl{0xa7b2f};
inline constexpr ImplementationID kinKARNAttribTreeViewObserverImpl{0xa7b31};
inline constexpr ImplementationID kinKARNUIAttribTreeDataPersistImpl{0xa7b32};
// The place data of an attribute tree view's drags.
inline constexpr ImplementationID kinKARNAttribTreePlaceDataImpl{0xa7b33};
// A panel that shows the attribute tree alone, from which dialogs and panels take its layout.
inline constexpr int32_t kinKARNUIAttribTreePanelResourceID = 3141;
inline constexpr WidgetID kinKARNUIAttribTreePanelWidgetID{0xa7b4e};
inline constexpr WidgetID kinKARNUIAttribTreeViewWidgetID{0xa7b4f};

// The host's standard event handler of a widget kind, carried a second time by the objects of
// the plug-in's delegating event handlers.
inline constexpr PMIID IID_IINKARNUISTANDARDEVENTHANDLER{0xa7b00};

// Custom views.
inline constexpr ImplementationID kinKARNUIObjTypeIconCustomViewImpl{0xa7b0e};
inline constexpr ImplementationID kinKARNUIAssetPreviewCustomViewImpl{0xa7b0d};
inline constexpr ImplementationID kinKARNColouredStaticTextViewImpl{0xa7b9a};

// The main menu's action component and the selection suites.
inline constexpr ImplementationID kinKARNUIActionComponentImpl{0xa7b0f};
inline constexpr ImplementationID kinKARNUISuiteASBImpl{0xa7b12};
inline constexpr ImplementationID kinKARNUISuiteLayoutCSBImpl{0xa7b14};
inline constexpr ImplementationID kinKARNUISuiteLayoutSelectionExtImpl{0xa7b15};
inline constexpr ImplementationID kinKARNUISuiteTextCSBImpl{0xa7b16};
inline constexpr ImplementationID kinKARNUISuiteTextSelectionExtImpl{0xa7b17};
inline constexpr ImplementationID kinKARNUISuiteTableCSBImpl{0xa7b18};

// The convert-to-links dialog.
inline constexpr int32_t kinKARNUIConvertToKARNLinksDialogResourceID = 4730;
inline constexpr ImplementationID kinKARNUIConvertToKARNLinksDialogControllerImpl{0xa7b43};
inline constexpr ImplementationID kinKARNUIConvertToKARNLinksDialogObserverImpl{0xa7b44};
// The structure panel and its tree.
inline constexpr ImplementationID kinKARNTreeViewHierarchyAdapterImpl{0xa7b07};
inline constexpr ImplementationID kinKARNTreeViewNodeExpanderEHImpl{0xa7b08};
inline constexpr ImplementationID kinKARNTreeViewObserverImpl{0xa7b09};
inline constexpr ImplementationID kinKARNTreeViewPanelControlViewImpl{0xa7b0a};
inline constexpr ImplementationID kinKARNTreeViewPanelObserverImpl{0xa7b0b};
inline constexpr ImplementationID kinKARNTreeViewWidgetMgrImpl{0xa7b0c};
inline constexpr ImplementationID kinKARNUIStructureTreeOptionsPersistImpl{0xa7b3c};
inline constexpr PMIID IID_IINKARNUISTRUCTURETREEOPTIONS{0xa7b06};
inline constexpr int32_t kinKARNUIStructurePanelResourceID = 3000;
inline constexpr int32_t kinKARNUIStructureTreeRowResourceID = 3100;
inline constexpr int32_t kinKARNUITypeaheadSearchDialogResourceID = 251;
// The structure panel's widgets.
inline constexpr WidgetID kinKARNStructurePanelWidgetID{0xa7b00};
inline constexpr WidgetID kinKARNStructureTreeWidgetID{0xa7b01};
inline constexpr WidgetID kinKARNStructureValueTextWidgetID{0xa7b05};
inline constexpr WidgetID kinKARNStructureBottomStripWidgetID{0xa7b08};
inline constexpr WidgetID kinKARNStructureCaptionWidgetID{0xa7b09};
inline constexpr WidgetID kinKARNStructurePreviewWidgetID{0xa7b0a};
inline constexpr WidgetID kinKARNStructureTreeAreaWidgetID{0xa7b0b};
inline constexpr WidgetID kinKARNStructureTemplatesWidgetID{0xa7b0c};
inline constexpr WidgetID kinKARNStructureSearchButtonWidgetID{0xa7b0d};
inline constexpr WidgetID kinKARNStructureTemplateLabelWidgetID{0xa7b0e};
// The preview frame is the panel's asset options widget (kinKARNAssetOptionsWidgetID), shown
// and hidden with the preview.
inline constexpr WidgetID kinKARNStructurePreviewFrameWidgetID{0xa7b0f};
// A structure tree row's widgets (the expander is the host's 0x61E).
inline constexpr WidgetID kinKARNStructureRowNameWidgetID{0xa7b06};
inline constexpr WidgetID kinKARNStructureRowIconWidgetID{0xa7b07};
inline constexpr WidgetID kinKARNStructureRowMountedWidgetID{0xa7b12};
inline constexpr WidgetID kinKARNStructureRowWidgetType{0xa7b04};
