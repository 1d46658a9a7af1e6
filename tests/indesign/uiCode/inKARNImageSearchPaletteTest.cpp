// The image search palette from its resource, with both plug-ins loaded and karn-sim serving
// the sample catalogue's image library: a search and its count, clicks on the drawn
// thumbnails, browsing with double clicks, Up and Reset, a failed browse, the grid relaid out
// when the palette narrows and the scroll bar's range following the rows.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpImageSearchGridLayout.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/ui/IPanelMenu.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlData.h"
#include "host/ui/RasterGraphicsPort.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/uiCode/inKARNImageSearchIDs.h"
#include "indesign/uiCode/inKARNImageSearchWidgetData.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"
#include "tools/karn-sim/CatalogueQueries.h"
#include "tools/karn-sim/FaultInjector.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace inkarnimagesearchpalettetest {
namespace {

using uitest::SampleServer;
using Rect = dtpImageSearchModel::Rect;

// The fixture goes through the palette the way a user does. The constructor fixes the preferences,
// open() logs in and makes the panel, the tests act through UserDriver, and the results are read
// from the widgets' texts and from the grid's model. Item positions exist only as the last drawing
// recorded them, so a test calls draw() after a change and before it asks for thumbnail() or
// columnLefts().
class ImagePalette : public uitest::UIPlugInFixture {
protected:
    ImagePalette() {
        // Process-wide state left by an earlier test is dropped before the preferences are read,
        // so that the holder changed and written back here starts from the reset state.
        dtpProcessReset::runAll();
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.isCaseSensitive = false;
        preferences.isUseFullTextIndex = false;
        // The attribute list starts shown. The menu test counts on this: its first choice of that
        // entry must hide the list and its second bring it back.
        preferences.isShowDetails = true;
        preferences.showIdAfterName = false;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
    }
    ~ImagePalette() override {
        // The panel goes before the state is reset. The sample server, a member, is still running
        // at this point, because members are destroyed after this body.
        panel.reset();
        dtpProcessReset::runAll();
    }
    // Logged in first, so that the palette shows the top when it is made.
    void open() {
        // A fatal assertion returns from the function it stands in, which must therefore return
        // void. That is why the steps here are asserted and not reported through a result.
        ASSERT_TRUE(dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"",
                                                      ""));
        panel.reset(ui().QueryPanel(kinKARNImageSearchPanelResourceID));
        ASSERT_TRUE(panel);
        ui().ShowPanel(kinKARNImageSearchPanelResourceID);
        // The thumbnail size is typed in and not left to a default, because the column, row and
        // scroll figures in the tests are worked out for 100.
        ASSERT_TRUE(UserDriver::SetText(panel, kinKARNImageSearchSizeWidgetID, PMString("100")));
    }
    // Runs the search but draws nothing, so the recorded item positions are still those of the
    // drawing before it.
    void search(const char* text) {
        ASSERT_TRUE(UserDriver::SetText(panel, kinKARNImageSearchTextWidgetID, PMString(text)));
        ASSERT_TRUE(UserDriver::Click(panel, kinKARNImageSearchButtonWidgetID));
    }
    std::string text(WidgetID id) {
        InterfacePtr<IControlView> view(panel->FindWidget(id, 9999));
        InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
        // A widget without text data reads "none" and not an empty string, so a check for an empty
        // text can't pass because the widget is absent.
        return data ? data->GetString().GetUTF8String() : "none";
    }
    InterfacePtr<IControlView> grid() { return InterfacePtr<IControlView>(panel->FindWidget(kinKARNImageSearchGridWidgetID, 9999)); }
    const dtpImageSearchModel& model() {
        InterfacePtr<IinKARNImageSearchWidgetData> data(grid(), IID_IINKARNIMAGESEARCHWIDGETDATA);
        // The cast is unchecked: the grid has to carry this very implementation. The reference
        // outlives the local pointer and holds only as long as the fixture's panel keeps the grid.
        return static_cast<inKARNImageSearchWidgetData*>(data.get())->model();
    }
    // The palette drawn, as the host draws it on screen; the grid records its items anew.
    std::unique_ptr<RasterGraphicsPort> draw() {
        // The picture has the panel's size with fractions cut off, so a pixel in it is addressed
        // in the panel's coordinates. Callers that need only the recorded positions drop the
        // returned port.
        const PMRect frame = panel->GetFrame();
        auto port = std::make_unique<RasterGraphicsPort>(static_cast<int32_t>(frame.Width()),
                                                         static_cast<int32_t>(frame.Height()));
        ViewPicture::Draw(panel, *port);
        return port;
    }
    // The item's thumbnail as last drawn, in the grid's coordinates.
    Rect thumbnail(int32_t item) {
        // The model pairs rectangles with item indexes from 0, for the items last drawn. An item
        // scrolled out of sight is not among them: the failure is recorded, the test goes on, and
        // the caller gets a default rectangle.
        for (const auto& [rect, index] : model().itemLocations())
            if (index == item) return rect;
        ADD_FAILURE() << "item " << item << " not drawn";
        return {};
    }
    PMPoint centre(const Rect& rect) { return PMPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2); }
    bool doubleClickItem(int32_t item) {
        // Drawn first because a search or a browse has changed the items since the last drawing,
        // and an old position could hit another item.
        draw();
        return UserDriver::DoubleClickAt(panel, kinKARNImageSearchGridWidgetID, centre(thumbnail(item)));
    }
    std::set<double> columnLefts() {
        // The size of this set is the number of columns drawn: the items of one column share the
        // same left edge, so 20 items in three columns leave three values.
        std::set<double> lefts;
        for (const auto& [rect, index] : model().itemLocations()) lefts.insert(rect.left);
        return lefts;
    }
    int32_t scrollMaximum() {
        InterfacePtr<IControlView> bar(panel->FindWidget(kinKARNImageSearchScrollBarWidgetID, 9999));
        InterfacePtr<ICounterControlData> counter(bar, IID_ICOUNTERCONTROLDATA);
        // Without a counter the answer is -1, which equals none of the ranges the tests expect.
        return counter ? static_cast<CounterControlData*>(counter.get())->GetMaximum() : -1;
    }
    std::vector<std::string> attributeRows() {
        InterfacePtr<IControlView> list(panel->FindWidget(kinKARNImageSearchAttributeListWidgetID, 9999));
        InterfacePtr<IStringListControlData> strings(list, IID_ISTRINGLISTCONTROLDATA);
        std::vector<std::string> rows;
        // A list without string data gives no rows, just as an empty list does. A test that
        // expects no rows should therefore have seen some before.
        for (int32_t i = 0; strings && i < strings->Length(); ++i) rows.push_back(strings->GetString(i).GetUTF8String());
        return rows;
    }
    std::vector<std::string> serverFinds(const std::string& what) {
        // The expected ids come from the simulator's catalogue directly and not through the
        // plug-in, so the palette is compared with an independent answer. The ids are copied
        // inside the callback, and no pointer to a catalogue object leaves it.
        return sample.server->state().catalogue.read([&](const karnsim::Catalogue& catalogue) {
            karnsim::SearchQuery query;
            query.text = what;
            // These types and this limit must pick the same objects as the palette's own request,
            // or the comparison of ids fails although both sides work.
            query.typeCodes = {3, 2};
            query.count = 150;
            std::vector<std::string> ids;
            for (const karnsim::CatalogueObject* object : karnsim::searchObjects(catalogue, query))
                ids.push_back(object->id);
            return ids;
        });
    }

    // Declared before the panel and so destroyed after it: the server outlasts the palette that
    // talks to it.
    SampleServer sample;
    InterfacePtr<IControlView> panel;
};

}  // namespace

