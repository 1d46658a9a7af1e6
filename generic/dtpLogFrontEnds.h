#pragma once

// The front-ends through which every part of the program logs, traces, asserts and reports
// errors. Each call passes its own source position (file, line, function) first; the
// category of a message is derived from the file path, its location from line and function.
//
// Until the log itself is in place, messages are written to the standard error stream, one
// line each: level tag, category, location in parentheses and the text.

#include <string>

#define DTP_PRINTF_FORMAT(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))

// The identity of one call: where in the sources a message comes from.
class dtpLogError {
public:
    dtpLogError(const char* file, int line, const char* function);

    // The project-relative part of this call's source path.
    std::string getCategory() const;
    static std::string getCategory(const char* file);

    // The line number, followed by ":" and the function name when there is one.
    std::string getSuffix() const;

    const char* file;
    const char* function;  // may be null
    int line;
};

class dtpLogMessage {
public:
    static void error(const char* file, int line, const char* function, const char* format, ...)
        DTP_PRINTF_FORMAT(4, 5);
    static void warning(const char* file, int line, const char* function, const char* format, ...)
        DTP_PRINTF_FORMAT(4, 5);
    // Background information: asked at warning level, logged at level 2.
    static void bgpInfo(const char* file, int line, const char* function, const char* format, ...)
        DTP_PRINTF_FORMAT(4, 5);
    static void info(const char* file, int line, const char* function, const char* format, ...)
        DTP_PRINTF_FORMAT(4, 5);
    static void debug(const char* file, int line, const char* function, const char* format, ...)
        DTP_PRINTF_FORMAT(4, 5);
};

class dtpTraceFlow {
public:
    // A debug trace under the given category instead of the file's.
    static void method(const char* file, int line, const char* function, const char* category,
                       const char* format, ...) DTP_PRINTF_FORMAT(5, 6);
};

class dtpAssert {
public:
    // Logs "software assert: ..." at error level; never stops the program.
    static void method(const char* file, int line, const char* function, const char* message);
    // Logs the formatted text at error level when the condition does not hold.
    static void method(const char* file, int line, const char* function, bool condition,
                       const char* format, ...) DTP_PRINTF_FORMAT(5, 6);
};

// Reports an error to the user: the text is logged at error level and shown in an error
// alert by the host side.
class dtpReportError : public dtpLogError {
public:
    using dtpLogError::dtpLogError;

    static void method(const char* file, int line, const char* function, const char* format, ...)
        DTP_PRINTF_FORMAT(4, 5);

    // The host side: takes the already formatted text unchanged.
    void operator()(const char* text) const;
};
