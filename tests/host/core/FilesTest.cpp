/*
 * Checks the path type and the file helpers against real files below a fresh directory in /tmp.
 * Spelling, naming and joining of paths are tested on strings alone, while the fixture tests
 * create files, call the helpers and compare their answers with what was put on disk. Each fixture
 * test has its own directory, so files don't carry over between tests. A held folder does, because
 * it is registered through static calls, and the test that holds one has to reset it.
 */
#include "host/core/FileUtils.h"
#include "host/core/IDFile.h"
#include "files/HeldFolders.h"
#include "tests/support/PlantedFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>
#include <unistd.h>

namespace filestest {

namespace {
class HostFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/host-files-XXXXXX";
        ASSERT_TRUE(::mkdtemp(pattern));
        root = IDFile(pattern);
    }
    void TearDown() override {
        std::error_code ignored;
        // Gives the owner full rights on the root itself before removing it. Folders further down
        // are not touched here, so a test that takes rights away from one has to restore them.
        std::filesystem::permissions(root.GetPath(), std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(root.GetPath(), ignored);
    }
    IDFile Write(const std::string& name, const std::string& content) {
        IDFile file = root.Append(name);
        // The stream is a temporary and closes at the end of the statement, so the content is
        // written out before the file is returned.
        std::ofstream(file.GetPath()) << content;
        return file;
    }

    IDFile root;
};

TEST(HostIDFile, SamePathsInDifferentSpellingsAreTheSameFile) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"/tmp/pf", "/tmp/pf/", true},
        {"/tmp/./pf", "/tmp//pf", true},
        {"/tmp/a/../pf", "/tmp/pf", true},
        {"/tmp/pf", "/tmp/pg", false},
        {"", "", true},
        {"", "/tmp", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IDFile(c.a) == IDFile(c.b), c.same) << c.a << " vs " << c.b;
}

TEST(HostIDFile, NamesParentsAndJoins) {
    EXPECT_EQ(IDFile("/a/b/c.indd").GetFileName(), "c.indd");
    // A trailing slash does not make the name empty: "/a/b/" is still called b, and just the root
    // directory has no name.
    EXPECT_EQ(IDFile("/a/b/").GetFileName(), "b");
    EXPECT_EQ(IDFile("/").GetFileName(), "");
    EXPECT_EQ(IDFile("/a/b").GetParent().GetPath(), "/a");
    EXPECT_EQ(IDFile("/a").GetParent().GetPath(), "/");
    EXPECT_EQ(IDFile("/a/").Append("x").GetPath(), "/a/x");
    EXPECT_EQ(IDFile("/a").Append("x").GetPath(), "/a/x");
}

TEST_F(HostFiles, ALinkNamesTheSameFileAsItsTarget) {
    IDFile target = Write("target.txt", "x");
    IDFile link = root.Append("link.txt");
    ASSERT_EQ(::symlink(target.GetPath().c_str(), link.GetPath().c_str()), 0);
    // The two paths differ as text, so this equality has to come from following the link. Equal
    // content alone, as in the next check, does not make two files the same.
    EXPECT_TRUE(link == target);
    EXPECT_FALSE(link == Write("other.txt", "x"));
}

TEST_F(HostFiles, FoldersAreCreatedWithTheirParents) {
    IDFile deep = root.Append("a").Append("b").Append("c");
    EXPECT_TRUE(FileUtils::CreateFolderIfNeeded(deep));
    EXPECT_TRUE(FileUtils::IsDirectory(deep));
    EXPECT_TRUE(FileUtils::CreateFolderIfNeeded(deep));
    IDFile file = Write("plain.txt", "x");
    // A plain file stands where a parent folder would be needed, so the call has to report
    // failure.
    EXPECT_FALSE(FileUtils::CreateFolderIfNeeded(file.Append("sub")));
}

