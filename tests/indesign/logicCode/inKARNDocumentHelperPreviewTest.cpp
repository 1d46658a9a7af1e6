// Page previews under the server's preview settings (served by karn-sim), the page record of
// the space-usage model, millimetres and points, appending another document's spreads and
// flattening the layers.

#include "generic/dbInterface/dtpAuthenticateInterface.h"
#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpSpaceUsageModel.h"
#include "generic/dtpUserDetail.h"
#include "host/core/HostObject.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/export/ExportClasses.h"
#include "host/export/ExportErrors.h"
#include "host/export/SnapshotUtilsEx.h"
#include "host/export/testsupport/DecodedJPEG.h"
#include "host/session/ISession.h"
#include "host/session/SessionIDs.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNVecUcharXfer.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tools/karn-sim/Server.h"

#include <cmath>

namespace inkarndocumenthelperpreviewtest {

namespace {

// The user detail, the cached answers and the login flag sit in objects reached through it(),
// which outlive a test, so the fixture clears them both before and after each test. Without that,
// a test that starts no server could still read the settings of the one before.
class PreviewTest : public logictest::LogicDocumentFixture {
protected:
    PreviewTest() {
        RegisterExportClasses(session->GetObjectModel());
        forgetServer();
        // The expected numbers further down rest on this page: 200 by 100 points, margins of 10
        // left, 20 top, 30 right and 40 bottom, and two columns with a gutter of 12.
        builder.PageSize(200, 100).Margins(10, 20, 30, 40).Columns(2, 12);
    }
    // The body runs before the members are destroyed, so the login is forgotten while the server
    // it points to is still there.
    ~PreviewTest() override { forgetServer(); }

    // Dropping the login alone would not do: a setting already held in configCache could answer in
    // place of the next server.
    static void forgetServer() {
        dtpDBInterface::it()->userDetail.reset();
        dtpDBInterface::it()->clearCache();
        dtpAuthenticateInterface::it()->settingsFromLogin = false;
        dtpAuthenticateInterface::it()->configCache.clear();
    }

    // A karn-sim server serving the settings, logged in to without the login call, so that
    // each setting is asked for when first read.
    void serve(const std::string& preview, const std::string& dpi) {
        std::string error;
        server = karnsim::Server::start(KARN_SIM_SAMPLE_CATALOGUE, {}, error);
        ASSERT_TRUE(server) << error;
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& c) {
            // The sample catalogue's own entries for these two settings go first, so that each
            // name is left with one value, the one the test passes in.
            std::erase_if(c.configValues, [](const karnsim::ConfigValue& v) {
                return v.name == "DTPPagePreviewImage" || v.name == "DTP_JPEG_DPI_";
            });
            c.configValues.push_back({"DTPPagePreviewImage", preview});
            c.configValues.push_back({"DTP_JPEG_DPI_", dpi});
        }));
        const std::string password = "karn-demo";
        // The password is handed over base64-encoded, and the address is that of the server just
        // started, so a setting read later goes to this instance.
        dtpDBInterface::it()->userDetail = std::make_unique<dtpUserDetail>(
            L"editor", dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(password.data()), password.size()),
            dtpKARNStringUtils::fromUTF8(server->url()), L"", 0, L"", "");
    }

    // Clearing the interaction records after the build makes alerts() start empty, so tests can
    // count the alerts of the calls they make. A failed build is noted as a failure but the null
    // reference is still returned.
    UIDRef build(int32_t pages = 1, bool facing = false) {
        builder.Pages(pages).Facing(facing);
        const UIDRef document = builder.Build();
        EXPECT_FALSE(document.IsNull()) << builder.GetLastError();
        session->GetUserInteraction().ClearRecords();
        return document;
    }
    // Makes a new adapter for each call on the builder's current document, so nothing one adapter
    // holds carries over to the next call.
    inKARNDocumentHelper helper() const { return inKARNDocumentHelper(builder.GetDocument()); }
    HostObject* document() const { return db()->GetObject(builder.GetDocument().GetUID()); }
    // Points become pixels through the zoom in percent and 72 points to the inch, rounded to the
    // nearest. At zoom 100 and 150 dpi, 200 points give 416.67, so 417, and 100 points give
    // 208.33, so 208.
    static int32_t pixels(double points, double zoom, double dpi) {
        return static_cast<int32_t>(std::lround(points * zoom / 100.0 * dpi / 72.0));
    }

    // Stays null in tests that do not call serve; otherwise it lives until the fixture is
    // destroyed.
    std::unique_ptr<karnsim::Server> server;
};

