// Local copies of the server's assets, templates and documents.

#include "indesign/common/inKARNAssetUtils.h"

#include "generic/dtpAssetDetail.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpWorkspaceID.h"
#include "host/core/FileTime.h"
#include "host/core/FileUtils.h"
#include "host/core/IDFile.h"
#include "host/db/Database.h"
#include "host/session/Application.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace inkarnassetutilstest {

using logictest::LogicHostFixture;
namespace fs = std::filesystem;

namespace {

// Takes the characters one for one without a terminating zero, so the size of a file written from
// it is the length of the literal. The freshness test below counts on that.
std::vector<uint8_t> bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The functions under test take and return wide strings while std::filesystem works with paths, so
// expected values go through UTF-8 here and results come back through toUTF8.
std::wstring wide(const fs::path& path) {
    return dtpKARNStringUtils::fromUTF8(path.string());
}

// Base of the tests in this file. The inherited home folder holds the files they plant and expect,
// and asset() with kEdited supplies server records whose content and edit date are known.
class inKARNAssetUtilsTest : public LogicHostFixture {
protected:
    // The number in template file names comes from a counter that outlives a single test. Without
    // this reset the suffixes expected below would depend on which tests ran earlier in the same
    // process.
    inKARNAssetUtilsTest() { dtpKARNAssetUtils::resetFileNameCounter(); }

    // Asks the code under test for its tmp folder at each call, so the expected paths follow
    // whatever folder it really uses.
    static fs::path tmp() { return dtpKARNStringUtils::toUTF8(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::TmpFolder)); }
    fs::path documents() const { return home / "Documents"; }

    // Builds a server record with a fixed edit date. The date fields hold the full year and the
    // month counted from 1, unlike the C library's tm with its years since 1900 and months from 0.
    // With an empty id the object reference stays as default constructed, which is how the tests
    // get an asset without an identifier.
    static dtpAssetDetail asset(const std::wstring& name, const std::string& content, const std::wstring& id = L"") {
        dtpAssetDetail detail;
        detail.name = name;
        detail.content = bytes(content);
        if (!id.empty()) detail.object = dtpKARNObjectRef(id, L"Product");
        detail.editDate.tm_year = 2024;
        detail.editDate.tm_mon = 3;
        detail.editDate.tm_mday = 5;
        detail.editDate.tm_hour = 14;
        detail.editDate.tm_min = 30;
        detail.editDate.tm_sec = 9;
        return detail;
    }
    // The edit date of asset() as a file time. Both must be changed together, as the time stamp
    // checks compare one with the other.
    static constexpr FileTime kEdited{2024, 3, 5, 14, 30, 9};
};

}  // namespace

// Follows one counter through template files and bare name additions. The slash of the identifier
// A/B turns into an underscore, since it would otherwise split the file name into a folder and a
// file.
TEST_F(inKARNAssetUtilsTest, EveryTemplateFileIsNewAndNumberedInBase62) {
    const dtpKARNObjectRef product(L"A/B", L"Product");
    for (const char* suffix : {"0", "1", "2"}) {
        const std::wstring path = dtpKARNAssetUtils::getTemplateDetail(asset(L"page.indd", "abc"), product);
        EXPECT_EQ(path, wide(tmp() / (std::string("page[A_B]-") + suffix + ".indd")));
        EXPECT_EQ(logictest::readFile(dtpKARNStringUtils::toUTF8(path)), "abc");
    }
    // The fourth call uses number 3. A name without a dot is dropped as a whole, leaving the
    // bracketed identifier and the number, and .indd is supplied as the extension.
    EXPECT_EQ(dtpKARNAssetUtils::getTemplateDetail(asset(L"page", "abc"), product), wide(tmp() / "[A_B]-3.indd"))
        << "a name without extension does not survive";

    // The four template calls used up 0 to 3, so additions[i] carries the number 4 + i. 64 of them
    // reach beyond 61, the last number with a single digit.
    std::vector<std::wstring> additions;
    while (additions.size() < 64) additions.push_back(dtpKARNAssetUtils::getFileAddition(product));
    // The counter went on from 4.
    EXPECT_EQ(additions[6], L"[A_B]-A");
    // 4 + 57 is 61, the highest single digit. Digits come first, then capitals from A for 10, then
    // small letters up to z for 61.
    EXPECT_EQ(additions[57], L"[A_B]-z");  // the 62nd template file of the process
    // 4 + 58 is 62, which is 1 * 62 + 0 and so the first number written with two digits.
    EXPECT_EQ(additions[58], L"[A_B]-10");
    EXPECT_EQ(additions[59], L"[A_B]-11");
}