TEST_F(HostFiles, TimeStampsAreSetAndReadInUTC) {
    IDFile file = Write("asset.jpg", "12345");
    const FileTime edited{2021, 3, 14, 15, 9, 26};
    ASSERT_TRUE(FileUtils::SetModificationTime(file, edited));
    FileTime read;
    ASSERT_TRUE(FileUtils::GetModificationTime(file, read));
    // A round trip: the six fields must come back unchanged, with no shift by the machine's time
    // zone between writing and reading.
    EXPECT_EQ(read, edited);
    uint64_t size = 0;
    ASSERT_TRUE(FileUtils::GetFileSize(file, size));
    EXPECT_EQ(size, 5u);
    EXPECT_FALSE(FileUtils::GetFileSize(root.Append("missing"), size));
    EXPECT_FALSE(FileUtils::GetModificationTime(root.Append("missing"), read));
    // Both from one look: the same answers, and a folder or a missing file has neither.
    uint64_t bothSize = 0;
    FileTime bothTime;
    ASSERT_TRUE(FileUtils::GetFileSizeAndModificationTime(file, bothSize, bothTime));
    EXPECT_EQ(bothSize, 5u);
    EXPECT_EQ(bothTime, edited);
    EXPECT_FALSE(FileUtils::GetFileSizeAndModificationTime(root.Append("missing"), bothSize, bothTime));
    EXPECT_FALSE(FileUtils::GetFileSizeAndModificationTime(root, bothSize, bothTime));
}

TEST_F(HostFiles, ALockedFileCanBeUnlockedAndDeleted) {
    IDFile file = Write("locked.txt", "x");
    ASSERT_TRUE(FileUtils::SetLocked(file, true));
    EXPECT_TRUE(FileUtils::IsLocked(file));
    ASSERT_TRUE(FileUtils::SetLocked(file, false));
    EXPECT_FALSE(FileUtils::IsLocked(file));
    EXPECT_TRUE(FileUtils::CanDelete(file));
    EXPECT_TRUE(FileUtils::DeleteFile(file));
    EXPECT_FALSE(FileUtils::Exists(file));
    EXPECT_FALSE(FileUtils::DeleteFile(file));
    EXPECT_FALSE(FileUtils::CanDelete(file));
}

// Under a folder the host holds, only the plain file of one name there is locked or unlocked: a
// link or a hard link put in its place, or its folder replaced by a link, leave the mode of what
// they lead to as it was.
TEST_F(HostFiles, UnderAHeldFolderOnlyAPlainFileOfOneNameIsLocked) {
    namespace fs = std::filesystem;
    const fs::path held = fs::path(root.GetPath()) / "held", outside = fs::path(root.GetPath()) / "outside";
    fs::create_directories(held);
    fs::create_directories(outside);
    HeldFolders::hold(held.string(), HeldFolder::open(held.string()));
    const IDFile file((held / "file.txt").string());
    std::ofstream(outside / "file.txt") << "outside";
    fs::permissions(outside / "file.txt", fs::perms(0644));
    for (const plantedfiles::Plant& plant : plantedfiles::plantsAt(file.GetPath(), outside)) {
        SCOPED_TRACE(plant.name);
        std::ofstream(file.GetPath()) << "inside";
        plant.plant();
        // Taken after planting, so that whatever the planting itself changed outside is not
        // counted against SetLocked.
        const std::vector<std::string> before = plantedfiles::stateBelow(outside);
        EXPECT_FALSE(FileUtils::SetLocked(file, true));
        EXPECT_EQ(plantedfiles::stateBelow(outside), before);
        plant.undo();
    }
    // With nothing planted the same call succeeds, which shows that the refusals above came from
    // the plants and not from the hold.
    std::ofstream(file.GetPath()) << "inside";
    EXPECT_TRUE(FileUtils::SetLocked(file, true));
    EXPECT_TRUE(FileUtils::IsLocked(file));
    // Later tests would otherwise still find this folder held.
    HeldFolders::reset();
}

TEST_F(HostFiles, AFileInAFolderThatCannotBeWrittenCannotBeDeleted) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may delete anything";
    IDFile folder = root.Append("sealed");
    ASSERT_TRUE(FileUtils::CreateFolderIfNeeded(folder));
    IDFile file = folder.Append("kept.txt");
    std::ofstream(file.GetPath()) << "x";
    // Removing an entry needs write permission on its folder, not on the file, so 0500 on the
    // folder is enough to forbid it. The mode is restored at the end so that the teardown can
    // empty the folder.
    ASSERT_EQ(::chmod(folder.GetPath().c_str(), 0500), 0);
    EXPECT_FALSE(FileUtils::CanDelete(file));
    ::chmod(folder.GetPath().c_str(), 0700);
}
}  // namespace

}  // namespace filestest
