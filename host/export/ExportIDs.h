#pragma once

#include "host/core/TypedID.h"

// Identifiers of the export module, chosen here (0x1F80 to 0x1F9F of each kind).

inline constexpr PMIID IID_ISNAPSHOTFAULTS{0x1F80};

inline constexpr ImplementationID kSnapshotFaultsImpl{0x1F80};