TEST_F(ImagePalette, ABootSearchShowsTheServersAnswerAndAClickOnTheThirdThumbnailShowsItsPathAndValues) {
    open();
    EXPECT_EQ(text(kinKARNImageSearchLocationPathWidgetID), "/");
    // Counted before the search, so that wait cursors shown while opening can't satisfy the check
    // after it.
    const std::size_t waits = session().GetUserInteraction().GetWaitCursors().size();
    search("boot");
    EXPECT_GT(session().GetUserInteraction().GetWaitCursors().size(), waits) << "searched under the wait cursor";
    const std::vector<std::string> expected = serverFinds("boot");
    ASSERT_EQ(model().count(), static_cast<int32_t>(expected.size()));
    // The ids are compared as sets, which leaves the order open. An item shown twice would vanish
    // in the set, but the count asserted above would then be too high or another id missing.
    std::set<std::string> shown;
    for (int32_t i = 0; i < model().count(); ++i)
        shown.insert(dtpKARNStringUtils::toUTF8(model().getObject(i).object.objectID));
    EXPECT_EQ(shown, std::set<std::string>(expected.begin(), expected.end()));
    EXPECT_EQ(text(kinKARNImageSearchCountWidgetID), "Found:\u00a0" + std::to_string(expected.size()) + "\u00a0images");

    const std::string file = std::string(KARN_TEST_OUTPUT_DIR) + "/image-search-palette.png";
    // Kept for the pixel checks below. This drawing also records the positions that thumbnail()
    // reads.
    std::unique_ptr<RasterGraphicsPort> picture = draw();
    ASSERT_TRUE(ViewPicture::WritePNG(panel, file));
    // Three columns of 100 in a grid 366 wide: each thumbnail inset (122 - 100) / 2.
    const dtpImageSearchGridLayout layout(366, 262, 100, model().count());
    const Rect third = thumbnail(2);
    EXPECT_DOUBLE_EQ(third.left, layout.thumbnail(2, 0).left);
    // Worked out by hand besides the layout class, so that an error inside that class can't
    // confirm itself: 366 / 3 is 122 a column, and the third thumbnail starts at 244 + 11 = 255.
    EXPECT_DOUBLE_EQ(third.left, 2 * 122 + 11);
    EXPECT_DOUBLE_EQ(third.top, layout.thumbnail(2, 0).top);
    EXPECT_EQ(columnLefts().size(), 3u);
    // The photo is drawn inside the recorded square and nothing beside it.
    const PMRect gridFrame = grid()->GetFrameInRoot();
    // Thumbnails are in the grid's coordinates and the picture in the panel's, so the grid's place
    // in the panel is added before a pixel is read.
    const auto at = [&](double x, double y) {
        return picture->RGBAt(static_cast<int32_t>(gridFrame.Left() + x), static_cast<int32_t>(gridFrame.Top() + y));
    };
    EXPECT_NE(at((third.left + third.right) / 2, (third.top + third.bottom) / 2), 0xFFFFFFu);
    // The second thumbnail ends at 122 + 11 + 100 = 233 and the third starts at 255, so x = 252
    // lies in the gap between them and must still be white.
    EXPECT_EQ(at(third.left - 3, (third.top + third.bottom) / 2), 0xFFFFFFu);

    ASSERT_TRUE(UserDriver::ClickAt(panel, kinKARNImageSearchGridWidgetID, centre(third)));
    EXPECT_EQ(model().getSelection(), 2);
    // A find that may match only at position 0 tests the beginning: the path has to start with
    // these folders, and what follows them is left open.
    EXPECT_EQ(text(kinKARNImageSearchSelectedPathWidgetID).rfind("/Image library/Boot photos/Boot details", 0), 0u)
        << text(kinKARNImageSearchSelectedPathWidgetID);
    const std::vector<std::string> rows = attributeRows();
    ASSERT_EQ(rows.size(), 2u);
    // The search for "=" and the value checks the value and the row order, but not the attribute's
    // name in front of it.
    EXPECT_NE(rows[0].find("=Brown"), std::string::npos) << rows[0];
    EXPECT_NE(rows[1].find("=Boot detail 01"), std::string::npos) << rows[1];
    ASSERT_TRUE(ViewPicture::WritePNG(panel, std::string(KARN_TEST_OUTPUT_DIR) + "/image-search-palette-selected.png"));

    // The same gap at x = 252, now clicked. A click that hits no item takes the selection back to
    // -1 and must clear the path and the attribute rows with it.
    ASSERT_TRUE(UserDriver::ClickAt(panel, kinKARNImageSearchGridWidgetID, PMPoint(third.left - 3, third.top)));
    EXPECT_EQ(model().getSelection(), -1) << "beside every item";
    EXPECT_EQ(text(kinKARNImageSearchSelectedPathWidgetID), "");
    EXPECT_TRUE(attributeRows().empty());
}

