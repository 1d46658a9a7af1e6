#include "generic/dtpLogFile.h"

#include "generic/dtpLogTargetFolder.h"
#include "generic/dtpLogText.h"
#include "generic/dtpXMLElement.h"
#include "files/HeldFolder.h"

#include <sys/stat.h>
#include <unistd.h>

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

dtpLogFile::Place dtpLogFile::placeOf(const std::string& path) const {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {nullptr, path};
    Place place{nullptr, path.substr(slash + 1)};
    const std::string folderPath = path.substr(0, slash + 1);
    // Checking the folder's links calls code that may log: a message logged meanwhile is lost
    // rather than looking for the folder again.
    if (findingFolder) return place;
    if (folder && folder->path() == folderPath && folder->inPlace()) {
        place.folder = folder;
        return place;
    }
    findingFolder = true;
    place.folder = dtpLogTargetFolder::open(folderPath);
    findingFolder = false;
    // Only the current file's folder is kept: a history file in another folder is rare enough
    // to be looked for at each cycling.
    if (place.folder && file.rfind('/') == slash && file.compare(0, slash, path, 0, slash) == 0) folder = place.folder;
    return place;
}

int dtpLogFile::open() const {
    const Place place = placeOf(file);
    if (!place.folder) return -1;
    std::uint64_t size = 0;
    int descriptor = place.folder->openFile(place.name, size);
    if (descriptor < 0 || size <= maxsize) return descriptor;
    ::close(descriptor);
    cycleLogFiles(false);
    // Emptied only once it is known to be a plain file of the folder.
    descriptor = place.folder->openFile(place.name, size);
    if (descriptor >= 0 && size > 0 && ::ftruncate(descriptor, 0) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

bool dtpLogFile::writeLine(LogLevel level, const std::string& category, const std::string& location,
                           const char* text, std::size_t length, std::time_t now) const {
    const int descriptor = open();
    if (descriptor < 0) return false;
    // One write for the whole line, so that lines the other plug-in appends never cut into it.
    std::string line = headerText(level, category, location, now);
    line.append(text, length);
    if (length > 0 && text[length - 1] != '\n') line += '\n';
    const bool written = HeldFolder::writeAll(descriptor, line.data(), line.size());
    return ::close(descriptor) == 0 && written;
}

bool dtpLogFile::write(const std::string& category, LogLevel level, const std::string& location,
                       const std::string& text, std::time_t now) {
    return writeLine(level, category, location, text.data(), text.size(), now);
}

bool dtpLogFile::write(const std::string& category, LogLevel level, const std::string& location,
                       const std::wstring& text, std::time_t now) {
    const std::string utf8 = dtpLogText::narrow(text);
    return writeLine(level, category, location, utf8.data(), utf8.size(), now);
}

std::string dtpLogFile::headerText(LogLevel level, const std::string& category, const std::string& location,
                                   std::time_t now) const {
    if (skipHeader) return {};
    char buffer[64];
    std::tm local{};
    localtime_r(&now, &local);
    const std::size_t used = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    std::string header(buffer, used);

    // The digits after the point come from the processor time the process has used, not
    // from the clock; a fraction that rounds up to 1 gives ".000".
    const double processorSeconds = static_cast<double>(std::clock()) / 1000000.0;
    const double fraction = processorSeconds - std::floor(processorSeconds) + 0.0005;
    std::snprintf(buffer, sizeof buffer, "%.3f ", fraction);
    header += buffer + 1;

    header += getLevelTag(level);
    header += category.c_str();
    if (!location.empty()) {
        header += '(';
        header += location.c_str();
        header += ')';
    }
    header += ' ';
    return header;
}

void dtpLogFile::cycleLogFiles(bool createEmpty) const {
    for (int n = history; n >= 1; --n) {
        const Place older = placeOf(getHistoryFileName(n));
        const Place newer = placeOf(getHistoryFileName(n - 1));
        if (!older.folder) continue;
        older.folder->remove(older.name);
        if (newer.folder) newer.folder->rename(newer.name, *older.folder, older.name);
    }
    if (createEmpty) {
        std::uint64_t size = 0;
        const Place current = placeOf(file);
        const int descriptor = current.folder ? current.folder->openFile(current.name, size) : -1;
        if (descriptor >= 0) {
            if (size > 0) (void)::ftruncate(descriptor, 0);
            ::close(descriptor);
        }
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
