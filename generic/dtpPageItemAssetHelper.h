#pragma once

// The host adapter for the graphics of a graphic frame, owned by its page item.

#include "generic/dtpBaseClass.h"

class dtpPageItemAssetHelper : public dtpBaseClass {};
