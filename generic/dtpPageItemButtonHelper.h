#pragma once

// The host adapter for a button's own behaviours, owned by its page item.

#include "generic/dtpBaseClass.h"

class dtpPageItemButtonHelper : public dtpBaseClass {};
