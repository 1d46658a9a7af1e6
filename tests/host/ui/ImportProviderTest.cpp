// The host's picture import providers as a plug-in finds them: through the session's service
// registry under the import service, PNG first, then JPEG, each telling a stream by its first
// bytes and drawing the preview of a whole picture; damaged and truncated files are refused
// with the preview's pixels as they were.

#include "host/core/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/db/MemoryXferBytes.h"
#include "host/db/StreamUtil.h"
#include "host/doc/testsupport/TestImages.h"
#include "host/session/IServiceProvider.h"
#include "host/session/IServiceRegistry.h"
#include "host/session/Session.h"
#include "host/ui/IImportPreview.h"
#include "host/ui/ImageImport.h"
#include "host/ui/UIClasses.h"
#include "tests/indesign/uiCode/PngBomb.h"
#include "tests/support/AllocationWatch.h"

#include <gtest/gtest.h>

#include <cstdio>  // before the JPEG library's header, which uses FILE
#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace importprovidertest {
namespace {
namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A JPEG of one colour, written a row at a time: a large picture without its pixels in memory.
// With restarts, the coding starts afresh at each row of blocks.
std::string PlainJPEG(uint32_t width, uint32_t height, bool restartEachRow = false) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    if (restartEachRow) info.restart_in_rows = 1;
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(std::size_t{width} * 3, 0x80);
    while (info.next_scanline < height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

// A JPEG of one colour too large to code in a test's time: a picture of two rows of blocks
// (16 pixels each), restarted at each, has the same coded bytes in both rows, so the large one
// is its header, its height changed, and those bytes once per row, each row but the last
// followed by its restart marker. Empty when the picture is not laid out so.
std::string LargePlainJPEG(uint32_t width, uint32_t height) {
    const std::string strip = PlainJPEG(width, 32, true);
    const auto byteAt = [&strip](std::size_t at) { return static_cast<uint8_t>(strip[at]); };
    // The markers up to the start of the scan, each with its length after it.
    std::size_t at = 2;
    std::size_t heightAt = 0;
    while (at + 4 <= strip.size() && byteAt(at) == 0xFF && byteAt(at + 1) != 0xDA) {
        if (byteAt(at + 1) == 0xC0) heightAt = at + 5;
        at += 2 + ((std::size_t{byteAt(at + 2)} << 8) | byteAt(at + 3));
    }
    if (heightAt == 0 || at + 4 > strip.size() || byteAt(at) != 0xFF) return {};
    const std::size_t scan = at + 2 + ((std::size_t{byteAt(at + 2)} << 8) | byteAt(at + 3));
    const std::size_t restart = strip.find("\xFF\xD0", scan);
    if (restart == std::string::npos) return {};
    const std::string row = strip.substr(scan, restart - scan);
    if (strip.compare(restart + 2, std::string::npos, row + "\xFF\xD9") != 0) return {};

    std::string bytes = strip.substr(0, scan);
    bytes[heightAt] = static_cast<char>(height >> 8);
    bytes[heightAt + 1] = static_cast<char>(height & 0xFF);
    const uint32_t rows = (height + 15) / 16;
    bytes.reserve(bytes.size() + rows * (row.size() + 2));
    for (uint32_t r = 0; r < rows; ++r) {
        bytes += row;
        if (r + 1 < rows) bytes += {'\xFF', static_cast<char>(0xD0 + r % 8)};
    }
    return bytes + "\xFF\xD9";
}

class ImportProviders : public ::testing::Test {
protected:
    ImportProviders() : folder(fs::temp_directory_path() / ("karn-import-providers-" + std::to_string(::getpid()))) {
        fs::create_directories(folder);
        RegisterUIClasses(session.GetObjectModel());
    }
    ~ImportProviders() override { fs::remove_all(folder); }
    void SetUp() override {
        ASSERT_TRUE(docfixture::WritePNG((folder / "p.png").string(), 30, 10));
        ASSERT_TRUE(docfixture::WriteJPEG((folder / "p.jpg").string(), 30, 10));
        png = Bytes(folder / "p.png");
        jpeg = Bytes(folder / "p.jpg");
    }
    // The providers of the import service, in the registry's order.
    std::vector<InterfacePtr<IServiceProvider>> Providers() {
        std::vector<InterfacePtr<IServiceProvider>> found;
        InterfacePtr<IServiceRegistry> registry(Session::CurrentISession(), IID_ISERVICEREGISTRY);
        for (int32_t i = 0; registry && i < registry->GetServiceProviderCount(kImportProviderService); ++i)
            found.emplace_back(registry->QueryNthServiceProvider(kImportProviderService, i));
        return found;
    }
    // Each provider's answer for the bytes and, where it answers fully, whether it drew them
    // (into pixels that start at 0x5A and must stay so when refused).
    std::vector<std::string> Answers(const std::string& bytes) {
        std::vector<std::string> answers;
        for (const auto& provider : Providers()) {
            MemoryXferBytes memory(std::vector<uint8_t>(bytes.begin(), bytes.end()));
            InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(&memory));
            InterfacePtr<IImportProvider> importer(provider.get(), IID_IIMPORTPROVIDER);
            InterfacePtr<IImportPreview> preview(provider.get(), IID_IIMPORTPREVIEW);
            if (!stream || !importer || !preview) {
                answers.push_back("missing");
                continue;
            }
            const int32_t ability = importer->CanImportThisStream(stream);
            if (ability != IImportProvider::kFullImport) {
                answers.push_back(std::to_string(ability));
                continue;
            }
            stream->Seek(0, kSeekFromStart);
            std::vector<uint8_t> pixels(12 * 12 * 3, 0x5A);
            const bool drawn = preview->DrawPreview(stream, pixels.data(), 12, 12);
            const bool untouched = std::all_of(pixels.begin(), pixels.end(), [](uint8_t v) { return v == 0x5A; });
            answers.push_back(drawn ? (untouched ? "drawn nothing" : "drawn") : (untouched ? "refused" : "refused, changed"));
        }
        return answers;
    }

    fs::path folder;
    Session session;
    std::string png, jpeg;
};

}  // namespace

