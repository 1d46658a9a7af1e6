#pragma once

// Lets a host script write to the log through the XML action "log": an element with the
// attributes "level" (a level name of the options file), "category", "scriptInfo" (the
// location; "SCRIPT" when empty) and "message".

#include <string>

class dtpScriptLogMessage {
public:
    // Logs the message of one start tag of a "log" element when its category is on for
    // its level; any other element is ignored.
    explicit dtpScriptLogMessage(const std::wstring& elementText);

    static std::wstring getElementName();
};
