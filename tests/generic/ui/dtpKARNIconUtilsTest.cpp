// The GIF decoder of the icon utilities: exact pixels on both backgrounds, interlaced rows,
// transparency from the graphic control extension, the colours of the first decode, and damaged
// files that are refused without any read or write outside the decoder's buffers (the sanitizer
// build checks that: each file sits in a heap block of exactly its size).

#include "generic/ui/dtpKARNIconUtils.h"

#include "tests/generic/LoggedOutput.h"
#include "tests/generic/ui/GifTestFile.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace dtpkarniconutilstest {

namespace {

using giftest::Colour;
using giftest::GifFile;
using Bytes = std::vector<std::uint8_t>;

const RGBColor kWhite{255, 255, 255};
const RGBColor kGrey{200, 201, 202};
const Colour kRed{250, 10, 20};
const Colour kGreen{30, 240, 40};
const Colour kBlue{50, 60, 230};
const Colour kCyan{70, 220, 210};

dtpKARNIconUtils::dtpKARNUIDataFactory& factory() {
    static dtpKARNIconUtils::dtpKARNUIDataFactory made;
    return made;
}

// Puts the bytes into the facade's cache under the name, in a block of exactly their size.
void cacheIcon(const std::wstring& name, const Bytes& bytes) {
    dtpUIDBFacade::it()->cacheUIData(name, Bytes(bytes.begin(), bytes.end()), factory());
}

Bytes pixelsOf(const std::uint8_t* data, std::size_t count) { return Bytes(data, data + count); }

Bytes rgb(std::initializer_list<Colour> colours) {
    Bytes out;
    for (const Colour& c : colours) out.insert(out.end(), c.begin(), c.end());
    return out;
}

Colour colourOf(const RGBColor& c) {
    return {static_cast<std::uint8_t>(c.red), static_cast<std::uint8_t>(c.green), static_cast<std::uint8_t>(c.blue)};
}

GifFile twoByTwo() {
    GifFile gif;
    gif.colours = {kRed, kGreen, kBlue, kCyan};
    gif.width = 2;
    gif.height = 2;
    gif.pixels = {0, 1, 2, 3};
    return gif;
}

// Decodes the file under a fresh name; the decoded icon or null.
dtpKARNIconUtils::dtpKARNUIData* decoded(const Bytes& bytes, const RGBColor& normal = kWhite,
                                         const RGBColor& selected = kGrey) {
    static int counter = 0;
    const std::wstring name = L"test-" + std::to_wstring(++counter) + L".gif";
    cacheIcon(name, bytes);
    dtpKARNIconUtils::dtpKARNUIData* icon = nullptr;
    if (!dtpKARNIconUtils::loadGIF(name, 0, 0, normal, selected, icon)) return nullptr;
    return icon;
}

}  // namespace

TEST(dtpKARNIconUtilsTest, ATransparentIndexTakesEachBackgroundAndTheRestTheirColours) {
    GifFile gif = twoByTwo();
    gif.transparent = 1;
    dtpKARNIconUtils::dtpKARNUIData* icon = decoded(gif.bytes());
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->width, 2u);
    ASSERT_EQ(icon->height, 2u);
    EXPECT_EQ(pixelsOf(icon->normalPixels.get(), 12), rgb({kRed, colourOf(kWhite), kBlue, kCyan}));
    EXPECT_EQ(pixelsOf(icon->selectedPixels.get(), 12), rgb({kRed, colourOf(kGrey), kBlue, kCyan}));
}

TEST(dtpKARNIconUtilsTest, OnlyTheLowEightBitsOfABackgroundComponentReachThePixels) {
    GifFile gif = twoByTwo();
    gif.transparent = 0;
    dtpKARNIconUtils::dtpKARNUIData* icon = decoded(gif.bytes(), RGBColor{0x1FF, 0x100, 0x0AB}, kGrey);
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->width * icon->height, 4u);
    EXPECT_EQ(pixelsOf(icon->normalPixels.get(), 3), (Bytes{0xFF, 0x00, 0xAB}));
}

