// The image import for previews: PNG and JPEG pictures fitted into a preview, their
// proportions kept and centred; damaged or other bytes refused with the preview untouched.

#include "host/doc/testsupport/TestImages.h"
#include "host/ui/ImageImport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace imageimporttest {
namespace {
namespace fs = std::filesystem;

// Writes small pictures to a folder, reads them back as raw bytes and passes these to the import,
// then inspects the preview's pixels. A preview is a flat array of three bytes a pixel, row after
// row, filled beforehand with one value so that untouched pixels can be recognised. A file that
// cannot be opened reads as an empty string.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ImageImportTest : public ::testing::Test {
protected:
    // The process ID in the name keeps test programs running at the same time out of each other's
    // folders.
    ImageImportTest() : folder(fs::temp_directory_path() / ("karn-image-import-" + std::to_string(::getpid()))) {
        fs::create_directories(folder);
    }
    ~ImageImportTest() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(ImageImportTest, AWidePictureFillsThePreviewsWidthCentredOverItsBackground) {
    for (const char* kind : {"png", "jpg"}) {
        SCOPED_TRACE(kind);
        const fs::path file = folder / (std::string("wide.") + kind);
        ASSERT_TRUE(std::string(kind) == "png" ? docfixture::WritePNG(file.string(), 40, 10) : docfixture::WriteJPEG(file.string(), 40, 10));
        const std::string bytes = Bytes(file);
        ASSERT_TRUE(ImageImport::CanImport(bytes));
        std::vector<uint8_t> preview(20 * 20 * 3, 0x11);
        ASSERT_TRUE(ImageImport::ReadInto(bytes, preview.data(), 20, 20));
        // 40 x 10 fitted into 20 x 20: 20 x 5, rows 7 to 12 (about).
        EXPECT_EQ(preview[(0 * 20 + 10) * 3], 0x11) << "above the picture: the background";
        EXPECT_EQ(preview[(19 * 20 + 10) * 3], 0x11) << "below the picture: the background";
        const uint8_t* middle = &preview[(10 * 20 + 10) * 3];
        // All three bytes must match to count as background, since a drawn pixel may share one of
        // them by chance.
        EXPECT_FALSE(middle[0] == 0x11 && middle[1] == 0x11 && middle[2] == 0x11) << "the picture in the middle";
    }
}

TEST_F(ImageImportTest, DamagedOrOtherBytesAreRefusedAndThePreviewKept) {
    ASSERT_TRUE(docfixture::WriteJPEG((folder / "whole.jpg").string(), 16, 16));
    ASSERT_TRUE(docfixture::WritePNG((folder / "whole.png").string(), 16, 16));
    const std::string jpeg = Bytes(folder / "whole.jpg");
    const std::string png = Bytes(folder / "whole.png");
    // The cut pictures still begin with a genuine signature, so CanImport has to look further than
    // the first bytes to refuse them.
    const std::string cases[] = {"", "GIF89a", "not a picture", png.substr(0, png.size() / 2), jpeg.substr(0, 20),
                                 std::string("\xFF\xD8\xFF", 3)};
    for (const std::string& bytes : cases) {
        std::vector<uint8_t> preview(8 * 8 * 3, 0x33);
        EXPECT_FALSE(ImageImport::CanImport(bytes));
        EXPECT_FALSE(ImageImport::ReadInto(bytes, preview.data(), 8, 8));
        // The whole preview is compared, so even one row drawn before the damage was met would
        // show.
        EXPECT_EQ(preview, std::vector<uint8_t>(8 * 8 * 3, 0x33));
    }
}

}  // namespace
}  // namespace imageimporttest
