// A server started again from a folder serves what the folder holds now: a catalogue kept from
// an earlier start is used only while every byte of the folder is as it was, whatever the
// files' sizes and times say.

#include "tools/karn-sim/Server.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace karnsim::test::cataloguekepttest {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The file's bytes with one part replaced by another of the same length, its time kept: only
// its bytes tell it changed.
void replaceKeepingSizeAndTime(const fs::path& file, const std::string& from, const std::string& to)
{
    ASSERT_EQ(from.size(), to.size());
    const fs::file_time_type time = fs::last_write_time(file);
    std::string bytes = readAll(file);
    const std::size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    fs::last_write_time(file, time);
}

struct Served {
    std::string name;
    Bytes content;
};

Served servedAsset(const fs::path& folder)
{
    std::string error;
    const std::unique_ptr<Server> server = Server::start(folder, {}, error);
    EXPECT_TRUE(server) << error;
    if (!server) return {};
    return server->state().catalogue.read([](const Catalogue& catalogue) {
        const CatalogueObject* asset = catalogue.findObject("IMG-1001");
        return asset ? Served{asset->name, asset->content} : Served{};
    });
}

TEST(KarnSimCatalogueKept, AServerStartedAgainServesTheFolderAsItIsNow)
{
    TempFolder folder;
    fs::copy(KARN_SIM_SAMPLE_CATALOGUE, folder.path(), fs::copy_options::recursive);
    const Served first = servedAsset(folder.path());
    EXPECT_EQ(first.name, "IMG-1001.png");
    ASSERT_FALSE(first.content.empty());
    EXPECT_EQ(servedAsset(folder.path()).content, first.content) << "the same folder, the same catalogue";

    // A record changed.
    replaceKeepingSizeAndTime(folder.path() / "objects" / "assets.xml", "name=\"IMG-1001.png\"", "name=\"IMG-9001.png\"");
    EXPECT_EQ(servedAsset(folder.path()).name, "IMG-9001.png");
    // One step beside: a content file the records name changed.
    const fs::path image = folder.path() / "assets" / "IMG-1001.png";
    std::string bytes = readAll(image);
    ASSERT_GT(bytes.size(), 40u);
    replaceKeepingSizeAndTime(image, bytes.substr(bytes.size() - 20), std::string(20, 'x'));
    const Served changed = servedAsset(folder.path());
    ASSERT_EQ(changed.content.size(), first.content.size());
    EXPECT_TRUE(changed.content != first.content) << "the content as read first";
    EXPECT_EQ(changed.name, "IMG-9001.png");
}

}  // namespace
}  // namespace karnsim::test::cataloguekepttest