// Without an object reference the name gets neither a bracketed identifier nor a number, and the
// configured template folder takes the place of the tmp folder.
TEST_F(inKARNAssetUtilsTest, ATemplateWithoutObjectGoesToTheTemplateFolderUnderItsName) {
    // The holder is copied, changed and set back as a whole, so settings other than the template
    // path keep their values.
    dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder());
    data.templatePath = wide(home / "templates");
    dtpKARNUtils::setKARNAppDataHolder(data);
    fs::create_directories(home / "templates");
    EXPECT_EQ(dtpKARNAssetUtils::getTemplateDetail(asset(L"page.indd", "abc")), wide(home / "templates" / "page.indd"));
    EXPECT_TRUE(fs::exists(home / "templates" / "page.indd"));
}

// Documents get the identifier but no running number, unlike templates, so the same name and
// object lead to the same path again. A name without a dot is lost here too and leaves "[ID
// 7].indd".
TEST_F(inKARNAssetUtilsTest, DocumentsCarryTheirObjectBeforeTheLastDot) {
    const struct {
        const wchar_t* name;
        const char* file;
    } cases[] = {
        {L"a.b.indd", "a.b[ID 7].indd"},
        {L"catalogue.indd", "catalogue[ID 7].indd"},
        {L"catalogue", "[ID 7].indd"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dtpKARNAssetUtils::getDocumentDetail(asset(c.name, "doc"), dtpKARNObjectRef(L"ID 7", L"DTPDocument")),
                  wide(tmp() / c.file));
        EXPECT_TRUE(fs::exists(tmp() / c.file));
    }

    // Without an object the document goes to the user's Documents folder under its plain name.
    fs::create_directories(documents());
    EXPECT_EQ(dtpKARNAssetUtils::getDocumentDetail(asset(L"mine.indd", "doc")), wide(documents() / "mine.indd"));
    EXPECT_EQ(logictest::readFile(documents() / "mine.indd"), "doc");
    // The overload that takes a name alone works out the path and writes nothing, as the next
    // check shows.
    EXPECT_EQ(dtpKARNAssetUtils::getDocumentDetail(std::wstring(L"other.indd")), wide(documents() / "other.indd"));
    EXPECT_FALSE(fs::exists(documents() / "other.indd"));
}

