#pragma once

// A karn-host home beside a copy of the sample catalogue that karn-sim serves, all in a
// temporary folder that goes with the test: the home's process folder holds the server's
// address in "config.xml" and an empty "scripts" folder for handler scripts.

#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

class ServedHostHome : public ::testing::Test {
protected:
    // Call from SetUp; a fatal failure when the folder or the server cannot be made.
    void MakeHome(const std::string& name, const karnsim::ServerOptions& options) {
        namespace fs = std::filesystem;
        std::string pattern = "/tmp/" + name + "-XXXXXX";
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        root = pattern;
        catalogue = root / "catalogue";
        home = root / "home";
        processFolder = home / "karn-dtp" / "indesign";
        fs::copy(KARN_SIM_SAMPLE_CATALOGUE, catalogue, fs::copy_options::recursive);
        fs::create_directories(processFolder / "scripts");
        std::string error;
        server = karnsim::Server::start(catalogue, options, error);
        ASSERT_NE(server, nullptr) << error;
        std::ofstream(processFolder / "config.xml")
            << "<KARNAPPDATA PF=\"" << processFolder.string() << "/\" S=\"" << server->url() << "\"/>\n";
    }
    void TearDown() override {
        if (server) server->stop();
        server.reset();
        if (!root.empty()) std::filesystem::remove_all(root);
    }

    std::filesystem::path root, catalogue, home, processFolder;
    std::unique_ptr<karnsim::Server> server;
};
