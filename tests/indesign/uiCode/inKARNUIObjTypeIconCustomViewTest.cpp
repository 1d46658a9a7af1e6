// The object-type icon view drawn into a picture: a GIF icon's decoded pixels on the normal
// or the selected background, a PNG icon from its file, the red diagonal for an icon that
// cannot be shown.

#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/ui/dtpKARNIconUtils.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/session/ISession.h"
#include "host/ui/IInterfaceColors.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "host/ui/RasterGraphicsPort.h"
#include "host/ui/ViewPicture.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUIObjTypeIconCustomView.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/ui/GifTestFile.h"
#include "tests/indesign/uiCode/PngBomb.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"
#include "tests/support/AllocationWatch.h"
#include "tools/karn-sim/FaultInjector.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace inkarnuiobjtypeiconcustomviewtest {
namespace {
namespace fs = std::filesystem;

// Draws panels of icon views into in-memory pictures, then checks pixels, the icon name a view
// ends up with, server requests, alerts and files written. The icon fixtures load a panel from a
// text resource, query it, activate one inKARNObjectIconWidget per icon view and let the views
// find their icons through dtpUIDBFacade, filled with given bytes or from the sample server. The
// facade's icon cache is shared between tests, so these fixtures clear it at the end, after
// letting go of the panel. The order in a test matters: icon data first, then setIconName, then a
// draw, and the checks last. A final, separate test draws a coloured label.
constexpr WidgetID kIcon{0x7ea1};

// A frame is left, top, width and height: the icon view covers 24 by 24 pixels from (10, 10),
// which puts its centre at (22, 22). The pixel checks below are computed from these numbers, and
// 0x7ea1 has to stay equal to kIcon for the widget to find its view.
const char* const kPanel =
    "view 7100\n"
    "panel 0 frame 0 0 40 40\n"
    "  customview 0x7ea1 frame 10 10 24 24 interface 0x1F20 0xa7b0e interface 0x1007 0x1C10\n";

// Reads the whole file as raw bytes. A name that cannot be opened gives an empty vector and no
// failure here, so the test using it fails later, at its own checks.
std::vector<std::uint8_t> SampleIcon(const char* name) {
    std::ifstream in(std::string(KARN_SIM_SAMPLE_CATALOGUE) + "/icons/" + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t RGBOf(const RealAGMColor& colour) {
    auto byte = [](double v) { return static_cast<uint32_t>(v * 255); };
    return byte(colour.red) << 16 | byte(colour.green) << 8 | byte(colour.blue);
}

// One panel with one icon view, ready before the test body runs. Tests put icon data under a name
// with Cache, give that name to the icon and draw the panel.
class IconView : public uitest::UIPlugInFixture {
protected:
    IconView() {
        std::string fault;
        // gtest's ASSERT macros cannot be used in a constructor, so a failed load is recorded and
        // construction goes on.
        EXPECT_TRUE(ui().LoadPlugInResources({{"icon.view", kPanel}}, fault)) << fault;
        panel.reset(ui().QueryPanel(7100));
        icon.activate(IControlViewIPanelControlDataAdaptor(panel));
    }
    ~IconView() override {
        panel.reset();
        dtpUIDBFacade::it()->clearIconCache();
    }
    // Stores the bytes under the icon name directly in the facade, so no server takes part.
    // Storing under a name already in use is how tests swap an icon's data.
    void Cache(const wchar_t* name, std::vector<std::uint8_t> bytes) {
        dtpKARNIconUtils::dtpKARNUIDataFactory factory;
        dtpUIDBFacade::it()->cacheUIData(name, std::move(bytes), factory);
    }
    // Null when the view lacks the interface or is of another class. The InterfacePtr gives up its
    // reference on return, so the plain pointer is good only while the panel keeps the view alive.
    inKARNUIObjTypeIconCustomView* View() {
        InterfacePtr<IOwnerDrawnView> drawing(icon.getControlView(), IID_IOWNERDRAWNVIEW);
        return dynamic_cast<inKARNUIObjTypeIconCustomView*>(drawing.get());
    }
    // The decoded icon's pixels against the picture, at the view's centre.
    void ExpectIconPixels(RasterGraphicsPort& picture, const uint8_t* pixels, uint32_t width, uint32_t height) {
        // The icon is expected centred on (22, 22). A width of 16 gives 22 - 8 = 14; a width of 17
        // also gives 14, since the halving rounds down and the spare column falls on the right.
        const int32_t left = 10 + 12 - static_cast<int32_t>(width) / 2;
        const int32_t top = 10 + 12 - static_cast<int32_t>(height) / 2;
        int mismatches = 0;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                // Three bytes per pixel in red, green, blue order, with no padding between rows:
                // in an icon 16 wide, pixel (2, 1) starts at byte (16 + 2) * 3 = 54.
                const uint8_t* p = pixels + (y * width + x) * 3;
                const uint32_t expected = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
                if (picture.RGBAt(left + static_cast<int32_t>(x), top + static_cast<int32_t>(y)) != expected) ++mismatches;
            }
        // Differences are counted and checked once, so a wrong picture gives one figure and not a
        // failure per pixel.
        EXPECT_EQ(mismatches, 0);
    }

    InterfacePtr<IControlView> panel;
    inKARNObjectIconWidget icon{kIcon};
};

TEST_F(IconView, AGIFIconShowsItsDecodedPixelsOnTheNormalAndTheSelectedBackground) {
    Cache(L"UT-Boot", SampleIcon("boot.gif"));
    icon.setIconName(L"UT-Boot");
    ASSERT_NE(View(), nullptr);

    RasterGraphicsPort plain(40, 40);
    ViewPicture::Draw(panel, plain);
    // The expected pixels come from the decoder's own result, so this test covers placing and
    // background; it would not notice a wrong decode.
    dtpKARNIconUtils::dtpKARNUIData* decoded = dtpKARNIconUtils::getIconData(L"UT-Boot");
    ASSERT_NE(decoded, nullptr);
    ASSERT_TRUE(decoded->normalPixels);
    // An icon larger than the 24-pixel frame would put expected pixels outside the view. At
    // exactly 24 the icon starts at 22 - 12 = 10, the frame's edge.
    ASSERT_LE(decoded->width, 24u);
    ASSERT_LE(decoded->height, 24u);
    ExpectIconPixels(plain, decoded->normalPixels.get(), decoded->width, decoded->height);
    InterfacePtr<IInterfaceColors> colours(inKARNCompatUtils::getCurrentISession(), IID_IINTERFACECOLORS);
    ASSERT_TRUE(colours);
    // The frame's corner shows background as long as the icon is smaller than the frame, because
    // the icon is centred.
    EXPECT_EQ(plain.RGBAt(10, 10), RGBOf(colours->GetRealAGMColor(3))) << "the normal background";

    // The same view is drawn again in its selected state. A fresh port follows, so no pixel of the
    // first drawing can satisfy the second check.
    View()->Hilite(1);
    RasterGraphicsPort selected(40, 40);
    ViewPicture::Draw(panel, selected);
    ExpectIconPixels(selected, decoded->selectedPixels.get(), decoded->width, decoded->height);
    EXPECT_EQ(selected.RGBAt(10, 10), RGBOf(colours->GetRealAGMColor(16))) << "the selected background";
}

TEST_F(IconView, AnUnknownIconShowsTheMissingIconPicture) {
    icon.setIconName(L"NoSuchIcon");
    RasterGraphicsPort picture(40, 40);
    ViewPicture::Draw(panel, picture);
    // Read after the draw: by then the view's own name has changed from the one it was given to
    // that of the missing-icon picture.
    EXPECT_EQ(View()->getIconName(), L"MissingIcon.gif");
    const uint32_t centre = picture.RGBAt(10 + 12, 10 + 12);
    // The same limits the next test uses to recognise red, negated: 0xE02020 would count as the
    // cross, 0xE0E0E0 would not, because its green and blue are too high.
    EXPECT_FALSE(centre >> 16 >= 0xc0u && ((centre >> 8) & 0xff) < 0x60u && (centre & 0xff) < 0x60u)
        << "the built-in picture, not the red cross: " << std::hex << centre;
}

TEST_F(IconView, AnIconThatCannotBeShownIsCrossedOutInRed) {
    // The missing-icon picture itself damaged: nothing is left to show.
    dtpKARNIconUtils::dtpKARNUIDataFactory factory;
    // Confirms that a picture is available under this name before damaged bytes replace it.
    // Otherwise a misspelt name could also end in the red cross.
    ASSERT_TRUE(dtpUIDBFacade::it()->getUIData(L"MissingIcon.gif", factory));
    // A valid signature followed by two bytes, where a GIF's logical screen descriptor needs
    // seven: the data ends before the height.
    Cache(L"MissingIcon.gif", {'G', 'I', 'F', '8', '9', 'a', 0, 0});
    icon.setIconName(L"NoSuchIcon");
    RasterGraphicsPort picture(40, 40);
    const std::string logged = loggedWhile([&] { ViewPicture::Draw(panel, picture); });
    // The centre of a square frame lies on both of its diagonals, so this pixel is red whichever
    // way the line runs. Limits are used instead of an exact colour, which leaves room for
    // smoothing at the line's edge.
    const uint32_t centre = picture.RGBAt(10 + 12, 10 + 12);
    EXPECT_GE(centre >> 16, 0xc0u) << std::hex << centre;
    EXPECT_LT((centre >> 8) & 0xff, 0x60u) << "red on the diagonal";
    EXPECT_LT(centre & 0xff, 0x60u);
    EXPECT_EQ(View()->getIconName(), L"MissingIcon.gif") << "the missing icon was tried first";
}

TEST_F(IconView, APNGIconIsWrittenOnceToItsFileAndDrawnFromIt) {
    // The name itself climbs two folders. Joined unchanged to the working folder it would lead
    // outside, so the checks below look in both places.
    Cache(L"../../UT-Png", SampleIcon("product.png"));
    icon.setIconName(L"../../UT-Png");
    // Resolved to a plain absolute path so that parent_path steps through real folders: from
    // /w/a/tmp two steps give /w, where the unchanged name would have put UT-Png.png.
    const fs::path tmp = fs::weakly_canonical(dtpKARNStringUtils::toUTF8(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::TmpFolder)));
    size_t pngs = 0;
    // Counted before anything is drawn, so setIconName alone must have written the file. The count
    // covers the whole folder, which therefore must hold no other PNG.
    for (const auto& entry : fs::directory_iterator(tmp))
        if (entry.path().extension() == ".png") ++pngs;
    EXPECT_EQ(pngs, 1u) << "inside the working folder";
    EXPECT_FALSE(fs::exists(tmp.parent_path().parent_path() / "UT-Png.png"));
    RasterGraphicsPort picture(40, 40);
    ViewPicture::Draw(panel, picture);
    EXPECT_NE(picture.RGBAt(10, 10), 0xffffffu) << "the picture shows the PNG";
}


// The files of a folder closed after being opened for writing, counted by name as the system
// reports them. Openings are watched too, only so that the system does not merge the closes of
// one file written again and again into one report.
class FolderWrites {
public:
    // Only events after the watch is added are reported, so the object must exist before the
    // writes it is to count, and the folder before the object. Non-blocking mode lets Of stop when
    // nothing is waiting instead of hanging.
    explicit FolderWrites(const fs::path& folder) : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(fd, 0);
        EXPECT_GE(inotify_add_watch(fd, folder.c_str(), IN_OPEN | IN_CLOSE_WRITE), 0) << folder;
    }
    ~FolderWrites() {
        if (fd >= 0) close(fd);
    }
    // The destructor closes the descriptor, so a copy would close it a second time.
    FolderWrites(const FolderWrites&) = delete;
    FolderWrites& operator=(const FolderWrites&) = delete;

