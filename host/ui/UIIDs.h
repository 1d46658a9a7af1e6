#pragma once

#include "host/core/TypedID.h"

// Identifiers of the user-interface toolkit. Numbers the plug-ins name are the host's; the
// others are chosen here (0x1F00 to 0x1F7F of each kind).

inline constexpr PMIID IID_IADORNMENTSHAPE{0x2C24};
inline constexpr PMIID IID_IGRAPHICSPORT{0x1F00};
inline constexpr PMIID IID_IFONTMGR{0x1F01};
inline constexpr PMIID IID_IPMFONT{0x1F02};
inline constexpr PMIID IID_IFONTINSTANCE{0x1F03};

inline constexpr ImplementationID kFontMgrImpl{0x1F00};
