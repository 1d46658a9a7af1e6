/*
 * Routes messages by category and level to log files, with one recursive mutex around the shared
 * state. Until initialise has run, logText holds messages in a bounded cache; initialise reads the
 * options and replays that cache through log. getFileFor finds the target from the rules and
 * remembers the answer per category, and forgetCategoryLevels drops those answers. A changed
 * process folder arrives in update, which discards the options in force and runs initialise again.
 */
#include "generic/dtpLog.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogCycleClaim.h"
#include "generic/dtpLogText.h"
#include "generic/dtpProcessFolderChange.h"
#include "generic/dtpXMLElement.h"

#include <algorithm>
#include <memory>
#include <cstring>
#include <strings.h>
#include <utility>
#include "generic/dtpProcessReset.h"

namespace {

// A local static is built on first use, so the slot is ready even for a call made while other
// static objects are still being set up.
std::unique_ptr<dtpLog>& instanceSlot() {
    static std::unique_ptr<dtpLog> instance;
    return instance;
}

const dtpProcessReset::Registration kResetLog(&dtpLog::resetInstance);

}  // namespace

const char* const dtpLog::LOG_FILE_NAME = "inKARN.0.log";

// Starts at 1: a switch that never asked holds 0.
std::atomic<unsigned> dtpLog::sRulesGeneration{1};

// The caller holds the mutex, which the cache needs. Raising the generation marks level answers
// remembered elsewhere under an earlier number as out of date.
void dtpLog::forgetCategoryLevels() {
    categoryCache.clear();
    sRulesGeneration.fetch_add(1, std::memory_order_relaxed);
}

// Recursive because locked methods call each other: initialise holds the lock while log takes it
// again, which would block forever on a plain mutex.
std::recursive_mutex& dtpLog::logMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

dtpLog& dtpLog::it() {
    std::lock_guard lock(logMutex());
    std::unique_ptr<dtpLog>& instance = instanceSlot();
    if (!instance) {
        instance.reset(new dtpLog());
        instance->addSubject(&dtpProcessFolderChange::it);
    }
    return *instance;
}

// References from it() are invalid after this, and the next call of it() makes a new log. The
// generation is static and outlives the instance, so it is raised to keep levels learnt from the
// old log from passing as the new one's.
void dtpLog::resetInstance() {
    std::lock_guard lock(logMutex());
    instanceSlot().reset();
    sRulesGeneration.fetch_add(1, std::memory_order_relaxed);
}

dtpLog::~dtpLog() = default;

void dtpLog::setClock(Clock clock) {
    wallClock = std::move(clock);
}

// Setting an empty clock brings the system time back.
std::time_t dtpLog::now() const {
    return wallClock ? wallClock() : std::time(nullptr);
}

void dtpLog::initialise() {
    std::lock_guard lock(logMutex());
    if (initialised) return;
    ensureConfig(true);
    // Must be set before the replay below, or log would put each message back into the cache.
    initialised = true;
    forgetCategoryLevels();
    for (const dtpLogFile& target : files) {
        if (target.cycle && dtpLogCycleClaim::claim(target.file)) target.cycleLogFiles(true);
    }
    std::list<CachedLogMessage> cached;
    cached.swap(cachedMessages);
    if (droppedCachedMessages > 0) {
        log(Warning, "dtpLog", "initialise",
            std::to_string(droppedCachedMessages) +
                " older messages logged before the log was initialised were dropped\n",
            false);
        droppedCachedMessages = 0;
    }
    // The cache stores no time, so replayed messages are written with the time of the replay. The
    // false keeps them out of the monitored messages.
    for (const CachedLogMessage& message : cached) {
        if (message.isWide) {
            log(message.level, message.category, message.location, message.wideText, false);
        } else {
            log(message.level, message.category, message.location, message.text, false);
        }
    }
    const dtpKARNAppDataHolder& current = dtpKARNUtils::getKARNAppDataHolder(false);
    // Any value that is not empty switches relinking on, whatever it says, and an absent one never
    // switches it off. The holder is copied because the current one is const.
    if (!current.autoRelinkAssets && !getDynamicConfigSetting("relinkAssetsWhenOpeningDocument").empty()) {
        dtpKARNAppDataHolder relinking(current);
        relinking.autoRelinkAssets = true;
        dtpKARNUtils::setKARNAppDataHolder(relinking);
    }
}

bool dtpLog::isOn(LogLevel level, const std::string& category) {
    std::lock_guard lock(logMutex());
    // True before initialisation, so that early messages are made and reach the cache.
    if (!initialised) return true;
    return getFileFor(level, category) != nullptr;
}