    // Empties the queue of waiting events into the running counts and returns the total since
    // construction, not since the last call. Events for other names are kept too, so asking for
    // one file loses nothing about another.
    std::size_t Of(const std::string& name) {
        // The events are read in place through a cast, which needs the buffer aligned for the
        // structure. 4096 bytes hold at least one event with the longest file name, without which
        // read would fail.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events about the folder itself carry no name and have len 0. Openings are read
                // past without being counted.
                if (event->len > 0 && (event->mask & IN_CLOSE_WRITE) != 0) ++counts[event->name];
                // The name follows the fixed part and len includes its padding: with len 16 the
                // next event starts 16 + 16 = 32 bytes further on.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        return counts[name];
    }

private:
    int fd;
    std::map<std::string, std::size_t> counts;
};

// Forty rows of one PNG icon, filled and drawn again and again as a panel's rows are: the
// icon's file is written once, and once more for each change of the icon or of the file.
class PNGRows : public uitest::UIPlugInFixture {
protected:
    static constexpr int kRowCount = 40;

    void SetUp() override {
        // Rows stand 30 apart and are 24 high, so row 2 covers 60 to 84 and the panel is 1200
        // high. Widget IDs are written in decimal: 0x7f40 becomes 32576, and row n gets 0x7f40 +
        // n, as in the loop below that creates the widgets.
        std::string view = "view 7103\npanel 0 frame 0 0 40 " + std::to_string(kRowCount * 30) + "\n";
        for (int row = 0; row < kRowCount; ++row)
            view += "  customview " + std::to_string(0x7f40 + row) + " frame 8 " + std::to_string(row * 30) +
                    " 24 24 interface 0x1F20 0xa7b0e interface 0x1007 0x1C10\n";
        std::string fault;
        ASSERT_TRUE(ui().LoadPlugInResources({{"pngrows.view", view}}, fault)) << fault;
        panel.reset(ui().QueryPanel(7103));
        ASSERT_TRUE(panel);
        for (int row = 0; row < kRowCount; ++row) {
            rows.emplace_back(std::make_unique<inKARNObjectIconWidget>(WidgetID{0x7f40u + static_cast<uint32_t>(row)}));
            rows.back()->activate(IControlViewIPanelControlDataAdaptor(panel));
        }
        // The folder has to exist before the watch can be placed on it. The watch in turn starts
        // before a test caches its first icon, so the first write is counted.
        dtpKARNAssetUtils::ensurePathExists(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::TmpFolder));
        tmp = dtpKARNStringUtils::toUTF8(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::TmpFolder));
        writes = std::make_unique<FolderWrites>(tmp);
    }
    void TearDown() override {
        // The widgets go before the panel whose views they were activated on, and the cache is
        // cleared last, when no row is left using it.
        rows.clear();
        panel.reset();
        dtpUIDBFacade::it()->clearIconCache();
    }
    void Cache(std::vector<std::uint8_t> bytes) {
        dtpKARNIconUtils::dtpKARNUIDataFactory factory;
        dtpUIDBFacade::it()->cacheUIData(L"UT-Page", std::move(bytes), factory);
    }
    // Every row given the icon, then the panel drawn three times, twice over.
    void FillAndDraw() {
        for (int pass = 0; pass < 2; ++pass) {
            for (auto& row : rows) row->setIconName(L"UT-Page");
            for (int draw = 0; draw < 3; ++draw) {
                RasterGraphicsPort picture(40, kRowCount * 30);
                ViewPicture::Draw(panel, picture);
            }
        }
    }
    // A file that is gone reads as an empty vector, so the comparison with the icon's bytes fails
    // in the ordinary way.
    std::vector<std::uint8_t> FileBytes() {
        std::ifstream in(tmp / "UT-Page.png", std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // Judges by name, not by pixels: a view that could not show its icon has taken the name
    // MissingIcon.gif. It is meaningful only after a draw, and a row without a view of the right
    // class is not counted.
    std::size_t RowsShowingTheIcon() {
        std::size_t shown = 0;
        for (auto& row : rows) {
            InterfacePtr<IOwnerDrawnView> drawing(row->getControlView(), IID_IOWNERDRAWNVIEW);
            auto* view = dynamic_cast<inKARNUIObjTypeIconCustomView*>(drawing.get());
            if (view != nullptr && view->getIconName() != L"MissingIcon.gif") ++shown;
        }
        return shown;
    }

    InterfacePtr<IControlView> panel;
    std::vector<std::unique_ptr<inKARNObjectIconWidget>> rows;
    fs::path tmp;
    std::unique_ptr<FolderWrites> writes;
};

TEST_F(PNGRows, AnIconsFileIsWrittenOncePerChangeOfTheIconOrOfTheFile) {
    const std::vector<std::uint8_t> product = SampleIcon("product.png");
    const std::vector<std::uint8_t> page = SampleIcon("page.png");
    // With equal bytes the second Cache would be no change, and FileBytes could not tell which
    // icon was written.
    ASSERT_NE(product, page);
    Cache(product);
    FillAndDraw();
    EXPECT_EQ(writes->Of("UT-Page.png"), 1u) << "one write for 40 rows filled twice and drawn six times";
    EXPECT_EQ(FileBytes(), product);
    EXPECT_EQ(RowsShowingTheIcon(), std::size_t{kRowCount});

    // The server's icon changed: the new bytes are written once.
    Cache(page);
    FillAndDraw();
    // Of returns running totals, so 2 means a single further write. The icon's name is unchanged,
    // and so is its file; only the bytes differ.
    EXPECT_EQ(writes->Of("UT-Page.png"), 2u);
    EXPECT_EQ(FileBytes(), page);
    EXPECT_EQ(RowsShowingTheIcon(), std::size_t{kRowCount});

    // The file removed (the working folder emptied) or overwritten: written again, once.
    fs::remove(tmp / "UT-Page.png");
    FillAndDraw();
    EXPECT_EQ(writes->Of("UT-Page.png"), 3u);
    EXPECT_EQ(RowsShowingTheIcon(), std::size_t{kRowCount}) << "no row found its file gone";
    // The temporary stream is closed at the end of this statement, so the text is on disk and its
    // close reported before the next line counts. This write is the test's own and makes the
    // fourth.
    std::ofstream(tmp / "UT-Page.png", std::ios::binary | std::ios::trunc) << "not a picture";
    ASSERT_EQ(writes->Of("UT-Page.png"), 4u);
    FillAndDraw();
    // Five in all: the first icon, the changed icon, the removed file restored, the test's own
    // overwrite, and the page icon put back over it.
    EXPECT_EQ(writes->Of("UT-Page.png"), 5u);
    EXPECT_EQ(FileBytes(), page);
    EXPECT_EQ(RowsShowingTheIcon(), std::size_t{kRowCount});
}

// Rows of icons the server delivers damaged: a GIF whose code table cycles and a small PNG
// that declares 8192 x 8192 pixels, each drawn in several rows, several times.
const char* const kRows =
    "view 7101\n"
    "panel 0 frame 0 0 40 160\n"
    "  customview 0x7eb1 frame 8 0 24 24 interface 0x1F20 0xa7b0e interface 0x1007 0x1C10\n"
    "  customview 0x7eb2 frame 8 30 24 24 interface 0x1F20 0xa7b0e interface 0x1007 0x1C10\n"
    "  customview 0x7eb3 frame 8 60 24 24 interface 0x1F20 0xa7b0e interface 0x1007 0x1C10\n"
    "  customview 0x7eb4 frame 8 90 24 24 interface 0x1F20 0xa7b0e interface 0x1007 0x1C10\n"
    "  customview 0x7eb5 frame 8 120 24 24 interface 0x1F20 0xa7b0e interface 0x1007 0x1C10\n";

// The icons come from the sample server here, so fetching, caching, decoding and reporting are all
// exercised. SetUp already gives the rows their names; the test body only draws.
class ServedIcons : public uitest::UIPlugInFixture {
protected:
    static constexpr std::uint32_t kBombSide = 8192;

    void SetUp() override {
        giftest::GifFile cyclic;
        // Four colours take codes 0 to 3, so 4 clears the table, 5 ends the data and 6 is the
        // first free entry. The pairs below are a code and its width in bits: after the clear and
        // colour 0, code 7 arrives while 6 is still the next entry.
        cyclic.colours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 255, 255}};
        cyclic.width = 2;
        cyclic.height = 8;
        // A code past the table's next entry, then one whose entry names itself as its prefix.
        cyclic.codes = std::vector<std::pair<int, int>>{{4, 3}, {0, 3}, {7, 3}, {6, 3}, {7, 4}, {5, 4}};
        const std::vector<std::uint8_t> bomb = uitest::PngBomb(kBombSide, kBombSide);
        ASSERT_LT(bomb.size(), 400u * 1024) << "a small file";
        // The catalogue is altered before the client signs in, so no icon can have been fetched in
        // its undamaged form.
        ASSERT_TRUE(sample.server->state().catalogue.modify([&](karnsim::Catalogue& c) {
            for (karnsim::UserType& type : c.userTypes) {
                if (type.id == "UT-Boot") {
                    type.iconName.clear();
                    type.icon = cyclic.bytes();
                }
                if (type.id == "UT-Tent") {
                    type.iconName.clear();
                    type.icon = karnsim::Bytes(bomb.begin(), bomb.end());
                }
            }
        }));
        ASSERT_TRUE(dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", uitest::SampleServer::password(), L"",
                                                      0, L"", ""));
        std::string fault;
        ASSERT_TRUE(ui().LoadPlugInResources({{"rows.view", kRows}}, fault)) << fault;
        panel.reset(ui().QueryPanel(7101));
        ASSERT_TRUE(panel);
        // Both damaged icons occur in several rows, three and two. Work or reports made per row
        // instead of per icon would show up as higher counts.
        const wchar_t* const names[] = {L"UT-Boot", L"UT-Tent", L"UT-Boot", L"UT-Tent", L"UT-Boot"};
        for (int row = 0; row < 5; ++row) {
            rows.emplace_back(std::make_unique<inKARNObjectIconWidget>(WidgetID{0x7eb1u + static_cast<uint32_t>(row)}));
            rows.back()->activate(IControlViewIPanelControlDataAdaptor(panel));
            rows.back()->setIconName(names[row]);
        }
    }
    void TearDown() override {
        rows.clear();
        panel.reset();
        dtpUIDBFacade::it()->clearIconCache();
    }
    inKARNUIObjTypeIconCustomView* View(int row) {
        InterfacePtr<IOwnerDrawnView> drawing(rows[static_cast<std::size_t>(row)]->getControlView(), IID_IOWNERDRAWNVIEW);
        return dynamic_cast<inKARNUIObjTypeIconCustomView*>(drawing.get());
    }
    std::size_t alertsSaying(const std::string& text) {
        std::size_t count = 0;
        for (const AlertRecord& alert : alerts())
            if (alert.message.find(text) != std::string::npos) ++count;
        return count;
    }

    uitest::SampleServer sample;
    InterfacePtr<IControlView> panel;
    std::vector<std::unique_ptr<inKARNObjectIconWidget>> rows;
};

