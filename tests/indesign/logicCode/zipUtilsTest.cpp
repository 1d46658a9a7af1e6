// The zip package of the package folder, read back with minizip's reader: which files it
// holds under which names, in which order, with which bytes and dates, and what is left of
// the folder afterwards.

#include "indesign/logicCode/zipUtils.h"

#include "generic/dtpKARNAssetUtils.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <sys/resource.h>

#include <csignal>
#include <ctime>
#include <string>
#include <vector>

namespace ziputilstest {

namespace {

namespace fs = std::filesystem;
using logictest::readFile;
using logictest::writeFile;

// One archive entry as the reader gives it back: bytes holds the unpacked contents, while method
// and dosDate are the raw header values.
struct Entry {
    std::string name;
    std::string bytes;
    int method = 0;
    unsigned long dosDate = 0;
};

// Entries keep the order of the archive's directory. The opened flag tells an archive that could
// not be read from one that holds nothing, since both leave entries empty.
struct Archive {
    bool opened = false;
    std::string comment;
    std::vector<Entry> entries;
};

// Walks the archive's directory from first to last entry and unpacks each one into memory. An
// entry whose data cannot be opened is still listed, with empty bytes, so a test sees its name and
// the count stays right.
Archive readArchive(const std::string& path) {
    Archive archive;
    unzFile zip = unzOpen(path.c_str());
    if (zip == nullptr) return archive;
    archive.opened = true;
    char comment[256] = {};
    if (unzGetGlobalComment(zip, comment, sizeof comment) >= 0) archive.comment = comment;
    // The reader answers with a code other than UNZ_OK after the last entry as well as on an
    // error, so either ends the walk.
    for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip)) {
        Entry entry;
        unz_file_info info{};
        char name[512] = {};
        unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        entry.name = name;
        entry.method = static_cast<int>(info.compression_method);
        entry.dosDate = info.dosDate;
        if (unzOpenCurrentFile(zip) == UNZ_OK) {
            char buffer[4096];
            // A read gives the number of bytes, 0 at the end of the entry and a negative value on
            // an error, so only positive counts may reach append.
            for (int read = unzReadCurrentFile(zip, buffer, sizeof buffer); read > 0;
                 read = unzReadCurrentFile(zip, buffer, sizeof buffer)) {
                entry.bytes.append(buffer, static_cast<std::size_t>(read));
            }
            unzCloseCurrentFile(zip);
        }
        archive.entries.push_back(entry);
    }
    unzClose(zip);
    return archive;
}

// The date every entry carries: that of time value 0 in the machine's time zone.
unsigned long epochDosDate() {
    const std::time_t epoch = 0;
    std::tm local{};
    localtime_r(&epoch, &local);
    // Packs day, month and year into bits 0, 5 and 9 upwards. tm_year counts from 1900 and goes in
    // unshifted: in UTC the value is 1 + 32 * 1 + 512 * 70 = 35873. West of Greenwich the local
    // date is still 31 December 1969, which is why the expected value is computed and not fixed.
    const unsigned long day = static_cast<unsigned long>(local.tm_mday + 32 * (local.tm_mon + 1) + 512 * local.tm_year);
    // DOS time counts seconds in steps of two, hence the halving; minutes start at bit 5 and hours
    // at bit 11.
    const unsigned long time = static_cast<unsigned long>(local.tm_sec / 2 + 32 * local.tm_min + 2048 * local.tm_hour);
    return day << 16 | time;
}