TEST_F(ImportProviders, ThePNGAndJPEGProvidersAreFoundInOrderWithTheirPreviews) {
    ASSERT_EQ(Providers().size(), 2u);
    EXPECT_EQ(Answers(png), (std::vector<std::string>{"drawn", "0"}));
    EXPECT_EQ(Answers(jpeg), (std::vector<std::string>{"0", "drawn"}));

    // 30 x 10 fitted into 12 x 12: 12 x 4 in the middle rows, the rest as the pixels were.
    InterfacePtr<IImportPreview> preview(Providers()[0].get(), IID_IIMPORTPREVIEW);
    ASSERT_TRUE(preview);
    MemoryXferBytes memory(std::vector<uint8_t>(png.begin(), png.end()));
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(&memory));
    std::vector<uint8_t> pixels(12 * 12 * 3, 0x5A);
    ASSERT_TRUE(preview->DrawPreview(stream, pixels.data(), 12, 12));
    EXPECT_EQ(pixels[(0 * 12 + 6) * 3], 0x5A) << "above the picture";
    EXPECT_EQ(pixels[(11 * 12 + 6) * 3], 0x5A) << "below the picture";
}

TEST_F(ImportProviders, DamagedAndTruncatedPicturesAreRefusedWithThePreviewUntouched) {
    std::string badCRC = png;
    badCRC[29] = static_cast<char>(badCRC[29] ^ 0x40);  // inside the header chunk: its checksum fails
    struct Case {
        std::string name, bytes;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"empty", "", {"0", "0"}},
        {"GIF", "GIF89a\x01\x00\x01\x00", {"0", "0"}},
        {"PNG signature only", png.substr(0, 8), {"refused", "0"}},
        {"PNG cut in two", png.substr(0, png.size() / 2), {"refused", "0"}},
        {"PNG without its end", png.substr(0, png.size() - 12), {"refused", "0"}},
        {"PNG header damaged", badCRC, {"refused", "0"}},
        {"PNG signature cut", png.substr(0, 5), {"0", "0"}},
        {"JPEG cut", jpeg.substr(0, 40), {"0", "refused"}},
        {"JPEG start only", std::string("\xFF\xD8\xFF", 3), {"0", "refused"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Answers(c.bytes), c.expected);
    }
}