// Runs the same assets through the single call and through the batch call, which must agree on
// paths, content and order.
TEST_F(inKARNAssetUtilsTest, AssetsGoBelowTheirContextAndWorkspace) {
    const dtpContextID context(L"C1");
    const dtpWorkspaceID workspace(L"W1");
    // The low resolution copies have a LowRes level above the context folder, so both versions of
    // one asset can exist side by side. The last row differs from templates and documents: a name
    // without extension is kept, and the identifier is left out instead.
    const struct {
        dtpAssetDetail asset;
        bool lowResolution;
        fs::path file;
    } cases[] = {
        {asset(L"pic.png", "png", L"O 1"), false, tmp() / "C1" / "W1" / "pic[O 1].png"},
        {asset(L"pic.png", "png", L"O 1"), true, tmp() / "LowRes" / "C1" / "W1" / "pic[O 1].png"},
        {asset(L"plain.png", "png"), false, tmp() / "C1" / "W1" / "plain.png"},
        {asset(L"noextension", "png", L"O 1"), false, tmp() / "C1" / "W1" / "noextension"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dtpKARNAssetUtils::getAssetDetailIncID(context, workspace, c.asset, c.lowResolution), wide(c.file));
        EXPECT_EQ(logictest::readFile(c.file), "png") << c.file;
        FileTime stamp;
        // The copy is stamped with the edit date of the record rather than the time of writing. A
        // later call compares that stamp to decide whether the copy is still fresh.
        EXPECT_TRUE(FileUtils::GetModificationTime(IDFile(c.file.string()), stamp));
        EXPECT_EQ(stamp, kEdited) << "the server's edit date";
    }

    // Several at once, into a tmp folder without the subfolders: the same files, in order.
    for (const bool lowResolution : {false, true}) {
        // Removes the copies made above. If they stayed, the batch could find them fresh and
        // return their paths without having written anything.
        fs::remove_all(tmp());
        // The batch takes pointers to the records, which live in cases and must outlast the call.
        // The first two rows hold the same asset, so the batch also covers a duplicate: both
        // entries name one file.
        std::vector<const dtpAssetDetail*> assets;
        for (const auto& c : cases) assets.push_back(&c.asset);
        const std::vector<std::wstring> files =
            dtpKARNAssetUtils::getAssetDetailsIncID(context, workspace, assets, lowResolution);
        ASSERT_EQ(files.size(), assets.size());
        for (size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(logictest::readFile(fs::path(dtpKARNStringUtils::toUTF8(files[i]))), "png") << i;
            // Result i belongs to asset i. Asking for it singly afterwards must give the same
            // path, so callers can mix the two functions.
            EXPECT_EQ(files[i], dtpKARNAssetUtils::getAssetDetailIncID(context, workspace, *assets[i], lowResolution));
        }
    }
}

