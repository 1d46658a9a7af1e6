#include "generic/dtpLogCycleClaim.h"

#include "generic/dtpProcessReset.h"

#include <cstdlib>
#include <string_view>
#include <unistd.h>

namespace {

constexpr const char* kVariable = "KARN_LOG_CYCLED";

std::string processMark() {
    return std::to_string(::getpid()) + "\n";
}

const dtpProcessReset::Registration kResetClaims(&dtpLogCycleClaim::reset);

}  // namespace

namespace dtpLogCycleClaim {

bool claim(const std::string& file) {
    const std::string mark = processMark();
    const char* current = std::getenv(kVariable);
    std::string claims = current ? current : "";
    if (claims.compare(0, mark.size(), mark) != 0) claims = mark;
    // One path a line after the process mark; a path holding a line feed cannot be listed
    // safely, so it is cycled every time as before.
    if (file.find('\n') != std::string::npos) return true;
    const std::string line = file + "\n";
    for (std::size_t at = mark.size(); at < claims.size();) {
        const std::size_t end = claims.find('\n', at);
        if (end == std::string::npos) break;
        if (std::string_view(claims).substr(at, end + 1 - at) == line) return false;
        at = end + 1;
    }
    claims += line;
    ::setenv(kVariable, claims.c_str(), 1);
    return true;
}

void reset() {
    ::unsetenv(kVariable);
}

}  // namespace dtpLogCycleClaim
