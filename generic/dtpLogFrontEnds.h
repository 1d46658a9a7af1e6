#pragma once

// The front-ends through which every part of the program logs, traces, asserts, reports
// errors, shows alerts and asks questions. Each call passes its own source position (file,
// line, function) first; the category of a message is derived from the file path, its
// location from line and function. The log front-ends ask the log (dtpLog) whether the
// message is wanted before they format it. Error reports, alerts and questions need the
// host's user interface: their operator() is the host half, defined by the plug-in's host
// integration, which translates message keys, logs and shows the dialog.

#include "generic/dtpLog.h"

#include <atomic>
#include <string>

class dtpPageItemIDData;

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

// Lets a source file that holds some of a class's members log under the category of the
// class's own source file, as if the class were one file, so that one log-options rule covers
// the whole class. Written once near the top of such a file, naming the class's source file in
// the same folder:  DTP_LOG_AS_PART_OF("dtpTable.cpp");
class dtpLogCategoryAlias {
public:
    dtpLogCategoryAlias(const char* file, const char* classSourceFile);
};

// The counter gives each use its own name, so that files compiled together in one batch do not
// meet.
#define DTP_LOG_ALIAS_NAME_(counter) sLogCategoryAlias##counter
#define DTP_LOG_ALIAS_NAME(counter) DTP_LOG_ALIAS_NAME_(counter)
#define DTP_LOG_AS_PART_OF(classSourceFile) \
    static const dtpLogCategoryAlias DTP_LOG_ALIAS_NAME(__COUNTER__)(__FILE__, classSourceFile)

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

// Whether messages of a level in one category are written, remembered where the question is
// asked: on a road taken once per row or per item, a message nobody reads then costs a load
// and a compare, not a look-up of its category under the log's lock, and the lazy front-ends
// below do not even evaluate its arguments. The answer is asked again when the log's rules
// change, and after every kUsesBetweenChecks uses: asking is what looks at the options file,
// so an edit of it still takes effect while only such messages are logged.
class dtpLogSwitch {
public:
    static constexpr int kUsesBetweenChecks = 4096;

    // A null category stands for the file's own, as the message front-ends derive it.
    dtpLogSwitch(const char* file, const char* category);
    dtpLogSwitch(const dtpLogSwitch&) = delete;
    dtpLogSwitch& operator=(const dtpLogSwitch&) = delete;

    bool isOn(dtpLog::LogLevel level) const {
        // A lost count between threads only brings the next check forward or back a little.
        const int left = usesLeft.load(std::memory_order_relaxed);
        usesLeft.store(left - 1, std::memory_order_relaxed);
        if (left <= 0 || generation.load(std::memory_order_relaxed) != dtpLog::rulesGeneration()) ask();
        return level <= enabledLevel.load(std::memory_order_relaxed);
    }

private:
    void ask() const;

    const std::string category;
    mutable std::atomic<unsigned> generation{0};
    mutable std::atomic<int> enabledLevel{dtpLog::Error - 1};
    mutable std::atomic<int> usesLeft{0};
};

// Lazy front-ends: the message, arguments included, is only built when the level is written
// in the category. For every message on a road taken once per row or per item.
#define DTP_LOG_IF_ON_(category, level, ...)                               \
    do {                                                                   \
        static const dtpLogSwitch sLogSwitch(__FILE__, category);         \
        if (sLogSwitch.isOn(level)) __VA_ARGS__;                           \
    } while (false)

// dtpTraceFlow::method under the given category.
#define DTP_TRACE_FLOW(category, ...) \
    DTP_LOG_IF_ON_(category, dtpLog::Debug, dtpTraceFlow::method(__FILE__, __LINE__, __func__, category, __VA_ARGS__))
// dtpLogMessage::debug and ::info under the file's category.
#define DTP_LOG_DEBUG(...) \
    DTP_LOG_IF_ON_(nullptr, dtpLog::Debug, dtpLogMessage::debug(__FILE__, __LINE__, __func__, __VA_ARGS__))
#define DTP_LOG_INFO(...) \
    DTP_LOG_IF_ON_(nullptr, dtpLog::Info, dtpLogMessage::info(__FILE__, __LINE__, __func__, __VA_ARGS__))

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

    // The host side: logs the already formatted text unchanged at error level and shows it,
    // untranslated, in an error alert.
    void operator()(const char* text) const;
};

// Asks the user a question about a message key (a localisation key such as
// "0xa7a00kKARNUpdateProblemKey"): a modal alert with "OK" and "Cancel". The translated
// text is logged at information level.
class dtpShowQuestion : public dtpLogError {
public:
    using dtpLogError::dtpLogError;

    // True when the user pressed OK.
    static bool method(const char* file, int line, const char* function, const std::string& key);
    // The detail is logged in square brackets after the text and shown on a second line.
    static bool method(const char* file, int line, const char* function, const std::string& key,
                       const std::wstring& detail);

    // Selects the page item first where the user-interface plug-in can (no identity, or an
    // empty one, selects nothing), then asks as the key-only question does.
    static bool method(const char* file, int line, const char* function, const std::string& key,
                       const dtpPageItemIDData* item);

    // The host side.
    bool operator()(const std::string& key) const;
    bool operator()(const std::string& key, const std::wstring& detail) const;
    bool operator()(const std::string& key, const dtpPageItemIDData* item) const;
};

// Shows an alert with the text of a message key: an error alert for level 0, a warning
// alert for level 1 and an information alert otherwise. The text is logged at the level.
class dtpShowAlert : public dtpLogError {
public:
    using dtpLogError::dtpLogError;

    static void method(const char* file, int line, const char* function, const std::string& key,
                       dtpLog::LogLevel level);
    // The detail is logged in square brackets after the text and shown on a second line.
    static void method(const char* file, int line, const char* function, const std::string& key,
                       const std::wstring& detail, dtpLog::LogLevel level);

    // An alert about a page item with up to three buttons (an empty label: no button),
    // shown by the user-interface plug-in, which selects the item: the pressed button (1
    // to 3), or the default result when the dialog closes without one; no identity is an
    // empty one. Without that
    // plug-in, or while a script runs, an error alert with the key's text is shown and the
    // default result returned.
    static int method(const char* file, int line, const char* function, const std::string& key,
                      const std::string& first, const std::string& second, const std::string& third,
                      const dtpPageItemIDData* item, int defaultResult, bool keep);

    // The host side. keep lets the message into the log's monitored list.
    void operator()(const std::string& key, bool keep, dtpLog::LogLevel level) const;
    int operator()(const std::string& key, const std::string& first, const std::string& second,
                   const std::string& third, const dtpPageItemIDData* item, int defaultResult, bool keep) const;
    void operator()(const std::string& key, const std::wstring& detail, dtpLog::LogLevel level) const;
    // A literal detail is a text, not a keep flag.
    void operator()(const std::string& key, const wchar_t* detail, dtpLog::LogLevel level) const {
        (*this)(key, std::wstring(detail != nullptr ? detail : L""), level);
    }
};
