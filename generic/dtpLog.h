#pragma once

// The process-wide log of a plug-in. What is written, and where, is decided per category
// by the user-editable options file "inKARNLogOptions.xml" in the process folder: a list
// of targets (log files with size limits and history), a list of rules (category, level,
// target) and free-form dynamic settings that other code reads as switches.
//
// Categories are matched exactly; a category that no rule names is added to the options
// file at its first use with level warning and the first target. The options file is read
// again when its modification time changes, checked at most every 10 seconds. Messages
// logged before initialise are held in memory and written, through the rules, when it runs.
// A monitoring mode collects error, warning and background messages for an operation to
// hand back to its caller.
//
// Each plug-in builds its own instance from this code, with its own mutex; the instances
// share the options file and the log files, each opening, appending and closing a file per
// message. All callers run on the host's main thread; the mutex is recursive because the
// log calls itself while it holds it.

#include "generic/dtpLogFile.h"
#include "generic/dtpLogLevel.h"
#include "generic/dtpLogRule.h"
#include "generic/dtpSubjectObserver.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class dtpKARNAppDataHolder;

class dtpLog : public Observer {
public:
    using LogLevel = dtpLogLevels::LogLevel;
    using enum dtpLogLevels::LogLevel;

    // Which options file: the one in the process folder, or the legacy one in the home folder.
    enum ConfigType { LegacyConfig = 0, ProcessFolderConfig = 1 };

    struct LogMessage {
        LogLevel level;
        std::wstring text;
    };

    // A message logged before initialisation: a wide one has isWide set, an empty text and
    // its text in wideText; a narrow one the reverse.
    struct CachedLogMessage {
        std::int32_t isWide;
        LogLevel level;
        std::string category;
        std::string location;
        std::string text;
        std::wstring wideText;
    };

    // Seconds since the epoch: the time of line headers and of the options-file checks.
    using Clock = std::function<std::time_t()>;

    // The default log file's name.
    static const char* const LOG_FILE_NAME;
    // How many messages are kept for initialisation at most: a process that never initialises
    // its log keeps only the latest ones, and the replay says how many older ones were dropped.
    static constexpr std::size_t MAX_CACHED_MESSAGES = 10000;

    // This plug-in's log, built on first use and observing the process-folder change.
    static dtpLog& it();
    // Forgets this plug-in's log as unloading the plug-in would: the next it() builds a
    // fresh instance (not initialised, nothing cached, the system clock). References to
    // the old instance become invalid. For tests, which cannot unload the plug-in between
    // cases; the working-folder cache needs no reset, as it follows the process folder.
    static void resetInstance();
    // The log's recursive mutex.
    static std::recursive_mutex& logMutex();

    ~dtpLog() override;

    // Reads (or creates, or migrates) the options, cycles the targets that ask for it and
    // writes the messages cached so far. Acts once until the next process-folder change.
    void initialise();

    // Before initialisation always true; after it, true when the category's rule lets
    // the level through to a target.
    bool isOn(LogLevel level, const std::string& category);
    // After initialisation, true when the options hold a rule of the category that lets the
    // level through to a target. Unlike isOn it never names the category in the options.
    bool isSetOn(LogLevel level, const std::string& category);
    // The most detailed level the category's rule lets through to a target, below Error when
    // none; before initialisation the most detailed of all, as isOn answers then.
    int enabledLevel(const std::string& category);
    // Changes whenever an answer of isOn or enabledLevel may change (options read, targets
    // replaced, initialisation, a fresh instance): who remembers an answer asks again then.
    static unsigned rulesGeneration() { return sRulesGeneration.load(std::memory_order_relaxed); }
    bool isInitialised() const { return initialised; }
    // False when the message was for a log file and could not be written there.
    bool log(LogLevel level, const std::string& category, const std::string& location, const std::wstring& text,
             bool keep);
    bool log(LogLevel level, const std::string& category, const std::string& location, const std::string& text,
             bool keep);

    // The dynamic setting's value, empty when absent; the options file is not read here.
    std::string getDynamicConfigSetting(const std::string& name) const;
    // Erases the setting and rewrites the options file.
    void removeDynamicConfigSetting(const std::string& name);

    void startLogMonitoring();
    void stopLogMonitoring(bool discard);
    // One line per monitored message: a tab, a "Log" element whose one attribute is named
    // by the level and holds the text, and a line feed.
    std::wstring getAutopageLogsForAppServer(bool clear);

    // Acts on the process-folder change only: the options of the new folder are read.
    void update(Subject* subject) override;

    // The level a name stands for, in any case: "debug", "info", "warn" or "warning", "error",
    // "msgrecord", "msgplayback"; false, level unchanged, for any other name.
    static bool readLogLevel(const std::string& name, LogLevel& level);
    // The same, with error for any other name.
    static LogLevel getLogLevel(const std::string& name);
    static std::wstring getLogLevelWString(LogLevel level);

    // The target that takes messages of the level in the category; null when none does.
    // The caller holds the mutex.
    dtpLogFile* getFileFor(LogLevel level, const std::string& category);

    // The options file: found, created or read again when it changed (at most every 10
    // seconds unless forced).
    void ensureConfig(bool force);
    // Writes the options in force, unless the file as it is now was refused.
    void saveConfigFile();
    // Reads the options file: taken whole, or refused (told once in the log) with the options
    // in force kept.
    void readConfigFile();
    // Installs the default target and writes it.
    void createConfigFile();
    // Adopts a copied legacy options file: its targets writing the default log file are
    // pointed at the logs folder.
    void updateConfigFile(const std::wstring& path);
    std::wstring getConfigFile(ConfigType type) const;

