#include "generic/functionHandling/dtpXMLActionHandler.h"

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dtpCheckedXML.h"
#include "generic/dtpLogConfigReader.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpLogText.h"
#include "generic/dtpProcessFolderChange.h"
#include "generic/dtpWorkingFiles.h"
#include "generic/dtpXMLElement.h"
#include "generic/functionHandling/dtpBlockFileReader.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

DTP_LOG_AS_PART_OF("dtpXMLActionHandler.cpp");

namespace {

const char* const kCategory = "dtpXMLActionHandler";
const wchar_t* const kOptionsFileName = L"inKARNLogOptions.xml";
constexpr std::size_t kLogFileBlockSize = 2048;

std::wstring optionsFile() { return dtpKARNAssetUtils::getFilePath(dtpKARNAssetUtils::ProcessFolder, kOptionsFileName); }

std::string optionsFilePath() { return dtpKARNStringUtils::toUTF8(optionsFile()); }

std::wstring errorReply(int number) { return L"Error #" + intToString(number); }

std::wstring base64Reply(const std::vector<std::uint8_t>& bytes) {
    const std::string text = dtpBase64Utils::encode(bytes.data(), bytes.size());
    return std::wstring(text.begin(), text.end());
}

// The target files of the options, at any depth, as the log's reader finds them.
void collectTargetFiles(const dtpXMLElement& element, std::vector<std::wstring>& files) {
    if (element.name == L"dtpLogFile") files.push_back(element.getAttrValue(L"file"));
    for (const dtpXMLElement& child : element.children) collectTargetFiles(child, files);
}

// Whether the log, given the target file, writes inside the logs folder: a plain name is a
// file there; a path must lead there once its links are followed. The log empties a file
// larger than its target's maximum size, so a target anywhere else would let a script
// overwrite any file the host may write.
bool staysInLogsFolder(const std::wstring& file) {
    namespace fs = std::filesystem;
    if (file.empty()) return true;
    const fs::path given(dtpKARNStringUtils::toUTF8(file));
    for (const fs::path& part : given) {
        if (part == "..") return false;
    }
    if (given.is_relative() && (file.find_first_of(L"/\\") != std::wstring::npos || file == L".")) return false;
    // A plain name is read as a file of the logs folder, which may itself be a link.
    const std::wstring path =
        given.is_relative() ? dtpKARNAssetUtils::getFilePath(dtpKARNAssetUtils::LogFolder, file) : file;
    return dtpKARNAssetUtils::leadsInto(dtpKARNAssetUtils::LogFolder, path);
}


}  // namespace

std::wstring dtpXMLActionHandler::outsideWorkingFolder(int folderType, const std::wstring& path, const char* action) {
    const auto type = static_cast<dtpKARNAssetUtils::FolderType>(folderType);
    if (dtpKARNAssetUtils::leadsInto(type, path)) return L"";
    const std::wstring reason =
        dtpKARNAssetUtils::processFolderMoved()
            ? L"the process folder was changed while the host runs; >" + path +
                  L"< is not in the working folders the host started with"
            : L">" + path + L"< leads out of its working folder";
    dtpLogMessage::error(__FILE__, __LINE__, action, "%s refused: %ls\n", action, reason.c_str());
    return reason;
}

std::wstring dtpXMLActionHandler::xmlAction_setLogConfig(const std::wstring& xml) {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "setLogConfig");
    const std::wstring outside = outsideWorkingFolder(dtpKARNAssetUtils::ProcessFolder, optionsFile(), __func__);
    if (!outside.empty()) return L"Error: " + outside;
    dtpXMLElement request;
    request.setString(xml);
    const std::wstring& encoded = request.getAttrValue(L"logFileSettings");
    std::string narrow;
    narrow.reserve(encoded.size());
    for (const wchar_t c : encoded) narrow += static_cast<char>(static_cast<unsigned char>(c & 0xFF));
    const std::vector<unsigned char> options = dtpBase64Utils::decode(narrow);

    // Read as the log reads its options file: options it would refuse are not written over
    // those in force.
    if (options.empty()) return L"Error";
    dtpXMLElement parsed;
    std::string refused;
    if (!dtpCheckedXML::readDocument(std::string(options.begin(), options.end()), nullptr, parsed, refused)) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "setLogConfig refused: the options are no log options (%s)\n",
                             refused.c_str());
        return L"Error: the options are no log options (" + dtpLogText::widen(refused) + L")";
    }
    if (const std::string unknown = dtpLogConfigReader::unknownLevel(parsed); !unknown.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "setLogConfig refused: the options file %s\n", unknown.c_str());
        return L"Error: the options file " + dtpLogText::widen(unknown);
    }
    std::vector<std::wstring> targets;
    collectTargetFiles(parsed, targets);
    // Rules for files the log cannot write are no options set.
    if (!targets.empty()) {
        const std::wstring logs = dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::LogFolder);
        const std::string why = dtpWorkingFiles::whyUnusable(logs, true);
        if (!why.empty()) return L"Error: the logs folder " + logs + L" cannot be used: " + dtpLogText::widen(why);
    }
    for (const std::wstring& target : targets) {
        if (staysInLogsFolder(target)) continue;
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "setLogConfig refused: log target >%ls< is outside the logs folder\n",
                             target.c_str());
        return L"Error: log target >" + target + L"< is outside the logs folder";
    }

    // The options are written as the script sent them: an options file that is empty or only
    // half there would leave the log without its rules.
    // Through a new file renamed over it in the process folder: a link or a hard link in its place
    // is refused and left as it is.
    if (options.empty() || !dtpWorkingFiles::write(optionsFile(), options.data(), options.size(), 0600)) return L"Error";
    dtpProcessFolderChange::it.notify();
    return L"OK";
}

