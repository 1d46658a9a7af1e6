#pragma once

// What the host-independent code needs of the host, declared here and defined by the
// plug-in's host integration (indesign/logicCode in the logic plug-in). Every program that
// links the foundation links one host half.

#include <cstdint>
#include <string>

class dtpKARNAppDataHolder;

struct dtpKARNUtils {
    dtpKARNUtils() = delete;

    // The current application data, owned by the host's session workspace (default data
    // when there is none). The argument is not used.
    static const dtpKARNAppDataHolder& getKARNAppDataHolder(bool unused = false);
    // Stores the data on the session workspace through the set-application-data command,
    // which tells the process-folder observers when the process folder changed.
    static void setKARNAppDataHolder(const dtpKARNAppDataHolder& holder);
    // True when the host runs as a server without user interface.
    static bool runningAsServer();

    // The instance number the host was started with; -1 when none.
    static std::int32_t getHostInstanceNumber();
    // The current user's home folder as a UTF-8 path; 0 when found, else the host's
    // status of the failed look-up (the folder is then empty).
    static std::int32_t findUserHomeFolder(std::string& folder);
};