TEST(dtpKARNIconUtilsTest, WithoutTransparencyBothArraysAreTheColourTable) {
    GifFile gif = twoByTwo();
    dtpKARNIconUtils::dtpKARNUIData* icon = decoded(gif.bytes());
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->width * icon->height, 4u);
    const Bytes expected = rgb({kRed, kGreen, kBlue, kCyan});
    EXPECT_EQ(pixelsOf(icon->normalPixels.get(), 12), expected);
    EXPECT_EQ(pixelsOf(icon->selectedPixels.get(), 12), expected);
}

TEST(dtpKARNIconUtilsTest, AControlExtensionWithoutTheTransparencyBitKeepsTheEarlierIndex) {
    Bytes bytes = [] {
        GifFile gif = twoByTwo();
        gif.transparent = 2;
        return gif.bytes();
    }();
    // A second control extension, transparency bit clear, naming index 0, just before the image.
    const std::uint8_t second[] = {0x21, 0xF9, 4, 0, 0, 0, 0, 0};
    const auto at = std::find(bytes.begin() + 13 + 12, bytes.end(), std::uint8_t{0x2C});
    bytes.insert(at, std::begin(second), std::end(second));
    dtpKARNIconUtils::dtpKARNUIData* icon = decoded(bytes);
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->width * icon->height, 4u);
    EXPECT_EQ(pixelsOf(icon->normalPixels.get(), 12), rgb({kRed, kGreen, colourOf(kWhite), kCyan}));
}

TEST(dtpKARNIconUtilsTest, InterlacedRowsLandAtTheirRows) {
    GifFile gif;
    gif.minCodeSize = 4;
    for (int entry = 0; entry < 16; ++entry) {
        gif.colours.push_back({static_cast<std::uint8_t>(entry * 10), static_cast<std::uint8_t>(entry), 7});
    }
    gif.width = 2;
    gif.height = 11;
    for (int row = 0; row < gif.height; ++row) {
        gif.pixels.push_back(static_cast<std::uint8_t>(row));
        gif.pixels.push_back(static_cast<std::uint8_t>(row));
    }
    gif.interlaced = true;
    dtpKARNIconUtils::dtpKARNUIData* icon = decoded(gif.bytes());
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->height, 11u);
    ASSERT_EQ(icon->width, 2u);
    for (int row = 0; row < 11; ++row) {
        const std::uint8_t* pixel = icon->normalPixels.get() + row * 2 * 3;
        EXPECT_EQ(pixel[0], row * 10) << "row " << row;
        EXPECT_EQ(pixel[1], row) << "row " << row;
    }
}

TEST(dtpKARNIconUtilsTest, TheSignatureMustBeGIF87aOrGIF89a) {
    struct Case {
        const char* signature;
        bool decodes;
    };
    for (const Case& c : {Case{"GIF87a", true}, Case{"GIF89a", true}, Case{"GIF88a", false}, Case{"gif89a", false}}) {
        GifFile gif = twoByTwo();
        gif.signature = c.signature;
        dtpKARNIconUtils::dtpKARNUIData* icon = decoded(gif.bytes());
        EXPECT_EQ(icon != nullptr, c.decodes) << c.signature;
        if (icon != nullptr) EXPECT_EQ(pixelsOf(icon->normalPixels.get(), 3), rgb({kRed})) << c.signature;
    }
}

TEST(dtpKARNIconUtilsTest, AnIconKeepsTheColoursOfItsFirstDecode) {
    GifFile gif = twoByTwo();
    gif.transparent = 3;
    cacheIcon(L"kept.gif", gif.bytes());
    dtpKARNIconUtils::dtpKARNUIData* first = nullptr;
    ASSERT_TRUE(dtpKARNIconUtils::loadGIF(L"kept.gif", 0, 0, kWhite, kWhite, first));
    dtpKARNIconUtils::dtpKARNUIData* second = nullptr;
    ASSERT_TRUE(dtpKARNIconUtils::loadGIF(L"kept.gif", 0, 0, kGrey, kGrey, second));
    EXPECT_EQ(first, second);
    ASSERT_EQ(second->width * second->height, 4u);
    EXPECT_EQ(pixelsOf(second->normalPixels.get() + 9, 3), rgb({colourOf(kWhite)}));
    EXPECT_EQ(pixelsOf(second->selectedPixels.get() + 9, 3), rgb({colourOf(kWhite)}));
}

