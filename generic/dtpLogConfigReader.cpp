#include "generic/dtpLogConfigReader.h"

#include "generic/dtpCheckedXML.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogText.h"
#include "generic/dtpXMLElement.h"

#include <cctype>
#include <limits>

namespace {

// The number at the start of the text after blanks, with its sign; where it ends in end.
// false when there is no digit or it does not fit 64 bits.
bool readDecimal(const std::string& text, std::int64_t& value, std::size_t& end) {
    std::size_t p = 0;
    while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    const std::size_t digits = p;
    std::uint64_t magnitude = 0;
    const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                         : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    for (; p < text.size() && std::isdigit(static_cast<unsigned char>(text[p])); ++p) {
        magnitude = magnitude * 10 + std::uint64_t(text[p] - '0');
        if (magnitude > limit) return false;
    }
    if (p == digits) return false;
    end = p;
    value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

}  // namespace

bool dtpLogConfigReader::readConfig(dtpLog& target, std::string& reason) {
    // Only a plain file of one name, never waited on (the reader's own rule): a named pipe in its
    // place would stop the host at every look at the options.
    dtpXMLElement root;
    // Any root: the elements are recognised by name at any depth.
    if (!dtpCheckedXML::readFile(dtpLogText::widen(target.configFile), nullptr, "a log options file", root, reason))
        return false;
    // Checked before anything changes: the options in force stay when one rule cannot be read.
    if (std::string unknown = unknownLevel(root); !unknown.empty()) {
        reason = ">" + target.configFile + "< " + unknown;
        return false;
    }
    // The cached lookups point into the targets about to be replaced.
    target.forgetCategoryLevels();
    startElement(root.name, root);
    return true;
}

std::string dtpLogConfigReader::unknownLevel(const dtpXMLElement& options) {
    if (options.name == L"dtpLogRule" && options.hasAttrKey(L"level")) {
        const std::string name = dtpLogText::narrow(options.getAttrValue(L"level"));
        dtpLog::LogLevel level = dtpLog::Error;
        if (!dtpLog::readLogLevel(name, level)) {
            return "names the level \"" + name + "\" for the category \"" +
                   dtpLogText::narrow(options.getAttrValue(L"category")) +
                   "\", which is no level: debug, info, warning, error, msgrecord or msgplayback";
        }
    }
    for (const dtpXMLElement& child : options.children)
        if (std::string unknown = unknownLevel(child); !unknown.empty()) return unknown;
    return std::string();
}

void dtpLogConfigReader::startElement(const std::wstring& name, const dtpXMLElement& element) {
    if (name == L"dtpLogOptions") {
        log.forgetCategoryLevels();
        log.rules.clear();
        log.files.clear();
    } else if (name == L"dtpLogFile") {
        dtpLogFile target;
        target.targetName = getAttribute(L"targetName", element);
        if (target.targetName.empty()) target.targetName = getAttribute(L"name", element);
        target.file = getAttribute(L"file", element);
        // A plain name is a file of the logs folder, never of the host's working folder.
        if (!target.file.empty() && target.file.front() != '/')
            target.file = dtpLogText::narrow(
                dtpKARNAssetUtils::getFilePath(dtpKARNAssetUtils::LogFolder, dtpLogText::widen(target.file)));
        target.maxsize = static_cast<std::uint64_t>(getAsBytes(getAttribute(L"maxsize", element)));
        target.history = toInt(getAttribute(L"history", element));
        target.skipHeader = toInt(getAttribute(L"skipHeader", element)) == 1;
        target.cycle = toInt(getAttribute(L"cycle", element)) == 1;
        log.files.push_back(std::move(target));
    } else if (name == L"dtpLogRule") {
        log.rules.push_back({getAttribute(L"category", element), dtpLog::getLogLevel(getAttribute(L"level", element)),
                             getAttribute(L"target", element)});
    } else if (name == L"dtpDynamicConfig") {
        log.dynamicConfig[getAttribute(L"name", element)] = getAttribute(L"value", element);
    }
    for (const dtpXMLElement& child : element.children) startElement(child.name, child);
}

std::string dtpLogConfigReader::getAttribute(const std::wstring& key, const dtpXMLElement& element) const {
    return dtpLogText::narrow(element.getAttrValue(key));
}

std::int64_t dtpLogConfigReader::getAsBytes(const std::string& text) const {
    std::int64_t value = 0;
    std::size_t end = 0;
    if (!readDecimal(text, value, end) || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return 0;
    }
    while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    std::int64_t unit = 1;
    if (end < text.size()) {
        switch (std::toupper(static_cast<unsigned char>(text[end]))) {
        case 'K': unit = 1024; break;
        case 'M': unit = 1048576; break;
        case 'G': unit = 1073741824; break;
        default: break;
        }
    }
    // A 32-bit number times at most 2^30 always fits 64 bits.
    return value * unit;
}

std::int32_t dtpLogConfigReader::toInt(const std::string& text) const {
    std::int64_t value = 0;
    std::size_t end = 0;
    if (!readDecimal(text, value, end) || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return 0;
    }
    return static_cast<std::int32_t>(value);
}
