// The facade's playback of a recorded log folder: the recorded login, then each recorded
// action file in the order it was recorded.

#include "indesign/logicCode/inKARNLogicCmd.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/functionHandling/dtpRunAction.h"
#include "host/core/IDFile.h"
#include "indesign/common/MacFileSystemIterator.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace {

using ActionFile = std::pair<unsigned long, std::string>;

// The numbered action files of the folder, by number: the folder lists its entries in an
// order of its own, and a placement may need the document an earlier action opened.
std::vector<ActionFile> actionFilesInRecordingOrder(const std::string& folder) {
    std::vector<ActionFile> files;
    MacFileSystemIterator iterator;
    iterator.setStartingPath(IDFile(folder), L"/*_Action.dat");
    IDFile entry;
    for (bool more = iterator.findFirstFile(entry); more; more = iterator.findNextFile(entry)) {
        if (std::filesystem::path(entry.GetPath()).extension() != ".dat") continue;
        const std::string name = entry.GetFileName();
        int number = 0;
        if (std::sscanf(name.c_str(), "%5d", &number) != 1 || number <= 0) continue;
        files.emplace_back(static_cast<unsigned long>(number), name);
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

void inKARNLogicCmd::runRecordedMessages(const std::string& folder) {
    dtpLog& log = dtpLog::it();
    if (log.isPlayBackRunning() || log.isOn(dtpLog::MsgRecord, "commsState")) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNRunningPlayBackKey", dtpLog::Error);
        return;
    }
    log.activatePlayBackPreferences(folder);
    log.responseCounter = 1;
    log.openRecordedDocument = true;

    std::wstring server;
    std::wstring user;
    std::string password;
    log.readConnectionDetails(server, user, password);
    // A failed login does not stop the playback: the recorded answers stand in for the server.
    dtpDBInterface::it()->authenticate(server, user, password, L"", 0, L"", "");

    dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
    data.userName = user;
    data.server = server;
    dtpKARNUtils::setKARNAppDataHolder(data);

    std::unique_ptr<dtpDocument> document;
    for (const auto& [number, name] : actionFilesInRecordingOrder(log.playBackFolder))
        dtpRunAction::runActionFile(name, number, document);
    log.deActivatePlayBackPreferences();
}
