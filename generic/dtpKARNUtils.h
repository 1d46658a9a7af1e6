#pragma once

// What the host-independent code needs of the host, declared here and defined by the
// plug-in's host integration (indesign/logicCode in the logic plug-in). Every program that
// links the foundation links one host half.

#include <cstdint>
#include <string>
#include <vector>

class dtpKARNAppDataHolder;
class dtpKARNDocDataHolder;
class dtpPageItem;

struct dtpKARNUtils {
    dtpKARNUtils() = delete;

    // The current application data, owned by the host's session workspace (default data
    // when there is none); while recorded traffic plays back, the data of the recording.
    // While recording, the data are kept with the recording at every call. The argument is
    // not used.
    static const dtpKARNAppDataHolder& getKARNAppDataHolder(bool unused = false);
    // Stores the data on the session workspace through the set-application-data command,
    // which tells the process-folder observers when the process folder changed.
    static void setKARNAppDataHolder(const dtpKARNAppDataHolder& holder);
    // The document data of the document that holds the page item; empty data when the item,
    // its host item or the document's data cannot be found.
    static const dtpKARNDocDataHolder& getKARNDocDataHolder(const dtpPageItem* item);
    // Copies the front document's data into the holder; false when there is no front
    // document or it carries no document data.
    static bool getKARNDocDataHolder(dtpKARNDocDataHolder& holder);
    // Stores the data on the front document through the set-document-data command; false
    // on any failure.
    static bool setKARNDocDataHolder(const dtpKARNDocDataHolder& holder);
    // True when the host runs as a server without user interface.
    static bool runningAsServer();

    // The instance number the host was started with; -1 when none.
    static std::int32_t getHostInstanceNumber();
    // The current user's home folder as a UTF-8 path; 0 when found, else the host's
    // status of the failed look-up (the folder is then empty).
    static std::int32_t findUserHomeFolder(std::string& folder);

    // Empties the tmp folder and then the package folder of files (deleteFilesInDirectory).
    static void startup();
    // Deletes every file of the folder tree, unlocking locked files and skipping files the
    // file system will not let go; folders stay, and folders named "rendererTmp" are left
    // alone with their content. False when a file was left that was meant to go (one the file
    // system would not let go, a hard link, one the working folders refused to delete) or the
    // folder could not be read.
    static bool deleteFilesInDirectory(const std::wstring& folder);
    // Appends the names of the folder's files whose extension is exactly "txt" or "log",
    // in iteration order; subfolders are not searched.
    static void getLogFilesInDirectory(const std::wstring& folder, std::vector<std::wstring>& names);
    static bool directoryExists(const std::wstring& path);
    // The user's Documents folder followed by "/"; the tmp folder on a server.
    static std::wstring getDocumentsFolder();
    // The user's Documents folder followed by "/"; empty on a server or without a session.
    static std::wstring getUsersDocumentsFolder();
    // The size when it fits, else 0 after an error is logged.
    static std::int32_t asInt32(std::uint64_t size);
    static int asInt(std::uint64_t size);
    static long asLong(std::uint64_t size);
    // Runs the host's scheduled commands now; a failure of one of them is reported, a
    // cancellation is not.
    static void flushScheduledCommands();
};
