// The asset preview: a readable picture fills the view on the preview background; a file no
// importer reads shows "noimage.gif" centred on the picture background; the preview comes
// back with a readable file.

#include "generic/ui/dtpKARNIconUtils.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/export/ISysFileData.h"
#include "host/session/ISession.h"
#include "host/ui/IInterfaceColors.h"
#include "host/ui/RasterGraphicsPort.h"
#include "host/ui/ViewPicture.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/uiCode/inKARNAssetPreviewCustomView.h"
#include "host/core/FileTime.h"
#include "host/core/FileUtils.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"
#include "tests/support/AllocationWatch.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace inkarnassetpreviewcustomviewtest {
namespace {
namespace fs = std::filesystem;

// Draws a small panel with one preview view into raster ports and judges the result by its pixels.
// A path set on the view's ISysFileData shows its effect at the next draw, after which
// getPreviewedFile names the file shown, or is empty while the no-image picture stands in. The
// fixture puts noimage.gif into the icon cache beforehand, since that picture is taken from there.
// A further test watches memory allocation while unsuitable files are drawn, then turns one of
// them into a picture.
const char* const kPanel =
    "view 7110\n"
    "panel 0 frame 0 0 120 120\n"
    "  customview 0x7eb1 frame 10 10 100 100 interface 0x1F20 0xa7b0d interface 0xE03 0x1F83\n";

std::string Sample(const char* name) { return std::string(KARN_SIM_SAMPLE_CATALOGUE) + "/icons/" + name; }

// Packs red, green and blue into one number, red highest, as the port's pixels are compared.
// Fractions are cut off and not rounded: 1.0, 0.5 and 0.0 give 255, 127 and 0, that is 0xFF7F00.
// Channels must lie between 0 and 1, as a larger one would spill into its neighbour.
uint32_t RGBOf(const RealAGMColor& colour) {
    auto byte = [](double v) { return static_cast<uint32_t>(v * 255); };
    return byte(colour.red) << 16 | byte(colour.green) << 8 | byte(colour.blue);
}

class AssetPreview : public uitest::UIPlugInFixture {
protected:
    AssetPreview() {
        std::string fault;
        // The resource has to be loaded before the next line can ask for panel 7110.
        EXPECT_TRUE(ui().LoadPlugInResources({{"preview.view", kPanel}}, fault)) << fault;
        panel.reset(ui().QueryPanel(7110));
        view.reset(panel->FindWidget(WidgetID(0x7eb1), 9999));
        std::ifstream in(Sample("noimage.gif"), std::ios::binary);
        dtpKARNIconUtils::dtpKARNUIDataFactory factory;
        dtpUIDBFacade::it()->cacheUIData(L"noimage.gif", std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}), factory);
        // The process number keeps test runs going on at the same time from sharing, or removing,
        // each other's file.
        unreadable = fs::temp_directory_path() / ("karn-unreadable-" + std::to_string(::getpid()) + ".jpg");
        // The name promises a JPEG but the content is plain text. The temporary stream closes at
        // the end of the statement, so the text is on disk before a draw looks for it.
        std::ofstream(unreadable) << "no picture in here";
    }
    ~AssetPreview() override {
        fs::remove(unreadable);
        view.reset();
        panel.reset();
        // The facade is shared through it(), so the icon cached by the constructor would otherwise
        // still be there for later tests.
        dtpUIDBFacade::it()->clearIconCache();
    }
    void Show(const std::string& path) {
        InterfacePtr<ISysFileData> file(view, IID_ISYSFILEDATA);
        // An ASSERT in a helper leaves only the helper: the calling test goes on, with the file
        // not set.
        ASSERT_TRUE(file);
        file->Set(IDFile(path));
    }
    RealAGMColor Colour(int32_t index) {
        InterfacePtr<IInterfaceColors> colours(inKARNCompatUtils::getCurrentISession(), IID_IINTERFACECOLORS);
        return colours->GetRealAGMColor(index);
    }

    InterfacePtr<IControlView> panel, view;
    fs::path unreadable;
};