struct DpiCase {
    const char* name;
    const char* preview;  // nullptr: no server
    // The setting as the server sends it, as text, so it need not be a number.
    const char* dpi;
    int zoom;
    // What the image must come out at. It differs from dpi where the setting gives no usable
    // resolution.
    double expectedDpi;
};
// GoogleTest finds this by the argument's namespace and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const DpiCase& c, std::ostream* out) {
    *out << c.name;
}

class PreviewDpiTest : public PreviewTest, public ::testing::WithParamInterface<DpiCase> {};

TEST_P(PreviewDpiTest, TheServersResolutionSizesTheImage) {
    const DpiCase& c = GetParam();
    if (c.preview != nullptr) serve(c.preview, c.dpi);
    build();
    const exportfixture::DecodedJPEG image = exportfixture::DecodeJPEG(helper().getPagePreview(0, false, c.zoom));
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.width, pixels(200, c.zoom, c.expectedDpi));
    EXPECT_EQ(image.height, pixels(100, c.zoom, c.expectedDpi));
    // The resolution written in the JPEG does not follow the zoom: at zoom 200 and 150 dpi the
    // width doubles to 833 pixels, yet the file still says 150.
    EXPECT_EQ(image.dotsPerInch, static_cast<int32_t>(c.expectedDpi));
    EXPECT_TRUE(alerts().empty()) << alerts().front().message;
}

// A resolution of 0, a word and no server at all fall back to 72, and a preview setting other than
// "disabled" still draws. The word case at zoom 50 gives 100 by 50 pixels. The names become part
// of the test names, so they keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PreviewDpiTest,
                         ::testing::Values(DpiCase{"dpi150", "enabled", "150", 100, 150},
                                           DpiCase{"dpi150_zoom200", "enabled", "150", 200, 150},
                                           DpiCase{"dpi0", "enabled", "0", 100, 72},
                                           DpiCase{"dpi_word", "Low-resolution", "sharp", 50, 72},
                                           DpiCase{"no_server", nullptr, "", 100, 72}),
                         [](const ::testing::TestParamInfo<DpiCase>& info) { return std::string(info.param.name); });

TEST_F(PreviewTest, DisabledPreviewsDrawNothing) {
    serve("disabled", "150");
    build();
    // Empties the log after the build, so the text searched below comes from the two preview
    // calls.
    dtpLog::resetInstance();
    EXPECT_TRUE(helper().getPagePreview(0, false, 200).empty());
    EXPECT_TRUE(helper().getPagePreview(0, true, 200).empty());
    const std::string logged = renderCachedLogMessages();
    EXPECT_NE(logged.find("pageIndex 0, items 1, zoom 200 - setting disabled"), std::string::npos) << logged;
    // The setting is looked at before the snapshot object is made, so a disabled preview does none
    // of the drawing work.
    EXPECT_EQ(logged.find("construct snapShotUtils"), std::string::npos) << logged;
}

TEST_F(PreviewTest, ItemsOnlyCoversEveryFrameOfTheSpread) {
    serve("enabled", "72");
    // With facing pages the first page stands alone on its spread, and the other two face each
    // other across the spine.
    build(3, true);
    // pages 1 and 2 (indices) share the second spread; the frames lie on both
    ASSERT_FALSE(builder.Rectangle(1, PMRect(20, 30, 60, 70)).IsNull());
    ASSERT_FALSE(builder.Rectangle(2, PMRect(10, 10, 110, 60)).IsNull());
    // Page index 1 is asked for, but the frame on page 2 counts as well, because items-only takes
    // the bounds over the whole spread.
    const exportfixture::DecodedJPEG items = exportfixture::DecodeJPEG(helper().getPagePreview(1, true, 100));
    ASSERT_TRUE(items.IsValid()) << renderCachedLogMessages() << dump();
    // from the left page's frame (200 - 20 left of the spine) to the right page's (110 right)
    EXPECT_EQ(items.width, 290);
    // From the top of the right frame at 10 to the bottom of the left one at 70.
    EXPECT_EQ(items.height, 60);
    // Row 30 of the image is 40 points down the page, inside the left frame's span of 30 to 70, so
    // column 0 meets its left edge.
    EXPECT_LT(items.GreyAt(0, 30), 64) << "the left frame's outline";
    // no items on the first spread: the whole page
    const exportfixture::DecodedJPEG page = exportfixture::DecodeJPEG(helper().getPagePreview(0, true, 100));
    ASSERT_TRUE(page.IsValid());
    EXPECT_EQ(page.width, 200);
    EXPECT_EQ(page.height, 100);
}

