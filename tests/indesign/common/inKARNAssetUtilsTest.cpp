// Local copies of the server's assets, templates and documents.

#include "indesign/common/inKARNAssetUtils.h"

#include "generic/dtpAssetDetail.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpWorkspaceID.h"
#include "host/core/FileTime.h"
#include "host/core/FileUtils.h"
#include "host/core/IDFile.h"
#include "host/db/Database.h"
#include "host/session/Application.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>

namespace inkarnassetutilstest {

using logictest::LogicHostFixture;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::wstring wide(const fs::path& path) {
    return dtpKARNStringUtils::fromUTF8(path.string());
}

class inKARNAssetUtilsTest : public LogicHostFixture {
protected:
    inKARNAssetUtilsTest() { dtpKARNAssetUtils::resetFileNameCounter(); }

    static fs::path tmp() { return dtpKARNStringUtils::toUTF8(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::TmpFolder)); }
    fs::path documents() const { return home / "Documents"; }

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
    static constexpr FileTime kEdited{2024, 3, 5, 14, 30, 9};
};

}  // namespace

TEST_F(inKARNAssetUtilsTest, EveryTemplateFileIsNewAndNumberedInBase62) {
    const dtpKARNObjectRef product(L"A/B", L"Product");
    for (const char* suffix : {"0", "1", "2"}) {
        const std::wstring path = dtpKARNAssetUtils::getTemplateDetail(asset(L"page.indd", "abc"), product);
        EXPECT_EQ(path, wide(tmp() / (std::string("page[A_B]-") + suffix + ".indd")));
        EXPECT_EQ(logictest::readFile(dtpKARNStringUtils::toUTF8(path)), "abc");
    }
    EXPECT_EQ(dtpKARNAssetUtils::getTemplateDetail(asset(L"page", "abc"), product), wide(tmp() / "[A_B]-3.indd"))
        << "a name without extension does not survive";

    std::vector<std::wstring> additions;
    while (additions.size() < 64) additions.push_back(dtpKARNAssetUtils::getFileAddition(product));
    // The counter went on from 4.
    EXPECT_EQ(additions[6], L"[A_B]-A");
    EXPECT_EQ(additions[57], L"[A_B]-z");  // the 62nd template file of the process
    EXPECT_EQ(additions[58], L"[A_B]-10");
    EXPECT_EQ(additions[59], L"[A_B]-11");
}

TEST_F(inKARNAssetUtilsTest, ATemplateWithoutObjectGoesToTheTemplateFolderUnderItsName) {
    dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder());
    data.templatePath = wide(home / "templates");
    dtpKARNUtils::setKARNAppDataHolder(data);
    fs::create_directories(home / "templates");
    EXPECT_EQ(dtpKARNAssetUtils::getTemplateDetail(asset(L"page.indd", "abc")), wide(home / "templates" / "page.indd"));
    EXPECT_TRUE(fs::exists(home / "templates" / "page.indd"));
}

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

    fs::create_directories(documents());
    EXPECT_EQ(dtpKARNAssetUtils::getDocumentDetail(asset(L"mine.indd", "doc")), wide(documents() / "mine.indd"));
    EXPECT_EQ(logictest::readFile(documents() / "mine.indd"), "doc");
    EXPECT_EQ(dtpKARNAssetUtils::getDocumentDetail(std::wstring(L"other.indd")), wide(documents() / "other.indd"));
    EXPECT_FALSE(fs::exists(documents() / "other.indd"));
}

TEST_F(inKARNAssetUtilsTest, AssetsGoBelowTheirContextAndWorkspace) {
    const dtpContextID context(L"C1");
    const dtpWorkspaceID workspace(L"W1");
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
        EXPECT_TRUE(FileUtils::GetModificationTime(IDFile(c.file.string()), stamp));
        EXPECT_EQ(stamp, kEdited) << "the server's edit date";
    }
}