    // Replaces the clock (tests); an empty one restores the system clock.
    void setClock(Clock clock);
    std::time_t now() const;

    // Messages waiting for initialisation, in the order they were logged.
    const std::list<CachedLogMessage>& getCachedMessages() const { return cachedMessages; }
    // How many of the oldest messages waiting for initialisation were dropped.
    std::size_t getDroppedCachedMessages() const { return droppedCachedMessages; }

    // Record and playback state, shared with the server-traffic recorder and player.
    std::int64_t requestCounter = 1;
    std::int64_t responseCounter = 1;
    bool recordingActive = false;
    bool openRecordedDocument = false;
    bool playBackRunning = false;
    std::string playBackFolder;
    std::int32_t downloadCounter = 1;

    // Recording and playback of the server traffic and of the recorded actions. Recording
    // is on while the rule of the category "commsState" is at "msgrecord" or above; its
    // files go to the comms folder and are read back from playBackFolder. None of these
    // operations takes the mutex.

    // The direction of a block of server traffic.
    enum COMMS_DIRECTION { CommsRequest = 0, CommsResponse = 1 };

    // Writes the block as the next numbered request or response file.
    void logCommsMessage(const char* bytes, std::size_t count, COMMS_DIRECTION direction);
    // The next recorded response, as the transport would have received it: the count of
    // bytes placed in the buffer, 0 when there is no such file. A response longer than the
    // buffer is handed out over the following calls before the next file is read.
    std::size_t readStandAlone(char* buffer, std::size_t capacity);
    // Action code 0 creates a document from a page plan, 1 places.
    void logActionInstruction(int code);
    // The code stays unchanged, after an alert, when the file cannot be read.
    void readActionInstruction(const std::string& name, int& code);
    void logActionParameters(const std::wstring& text);
    // Appends the file's content to the text.
    void readActionParameters(const std::string& name, std::string& text);
    void logConnectionDetails(const std::wstring& server, const std::wstring& user, const std::string& password);
    // Server, user and password from the recorded connect file, one a line; outputs the
    // file does not hold stay unchanged.
    void readConnectionDetails(std::wstring& server, std::wstring& user, std::string& password);
    // Saves the helper's document as the recorded document of the number.
    template <typename DocumentHelper>
    void logCurrentDocument(DocumentHelper& helper, unsigned number) {
        helper.saveDocumentAs(getRecordedDocumentPath(number), false);
    }
    static std::wstring getRecordedDocumentPath(unsigned number);
    // Writes the application data text as "Preferences.txt" in the folder.
    void logPreferences(const std::wstring& text, const std::wstring& folder);
    // Records the application data while recording is on and playback is not running. The
    // comms folder is taken from the holder itself: looking it up would read the
    // application data again.
    void recordPreferences(const dtpKARNAppDataHolder& holder);
    // The recorded application data text; unchanged, after an alert, when there is none.
    void readPreferences(std::wstring& text);
    // True when the playback folder holds recorded application data.
    bool hasRecordedPreferences() const;
    // Starts reading from the folder (the host's colon form), or from the comms folder
    // when it is empty.
    void activatePlayBackPreferences(const std::string& folder);
    void deActivatePlayBackPreferences();
    bool isPlayBackRunning() const { return playBackRunning; }
    // 'Disk:Users:me:rec:' becomes '/Volumes/Disk/Users/me/rec/'.
    static void convertDirectoryPathToUnixPath(std::string& path);

    bool monitoring = false;
    std::list<LogMessage> monitoredMessages;
    // The text of the last error logged after initialisation.
    std::wstring lastError;
    // The last error or warning that reached the log, the step (the function) that logged it,
    // and how many did so far: a caller that compares the count before and after a step it
    // called can tell why the step failed.
    struct Failure {
        unsigned long count = 0;
        std::string step;
        std::wstring text;
    };
    Failure lastFailure;
    // Set by the plug-in's shutdown: the options file is no longer read.
    bool shuttingDown = false;

private:
    friend class dtpLogConfigReader;

    dtpLog() = default;

    // Empties the cached lookups; every remembered answer is out of date.
    void forgetCategoryLevels();
    static std::atomic<unsigned> sRulesGeneration;

    template <typename Text>
    bool logText(LogLevel level, const std::string& category, const std::string& location, const Text& text,
                 bool keep);

    std::string configFile;
    std::int64_t configTime = 0;
    // Why the options file as it is now was refused; empty when it was read. The options in
    // force stay, and the file is not written over what the user wrote.
    std::string configRefused;
    std::vector<dtpLogRule> rules;
    std::vector<dtpLogFile> files;
    std::map<std::string, std::string> dynamicConfig;
    // The lookup's result per category until the next read of the options file.
    std::map<std::string, std::pair<LogLevel, dtpLogFile*>> categoryCache;
    bool initialised = false;
    std::list<CachedLogMessage> cachedMessages;
    std::size_t droppedCachedMessages = 0;
    // The earliest time of the next options-file check.
    std::int64_t nextFileCheck = 0;
    Clock wallClock;
    // What readStandAlone has not yet handed out of the last recorded response.
    std::string pendingResponse;
    std::size_t pendingResponseOffset = 0;
};
