#pragma once

// A karn-sim server serving the sample catalogue, started in-process and logged in to as the
// editor without the login call, for as long as the object lives. The server clients' caches
// and the prefetch cache are emptied before and after.

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpUserDetail.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace logictest {

class SampleServerSession {
public:
    SampleServerSession() {
        std::string error;
        server = karnsim::Server::start(KARN_SIM_SAMPLE_CATALOGUE, {}, error);
        EXPECT_TRUE(server) << error;
        forget();
        if (!server) return;
        const std::string password = "karn-demo";
        dtpDBInterface::it()->userDetail = std::make_unique<dtpUserDetail>(
            L"editor", dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(password.data()), password.size()),
            dtpKARNStringUtils::fromUTF8(server->url()), L"", 0, L"", "");
    }
    ~SampleServerSession() { forget(); }
    SampleServerSession(const SampleServerSession&) = delete;
    SampleServerSession& operator=(const SampleServerSession&) = delete;

    // The object reads the server answered so far.
    std::size_t objectReads() const {
        return server->requests().forOperation("getObjectList").size() +
               server->requests().forOperation("getObjectDetail").size();
    }

    std::unique_ptr<karnsim::Server> server;

private:
    static void forget() {
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        dtpDBInterface::it()->userDetail.reset();
        dtpDBInterface::it()->clearCache();
    }
};

}  // namespace logictest