TEST(dtpKARNIconUtilsTest, NoImageUsesOneBackgroundForBothArrays) {
    GifFile gif = twoByTwo();
    gif.transparent = 0;
    cacheIcon(L"noimage.gif", gif.bytes());
    dtpKARNIconUtils::dtpKARNUIData* icon = nullptr;
    ASSERT_TRUE(dtpKARNIconUtils::getNoImageGIF(kGrey, icon));
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->width * icon->height, 4u);
    EXPECT_EQ(pixelsOf(icon->normalPixels.get(), 3), rgb({colourOf(kGrey)}));
    EXPECT_EQ(pixelsOf(icon->selectedPixels.get(), 3), rgb({colourOf(kGrey)}));
}

// The facade asks the logic plug-in whether it is connected before it looks for a name it does
// not know: both plug-ins are there, not logged in.
class dtpKARNIconUtilsWithPlugIns : public uitest::UIPlugInFixture {};

TEST_F(dtpKARNIconUtilsWithPlugIns, AnUnknownNameOrAnEmptyFileIsRefusedWithoutAReport) {
    cacheIcon(L"empty.gif", {});
    const std::string log = loggedWhile([] {
        dtpKARNIconUtils::dtpKARNUIData* icon = nullptr;
        EXPECT_FALSE(dtpKARNIconUtils::loadGIF(L"unknown.gif", 0, 0, kWhite, kGrey, icon));
        EXPECT_FALSE(dtpKARNIconUtils::loadGIF(L"empty.gif", 0, 0, kWhite, kGrey, icon));
        EXPECT_EQ(icon, nullptr);
    });
    EXPECT_EQ(log, "");
}

TEST(dtpKARNIconUtilsTest, AllocateBuffersKeepsArraysOfTheSameSizeAndRefusesHugeOnes) {
    dtpKARNIconUtils::dtpKARNUIData icon(Bytes{1});
    ASSERT_TRUE(dtpKARNIconUtils::allocateBuffers(&icon, 3, 2));
    const std::uint8_t* kept = icon.normalPixels.get();
    ASSERT_TRUE(dtpKARNIconUtils::allocateBuffers(&icon, 3, 2));
    EXPECT_EQ(icon.normalPixels.get(), kept);
    ASSERT_TRUE(dtpKARNIconUtils::allocateBuffers(&icon, 4, 4));
    EXPECT_EQ(icon.width, 4u);
    EXPECT_EQ(icon.height, 4u);
    EXPECT_FALSE(dtpKARNIconUtils::allocateBuffers(&icon, 0xFFFFFFFFu, 0xFFFFFFFFu));
    EXPECT_EQ(icon.normalPixels, nullptr);
    EXPECT_EQ(icon.selectedPixels, nullptr);
    EXPECT_EQ(icon.width * icon.height, 0u);
}

TEST(dtpKARNIconUtilsTest, PixelDataThatEndsEarlyStillDecodesTheRowsItHas) {
    GifFile gif = twoByTwo();
    gif.codes = giftest::literalCodes(2, {0, 1});  // one row, then the end code
    const std::string log = loggedWhile([&] {
        dtpKARNIconUtils::dtpKARNUIData* icon = decoded(gif.bytes());
        ASSERT_NE(icon, nullptr);
        ASSERT_EQ(icon->width * icon->height, 4u);
        EXPECT_EQ(pixelsOf(icon->normalPixels.get(), 12), rgb({kRed, kGreen, colourOf(kWhite), colourOf(kWhite)}));
    });
    EXPECT_EQ(log, "");
}

TEST(dtpKARNIconUtilsTest, AFrameLargerThanTheLogicalScreenDecodesIntoItsOwnSize) {
    GifFile gif = twoByTwo();
    gif.screenWidth = 1;
    gif.screenHeight = 1;
    dtpKARNIconUtils::dtpKARNUIData* icon = decoded(gif.bytes());
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->width, 2u);
    ASSERT_EQ(icon->height, 2u);
    EXPECT_EQ(pixelsOf(icon->normalPixels.get(), 12), rgb({kRed, kGreen, kBlue, kCyan}));
}