TEST_F(inKARNAssetUtilsTest, AFreshCopyIsNotWrittenAgain) {
    const dtpContextID context(L"C1");
    const dtpWorkspaceID workspace(L"W1");
    const fs::path file = tmp() / "C1" / "W1" / "pic.png";
    dtpKARNAssetUtils::getAssetDetailIncID(context, workspace, asset(L"pic.png", "first"), false);

    // Same size and time stamp: taken as the same asset, left alone.
    logictest::writeFile(file, "other");
    FileUtils::SetModificationTime(IDFile(file.string()), kEdited);
    dtpKARNAssetUtils::getAssetDetailIncID(context, workspace, asset(L"pic.png", "first"), false);
    EXPECT_EQ(logictest::readFile(file), "other");

    dtpKARNAssetUtils::getAssetDetailIncID(context, workspace, asset(L"pic.png", "longer"), false);
    EXPECT_EQ(logictest::readFile(file), "longer");

    dtpAssetDetail edited = asset(L"pic.png", "longer");
    edited.editDate.tm_min = 31;
    logictest::writeFile(file, "sixsix");
    FileUtils::SetModificationTime(IDFile(file.string()), kEdited);
    dtpKARNAssetUtils::getAssetDetailIncID(context, workspace, edited, false);
    EXPECT_EQ(logictest::readFile(file), "longer") << "another edit date";
}

TEST_F(inKARNAssetUtilsTest, AnAssetWithAServerPathIsReadWhereItLies) {
    dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder());
    data.assetLocation = L"/srv/assets";
    dtpKARNUtils::setKARNAppDataHolder(data);
    dtpAssetDetail served = asset(L"pic.png", "png", L"O 1");
    served.relativePath = L"images/2024";

    dtpLog::resetInstance();
    EXPECT_EQ(dtpKARNAssetUtils::getAssetDetailIncID(dtpContextID(L"C1"), dtpWorkspaceID(L"W1"), served, false),
              L"/srv/assets/images/2024/pic.png");
    EXPECT_FALSE(fs::exists(tmp() / "C1"));
    const std::string logged = renderCachedLogMessages();
    EXPECT_NE(logged.find("asset location (/srv/assets)"), std::string::npos) << logged;
    EXPECT_NE(logged.find("path 2 (/srv/assets/images/2024)"), std::string::npos) << logged;
    EXPECT_NE(logged.find("path 3 (/srv/assets/images/2024/pic.png)"), std::string::npos) << logged;
}

TEST_F(inKARNAssetUtilsTest, WholeFilesAreWrittenAndReadEitherWay) {
    std::vector<uint8_t> content(1500);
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

        std::vector<uint8_t> untouched{1, 2};
        EXPECT_FALSE(dtpKARNAssetUtils::readData(wide(home / "missing.bin"), untouched, posix));
        EXPECT_EQ(untouched, (std::vector<uint8_t>{1, 2}));
        EXPECT_FALSE(dtpKARNAssetUtils::writeData(wide(home / "no" / "folder.bin"), content, posix));
    }
}

TEST_F(inKARNAssetUtilsTest, TheDocumentsFolderKnowsItsFilesAndWhetherOneIsOpen) {
    fs::create_directories(documents());
    bool open = true;
    EXPECT_FALSE(dtpKARNAssetUtils::documentExists(L"cat.indd", &open));
    EXPECT_FALSE(open);

    const IDFile file = inKARNAssetUtils::getDocumentFile(L"cat.indd");
    EXPECT_EQ(file.GetPath(), (documents() / "cat.indd").string());
    EXPECT_EQ(inKARNAssetUtils::writeData(file, bytes("cat")), wide(documents() / "cat.indd"));
    EXPECT_TRUE(dtpKARNAssetUtils::documentExists(L"cat.indd", &open));
    EXPECT_FALSE(open);
    EXPECT_TRUE(dtpKARNAssetUtils::documentExists(L"cat.indd"));

    session->GetApplication().AddDocument(session->NewDatabase("cat"), file);
    EXPECT_TRUE(dtpKARNAssetUtils::documentExists(L"cat.indd", &open));
    EXPECT_TRUE(open);
}

}  // namespace inkarnassetutilstest