// The copies of a browse are checked by name against their folder, resolved once: a link
// planted in the folder in a copy's place, or the folder itself linked out of the tmp folder,
// is still neither written through nor handed out, and the other copies are written.
TEST_F(inKARNAssetUtilsTest, ACopyLinkedOutOfItsCacheFolderIsNeitherWrittenNorHandedOut) {
    const dtpContextID context(L"C1");
    const dtpWorkspaceID workspace(L"W1");
    const fs::path outside = home / "outside";
    // The three copies are pic[O 1].png, plain.png and new[O 2].png. The order matters, because
    // the written flags of each case are matched to it by index.
    const dtpAssetDetail assets[] = {asset(L"pic.png", "png", L"O 1"), asset(L"plain.png", "png"),
                                     asset(L"new.png", "png", L"O 2")};
    const struct {
        const char* what;
        // Runs once the cache folder exists and before any copy is asked for, so the link is
        // already in place when the code looks at the folder.
        std::function<void(const fs::path& folder)> plant;
        std::vector<bool> written;
    } cases[] = {
        {"a link to a file outside",
         [&](const fs::path& folder) { fs::create_symlink(outside / "secret.png", folder / "pic[O 1].png"); },
         {false, true, true}},
        {"a link to a file not made yet",
         [&](const fs::path& folder) { fs::create_symlink(outside / "made.png", folder / "plain.png"); },
         {true, false, true}},
        // Refused too: a copy is only ever written as a plain file of its own.
        {"a link that leads back into the folder",
         [&](const fs::path& folder) {
             // The link's target lies in the same folder, so a check of the resolved location
             // alone would accept it. The copy is refused because its place is taken by a link.
             logictest::writeFile(folder / "kept.png", "kept");
             fs::create_symlink(folder / "kept.png", folder / "plain.png");
         },
         {true, false, true}},
        {"the cache folder linked out",
         [&](const fs::path& folder) {
             // A link cannot be made where a folder already stands, so the real folder goes first.
             // All three copies would now land outside, hence three refusals.
             fs::remove_all(folder);
             fs::create_directories(outside / "W1");
             fs::create_directory_symlink(outside / "W1", folder);
         },
         {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool lowResolution : {false, true}) {
            // Each round starts from empty trees. remove_all deletes a link itself and does not
            // follow it, so a folder linked out in one round does not reach into the other tree.
            fs::remove_all(tmp());
            fs::remove_all(outside);
            // Written anew for each round, so finding "secret" in it afterwards shows that nothing
            // went through the link in this round.
            logictest::writeFile(outside / "secret.png", "secret");
            const fs::path folder = (lowResolution ? tmp() / "LowRes" : tmp()) / "C1" / "W1";
            fs::create_directories(folder);
            // The folder is given without its low resolution difference, so one planting function
            // serves both trees.
            c.plant(folder);
            std::vector<const dtpAssetDetail*> batch;
            for (const dtpAssetDetail& a : assets) batch.push_back(&a);
            const std::vector<std::wstring> files =
                dtpKARNAssetUtils::getAssetDetailsIncID(context, workspace, batch, lowResolution);
            // A refused copy keeps its place in the result as an empty string. Dropping it would
            // shift the later paths to the wrong assets.
            ASSERT_EQ(files.size(), c.written.size());
            for (std::size_t i = 0; i < files.size(); ++i) {
                EXPECT_EQ(!files[i].empty(), c.written[i]) << i;
                EXPECT_EQ(dtpKARNAssetUtils::getAssetDetailIncID(context, workspace, assets[i], lowResolution), files[i])
                    << i << ": one copy checks as a browse does";
            }
            EXPECT_EQ(logictest::readFile(outside / "secret.png"), "secret");
            // Writing through a dangling link would create its target, so the absence of made.png
            // shows that the link was not followed.
            EXPECT_FALSE(fs::exists(outside / "made.png"));
            // outside/W1 is made by the last case alone. is_empty throws for a missing path, so
            // existence is asked first.
            EXPECT_TRUE(!fs::exists(outside / "W1") || fs::is_empty(outside / "W1"));
        }
    }
}

// A copy counts as fresh when both its size and its time stamp match the record. The test alters
// one of the two at a time and sees from the content whether the file was written again.
TEST_F(inKARNAssetUtilsTest, AFreshCopyIsNotWrittenAgain) {
    const dtpContextID context(L"C1");
    const dtpWorkspaceID workspace(L"W1");
    const fs::path file = tmp() / "C1" / "W1" / "pic.png";
    dtpKARNAssetUtils::getAssetDetailIncID(context, workspace, asset(L"pic.png", "first"), false);

    // Same size and time stamp: taken as the same asset, left alone.
    logictest::writeFile(file, "other");
    // Writing "other" set the time to now. It is put back to the edit date so that size, 5 bytes
    // like "first", and time both match and only the content differs.
    FileUtils::SetModificationTime(IDFile(file.string()), kEdited);
    dtpKARNAssetUtils::getAssetDetailIncID(context, workspace, asset(L"pic.png", "first"), false);
    EXPECT_EQ(logictest::readFile(file), "other");

    // "longer" has 6 bytes against the 5 on disk, so the size alone makes the copy stale although
    // the edit date is unchanged.
    dtpKARNAssetUtils::getAssetDetailIncID(context, workspace, asset(L"pic.png", "longer"), false);
    EXPECT_EQ(logictest::readFile(file), "longer");

    // Now the sizes agree, 6 bytes each, and the dates differ by one minute: 14:31 in the record,
    // 14:30 on the file.
    dtpAssetDetail edited = asset(L"pic.png", "longer");
    edited.editDate.tm_min = 31;
    logictest::writeFile(file, "sixsix");
    FileUtils::SetModificationTime(IDFile(file.string()), kEdited);
    dtpKARNAssetUtils::getAssetDetailIncID(context, workspace, edited, false);
    EXPECT_EQ(logictest::readFile(file), "longer") << "another edit date";
}

// A record with a relative path is not copied. The result is asset location, relative path and
// name joined, without the identifier O 1 in the name. The test puts no file there, so the path
// comes back without one having been made.
TEST_F(inKARNAssetUtilsTest, AnAssetWithAServerPathIsReadWhereItLies) {
    dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder());
    data.assetLocation = L"/srv/assets";
    dtpKARNUtils::setKARNAppDataHolder(data);
    dtpAssetDetail served = asset(L"pic.png", "png", L"O 1");
    served.relativePath = L"images/2024";

    // Starts the log afresh so that the texts searched for below come from this one call.
    dtpLog::resetInstance();
    EXPECT_EQ(dtpKARNAssetUtils::getAssetDetailIncID(dtpContextID(L"C1"), dtpWorkspaceID(L"W1"), served, false),
              L"/srv/assets/images/2024/pic.png");
    // Not even the context folder may appear in the tmp folder, as nothing is cached on this
    // route.
    EXPECT_FALSE(fs::exists(tmp() / "C1"));
    const std::string logged = renderCachedLogMessages();
    EXPECT_NE(logged.find("asset location (/srv/assets)"), std::string::npos) << logged;
    EXPECT_NE(logged.find("path 2 (/srv/assets/images/2024)"), std::string::npos) << logged;
    EXPECT_NE(logged.find("path 3 (/srv/assets/images/2024/pic.png)"), std::string::npos) << logged;
}

