#pragma once

#include "host/core/TypedID.h"

// Identifiers of the host's command services. Numbers the plug-ins name are the host's;
// the others are chosen here (0x1C.. range).
inline constexpr PMIID IID_ICOMMAND{0x1001};
inline constexpr PMIID IID_ISTRINGDATA{0x1007};
inline constexpr PMIID IID_ICOMMANDINTERCEPTOR{0x100A};

inline constexpr ImplementationID kStringDataImpl{0x1C10};
