// What every test file parses: the standard headers of the tree and GoogleTest with its mocks.
#pragma once

#include "cmake/precompiled/KarnStd.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
