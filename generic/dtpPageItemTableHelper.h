#pragma once

// The host adapter for a table, owned by its page item.

#include "generic/dtpBaseClass.h"

class dtpPageItemTableHelper : public dtpBaseClass {};
