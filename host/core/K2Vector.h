#pragma once

#include <vector>

// The host's vector type as it appears in the signatures plug-ins override.
template <class T>
using K2Vector = std::vector<T>;
