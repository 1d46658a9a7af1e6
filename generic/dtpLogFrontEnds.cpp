/*
 * Turns calls that carry their source position into messages for the log, and passes reports,
 * alerts and questions on to the host half. The log front-ends derive a category from the file
 * path, ask the log whether the level is on there, and only then format into a stack buffer and
 * hand the text over. Category aliases are shared state behind one mutex: static objects fill the
 * map, and each look-up by file reads it. A switch keeps the log's answer for one category, so a
 * call that is off skips that look-up.
 */
#include "generic/dtpLogFrontEnds.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <map>
#include <mutex>

namespace {

// Begins the name of the folder that holds the sources; the category of a message is the
// path below that folder.
constexpr const char* kProjectFolderMarker = "inKARN";

// Room for 4095 bytes and the terminating zero; a longer message is cut, not refused.
constexpr std::size_t kMessageBufferSize = 4096;

// The categories of the files that log under their class's source file, by their own category.
struct CategoryAliases {
    // Held for each reading and writing of the map, since messages may come from several threads.
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> classCategories;
};

// Never destroyed: objects destroyed at exit may still log.
CategoryAliases& categoryAliases() {
    static CategoryAliases* const aliases = new CategoryAliases;
    return *aliases;
}

// The project-relative part of a source path.
std::string fileCategory(const char* file) {
    // With the marker, "/work/inKARN-a/generic/x.cpp" gives "generic/x.cpp": the search for a
    // separator starts after the marker, so the folder's name may go on. A backslash is looked for
    // first, a slash only when there is none. Without the marker the path stays whole.
    if (file == nullptr) return {};
    std::string category = file;
    const std::size_t marker = category.find(kProjectFolderMarker);
    if (marker != std::string::npos) {
        const std::size_t afterMarker = marker + std::strlen(kProjectFolderMarker);
        std::size_t separator = category.find('\\', afterMarker);
        if (separator == std::string::npos) separator = category.find('/', afterMarker);
        if (separator != std::string::npos) category.erase(0, separator + 1);
    }
    // A relative path loses everything through its first ".." and the separator after it:
    // "../generic/x.cpp" gives "generic/x.cpp".
    const std::size_t up = category.find("..");
    if (up != std::string::npos) category.erase(0, std::min(up + 3, category.size()));
    return category;
}

bool logIsOn(dtpLog::LogLevel level, const std::string& category) {
    return dtpLog::it().isOn(level, category);
}

void logWrite(dtpLog::LogLevel level, const std::string& category, const std::string& location, const char* text,
              bool keep) {
    dtpLog::it().log(level, category, location, std::string(text), keep);
}

// Wide texts ("%ls") are written as UTF-8 whatever locale the host runs in: in the "C" locale
// the first character beyond ASCII would make the whole message fail.
locale_t utf8Locale() {
    // Made once and kept for the life of the process. When neither name is known the result is
    // null, and formatInto then leaves the thread's locale alone.
    static const locale_t locale = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return made != static_cast<locale_t>(nullptr) ? made : newlocale(LC_CTYPE_MASK, "en_US.UTF-8", nullptr);
    }();
    return locale;
}

void formatInto(char (&buffer)[kMessageBufferSize], const char* format, va_list args) {
    buffer[0] = '\0';
    if (format == nullptr) return;
    const locale_t utf8 = utf8Locale();
    // uselocale changes the calling thread only, so the host's other threads keep their locale;
    // the previous one must be put back before returning.
    const locale_t previous = utf8 != static_cast<locale_t>(nullptr) ? uselocale(utf8) : static_cast<locale_t>(nullptr);
    // Negative means a conversion failed. A text that is merely too long returns its full length
    // and is already cut and terminated.
    if (std::vsnprintf(buffer, kMessageBufferSize, format, args) < 0) buffer[kMessageBufferSize - 1] = '\0';
    if (previous != static_cast<locale_t>(nullptr)) uselocale(previous);
}

// The two levels differ for bgpInfo alone, which is let through when warnings are on but is logged
// as background information. The question comes before the formatting, so an unwanted message
// costs no formatting.
void logFormatted(dtpLog::LogLevel askLevel, dtpLog::LogLevel logLevel, const std::string& category,
                  const dtpLogError& call, const char* format, va_list args) {
    if (!logIsOn(askLevel, category)) return;
    char buffer[kMessageBufferSize];
    formatInto(buffer, format, args);
    logWrite(logLevel, category, call.getSuffix(), buffer, true);
}

}  // namespace

// Keeps the pointers, not copies: both texts must outlive the object, as __FILE__ and __func__ do.
dtpLogError::dtpLogError(const char* file, int line, const char* function)
    : file(file), function(function), line(line) {}

std::string dtpLogError::getCategory() const {
    return getCategory(file);
}

// The alias is followed once, not from alias to alias. The category is returned by value, so
// nothing refers into the map after the lock is released.
std::string dtpLogError::getCategory(const char* file) {
    std::string category = fileCategory(file);
    CategoryAliases& aliases = categoryAliases();
    const std::lock_guard lock(aliases.mutex);
    const auto alias = aliases.classCategories.find(category);
    return alias != aliases.classCategories.end() ? alias->second : category;
}

// For "generic/x.cpp" and the class file "y.cpp" the map gets "generic/x.cpp" -> "generic/y.cpp".
// The key must come from fileCategory, as in getCategory, or the look-up would miss it. A second
// alias for the same file replaces the first.
dtpLogCategoryAlias::dtpLogCategoryAlias(const char* file, const char* classSourceFile) {
    const std::string category = fileCategory(file);
    const std::size_t folderEnd = category.find_last_of("/\\");
    const std::string folder = folderEnd != std::string::npos ? category.substr(0, folderEnd + 1) : std::string();
    CategoryAliases& aliases = categoryAliases();
    const std::lock_guard lock(aliases.mutex);
    aliases.classCategories[category] = folder + (classSourceFile != nullptr ? classSourceFile : "");
}

