/*
 * Checks the path helpers: joining a name to a path, cleaning a document name, testing for and
 * making folders, and deciding whether a path belongs to the process folder. The first three tests
 * call the helpers directly; those on the host fixture build their folders below its `home`.
 * Asking for a folder also creates it, and the tests rely on that when they link to it or step
 * through it later. The last test resolves a folder once with resolvedFolderInside() and passes
 * that string to leadsIntoByName() for one name after another, with real files and symbolic links
 * on disk.
 */
#include "generic/dtpKARNAssetUtils.h"

#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace dtpkarnassetutilstest {

using logictest::fs::path;
using logictest::LogicHostFixture;

namespace {
using Utils = dtpKARNAssetUtils;

// The narrow text of the path is read as UTF-8, which gives the same wide form the helpers take
// and return.
std::wstring wide(const path& p) {
    return dtpKARNStringUtils::fromUTF8(p.string());
}
}  // namespace

// A separator is added when the path does not end in one yet, and a backslash counts as one: "/p"
// with an empty name becomes "/p/", while "/p\\" stays as it is. An empty path has no separator at
// its end, so "" and "a" give "/a".
TEST(dtpKARNAssetUtils, AppendToPathPutsOneSeparatorBetween) {
    const struct {
        const wchar_t* path;
        const wchar_t* name;
        const wchar_t* result;
    } cases[] = {
        {L"", L"a", L"/a"},
        {L"", L"", L"/"},
        {L"/p", L"a", L"/p/a"},
        {L"/p/", L"a", L"/p/a"},
        {L"C:\\p\\", L"a", L"C:\\p\\a"},
        {L"/p", L"", L"/p/"},
        {L"/p/", L"", L"/p/"},
        {L"/p\\", L"", L"/p\\"},
    };
    for (const auto& c : cases) {
        // appendToPath() changes its first argument in place, so the row is copied first.
        std::wstring p = c.path;
        Utils::appendToPath(p, c.name);
        EXPECT_EQ(p, c.result) << '"' << dtpKARNStringUtils::toUTF8(c.path) << "\" + \""
                               << dtpKARNStringUtils::toUTF8(c.name) << '"';
    }
}

// One unsafe character becomes one underscore, so a run of them is not merged: the thirteen
// characters of the second row give thirteen underscores. The dot is among them, which turns
// "cat.2024" into "cat_2024". Umlauts, spaces, hyphens and brackets stay.
TEST(dtpKARNAssetUtils, SanitizeDocNameReplacesEveryUnsafeCharacterInPlace) {
    const struct {
        const wchar_t* name;
        const wchar_t* safe;
    } cases[] = {
        {L"cat.2024/spring,v1", L"cat_2024_spring_v1"},
        {L"\\/:*?\"<>|.;,^", L"_____________"},
        {L"Katalog Frühling", L"Katalog Frühling"},
        {L"", L""},
        {L"a_b-c (d)", L"a_b-c (d)"},
    };
    for (const auto& c : cases) {
        const std::wstring safe = Utils::sanitizeDocName(c.name);
        EXPECT_EQ(safe, c.safe);
        EXPECT_EQ(safe.size(), std::wstring(c.name).size());
    }
}

TEST(dtpKARNAssetUtils, PathExistsForFilesAndFoldersButNotForNothing) {
    const path folder = logictest::makeTemporaryFolder("exists");
    logictest::writeFile(folder / "file.txt", "x");
    EXPECT_TRUE(Utils::pathExists(wide(folder)));
    EXPECT_TRUE(Utils::pathExists(wide(folder / "file.txt")));
    EXPECT_FALSE(Utils::pathExists(wide(folder / "missing")));
    // An empty path counts as missing, not as the current folder.
    EXPECT_FALSE(Utils::pathExists(L""));

    // Neither "a" nor "b" exists yet, so the call has to make the whole chain.
    Utils::ensurePathExists(wide(folder / "a" / "b" / "c"));
    EXPECT_TRUE(logictest::fs::is_directory(folder / "a" / "b" / "c"));
    // A failed EXPECT lets the test run on, so this removal is still reached after one.
    logictest::fs::remove_all(folder.parent_path());
}

class dtpKARNAssetUtilsFolders : public LogicHostFixture {};

