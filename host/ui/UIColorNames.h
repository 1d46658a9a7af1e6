#pragma once

// The names of the host's user-interface colours (those it marks notes, layers and tasks
// with), in the host's list order.

#include <string>
#include <vector>

namespace UIColorNames {
const std::vector<std::string>& All();
}
