// The structure panel as a designer uses it: both plug-ins loaded over a document session,
// karn-sim serving the sample catalogue, the panel made from its resource and driven through
// the user driver. The tree grows as objects are expanded, the preferences filter what is
// shown without fetching again, the selection shows a preview or a value's text, placed
// content is marked, and logins, context changes and server failures leave a consistent tree.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/ui/dtpKARNTreeViewUtils.h"
#include "generic/ui/dtpTreeController.h"
#include "generic/ui/dtpTreeModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "host/db/MemoryXferBytes.h"
#include "host/db/XferStream.h"
#include "host/export/ISysFileData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/ITreeView.h"
#include "host/ui/RasterGraphicsPort.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UIState.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/logicCode/inKARNLogicRegistration.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIStructureTreeOptionsPersist.h"
#include "indesign/uiCode/inKARNUIRegistration.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "tests/indesign/uiCode/ServerFaultKinds.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace inkarnstructurepaneltest {
namespace {

using uitest::SampleServer;

constexpr WidgetID kTree{0xa7b01};
constexpr WidgetID kExpander{0x61E};
constexpr WidgetID kPreview{0xa7b0a};
constexpr WidgetID kPreviewFrame{0xa7b0f};  // the asset options, shown and hidden with the preview
constexpr WidgetID kValueText{0xa7b05};
// A marked row shows this widget in place of kNameText, so the tests look at both.
constexpr WidgetID kMountedText{0xa7b12};
constexpr WidgetID kNameText{0xa7b06};

// Gives one element per line without the line end. Empty text gives no elements, so an empty tree
// has no rows to search.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Drives the real panel and reads it back as text. A snapshot has one line per tree row, row()
// turns a piece of text into a row number, and the user driver clicks or selects that row.
// Requests counted on the sample server show whether an action fetched anything. Tests log in
// themselves, since some first look at the panel without a login or set something up before it.
class StructurePanel : public ::testing::Test {
protected:
    // text is built on builder, so builder has to be declared before it; members are made in the
    // order of their declaration.
    StructurePanel() : text(builder) {
        dtpLog::resetInstance();
        RegisterUIClasses(session().GetObjectModel());
        EXPECT_TRUE(session().LoadPlugIn("inKARNLogic", &registerInKARNLogic));
        EXPECT_TRUE(session().LoadPlugIn("inKARNUI", &registerInKARNUI)) << session().GetLoadFault();
        // The asset share as the designer's machine mounts it: the sample's images below
        // "products", where their server path points.
        const std::filesystem::path share = std::filesystem::path(env.GetFolder()) / "assets";
        std::filesystem::create_directories(share / "products");
        for (const char* image : {"IMG-1002.png", "IMG-1003.png"})
            std::filesystem::copy_file(std::filesystem::path(KARN_SIM_SAMPLE_CATALOGUE) / "assets" / image,
                                       share / "products" / image);
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.showAttributes = dtpKARNAppDataHolder::SHOW_ALL_ATTRIBUTES;
        preferences.showTables = true;
        preferences.showImages = true;
        // With the default path off, assets are looked for below the share made above.
        preferences.useDefaultAssetPath = false;
        preferences.assetLocation = share.wstring();
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        panel.reset(ui().QueryPanel(kinKARNUIStructurePanelResourceID));
        ui().ShowPanel(kinKARNUIStructurePanelResourceID);
    }
    // The panel pointer goes first, then the session, and the members after that.
    ~StructurePanel() override {
        panel.reset();
        session().Shutdown();
        dtpLog::resetInstance();
    }

    Session& session() { return env.GetSession(); }
    UIState& ui() { return *UIState::Current(); }
    bool login() {
        return dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", "");
    }
    // The pointer returned holds no reference of its own, because found lets go at the end. It is
    // good for as long as the panel keeps the widget.
    IControlView* tree() {
        InterfacePtr<IControlView> found(panel->FindWidget(kTree, 9999));
        return found.get();
    }
    std::string snapshot() { return ViewPicture::TreeSnapshot(tree()); }
    // The row whose texts hold the text; -1 when none does.
    int32_t row(const std::string& part) {
        // A line's index is the row's number. The first match from the top wins: "Footwear" finds
        // the classification although "Product name - Footwear" below it contains the word too.
        const std::vector<std::string> rows = lines(snapshot());
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].find(part) != std::string::npos) return static_cast<int32_t>(i);
        return -1;
    }
    // A click toggles, so it closes an open row. UserDriver::ExpandTreeRow, used in some tests,
    // leaves an open row open.
    bool clickExpander(const std::string& part) { return UserDriver::ClickInTreeRow(panel, kTree, row(part), kExpander); }
    // Counts from the start of the server, so tests take the number before an action and compare
    // the difference.
    size_t objectFetches() { return sample.server->requests().forOperation("getObjectList").size(); }
    bool shown(WidgetID id) {
        InterfacePtr<IControlView> widget(panel->FindWidget(id, 9999));
        // False for a widget that does not exist as well as for a hidden one.
        return widget && widget->IsVisible();
    }
    // The widget of the row showing the text.
    bool rowShows(const std::string& part, WidgetID id) {
        InterfacePtr<ITreeViewMgr> rows(tree(), IID_ITREEVIEWMGR);
        // A false result can also mean that the row or the widget is not there, so a test that
        // expects false does well to expect true for the same row elsewhere.
        IControlView* widget = rows ? rows->GetRowWidget(row(part)) : nullptr;
        InterfacePtr<IControlView> found(widget ? widget->FindWidget(id, 9999) : nullptr);
        return found && found->IsVisible();
    }
    // A text frame of the front document showing the trail shoe's name as placed.
    UIDRef placeTrailShoe() {
        // The document is built on the first call and used again by later ones.
        if (builder.GetDocument().IsNull()) EXPECT_FALSE(builder.Pages(1).Build().IsNull());
        const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 300, 60), "Summit Lite trail shoe");
        // The tag starts at the first character, on the word "Summit" that its PV entry repeats.
        // The O and OT entries name the product P-1002, the object of the "Summit Lite" row in the
        // tree.
        EXPECT_FALSE(text.Tag(text.Story(frame), 0, 6, "KARNREF",
                              {{"A", "A-Name"}, {"O", "P-1002"}, {"OT", "Product"}, {"C", "EN"}, {"W", "Main"},
                               {"PV", "Summit"}, {"VO", "V-BASE"}})
                         .IsNull())
            << text.GetLastError();
        return frame;
    }
    void setPreferences(dtpKARNAppDataHolder::ShowAttributesOption option, bool tables, bool images) {
        // Starts from the stored preferences, so everything but the three settings stays, the
        // asset share among them.
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.showAttributes = option;
        preferences.showTables = tables;
        preferences.showImages = images;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        // Storing the preferences is followed by an explicit rebuild of the view, so the caller
        // can read the rows right away.
        dtpKARNTreeViewUtils::createView();
    }

    // Declared before env and so destroyed after it: the server is still there while the session
    // goes down.
    SampleServer sample;
    docfixture::TextSession env;
    docfixture::DocumentBuilder builder;
    docfixture::TextBuilder text;
    InterfacePtr<IControlView> panel;
};