TEST_F(ImagePalette, DoubleClicksUpAndResetWalkTheClassificationsAndAFailedBrowseKeepsTheItems) {
    open();
    ASSERT_EQ(model().count(), 4) << "the top's classifications";
    search("boot");
    // The steps below address items by index, so the order matters here. The assertion stops the
    // test before it double clicks something else.
    ASSERT_EQ(model().getObject(1).name, L"Boot photos");
    ASSERT_TRUE(doubleClickItem(1));
    EXPECT_EQ(text(kinKARNImageSearchLocationPathWidgetID), "/Image library/Boot photos");
    EXPECT_EQ(model().count(), 13);

    const size_t alertsBefore = alerts().size();
    // The fault strikes one call. The double click below fails on it, and the same double click
    // repeated afterwards succeeds.
    sample.server->faults().add(karnsim::FaultTarget::operationNamed("getObjectList"), karnsim::Fault::httpStatus(500),
                                1);
    ASSERT_TRUE(doubleClickItem(0));
    EXPECT_EQ(text(kinKARNImageSearchLocationPathWidgetID), "/Image library/Boot photos");
    EXPECT_EQ(model().count(), 13) << "the previous items stay";
    EXPECT_EQ(alerts().size(), alertsBefore + 1) << "reported once";

    // Item 0 again, after the failure. That it opens shows that the kept items can still be
    // browsed and are not just left on screen.
    ASSERT_TRUE(doubleClickItem(0));
    EXPECT_EQ(text(kinKARNImageSearchLocationPathWidgetID), "/Image library/Boot photos/Boot details");
    EXPECT_EQ(model().count(), 6);
    ASSERT_TRUE(doubleClickItem(3)) << "an asset";
    EXPECT_EQ(model().count(), 6) << "a double click on an asset only selects it";
    EXPECT_EQ(model().getSelection(), 3);

    // Up leads one level towards the top, from "Boot details" back to the 13 items of "Boot
    // photos", while Reset below goes to the top in one step and empties the search text as well.
    ASSERT_TRUE(UserDriver::Click(panel, kinKARNImageSearchUpWidgetID));
    EXPECT_EQ(text(kinKARNImageSearchLocationPathWidgetID), "/Image library/Boot photos");
    EXPECT_EQ(model().count(), 13);
    ASSERT_TRUE(UserDriver::Click(panel, kinKARNImageSearchResetWidgetID));
    EXPECT_EQ(text(kinKARNImageSearchLocationPathWidgetID), "/");
    EXPECT_EQ(model().count(), 4);
    EXPECT_EQ(text(kinKARNImageSearchTextWidgetID), "");
    // UserDriver refuses to click a disabled button, so false is the proof that Up can't lead
    // above the top.
    EXPECT_FALSE(UserDriver::Click(panel, kinKARNImageSearchUpWidgetID)) << "disabled at the top";
}