// The category is settled here once; an alias registered later does not reach this switch.
dtpLogSwitch::dtpLogSwitch(const char* file, const char* category)
    : category(category != nullptr ? std::string(category) : dtpLogError::getCategory(file)) {}

void dtpLogSwitch::ask() const {
    // The generation first: rules changing while the log is asked make the next use ask again.
    const unsigned asked = dtpLog::rulesGeneration();
    enabledLevel.store(dtpLog::it().enabledLevel(category), std::memory_order_relaxed);
    generation.store(asked, std::memory_order_relaxed);
    // The next 4096 uses count this down from 4096 to 1 without asking; the one that finds 0 asks
    // again. It starts at 0, so the very first use asks too.
    usesLeft.store(kUsesBetweenChecks, std::memory_order_relaxed);
}

std::string dtpLogError::getSuffix() const {
    std::string suffix = std::to_string(line);
    if (function != nullptr) {
        suffix += ':';
        suffix += function;
    }
    return suffix;
}

// va_start has to stand in the variadic function itself, so each front-end is generated whole and
// passes on a va_list. The category is worked out, under the alias lock, even when the level is
// off; the lazy macros avoid that.
#define DTP_LOG_FRONT_END(name, askLevel, logLevel)                                               \
    void dtpLogMessage::name(const char* file, int line, const char* function, const char* format, ...) { \
        const dtpLogError call(file, line, function);                                             \
        va_list args;                                                                             \
        va_start(args, format);                                                                   \
        logFormatted(askLevel, logLevel, call.getCategory(), call, format, args);                 \
        va_end(args);                                                                             \
    }

DTP_LOG_FRONT_END(error, dtpLog::Error, dtpLog::Error)
DTP_LOG_FRONT_END(warning, dtpLog::Warning, dtpLog::Warning)
DTP_LOG_FRONT_END(bgpInfo, dtpLog::Warning, dtpLog::BackgroundInfo)
DTP_LOG_FRONT_END(info, dtpLog::Info, dtpLog::Info)
DTP_LOG_FRONT_END(debug, dtpLog::Debug, dtpLog::Debug)

#undef DTP_LOG_FRONT_END

void dtpTraceFlow::method(const char* file, int line, const char* function, const char* category,
                          const char* format, ...) {
    // The given category is used as it stands, with no path cutting and no alias; null becomes the
    // empty category.
    const dtpLogError call(file, line, function);
    va_list args;
    va_start(args, format);
    logFormatted(dtpLog::Debug, dtpLog::Debug, category != nullptr ? category : "", call, format, args);
    va_end(args);
}

// The message is an argument of the format, not the format, so percent signs in it stay as
// written.
void dtpAssert::method(const char* file, int line, const char* function, const char* message) {
    const dtpLogError call(file, line, function);
    const std::string category = call.getCategory();
    if (!logIsOn(dtpLog::Error, category)) return;
    char buffer[kMessageBufferSize];
    std::snprintf(buffer, sizeof buffer, "software assert: %s, %d, %s, %s", category.c_str(), line,
                  function != nullptr ? function : "?", message != nullptr ? message : "");
    logWrite(dtpLog::Error, category, call.getSuffix(), buffer, false);
}

// Unlike the overload above, this one does not ask first: a failed condition is always formatted
// and handed to the log.
void dtpAssert::method(const char* file, int line, const char* function, bool condition, const char* format,
                       ...) {
    if (condition) return;
    const dtpLogError call(file, line, function);
    char buffer[kMessageBufferSize];
    va_list args;
    va_start(args, format);
    formatInto(buffer, format, args);
    va_end(args);
    logWrite(dtpLog::Error, call.getCategory(), call.getSuffix(), buffer, true);
}

// The host half gets finished text, so its percent signs are not interpreted a second time.
void dtpReportError::method(const char* file, int line, const char* function, const char* format, ...) {
    char buffer[kMessageBufferSize];
    va_list args;
    va_start(args, format);
    formatInto(buffer, format, args);
    va_end(args);
    dtpReportError(file, line, function)(buffer);
}

bool dtpShowQuestion::method(const char* file, int line, const char* function, const std::string& key) {
    return dtpShowQuestion(file, line, function)(key);
}

bool dtpShowQuestion::method(const char* file, int line, const char* function, const std::string& key,
                             const std::wstring& detail) {
    return dtpShowQuestion(file, line, function)(key, detail);
}

bool dtpShowQuestion::method(const char* file, int line, const char* function, const std::string& key,
                             const dtpPageItemIDData* item) {
    return dtpShowQuestion(file, line, function)(key, item);
}

int dtpShowAlert::method(const char* file, int line, const char* function, const std::string& key,
                         const std::string& first, const std::string& second, const std::string& third,
                         const dtpPageItemIDData* item, int defaultResult, bool keep) {
    return dtpShowAlert(file, line, function)(key, first, second, third, item, defaultResult, keep);
}

// The true is the keep flag: an alert by key alone is let into the monitored list.
void dtpShowAlert::method(const char* file, int line, const char* function, const std::string& key,
                          dtpLog::LogLevel level) {
    dtpShowAlert(file, line, function)(key, true, level);
}

void dtpShowAlert::method(const char* file, int line, const char* function, const std::string& key,
                          const std::wstring& detail, dtpLog::LogLevel level) {
    dtpShowAlert(file, line, function)(key, detail, level);
}