TEST_F(StructurePanel, AfterLoginTheTopClassificationsShowAndExpandingFetchesTheChildrenOnce) {
    EXPECT_EQ(snapshot(), "") << "nothing before a login";
    // The message after << is evaluated only when the check fails, so the first alert is read only
    // if there is one.
    EXPECT_TRUE(session().GetUserInteraction().GetAlerts().empty()) << session().GetUserInteraction().GetAlerts()[0].message;
    EXPECT_EQ(objectFetches(), 0u);
    ASSERT_TRUE(login());
    // In a snapshot the first column is blank for a node not opened yet, "+" for an open one and
    // "-" for one closed again; a "*" marks the selected row. Names start at the fourth column,
    // two further in for each level.
    EXPECT_EQ(snapshot(), "   Footwear\n   Clothing\n   Camping\n   Backpacks\n");

    const size_t before = objectFetches();
    ASSERT_TRUE(clickExpander("Footwear"));
    EXPECT_EQ(objectFetches(), before + 1) << "one detail fetch for the level";
    // The classification's own value comes before its products, so the products start at the
    // second child. Tests that work with paths rely on this.
    EXPECT_EQ(snapshot(),
              "+  Footwear\n"
              "     Product name - Footwear\n"
              "     Ridge GTX hiking boot\n"
              "     Summit Lite trail shoe\n"
              "     Canyon approach shoe\n"
              "     Merino hiking socks\n"
              "     Scree gaiters\n"
              "   Clothing\n   Camping\n   Backpacks\n");

    const size_t expanded = objectFetches();
    // The driver reports success although the node is open already, and the count shows that
    // nothing was asked of the server.
    EXPECT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, row("Footwear")));
    EXPECT_EQ(objectFetches(), expanded) << "an open node asks nothing";
    ASSERT_TRUE(clickExpander("Footwear"));
    EXPECT_EQ(objectFetches(), expanded) << "closing asks nothing";
    // The child rows leave the view, and the "-" remembers that the node was open.
    EXPECT_EQ(snapshot(), "-  Footwear\n   Clothing\n   Camping\n   Backpacks\n");
}

TEST_F(StructurePanel, AProductShowsItsValuesThenTablesThenAssetsAndThePreferencesHideRowsWithoutFetching) {
    ASSERT_TRUE(login());
    ASSERT_TRUE(clickExpander("Footwear"));
    ASSERT_TRUE(clickExpander("Ridge GTX"));
    const std::vector<std::string> rows = lines(snapshot());
    const int32_t boot = row("Ridge GTX");
    ASSERT_GE(boot, 0);
    std::vector<std::string> below;
    // Collects the rows below the boot while they are indented by at least seven blanks, the depth
    // of a product's children: classifications start after three, products after five. The next
    // product ends the loop. Cutting the seven blanks leaves the row's text alone.
    for (size_t i = static_cast<size_t>(boot) + 1; i < rows.size() && rows[i].starts_with("       "); ++i)
        below.push_back(rows[i].substr(7));
    // Twelve values, the size chart and the main image.
    ASSERT_EQ(below.size(), 14u) << snapshot();
    // The twelve values take the indices 0 to 11, the table 12 and the asset 13.
    EXPECT_EQ(below[4], "Article number - TH-1001") << "values first, by attribute name";
    EXPECT_EQ(below[11], "Weight (g) - 1240");
    EXPECT_EQ(below[12], "Size chart - ") << "then the tables";
    EXPECT_EQ(below[13], "Main image - IMG-1001.png") << "then the assets";
    // The description's formats and line breaks are not shown as markup.
    const auto description = std::find_if(below.begin(), below.end(),
                                          [](const std::string& text) { return text.starts_with("Description - "); });
    // Has to hold before the iterator is used below.
    ASSERT_NE(description, below.end()) << snapshot();
    EXPECT_TRUE(description->starts_with("Description - Waterproof full-grain leather upper")) << *description;
    EXPECT_EQ(description->find('<'), std::string::npos) << *description;

    // Taken after the product was opened: from here on the model holds everything, and both
    // changes of the preferences must leave the count as it is.
    const size_t fetched = objectFetches();
    setPreferences(dtpKARNAppDataHolder::SHOW_NO_ATTRIBUTES, false, true);
    EXPECT_EQ(objectFetches(), fetched) << "the preferences filter what the model holds";
    EXPECT_EQ(row("Article number"), -1);
    EXPECT_EQ(row("Size chart"), -1);
    EXPECT_EQ(row("Main image") - row("Ridge GTX"), 1) << "the asset right below its product";
    setPreferences(dtpKARNAppDataHolder::SHOW_ALL_ATTRIBUTES, true, true);
    // The table is back behind the twelve values, so it stands thirteen rows below its product, as
    // before.
    EXPECT_EQ(row("Size chart") - row("Ridge GTX"), 13);
    EXPECT_EQ(objectFetches(), fetched);
}

