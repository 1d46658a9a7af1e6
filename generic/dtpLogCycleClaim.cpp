#include "generic/dtpLogCycleClaim.h"

#include "generic/dtpProcessReset.h"

#include <cstdlib>
#include <string_view>
#include <unistd.h>

namespace {

constexpr const char* kCycledVariable = "KARN_LOG_CYCLED";
constexpr const char* kRefusedVariable = "KARN_LOG_REFUSAL_TOLD";

std::string processMark() {
    return std::to_string(::getpid()) + "\n";
}

const dtpProcessReset::Registration kResetClaims(&dtpLogCycleClaim::reset);

// True the first time the line is listed under the variable in this process.
bool claimIn(const char* variable, const std::string& claimed) {
    const std::string mark = processMark();
    const char* current = std::getenv(variable);
    std::string claims = current ? current : "";
    if (claims.compare(0, mark.size(), mark) != 0) claims = mark;
    // One claim a line after the process mark; one holding a line feed cannot be listed
    // safely, so it is granted every time (a file cycled, a refusal told, as before).
    if (claimed.find('\n') != std::string::npos) return true;
    const std::string line = claimed + "\n";
    for (std::size_t at = mark.size(); at < claims.size();) {
        const std::size_t end = claims.find('\n', at);
        if (end == std::string::npos) break;
        if (std::string_view(claims).substr(at, end + 1 - at) == line) return false;
        at = end + 1;
    }
    claims += line;
    ::setenv(variable, claims.c_str(), 1);
    return true;
}

}  // namespace

namespace dtpLogCycleClaim {

bool claim(const std::string& file) {
    return claimIn(kCycledVariable, file);
}

bool claimRefusal(const std::string& refusal) {
    return claimIn(kRefusedVariable, refusal);
}

void reset() {
    ::unsetenv(kCycledVariable);
    ::unsetenv(kRefusedVariable);
}

}  // namespace dtpLogCycleClaim
