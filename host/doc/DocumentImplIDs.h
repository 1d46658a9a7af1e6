/*
 * Numbers the implementations that the document model's classes are put together from. An
 * implementation ID names the code behind an interface, so it is a third kind beside interface and
 * class IDs: 0x1C60 is kDocumentImpl here, kDocumentClass among classes and IID_ILINK among
 * interfaces. The constants run in two blocks, 0x1C60 to 0x1C78 and 0x1C80 to 0x1C96, with no
 * number used twice.
 */
#pragma once

#include "host/core/TypedID.h"

// Implementations of the document model (0x1C60 to 0x1CFF). Plug-ins name them only to
// reuse a host implementation in a class of their own.

// Documents, spreads, pages, layers, sections.
inline constexpr ImplementationID kDocumentImpl{0x1C60};
inline constexpr ImplementationID kDocumentLogImpl{0x1C61};
inline constexpr ImplementationID kPresentationListImpl{0x1C62};
inline constexpr ImplementationID kSpreadListImpl{0x1C63};
inline constexpr ImplementationID kMasterSpreadListImpl{0x1C64};
inline constexpr ImplementationID kLayerListImpl{0x1C65};
inline constexpr ImplementationID kSectionListImpl{0x1C66};
inline constexpr ImplementationID kPageListImpl{0x1C67};
inline constexpr ImplementationID kLinkManagerImpl{0x1C68};
inline constexpr ImplementationID kPageSetupPrefsImpl{0x1C69};
inline constexpr ImplementationID kSwatchListImpl{0x1C6A};
inline constexpr ImplementationID kSpreadImpl{0x1C6B};
inline constexpr ImplementationID kSpreadGeometryImpl{0x1C6C};
inline constexpr ImplementationID kSpreadTransformImpl{0x1C6D};
inline constexpr ImplementationID kMasterSpreadImpl{0x1C6E};
inline constexpr ImplementationID kSpreadLayerImpl{0x1C6F};
inline constexpr ImplementationID kIdentityTransformImpl{0x1C70};
inline constexpr ImplementationID kDocumentLayerImpl{0x1C71};
inline constexpr ImplementationID kPageGeometryImpl{0x1C72};
inline constexpr ImplementationID kPageTransformImpl{0x1C73};
inline constexpr ImplementationID kMarginsImpl{0x1C74};
inline constexpr ImplementationID kColumnsImpl{0x1C75};
// Interface numbers do not carry over: 0x1C76 is this implementation, but as an interface ID it is
// IID_ISTATECMDDATA.
inline constexpr ImplementationID kMasterPageImpl{0x1C76};
inline constexpr ImplementationID kSectionImpl{0x1C77};
// Last of the first block; 0x1C79 to 0x1C7F are unassigned in this list, and the page items begin
// at 0x1C80.
inline constexpr ImplementationID kSwatchImpl{0x1C78};

// Page items.
inline constexpr ImplementationID kHierarchyImpl{0x1C80};
inline constexpr ImplementationID kStoredTransformImpl{0x1C81};
inline constexpr ImplementationID kStoredGeometryImpl{0x1C82};
inline constexpr ImplementationID kChildrenGeometryImpl{0x1C83};
inline constexpr ImplementationID kColumnItemGeometryImpl{0x1C84};
inline constexpr ImplementationID kPathGeometryImpl{0x1C85};
inline constexpr ImplementationID kGraphicFrameDataImpl{0x1C86};
inline constexpr ImplementationID kGraphicStyleImpl{0x1C87};
inline constexpr ImplementationID kLockPositionImpl{0x1C88};
inline constexpr ImplementationID kItemLockDataImpl{0x1C89};
inline constexpr ImplementationID kMultiColumnTextFrameImpl{0x1C8A};
inline constexpr ImplementationID kOwnedItemImpl{0x1C8B};
inline constexpr ImplementationID kDataLinkImpl{0x1C8C};
// The three numbers of a link differ: 0x1C8D here, 0x1C6F for kLinkClass and 0x1C60 for IID_ILINK,
// so none can be worked out from another.
inline constexpr ImplementationID kLinkImpl{0x1C8D};
inline constexpr ImplementationID kAppearanceListImpl{0x1C8E};
inline constexpr ImplementationID kBehaviorListImpl{0x1C8F};
inline constexpr ImplementationID kBehaviorDataImpl{0x1C90};
inline constexpr ImplementationID kShowStateBehaviorDataImpl{0x1C91};
inline constexpr ImplementationID kDataExchangeHandlerImpl{0x1C92};
inline constexpr ImplementationID kFrameTypeImpl{0x1C93};
inline constexpr ImplementationID kPageItemAdornmentListImpl{0x1C94};
inline constexpr ImplementationID kTextColumnSettingsImpl{0x1C95};
// Last of the page item block. 0x1C97 to 0x1C9F are unassigned here, and from 0x1CA0 on the
// numbers belong to command data, so this block can grow no further than 0x1C9F.
inline constexpr ImplementationID kTextWrapSettingsImpl{0x1C96};

// Command data (0x1CA0 to 0x1CBF) and commands (0x1CC0 to 0x1CEF) are numbered where
// they are registered; the utilities (0x1CF0 to 0x1CFF) likewise.
