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

    // False when the message was meant for a log file and could not be written there.
    bool written() const { return fWritten; }

    static std::wstring getElementName();

private:
    bool fWritten = true;
};
