#pragma once

// One target of the log: a file that messages are appended to, cycled into numbered
// history files when it grows past its size limit. The file is opened, appended to and
// closed for every message, so that several logs can share it. It is written, cycled and
// emptied only as a plain file inside the logs folder: a target elsewhere, or a link or
// another kind of file put in its place, loses the message instead, as a file that cannot
// be opened does.

#include "generic/dtpLogLevel.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

class dtpLogTargetFolder;

class dtpLogFile {
public:
    using LogLevel = dtpLogLevels::LogLevel;

    // The message with its line header (unless skipHeader), then a line feed unless the
    // text is empty or ends with one. now is the wall-clock time of the header. False when the
    // line was not written whole.
    bool write(const std::string& category, LogLevel level, const std::string& location, const std::string& text,
               std::time_t now);
    // Wide text is written as UTF-8.
    bool write(const std::string& category, LogLevel level, const std::string& location, const std::wstring& text,
               std::time_t now);
    // Moves every history file one place up (the oldest is deleted, the current file
    // becomes history file 1); with createEmpty a new empty current file is made.
    void cycleLogFiles(bool createEmpty) const;
    // History file n; 0 is the current file.
    std::string getHistoryFileName(int n) const;

    // The target as one element of the options file (UTF-8).
    std::string toXML() const;

    // "ERR ", "WRN ", "INF ", "DBG " for levels 0, 1, 3 and 4; empty for the others.
    static const char* getLevelTag(LogLevel level);

    std::string targetName;
    std::string file;
    std::uint64_t maxsize = 0;
    std::int32_t history = 0;
    bool skipHeader = false;
    bool cycle = false;

private:
    // Where a path lies: its folder, held once found inside the logs folder (null when it
    // cannot be opened now), and its name there.
    struct Place {
        std::shared_ptr<const dtpLogTargetFolder> folder;
        std::string name;
    };
    Place placeOf(const std::string& path) const;
    // The file opened for appending, cycled and emptied first when it is over its size limit;
    // -1 when it cannot be opened or is refused.
    int open() const;
    bool writeLine(LogLevel level, const std::string& category, const std::string& location, const char* text,
                   std::size_t length, std::time_t now) const;
    // Local date and time, a point and three digits of processor time, the level tag, the
    // category, the location in parentheses when there is one, and a blank; nothing without
    // headers.
    std::string headerText(LogLevel level, const std::string& category, const std::string& location,
                           std::time_t now) const;

    // The folder of the current file, held from message to message while its path still leads
    // to it. Shared by the copies of the target.
    mutable std::shared_ptr<const dtpLogTargetFolder> folder;
    mutable bool findingFolder = false;
};