TEST_F(PreviewTest, NoPageOrAFailedExportGivesNoImage) {
    serve("enabled", "72");
    build(2);
    // Both modes refuse an index below zero and the first one past the two pages.
    for (bool itemsOnly : {false, true}) {
        EXPECT_TRUE(helper().getPagePreview(-1, itemsOnly, 100).empty());
        EXPECT_TRUE(helper().getPagePreview(2, itemsOnly, 100).empty());
    }
    ASSERT_TRUE(SnapshotUtilsEx::FailNextExport(kStreamWriteError));
    EXPECT_TRUE(helper().getPagePreview(0, false, 100).empty());
    // Exactly one alert also shows that the four refused page indices above raised none.
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_NE(alerts()[0].message.find("Error exporting to JPEG. Document: "), std::string::npos)
        << alerts()[0].message;
    EXPECT_NE(alerts()[0].message.find(", page index: 0. Error Code: 129027"), std::string::npos)
        << alerts()[0].message;
    // a failed draw still gives the (blank) image
    ASSERT_TRUE(SnapshotUtilsEx::FailNextDraw(kFailure));
    EXPECT_TRUE(exportfixture::DecodeJPEG(helper().getPagePreview(0, false, 100)).IsValid());
    // Without the page list no page can be looked up, so even index 0 gives nothing.
    document()->HideInterface(IID_IPAGELIST);
    EXPECT_TRUE(helper().getPagePreview(0, false, 100).empty());
}

// The sink writes into the caller's vector through the pointer, after what is already there: 1
// stays in front of 2 and 3. Reading and seeking report 0 and leave the bytes alone.
TEST_F(PreviewTest, TheSinkAppendsWhatIsWritten) {
    std::vector<unsigned char> bytes{1};
    inKARNVecUcharXfer sink(&bytes);
    const unsigned char more[] = {2, 3};
    EXPECT_EQ(sink.Write(more, 2), 2u);
    EXPECT_EQ(sink.Write(more, 0), 0u);
    EXPECT_EQ(sink.Read(nullptr, 5), 0u);
    EXPECT_EQ(sink.Seek(0, 0), 0u);
    EXPECT_EQ(sink.GetStreamState(), 0);
    EXPECT_EQ(bytes, (std::vector<unsigned char>{1, 2, 3}));
}

TEST_F(PreviewTest, PageInfoHoldsMarginsAndColumns) {
    build(2);
    dtpSpaceUsageModel::PageInfo info;
    // A value no failed call would leave by chance, so the -1 below shows that the record's page
    // number is reset before the index is refused.
    info.pageNumber = 7;
    EXPECT_FALSE(helper().getPageInfo(info, -1));
    EXPECT_EQ(info.pageNumber, -1);
    EXPECT_FALSE(helper().getPageInfo(info, 2));
    ASSERT_TRUE(helper().getPageInfo(info, 1));
    EXPECT_EQ(info.pageNumber, helper().getPageNumber(1));
    EXPECT_DOUBLE_EQ(info.page.right - info.page.left, 200);
    EXPECT_DOUBLE_EQ(info.page.bottom - info.page.top, 100);
    EXPECT_DOUBLE_EQ(info.margin.left, info.page.left + 10);
    EXPECT_DOUBLE_EQ(info.margin.top, info.page.top + 20);
    EXPECT_DOUBLE_EQ(info.margin.right, info.page.right - 30);
    EXPECT_DOUBLE_EQ(info.margin.bottom, info.page.bottom - 40);
    // 160 points between the margins: two columns of 74 and a gutter of 12
    ASSERT_EQ(info.columns.size(), 2u);
    EXPECT_DOUBLE_EQ(info.columns[0].left, info.margin.left);
    EXPECT_DOUBLE_EQ(info.columns[0].right, info.margin.left + 74);
    // The second column starts one column and one gutter in, 74 + 12 = 86, and its 74 points end
    // at the right margin.
    EXPECT_DOUBLE_EQ(info.columns[1].left, info.margin.left + 86);
    EXPECT_DOUBLE_EQ(info.columns[1].right, info.margin.right);
    for (const auto& column : info.columns) {
        EXPECT_DOUBLE_EQ(column.top, info.margin.top);
        EXPECT_DOUBLE_EQ(column.bottom, info.margin.bottom);
    }
    // The record is all or nothing for the caller: a page without its columns interface makes the
    // call fail, though the page itself exists.
    db()->GetObject(builder.GetPage(0))->HideInterface(IID_ICOLUMNS);
    EXPECT_FALSE(helper().getPageInfo(info, 0));
}

TEST_F(PreviewTest, MillimetresAndPointsConvertBothWays) {
    build();
    EXPECT_NEAR(helper().convertMillimetresToPoints(25.4), 72.0, 1e-9);
    double value = 72.0;
    // Converts in place, unlike the call above, which returns its result.
    helper().convertDTPToMillimetres(value);
    EXPECT_NEAR(value, 25.4, 1e-9);
    // Without the measurement system the two directions differ: the returning call gives 0, while
    // the in-place one leaves its argument as it was.
    session->GetISession()->GetHostObject()->HideInterface(IID_IMEASUREMENTSYSTEM);
    EXPECT_EQ(helper().convertMillimetresToPoints(25.4), 0.0);
    helper().convertDTPToMillimetres(value);
    EXPECT_NEAR(value, 25.4, 1e-9);
}