// The last argument of writeData and readData picks one of two ways to reach the file. Each writer
// is read back by both readers, so the two ways must produce and accept the same bytes.
TEST_F(inKARNAssetUtilsTest, WholeFilesAreWrittenAndReadEitherWay) {
    std::vector<uint8_t> content(1500);
    // Multiplying by 7 and keeping the low byte runs through all 256 values before repeating; byte
    // 37, for instance, is 259 - 256 = 3. Zeros and line ends are therefore among them, and a text
    // mode or a stop at a zero byte would show.
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 7);
    for (const bool posix : {true, false}) {
        const fs::path file = home / (posix ? "posix.bin" : "host.bin");
        logictest::writeFile(file, std::string(4000, 'x'));
        EXPECT_TRUE(dtpKARNAssetUtils::writeData(wide(file), content, posix));
        EXPECT_EQ(fs::file_size(file), 1500u) << "a longer file is cut to the new content";
        for (const bool readPosix : {true, false}) {
            std::vector<uint8_t> read;
            EXPECT_TRUE(dtpKARNAssetUtils::readData(wide(file), read, readPosix));
            EXPECT_EQ(read, content);
        }

        // A failed read must leave the caller's buffer as it was, so it starts with known content
        // and is compared after each failure.
        std::vector<uint8_t> untouched{1, 2};
        EXPECT_FALSE(dtpKARNAssetUtils::readData(wide(home / "missing.bin"), untouched, posix));
        EXPECT_EQ(untouched, (std::vector<uint8_t>{1, 2}));
        // The parent folder is missing: writeData fails and does not create it.
        EXPECT_FALSE(dtpKARNAssetUtils::writeData(wide(home / "no" / "folder.bin"), content, posix));
        // A write the disk cuts short, a read that fails after the file opened, are failures.
        if (fs::exists("/dev/full")) EXPECT_FALSE(dtpKARNAssetUtils::writeData(L"/dev/full", content, posix));
        // home is a folder. On Linux it can be opened for reading, and the failure comes with the
        // first read.
        EXPECT_FALSE(dtpKARNAssetUtils::readData(wide(home), untouched, posix));
        EXPECT_EQ(untouched, (std::vector<uint8_t>{1, 2}));
    }
}

