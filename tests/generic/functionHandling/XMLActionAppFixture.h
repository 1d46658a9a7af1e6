#pragma once

// The application level of the XML actions over a stand-in host (server mode when asked),
// a temporary process folder, karn-sim serving the sample catalogue (logged in to), fresh
// performance statistics and an initialised log.

#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/functionHandling/dtpXMLActionHandler.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace xmlactiontest {

namespace fs = std::filesystem;

class XMLActionAppFixture : public logictest::LogicDocumentFixture {
protected:
    explicit XMLActionAppFixture(logictest::HostOptions options = {}) : LogicDocumentFixture(options) {
        dtpPerformance::reset();
        log().initialise();
    }
    ~XMLActionAppFixture() override { dtpPerformance::reset(); }

    static std::string act(const std::string& request) {
        return dtpKARNStringUtils::toUTF8(dtpXMLActionHandler::perform(dtpKARNStringUtils::fromUTF8(request)));
    }
    static fs::path folder(dtpKARNAssetUtils::FolderType type) {
        return dtpKARNStringUtils::toUTF8(dtpKARNAssetUtils::getFolderPath(type));
    }
    static std::string base64(const std::string& text) {
        return dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    }
    karnsim::Server& sim() const { return *server.server; }

    logictest::SampleServerSession server;
};

}  // namespace xmlactiontest
