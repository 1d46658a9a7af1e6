/*
 * Brings the log up first, then the document cache, and opens a server host to requests last; at
 * the end the log is told before the cache goes down.
 */
#include "indesign/logicCode/inKARNLogicStartupShutdown.h"

#include "generic/dtpCachedDoc.h"
#include "generic/dtpLog.h"
#include "host/core/InterfacePtr.h"
#include "host/session/IServerSession.h"
#include "host/session/ISession.h"
#include "host/session/Session.h"

void inKARNLogicStartupShutdown::Startup() {
    dtpLog::it().initialise();
    dtpCachedDoc::startup();
    // The interface is there only when the host runs as a server.
    InterfacePtr<IServerSession> server(Session::CurrentISession(), IID_ISERVERSESSION);
    // Has to stay the last step: once the session is ready a request may arrive, and log and cache
    // must be up by then. Without the interface the pointer is null and the step is skipped.
    if (server) server->SetReadyForRequests(true);
}

void inKARNLogicStartupShutdown::Shutdown() {
    // Set before the cache is shut down, so the flag already holds while the cache closes.
    dtpLog::it().shuttingDown = true;
    dtpCachedDoc::shutdownCache();
}
