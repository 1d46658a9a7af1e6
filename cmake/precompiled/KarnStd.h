// Standard headers most of the tree includes, parsed once per target instead of once per file.
// Every file still includes what it uses: a build without precompiled headers (-DKARN_PCH=OFF)
// must compile too.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>