std::wstring dtpXMLActionHandler::xmlAction_getLogConfig(const std::wstring&) {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "getLogConfig");
    const std::wstring outside = outsideWorkingFolder(dtpKARNAssetUtils::ProcessFolder, optionsFile(), __func__);
    if (!outside.empty()) return L"Error: " + outside;
    std::vector<std::uint8_t> content;
    std::size_t readSoFar = 0;
    errno = 0;
    const dtpBlockFileReader::Outcome outcome = dtpBlockFileReader::read(optionsFilePath(), 4096, content, readSoFar);
    if (outcome == dtpBlockFileReader::NotOpened) return errorReply(errno);

    // The lines up to the first empty one, joined without their line ends.
    std::vector<std::uint8_t> joined;
    joined.reserve(content.size());
    std::size_t lineStart = 0;
    while (lineStart < content.size()) {
        std::size_t lineEnd = lineStart;
        while (lineEnd < content.size() && content[lineEnd] != '\n') ++lineEnd;
        if (lineEnd == lineStart) break;
        joined.insert(joined.end(), content.begin() + static_cast<std::ptrdiff_t>(lineStart),
                      content.begin() + static_cast<std::ptrdiff_t>(lineEnd));
        lineStart = lineEnd + 1;
    }
    return base64Reply(joined);
}

std::wstring dtpXMLActionHandler::xmlAction_uploadLogFile(const std::wstring& xml) {
    const std::wstring folder = dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::LogFolder);
    if (!dtpKARNUtils::directoryExists(folder)) return L"";

    dtpXMLElement request;
    request.setString(xml);
    const std::wstring& name = request.getAttrValue(L"logFileName");
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "uploadLogFile(%ls)", name.c_str());
    // Only the files of the logs folder are handed out.
    if (name.find_first_of(L"/\\") != std::wstring::npos || name.find(L"..") != std::wstring::npos)
        return errorReply(EINVAL);
    const std::wstring file = dtpKARNAssetUtils::getFilePath(dtpKARNAssetUtils::LogFolder, name);
    const std::wstring outside = outsideWorkingFolder(dtpKARNAssetUtils::LogFolder, file, __func__);
    if (!outside.empty()) return L"Error: " + outside;

    std::vector<std::uint8_t> bytes;
    std::size_t readSoFar = 0;
    errno = 0;
    const dtpBlockFileReader::Outcome outcome =
        dtpBlockFileReader::read(dtpKARNStringUtils::toUTF8(file), kLogFileBlockSize, bytes, readSoFar);
    if (outcome == dtpBlockFileReader::NotOpened) return errorReply(errno);
    if (outcome == dtpBlockFileReader::ReadFailed) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "error reading file(%d)\n", static_cast<int>(readSoFar));
        bytes.clear();
    }
    return base64Reply(bytes);
}

std::wstring dtpXMLActionHandler::xmlAction_getLogFileNames(const std::wstring&) {
    const std::wstring folder = dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::LogFolder);
    // No names is not what a folder the host does not use holds.
    if (const std::string why = dtpWorkingFiles::whyUnusable(folder, false); !why.empty())
        return L"Error: the logs folder " + folder + L" cannot be used: " + dtpLogText::widen(why);
    if (!dtpKARNUtils::directoryExists(folder)) return L"";
    const std::wstring outside = outsideWorkingFolder(dtpKARNAssetUtils::LogFolder, folder, __func__);
    if (!outside.empty()) return L"Error: " + outside;
    std::vector<std::wstring> names;
    dtpKARNUtils::getLogFilesInDirectory(folder, names);

    dtpXMLElement list;
    list.setElement(L"LogFiles", true);
    for (const std::wstring& name : names) {
        dtpXMLElement file;
        file.setElement(L"FileName", true);
        file.setAttrValue(L"name", name);
        list.addChild(file);
    }
    return list.children.empty() ? L"" : list.toString(dtpXMLElement::Hierarchy);
}