TEST_F(AssetPreview, AnUnreadableFileShowsNoImageAndAReadableOneThePreviewAgain) {
    Show(Sample("product.png"));
    RasterGraphicsPort first(120, 120);
    ViewPicture::Draw(panel, first);
    InterfacePtr<IOwnerDrawnView> drawing(view, IID_IOWNERDRAWNVIEW);
    auto* preview = dynamic_cast<inKARNAssetPreviewCustomView*>(drawing.get());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getPreviewedFile().GetPath(), Sample("product.png"));
    // Kept to compare with the third drawing, which has to bring back the same centre pixel after
    // the no-image picture.
    const uint32_t pictureCentre = first.RGBAt(60, 60);

    Show(unreadable.string());
    RasterGraphicsPort second(120, 120);
    ViewPicture::Draw(panel, second);
    EXPECT_TRUE(preview->getPreviewedFile().IsEmpty()) << "the no-image picture shows";
    // The view begins at 10, 10, so this pixel lies just inside its corner, where the background
    // shows beside a centred icon.
    EXPECT_EQ(second.RGBAt(11, 11), RGBOf(Colour(3))) << "on the picture background";
    dtpKARNIconUtils::dtpKARNUIData* noImage = dtpKARNIconUtils::getIconData(L"noimage.gif");
    ASSERT_NE(noImage, nullptr);
    ASSERT_TRUE(noImage->normalPixels);
    // The view starts at 10 and is 100 wide, so its centre is at 60. An icon 32 wide would start
    // at 60 - 16 = 44, and one 33 wide as well, since the halving drops the remainder. The cast
    // keeps the sum signed, so an icon wider than the view gives a negative start and not a huge
    // one.
    const int32_t left = 10 + 50 - static_cast<int32_t>(noImage->width) / 2;
    const int32_t top = 10 + 50 - static_cast<int32_t>(noImage->height) / 2;
    int mismatches = 0;
    for (uint32_t y = 0; y < noImage->height; ++y)
        for (uint32_t x = 0; x < noImage->width; ++x) {
            // Three bytes per pixel, with rows following each other without padding. In an icon 32
            // wide, the pixel at x 2, y 1 begins at byte (32 + 2) * 3 = 102.
            const uint8_t* p = noImage->normalPixels.get() + (y * noImage->width + x) * 3;
            const uint32_t expected = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
            // Counted and checked once after the loops, so a misplaced icon gives one failure and
            // not one per pixel.
            if (second.RGBAt(left + static_cast<int32_t>(x), top + static_cast<int32_t>(y)) != expected) ++mismatches;
        }
    EXPECT_EQ(mismatches, 0) << "noimage.gif centred";

    Show(Sample("product.png"));
    RasterGraphicsPort third(120, 120);
    ViewPicture::Draw(panel, third);
    EXPECT_EQ(third.RGBAt(60, 60), pictureCentre) << "the preview again";
    EXPECT_EQ(preview->getPreviewedFile().GetPath(), Sample("product.png"));
}


TEST_F(AssetPreview, FilesNoImporterTakesAreTestedThroughAStreamRefusedOnceAndALargerOneLeftUnread) {
    InterfacePtr<IOwnerDrawnView> drawing(view, IID_IOWNERDRAWNVIEW);
    auto* preview = dynamic_cast<inKARNAssetPreviewCustomView*>(drawing.get());
    ASSERT_NE(preview, nullptr);
    const fs::path folder = fs::temp_directory_path() / ("karn-previews-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // Sparse files: only their first bytes are written.
    const struct {
        const char* name;
        std::string head;
        std::uintmax_t size;
    } cases[] = {
        {"foreign.bin", "no picture in here", std::uintmax_t{24} << 20},
        {"huge.png", std::string("\x89PNG\r\n\x1A\n", 8), std::uintmax_t{300} << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / c.name;
        std::ofstream(file, std::ios::binary) << c.head;
        fs::resize_file(file, c.size);
        Show(file.string());
        // Starts after the file has been made, so the blocks it sees belong to the drawing.
        testsupport::AllocationWatch watch;
        // Drawn repeatedly because a refusal must hold for later draws too, with the no-image
        // picture shown each time.
        for (int draw = 0; draw < 3; ++draw) {
            RasterGraphicsPort picture(120, 120);
            ViewPicture::Draw(panel, picture);
            EXPECT_TRUE(preview->getPreviewedFile().IsEmpty()) << "no-image shows";
        }
        // The limit is 1 MiB, far below the smaller file's 24 MiB, so loading either file in one
        // block would exceed it. Where allocations cannot be watched, this check is left out.
        if (testsupport::AllocationWatch::available())
            EXPECT_LT(watch.largestBlock(), std::size_t{1} << 20) << "the file was not read whole";
    }

    // A refused file changed into a picture is tried again.
    const fs::path changed = folder / "foreign.bin";
    // Same path as the file refused in the loop, so a refusal remembered by name alone would still
    // hide the new picture. Overwriting has to be asked for, as copy_file otherwise fails on an
    // existing target.
    fs::copy_file(Sample("product.png"), changed, fs::copy_options::overwrite_existing);
    // Gives the file a time clearly different from that of the refused content, so the change does
    // not depend on how finely the file system records times.
    ASSERT_TRUE(FileUtils::SetModificationTime(IDFile(changed.string()), FileTime{2031, 1, 2, 3, 4, 5}));
    Show(changed.string());
    RasterGraphicsPort picture(120, 120);
    ViewPicture::Draw(panel, picture);
    EXPECT_EQ(preview->getPreviewedFile().GetPath(), changed.string());
    fs::remove_all(folder);
}

}  // namespace
}  // namespace inkarnassetpreviewcustomviewtest
