#pragma once

// The working folders of the plug-in and the file names in them. Everything lives in a
// per-user process folder (the application data's process folder) and six folders below
// it. Paths are wide strings with "/" as separator ("\" is accepted where a path is
// inspected); a folder path handed out here always ends in "/".
//
// Folder paths are cached and each folder is created when its path is first computed
// after start-up or after the process folder changed; a folder deleted meanwhile is not
// made again until then. Main thread only.

#include <string>

struct dtpKARNAssetUtils {
    dtpKARNAssetUtils() = delete;

    enum FolderType : int {
        ProcessFolder = 0,  // options file, preferences file "config.xml", "dbPassword"
        LogFolder = 1,      // "logs": log files and their history
        TmpFolder = 2,      // "tmp": downloaded assets, templates and documents; emptied at start-up
        ScriptFolder = 3,   // "scripts": event-handler scripts
        CommsFolder = 4,    // "comms": record and playback files
        PackageFolder = 5,  // "tmp/package": zip packages; emptied at start-up
        FolioFolder = 6,    // "tmp/folio": folio upload
    };

    // Appends the name, with a "/" between unless the path already ends in "/" or "\";
    // an empty name only makes the path end in a separator.
    static void appendToPath(std::wstring& path, const std::wstring& name);
    // True when a file or folder of that path exists.
    static bool pathExists(const std::wstring& path);
    // Creates the missing folders of the path (0755); failures are not reported.
    static void ensurePathExists(const std::wstring& path);
    // The folder's full path, ending in "/"; a type outside the table gives the process folder.
    static std::wstring getFolderPath(FolderType type);
    static std::wstring getFilePath(FolderType type, const std::wstring& name);
    // The name with each of \ / : * ? " < > | . ; , ^ replaced by "_".
    static std::wstring sanitizeDocName(const std::wstring& name);
};