// A preview in the host's folders (a copy the plug-in wrote into the tmp folder) is shown only as a
// plain file of one name there: a link or a hard link put in its place is not followed out, and a
// named pipe does not stop the panel.
TEST_F(StructurePanel, APreviewInTheTmpFolderWhosePlaceALinkOrAPipeTookIsNotShown) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(login());
    ASSERT_TRUE(clickExpander("Footwear"));
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, row("Summit Lite")));
    // These pointers are kept for the whole test and read after each selection, since they follow
    // the live widget.
    InterfacePtr<IControlView> preview(panel->FindWidget(kPreview, 9999));
    InterfacePtr<ISysFileData> file(preview, IID_ISYSFILEDATA);
    ASSERT_TRUE(file);
    // The served image as a copy in the tmp folder, as an asset served by its content is kept.
    const std::wstring served = dtpKARNStringUtils::fromUTF8(file->GetSysFile().GetPath());
    const fs::path copy =
        fs::path(dtpKARNStringUtils::toUTF8(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::TmpFolder))) / "IMG-1002.png";
    fs::copy_file(dtpKARNStringUtils::toUTF8(served), copy, fs::copy_options::overwrite_existing);
    // Points every node with the served image at the copy, so the next selection of the shoe goes
    // to the tmp folder. The comparison uses the full path, hence the path was read from the
    // preview itself.
    for (auto& [path, node] : dtpTreeModel::it()->nodes)
        if (node.assetPath == served) node.assetPath = dtpKARNStringUtils::fromUTF8(copy.string());
    // Holds the same picture as the copy. If the panel shows nothing, that is due to the kind of
    // file in the place and not to its content.
    const fs::path outside = fs::path(env.GetFolder()) / "outside.png";
    fs::copy_file(copy, outside);
    // Each entry puts something else where the copy was. Opening a pipe that nobody writes to
    // blocks the reader, so for the third one a hang would be the sign of failure.
    const std::vector<std::pair<const char*, std::function<void()>>> plants = {
        {"a symbolic link", [&] { fs::create_symlink(outside, copy); }},
        {"a hard link", [&] { fs::create_hard_link(outside, copy); }},
        {"a named pipe", [&] { ::mkfifo(copy.c_str(), 0644); }},
    };
    for (const auto& [name, plant] : plants) {
        SCOPED_TRACE(name);
        // Clears the place first, because none of the three calls replaces an existing file.
        // Removing a link takes away the link and leaves the outside file, which the next round
        // needs.
        fs::remove(copy);
        plant();
        // Another row is selected in between, so that selecting the shoe again is a real change
        // and the preview is worked out anew.
        ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, row("Product name - Footwear")));
        ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, row("Summit Lite")));
        EXPECT_TRUE(file->GetSysFile().IsEmpty()) << file->GetSysFile().GetPath();
    }
    // A plain file in the same place is shown again, which proves that the path itself was not
    // given up after the refusals.
    fs::remove(copy);
    fs::copy_file(outside, copy);
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, row("Product name - Footwear")));
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, row("Summit Lite")));
    EXPECT_EQ(fs::path(file->GetSysFile().GetPath()), copy);
}

TEST_F(StructurePanel, SelectingAProductPreviewsItsImageAndSelectingAValueShowsItsText) {
    ASSERT_TRUE(login());
    ASSERT_TRUE(clickExpander("Footwear"));
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, row("Summit Lite")));
    EXPECT_TRUE(shown(kPreview));
    EXPECT_TRUE(shown(kPreviewFrame));
    EXPECT_FALSE(shown(kValueText));
    InterfacePtr<IControlView> preview(panel->FindWidget(kPreview, 9999));
    InterfacePtr<ISysFileData> file(preview, IID_ISYSFILEDATA);
    ASSERT_TRUE(file);
    // Only the file name is compared, because the share lies in a folder of this session.
    EXPECT_EQ(std::filesystem::path(file->GetSysFile().GetPath()).filename(), "IMG-1002.png");

    // Selecting a value swaps the two areas: the image and its options go, the text comes.
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, row("Product name - Footwear")));
    EXPECT_FALSE(shown(kPreview));
    EXPECT_FALSE(shown(kPreviewFrame));
    ASSERT_TRUE(shown(kValueText));
    InterfacePtr<IControlView> value(panel->FindWidget(kValueText, 9999));
    InterfacePtr<ITextControlData> valueText(value, IID_ITEXTCONTROLDATA);
    ASSERT_TRUE(valueText);
    // The value alone, without the attribute's name that the row puts in front of it.
    EXPECT_EQ(valueText->GetString().GetUTF8String(), "Footwear");

    ASSERT_TRUE(clickExpander("Ridge GTX"));
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, row("Description - ")));
    // Read through the pointer fetched earlier; the widget stays the same and only its text
    // changes with the selection.
    const std::string description = valueText->GetString().GetUTF8String();
    EXPECT_TRUE(description.starts_with("Waterproof full-grain leather upper with a breathable membrane. Vibram")) << description;
    // The formats in the stored value must not show up as markup in the text area either.
    EXPECT_EQ(description.find('<'), std::string::npos) << description;
}