TEST(dtpKARNIconUtilsTest, DamagedFilesAreRefusedAndLeaveTheIconUndecoded) {
    const Bytes whole = twoByTwo().bytes();
    const std::size_t imageAt = 13 + 12;  // after the header and four colours
    auto cut = [&](std::size_t length) { return Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)); };
    auto withCodeSize = [](int size) {
        GifFile gif = twoByTwo();
        gif.minCodeSize = size;
        gif.codes = std::vector<std::pair<int, int>>{{0, 8}};
        return gif.bytes();
    };
    auto withCodes = [](std::vector<std::pair<int, int>> codes) {
        GifFile gif = twoByTwo();
        gif.height = 8;
        gif.codes = std::move(codes);
        return gif.bytes();
    };
    auto huge = [] {
        GifFile gif = twoByTwo();
        gif.width = 0xFFFF;
        gif.height = 0xFFFF;
        gif.codes = std::vector<std::pair<int, int>>{{4, 3}, {5, 3}};
        return gif.bytes();
    };
    auto trailerFirst = [&] {
        Bytes bytes = cut(imageAt);
        bytes.push_back(0x3B);
        bytes.push_back(0x3B);
        return bytes;
    };
    auto extensionCutShort = [&] {
        Bytes bytes = cut(imageAt);
        const std::uint8_t comment[] = {0x21, 0xFE, 200, 'a', 'b'};
        bytes.insert(bytes.end(), std::begin(comment), std::end(comment));
        return bytes;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        const char* report;  // a text the log must hold, or null for none
    };
    const Case cases[] = {
        {"Empty", {}, nullptr},
        {"SignatureOnly", cut(6), nullptr},
        {"ScreenDescriptorCut", cut(12), nullptr},
        {"ScreenDescriptorWithoutMore", cut(13), nullptr},
        {"ColourTableCut", cut(13 + 7), nullptr},
        {"ColourTableWithoutMore", cut(imageAt), nullptr},
        {"ImageDescriptorCut", cut(imageAt + 6), nullptr},
        {"ImageDescriptorWithoutMore", cut(imageAt + 10), nullptr},
        {"TrailerBeforeAnyImage", trailerFirst(), nullptr},
        {"ExtensionCutShort", extensionCutShort(), "error in reading DataBlock"},
        {"CodeSizeTwelve", withCodeSize(12), nullptr},
        {"CodeSizeThirteen", withCodeSize(13), nullptr},
        {"CodeSize255", withCodeSize(255), nullptr},
        {"CodeSizeZero", withCodeSize(0), nullptr},
        // A code past the table's next entry, then one whose entry names itself as its prefix.
        {"CodePastTheTableMakesACycle", withCodes({{4, 3}, {0, 3}, {7, 3}, {6, 3}, {7, 4}, {5, 4}}),
         "circular table entry BIG ERROR"},
        // Two entries that name each other as prefixes: the expansion would never end.
        {"TwoEntriesMakeACycle",
         withCodes({{4, 3}, {0, 3}, {0, 3}, {0, 3}, {0, 4}, {11, 4}, {10, 4}, {0, 4}, {10, 4}, {5, 4}}),
         "circular table entry BIG ERROR"},
        {"FirstCodeNamesNoRoot", withCodes({{4, 3}, {6, 3}, {5, 3}}), nullptr},
        {"FrameTooLargeForAnIcon", huge(), nullptr},
    };
    for (const Case& c : cases) {
        static int counter = 0;
        const std::wstring name = L"damaged-" + std::to_wstring(++counter) + L".gif";
        cacheIcon(name, c.bytes);
        dtpKARNIconUtils::dtpKARNUIData* icon = nullptr;
        const std::string log = loggedWhile([&] {
            EXPECT_FALSE(dtpKARNIconUtils::loadGIF(name, 0, 0, kWhite, kGrey, icon)) << c.name;
        });
        EXPECT_EQ(icon, nullptr) << c.name;
        dtpKARNIconUtils::dtpKARNUIData* cached = dtpKARNIconUtils::getIconData(name);
        ASSERT_NE(cached, nullptr) << c.name;
        EXPECT_EQ(cached->normalPixels, nullptr) << c.name;
        EXPECT_EQ(cached->selectedPixels, nullptr) << c.name;
        if (c.report != nullptr) EXPECT_NE(log.find(c.report), std::string::npos) << c.name << "\n" << log;
        // Asked again, it is refused again rather than handed out half decoded.
        EXPECT_FALSE(dtpKARNIconUtils::loadGIF(name, 0, 0, kWhite, kGrey, icon)) << c.name;
    }
}

