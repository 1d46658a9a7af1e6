#include "generic/dtpLogFile.h"

#include "generic/dtpLogText.h"
#include "generic/dtpXMLElement.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>

namespace {

const std::wstring DTP_LOG_FILE = L"dtpLogFile";
const std::wstring LOG_NAME = L"targetName";
const std::wstring LOG_FILE = L"file";
const std::wstring LOG_MAXSIZE = L"maxsize";
const std::wstring LOG_HISTORY = L"history";
const std::wstring LOG_HEADER = L"skipHeader";
const std::wstring LOG_CYCLE = L"cycle";

// The largest unit of which the size is a multiple and which it exceeds: 10485760 is
// "10M", 1048576 "1024K", 1024 "1024".
std::wstring bytesText(std::uint64_t size) {
    const struct {
        std::uint64_t unit;
        const wchar_t* suffix;
    } units[] = {{1073741824u, L"G"}, {1048576u, L"M"}, {1024u, L"K"}};
    for (const auto& u : units) {
        if (size > u.unit && size % u.unit == 0) return std::to_wstring(size / u.unit) + u.suffix;
    }
    return std::to_wstring(size);
}

}  // namespace

const char* dtpLogFile::getLevelTag(LogLevel level) {
    switch (level) {
    case dtpLogLevels::Error: return "ERR ";
    case dtpLogLevels::Warning: return "WRN ";
    case dtpLogLevels::Info: return "INF ";
    case dtpLogLevels::Debug: return "DBG ";
    default: return "";
    }
}

std::FILE* dtpLogFile::open() const {
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0 && static_cast<std::uint64_t>(status.st_size) > maxsize) {
        cycleLogFiles(false);
        return std::fopen(file.c_str(), "wb");
    }
    return std::fopen(file.c_str(), "ab");
}

void dtpLogFile::finish(std::FILE* stream, const char* text, std::size_t length) const {
    std::fwrite(text, 1, length, stream);
    if (length > 0 && text[length - 1] != '\n') std::fputc('\n', stream);
    std::fclose(stream);
}

void dtpLogFile::write(const std::string& category, LogLevel level, const std::string& location,
                       const std::string& text, std::time_t now) {
    std::FILE* stream = open();
    if (stream == nullptr) return;
    writeHeader(stream, level, category, location, now);
    finish(stream, text.data(), text.size());
}

void dtpLogFile::write(const std::string& category, LogLevel level, const std::string& location,
                       const std::wstring& text, std::time_t now) {
    const std::string utf8 = dtpLogText::narrow(text);
    std::FILE* stream = open();
    if (stream == nullptr) return;
    writeHeader(stream, level, category, location, now);
    finish(stream, utf8.data(), utf8.size());
}

void dtpLogFile::writeHeader(std::FILE* stream, LogLevel level, const std::string& category,
                             const std::string& location, std::time_t now) const {
    if (skipHeader) return;
    char buffer[64];
    std::tm local{};
    localtime_r(&now, &local);
    const std::size_t used = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    std::fwrite(buffer, 1, used, stream);

    // The digits after the point come from the processor time the process has used, not
    // from the clock; a fraction that rounds up to 1 gives ".000".
    const double processorSeconds = static_cast<double>(std::clock()) / 1000000.0;
    const double fraction = processorSeconds - std::floor(processorSeconds) + 0.0005;
    std::snprintf(buffer, sizeof buffer, "%.3f ", fraction);
    std::fputs(buffer + 1, stream);

    std::fputs(getLevelTag(level), stream);
    std::fputs(category.c_str(), stream);
    if (!location.empty()) std::fprintf(stream, "(%s)", location.c_str());
    std::fputc(' ', stream);
}

void dtpLogFile::cycleLogFiles(bool createEmpty) const {
    for (int n = history; n >= 1; --n) {
        const std::string older = getHistoryFileName(n);
        std::remove(older.c_str());
        std::rename(getHistoryFileName(n - 1).c_str(), older.c_str());
    }
    if (createEmpty) {
        if (std::FILE* stream = std::fopen(file.c_str(), "wb")) std::fclose(stream);
    }
}

std::string dtpLogFile::getHistoryFileName(int n) const {
    if (n == 0) return file;
    const std::string number = std::to_string(n);
    const std::size_t lastPoint = file.rfind('.');
    if (lastPoint == std::string::npos) return file + "." + number;
    const std::size_t previousPoint = file.rfind('.', lastPoint == 0 ? 0 : lastPoint - 1);
    const std::size_t cut = previousPoint == std::string::npos ? lastPoint : previousPoint;
    // 'a/inKARN.0.log' gives 'a/inKARN.3.log'; 'a/log.txt' gives 'a/log.1.txt'.
    return file.substr(0, cut) + "." + number + file.substr(lastPoint);
}

std::string dtpLogFile::toXML() const {
    dtpXMLElement element;
    element.setElement(DTP_LOG_FILE, true);
    element.setAttrValue(LOG_NAME, dtpLogText::widen(targetName));
    element.setAttrValue(LOG_FILE, dtpLogText::widen(file));
    if (maxsize != 0) element.setAttrValue(LOG_MAXSIZE, bytesText(maxsize));
    element.setAttrValue(LOG_HISTORY, static_cast<long>(history));
    element.setAttrValue(LOG_HEADER, skipHeader, false);
    element.setAttrValue(LOG_CYCLE, cycle, false);
    return dtpLogText::narrow(element.toString(dtpXMLElement::EmptyElement));
}
