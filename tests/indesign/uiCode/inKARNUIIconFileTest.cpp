// Object-type icons written to the working folder: whatever the server names a type, its
// icon file lies in the folder, and only PNG bytes are written.

#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "indesign/uiCode/inKARNUIIconFile.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <filesystem>

namespace inkarnuiiconfiletest {
namespace {
namespace fs = std::filesystem;

// Writes icons under awkward names and checks where each file ends up, then offers bytes that must
// be refused. Written paths and the working folder are both made canonical before they are
// compared, so links and dot segments cannot make equal folders look different. A refused write
// returns an empty string and leaves no file.
const std::vector<std::uint8_t> kPNG = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};

class IconFile : public uitest::UIPlugInFixture {
protected:
    fs::path tmp() const {
        return fs::weakly_canonical(dtpKARNStringUtils::toUTF8(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::TmpFolder)));
    }
};

TEST_F(IconFile, EveryNameWritesItsIconInsideTheWorkingFolder) {
    const std::wstring names[] = {L"../../x", L"..", L".", L"/etc/passwd", L"a\\..\\..\\b", L"C:evil", L"tab\there",
                                  L"", std::wstring(5000, L'n'), L"UT-Footwear", L"ok.name"};
    std::set<std::wstring> files;
    for (const std::wstring& name : names) {
        // Cut to 40 bytes, so the name of 5000 characters does not flood a failure message.
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(name).substr(0, 40));
        const std::wstring written = inKARNUIIconFile::writePNG(name, kPNG);
        ASSERT_FALSE(written.empty());
        const fs::path file = fs::weakly_canonical(dtpKARNStringUtils::toUTF8(written));
        EXPECT_EQ(file.parent_path(), tmp());
        EXPECT_TRUE(fs::is_regular_file(file));
        // The 4 is the length of ".png", which is added to the limited name.
        EXPECT_LE(file.filename().string().size(), dtpKARNAssetUtils::kMaxFileNameBytes + 4);
        EXPECT_NE(file.filename().string()[0], '.');
        files.insert(written);
    }
    // All eleven names need a file of their own; two that were cleaned to the same name would make
    // the set smaller.
    EXPECT_EQ(files.size(), std::size(names)) << "no two names share a file";
    // Where "../../x" would land if it were followed: from /a/b/c that is /a/x.png.
    EXPECT_FALSE(fs::exists(tmp().parent_path().parent_path() / "x.png"));
    EXPECT_EQ(dtpKARNAssetUtils::safeFileName(L"UT-Footwear"), L"UT-Footwear") << "a plain name stays as it is";
}

TEST_F(IconFile, OnlyPNGBytesOfMoreThanEightAreWritten) {
    // The right first eight bytes with nothing after them.
    EXPECT_EQ(inKARNUIIconFile::writePNG(L"short", std::vector<std::uint8_t>(kPNG.begin(), kPNG.begin() + 8)), L"");
    // Ten bytes are long enough, so it is the beginning that gets this one refused.
    EXPECT_EQ(inKARNUIIconFile::writePNG(L"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}), L"");
    EXPECT_FALSE(fs::exists(tmp() / "short.png"));
    EXPECT_FALSE(fs::exists(tmp() / "gif.png"));
}

}  // namespace
}  // namespace inkarnuiiconfiletest
