// The log's options file: finding, migrating, creating, watching and writing it.

#include "generic/dtpLog.h"

#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogConfigReader.h"
#include "generic/dtpLogCycleClaim.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpLogTargetFolder.h"
#include "generic/dtpLogText.h"
#include "generic/dtpXMLElement.h"
#include "files/HeldFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

DTP_LOG_AS_PART_OF("dtpLog.cpp");

namespace {

const std::wstring CONFIG_FILE_NAME = L"inKARNLogOptions.xml";
const std::wstring DEFAULT_TARGET_NAME = L"dtpLog";
constexpr std::uint64_t DEFAULT_MAXSIZE = 10485760;
constexpr std::int32_t DEFAULT_HISTORY = 20;
constexpr std::time_t CHECK_INTERVAL = 10;

// The log file in the log folder, cycled: what a new options file names, and what a refused
// first read logs to.
dtpLogFile defaultTarget() {
    dtpLogFile target;
    target.targetName = dtpLogText::narrow(DEFAULT_TARGET_NAME);
    target.file = dtpLogText::narrow(
        dtpKARNAssetUtils::getFilePath(dtpKARNAssetUtils::LogFolder, dtpLogText::widen(dtpLog::LOG_FILE_NAME)));
    target.maxsize = DEFAULT_MAXSIZE;
    target.history = DEFAULT_HISTORY;
    target.skipHeader = false;
    target.cycle = true;
    return target;
}

void copyStream(std::FILE* in, std::FILE* out) {
    char buffer[8192];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) std::fwrite(buffer, 1, got, out);
}

// A stream over the opened file, emptied first; null (the file closed) when it cannot be.
std::FILE* streamAnew(int descriptor) {
    if (descriptor < 0) return nullptr;
    std::FILE* out = ::ftruncate(descriptor, 0) == 0 ? ::fdopen(descriptor, "wb") : nullptr;
    if (out == nullptr) ::close(descriptor);
    return out;
}

// The file at the path, to be written anew, only when it is a plain file of one name or not
// there yet: a link, a hard link or anything else put in its place while the host runs is left
// as it is, and what would have been written there is lost, as it is for a file that cannot
// be opened.
std::FILE* openPlainFileAnew(const std::string& path) {
    return streamAnew(HeldFolders::openFile(path, HeldFolder::Access::Write));
}

// Copies the file's bytes. The target is only made when the source can be read, so that a
// missing source never empties an existing target.
void copyFile(const std::wstring& source, const std::wstring& target) {
    std::FILE* in = std::fopen(dtpLogText::narrow(source).c_str(), "rb");
    if (in == nullptr) return;
    if (std::FILE* out = openPlainFileAnew(dtpLogText::narrow(target))) {
        copyStream(in, out);
        std::fclose(out);
    }
    std::fclose(in);
}

// The same into the file of that name in the logs folder, which is written, as every log line
// is, only as a plain file of that folder: a link in its place leads the copy nowhere.
void copyIntoLogsFolder(const std::wstring& source, const std::string& name) {
    std::FILE* in = std::fopen(dtpLogText::narrow(source).c_str(), "rb");
    if (in == nullptr) return;
    const std::shared_ptr<const dtpLogTargetFolder> logs = dtpLogTargetFolder::open(
        dtpLogText::narrow(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::LogFolder)));
    std::uint64_t size = 0;
    if (std::FILE* out = streamAnew(logs ? logs->openFile(name, size) : -1)) {
        copyStream(in, out);
        std::fclose(out);
    }
    std::fclose(in);
}

// The folder part of a path, up to and including its last separator.
std::wstring folderOf(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"/\\");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

// One element on a line of its own, written whole: a NUL in a value must neither cut the value
// nor leave the element open, which would lose it at the next read.
void writeElementLine(std::FILE* out, const std::string& element) {
    std::fputc('\t', out);
    std::fwrite(element.data(), 1, element.size(), out);
    std::fputc('\n', out);
}

}  // namespace

