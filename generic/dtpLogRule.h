#pragma once

// One rule of the log: messages of a category up to a level go to a target.

#include "generic/dtpLogLevel.h"

#include <string>

class dtpLogRule {
public:
    // The rule as one element of the options file (UTF-8); a level without a name (2) is
    // left out.
    std::string toXML() const;

    std::string category;
    dtpLogLevels::LogLevel level = dtpLogLevels::Error;
    std::string target;
};