TEST_F(PreviewTest, AppendingCopiesEverySpreadWithoutMasters) {
    docfixture::DocumentBuilder source;
    // Five facing pages lie on spreads of 1, 2 and 2 pages. Behind the single-page spread of the
    // target they make the counts 1, 1, 2, 2 expected below.
    source.PageSize(200, 100).Pages(5).Facing();
    const UIDRef sourceDoc = source.Build();
    ASSERT_FALSE(sourceDoc.IsNull()) << source.GetLastError();
    ASSERT_FALSE(source.Rectangle(4, PMRect(10, 10, 50, 50)).IsNull());
    build(1, true);
    ASSERT_TRUE(helper().appendDocument(kPMPageSizeDefault, sourceDoc));
    InterfacePtr<ISpreadList> spreads = Query<ISpreadList>(builder.GetDocument());
    ASSERT_EQ(spreads->GetSpreadCount(), 4);
    const int32_t expected[] = {1, 1, 2, 2};
    for (int32_t s = 0; s < 4; ++s)
        EXPECT_EQ(Query<ISpread>(db(), spreads->GetNthSpreadUID(s))->GetNumPages(), expected[s]) << s;
    const std::string all = dump();
    // The frame from the source's last page arrives with its coordinates unchanged.
    EXPECT_NE(all.find("rectangle [10 10 50 50]"), std::string::npos) << all;
    // Page 0 is the target's own; 1 to 5 are the appended ones, which must have no master.
    for (int32_t page = 1; page < 6; ++page)
        EXPECT_NE(docfixture::DumpPage(db(), page).find("master=none"), std::string::npos) << page;

    // Either a refused duplicate command or a source whose spread list cannot be read makes the
    // whole append report failure.
    processor().RefuseNextCreation(kDuplicateSpreadCmdBoss);
    EXPECT_FALSE(helper().appendDocument(kPMPageSizeDefault, sourceDoc));
    source.GetDataBase()->GetObject(sourceDoc.GetUID())->HideInterface(IID_ISPREADLIST);
    EXPECT_FALSE(helper().appendDocument(kPMPageSizeDefault, sourceDoc));
}

TEST_F(PreviewTest, FlatteningLeavesTheFirstLayerHoldingEverything) {
    builder.Layer("Back").Layer("Text").Layer("Images");
    build(2);
    // Takes away the layer the document starts with, so that Back is the first layer and the name
    // that must survive.
    ASSERT_EQ(run(kDeleteLayerCmdBoss, UIDList(UIDRef(db(), builder.GetLayer("Layer 1")))), kSuccess);
    ASSERT_FALSE(builder.Rectangle(0, PMRect(10, 10, 20, 20), "Back").IsNull());
    ASSERT_FALSE(builder.Rectangle(0, PMRect(30, 10, 40, 20), "Text").IsNull());
    ASSERT_FALSE(builder.Rectangle(1, PMRect(50, 10, 60, 20), "Images").IsNull());
    ASSERT_TRUE(helper().flattenDocument());
    const std::string all = dump();
    // The dump's first line lists the layers, so this compares the complete list rather than
    // looking for one name.
    EXPECT_EQ(all.substr(0, all.find('\n')), "layers: Back");
    EXPECT_NE(all.find("Back: rectangle [10 10 20 20]"), std::string::npos) << all;
    EXPECT_NE(all.find("Back: rectangle [30 10 40 20]"), std::string::npos) << all;
    EXPECT_NE(all.find("Back: rectangle [50 10 60 20]"), std::string::npos) << all;
}

TEST_F(PreviewTest, AFailedMoveEndsFlattening) {
    builder.Layer("Text");
    build();
    ASSERT_FALSE(builder.Rectangle(0, PMRect(30, 10, 40, 20), "Text").IsNull());
    // The frame on Text has to move to Layer 1. When that move fails, flattening stops before it
    // deletes a layer, so both names are still listed and the frame keeps its layer.
    processor().FailNextCommand(kMoveToLayerCmdBoss, kFailure, PMString("refused"));
    EXPECT_FALSE(helper().flattenDocument());
    const std::string all = dump();
    EXPECT_EQ(all.substr(0, all.find('\n')), "layers: Layer 1, Text");
    document()->HideInterface(IID_ISPREADLIST);
    EXPECT_FALSE(helper().flattenDocument());
}

}  // namespace

}  // namespace inkarndocumenthelperpreviewtest
