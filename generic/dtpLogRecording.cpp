// Recording the work with the server into numbered files of the comms folder, and reading
// such a recording back during playback.

#include "generic/dtpLog.h"

#include "generic/dbInterface/dtpServerAddress.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpWorkingFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

DTP_LOG_AS_PART_OF("dtpLog.cpp");

namespace {

constexpr std::int64_t kLastFileNumber = 99999;
constexpr const char* kCommsStateCategory = "commsState";
constexpr const char* kPreferencesFileName = "Preferences.txt";

// At least five digits, padded with "0".
std::string fileNumber(std::int64_t number) {
    char text[32];
    std::snprintf(text, sizeof text, "%05lld", static_cast<long long>(number));
    return text;
}

// The number to use now; the counter moves on, from the last number back to 1.
std::int64_t takeNumber(std::int64_t& counter) {
    const std::int64_t number = counter;
    counter = counter >= kLastFileNumber ? 1 : counter + 1;
    return number;
}

std::string commsFolder() {
    return dtpKARNStringUtils::toUTF8(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::CommsFolder));
}

enum class Recorded { Written, Taken, Failed };

// The bytes as the whole content of the recording at that path, written only into a file made
// new beside it (readable and writable by its owner only: recordings hold credentials) and
// renamed to its name, so that a file that stood at the name, one another party renamed there
// and keeps open included, is never written. Taken: the name holds something else than an
// earlier recording of the host's own (another user's file, a link, a hard link, a pipe), which
// is left as it is.
Recorded recordFile(const std::string& path, const char* bytes, std::size_t count) {
    const HeldFolders::Place place = dtpWorkingFiles::placeOf(dtpKARNStringUtils::fromUTF8(path), true);
    if (!place.folder || !HeldFolder::isOneName(place.name)) return Recorded::Failed;
    struct stat status {};
    if (::fstatat(place.folder->descriptor(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        !(S_ISREG(status.st_mode) && status.st_nlink == 1 && status.st_uid == ::geteuid()))
        return Recorded::Taken;
    return place.folder->replaceFile(place.name, bytes, count, 0600) ? Recorded::Written : Recorded::Failed;
}

// A recorded item that could not be written, traced: it is lost rather than written where it
// does not belong. Not a failure of the work being recorded, whose words it must not change; a
// comms folder that cannot be used is told once by the working folders.
void traceNotRecorded(const char* function, const std::string& where) {
    dtpTraceFlow::method(__FILE__, __LINE__, function, "record", "not recorded: %s could not be written\n", where.c_str());
}

// The bytes as the file's whole content; false, traced, when they could not be written.
bool writeRecordFile(const std::string& path, const char* bytes, std::size_t count) {
    const bool written = recordFile(path, bytes, count) == Recorded::Written;
    if (!written) traceNotRecorded(__func__, path);
    return written;
}

void writeRecordFile(const std::string& path, const std::string& content) {
    writeRecordFile(path, content.data(), content.size());
}

void writeCommsFile(const std::string& name, const char* bytes, std::size_t count) {
    writeRecordFile(commsFolder() + name, bytes, count);
}

void writeCommsFile(const std::string& name, const std::string& content) {
    writeCommsFile(name, content.data(), content.size());
}

// The whole file; nothing when it cannot be opened. A recording in the working folders is read
// as they are written, only as a plain file of one name there.
std::optional<std::string> readRecordFile(const std::string& path) {
    std::string content;
    if (!dtpWorkingFiles::readNamed(dtpKARNStringUtils::fromUTF8(path), content)) return std::nullopt;
    return content;
}

void alertMissingFile(const char* function, const std::string& path) {
    dtpShowAlert::method(__FILE__, __LINE__, function, "Unable to find file " + path + "\n", dtpLog::Error);
}

}  // namespace

void dtpLog::logCommsMessage(const char* bytes, std::size_t count, COMMS_DIRECTION direction) {
    if (!initialised) return;
    const bool request = direction == CommsRequest;
    std::int64_t& counter = request ? requestCounter : responseCounter;
    const char* suffix = request ? "_Request.txt" : "_Response.txt";
    // A number whose file another party holds is passed over: its block goes to the next free
    // number, as far as a few numbers on.
    constexpr int kNumbersTried = 8;
    for (int tried = 0; tried < kNumbersTried; ++tried) {
        const std::string name = fileNumber(takeNumber(counter)) + suffix;
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, "record", "to file %s\n", name.c_str());
        const Recorded recorded =
            recordFile(commsFolder() + name, bytes != nullptr ? bytes : "", bytes != nullptr ? count : 0);
        if (recorded == Recorded::Taken) continue;
        if (recorded == Recorded::Written) return;
        break;
    }
    traceNotRecorded(__func__, commsFolder() + (request ? "<number>_Request.txt" : "<number>_Response.txt"));
}

std::size_t dtpLog::readStandAlone(char* buffer, std::size_t capacity) {
    if (buffer == nullptr || capacity == 0) return 0;
    if (pendingResponseOffset >= pendingResponse.size()) {
        pendingResponse.clear();
        pendingResponseOffset = 0;
        const std::string path = playBackFolder + fileNumber(takeNumber(responseCounter)) + "_Response.txt";
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, "replay", "reading soap response from %s\n", path.c_str());
        std::optional<std::string> content = readRecordFile(path);
        if (!content) return 0;
        pendingResponse = std::move(*content);
    }
    const std::size_t count = std::min(capacity, pendingResponse.size() - pendingResponseOffset);
    std::memcpy(buffer, pendingResponse.data() + pendingResponseOffset, count);
    pendingResponseOffset += count;
    return count;
}