int dtpLog::enabledLevel(const std::string& category) {
    std::lock_guard lock(logMutex());
    if (!initialised) return MsgPlayback;
    // Every rule lets errors through: no target for them is no target at all.
    if (getFileFor(Error, category) == nullptr) return Error - 1;
    // getFileFor has just filled the cache for this category, so the level found here is that of
    // its rule. Error - 1 means that not even errors are on.
    const auto cached = categoryCache.find(category);
    return cached != categoryCache.end() ? cached->second.first : Error - 1;
}

bool dtpLog::isSetOn(LogLevel level, const std::string& category) {
    std::lock_guard lock(logMutex());
    if (!initialised) return false;
    ensureConfig(false);
    // Asked before getFileFor, which adds a rule for a category it does not know; a mere question
    // must not create one.
    const bool named = std::any_of(rules.begin(), rules.end(),
                                   [&category](const dtpLogRule& rule) { return rule.category == category; });
    return named && getFileFor(level, category) != nullptr;
}

template <typename Text>
bool dtpLog::logText(LogLevel level, const std::string& category, const std::string& location, const Text& text,
                     bool keep) {
    std::lock_guard lock(logMutex());
    if (level == dtpLogLevels::Error || level == dtpLogLevels::Warning) {
        ++lastFailure.count;
        // The step is what follows the first colon: "a:b:c" gives "b:c", and a location without a
        // colon is taken whole.
        const std::size_t colon = location.find(':');
        lastFailure.step = colon == std::string::npos ? location : location.substr(colon + 1);
        if constexpr (std::is_same_v<Text, std::wstring>) {
            lastFailure.text = text;
        } else {
            lastFailure.text = dtpLogText::widen(text);
        }
    }
    if (!initialised) {
        // When the cache is full the oldest message goes, so the latest ones survive; initialise
        // reports how many were lost.
        if (cachedMessages.size() >= MAX_CACHED_MESSAGES) {
            cachedMessages.pop_front();
            ++droppedCachedMessages;
        }
        if constexpr (std::is_same_v<Text, std::wstring>) {
            cachedMessages.push_back({1, level, category, location, std::string(), text});
        } else {
            cachedMessages.push_back({0, level, category, location, text, std::wstring()});
        }
        return true;
    }
    dtpLogFile* target = getFileFor(level, category);
    // No target counts as success: a message that its rule filters out is not a failed write.
    const bool written = target == nullptr || target->write(category, level, location, text, now());

    // Widening waits until a branch below needs it, so other narrow messages are spared the
    // conversion at this point.
    const auto wide = [&text] {
        if constexpr (std::is_same_v<Text, std::wstring>) {
            return text;
        } else {
            return dtpLogText::widen(text);
        }
    };
    // Independent of the target above, so a message that goes to no file can still be monitored.
    if (monitoring && keep && level >= dtpLogLevels::Error && level <= dtpLogLevels::BackgroundInfo) {
        monitoredMessages.push_back({level, wide()});
    }
    // Errors alone set this, whereas lastFailure above also takes warnings.
    if (level == dtpLogLevels::Error) lastError = wide();
    return written;
}

bool dtpLog::log(LogLevel level, const std::string& category, const std::string& location, const std::wstring& text,
                 bool keep) {
    return logText(level, category, location, text, keep);
}

bool dtpLog::log(LogLevel level, const std::string& category, const std::string& location, const std::string& text,
                 bool keep) {
    return logText(level, category, location, text, keep);
}

dtpLogFile* dtpLog::getFileFor(LogLevel level, const std::string& category) {
    ensureConfig(false);
    if (const auto cached = categoryCache.find(category); cached != categoryCache.end()) {
        // A category cached at Warning still gets its file for Error, while a level numbered above
        // Warning gets null.
        return cached->second.first < level ? nullptr : cached->second.second;
    }

    LogLevel ruleLevel = Error;
    std::string targetName;
    bool found = false;
    for (const dtpLogRule& rule : rules) {
        if (rule.category == category) {
            ruleLevel = rule.level;
            targetName = rule.target;
            found = true;
            break;
        }
    }
    // An unknown category gets a rule of its own at Warning, aimed at the first file, and the rule
    // is saved with the options. Without files there is nothing to aim at, so only the null answer
    // is remembered.
    if (!found) {
        if (files.empty()) {
            categoryCache[category] = {Error, nullptr};
            return nullptr;
        }
        ruleLevel = Warning;
        targetName = files.front().targetName;
        rules.push_back({category, ruleLevel, targetName});
        saveConfigFile();
    }

    dtpLogFile* target = nullptr;
    for (dtpLogFile& file : files) {
        if (file.targetName == targetName) {
            target = &file;
            break;
        }
    }
    // The cache holds pointers into files, so it must be dropped whenever that list is replaced,
    // as update does. A target name that matches no file leaves null here, and the category then
    // writes nowhere.
    categoryCache[category] = {ruleLevel, target};
    return ruleLevel < level ? nullptr : target;
}

