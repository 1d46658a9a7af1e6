#pragma once

#include <cstdint>

class dtpProductSearch {
public:
    // The number of results at which the search result dialog shows a count followed by "+".
    static std::uint32_t getSearchMax() { return 50; }
};