TEST_F(StructurePanel, APlacedProductIsMarkedUntilItLeavesTheDocument) {
    // Placed before the login and before marking is switched on, so the mark has to come from
    // reading the document and not from watching the placement.
    const UIDRef frame = placeTrailShoe();
    ASSERT_TRUE(login());
    ASSERT_TRUE(clickExpander("Footwear"));
    EXPECT_FALSE(rowShows("Summit Lite", kMountedText)) << "marking is off";

    // This toggles, so it switches marking on here because the line above found it off. The marks
    // appear once the idle tasks have run.
    dtpTreeController::toggleMarkingMountedItems();
    UserDriver::RunIdleTasks();
    EXPECT_TRUE(rowShows("Summit Lite", kMountedText));
    EXPECT_FALSE(rowShows("Summit Lite", kNameText));
    // Another product on the same level stays unmarked, so the mark belongs to the object and not
    // to the branch.
    EXPECT_FALSE(rowShows("Ridge GTX", kMountedText));

    const size_t reads = dtpTreeModel::it()->getMountedItems().size();
    UserDriver::RunIdleTasks();
    EXPECT_EQ(dtpTreeModel::it()->getMountedItems().size(), reads) << "an unchanged document is not read again";

    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
    remove->SetItemList(UIDList(frame));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
    ErrorUtils::ResetGlobalErrorCode();
    // The mark is taken away in idle time too, so it would still be there straight after the
    // command.
    UserDriver::RunIdleTasks();
    EXPECT_FALSE(rowShows("Summit Lite", kMountedText)) << "the mark goes with the placed item";
    EXPECT_TRUE(rowShows("Summit Lite", kNameText));
}

TEST_F(StructurePanel, ANewLoginEmptiesTheTreeAndBuildsItAnew) {
    ASSERT_TRUE(login());
    ASSERT_TRUE(clickExpander("Footwear"));
    // Makes sure that there are rows of an opened level to lose; otherwise the snapshot after the
    // second login would prove little.
    ASSERT_NE(row("Summit Lite"), -1);
    ASSERT_TRUE(login());
    EXPECT_EQ(snapshot(), "   Footwear\n   Clothing\n   Camping\n   Backpacks\n");
    // The snapshot shows only rows in view. Counting the model's nodes also catches children left
    // behind below a closed node.
    EXPECT_EQ(dtpTreeModel::it()->nodes.size(), 5u) << "the root and its four children, nothing of before";
}

TEST_F(StructurePanel, AContextChangeBuildsTheTreeAnewWithNamesInTheNewContext) {
    ASSERT_TRUE(login());
    ASSERT_TRUE(clickExpander("Footwear"));
    // Neither a new login nor an idle run follows; the change of version and context alone has to
    // rebuild the tree.
    dtpUIDBFacade::it()->setVersion(L"V-DE", dtpContextID(L"DE"), true, false, false);
    EXPECT_EQ(snapshot(), "   Schuhe\n   Bekleidung\n   Zelten\n   Rucks\u00e4cke\n");
    // Footwear was open before, so leftovers of its children would raise the count above the root
    // and its four classifications.
    EXPECT_EQ(dtpTreeModel::it()->nodes.size(), 5u);
}

TEST_F(StructurePanel, AFailedExpansionLeavesTheNodeExpandableShowsNothingAndIsReportedOnce) {
    ASSERT_TRUE(login());
    const size_t alertsBefore = session().GetUserInteraction().GetAlerts().size();
    // The last argument limits the fault to one request, so the second click below gets a proper
    // answer.
    sample.server->faults().add(karnsim::FaultTarget::operationNamed("getObjectList"), karnsim::Fault::httpStatus(500),
                                1);
    // The result is left unchecked, since what counts is the state of the tree afterwards: no "+"
    // or "-" in front of Footwear, and its expander still there.
    clickExpander("Footwear");
    EXPECT_EQ(snapshot(), "   Footwear\n   Clothing\n   Camping\n   Backpacks\n");
    EXPECT_EQ(session().GetUserInteraction().GetAlerts().size(), alertsBefore + 1);
    EXPECT_TRUE(rowShows("Footwear", kExpander)) << "still an object to open";

    ASSERT_TRUE(clickExpander("Footwear"));
    EXPECT_NE(row("Summit Lite"), -1) << "the next try fetches";
}

// Runs the failed opening once for each kind of fault. Every case gets a fresh fixture, so a fault
// cannot reach into the next one.
class StructurePanelFailedOpening : public StructurePanel,
                                    public ::testing::WithParamInterface<uitest::ServerFaultKind> {};

// Each way the server can fail the level's fetch: one alert, the product group stays closed
// with its expander and name, and the next click fetches it.
TEST_P(StructurePanelFailedOpening, KeepsTheGroupClosedAndOpensItOnTheNextClick) {
    ASSERT_TRUE(login());
    const std::string closed = "   Footwear\n   Clothing\n   Camping\n   Backpacks\n";
    ASSERT_EQ(snapshot(), closed);
    const size_t alertsBefore = session().GetUserInteraction().GetAlerts().size();
    sample.server->faults().add(karnsim::FaultTarget::operationNamed("getObjectList"), GetParam().fault, 1);
    uitest::useServerTimeOutsFor(GetParam());
    // The time-outs are set for this one click and made long again directly after it, before any
    // check, so a fault that works by waiting ends soon while the later fetch has all the time it
    // needs.
    clickExpander("Footwear");
    uitest::useLongServerTimeOuts();
    EXPECT_EQ(session().GetUserInteraction().GetAlerts().size(), alertsBefore + 1) << "told once";
    EXPECT_EQ(snapshot(), closed);
    EXPECT_TRUE(rowShows("Footwear", kExpander)) << "still an object to open";

    // Whatever the fault still holds back on the server is released before the next click asks
    // again.
    sample.server->faults().releaseHeld();
    ASSERT_TRUE(clickExpander("Footwear"));
    EXPECT_NE(row("Summit Lite"), -1) << "the next try fetches";
}

