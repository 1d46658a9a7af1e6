// A server that dies at any step of keeping a write leaves a catalogue folder that loads and
// holds every write answered before, and the write it died in whole or not at all; files
// the write did not change keep every byte.

#include "tools/karn-sim/CatalogueFolder.h"
#include "tools/karn-sim/CatalogueOwnFiles.h"
#include "tools/karn-sim/CatalogueStore.h"
#include "tools/karn-sim/CatalogueWrites.h"
#include "tools/karn-sim/FileUtil.h"

#include "KeptFolder.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>

namespace karnsim::crashduringwritetest {
namespace {

namespace fs = std::filesystem;

const fs::path kSample = KARN_SIM_SAMPLE_CATALOGUE;
constexpr int kStopped = 3;
constexpr int kAnswered = 0;

std::string fileText(const fs::path& path)
{
    std::string bytes;
    std::string error;
    return readFileBytes(path, bytes, error) ? bytes : std::string();
}

// Every file of the folder with its bytes, by path relative to it.
std::map<std::string, std::string> filesOf(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).generic_string()] = fileText(entry.path());
        }
    }
    return files;
}

std::string valueOf(const Catalogue& catalogue, const std::string& object, const std::string& attribute)
{
    const CatalogueObject* found = catalogue.findObject(object);
    for (const AttributeValue& value : found->values) {
        if (value.attribute == attribute && !value.version && !value.referenceID && !value.texts.empty()) {
            return value.texts.front();
        }
    }
    return {};
}

size_t comments(const std::string& text)
{
    size_t count = 0;
    for (size_t at = text.find("<!--"); at != std::string::npos; at = text.find("<!--", at + 4)) {
        ++count;
    }
    return count;
}

bool hasChild(const Catalogue& catalogue, const std::string& parent, const std::string& child)
{
    const auto& children = catalogue.findObject(parent)->children;
    return std::any_of(children.begin(), children.end(), [&](const ChildLink& link) { return link.id == child; });
}

class KarnSimCrashDuringWrite : public ::testing::Test {
protected:
    void SetUp() override { fs::copy(kSample, fFolder.path(), fs::copy_options::recursive); }

    // The first write, answered before the second: a product's colour and a task locked.
    static void firstWrite(CatalogueStore& store)
    {
        std::string error;
        ASSERT_TRUE(store.modify(
            [](Catalogue& c) {
                ASSERT_EQ(writeAttributeValue(c, *c.findObject("P-1001"), {"A-Colour", "", {"Slate"}, {}}), kWriteDone);
                ASSERT_EQ(lockTask(c, "TASK-1", "editor").status, "OK");
            },
            &error))
            << error;
    }

    // The second: a new document below SEC-FOOT with its content, and a value of P-1002
    // written with it; answers its status.
    static std::string secondWrite(CatalogueStore& store)
    {
        DocumentIdReservations ids;
        DocumentWriteRequest request;
        request.objectType = "DTPDocument";
        request.name = "2 Footwear.indd";
        request.parent = ObjectRef{"SEC-FOOT", "PublicationSection"};
        request.fileName = "2 Footwear.indd";
        request.fileBytes = {'d', 'o', 'c'};
        request.additional = {{ObjectRef{"P-1002", "Product"}, {{"A-ShortDesc", "", {"Saved with the spread"}, {}}}}};
        std::string status;
        std::string error;
        const bool kept = store.modify(
            [&](Catalogue& c) { status = storeDocument(c, request, {ids, "editor"}); }, &error);
        return kept ? status : error;
    }

    // Runs both writes on the folder; the steps of keeping the second come back in `steps`,
    // and with `stopAt` the process ends at that step without a word.
    static void runWrites(const fs::path& folder, std::vector<std::string>* steps, int stopAt)
    {
        CatalogueLoad load = loadCatalogue(folder);
        ASSERT_TRUE(load.ok()) << load.errors.front();
        CatalogueStore store(std::move(load.catalogue), test::keptFolder(folder), true);
        firstWrite(store);
        int step = 0;
        store.onWriteStep([&](std::string_view name) {
            if (steps != nullptr) {
                steps->emplace_back(name);
            }
            if (step++ == stopAt) {
                _exit(kStopped);
            }
        });
        ASSERT_EQ(secondWrite(store), "OK");
    }

    test::TempFolder fFolder;
};