TEST_F(ImagePalette, AFailedPreviewDownloadIsToldOnceInTheTransportsWords) {
    open();
    const size_t alertsBefore = alerts().size();
    // The search itself goes through; the previews' download of its assets fails.
    sample.server->faults().add(karnsim::FaultTarget::operationNamed("getObjectList"), karnsim::Fault::httpStatus(503),
                                1);
    search("boot");
    ASSERT_GT(model().count(), 0);
    // The items themselves must stay in the grid; they merely have no preview file.
    for (int32_t i = 0; i < model().count(); ++i) EXPECT_TRUE(model().item(i).previewFile.empty()) << i;
    ASSERT_EQ(alerts().size(), alertsBefore + 1) << "told once";
    const std::string told = alerts().back().message;
    // The message has to carry the server's status, and must not be reworded into a failed match.
    EXPECT_NE(told.find("503"), std::string::npos) << told;
    EXPECT_EQ(told.find("did not match"), std::string::npos) << told;
}

TEST_F(ImagePalette, TheGridRelaysOutWhenThePaletteNarrowsAndTheScrollRangeFollowsTheRows) {
    open();
    search("boot");
    ASSERT_EQ(model().count(), 20);
    draw();
    EXPECT_EQ(columnLefts().size(), 3u);
    // Twenty items in three columns make six full rows and one of two, so seven. With two rows
    // visible the last useful first row is 7 - 2 = 5.
    EXPECT_EQ(scrollMaximum(), 7 - 2) << "seven rows, two fit";
    ASSERT_TRUE(UserDriver::Scroll(panel, kinKARNImageSearchScrollBarWidgetID, 5));
    draw();
    // Scrolled to row 5, the grid starts with item 5 * 3 = 15, whose thumbnail then lies 5 below
    // the grid's top edge.
    EXPECT_EQ(thumbnail(15).top, 5) << "the first shown row is the scroll position's";

    // At this width one column of 100 is left, so the 20 items need 20 rows. Two of them still
    // fit, and the range grows from 5 to 18.
    ASSERT_TRUE(UserDriver::ResizePanel(panel, PMPoint(207, 520)));
    draw();
    EXPECT_EQ(columnLefts().size(), 1u);
    EXPECT_EQ(scrollMaximum(), 20 - 2);

    ASSERT_TRUE(UserDriver::SetText(panel, kinKARNImageSearchSizeWidgetID, PMString("-10")));
    draw();
    EXPECT_TRUE(model().itemLocations().empty()) << "a size below 1 draws the background only";
}