TEST_F(ServedIcons, ARefusedIconIsDecodedAndReportedOnceAndAPNGBombNeverAllocatesItsPicture) {
    // Taken after SetUp has named the rows, so the comparison at the end covers only what the
    // draws and lookups cause.
    const std::size_t asked = sample.server->requests().forOperation("getObjectUserTypeIcon").size();
    // Created after SetUp, which builds and serves the PNG itself, so that the largest block seen
    // belongs to the drawing and lookups.
    testsupport::AllocationWatch watch;
    for (int draw = 0; draw < 3; ++draw) {
        RasterGraphicsPort picture(40, 160);
        ViewPicture::Draw(panel, picture);
    }
    // Three rows drawn three times give nine occasions to report the same GIF.
    EXPECT_EQ(alertsSaying("circular table entry"), 1u) << "one decode of the damaged GIF, one report";
    for (int row = 0; row < 5; ++row) {
        ASSERT_NE(View(row), nullptr);
        EXPECT_EQ(View(row)->getIconName(), L"MissingIcon.gif") << row;
    }
    // A refused icon still has its entry in the cache, marked as refused, which these lookups rely
    // on.
    EXPECT_TRUE(dtpKARNIconUtils::getIconData(L"UT-Boot")->refused);
    EXPECT_TRUE(dtpKARNIconUtils::getIconData(L"UT-Tent")->refused);
    const fs::path tmp = dtpKARNStringUtils::toUTF8(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::TmpFolder));
    EXPECT_FALSE(fs::exists(tmp / "UT-Tent.png")) << "a refused PNG is not written";
    // The limit is 8192 * 8192 / 16 = 4,194,304 bytes, a sixty-fourth of the 268,435,456 the
    // declared picture would take at four bytes per pixel. Where allocations cannot be watched,
    // this check is left out.
    if (testsupport::AllocationWatch::available())
        EXPECT_LT(watch.largestBlock(), std::size_t{kBombSide} * kBombSide / 16)
            << "the declared picture is " << std::size_t{kBombSide} * kBombSide * 4 << " bytes";
    EXPECT_EQ(sample.server->requests().forOperation("getObjectUserTypeIcon").size(), asked)
        << "both types were asked when their rows were filled, and are served from the cache since";
}

