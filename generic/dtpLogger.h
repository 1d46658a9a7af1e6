#pragma once

// The raw SOAP traffic in the log. The transport hands every block of bytes it sends or
// receives to soapLogger, which cuts the stream into lines, masks passwords in them and logs
// each line at debug level under "soap:sent" or "soap:recv". A rule for one of these
// categories at "debug" thus shows the traffic line by line, without passwords.
//
// The line being collected is one per process, shared by every dtpLogger, and changed only
// while the log's mutex is held.

#include "generic/dtpLog.h"

#include <cstddef>
#include <string>
#include <utility>

class dtpLogger {
public:
    dtpLogger(dtpLog::LogLevel level, std::string category) : level(level), category(std::move(category)) {}

    // Collects the bytes under the category; a change of category first ends the pending
    // line under the previous one. A null category does nothing.
    void bufferLog(const char* newCategory, const char* data, std::size_t length);
    // Collects the bytes up to length or a zero byte, whichever comes first: a line feed or
    // carriage return ends a line that is not empty. Nothing is collected while the
    // category is off. Returns the length of the pending line.
    std::size_t logs(const char* data, std::size_t length);
    // Logs one complete line at the logger's level and category.
    void log(const std::string& line) const;

    // The seam of the transport: one block sent (CommsRequest) or received (CommsResponse),
    // handed to soapLogger when its category is on at debug level.
    static void logSoapTraffic(dtpLog::COMMS_DIRECTION direction, const char* data, std::size_t length);

    // Replaces the password in a line of traffic by "#", keeping the line's length: the
    // first of a "<password>" element, a password="..." attribute or an escaped
    // pass=\"...\" decides; without one, the third quoted argument of a
    // connectToDatabase( call.
    static void maskPasswords(std::string& line);

    // Forgets the pending line (tests).
    static void clearPendingLine();

    dtpLog::LogLevel level;
    // The category of the line being collected.
    std::string category;
};

// The logger of the SOAP transport: debug level, no category until the first block.
extern dtpLogger soapLogger;
