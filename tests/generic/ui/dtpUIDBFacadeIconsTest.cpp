// The facade's icons as pictures: every built-in icon the plug-in brings is a complete image of
// its listed format, size and colour table that decodes (GIF) or draws (PNG) to something other
// than its background; "noimage.gif" comes through the facade; and every user type of the
// sample catalogue gives an icon that shows, without a report of a missing standard icon.

#include "generic/ui/dtpKARNIconUtils.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/ui/IconImage.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace dtpuidbfacadeiconstest {
namespace {

using uitest::SampleServer;
using uitest::UIPlugInFixture;

const RGBColor kWhite{255, 255, 255};
// Differs from kWhite on purpose: loadGIF gets white for the normal array and this colour for the
// selected one, so a pixel that is white in the first and this colour in the second marks a
// transparent spot.
const RGBColor kSelected{56, 117, 215};

// The view borrows the vector's memory, so it holds only while the vector lives and keeps its
// buffer. The length is taken from size(), so zero bytes within a picture don't cut it short.
std::string_view textOf(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool isGif(const std::vector<std::uint8_t>& bytes) { return textOf(bytes).starts_with("GIF89a"); }

// How many pixels of the decoded GIF differ from the background, in the normal array; and
// whether the transparent pixels took each array's own background.
struct GifLook {
    int drawn = 0;
    int transparent = 0;
};

// Call it only after loadGIF has filled both arrays with kWhite and kSelected as backgrounds.
// Pixels are three bytes each with no padding between rows, so one running index covers the
// picture. A red pixel counts as drawn, one that is white here and kSelected there as transparent,
// and a pixel that is white in both arrays counts as neither.
GifLook look(const dtpKARNIconUtils::dtpKARNUIData& icon) {
    GifLook seen;
    for (std::size_t at = 0; at < std::size_t{icon.width} * icon.height * 3; at += 3) {
        const bool white = icon.normalPixels[at] == 255 && icon.normalPixels[at + 1] == 255 &&
                           icon.normalPixels[at + 2] == 255;
        const bool selected = icon.selectedPixels[at] == kSelected.red &&
                              icon.selectedPixels[at + 1] == kSelected.green &&
                              icon.selectedPixels[at + 2] == kSelected.blue;
        if (!white) ++seen.drawn;
        if (white && selected) ++seen.transparent;
    }
    return seen;
}

// Size, opaque and clear pixels of a PNG as the host draws it; width 0 when it is unreadable.
struct PngLook {
    int width = 0;
    int height = 0;
    int opaque = 0;
    int clear = 0;
};

// The surface from Decode is released here, so an early return added between the two would leak
// it. Half-transparent pixels count as neither opaque nor clear, so the two counts need not add up
// to width times height.
PngLook look(std::string_view bytes) {
    PngLook seen;
    cairo_surface_t* image = IconImage::Decode(bytes);
    if (image == nullptr) return seen;
    // Cairo asks for a flush before the pixel memory is read directly.
    cairo_surface_flush(image);
    seen.width = cairo_image_surface_get_width(image);
    seen.height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    for (int y = 0; y < seen.height; ++y) {
        for (int x = 0; x < seen.width; ++x) {
            // Cairo keeps a 32-bit pixel as one word in the machine's byte order, with alpha in
            // the top byte. Copying the word and shifting by 24 therefore works on either byte
            // order, and memcpy avoids an unaligned or aliased read. Rows are stepped by stride,
            // which can be larger than width * 4.
            std::uint32_t pixel;
            std::memcpy(&pixel, data + y * stride + x * 4, 4);
            const std::uint32_t alpha = pixel >> 24;
            if (alpha == 255) ++seen.opaque;
            if (alpha == 0) ++seen.clear;
        }
    }
    cairo_surface_destroy(image);
    return seen;
}

struct BuiltIn {
    const wchar_t* name;
    int width;
    int height;
    int colours;  // entries of the global colour table; 0 for PNG
    bool interlaced;
};

// The list the facade registers, in its order.
const BuiltIn kBuiltIns[] = {
    {L"Adaptor.gif", 16, 16, 256, false},        {L"MissingImage.gif", 20, 20, 4, true},
    {L"folderc.gif", 16, 13, 8, true},           {L"noimage.gif", 50, 50, 16, false},
    {L"MissingIcon.gif", 20, 20, 4, true},       {L"FlatPlannerPage.gif", 16, 16, 256, false},
    {L"Asset.gif", 16, 16, 256, false},          {L"Attribute.gif", 16, 16, 256, false},
    {L"AttributeGroup.gif", 16, 16, 256, false}, {L"Classification.gif", 16, 16, 256, false},
    {L"EntityNode.png", 16, 16, 0, false},       {L"PlannedPage.gif", 16, 16, 256, false},
    {L"Product.gif", 16, 16, 256, false},        {L"ProductFamily.gif", 16, 16, 256, false},
    {L"Publication.gif", 16, 16, 256, false},    {L"PublicationDocument.gif", 16, 16, 256, false},
    {L"PublicationGroup.gif", 16, 16, 256, false}, {L"PublicationSection.gif", 16, 16, 256, false},
    {L"ReferenceType.gif", 16, 16, 256, false},  {L"TableTypes.gif", 16, 16, 256, false},
    {L"TableTypesGroup.gif", 16, 16, 256, false}, {L"Version.gif", 16, 16, 256, false},
    {L"TermsList.gif", 16, 16, 256, false},      {L"PageTemplate.gif", 16, 16, 256, false},
    {L"ProductTemplate.png", 16, 16, 0, false},  {L"PublicationTemplate.png", 16, 16, 0, false},
    {L"ProductReference.gif", 16, 16, 128, false}, {L"AssetReference.gif", 16, 16, 128, false},
    {L"ClassificationReference.gif", 16, 16, 128, false}, {L"EntityReference.gif", 16, 16, 8, false},
};

// Cuts each wide character down to one char, so it is right for ASCII only. The results serve as
// labels in failure messages, not as lookup keys.
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

class Icons : public UIPlugInFixture {};

// Adds a running server to the fixture. The tests check sample.server before they call login(),
// which needs the server's address.
class SampleIcons : public UIPlugInFixture {
protected:
    bool login() {
        return dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"",
                                                 "");
    }
    SampleServer sample;
};

}  // namespace