// Thirty rows of six server types whose icon call fails (HTTP 503): the failing server is
// told once per user action, whatever the number of rows and draws.
class FailingIconCall : public uitest::UIPlugInFixture {
protected:
    static constexpr int kRowCount = 30;

    void SetUp() override {
        ASSERT_TRUE(dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", uitest::SampleServer::password(), L"",
                                                      0, L"", ""));
        std::string view = "view 7102\npanel 0 frame 0 0 40 " + std::to_string(kRowCount * 30) + "\n";
        for (int row = 0; row < kRowCount; ++row)
            view += "  customview " + std::to_string(0x7f00 + row) + " frame 8 " + std::to_string(row * 30) +
                    " 24 24 interface 0x1F20 0xa7b0e interface 0x1007 0x1C10\n";
        std::string fault;
        ASSERT_TRUE(ui().LoadPlugInResources({{"failing.view", view}}, fault)) << fault;
        panel.reset(ui().QueryPanel(7102));
        ASSERT_TRUE(panel);
        for (int row = 0; row < kRowCount; ++row) {
            rows.emplace_back(std::make_unique<inKARNObjectIconWidget>(WidgetID{0x7f00u + static_cast<uint32_t>(row)}));
            rows.back()->activate(IControlViewIPanelControlDataAdaptor(panel));
        }
        // Clearing the cache and adding the fault come last in the setup, so the first fill starts
        // with nothing kept and meets the failure. Only the icon operation fails; signing in has
        // already succeeded.
        dtpUIDBFacade::it()->clearIconCache();
        sample.server->faults().add(karnsim::FaultTarget::operationNamed("getObjectUserTypeIcon"),
                                    karnsim::Fault::httpStatus(503));
    }
    void TearDown() override {
        rows.clear();
        panel.reset();
        dtpUIDBFacade::it()->clearIconCache();
    }
    // One user action: every row filled with a type's icon name, then the panel drawn three
    // times; the icon requests and alerts it caused.
    std::pair<std::size_t, std::size_t> FillAndDraw() {
        // Both counts are taken first and subtracted at the end, because the request log and the
        // alerts keep growing through the test.
        const std::size_t asked = iconRequests();
        const std::size_t told = alerts().size();
        // With six names over thirty rows each type appears in five rows: row 7 gets 7 % 6 = 1,
        // UT-Tent.
        for (int row = 0; row < kRowCount; ++row) rows[static_cast<std::size_t>(row)]->setIconName(kTypes[row % 6]);
        for (int draw = 0; draw < 3; ++draw) {
            RasterGraphicsPort picture(40, kRowCount * 30);
            ViewPicture::Draw(panel, picture);
        }
        return {iconRequests() - asked, alerts().size() - told};
    }
    std::size_t iconRequests() { return sample.server->requests().forOperation("getObjectUserTypeIcon").size(); }
    // A missing view gives a text that matches no icon name, so the comparison fails with a
    // readable value instead of a null access.
    std::wstring ShownIcon(int row) {
        InterfacePtr<IOwnerDrawnView> drawing(rows[static_cast<std::size_t>(row)]->getControlView(), IID_IOWNERDRAWNVIEW);
        auto* view = dynamic_cast<inKARNUIObjTypeIconCustomView*>(drawing.get());
        return view ? view->getIconName() : L"(no view)";
    }

    static constexpr const wchar_t* kTypes[6] = {L"UT-Boot", L"UT-Tent", L"UT-Clothing",
                                                 L"UT-Gear", L"UT-Range", L"UT-Catalogue"};
    uitest::SampleServer sample;
    InterfacePtr<IControlView> panel;
    std::vector<std::unique_ptr<inKARNObjectIconWidget>> rows;
};

