#pragma once

// What the code under test sent to the log. The log is made fresh first: not initialised,
// it takes every message and holds it until initialisation, and those held messages are
// rendered one a line as the log writes them, without the date: level tag, category,
// location in parentheses, a blank and the text. The log is made fresh again afterwards.

#include "generic/dtpLog.h"
#include "generic/dtpLogText.h"

#include <string>

inline std::string renderCachedLogMessages() {
    std::string out;
    for (const dtpLog::CachedLogMessage& message : dtpLog::it().getCachedMessages()) {
        out += dtpLogFile::getLevelTag(message.level);
        out += message.category;
        if (!message.location.empty()) out += "(" + message.location + ")";
        out += ' ';
        const std::string text = message.isWide ? dtpLogText::narrow(message.wideText) : message.text;
        out += text;
        if (text.empty() || text.back() != '\n') out += '\n';
    }
    return out;
}

template <typename Action>
std::string loggedWhile(Action&& action) {
    dtpLog::resetInstance();
    action();
    std::string out = renderCachedLogMessages();
    dtpLog::resetInstance();
    return out;
}
