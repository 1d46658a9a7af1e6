#pragma once

#include "generic/dtpKARNObjectRef.h"

// Products of the sample catalogue that several placement fixtures place.
namespace placetest {

inline const dtpKARNObjectRef kBoot(L"P-1001", L"Product");

}  // namespace placetest
