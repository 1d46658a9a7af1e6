#pragma once

#include "host/core/TypedID.h"

// Identifiers of composition. Numbers the plug-ins name are the host's; the others are
// chosen here (0x1D60 to 0x1D7F of each kind).

// Interfaces.
inline constexpr PMIID IID_IPARCELLIST{0x191};
inline constexpr PMIID IID_IFRAMELISTCOMPOSER{0x241};
inline constexpr PMIID IID_IWAXSTRAND{0x247};
inline constexpr PMIID IID_IGLOBALRECOMPOSE{0x253};
inline constexpr PMIID IID_ITEXTPARCELLIST{0x276};
inline constexpr PMIID IID_ITABLEGEOMETRY{0xB61E};
inline constexpr PMIID IID_ITABLEFRAME{0xB62E};
inline constexpr PMIID IID_ITABLELAYOUT{0xB65F};
inline constexpr PMIID IID_ITEXTFRAMECOLUMN{0xCA13};

// Command classes.
inline constexpr ClassID kFitFrameToContentCmdBoss{0x1D60};

// Implementations.
inline constexpr ImplementationID kFrameListImpl{0x1D60};
inline constexpr ImplementationID kFrameListComposerImpl{0x1D61};
inline constexpr ImplementationID kWaxStrandImpl{0x1D62};
inline constexpr ImplementationID kTextParcelListImpl{0x1D63};
inline constexpr ImplementationID kTextFrameColumnImpl{0x1D64};
inline constexpr ImplementationID kTableLayoutImpl{0x1D65};
inline constexpr ImplementationID kTableGeometryImpl{0x1D66};
inline constexpr ImplementationID kTableFrameImpl{0x1D67};
inline constexpr ImplementationID kGlobalRecomposeImpl{0x1D68};
inline constexpr ImplementationID kFitFrameToContentCmdImpl{0x1D69};
