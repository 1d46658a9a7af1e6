#pragma once

#include "tests/host/text/TextTestSupport.h"