void dtpLog::ensureConfig(bool force) {
    if (configFile.empty()) {
        const std::wstring processFolderFile = getConfigFile(ProcessFolderConfig);
        // A refusal is told once for its file: the same file found again (a change of the process
        // folder announced, the folder the same) is not told again; another folder's is read afresh.
        if (configRefused.rfind(">" + dtpLogText::narrow(processFolderFile) + "<", 0) != 0) configRefused.clear();
        if (dtpKARNAssetUtils::pathExists(processFolderFile)) {
            configFile = dtpLogText::narrow(processFolderFile);
        } else if (const std::wstring legacyFile = getConfigFile(LegacyConfig);
                   dtpKARNAssetUtils::pathExists(legacyFile)) {
            copyFile(legacyFile, processFolderFile);
            copyIntoLogsFolder(folderOf(legacyFile) + dtpLogText::widen(LOG_FILE_NAME), LOG_FILE_NAME);
            updateConfigFile(processFolderFile);
        } else {
            configFile = dtpLogText::narrow(processFolderFile);
            createConfigFile();
        }
        (void)dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::CommsFolder);
        if (dtpKARNUtils::runningAsServer()) (void)dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::PackageFolder);
    }

    const std::time_t current = now();
    if (nextFileCheck > current && !force) return;
    nextFileCheck = current + CHECK_INTERVAL;
    if (shuttingDown) return;

    struct stat status {};
    if (::stat(configFile.c_str(), &status) != 0) return;
    if (force || status.st_mtime > configTime) {
        configTime = status.st_mtime;
        readConfigFile();
    }
}

void dtpLog::readConfigFile() {
    std::string reason;
    const bool toldBefore = !configRefused.empty();
    if (dtpLogConfigReader(*this).readConfig(*this, reason)) {
        configRefused.clear();
        return;
    }
    const bool again = toldBefore && configRefused == reason;
    configRefused = reason;
    // Nothing in force yet (the first read): the default target, in memory only, so that the
    // refusal and the errors after it are still written somewhere the user looks.
    if (files.empty()) {
        files.assign(1, defaultTarget());
        forgetCategoryLevels();
    }
    // The other plug-in's copy reads the same file at its start: the one that claims this
    // refusal first tells it, for the file as it is now (changed, it is told again).
    struct stat status {};
    const bool stated = ::stat(configFile.c_str(), &status) == 0;
    std::string refusal = configFile + "\t" + (stated ? std::to_string(status.st_mtim.tv_sec) + "." +
                                                              std::to_string(status.st_mtim.tv_nsec) + "\t" +
                                                              std::to_string(status.st_size)
                                                        : std::string()) +
                          "\t" + reason;
    std::replace(refusal.begin(), refusal.end(), '\n', ' ');
    if (!again && dtpLogCycleClaim::claimRefusal(refusal))
        log(Error, "dtpLog", "readConfig",
            "The log options file " + reason + "; the options in force are kept and the file is left as it is\n", false);
}

void dtpLog::saveConfigFile() {
    // A file the reader refused is the user's to mend: written over, what they wrote is lost.
    if (!configRefused.empty()) return;
    std::FILE* out = openPlainFileAnew(configFile);
    if (out == nullptr) return;
    std::fputs("<dtpLogOptions>\n", out);
    for (const dtpLogFile& target : files) writeElementLine(out, target.toXML());
    for (const dtpLogRule& rule : rules) writeElementLine(out, rule.toXML());
    // Name and value are escaped: a quote or "<" in them would otherwise break the file
    // and lose every setting after it.
    for (const auto& [name, value] : dynamicConfig) {
        writeElementLine(out, "<dtpDynamicConfig name=\"" +
                                  dtpLogText::narrow(dtpXMLElement::toEntity(dtpLogText::widen(name))) +
                                  "\" value=\"" +
                                  dtpLogText::narrow(dtpXMLElement::toEntity(dtpLogText::widen(value))) + "\" />");
    }
    std::fputs("</dtpLogOptions>\n", out);
    std::fclose(out);
}

void dtpLog::createConfigFile() {
    files.assign(1, defaultTarget());
    rules.clear();
    forgetCategoryLevels();
    configTime = 0;
    saveConfigFile();
}

void dtpLog::updateConfigFile(const std::wstring& path) {
    configFile = dtpLogText::narrow(path);
    readConfigFile();
    const std::string logsFolderFile = dtpLogText::narrow(
        dtpKARNAssetUtils::getFilePath(dtpKARNAssetUtils::LogFolder, dtpLogText::widen(LOG_FILE_NAME)));
    for (dtpLogFile& target : files) {
        if (target.file.find(LOG_FILE_NAME) != std::string::npos) target.file = logsFolderFile;
    }
    saveConfigFile();
}

std::wstring dtpLog::getConfigFile(ConfigType type) const {
    if (type == ProcessFolderConfig) {
        return dtpKARNAssetUtils::getFilePath(dtpKARNAssetUtils::ProcessFolder, CONFIG_FILE_NAME);
    }
    const char* home = std::getenv("HOME");
    std::wstring path = dtpLogText::widen(home != nullptr ? home : "");
    path += L'/';
    const std::int32_t instance = dtpKARNUtils::getHostInstanceNumber();
    if (instance != -1) {
        path += L"inKARNLogOptions." + std::to_wstring(instance) + L".xml";
    } else {
        path += CONFIG_FILE_NAME;
    }
    return path;
}
