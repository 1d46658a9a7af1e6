#pragma once

// The host adapter for the text of a text frame, owned by its page item.

#include "generic/dtpBaseClass.h"

class dtpPageItemTextHelper : public dtpBaseClass {};
