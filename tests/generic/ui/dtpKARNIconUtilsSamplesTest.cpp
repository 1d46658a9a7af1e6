// The sample catalogue's GIF icons, written by samples/make-sample-images.py with a compressing
// LZW encoder, decode to the pictures that script draws, on both backgrounds: the boot and the
// (interlaced) tent with transparent corners, a dark edge and a light diagonal band, and
// "noimage.gif" with its frame and red cross.

#include "generic/ui/dtpKARNIconUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dtpkarniconutilssamplestest {

namespace {

using Colour = std::array<std::uint8_t, 3>;

const RGBColor kWhite{255, 255, 255};
// Differs from the normal background, so a decoder that mixed up the two pixel arrays would fail
// at each transparent pixel.
const RGBColor kSelected{56, 117, 215};

// Opened as binary so that no byte is changed on reading. A file that can't be opened gives an
// empty vector, which the size check in the test turns into a failure naming the file.
std::vector<std::uint8_t> sampleIcon(const std::string& file) {
    std::ifstream in(std::filesystem::path(KARN_SIM_SAMPLE_CATALOGUE) / "icons" / file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The colour index the sample script gives a 16 x 16 icon's pixel; 0 is transparent.
int iconIndex(int x, int y) {
    // Tested before the edge, since a corner pixel also meets the edge's condition.
    if ((x == 0 || x == 15) && (y == 0 || y == 15)) return 0;
    if (x == 0 || x == 15 || y == 0 || y == 15) return 1;
    // The bands run along lines of equal x + y: two light ones (index 3), then four of index 2.
    // Pixel 3,3 has 6 % 6 = 0 and is light; 2,2 has 4 and is not.
    return (x + y) % 6 < 2 ? 3 : 2;
}

// The frame is two pixels wide and goes first, so it covers the ends of the cross. Its colours
// cycle through 1 to 4: pixel 0,3 gets 1 + 3 = 4. The cross changes colour every five columns, so
// 25,25 gets 5 + 5 = 10. Everything else is 0, transparent.
int noImageIndex(int x, int y) {
    auto frame = [](int v) { return v <= 1 || v >= 48; };
    if (frame(x) || frame(y)) return 1 + (x + y) % 4;
    if (std::abs(x - y) <= 1 || std::abs(x + y - 49) <= 1) return 5 + (x / 5) % 11;
    return 0;
}

Colour colourOf(const RGBColor& c) {
    return {static_cast<std::uint8_t>(c.red), static_cast<std::uint8_t>(c.green), static_cast<std::uint8_t>(c.blue)};
}

// What one icon must decode to: its side length, as each is square, the colours by index, and the
// function that gives the index of a pixel.
struct Sample {
    const char* file;
    int size;
    std::vector<Colour> colours;
    int (*index)(int, int);
};

// Indices 0 to 4 are listed and 5 to 15 are reds rising from 150 to 250 in steps of 10, so the
// largest still fits a byte.
std::vector<Colour> noImageColours() {
    std::vector<Colour> colours = {{255, 255, 255}, {96, 96, 96}, {128, 128, 128}, {160, 160, 160}, {192, 192, 192}};
    for (int i = 0; i < 11; ++i) colours.push_back({static_cast<std::uint8_t>(150 + 10 * i), 20, 20});
    return colours;
}

}  // namespace

TEST(dtpKARNIconUtilsSamplesTest, EachSampleGifDecodesToItsPictureOnBothBackgrounds) {
    const Sample samples[] = {
        {"boot.gif", 16, {{0, 0, 0}, {40, 40, 40}, {100, 70, 40}, {200, 170, 120}}, &iconIndex},
        {"tent.gif", 16, {{0, 0, 0}, {40, 40, 40}, {50, 120, 70}, {230, 230, 200}}, &iconIndex},
        {"noimage.gif", 50, noImageColours(), &noImageIndex},
    };
    dtpKARNIconUtils::dtpKARNUIDataFactory factory;
    for (const Sample& sample : samples) {
        const std::vector<std::uint8_t> bytes = sampleIcon(sample.file);
        // A GIF's signature and screen descriptor alone take 13 bytes, so anything up to that
        // holds no picture.
        ASSERT_GT(bytes.size(), 13u) << sample.file;
        const std::wstring name(sample.file, sample.file + std::string(sample.file).size());
        dtpUIDBFacade::it()->cacheUIData(name, bytes, factory);
        dtpKARNIconUtils::dtpKARNUIData* icon = nullptr;
        ASSERT_TRUE(dtpKARNIconUtils::loadGIF(name, 0, 0, kWhite, kSelected, icon)) << sample.file;
        // Both sizes are asserted before the loop because the offsets below are computed from the
        // expected size and would run past smaller arrays.
        ASSERT_EQ(icon->width, static_cast<std::uint32_t>(sample.size)) << sample.file;
        ASSERT_EQ(icon->height, static_cast<std::uint32_t>(sample.size)) << sample.file;
        int wrong = 0;
        for (int y = 0; y < sample.size; ++y) {
            for (int x = 0; x < sample.size; ++x) {
                const int index = sample.index(x, y);
                // Index 0 is transparent and takes the background of its array, so the first entry
                // of each colour list is never compared.
                const Colour normal = index == 0 ? colourOf(kWhite) : sample.colours[static_cast<std::size_t>(index)];
                const Colour selected = index == 0 ? colourOf(kSelected) : normal;
                // Pixels lie row by row with three bytes each: in a 16 wide icon, pixel 2,1 starts
                // at (16 + 2) * 3 = 54.
                const std::size_t at = (static_cast<std::size_t>(y) * sample.size + x) * 3;
                const Colour gotNormal{icon->normalPixels[at], icon->normalPixels[at + 1], icon->normalPixels[at + 2]};
                const Colour gotSelected{icon->selectedPixels[at], icon->selectedPixels[at + 1],
                                         icon->selectedPixels[at + 2]};
                // The counter rises only on a mismatch, thanks to the short circuit, and only the
                // first three are printed, so a wholly wrong picture doesn't flood the output; the
                // total is checked after the loops.
                if ((gotNormal != normal || gotSelected != selected) && ++wrong <= 3) {
                    ADD_FAILURE() << sample.file << " pixel " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << sample.file;
    }
}

}  // namespace dtpkarniconutilssamplestest
