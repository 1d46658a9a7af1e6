#include "host/export/testsupport/PdfTools.h"
#include "tests/host/app/KarnHostRun.h"
#include "tests/indesign/logicPlugin/ServedHostHome.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace mainroadscripttest {

namespace {
namespace fs = std::filesystem;

using hostrun::HostRun;
using hostrun::ReadFile;

const std::string kMainRoadNewShortDescription = "Recycled rubber outsole";
const std::string kMainRoadPdfServerPath = "/main-road/footwear.pdf";

// The sample main-road script run by karn-host against karn-sim, which serves and keeps a copy
// of the sample catalogue; the handler script lies in the process folder's "scripts".
class MainRoadScript : public ServedHostHome {
protected:
    void SetUp() override {
        karnsim::ServerOptions options;
        options.persist = true;
        MakeHome("main-road-test", options);
        if (HasFatalFailure()) return;
        fs::copy_file(fs::path(KARN_SAMPLE_SCRIPTS) / "defaultHandler.jsx", processFolder / "scripts" / "defaultHandler.jsx");
    }

    HostRun RunMainRoad() {
        return hostrun::RunKarnHost(KARN_HOST_EXECUTABLE,
                                    {"--server", "--home", home.string(), "--script",
                                     (fs::path(KARN_SAMPLE_SCRIPTS) / "main-road.jsx").string()},
                                    root);
    }
    // The text of the product's object in the catalogue's products file, from its start tag
    // to its end tag.
    std::string StoredProduct(const std::string& id) {
        const std::string products = ReadFile(catalogue / "objects" / "products.xml");
        const std::size_t start = products.find("<object id=\"" + id + "\"");
        if (start == std::string::npos) return std::string();
        const std::size_t end = products.find("</object>", start);
        return products.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    // The value of the attribute named by the key that comes nearest the mark: the one before it
    // (before) or after it.
    static std::string AttributeAfter(const std::string& text, const std::string& mark, const std::string& key,
                                      bool before) {
        const std::size_t at = text.find(mark);
        if (at == std::string::npos) return std::string();
        const std::size_t start = before ? text.rfind(key, at) : text.find(key, at);
        if (start == std::string::npos) return std::string();
        const std::size_t end = text.find('"', start + key.size());
        return end == std::string::npos ? std::string() : text.substr(start + key.size(), end - start - key.size());
    }
    // Every file below the folder whose bytes hold the text.
    static std::vector<fs::path> FilesWith(const fs::path& folder, const std::string& text) {
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && ReadFile(entry.path()).find(text) != std::string::npos)
                found.push_back(entry.path());
        return found;
    }

};

TEST_F(MainRoadScript, WalksFromLoginToAPdfOnTheServerAndKeepsWhatItWrote) {
    const HostRun run = RunMainRoad();
    ASSERT_EQ(run.code, 0) << run.err;
    // The host prints only the script's result: no password.
    EXPECT_EQ(run.out, "loaded inKARNLogic\nloaded inKARNUI\nready\n" + kMainRoadPdfServerPath + "\n");
    // A server writes its alerts to standard error; nothing else goes there.
    for (std::size_t line = 0; line < run.err.size(); line = run.err.find('\n', line) + 1) {
        if (run.err.compare(line, 11, "karn-host: ") == 0)
            EXPECT_NE(run.err.find(" alert: ", line), std::string::npos) << run.err;
        if (run.err.find('\n', line) == std::string::npos) break;
    }
    EXPECT_EQ(run.err.find("karn-demo"), std::string::npos) << "the password reached standard error";
    EXPECT_TRUE(FilesWith(home, "karn-demo").empty()) << "the password reached a file of the home folder";

    // The document saved under SEC-FOOT: a new server object with its pages, its file, and a
    // child of the section.
    // Each object a write created has a file of its own.
    std::string written;
    for (const auto& entry : fs::directory_iterator(catalogue / "objects" / "written"))
        written += ReadFile(entry.path());
    const std::string id = AttributeAfter(written, "type=\"DTPDocument\"", "<object id=\"", true);
    ASSERT_FALSE(id.empty()) << written;
    const std::string file = AttributeAfter(written, "<object id=\"" + id + "\"", "file=\"", false);
    ASSERT_FALSE(file.empty()) << written;
    EXPECT_GT(fs::file_size(catalogue / file), 0u) << file;
    EXPECT_NE(written.find("plannedPageObjectID=\"PG-2\""), std::string::npos) << written;
    const std::string publication = ReadFile(catalogue / "objects" / "publication.xml");
    const std::size_t section = publication.find("<object id=\"SEC-FOOT\"");
    ASSERT_NE(section, std::string::npos);
    EXPECT_LT(publication.find("<child id=\"" + id + "\"/>", section), publication.find("</object>", section));

    // The handler's write went back with the save.
    const std::string product = StoredProduct("P-1002");
    EXPECT_NE(product.find(kMainRoadNewShortDescription), std::string::npos) << product;
    EXPECT_EQ(product.find("Light trail shoe for fast hikes"), std::string::npos) << product;

    // The PDF in the server's file store: CL-FOOT flowed over more than the planned page, each
    // page at the plan's size, and the second update put the new text into P-1002's frame.
    const std::string pdf = (catalogue / "files" / kMainRoadPdfServerPath.substr(1)).string();
    ASSERT_TRUE(fs::is_regular_file(pdf));
    const std::string pages = exportfixture::PdfInfoField(pdf, "Pages");
    ASSERT_FALSE(pages.empty());
    EXPECT_GE(std::stoi(pages), 2);
    EXPECT_NE(exportfixture::PdfInfoField(pdf, "Page size").find("595.276 x 841.89"), std::string::npos);
    const std::string text = exportfixture::PdfText(pdf);
    EXPECT_NE(text.find(kMainRoadNewShortDescription), std::string::npos) << text;
    EXPECT_NE(text.find("Summit Lite trail shoe"), std::string::npos) << text;
    EXPECT_EQ(text.find("Light trail shoe for fast hikes"), std::string::npos) << text;
    // The short description is a paragraph of its own above the description: it ends its line
    // (the page's text keeps the columns side by side) and the description does not run on in it.
    EXPECT_NE(text.find(kMainRoadNewShortDescription + "\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(kMainRoadNewShortDescription + "Mesh"), std::string::npos) << text;
    EXPECT_EQ(text.find(kMainRoadNewShortDescription + " Mesh"), std::string::npos) << text;
    EXPECT_NE(text.find("Mesh upper, rock plate"), std::string::npos) << text;
    // The document made from the publication template has the paragraph style the description
    // names: none is made on the way.
    EXPECT_EQ(run.err.find("Paragraph style not found"), std::string::npos) << run.err;
}

}  // namespace

}  // namespace mainroadscripttest