TEST_F(Icons, EachBuiltInIsAPictureOfItsListedFormAndSize) {
    // Pins the length of the table. A built-in added to it or removed from it must be matched here
    // and in the count of 30 that the facade's own cache test expects.
    ASSERT_EQ(std::size(kBuiltIns), 30u);
    for (const BuiltIn& builtIn : kBuiltIns) {
        const std::string name = narrow(builtIn.name);
        dtpKARNIconUtils::dtpKARNUIData* data = dtpKARNIconUtils::getIconData(builtIn.name);
        ASSERT_TRUE(data) << name;
        const std::vector<std::uint8_t>& bytes = data->fileBytes;
        // No colour table means PNG. The size check keeps the header reads in bounds: 8 bytes of
        // signature, 4 of length, 4 of chunk type and 4 each for width and height put the bit
        // depth at byte 24 and the colour type at byte 25.
        if (builtIn.colours == 0) {
            ASSERT_GT(bytes.size(), 26u) << name;
            EXPECT_TRUE(textOf(bytes).starts_with("\x89PNG\r\n\x1a\n")) << name;
            EXPECT_EQ(bytes[24], 8) << name << ": 8 bits";
            EXPECT_EQ(bytes[25], 6) << name << ": RGBA";
            const PngLook seen = look(textOf(bytes));
            EXPECT_EQ(seen.width, builtIn.width) << name;
            EXPECT_EQ(seen.height, builtIn.height) << name;
            EXPECT_GT(seen.opaque, 0) << name << " draws nothing";
            EXPECT_GT(seen.clear, 0) << name << " has no clear ground";
            continue;
        }
        // A GIF starts with a 6-byte signature and a 7-byte screen descriptor, 13 bytes in all.
        // Byte 10 holds the flags: the top bit announces a global colour table and the low three
        // bits give its size.
        ASSERT_GT(bytes.size(), 13u) << name;
        EXPECT_TRUE(isGif(bytes)) << name;
        EXPECT_EQ(bytes[10] & 0x80, 0x80) << name << ": a global colour table";
        // The size field n stands for 2 << n entries: 1 gives 4, 3 gives 16 and 7 gives 256.
        EXPECT_EQ(2 << (bytes[10] & 7), builtIn.colours) << name;
        dtpKARNIconUtils::dtpKARNUIData* icon = nullptr;
        ASSERT_TRUE(dtpKARNIconUtils::loadGIF(builtIn.name, 0, 0, kWhite, kSelected, icon)) << name;
        // loadGIF hands back the same object that getIconData gave, with its pixel arrays filled,
        // rather than a second copy.
        ASSERT_EQ(icon, data);
        EXPECT_EQ(icon->width, static_cast<std::uint32_t>(builtIn.width)) << name;
        EXPECT_EQ(icon->height, static_cast<std::uint32_t>(builtIn.height)) << name;
        const GifLook seen = look(*icon);
        EXPECT_GT(seen.drawn, 0) << name << " draws nothing";
        EXPECT_GT(seen.transparent, 0) << name << " has no transparent ground";
        // The image descriptor follows the colour table and the graphic control extension.
        const std::size_t descriptor = 13 + 3 * static_cast<std::size_t>(builtIn.colours) + 8;
        // With 256 colours the descriptor lies at 13 + 768 + 8 = 789, and its flags nine bytes on
        // at 798, where bit 0x40 means interlaced. The sum holds only if a graphic control
        // extension, 8 bytes long, is the one block between colour table and image; the check for
        // the 0x2C marker catches another layout before the flags are read.
        ASSERT_GT(bytes.size(), descriptor + 9) << name;
        ASSERT_EQ(bytes[descriptor], 0x2C) << name;
        EXPECT_EQ((bytes[descriptor + 9] & 0x40) != 0, builtIn.interlaced) << name;
    }
    EXPECT_TRUE(alerts().empty());
}

