#pragma once

// The host adapter for the states of a multi-state object, owned by its page item.

#include "generic/dtpBaseClass.h"

class dtpPageItemMultiStateHelper : public dtpBaseClass {};
