#pragma once

// karn-sim serving the sample catalogue on loopback, with the server facade logged in to it
// for the life of the object (the login's credentials held as the login would hold them).

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpUserDetail.h"
#include "tools/karn-sim/CatalogueFolder.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace logictest {

class SampleServer {
public:
    SampleServer() : SampleServer([](karnsim::Catalogue&) {}) {}
    // The sample catalogue as the edit leaves it.
    explicit SampleServer(const std::function<void(karnsim::Catalogue&)>& edit) {
        karnsim::CatalogueLoad load = karnsim::loadCatalogue(KARN_SIM_SAMPLE_CATALOGUE);
        EXPECT_TRUE(load.ok());
        edit(load.catalogue);
        std::string error;
        server = karnsim::Server::start(std::move(load.catalogue), {}, error);
        EXPECT_NE(server, nullptr) << error;
        forgetLogin();
        if (!server) return;
        const std::string password = "karn-demo";
        dtpDBInterface::it()->userDetail = std::make_unique<dtpUserDetail>(
            L"editor",
            dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(password.data()), password.size()),
            dtpKARNStringUtils::fromUTF8(server->url()), L"", 0, L"", "");
    }
    SampleServer(const SampleServer&) = delete;
    SampleServer& operator=(const SampleServer&) = delete;
    ~SampleServer() { forgetLogin(); }

    karnsim::Server* operator->() const { return server.get(); }
    explicit operator bool() const { return server != nullptr; }

private:
    static void forgetLogin() {
        dtpDBInterface::it()->userDetail.reset();
        dtpDBInterface::it()->clearCache();
        dtpDBInterface::nextNotifyTime = 0;
    }

    std::unique_ptr<karnsim::Server> server;
};

}  // namespace logictest