TEST(dtpKARNIconUtilsTest, PixelDataCutShortReportsOnceAndEnds) {
    GifFile gif = twoByTwo();
    Bytes bytes = gif.bytes();
    // Drop the pixel data's zero-length sub-block and the trailer, and claim more data than is left.
    bytes.resize(bytes.size() - 2);
    bytes[13 + 12 + 10 + 1] = 200;
    const std::string log = loggedWhile([&] {
        dtpKARNIconUtils::dtpKARNUIData* icon = decoded(bytes);
        EXPECT_NE(icon, nullptr);
    });
    std::size_t reports = 0;
    for (std::size_t at = log.find("error in"); at != std::string::npos; at = log.find("error in", at + 1)) ++reports;
    EXPECT_EQ(reports, 1u) << log;
}

}  // namespace dtpkarniconutilstest

namespace dtpkarniconutilstest {
namespace {

// A JPEG start, the segments given, and a scan header: enough for a reader to take its frame.
Bytes jpegHeader(std::initializer_list<Bytes> segments) {
    Bytes out{0xFF, 0xD8};
    for (const Bytes& segment : segments) out.insert(out.end(), segment.begin(), segment.end());
    const Bytes scan{0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00};
    out.insert(out.end(), scan.begin(), scan.end());
    return out;
}

// A baseline frame of the size, one component.
Bytes frame(std::uint16_t width, std::uint16_t height) {
    return {0xFF, 0xC0, 0x00, 0x0B, 0x08,
            static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height),
            static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width), 0x01, 0x01, 0x11, 0x00};
}

struct HeaderCase {
    const char* name;
    Bytes bytes;
    bool sized;
    std::uint32_t width;
    std::uint32_t height;
};

// The size check reads a JPEG header as the JPEG reader does, or refuses it: the reader takes
// "FF 00" for a stuffed zero and looks on for the next marker, so a check that took it for a
// segment with a length could skip the frame the reader decodes and size a small one after it.
TEST(dtpKARNIconUtilsTest, TheSizeCheckFindsTheFrameTheJPEGReaderDecodesOrRefusesTheHeader) {
    const Bytes hiddenFrame = [] {
        // Read as segments: "FF 00" with length 6 lands on the 16 x 16 frame. The reader drops
        // "FF 00", skips "00 06", and an APP1 segment of 17 bytes carries it past that frame to
        // the 8192 x 8192 one.
        Bytes b{0xFF, 0x00, 0x00, 0x06, 0xFF, 0xE1, 0x00, 0x11};
        const Bytes small = frame(16, 16);
        b.insert(b.end(), small.begin(), small.end());
        b.insert(b.end(), {0x00, 0x00});
        const Bytes large = frame(8192, 8192);
        b.insert(b.end(), large.begin(), large.end());
        return b;
    }();
    const HeaderCase cases[] = {
        {"a frame first", jpegHeader({frame(32, 16)}), true, 32, 16},
        {"a frame after an application segment", jpegHeader({{0xFF, 0xE0, 0x00, 0x04, 0xAA, 0xBB}, frame(20, 10)}),
         true, 20, 10},
        {"fill bytes before a marker", jpegHeader({{0xFF, 0xFF}, frame(8, 4)}), true, 8, 4},
        {"a frame hidden behind a stuffed zero", jpegHeader({hiddenFrame}), false, 0, 0},
        {"bytes between segments", jpegHeader({{0xFF, 0xE0, 0x00, 0x02, 0x00}, frame(8, 4)}), false, 0, 0},
        {"no frame before the scan", jpegHeader({}), false, 0, 0},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t width = 0, height = 0;
        EXPECT_EQ(dtpKARNIconUtils::pictureSize(c.bytes, width, height), c.sized);
        EXPECT_EQ(dtpKARNIconUtils::withinPixelCap(c.bytes), c.sized);
        if (c.sized) {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        }
    }
}

}  // namespace
}  // namespace dtpkarniconutilstest