// Bytes that do not repeat soon, longer than one copy block.
std::string documentBytes(char seed, std::size_t size) {
    std::string bytes(size, '\0');
    unsigned state = static_cast<unsigned char>(seed);
    for (char& c : bytes) {
        // Unsigned arithmetic wraps, so a seed and size give the same bytes on every run. The byte
        // is taken from bit 16 upwards because the low bits of such a generator repeat quickly.
        // Deflate can hardly shrink the result, which the tests with a file size limit depend on.
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

class ZipPackageTest : public logictest::LogicHostFixture {
protected:
    // The base fixture is constructed before the package member is initialised, so the folder path
    // is asked for only after the base constructor has run.
    ZipPackageTest() : package(dtpKARNStringUtils::toUTF8(dtpKARNAssetUtils::getFolderPath(
                           dtpKARNAssetUtils::PackageFolder))) {
        fs::create_directories(package);
    }

    std::vector<std::string> alertTexts() const {
        std::vector<std::string> texts;
        for (const AlertRecord& alert : alerts()) texts.push_back(alert.message);
        return texts;
    }
    // Matches any part of an alert, so callers may give just the beginning of a message.
    bool alerted(const std::string& text) const {
        for (const std::string& each : alertTexts())
            if (each.find(text) != std::string::npos) return true;
        return false;
    }
    // The top-level document files in the order the folder walk gives them.
    std::vector<fs::path> documentsInWalkOrder() const {
        // A directory iterator promises no sorted order, so tests take the first document from
        // this walk and do not assume A.indd. The extension comparison is case-sensitive and
        // leaves out C.INDD.
        std::vector<fs::path> documents;
        for (const fs::directory_entry& entry : fs::directory_iterator(package)) {
            if (!entry.is_directory() && entry.path().extension() == ".indd") documents.push_back(entry.path());
        }
        return documents;
    }

    fs::path package;
};

TEST_F(ZipPackageTest, TheFirstDocumentThenTheOtherDocumentsAndTheFilesOfEachSubfolder) {
    const std::string a = documentBytes('A', 40000);
    writeFile(package / "A.indd", a);
    writeFile(package / "B.indd", documentBytes('B', 100));
    writeFile(package / "Links" / "pic.tif", "picture");
    writeFile(package / "Links" / "Sub" / "x.tif", "too deep");
    writeFile(package / "C.INDD", "not a document");
    const std::vector<fs::path> documents = documentsInWalkOrder();
    // Stops here if the count is wrong, because front() on an empty vector is undefined.
    ASSERT_EQ(documents.size(), 2u);
    const fs::path first = documents.front();
    const std::string firstBytes = readFile(first);

    // What the second walk gives after the first document: the other one and the link.
    std::vector<std::string> expected{first.filename().string()};
    // Built before the archive exists, with the folder unchanged since the walk above. Links adds
    // a single name, as its Sub folder must not be entered.
    for (const fs::directory_entry& entry : fs::directory_iterator(package)) {
        if (entry.path() == first) continue;
        if (entry.is_directory()) {
            expected.push_back("Links/pic.tif");
        } else if (entry.path().extension() == ".indd") {
            expected.push_back(entry.path().filename().string());
        }
    }

    std::string zipPath;
    std::string packed;
    ASSERT_TRUE(zipUtils::zipPackage(zipPath, &packed));

    EXPECT_EQ(zipPath, first.string() + ".zip");
    EXPECT_EQ(packed, first.string());
    const Archive archive = readArchive(zipPath);
    ASSERT_TRUE(archive.opened);
    EXPECT_EQ(archive.comment, "THIS IS A GLOBAL COMMENT");
    std::vector<std::string> names;
    for (const Entry& entry : archive.entries) names.push_back(entry.name);
    EXPECT_EQ(names, expected);
    ASSERT_EQ(archive.entries.size(), 3u);
    EXPECT_EQ(archive.entries[0].bytes, firstBytes);
    for (const Entry& entry : archive.entries) {
        EXPECT_EQ(entry.method, 8) << entry.name;
        EXPECT_EQ(entry.dosDate, epochDosDate()) << entry.name;
        if (entry.name == "Links/pic.tif") EXPECT_EQ(entry.bytes, "picture");
        // What remains is the other document, whose entry name is also its path below the package
        // folder.
        if (entry.name != first.filename().string() && entry.name != "Links/pic.tif")
            EXPECT_EQ(entry.bytes, readFile(package / entry.name)) << entry.name;
    }
    EXPECT_EQ(readFile(first), firstBytes) << "the document stays until the package has arrived";
    EXPECT_TRUE(fs::exists(documents.back()));
    EXPECT_TRUE(fs::exists(package / "Links" / "pic.tif"));
    EXPECT_TRUE(fs::exists(package / "C.INDD"));
    EXPECT_TRUE(alertTexts().empty());
}

TEST_F(ZipPackageTest, AnUnreadableFirstDocumentGetsAnEmptyEntryAndStays) {
    // A link to nothing is listed as a file but cannot be opened, also for a superuser.
    fs::create_symlink(package / "missing", package / "A.indd");
    std::string zipPath;
    // The old value must be cleared by the call, not merely left alone.
    std::string packed = "stale";
    EXPECT_TRUE(zipUtils::zipPackage(zipPath, &packed));
    EXPECT_EQ(packed, "") << "the document is not in the archive whole";

    const Archive archive = readArchive(zipPath);
    ASSERT_EQ(archive.entries.size(), 1u) << "entered once, not again by the second walk";
    EXPECT_EQ(archive.entries[0].name, "A.indd");
    EXPECT_EQ(archive.entries[0].bytes, "");
    // Asks about the link itself; fs::exists would follow it to the missing target and answer
    // false.
    EXPECT_TRUE(fs::is_symlink(package / "A.indd"));
    EXPECT_TRUE(alerted("createZipArchive() couldn't open file(" + (package / "A.indd").string() + ")"));
}

TEST_F(ZipPackageTest, AFolderWithoutADocumentCannotAddItsLinks) {
    writeFile(package / "Links" / "pic.tif", "picture");
    std::string zipPath;
    EXPECT_FALSE(zipUtils::zipPackage(zipPath));
    EXPECT_EQ(zipPath, "");
    EXPECT_TRUE(alerted("addFileToZipArchive() failed to open archive()"));
    EXPECT_TRUE(alerted("scanForFilesToAddToArchive() failed to add file(" + (package / "Links" / "pic.tif").string()));
    // The line break right after "failed" keeps this from matching the "failed to add file" alert
    // checked above.
    EXPECT_TRUE(alerted("scanForFilesToAddToArchive() failed\n"));
}

TEST_F(ZipPackageTest, EmptyPackageFolderBuildsNothing) {
    std::string zipPath = "kept";
    EXPECT_TRUE(zipUtils::zipPackage(zipPath));
    // With nothing to pack the call succeeds and leaves the caller's path as it was.
    EXPECT_EQ(zipPath, "kept");
    EXPECT_TRUE(fs::is_empty(package));
}

// The archive may grow no larger than a few blocks: the document's entry cannot be written
// whole, so the document stays in the folder.
TEST_F(ZipPackageTest, AWriteErrorKeepsTheFirstDocument) {
    writeFile(package / "A.indd", documentBytes('A', 200000));
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // Only the soft limit is lowered, so the process may raise it again afterwards without
    // privileges.
    small.rlim_cur = 8192;
    // Passing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that the zip code can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string zipPath;
    zipUtils::createZipArchive(zipPath);
    // Restored before the checks, so that nothing they write falls under the limit.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(fs::exists(package / "A.indd"));
    EXPECT_TRUE(alerted("createZipArchive() problem writing file (" + (package / "A.indd").string() + ") into archive"));
}

// The archive's last bytes (its directory, written as it is closed) cannot be written: an
// archive short of them is no package, whichever entry was added last.
TEST_F(ZipPackageTest, AnArchiveShortOfItsLastBytesIsNoPackage) {
    for (const bool secondDocument : {false, true}) {
        SCOPED_TRACE(secondDocument ? "closed after another document's entry" : "closed after the first document's entry");
        fs::remove_all(package);
        fs::create_directories(package);
        writeFile(package / "A.indd", documentBytes('A', 60000));
        if (secondDocument) writeFile(package / "B.indd", documentBytes('B', 60000));
        std::string zipPath;
        std::string packed;
        // A first run without a limit measures the full archive; the same documents then give the
        // same length in the limited run.
        ASSERT_TRUE(zipUtils::zipPackage(zipPath, &packed));
        const auto whole = fs::file_size(zipPath);
        fs::remove(zipPath);

        rlimit previous{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
        rlimit small = previous;
        // Four bytes less than the whole cuts only the tail, inside the closing global comment, so
        // the entries themselves still fit.
        small.rlim_cur = whole - 4;
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        packed = "stale";
        const bool zipped = zipUtils::zipPackage(zipPath, &packed);
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);

        EXPECT_LT(fs::file_size(zipPath), whole);
        // With two documents, the archive holding only the first is about half the limit and
        // closes whole; the failure comes when the second is added, and the whole call answers
        // false. With one document, the failing close is that of the first entry, which shows in
        // the emptied packed path.
        if (secondDocument) {
            EXPECT_FALSE(zipped) << "the archive is not answered as a package";
            EXPECT_TRUE(alerted("scanForFilesToAddToArchive() failed"));
        } else {
            EXPECT_EQ(packed, "") << "the first document is not in the archive whole";
        }
        EXPECT_TRUE(fs::exists(package / "A.indd"));
    }
}

}  // namespace

}  // namespace ziputilstest