TEST_F(inKARNAssetUtilsTest, TheDocumentsFolderKnowsItsFilesAndWhetherOneIsOpen) {
    fs::create_directories(documents());
    // Starts as true so that the false seen below must have been set by the call. The flag is
    // written even when the file does not exist.
    bool open = true;
    EXPECT_FALSE(dtpKARNAssetUtils::documentExists(L"cat.indd", &open));
    EXPECT_FALSE(open);

    // Works out the path from the name. The file itself appears with the writeData call that
    // follows.
    const IDFile file = inKARNAssetUtils::getDocumentFile(L"cat.indd");
    EXPECT_EQ(file.GetPath(), (documents() / "cat.indd").string());
    EXPECT_EQ(inKARNAssetUtils::writeData(file, bytes("cat")), wide(documents() / "cat.indd"));
    EXPECT_TRUE(dtpKARNAssetUtils::documentExists(L"cat.indd", &open));
    EXPECT_FALSE(open);
    EXPECT_TRUE(dtpKARNAssetUtils::documentExists(L"cat.indd"));

    // Being open is decided by the application's list of documents, matched by file. The database
    // is a fresh one, and what is on disk does not change here.
    session->GetApplication().AddDocument(session->NewDatabase("cat"), file);
    EXPECT_TRUE(dtpKARNAssetUtils::documentExists(L"cat.indd", &open));
    EXPECT_TRUE(open);
}

// Names a server may send for files: each must end up as one file in the folder it belongs to.
const std::wstring kHostileNames[] = {
    L"../../../../audit17-escape.png",
    L"/etc/escape.png",
    L"..",
    L".",
    L"",
    L"a\\..\\..\\b.png",
    std::wstring(L"nul\0/../x.png", 13),
    L"bell\a\b\x1b[2J\x7f.png",
    L"line\nfeed.png",
    L".hidden",
    std::wstring(3000, L'n') + L".png",
    std::wstring(300, L'\x00e9') + L"/../x",
};

