/*
 * Brings up the log, schedules the command that opens the connect dialog and installs the command
 * interceptor, which Shutdown takes out again. The log comes first, ahead of the steps that may
 * report a failure. Each failed step ends Startup, so without the command no interceptor is
 * installed either.
 */
#include "indesign/uiCode/inKARNUIStartupShutdown.h"

#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/CommandIDs.h"
#include "host/cmd/CommandProcessor.h"
#include "host/cmd/ICommand.h"
#include "host/cmd/ICommandInterceptor.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISession.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/uiCode/inKARNUIIDs.h"

void inKARNUIStartupShutdown::Startup() {
    dtpLog::it().initialise();
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNUIStartupCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "startup");
        return;
    }
    // Scheduled, not processed: the host runs it once it is up, and the connect dialog
    // opens then.
    CmdUtils::ScheduleCommand(command, kLowestPriority);
    InterfacePtr<ICommandInterceptor> interceptor(this, IID_ICOMMANDINTERCEPTOR);
    if (!interceptor) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cmdInterceptor");
        return;
    }
    ISession* session = inKARNCompatUtils::getCurrentISession();
    CommandProcessor* processor = session ? session->GetCommandProcessor() : nullptr;
    if (!processor) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "proc");
        return;
    }
    processor->InstallInterceptor(interceptor);
}

void inKARNUIStartupShutdown::Shutdown() {
    // Queried from this same object as in Startup, so the interceptor removed is the one
    // installed. A missing interceptor or processor is passed over without a report.
    InterfacePtr<ICommandInterceptor> interceptor(this, IID_ICOMMANDINTERCEPTOR);
    ISession* session = inKARNCompatUtils::getCurrentISession();
    CommandProcessor* processor = session ? session->GetCommandProcessor() : nullptr;
    if (interceptor && processor) processor->DeinstallInterceptor(interceptor);
}
