/*
 * Copies the document data carried by the command onto the targets of its item list and announces
 * the change through the first item's workspace. An empty list or a command without data sets the
 * global error code before anything is written.
 */
#include "indesign/logicCode/inKARNSetDocDataCmd.h"

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/session/IWorkspace.h"
#include "indesign/logicCode/IinKARNLogicDocPersistData.h"

void inKARNSetDocDataCmd::Do() {
    const UIDList& items = GetItemList();
    if (items.IsEmpty()) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "empty item list");
        ErrorUtils::SetGlobalErrorCode(kFailure);
        return;
    }
    InterfacePtr<IinKARNLogicDocPersistData> data(this, IID_IINKARNLOGICDOCPERSISTDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cmdinKARNLogicDocPersistData");
        ErrorUtils::SetGlobalErrorCode(kFailure);
        return;
    }
    // Writes as it goes, with no check of all targets beforehand: a target without the interface
    // does not stop the ones after it.
    for (int32_t i = 0; i < items.Length(); ++i) {
        InterfacePtr<IinKARNLogicDocPersistData> target(items.GetRef(i), IID_IINKARNLOGICDOCPERSISTDATA);
        if (target) target->setData(data->getData());
    }
}

void inKARNSetDocDataCmd::DoNotify() {
    const UIDList& items = GetItemList();
    if (items.IsEmpty()) return;
    // Looks the data up on the first item, not on the command: when that item carries no document
    // data, nothing is announced.
    InterfacePtr<IinKARNLogicDocPersistData> data(items.GetRef(0), IID_IINKARNLOGICDOCPERSISTDATA);
    if (!data) return;
    InterfacePtr<IWorkspace> workspace(data, IID_IWORKSPACE);
    InterfacePtr<ISubject> subject(workspace, IID_ISUBJECT);
    if (subject) subject->ModelChange(kinKARNSetDocDataCmdBoss, IID_IINKARNLOGICDOCPERSISTDATA, this);
}

PMString inKARNSetDocDataCmd::CreateName() {
    return PMString("0xa7a00kinKARNLogicDocDataCmd");
}