// As above, but the level itself arrives and only the call for the attribute names fails.
class StructurePanelFailedName : public StructurePanel,
                                 public ::testing::WithParamInterface<uitest::ServerFaultKind> {};

// Each way the server can fail the attribute names' call, on both of its asks, while Footwear
// opens: whatever the row shows then, opening Footwear again asks for the name again and shows it,
// with no Reload.
TEST_P(StructurePanelFailedName, IsAskedForAgainWhenTheGroupOpensAgain) {
    ASSERT_TRUE(login());
    // Two failures cover the first ask and its immediate repeat; the third ask, when the group is
    // opened again, is answered.
    sample.server->faults().add(karnsim::FaultTarget::operationNamed("getAttributeDetails"), GetParam().fault, 2);
    uitest::useServerTimeOutsFor(GetParam());
    clickExpander("Footwear");
    uitest::useLongServerTimeOuts();
    sample.server->faults().releaseHeld();
    // Must hold before going on: with fewer asks a fault would be left over and would hit the
    // second opening instead.
    ASSERT_EQ(sample.server->requests().forOperation("getAttributeDetails").size(), 2u)
        << "the name was asked for, and once more at once";
    // Closed when it was open, then opened again.
    if (row(" - Footwear") != -1) ASSERT_TRUE(clickExpander("Footwear"));
    // Whichever way the first opening ended, the group is closed from here on, so the next click
    // opens it.
    ASSERT_EQ(row(" - Footwear"), -1) << snapshot();
    ASSERT_TRUE(clickExpander("Footwear"));
    EXPECT_NE(row("Product name - Footwear"), -1) << snapshot();
    // A-Name is the attribute's ID. It must not remain in the row in place of the name once the
    // name has been fetched.
    EXPECT_EQ(row("A-Name"), -1) << snapshot();
}

// Takes the first kRepresentativeFaultKinds entries of the list, which therefore has to hold at
// least that many. Both calls have to return the same container, since the iterators form one
// range. Googletest uses the lambda's result in the test's name, so each name must be unique and
// consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, StructurePanelFailedName,
                         ::testing::ValuesIn(uitest::serverFaultKinds().begin(),
                                             uitest::serverFaultKinds().begin() + uitest::kRepresentativeFaultKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// The same kinds as for the names' call above, so both suites cover the same faults.
INSTANTIATE_TEST_SUITE_P(Kinds, StructurePanelFailedOpening,
                         ::testing::ValuesIn(uitest::serverFaultKinds().begin(),
                                             uitest::serverFaultKinds().begin() + uitest::kRepresentativeFaultKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// The server fails the term names' call (HTTP 503) while a fleece of thirty term values is
// opened, each value a row naming its term: the user is told once per action, not once per row
// or draw, and the server is asked a bounded number of times.
TEST_F(StructurePanel, AFailingTermNameCallIsToldOncePerUserActionNotOncePerRowOrDraw) {
    constexpr int kTerms = 30;
    ASSERT_TRUE(sample.server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        karnsim::CatalogueObject* fleece = catalogue.findObject("P-1008");
        // Inside the lambda this returns from the lambda alone; the test goes on with whatever
        // modify() reports.
        ASSERT_NE(fleece, nullptr);
        for (int n = 0; n < kTerms; ++n) {
            // Counting from 10 gives every ID two digits, A-Term10 to A-Term39, so sorting them as
            // text keeps them in number order.
            const std::string id = "A-Term" + std::to_string(10 + n);
            catalogue.attributes.push_back({.id = id, .name = "Term " + std::to_string(10 + n)});
            // The values run from t0 to t29, which is what the row count further down looks for.
            fleece->values.push_back({.attribute = id, .terms = {{.number = 1, .value = "t" + std::to_string(n)}},
                                      .termItem = 1});
        }
    }));
    ASSERT_TRUE(login());
    ASSERT_TRUE(clickExpander("Clothing"));
    // Given without a limit, unlike the other faults here, so each later call of this operation
    // fails as well.
    sample.server->faults().add(karnsim::FaultTarget::operationNamed("getUserTypeDetail"),
                                karnsim::Fault::httpStatus(503));
    // A reference, so its size follows the alerts as they come in.
    const auto& alerts = session().GetUserInteraction().GetAlerts();
    const auto termCalls = [&] { return sample.server->requests().forOperation("getUserTypeDetail").size(); };
    // One user action: the fleece opened or closed, then the panel drawn three times.
    const auto clickAndDraw = [&] {
        const size_t told = alerts.size();
        const size_t asked = termCalls();
        // Clicks the expander, so the first run opens the fleece, the second closes it and the
        // third opens it again.
        EXPECT_TRUE(clickExpander("Basecamp fleece"));
        // Drawing is repeated because a row that fetched its term's name while being drawn would
        // ask, and tell, again with each picture.
        for (int draw = 0; draw < 3; ++draw) {
            RasterGraphicsPort picture(300, 1600);
            ViewPicture::Draw(panel, picture);
        }
        // The first number is the calls made to the server, the second the alerts shown, both for
        // this action alone.
        return std::pair{termCalls() - asked, alerts.size() - told};
    };
    const auto [asked, told] = clickAndDraw();
    const std::vector<std::string> rows = lines(snapshot());
    const auto termRow = [](const std::string& row) { return row.find(" - t") != std::string::npos; };
    // At least and not exactly thirty, since " - t" would also match any other value that starts
    // with a small t.
    ASSERT_GE(std::count_if(rows.begin(), rows.end(), termRow), kTerms) << snapshot();
    EXPECT_EQ(told, 1u) << "one alert for thirty term rows drawn three times";
    // At least one call shows that the failure was really met, as the single alert would mean
    // little otherwise. The upper bound leaves room for one repeat but not for a call per row.
    EXPECT_GE(asked, 1u);
    EXPECT_LE(asked, 2u);
    ASSERT_FALSE(alerts.empty());
    // The alert has to carry the server's status, so the user can tell what went wrong.
    EXPECT_NE(alerts.back().message.find("503"), std::string::npos) << alerts.back().message;

    // Closed, then opened again: two more actions, each told at most once.
    for (const char* action : {"closed", "opened"}) {
        const auto [askedNext, toldNext] = clickAndDraw();
        // None at all is fine too: the limit is one alert per action, not one for every failed
        // name.
        EXPECT_LE(toldNext, 1u) << action;
        EXPECT_LE(askedNext, 2u) << action;
    }
}

// The picture shows the trail shoe selected with its image, and the placed shoe's row in the
// mounted style.
TEST_F(StructurePanel, ThePanelAfterExpandingFootwearIsDrawn) {
    placeTrailShoe();
    ASSERT_TRUE(login());
    ASSERT_TRUE(clickExpander("Footwear"));
    dtpTreeController::toggleMarkingMountedItems();
    UserDriver::RunIdleTasks();
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, row("Canyon approach")));
    // The picture is left in the output folder to be looked at. The test itself checks that it was
    // written and is not empty, and compares nothing in it.
    const std::string file = std::string(KARN_TEST_OUTPUT_DIR) + "/structure-panel.png";
    ASSERT_TRUE(ViewPicture::WritePNG(panel, file));
    EXPECT_TRUE(std::filesystem::file_size(file) > 0);
}