TEST_F(FailingIconCall, IsToldOncePerUserActionAndAskedAgainOnlyByTheNextActionOrAReload) {
    const auto [asked, told] = FillAndDraw();
    EXPECT_EQ(told, 1u) << "one alert for 30 rows drawn three times";
    // The lower limit is 1 and not 6, so a client that stops asking after the first failure passes
    // as well as one that tries each type.
    EXPECT_GE(asked, 1u);
    EXPECT_LE(asked, 6u) << "at most one request per icon";
    ASSERT_FALSE(alerts().empty());
    EXPECT_NE(alerts().back().message.find("503"), std::string::npos) << alerts().back().message;
    for (int row = 0; row < kRowCount; ++row) EXPECT_EQ(ShownIcon(row), L"MissingIcon.gif") << row;

    // Drawn again with nothing changed: the server is not asked and nothing is told.
    const std::size_t before = iconRequests();
    const std::size_t alertsBefore = alerts().size();
    // Drawn directly and not through FillAndDraw, because naming the rows again would count as a
    // new user action.
    RasterGraphicsPort again(40, kRowCount * 30);
    ViewPicture::Draw(panel, again);
    EXPECT_EQ(iconRequests(), before);
    EXPECT_EQ(alerts().size(), alertsBefore);

    // The rows filled anew, the next user action: asked again, told once again.
    const auto [askedNext, toldNext] = FillAndDraw();
    EXPECT_EQ(toldNext, 1u);
    EXPECT_GE(askedNext, 1u);
    EXPECT_LE(askedNext, 6u);

    // The server answers again: a reload asks, and the rows show the served icons.
    sample.server->faults().clear();
    // The fault is lifted before this call, so requests made from here on are answered. Without
    // the reload, icons that failed earlier might still be remembered as failed.
    dtpUIDBFacade::it()->reload();
    const auto [askedServed, toldServed] = FillAndDraw();
    EXPECT_EQ(toldServed, 0u);
    // There is no lower limit, since requests the reload makes itself fall before FillAndDraw
    // starts counting.
    EXPECT_LE(askedServed, 6u) << "each type asked once, then kept";
    EXPECT_EQ(ShownIcon(0), L"UT-Boot");
}

}  // namespace
}  // namespace inkarnuiobjtypeiconcustomviewtest

