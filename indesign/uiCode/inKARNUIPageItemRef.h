#pragma once

// The host's page item an identity of the comparison names.

#include "generic/dtpPageItemIDData.h"
#include "host/db/UIDRef.h"

// The null reference for the empty identity.
UIDRef inKARNUIPageItemRef(const dtpPageItemIDData& item);