// Expanding again fetches again: a product gone from the server takes its row with it, and
// the products moving up into its place bring nothing of what was opened there before.
TEST_F(StructurePanel, ARefreshedLevelKeepsNoRowsOfObjectsThatMovedAway) {
    ASSERT_TRUE(login());
    ASSERT_TRUE(clickExpander("Footwear"));
    ASSERT_TRUE(clickExpander("Summit Lite"));
    // Paths count children from the root: {0} is Footwear. Below it {0, 0} is its name value, {0,
    // 1} the boot and {0, 2} the trail shoe, which is why the shoe has the index 2.
    const dtpIntPath footwear({0});
    const dtpIntPath shoe({0, 2});
    ASSERT_EQ(dtpTreeModel::it()->getNodeData(shoe).objectRef.objectID, L"P-1002");
    // The shoe needs children of its own, for they are what must not turn up under the product
    // that takes its place.
    ASSERT_GT(dtpTreeModel::it()->getNodeData(shoe).childCount, 0);
    sample.server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        auto& children = catalogue.findObject("CL-FOOT")->children;
        // Removes the boot, so each product after it moves up by one.
        children.erase(children.begin());
    });
    // Called on the controller directly: a click would close the open node, while this fetches its
    // level again.
    EXPECT_TRUE(dtpTreeController::it()->nodeExpanded(footwear));
    // One value and four products; with the boot it was six, so the last valid path is now {0, 4}.
    EXPECT_EQ(dtpTreeModel::it()->getNodeData(footwear).childCount, 5);
    EXPECT_FALSE(dtpTreeModel::it()->isValid(dtpIntPath({0, 5}))) << "the surplus child goes";
    EXPECT_EQ(dtpTreeModel::it()->getNodeData(dtpIntPath({0, 1})).objectRef.objectID, L"P-1002");
    EXPECT_EQ(dtpTreeModel::it()->getNodeData(shoe).objectRef.objectID, L"P-1003");
    // The approach shoe has moved to the path of the opened trail shoe and must appear as not
    // opened.
    EXPECT_EQ(dtpTreeModel::it()->getNodeData(shoe).childCount, 0);
    // Looks for deeper nodes below {0, 2}, which the child count alone would not show. Footwear is
    // the one classification opened, so the first index needs no check.
    for (const auto& [path, node] : dtpTreeModel::it()->nodes)
        EXPECT_FALSE(path.size() > 2 && path[1] == 2) << "an orphan of the trail shoe at " << path.toString();
}

TEST_F(StructurePanel, GoingToAnObjectOpensThePanelAndSelectsItAndAPathNotShownIsReported) {
    // Hidden first, so that the visible panel below is the work of gotoObject().
    ui().ShowPanel(kinKARNUIStructurePanelResourceID, false);
    ASSERT_TRUE(login());
    // The path runs from the classification down to the product. Nothing has been opened yet, so
    // going there has to open Footwear as well.
    std::vector<dtpObjectDetail> path(2);
    path[0].object = dtpKARNObjectRef(L"CL-FOOT", L"Classification");
    path[1].object = dtpKARNObjectRef(L"P-1003", L"Product");
    dtpKARNTreeViewUtils::gotoObject(path);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_NE(snapshot().find("* Canyon approach shoe"), std::string::npos) << snapshot();
    std::vector<dtpKARNObjectRef> selected;
    dtpKARNTreeViewUtils::getFirstObjectSelectionPath(selected);
    // One more than the two objects given: the path read back has another entry in front, and the
    // product comes last.
    ASSERT_EQ(selected.size(), 3u);
    EXPECT_EQ(selected[2].objectID, L"P-1003");

    const size_t alerts = session().GetUserInteraction().GetAlerts().size();
    // The same classification with a product that the tree does not show below it.
    path[1].object = dtpKARNObjectRef(L"P-1011", L"Product");
    dtpKARNTreeViewUtils::gotoObject(path);
    // Asserted, since the message below is read from the last alert.
    ASSERT_EQ(session().GetUserInteraction().GetAlerts().size(), alerts + 1);
    EXPECT_NE(session().GetUserInteraction().GetAlerts().back().message.find("P-1011"), std::string::npos);
}