void dtpLog::logActionInstruction(int code) {
    if (!initialised) return;
    const std::string name = fileNumber(responseCounter) + "_Action.dat";
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, "record", "to file %s\n", name.c_str());
    const auto value = static_cast<std::uint32_t>(code);
    const char bytes[4] = {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff),
                           static_cast<char>((value >> 16) & 0xff), static_cast<char>((value >> 24) & 0xff)};
    writeCommsFile(name, bytes, sizeof bytes);
}

void dtpLog::readActionInstruction(const std::string& name, int& code) {
    const std::string path = playBackFolder + name;
    const std::optional<std::string> content = readRecordFile(path);
    if (!content) {
        alertMissingFile(__func__, path);
        return;
    }
    // A file too short to hold a code leaves the code as it was.
    if (content->size() < 4) return;
    const auto byte = [&content](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>((*content)[i])); };
    code = static_cast<std::int32_t>(byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24));
}

void dtpLog::logActionParameters(const std::wstring& text) {
    if (!initialised) return;
    const std::string name = fileNumber(responseCounter) + "_ActionParameters.txt";
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, "record", "to file %s\n", name.c_str());
    writeCommsFile(name, dtpKARNStringUtils::toUTF8(text));
}

void dtpLog::readActionParameters(const std::string& name, std::string& text) {
    if (const std::optional<std::string> content = readRecordFile(playBackFolder + name)) text += *content;
}

void dtpLog::logConnectionDetails(const std::wstring& server, const std::wstring& user, const std::string& password) {
    if (!initialised) return;
    const std::string name = fileNumber(responseCounter) + "_Connect.txt";
    // The address as read: a name and password it carries are none of the recording's (a
    // playback sends nothing), and an address no call could be sent to is recorded as none.
    writeCommsFile(name, dtpServerAddress(dtpKARNStringUtils::toUTF8(server)).shown() + "\n" +
                                              dtpKARNStringUtils::toUTF8(user) + "\n" + password + "\n");
}

void dtpLog::readConnectionDetails(std::wstring& server, std::wstring& user, std::string& password) {
    const std::optional<std::string> content =
        readRecordFile(playBackFolder + fileNumber(responseCounter) + "_Connect.txt");
    if (!content) return;
    // One value a line, so that blanks inside a value (a user name "Ann Lee") stay in it.
    std::string lines[3];
    std::size_t found = 0;
    std::size_t start = 0;
    while (found < 3 && start < content->size()) {
        std::size_t lineEnd = content->find('\n', start);
        if (lineEnd == std::string::npos) lineEnd = content->size();
        std::string line = content->substr(start, lineEnd - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines[found++] = std::move(line);
        start = lineEnd + 1;
    }
    if (found > 0) server = dtpKARNStringUtils::fromUTF8(lines[0]);
    if (found > 1) user = dtpKARNStringUtils::fromUTF8(lines[1]);
    if (found > 2) password = lines[2];
}

std::wstring dtpLog::getRecordedDocumentPath(unsigned number) {
    return dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::CommsFolder) +
           dtpKARNStringUtils::fromUTF8(fileNumber(number)) + L"_Document.indd";
}

void dtpLog::logPreferences(const std::wstring& text, const std::wstring& folder) {
    if (!initialised) return;
    writeRecordFile(dtpKARNStringUtils::toUTF8(folder) + "/" + kPreferencesFileName, dtpKARNStringUtils::toUTF8(text));
}

void dtpLog::recordPreferences(const dtpKARNAppDataHolder& holder) {
    // The rule lookup may read the options file, which may read the application data.
    static bool recording = false;
    if (recording || !initialised || playBackRunning) return;
    recording = true;
    // Asking must not name the category in an options file that does not know it.
    // Into the comms folder the host started with, whatever process folder the data name: a
    // process folder named while the host runs takes effect at the next start.
    if (isSetOn(MsgRecord, kCommsStateCategory)) {
        // The address in its shown form, as the connection details record it: a name and
        // password it carries are none of the recording's.
        dtpKARNAppDataHolder recorded(holder);
        recorded.server =
            dtpKARNStringUtils::fromUTF8(dtpServerAddress(dtpKARNStringUtils::toUTF8(holder.server)).shown());
        logPreferences(recorded.toString(), dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::CommsFolder));
    }
    recording = false;
}

bool dtpLog::hasRecordedPreferences() const {
    return !playBackFolder.empty() && ::access((playBackFolder + kPreferencesFileName).c_str(), F_OK) == 0;
}

void dtpLog::readPreferences(std::wstring& text) {
    const std::string path = playBackFolder + kPreferencesFileName;
    const std::optional<std::string> content = readRecordFile(path);
    if (!content) {
        alertMissingFile(__func__, path);
        return;
    }
    text = dtpKARNStringUtils::fromUTF8(*content);
}

void dtpLog::activatePlayBackPreferences(const std::string& folder) {
    playBackRunning = true;
    downloadCounter = 1;
    pendingResponse.clear();
    pendingResponseOffset = 0;
    if (folder.empty()) {
        playBackFolder = commsFolder();
    } else {
        playBackFolder = folder;
        convertDirectoryPathToUnixPath(playBackFolder);
    }
}

void dtpLog::deActivatePlayBackPreferences() {
    playBackRunning = false;
    pendingResponse.clear();
    pendingResponseOffset = 0;
}

void dtpLog::convertDirectoryPathToUnixPath(std::string& path) {
    std::replace(path.begin(), path.end(), ':', '/');
    path.insert(0, "/Volumes/");
}