TEST_F(KarnSimCrashDuringWrite, TheFolderLoadsHoldingTheWritesAnsweredAndTheLastWholeOrNotAtAll)
{
    // The steps, from a run that is not stopped.
    std::vector<std::string> steps;
    runWrites(fFolder.path(), &steps, -1);
    ASSERT_GE(steps.size(), 5u) << "a commit, the files of the document, its parent and the product, kept";
    EXPECT_EQ(steps.front(), "commit");

    const CatalogueLoad sample = loadCatalogue(kSample);
    ASSERT_TRUE(sample.ok());
    for (int stopAt = 0; stopAt <= static_cast<int>(steps.size()); ++stopAt) {
        const std::string at = stopAt < static_cast<int>(steps.size()) ? steps[stopAt] : "the answer";
        test::TempFolder folder;
        fs::copy(kSample, folder.path(), fs::copy_options::recursive);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            runWrites(folder.path(), nullptr, stopAt);
            _exit(::testing::Test::HasFailure() ? 1 : kAnswered);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << at;
        const bool answered = WEXITSTATUS(status) == kAnswered;
        ASSERT_EQ(WEXITSTATUS(status), answered ? kAnswered : kStopped) << at;
        EXPECT_EQ(answered, stopAt == static_cast<int>(steps.size())) << at;

        // A replacement the crash cut short leaves its temporary file in karn-sim's own
        // folder; the start clears it. Files of other names are no business of the start's.
        fs::create_directories(temporaryFilesOf(folder.path()));
        std::ofstream(temporaryFilesOf(folder.path()) / "write-cutshort") << "<objects><object id=";
        std::string error;
        CatalogueLoad found = loadCatalogue(folder.path());
        ASSERT_TRUE(found.ok()) << at << ": " << found.errors.front();
        ASSERT_TRUE(settleCatalogueFolder(folder.path(), found.journal, {}, error)) << at << ": " << error;
        EXPECT_FALSE(fs::exists(temporaryFilesOf(folder.path()) / "write-cutshort")) << at;
        const CatalogueLoad load = loadCatalogue(folder.path());
        ASSERT_TRUE(load.ok()) << at << ": " << load.errors.front();
        const Catalogue& c = load.catalogue;

        // The first write was answered: it is held, whatever came after.
        EXPECT_EQ(valueOf(c, "P-1001", "A-Colour"), "Slate") << at;
        EXPECT_EQ(c.findTask("TASK-1")->lockedBy, std::optional<std::string>("editor")) << at;

        // The second, whole or not at all; whole once answered.
        const CatalogueObject* document = c.findObject("DOC-1");
        const bool held = document != nullptr;
        if (answered) {
            EXPECT_TRUE(held) << at;
        }
        EXPECT_EQ(hasChild(c, "SEC-FOOT", "DOC-1"), held) << at;
        EXPECT_EQ(valueOf(c, "P-1002", "A-ShortDesc"),
                  held ? "Saved with the spread" : valueOf(sample.catalogue, "P-1002", "A-ShortDesc"))
            << at;
        if (held) {
            EXPECT_EQ(std::string(document->content.begin(), document->content.end()), "doc") << at;
            EXPECT_EQ(fileText(folder.path() / document->file), "doc") << at;
        }
    }
}

// A write replaces its own records in their files; every other byte of the folder, the
// comments of a hand-kept catalogue among them, stays as it was.
TEST_F(KarnSimCrashDuringWrite, AWriteTouchesOnlyTheRecordsItChanged)
{
    const std::map<std::string, std::string> before = filesOf(fFolder.path());
    CatalogueLoad load = loadCatalogue(fFolder.path());
    ASSERT_TRUE(load.ok());
    CatalogueStore store(std::move(load.catalogue), test::keptFolder(fFolder.path()), true);
    ASSERT_EQ(secondWrite(store), "OK");
    const std::map<std::string, std::string> after = filesOf(fFolder.path());

    std::vector<std::string> changed;
    for (const auto& [name, bytes] : after) {
        auto it = before.find(name);
        if (it == before.end() || it->second != bytes) {
            changed.push_back(name);
        }
    }
    const std::vector<std::string> expected = {".karn-sim/identity", "documents/DOC-1/2 Footwear.indd", "objects/products.xml",
                                               "objects/publication.xml", "objects/written/DOC-1.xml",
                                               "writes.sqlite", "writes.sqlite-shm", "writes.sqlite-wal"};
    for (const std::string& name : changed) {
        EXPECT_TRUE(std::find(expected.begin(), expected.end(), name) != expected.end()) << name << " changed";
    }
    // In a changed file, only the changed record's element differs.
    for (const char* name : {"objects/products.xml", "objects/publication.xml"}) {
        const std::string& old = before.at(name);
        const std::string& now = after.at(name);
        EXPECT_EQ(comments(now), comments(old)) << name;
        size_t prefix = 0;
        while (prefix < old.size() && prefix < now.size() && old[prefix] == now[prefix]) {
            ++prefix;
        }
        size_t suffix = 0;
        while (suffix < old.size() - prefix && suffix < now.size() - prefix &&
               old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix]) {
            ++suffix;
        }
        const std::string differing = old.substr(prefix, old.size() - prefix - suffix);
        const std::string id = std::string(name) == "objects/products.xml" ? "P-1002" : "SEC-FOOT";
        const size_t start = old.rfind("<object ", prefix);
        ASSERT_NE(start, std::string::npos) << name;
        EXPECT_EQ(old.compare(start, 13 + id.size(), "<object id=\"" + id + "\""), 0)
            << name << ": the change begins in another record: " << old.substr(start, 40);
        EXPECT_EQ(differing.find("<object "), std::string::npos) << name << ": the change reaches another record";
    }
    CatalogueLoad reread = loadCatalogue(fFolder.path());
    ASSERT_TRUE(reread.ok()) << reread.errors.front();
    EXPECT_EQ(valueOf(reread.catalogue, "P-1002", "A-ShortDesc"), "Saved with the spread");
}

}  // namespace
}  // namespace karnsim::crashduringwritetest