TEST_F(StructurePanel, APageItemsObjectIsFoundAndRevealedAndAValuesSelectionBindsToItsOwner) {
    ASSERT_TRUE(login());
    dtpKARNPageItemDataHolder bound;
    // Only the object is set, without a path; the search has to find where it lies and open the
    // tree down to it.
    bound.object = dtpKARNObjectRef(L"P-1003", L"Product");
    dtpKARNTreeViewUtils::search(bound);
    EXPECT_NE(snapshot().find("* Canyon approach shoe"), std::string::npos) << snapshot();

    // This row is in view because the search above opened Footwear.
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, row("Product name - Footwear")));
    dtpKARNPageItemDataHolder holder;
    // Starts with a text of its own, so the check below can tell a cleared value from one that was
    // left alone.
    std::wstring userType = L"unset";
    dtpKARNTreeViewUtils::getFirstSelection(holder, userType);
    // A value is no object in itself, so the holder names the classification that the value
    // belongs to.
    EXPECT_EQ(holder.object, dtpKARNObjectRef(L"CL-FOOT", L"Classification"));
    EXPECT_EQ(holder.templateContext.id, L"EN");
    EXPECT_EQ(userType, L"") << "values have no user type";
}

TEST_F(StructurePanel, ATreeThatDoesNotFollowThePreferencesShowsChildObjectsOnly) {
    InterfacePtr<IinKARNUIStructureTreeOptions> options(tree(), IID_IINKARNUISTRUCTURETREEOPTIONS);
    ASSERT_TRUE(options);
    // Set before the login, so the first rows are already made under this option.
    options->setUsePreferences(false);
    ASSERT_TRUE(login());
    ASSERT_TRUE(clickExpander("Footwear"));
    EXPECT_EQ(row("Product name"), -1);
    // Only the boot lies between the two. With the name value shown, the distance would be three.
    EXPECT_EQ(row("Summit Lite") - row("Footwear"), 2);
}