TEST_F(ImagePalette, TheMenuTogglesTheSearchOptionsAndTheAttributeListWhoseRoomTheGridTakes) {
    open();
    InterfacePtr<IControlView> list(panel->FindWidget(kinKARNImageSearchAttributeListWidgetID, 9999));
    InterfacePtr<IControlView> bar(panel->FindWidget(kinKARNImageSearchScrollBarWidgetID, 9999));
    ASSERT_TRUE(list && bar);
    // Remembered while the list is shown, to check at the end that hiding and showing it brings
    // the grid back to exactly this edge.
    const double shownBottom = grid()->GetFrame().Bottom();
    // The palette names its menu, where the host finds the entries below.
    InterfacePtr<IPanelMenuData> menu(panel, IID_IPANELMENUDATA);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->GetMenuName().GetPlatformString(), "KARNImageSearchMenu");

    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNImageSearchCaseSensitiveActionID));
    // The preferences are read anew, which shows that the menu stored the choice. The search that
    // follows has to go by it.
    EXPECT_TRUE(dtpKARNUtils::getKARNAppDataHolder(false).isCaseSensitive);
    search("Boot");
    // With case ignored "boot" finds 20 items in this catalogue. The free text option is switched
    // on after this search and so has no part in the 2.
    EXPECT_EQ(model().count(), 2) << "case sensitive: only the two classifications, not the photos";
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNImageSearchFreeTextActionID));
    EXPECT_TRUE(dtpKARNUtils::getKARNAppDataHolder(false).isUseFullTextIndex);

    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNImageSearchShowAttributesActionID));
    EXPECT_FALSE(dtpKARNUtils::getKARNAppDataHolder(false).isShowDetails);
    EXPECT_FALSE(list->IsVisible());
    // The hidden list keeps its frame, so its bottom edge still tells how far down the grid and
    // the scroll bar must reach.
    EXPECT_DOUBLE_EQ(grid()->GetFrame().Bottom(), list->GetFrame().Bottom());
    EXPECT_DOUBLE_EQ(bar->GetFrame().Bottom(), list->GetFrame().Bottom());
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNImageSearchShowAttributesActionID));
    EXPECT_TRUE(list->IsVisible());
    EXPECT_DOUBLE_EQ(grid()->GetFrame().Bottom(), shownBottom) << "the gap measured at the first display";

    EXPECT_FALSE(UserDriver::ChooseMenuAction(kinKARNImageSearchSaveTemplateActionID)) << "no document";
}

// Every regular file below the folder.
std::set<std::filesystem::path> filesBelow(const std::filesystem::path& folder) {
    std::set<std::filesystem::path> files;
    // With an error code the iterator reports a folder it can't open by becoming the end iterator,
    // so a folder that doesn't exist yet gives an empty set and no exception.
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_regular_file()) files.insert(std::filesystem::weakly_canonical(it->path()));
    return files;
}

