#pragma once

// How a benchmark's environment leaves the server it logged in to: the login and the
// connector's cache go first, so that nothing of one benchmark's server reaches the next.
// Also the login to the sample catalogue's editor, as after the connect dialog.

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpUserDetail.h"
#include "tools/karn-sim/Server.h"

#include <memory>
#include <string>

inline void logInAsSampleEditor(const karnsim::Server& server) {
    const std::string plain = "karn-demo";
    const std::string password =
        dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
    dtpDBInterface::it()->userDetail = std::make_unique<dtpUserDetail>(
        L"editor", password, dtpKARNStringUtils::fromUTF8(server.url()), L"", 0, L"", "");
}

inline void endServerSession(karnsim::Server* server) {
    dtpDBInterface::it()->userDetail.reset();
    dtpDBInterface::it()->clearCache();
    if (server != nullptr) server->stop();
}