// The empty text stands for a missing setting as well as for one that is set but empty.
std::string dtpLog::getDynamicConfigSetting(const std::string& name) const {
    const auto found = dynamicConfig.find(name);
    return found != dynamicConfig.end() ? found->second : std::string();
}

void dtpLog::removeDynamicConfigSetting(const std::string& name) {
    std::lock_guard lock(logMutex());
    // The file is shared with the other plug-in's copy of the log and with the user, who may
    // have changed it since this copy read it: read it again so that the rewrite keeps what
    // it holds now, and leave it alone when the setting is not there.
    ensureConfig(true);
    if (dynamicConfig.erase(name) == 0) return;
    saveConfigFile();
}

void dtpLog::startLogMonitoring() {
    std::lock_guard lock(logMutex());
    monitoring = true;
    monitoredMessages.clear();
}

void dtpLog::stopLogMonitoring(bool discard) {
    std::lock_guard lock(logMutex());
    monitoring = false;
    if (discard) monitoredMessages.clear();
}

std::wstring dtpLog::getAutopageLogsForAppServer(bool clear) {
    std::lock_guard lock(logMutex());
    std::wstring out;
    // Each message becomes one line: a tab, a "Log" element with one attribute named after the
    // level, and a line feed.
    for (const LogMessage& message : monitoredMessages) {
        dtpXMLElement element;
        element.setElement(L"Log", true);
        // Set directly: an empty text still names the level.
        element.attributes[getLogLevelWString(message.level)] = message.text;
        out += L'\t';
        out += element.toString(dtpXMLElement::EmptyElement);
        out += L'\n';
    }
    if (clear) monitoredMessages.clear();
    return out;
}

// The options are read again from the process folder the process started with: a folder changed
// while the host runs (by a script, say) must neither feed the log options nor receive its files.
void dtpLog::update(Subject* subject) {
    if (subject != &dtpProcessFolderChange::it) return;
    std::lock_guard lock(logMutex());
    // initialise returns at once while this flag is set, so it has to go first.
    initialised = false;
    configFile.clear();
    // Read afresh, the file's options replace those in force; refused, those in force stay.
    std::vector<dtpLogFile> keptFiles = std::move(files);
    std::vector<dtpLogRule> keptRules = std::move(rules);
    files.clear();
    rules.clear();
    // The remembered targets point into the list just moved away, so they go before initialise
    // logs anything.
    forgetCategoryLevels();
    configTime = 0;
    initialise();
    // The earlier options come back only if there were files among them. The answers remembered
    // during initialise belong to the replaced list and are dropped once more.
    if (!configRefused.empty() && !keptFiles.empty()) {
        files = std::move(keptFiles);
        rules = std::move(keptRules);
        forgetCategoryLevels();
    }
}

bool dtpLog::readLogLevel(const std::string& name, LogLevel& level) {
    static const std::pair<const char*, LogLevel> names[] = {
        {"debug", Debug}, {"info", Info},           {"warn", Warning},          {"warning", Warning},
        {"error", Error}, {"msgrecord", MsgRecord}, {"msgplayback", MsgPlayback},
    };
    for (const auto& [known, itsLevel] : names) {
        // The length check comes first because strncasecmp compares only as many characters as the
        // name has: "war" would otherwise match "warn", and an empty name would match "debug".
        // Case does not matter, and level is left alone when nothing matches.
        if (name.size() == std::strlen(known) && ::strncasecmp(name.c_str(), known, name.size()) == 0) {
            level = itsLevel;
            return true;
        }
    }
    return false;
}

dtpLog::LogLevel dtpLog::getLogLevel(const std::string& name) {
    // A name that is not known gives Error.
    LogLevel level = Error;
    readLogLevel(name, level);
    return level;
}

std::wstring dtpLog::getLogLevelWString(LogLevel level) {
    switch (level) {
    case Error: return L"error";
    case Warning: return L"warning";
    // Shares the text of Info, so a background message reads back through getLogLevel as Info.
    case BackgroundInfo:
    case Info: return L"info";
    case Debug: return L"debug";
    case MsgRecord: return L"msgrecord";
    case MsgPlayback: return L"msgplayback";
    default: return L"warning";
    }
}