TEST_F(dtpKARNAssetUtilsFolders, AFolderIsMadeWithItsParentsWhenFirstAskedFor) {
    const path processFolder = home / "karn-dtp" / "indesign";
    // Shows that the fixture has not made the process folder, so its presence further down is the
    // work of the lookup.
    ASSERT_FALSE(logictest::fs::exists(processFolder));

    // The path comes back with a slash at its end. The package folder lies below tmp, so this one
    // request has to make the process folder, tmp and package.
    EXPECT_EQ(Utils::getFolderPath(Utils::PackageFolder), wide(processFolder) + L"/tmp/package/");
    EXPECT_TRUE(logictest::fs::is_directory(processFolder / "tmp" / "package"));

    EXPECT_EQ(Utils::getFilePath(Utils::LogFolder, L"inKARN.0.log"), wide(processFolder) + L"/logs/inKARN.0.log");
    EXPECT_TRUE(logictest::fs::is_directory(processFolder / "logs"));

    // Each row names the part below the process folder. The value 9, cast to the folder type,
    // gives the process folder itself, just as ProcessFolder does.
    const struct {
        Utils::FolderType type;
        const wchar_t* below;
    } table[] = {
        {Utils::ProcessFolder, L"/"},        {Utils::TmpFolder, L"/tmp/"},     {Utils::ScriptFolder, L"/scripts/"},
        {Utils::CommsFolder, L"/comms/"},    {Utils::FolioFolder, L"/tmp/folio/"},
        {static_cast<Utils::FolderType>(9), L"/"},
    };
    for (const auto& t : table) EXPECT_EQ(Utils::getFolderPath(t.type), wide(processFolder) + t.below);
}

// A process folder named while the host runs takes effect at its next start: every folder
// stays below the one it started with, and nothing is made in the new one.
TEST_F(dtpKARNAssetUtilsFolders, ANewProcessFolderMovesNoFolderWhileTheHostRuns) {
    // Taken before the move, as the paths asked for afterwards are compared with it.
    const std::wstring started = Utils::getFolderPath(Utils::ProcessFolder);
    (void)Utils::getFolderPath(Utils::LogFolder);
    const path moved = home / "elsewhere" / "pf";
    moveProcessFolder(moved);

    for (const auto type : {Utils::ProcessFolder, Utils::LogFolder, Utils::TmpFolder, Utils::ScriptFolder,
                            Utils::CommsFolder, Utils::PackageFolder, Utils::FolioFolder}) {
        const std::wstring folder = Utils::getFolderPath(type);
        // rfind() with position 0 can match at the very start only, which makes this a prefix
        // test: 0 when the folder begins with the start folder, npos otherwise.
        EXPECT_EQ(folder.rfind(started, 0), 0u) << dtpKARNStringUtils::toUTF8(folder);
        EXPECT_TRUE(logictest::fs::is_directory(dtpKARNStringUtils::toUTF8(folder)));
    }
    // The loop has asked for seven folder types by now, so a lookup that had followed the new
    // setting would have left a folder here.
    EXPECT_FALSE(logictest::fs::exists(moved));
    EXPECT_TRUE(Utils::processFolderMoved());
    EXPECT_TRUE(Utils::isStartProcessFolder(started));
    EXPECT_FALSE(Utils::isStartProcessFolder(wide(moved)));
}

