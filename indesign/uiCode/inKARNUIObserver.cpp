/*
 * Filters the change messages down to page item commands of two kinds and passes the items of such
 * a command, with the current showAdornments setting, to the logic command.
 */
#include "indesign/uiCode/inKARNUIObserver.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/ICommand.h"
#include "host/core/HostObject.h"
#include "host/core/InterfacePtr.h"
#include "host/db/UIDList.h"
#include "host/doc/ICmdKindData.h"
#include "host/session/Session.h"
#include "indesign/logicCode/IinKARNLogicCmd.h"
#include "indesign/logicCode/inKARNLogicIDs.h"

void inKARNUIObserver::Update(ClassID change, ISubject*, PMIID, void* changedBy) {
    auto* command = static_cast<ICommand*>(changedBy);
    // The message is tested before the command is used, because changedBy arrives as an untyped
    // pointer.
    if (change != kPageItemChangedMessage || !command || !command->GetHostObject() ||
        command->GetHostObject()->GetClass() != kPageItemChangeCmdClass)
        return;
    InterfacePtr<ICmdKindData> data(command, IID_ICMDKINDDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cmdData");
        return;
    }
    if (data->GetKind() != 2 && data->GetKind() != 3) return;
    // Read at each change, so a new setting applies from the next one. False is passed on too, and
    // does not skip the call.
    const bool show = dtpKARNUtils::getKARNAppDataHolder(false).showAdornments;
    const UIDList items(command->GetItemList());
    Session* session = Session::Current();
    InterfacePtr<IinKARNLogicCmd> logicCmd(dynamic_cast<IinKARNLogicCmd*>(session ? session->QueryUtils(IID_IINKARNLOGICCMD) : nullptr));
    if (logicCmd) logicCmd->adornPageItems(items, show);
}