TEST_F(ImportProviders, AFileStreamIsReadFromWhereItStands) {
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamRead(IDFile((folder / "p.jpg").string())));
    ASSERT_TRUE(stream);
    const std::vector<InterfacePtr<IServiceProvider>> providers = Providers();
    ASSERT_EQ(providers.size(), 2u);
    InterfacePtr<IImportProvider> pngReader(providers[0].get(), IID_IIMPORTPROVIDER);
    InterfacePtr<IImportProvider> jpegReader(providers[1].get(), IID_IIMPORTPROVIDER);
    ASSERT_TRUE(pngReader && jpegReader);
    EXPECT_EQ(pngReader->CanImportThisStream(stream), IImportProvider::kCannotImport);
    EXPECT_EQ(jpegReader->CanImportThisStream(stream), IImportProvider::kCannotImport)
        << "the PNG provider's look moved the stream on";
    stream->Seek(0, kSeekFromStart);
    EXPECT_EQ(jpegReader->CanImportThisStream(stream), IImportProvider::kFullImport);
}

// A preview fills a small box, so no picture is decoded past ImageImport::kMaxDecodedPixels:
// a PNG bomb (16384 x 16384 declared by a file of a few hundred kilobytes) is refused from its
// header without its picture being allocated, a PNG of exactly the cap is drawn, and a JPEG
// of 6000 x 6000 is drawn from half its size, decoded so while it is read (whole, its surface
// would be 144 MB); one that a half does not bring under the cap from a quarter, and one that
// a quarter does not from an eighth, each at the largest of those scales that fits.
TEST_F(ImportProviders, APreviewIsDecodedWithinThePixelCapAndAPNGBombIsRefusedUndecoded) {
    const auto text = [](const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
    constexpr std::size_t kSurface = ImageImport::kMaxDecodedPixels * 4;
    // The 32-bit surface a picture of the size is decoded to.
    const auto surface = [](std::size_t width, std::size_t height) { return width * height * 4; };
    const std::string quarter = LargePlainJPEG(8200, 8200);
    const std::string eighth = LargePlainJPEG(16400, 16400);
    ASSERT_FALSE(quarter.empty());
    ASSERT_FALSE(eighth.empty());
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> answers;
        std::size_t largestBlockBelow;
        std::size_t largestBlockFrom = 0;
    } cases[] = {
        {"PNG bomb", text(uitest::PngBomb(16384, 16384)), {"refused", "0"}, std::size_t{4} << 20},
        {"PNG past the cap by a row", text(uitest::PngBomb(4096, 4097)), {"refused", "0"}, std::size_t{4} << 20},
        {"PNG at the cap", text(uitest::PngBomb(4096, 4096)), {"drawn", "0"}, kSurface + (std::size_t{1} << 20)},
        {"JPEG past the cap", PlainJPEG(6000, 6000), {"0", "drawn"}, kSurface, surface(3000, 3000)},
        // A half is 4100 x 4100, just past the cap.
        {"JPEG past the cap at a half", quarter, {"0", "drawn"}, kSurface, surface(2050, 2050)},
        // A quarter is 4100 x 4100.
        {"JPEG past the cap at a quarter", eighth, {"0", "drawn"}, kSurface, surface(2050, 2050)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::AllocationWatch watch;
        EXPECT_EQ(Answers(c.bytes), c.answers);
        if (!testsupport::AllocationWatch::available()) continue;
        EXPECT_LT(watch.largestBlock(), c.largestBlockBelow);
        EXPECT_GE(watch.largestBlock(), c.largestBlockFrom) << "decoded at the largest scale that fits";
    }
}

}  // namespace importprovidertest