// The folder the host started with is known however its path is written, through "." and
// ".." or a link; any other folder is not.
TEST_F(dtpKARNAssetUtilsFolders, TheStartFolderIsKnownHoweverItsPathIsWritten) {
    // The path ends in a slash. The lookup after it makes tmp, which rows such as start +
    // "/tmp/.." step through.
    const std::wstring started = Utils::getFolderPath(Utils::ProcessFolder);
    (void)Utils::getFolderPath(Utils::TmpFolder);
    // Cuts off the final slash so that the rows can add their own endings.
    const std::string start = dtpKARNStringUtils::toUTF8(started.substr(0, started.size() - 1));
    logictest::fs::create_directories(home / "other");
    logictest::fs::create_directory_symlink(start, home / "linked");
    logictest::fs::create_directory_symlink(home / "other", home / "elsewhere");
    // start + "/tmp/../../indesign" leaves the start folder and comes back by name, so it is
    // known; "/tmp/../.." stops one level above. start + "x" shares the text of the start folder
    // but is another folder, so a comparison of prefixes would not do here.
    const struct {
        std::string folder;
        bool known;
    } cases[] = {
        {start, true},
        {start + "/", true},
        {start + "/.", true},
        {start + "/./", true},
        {start + "/tmp/..", true},
        {start + "/tmp/../", true},
        {start + "/./tmp/./..", true},
        {start + "/tmp/../../indesign", true},
        {(home / "linked").string(), true},
        {(home / "linked").string() + "/.", true},
        {(home / "linked").string() + "/tmp/..", true},
        {start + "/tmp", false},
        {start + "/tmp/.", false},
        {start + "/..", false},
        {start + "/tmp/../..", false},
        {start + "x", false},
        {(home / "other").string(), false},
        {(home / "elsewhere").string() + "/.", false},
        {"/", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::isStartProcessFolder(dtpKARNStringUtils::fromUTF8(c.folder)), c.known) << c.folder;
}

// Many files of one folder are checked by name against the folder resolved once: a name leads
// where its whole path would, and anything that is not one name is refused.
TEST_F(dtpKARNAssetUtilsFolders, ANameInAResolvedFolderLeadsWhereItsWholePathWould) {
    namespace fs = logictest::fs;
    const path tmp = dtpKARNStringUtils::toUTF8(Utils::getFolderPath(Utils::TmpFolder));
    const path folder = tmp / "LowRes" / "C" / "W";
    const path outside = home / "outside";
    logictest::writeFile(outside / "secret.txt", "secret");
    logictest::writeFile(folder / "plain.png", "png");
    logictest::writeFile(tmp / "other.png", "png");
    fs::create_directories(folder / "sub");
    fs::create_symlink(outside / "secret.txt", folder / "out.png");
    // The target does not exist: writing through this link would create a file outside.
    fs::create_symlink(outside / "made.png", folder / "dangling.png");
    fs::create_symlink(tmp / "other.png", folder / "inside.png");
    // The first hop stays inside the folder and the second leads out, so the links have to be
    // followed to their end.
    fs::create_symlink(folder / "out.png", folder / "chain.png");
    fs::create_directory_symlink(outside, folder / "linked");
    fs::create_directory_symlink(outside, tmp / "LowResOut");
    fs::create_directory_symlink(folder, home / "viaLink");

    const std::wstring resolved = Utils::resolvedFolderInside(Utils::TmpFolder, wide(folder));
    ASSERT_EQ(resolved, wide(fs::canonical(folder)));
    EXPECT_EQ(Utils::resolvedFolderInside(Utils::TmpFolder, wide(home / "viaLink")), resolved) << "a link leading in";
    EXPECT_EQ(Utils::resolvedFolderInside(Utils::TmpFolder, wide(tmp / "LowResOut")), L"") << "a link leading out";
    // From W the four steps up reach C, LowRes, tmp and then the process folder, which is above
    // tmp.
    EXPECT_EQ(Utils::resolvedFolderInside(Utils::TmpFolder, wide(folder / ".." / ".." / ".." / "..")), L"");
    // The base folder counts as inside itself.
    EXPECT_NE(Utils::resolvedFolderInside(Utils::TmpFolder, wide(tmp)), L"");

    // A name need not exist: "new.png" is accepted. A slash or a backslash makes it more than one
    // name, so "sub/../out.png" is refused before its target matters.
    const struct {
        const wchar_t* name;
        bool inside;
    } cases[] = {
        {L"plain.png", true},      {L"new.png", true},   {L"sub", true},           {L"inside.png", true},
        {L".hidden", true},        {L"out.png", false},  {L"dangling.png", false}, {L"chain.png", false},
        {L"linked", false},        {L"", false},         {L".", false},            {L"..", false},
        {L"sub/../out.png", false}, {L"../../../..", false}, {L"/etc/passwd", false}, {L"a\\b", false},
        {L"linked/secret.txt", false},
    };
    for (const auto& c : cases) {
        const std::string name = dtpKARNStringUtils::toUTF8(c.name);
        EXPECT_EQ(Utils::leadsIntoByName(Utils::TmpFolder, resolved, c.name), c.inside) << name;
        // Refused names are left out of this comparison, as the whole path can still stay inside:
        // folder / "." is the folder itself.
        if (c.inside) EXPECT_TRUE(Utils::leadsInto(Utils::TmpFolder, wide(folder / name))) << name;
        // resolvedFolderInside() returns the empty string for a folder that leads out, so with it
        // even "plain.png" has to be refused.
        EXPECT_FALSE(Utils::leadsIntoByName(Utils::TmpFolder, L"", c.name)) << name << ": a folder that leads out";
    }
    // The checks look without writing: the outside text is unchanged and the dangling link has not
    // got its target.
    EXPECT_EQ(logictest::readFile(outside / "secret.txt"), "secret");
    EXPECT_FALSE(fs::exists(outside / "made.png"));
}

}  // namespace dtpkarnassetutilstest