TEST_F(ImagePalette, PreviewsOfAssetsWithHostileNamesLandInsideTheTemporaryFolderUnderSafeNames) {
    namespace fs = std::filesystem;
    // The canonical form also works for a path whose last parts don't exist yet. Both folders and
    // the files found are brought into it, because the relative paths below are compared as text
    // alone.
    const fs::path tmp =
        fs::weakly_canonical(dtpKARNStringUtils::toUTF8(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::TmpFolder)));
    const fs::path process = fs::weakly_canonical(
        dtpKARNStringUtils::toUTF8(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::ProcessFolder)));
    // The test lists the process folder to find stray files, which proves something only if the
    // temporary folder lies inside it. An empty relative path or one starting with ".." would mean
    // that it doesn't.
    ASSERT_FALSE(tmp.lexically_relative(process).empty());
    ASSERT_NE(*tmp.lexically_relative(process).begin(), "..");
    const fs::path escaped = fs::weakly_canonical(tmp / "../../../../escape.png");
    // A file left there by an earlier run would make the final check fail, so it is removed first.
    fs::remove(escaped);
    // The photos of "Boot details" renamed as a hostile server might name them.
    const std::vector<std::string> names = {
        "../../../../escape.png", "..\\..\\..\\escape-back.png", (process / "absolute-escape.png").string(),
        "..",                     "sub/../../../../escape-sub.png", ".hidden.png"};
    // The six names go to the photos IMG-2013 to IMG-2018. They are changed before open(), so the
    // palette never sees the old ones.
    ASSERT_TRUE(sample.server->state().catalogue.modify([&](karnsim::Catalogue& c) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (karnsim::CatalogueObject* photo = c.findObject("IMG-20" + std::to_string(13 + i))) photo->name = names[i];
    }));
    // Taken before the palette is opened, so that whatever differs at the end was written by the
    // steps below.
    const std::set<fs::path> before = filesBelow(process);

    open();
    search("boot");
    ASSERT_EQ(model().getObject(1).name, L"Boot photos");
    ASSERT_TRUE(doubleClickItem(1));
    ASSERT_TRUE(doubleClickItem(0));
    ASSERT_EQ(text(kinKARNImageSearchLocationPathWidgetID), "/Image library/Boot photos/Boot details");
    ASSERT_EQ(model().count(), static_cast<int32_t>(names.size()));
    std::set<std::string> previews;
    for (int32_t i = 0; i < model().count(); ++i) {
        const std::string file = dtpKARNStringUtils::toUTF8(model().item(i).previewFile);
        SCOPED_TRACE(file);
        ASSERT_FALSE(file.empty()) << "every photo has its preview";
        EXPECT_TRUE(fs::is_regular_file(file));
        // For a file inside the temporary folder this has the four parts named below. For one
        // outside it would start with ".." and fail the check of the first part.
        const fs::path inside = fs::weakly_canonical(file).lexically_relative(tmp);
        ASSERT_EQ(std::distance(inside.begin(), inside.end()), 4) << "LowRes, context, workspace, name";
        EXPECT_EQ(*inside.begin(), "LowRes");
        EXPECT_TRUE(dtpKARNAssetUtils::isSafeFileName(dtpKARNStringUtils::fromUTF8(inside.filename().string())));
        // Collected as a set so that two photos written to the same file show up as a number below
        // six.
        previews.insert(fs::weakly_canonical(file).string());
    }
    EXPECT_EQ(previews.size(), names.size()) << "one file for each photo";
    draw();

    // Listed afterwards: everything new lies inside the temporary folder, nothing above it.
    EXPECT_FALSE(fs::exists(escaped));
    // Joining a folder with an absolute path gives the absolute path alone, so a name taken over
    // unchanged would land exactly here.
    EXPECT_FALSE(fs::exists(process / "absolute-escape.png"));
    for (const fs::path& file : filesBelow(process)) {
        // Files that were there before the test are no concern of it; the remaining ones must all
        // lie under the temporary folder.
        if (before.count(file) != 0) continue;
        const fs::path inside = file.lexically_relative(tmp);
        EXPECT_TRUE(!inside.empty() && *inside.begin() != "..") << file;
    }
}

}  // namespace inkarnimagesearchpalettetest