TEST_F(Icons, TheNoImagePictureComesThroughTheFacade) {
    dtpKARNIconUtils::dtpKARNUIData* icon = nullptr;
    // Only one background is passed, unlike loadGIF, which takes one for each array.
    ASSERT_TRUE(dtpKARNIconUtils::getNoImageGIF(kSelected, icon));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon, dtpKARNIconUtils::getIconData(L"noimage.gif"));
    // Fatal checks, because the fixed ranges and indexes below read 50 * 50 * 3 = 7500 bytes from
    // each array.
    ASSERT_EQ(icon->width, 50u);
    ASSERT_EQ(icon->height, 50u);
    // One background for both: the two arrays are the same picture.
    EXPECT_EQ(std::vector<std::uint8_t>(icon->normalPixels.get(), icon->normalPixels.get() + 50 * 50 * 3),
              std::vector<std::uint8_t>(icon->selectedPixels.get(), icon->selectedPixels.get() + 50 * 50 * 3));
    // The centre lies on the red cross, a corner of the ground is the background.
    const std::size_t centre = (25 * 50 + 25) * 3;
    // Row 25, column 25 starts at byte 3825. A high red value beside a low green one is enough, so
    // the exact shade may vary.
    EXPECT_GT(icon->normalPixels[centre], 140);
    EXPECT_LT(icon->normalPixels[centre + 1], 40);
    const std::size_t ground = (10 * 50 + 25) * 3;
    // Row 10, column 25 starts at byte 1575 and lies outside the cross, so it shows the background
    // passed in.
    EXPECT_EQ(icon->normalPixels[ground], kSelected.red);
    EXPECT_EQ(icon->normalPixels[ground + 2], kSelected.blue);
}

TEST_F(SampleIcons, EveryUserTypeOfTheSampleShowsAnIcon) {
    ASSERT_TRUE(sample.server);
    // The ids are copied out as wide strings during the read, so the loop below works on its own
    // list and not on the catalogue.
    std::vector<std::wstring> types;
    sample.server->state().catalogue.read([&](const karnsim::Catalogue& catalogue) {
        for (const karnsim::UserType& type : catalogue.userTypes)
            types.push_back(dtpKARNStringUtils::fromUTF8(type.id));
        return 0;
    });
    // Without a lower bound an empty catalogue would let the loop pass without testing anything.
    ASSERT_GE(types.size(), 10u);
    ASSERT_TRUE(login());
    // A fatal check inside the lambda leaves only the lambda. The loop then stops at that type,
    // but the log and alert checks after it still run.
    const std::string logged = loggedWhile([&] {
        for (const std::wstring& type : types) {
            const std::string name = narrow(type);
            dtpKARNIconUtils::dtpKARNUIData* data = dtpKARNIconUtils::getIconData(type);
            ASSERT_TRUE(data) << name;
            ASSERT_FALSE(data->fileBytes.empty()) << name;
            // A type's icon may come in either format, so the bytes decide. Whatever isn't GIF89a
            // must decode through IconImage, which otherwise leaves the width at 0.
            if (isGif(data->fileBytes)) {
                dtpKARNIconUtils::dtpKARNUIData* icon = nullptr;
                ASSERT_TRUE(dtpKARNIconUtils::loadGIF(type, 0, 0, kWhite, kSelected, icon)) << name;
                EXPECT_GT(look(*icon).drawn, 0) << name;
            } else {
                const PngLook seen = look(textOf(data->fileBytes));
                EXPECT_GT(seen.width, 0) << name << ": neither a GIF nor a readable PNG";
                EXPECT_GT(seen.opaque, 0) << name;
            }
        }
    });
    EXPECT_EQ(logged.find("Couldn't find standard icon"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("ERR "), std::string::npos) << logged;
    EXPECT_TRUE(alerts().empty());
}

TEST_F(SampleIcons, ATypeTheServerDoesNotKnowIsAskedForAgain) {
    ASSERT_TRUE(sample.server);
    ASSERT_TRUE(login());
    // Looks up a known type first, so that the cache is already filled when its size is noted and
    // the later comparison sees only what the unknown type adds.
    ASSERT_TRUE(dtpKARNIconUtils::getIconData(L"UT-Boot"));
    const std::size_t icons = dtpUIDBFacade::it()->iconCount();
    EXPECT_EQ(dtpKARNIconUtils::getIconData(L"UT-Unknown"), nullptr);
    // Counted after the first miss. The second lookup must add exactly one request, which shows
    // that a miss is not remembered, and the unchanged icon count shows that it leaves no entry
    // behind.
    const std::size_t asked = sample.server->requests().forOperation("getObjectUserTypeIcon").size();
    EXPECT_EQ(dtpKARNIconUtils::getIconData(L"UT-Unknown"), nullptr);
    EXPECT_EQ(sample.server->requests().forOperation("getObjectUserTypeIcon").size(), asked + 1);
    EXPECT_EQ(dtpUIDBFacade::it()->iconCount(), icons);
}

}  // namespace dtpuidbfacadeiconstest