TEST_F(StructurePanel, ATreePreferenceChangedInThePreferencesDialogRebuildsTheTreeAndANewTemplateFolderItsDropDown) {
    ASSERT_TRUE(login());
    ASSERT_TRUE(clickExpander("Footwear"));
    ASSERT_TRUE(clickExpander("Ridge GTX"));
    ASSERT_GE(row("Size chart"), 0) << snapshot();
    const std::filesystem::path folder = std::filesystem::path(env.GetFolder()) / "other-templates";
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is written and closed by the end of the statement.
    std::ofstream(folder / "Flyer.indd") << "x";
    // The driver is registered before the dialog is shown and stands in for the user while it is
    // open. It captures by reference, so folder has to live until showDialog() has returned.
    ui().SetDialogDriver(kinKARNUIPreferencesDialogResourceID, [&](IDialog& dialog) {
        UserDriver::SetCheckBox(dialog, WidgetID(0xa7b3e), false);  // tables in the tree
        UserDriver::SetText(dialog, WidgetID(0xa7b2f), PMString(folder.string(), false));  // template folder
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    inKARNUIUtils::showDialog(kinKARNUIPreferencesDialogResourceID, true);
    EXPECT_FALSE(dtpKARNUtils::getKARNAppDataHolder(false).showTables);
    // The table was fetched and in view before; its row must go without the test asking for a
    // rebuild.
    EXPECT_EQ(row("Size chart"), -1) << "the rows are made anew under the new preference\n" << snapshot();
    EXPECT_GE(row("Footwear"), 0) << snapshot();
    InterfacePtr<IControlView> templates(panel->FindWidget(WidgetID(0xa7b0c), 9999));
    InterfacePtr<IStringListControlData> entries(templates, IID_ISTRINGLISTCONTROLDATA);
    ASSERT_TRUE(entries);
    // Exactly one entry, so nothing of an earlier folder is left in the drop-down.
    ASSERT_EQ(entries->Length(), 1);
    EXPECT_EQ(entries->GetString(0).GetUTF8String(), "Flyer.indd");
}

TEST_F(StructurePanel, TheTemplateDropDownListsTheTemplateDocumentsAndKeepsTheChoice) {
    const std::filesystem::path folder = std::filesystem::path(env.GetFolder()) / "templates";
    // A folder with a template's ending. Like notes.txt it must not be listed, which leaves two
    // entries of the four names.
    std::filesystem::create_directories(folder / "old.indd");
    for (const char* name : {"Page.indd", "Product.indd", "notes.txt"}) std::ofstream(folder / name) << "x";
    dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
    preferences.templatePath = folder.wstring();
    preferences.templateName = L"Product.indd";
    dtpKARNUtils::setKARNAppDataHolder(preferences);
    // Called by hand, because the preferences were stored directly and not through the dialog.
    dtpKARNTreeViewUtils::buildTemplateDropDown();
    InterfacePtr<IControlView> templates(panel->FindWidget(WidgetID(0xa7b0c), 9999));
    InterfacePtr<IStringListControlData> entries(templates, IID_ISTRINGLISTCONTROLDATA);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->Length(), 2);
    EXPECT_EQ(entries->GetString(0).GetUTF8String(), "Page.indd");
    EXPECT_EQ(entries->GetString(1).GetUTF8String(), "Product.indd");
    InterfacePtr<ITextControlData> shown(templates, IID_ITEXTCONTROLDATA);
    EXPECT_EQ(shown->GetString().GetUTF8String(), "Product.indd");

    // The choice goes into the stored preferences, where the next line reads it back.
    ASSERT_TRUE(UserDriver::ChooseDropDownEntry(panel, WidgetID(0xa7b0c), PMString("Page.indd")));
    EXPECT_EQ(dtpKARNUtils::getKARNAppDataHolder(false).templateName, L"Page.indd");
}

TEST_F(StructurePanel, ThePanelKeepsItsLimitsAndLaysItsWidgetsOutWhenResized) {
    // Gives the frame relative to the root, so widgets of different parents can be compared. A
    // missing widget gives an empty rectangle.
    const auto frameOf = [&](WidgetID id) {
        InterfacePtr<IControlView> found(panel->FindWidget(id, 9999));
        return found ? found->GetFrameInRoot() : PMRect();
    };
    // Asks for less than the least width but enough height, so just the width is corrected.
    ASSERT_TRUE(UserDriver::ResizePanel(panel, PMPoint(150, 600)));
    EXPECT_EQ(panel->GetFrame().Width(), 207) << "never narrower than 207 points";
    EXPECT_EQ(panel->GetFrame().Height(), 600) << "higher than the minimum keeps its height";
    // 600 - 184 puts this edge at 416, and the tree has to end there too.
    EXPECT_EQ(frameOf(WidgetID(0xa7b0b)).Bottom(), 600 - 184) << "the tree area takes what the strip leaves";
    EXPECT_EQ(frameOf(WidgetID(0xa7b08)).Bottom(), 600);
    EXPECT_EQ(frameOf(kTree).Bottom(), 600 - 184);
    EXPECT_EQ(frameOf(WidgetID(0xa7b0c)).Left(), frameOf(WidgetID(0xa7b0e)).Right());
    EXPECT_EQ(frameOf(WidgetID(0xa7b09)).Left(), frameOf(WidgetID(0xa7b0d)).Right() + 5);

    // The drop-down's bottom, the asset options below the preview and the strip.
    ASSERT_TRUE(UserDriver::ResizePanel(panel, PMPoint(300, 100)));
    // 29 + 24 + 184 is 237, so the 100 asked for is raised, while the width of 300 is above its
    // limit and stays.
    EXPECT_EQ(panel->GetFrame().Height(), 29 + 24 + 184);
    EXPECT_EQ(panel->GetFrame().Width(), 300);
}

// The options as the widget keeps them: four 16-bit values, older data with two.
class TreeOptions : public StructurePanel {
protected:
    inKARNUIStructureTreeOptionsPersist* options() {
        InterfacePtr<IinKARNUIStructureTreeOptions> found(tree(), IID_IINKARNUISTRUCTURETREEOPTIONS);
        // The cast reaches the implementing class, whose ReadWrite() the helpers call; it gives
        // null if the tree carries another implementation. The pointer is borrowed from the tree,
        // which keeps the object.
        return dynamic_cast<inKARNUIStructureTreeOptionsPersist*>(found.get());
    }
    void read(std::vector<uint8_t> bytes) {
        // The stream takes over the bytes, so the test can pass data of any length, older and
        // shorter data included.
        XferStream stream(std::make_unique<MemoryXferBytes>(std::move(bytes)), XferStream::Direction::Read);
        options()->ReadWrite(&stream, kinKARNUIStructureTreeOptionsPersistImpl);
    }
    std::vector<uint8_t> written() {
        std::vector<uint8_t> bytes;
        // Given a pointer, the byte store writes into this vector, which is then returned.
        XferStream stream(std::make_unique<MemoryXferBytes>(&bytes), XferStream::Direction::Write);
        options()->ReadWrite(&stream, kinKARNUIStructureTreeOptionsPersistImpl);
        return bytes;
    }
    // Builds the expected bytes with the stream's own XferInt16, one value at a time, so the
    // comparison does not depend on the order of the bytes within a value.
    static std::vector<uint8_t> values(std::vector<int16_t> shorts) {
        std::vector<uint8_t> bytes;
        for (int16_t value : shorts) {
            std::vector<uint8_t> one;
            XferStream stream(std::make_unique<MemoryXferBytes>(&one), XferStream::Direction::Write);
            stream.XferInt16(value);
            bytes.insert(bytes.end(), one.begin(), one.end());
        }
        return bytes;
    }
};

TEST_F(TreeOptions, AreWrittenAsFourValuesAndOlderDataReadsTheNewOnesAsFalse) {
    ASSERT_TRUE(options());
    options()->setCanDrag(false);
    options()->setFilterPlannedPage(true);
    // The order is drag, externally created, planned page filter, use of preferences. Drag was
    // switched off and the filter on; the other two show the values they had.
    EXPECT_EQ(written(), values({0, 0, 1, 1}));
    // Data with two values. The filter was on just before, so reading it as false shows that
    // missing values are set and not left as they were.
    read(values({1, 1}));
    EXPECT_TRUE(options()->getCanDrag());
    EXPECT_TRUE(options()->getExternallyCreated());
    EXPECT_FALSE(options()->getFilterPlannedPage());
    EXPECT_FALSE(options()->getUsePreferences());
    // A 2 in the first and the last place must read as false, and the 1 between them as true.
    read(values({2, 0, 1, 2}));
    EXPECT_FALSE(options()->getCanDrag()) << "only 1 reads as true";
    EXPECT_TRUE(options()->getFilterPlannedPage());
    EXPECT_FALSE(options()->getUsePreferences());
}

}  // namespace
}  // namespace inkarnstructurepaneltest
