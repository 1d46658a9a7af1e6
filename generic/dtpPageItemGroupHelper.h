#pragma once

// The host adapter for a group, a button or a multi-state object as a group, owned by its page item.

#include "generic/dtpBaseClass.h"

class dtpPageItemGroupHelper : public dtpBaseClass {};