namespace inkarncolouredstatictexttest {
namespace {

const char* const kLabelPanel =
    "view 7120\n"
    "panel 0 frame 0 0 100 30\n"
    "  customview 0x7ec1 frame 0 0 100 30 interface 0x1F20 0xa7b9a interface 0x603 0x1F15\n";

class ColouredText : public uitest::UIPlugInFixture {};

TEST_F(ColouredText, FillsItsFrameWithTheLabelColourUnderItsText) {
    std::string fault;
    ASSERT_TRUE(ui().LoadPlugInResources({{"label.view", kLabelPanel}}, fault)) << fault;
    InterfacePtr<IControlView> panel(ui().QueryPanel(7120));
    RasterGraphicsPort picture(100, 30);
    ViewPicture::Draw(panel, picture);
    InterfacePtr<IInterfaceColors> colours(inKARNCompatUtils::getCurrentISession(), IID_IINTERFACECOLORS);
    const RealAGMColor label = colours->GetRealAGMColor(14);
    // Five pixels from the right edge and two from the top, a spot chosen to show the fill and not
    // the text.
    const uint32_t shown = picture.RGBAt(95, 2);
    const double channels[3] = {label.red, label.green, label.blue};
    // The shift picks red, green and blue in turn: 16, 8, 0. The tolerance of 1 accepts both ways
    // of turning a channel into a byte: 0.5 * 255 = 127.5 passes as 127 or 128.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(static_cast<double>((shown >> (16 - 8 * c)) & 0xff), channels[c] * 255, 1.0) << std::hex << shown;
}

}  // namespace
}  // namespace inkarncolouredstatictexttest
