#pragma once

#include "host/core/TypedID.h"

// Implementations of the text model (0x1D00 to 0x1D5F; composition uses 0x1D60 to
// 0x1D7F). Plug-ins name them only to reuse a host implementation in a class of their own.

// Stories, documents and items. The order matters where an object carries several of
// them: copying runs their DidCopy in ascending order, and a story's elements must be
// copied (kXMLReferenceDataImpl) before the story remaps its anchors (kStoryImpl).
inline constexpr ImplementationID kXMLReferenceDataImpl{0x1D00};
inline constexpr ImplementationID kStoryImpl{0x1D01};
inline constexpr ImplementationID kStoryListImpl{0x1D02};
inline constexpr ImplementationID kTextFrameLinkImpl{0x1D03};
inline constexpr ImplementationID kInlineDataImpl{0x1D04};
inline constexpr ImplementationID kTextModelCmdsImpl{0x1D05};
inline constexpr ImplementationID kComposeScannerImpl{0x1D06};
inline constexpr ImplementationID kStoryThreadDictImpl{0x1D07};
inline constexpr ImplementationID kStoryLockDataImpl{0x1D08};
inline constexpr ImplementationID kItemStrandImpl{0x1D09};
inline constexpr ImplementationID kOwnedItemAnchorsImpl{0x1D0B};
// On tables.
inline constexpr ImplementationID kTableThreadDictImpl{0x1D0A};

// XML structure.
inline constexpr ImplementationID kXMLElementImpl{0x1D10};
inline constexpr ImplementationID kRootXMLElementImpl{0x1D11};
inline constexpr ImplementationID kXMLTagImpl{0x1D12};
inline constexpr ImplementationID kXMLTagListImpl{0x1D13};
inline constexpr ImplementationID kXMLImportOptionsImpl{0x1D14};
inline constexpr ImplementationID kXMLImportDataImpl{0x1D15};

// Styles and hyperlinks.
inline constexpr ImplementationID kStyleInfoImpl{0x1D18};
inline constexpr ImplementationID kParaStyleGroupManagerImpl{0x1D19};
inline constexpr ImplementationID kCharStyleGroupManagerImpl{0x1D1A};
inline constexpr ImplementationID kStyleGroupImpl{0x1D1B};
inline constexpr ImplementationID kHyperlinkTableImpl{0x1D1C};

// Tagged text.
inline constexpr ImplementationID kTaggedTextExportPrefsImpl{0x1D20};
inline constexpr ImplementationID kTextTargetImpl{0x1D21};
inline constexpr ImplementationID kParagraphStyleSuiteImpl{0x1D22};
inline constexpr ImplementationID kTaggedTextExportProviderImpl{0x1D23};
inline constexpr ImplementationID kTaggedTextImportProviderImpl{0x1D24};

// Tables.
inline constexpr ImplementationID kTableModelImpl{0x1D28};
inline constexpr ImplementationID kTableCommandsImpl{0x1D29};
inline constexpr ImplementationID kTableTextContainerImpl{0x1D2A};
inline constexpr ImplementationID kCellAttrAccessorImpl{0x1D2B};
inline constexpr ImplementationID kTableFrameDataImpl{0x1D2C};
inline constexpr ImplementationID kTableAttrIntImpl{0x1D2D};
inline constexpr ImplementationID kTableAttrRealImpl{0x1D2E};
inline constexpr ImplementationID kTableAttrUIDImpl{0x1D2F};

// Command data (0x1D30 to 0x1D3F), commands (0x1D40 to 0x1D4F), utilities (0x1D50 to 0x1D5F).
inline constexpr ImplementationID kIntDataImpl{0x1D30};
inline constexpr ImplementationID kRangeDataImpl{0x1D31};
inline constexpr ImplementationID kPMUnknownDataImpl{0x1D32};
inline constexpr ImplementationID kTextEditCmdDataImpl{0x1D33};
inline constexpr ImplementationID kXMLEditCmdDataImpl{0x1D34};
inline constexpr ImplementationID kTableEditCmdDataImpl{0x1D35};
inline constexpr ImplementationID kStyleCmdDataImpl{0x1D36};
inline constexpr ImplementationID kStyleInfoDataImpl{0x1D37};
inline constexpr ImplementationID kTableStyleUtilsImpl{0x1D58};
