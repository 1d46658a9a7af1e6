#include "generic/dtpBaseClass.h"
