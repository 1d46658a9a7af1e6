/*
 * Recognises the preferences command by creator first and name second, empties the icon cache, and
 * reports the command as not handled so that the host carries on with it.
 */
#include "indesign/uiCode/inKARNUICommandInterceptor.h"

#include "generic/ui/dtpUIDBFacade.h"
#include "host/cmd/ICommand.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/inKARNUIIDs.h"

ICommandInterceptor::InterceptResult inKARNUICommandInterceptor::InterceptProcessCommand(ICommand* cmd) {
    if (!cmd || cmd->GetCreatorID() != kHostUIPrefsCmdCreator) return kCmdNotHandled;
    if (inKARNStringUtils::toStdWstring(cmd->GetName(), false) == L"Set UserInterface Prefs")
        dtpUIDBFacade::it()->clearIconCache();
    return kCmdNotHandled;
}
