/*
 * Copies the application data carried by the command onto the targets of its item list, then
 * announces the change. Do compares before it writes and remembers in a member whether a process
 * folder differed; DoNotify relies on that flag, so it has to run after Do on the same command
 * object.
 */
#include "indesign/logicCode/inKARNSetAppDataCmd.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessFolderChange.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/IDFile.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/session/IWorkspace.h"
#include "indesign/logicCode/IinKARNLogicAppPersistData.h"

namespace {

IDFile folderFile(const dtpKARNAppDataHolder& holder) {
    return IDFile(dtpKARNStringUtils::toUTF8(holder.getProcessFolder()));
}

}  // namespace

void inKARNSetAppDataCmd::Do() {
    const UIDList& items = GetItemList();
    if (items.IsEmpty()) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "empty item list");
        ErrorUtils::SetGlobalErrorCode(kFailure);
        return;
    }
    // The command object itself carries the new data under the same interface as its targets; the
    // creator has to fill it before processing.
    InterfacePtr<IinKARNLogicAppPersistData> data(this, IID_IINKARNLOGICAPPPERSISTDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cmdinKARNLogicAppPersistData");
        ErrorUtils::SetGlobalErrorCode(kFailure);
        return;
    }
    const dtpKARNAppDataHolder& holder = data->getData();
    for (int32_t i = 0; i < items.Length(); ++i) {
        InterfacePtr<IinKARNLogicAppPersistData> target(items.GetRef(i), IID_IINKARNLOGICAPPPERSISTDATA);
        // A target without the interface is passed over without an error, and one that already
        // holds equal data is not written again.
        if (!target || target->getData() == holder) continue;
        // Compared as the host's files, so that "/a/b" and "/a/b/" are one folder.
        if (!(folderFile(holder) == folderFile(target->getData()))) fProcessFolderChanged = true;
        // The folders are compared before this write, since afterwards the old folder could no
        // longer be read from the target.
        target->setData(holder);
    }
}

void inKARNSetAppDataCmd::DoNotify() {
    const UIDList& items = GetItemList();
    if (items.IsEmpty()) return;
    InterfacePtr<IWorkspace> workspace(items.GetRef(0), IID_IWORKSPACE);
    InterfacePtr<ISubject> subject(workspace, IID_ISUBJECT);
    if (subject) subject->ModelChange(kinKARNAppDataChange, IID_IINKARNLOGICAPPPERSISTDATA, this);
    // The workspace's observers are told of the data first, then those of the folder.
    if (fProcessFolderChanged) dtpProcessFolderChange::it.notify();
}

PMString inKARNSetAppDataCmd::CreateName() {
    return PMString("0xa7a00kKARNLogicAppDataCmdKey");
}
