/*
 * Collects text that arrives in pieces into whole lines and passes them to the log, with passwords
 * in soap traffic masked first. Traffic enters through logSoapTraffic, which picks the category by
 * direction; bufferLog ends the line of the previous category, and logs cuts the text at line
 * ends. The unfinished line is shared by the loggers and outlives a call, which is why logs takes
 * the log's mutex.
 */
#include "generic/dtpLogger.h"

#include <mutex>
#include <string_view>
#include "generic/dtpProcessReset.h"

namespace {

constexpr const char* kSentCategory = "soap:sent";
constexpr const char* kReceivedCategory = "soap:recv";

// The line being collected, shared by every logger; guarded by the log's mutex.
std::string& pendingLine() {
    static std::string line;
    return line;
}

const dtpProcessReset::Registration kResetPendingLine([] { pendingLine().clear(); });

struct PasswordMarkers {
    std::string_view opener;
    std::string_view closer;
};

// Tried in this order; the first whose opener occurs decides.
constexpr PasswordMarkers kPasswordMarkers[] = {
    {"<password>", "</password>"},
    {"password=\"", "\""},
    {"pass=\\\"", "\\\""},
};

constexpr std::string_view kConnectCall = "connectToDatabase(";
// Inside the third quoted argument of the call, five quotes have been met.
constexpr int kThirdArgumentQuotes = 5;

}  // namespace

dtpLogger soapLogger(dtpLog::Debug, std::string());

void dtpLogger::bufferLog(const char* newCategory, const char* data, std::size_t length) {
    if (newCategory == nullptr) return;
    // logs locks the same mutex again on this thread, so it has to be a recursive one.
    std::lock_guard lock(dtpLog::logMutex());
    if (category != newCategory) {
        // The line break goes out before the category changes, so that a leftover line is logged
        // under the category it came with.
        if (!category.empty()) logs("\n", 1);
        category = newCategory;
    }
    logs(data, length);
}

std::size_t dtpLogger::logs(const char* data, std::size_t length) {
    std::lock_guard lock(dtpLog::logMutex());
    std::string& pending = pendingLine();
    if (data == nullptr || !dtpLog::it().isOn(level, category)) return pending.size();
    const bool traffic = category == kSentCategory || category == kReceivedCategory;
    for (std::size_t i = 0; i < length && data[i] != '\0'; ++i) {
        const char c = data[i];
        if (c != '\n' && c != '\r') {
            pending += c;
            continue;
        }
        // Skips blank lines and the second half of a line end: "a\r\nb\n" gives the lines "a" and
        // "b".
        if (pending.empty()) continue;
        // Masking waits for the whole line, since a value may arrive split over two calls.
        if (traffic) maskPasswords(pending);
        log(pending);
        pending.clear();
    }
    return pending.size();
}

void dtpLogger::log(const std::string& line) const {
    dtpLog::it().log(level, category, std::string(), line, true);
}

void dtpLogger::logSoapTraffic(dtpLog::COMMS_DIRECTION direction, const char* data, std::size_t length) {
    const char* trafficCategory = direction == dtpLog::CommsRequest ? kSentCategory : kReceivedCategory;
    if (!dtpLog::it().isOn(soapLogger.level, trafficCategory)) return;
    soapLogger.bufferLog(trafficCategory, data, length);
}

void dtpLogger::maskPasswords(std::string& line) {
    for (const PasswordMarkers& markers : kPasswordMarkers) {
        const std::size_t opener = line.find(markers.opener);
        if (opener == std::string::npos) continue;
        const std::size_t valueStart = opener + markers.opener.size();
        const std::size_t closer = line.find(markers.closer, valueStart + 1);
        // One # for each byte keeps the line's length: password="abc" becomes password="###".
        if (closer != std::string::npos) line.replace(valueStart, closer - valueStart, closer - valueStart, '#');
        return;
    }
    const std::size_t call = line.find(kConnectCall);
    if (call == std::string::npos) return;
    int quotes = 0;
    for (std::size_t i = call; i < line.size(); ++i) {
        // Quotes one to four enclose the first two arguments: ("a","b","xyz") becomes
        // ("a","b","###").
        if (line[i] == '"') {
            ++quotes;
        } else if (quotes == kThirdArgumentQuotes) {
            line[i] = '#';
        }
    }
}

void dtpLogger::clearPendingLine() {
    std::lock_guard lock(dtpLog::logMutex());
    pendingLine().clear();
}
