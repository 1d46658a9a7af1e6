#pragma once

// How a benchmark's environment leaves the server it logged in to: the login and the
// connector's cache go first, so that nothing of one benchmark's server reaches the next.

#include "generic/dbInterface/dtpDBInterface.h"
#include "tools/karn-sim/Server.h"

inline void endServerSession(karnsim::Server* server) {
    dtpDBInterface::it()->userDetail.reset();
    dtpDBInterface::it()->clearCache();
    if (server != nullptr) server->stop();
}