// Every regular file below the folder, canonical.
std::set<fs::path> filesBelow(const fs::path& folder) {
    std::set<fs::path> files;
    // With an error code the iterator becomes the end iterator on failure instead of throwing, so
    // a missing folder gives an empty set.
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(folder, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        if (it->is_regular_file()) files.insert(fs::weakly_canonical(it->path()));
    return files;
}

// The file's folders below the given one; empty when the file is not below it.
std::vector<std::string> partsBelow(const fs::path& file, const fs::path& folder) {
    // Both sides are made canonical first, so links and ".." parts are resolved before the
    // comparison. The weak form also accepts a file that does not exist.
    const fs::path relative = fs::weakly_canonical(file).lexically_relative(fs::weakly_canonical(folder));
    std::vector<std::string> parts;
    // The file name counts as a part: C1/W1/pic.png below the folder gives three parts. The tests
    // use that count to tell how deep a file lies.
    for (const fs::path& part : relative) parts.push_back(part.string());
    if (parts.empty() || parts.front() == "..") return {};
    return parts;
}

// Sends each hostile name through every place a server string can take in a path: file name,
// object identifier, context, workspace and relative path. Counting parts shows that no such
// string added or removed a folder level.
TEST_F(inKARNAssetUtilsTest, EveryNameTheServerGivesAFileStaysOneNameInItsFolder) {
    dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder());
    data.templatePath = wide(home / "templates");
    data.assetLocation = wide(home / "assets");
    dtpKARNUtils::setKARNAppDataHolder(data);
    fs::create_directories(home / "templates");
    fs::create_directories(documents());
    // The listing starts one level above home, so a file that left home for a sibling folder is
    // seen as well.
    const fs::path root = home.parent_path();
    const std::set<fs::path> before = filesBelow(root);

    // Paths go into a set while calls counts the requests. Each name adds four, two asset copies,
    // a template and a document, so the 12 names must give 48 different paths.
    std::set<std::wstring> written;
    std::size_t calls = 0;
    for (const std::wstring& name : kHostileNames) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(name).substr(0, 40));
        const dtpKARNObjectRef object(name, L"Product");
        // Asset copies: the name, the object identifier, the context and the workspace all come
        // from the server.
        for (const bool lowResolution : {false, true}) {
            const std::wstring path = dtpKARNAssetUtils::getAssetDetailIncID(
                dtpContextID(name), dtpWorkspaceID(name), asset(name, "png", name), lowResolution);
            const std::vector<std::string> parts = partsBelow(dtpKARNStringUtils::toUTF8(path), tmp());
            // Context, workspace and file make three parts, and LowRes adds a fourth. This is an
            // ASSERT because front() below needs at least one part.
            ASSERT_EQ(parts.size(), lowResolution ? 4u : 3u) << dtpKARNStringUtils::toUTF8(path);
            if (lowResolution) EXPECT_EQ(parts.front(), "LowRes");
            EXPECT_TRUE(fs::is_regular_file(dtpKARNStringUtils::toUTF8(path)));
            written.insert(path);
            ++calls;
        }
        const std::wstring files[] = {
            dtpKARNAssetUtils::getTemplateDetail(asset(name, "tpl"), object),
            dtpKARNAssetUtils::getDocumentDetail(asset(name, "doc"), object),
        };
        for (const std::wstring& path : files) {
            // With an object, templates and documents lie directly in the tmp folder, so the file
            // name is the one part.
            EXPECT_EQ(partsBelow(dtpKARNStringUtils::toUTF8(path), tmp()).size(), 1u) << dtpKARNStringUtils::toUTF8(path);
            written.insert(path);
            ++calls;
        }
        const std::wstring templated = dtpKARNAssetUtils::getTemplateDetail(asset(name, "tpl"));
        EXPECT_EQ(partsBelow(dtpKARNStringUtils::toUTF8(templated), home / "templates").size(), 1u);
        const std::wstring document = dtpKARNAssetUtils::getDocumentDetail(asset(name, "doc"));
        EXPECT_EQ(partsBelow(dtpKARNStringUtils::toUTF8(document), documents()).size(), 1u);
        // The calls that write, look up and build a file from a name must clean it in the same
        // way, or a document saved under one name would be sought under another.
        EXPECT_EQ(dtpKARNAssetUtils::getDocumentDetail(name), document) << "the same file by name";
        EXPECT_EQ(wide(inKARNAssetUtils::getDocumentFile(name).GetPath()), document);
        EXPECT_TRUE(dtpKARNAssetUtils::documentExists(name));

        // A server path is read where it lies, below the asset location.
        dtpAssetDetail served = asset(name, "png", name);
        // The relative path may rightly have several levels, so its parts are not counted; the
        // result just has to stay below the asset location.
        served.relativePath = name + L"/" + name;
        const std::wstring located = dtpKARNAssetUtils::getAssetDetailIncID(dtpContextID(L"C"), dtpWorkspaceID(L"W"),
                                                                            served, false);
        EXPECT_FALSE(partsBelow(dtpKARNStringUtils::toUTF8(located), home / "assets").empty())
            << dtpKARNStringUtils::toUTF8(located);
        EXPECT_FALSE(dtpKARNAssetUtils::isSafeFileName(name));
    }
    EXPECT_EQ(written.size(), calls) << "no two names share a file";

    // Listed afterwards: every new file lies in the tmp folder, the templates or the documents.
    for (const fs::path& file : filesBelow(root)) {
        // Files that were there before the calls, such as those of the fixture, are no concern of
        // this check.
        if (before.count(file)) continue;
        const bool inside = !partsBelow(file, tmp()).empty() || !partsBelow(file, home / "templates").empty() ||
                            !partsBelow(file, documents()).empty() || file.parent_path().filename() == "logs";
        EXPECT_TRUE(inside) << file;
    }
    // This place lies above the listed root, so the loop over the new files could not have seen
    // it.
    EXPECT_FALSE(fs::exists(root.parent_path() / "audit17-escape.png"));
    EXPECT_FALSE(fs::exists("/etc/escape.png"));

    // Names that are safe already stay as they are.
    for (const std::wstring& plain : {L"pic.png", L"Katalog 2024: Frühjahr.indd", L"a..b"})
        EXPECT_EQ(dtpKARNAssetUtils::safeFileName(plain), plain);
}

}  // namespace inkarnassetutilstest
