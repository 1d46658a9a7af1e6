/*
 * Builds small documents, draws pages or spread areas of them with SnapshotUtilsEx, exports the
 * result as JPEG into memory and checks sizes, pixels and error codes on the decoded image. The
 * fixture makes a fresh document for each test; a test adds its frames, constructs a snapshot,
 * calls Draw and then Export. That order matters, because an export encodes whatever the
 * snapshot's image holds at that moment, which is plain white until something is painted. Injected
 * failures are static state of SnapshotUtilsEx: they are set apart from a particular snapshot and
 * used up by the next matching call.
 */
#include "host/cmd/CmdUtils.h"
#include "host/core/IPMStream.h"
#include "host/db/MemoryXferBytes.h"
#include "host/db/StreamUtil.h"
#include "host/doc/DocQuery.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IMasterPage.h"
#include "host/doc/ISpread.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/SpreadLayout.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "host/export/ExportClasses.h"
#include "host/export/ExportErrors.h"
#include "host/export/SnapshotRenderer.h"
#include "host/export/SnapshotUtilsEx.h"
#include "host/export/testsupport/DecodedJPEG.h"

#include <gtest/gtest.h>

#include <cmath>

namespace snapshottest {

using exportfixture::DecodedJPEG;
using exportfixture::DecodeJPEG;

namespace {
constexpr int32_t kBaseline = 0;
constexpr int32_t kBestQuality = 3;
constexpr int32_t kWhite = 255;
constexpr int32_t kBlack = 0;
// JPEG is lossy: a flat grey comes back within this.
constexpr int32_t kTolerance = 12;

// Turns a level from 0 to 1 into the 0 to 255 range that GreyAt is compared in; 0.5 gives 127.5,
// which lround takes away from zero to 128.
int32_t Grey(double level) {
    return static_cast<int32_t>(std::lround(level * 255));
}

// Pages of 200 x 100 points; the first on a spread of its own, then spreads of two.
class HostSnapshot : public ::testing::Test {
protected:
    // Pages 0, 1 and 2 result: page 0 is alone on spread 0, pages 1 and 2 share spread 1. A failed
    // assertion here keeps the test body from running on a half-built document.
    void SetUp() override {
        RegisterExportClasses(env.GetSession().GetObjectModel());
        ASSERT_TRUE(builder.Pages(3).Facing().PageSize(200, 100).Layer("Hidden", false).Build().GetDataBase())
            << builder.GetLastError();
    }

    UIDRef Page(int32_t index) { return UIDRef(builder.GetDataBase(), builder.GetPage(index)); }

    // Exports into a byte vector through a memory stream, as plug-ins do.
    ErrorCode Export(SnapshotUtilsEx& snapshot, std::vector<uint8_t>* bytes, int32_t quality = kBestQuality) {
        // Declared before the stream, so it is destroyed after it. The encoded data ends up in the
        // caller's vector, which must outlive this call.
        MemoryXferBytes sink(bytes);
        InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(&sink, 0, 1));
        return snapshot.ExportImageToJPEG(stream.get(), kBaseline, quality, false);
    }

    // A page snapshot drawn and exported; invalid when either failed.
    DecodedJPEG PageImage(int32_t index, PMReal scale, PMReal resolution = 72) {
        SnapshotUtilsEx snapshot(Page(index), scale, scale, resolution, 72.0, 0.0, 1, false, false);
        std::vector<uint8_t> bytes;
        // A failed Draw skips the export, so an injected export failure would stay pending.
        // Callers must test IsValid before they read a pixel.
        if (snapshot.Draw(0x1200, true, 3.0, 1, 0, nullptr, nullptr, 0) != kSuccess || Export(snapshot, &bytes) != kSuccess)
            return DecodedJPEG();
        return DecodeJPEG(bytes);
    }

    // Declared before the builder, so the session exists when the builder is constructed and is
    // still there when it is destroyed.
    docfixture::TextSession env;
    docfixture::DocumentBuilder builder;
};

TEST_F(HostSnapshot, TheImageIsTheAreaAtTheScaleAndResolution) {
    struct Case {
        PMReal scale;
        PMReal resolution;
        int32_t width;
        int32_t height;
    };
    // 200 x 100 points x scale x resolution / 72, rounded.
    const Case cases[] = {
        {1.0, 72, 200, 100},
        {2.0, 72, 400, 200},
        {2.0, 150, 833, 417},
        {0.5, 300, 417, 208},
    };
    // The third case covers rounding both ways: 200 x 2 x 150 / 72 = 833.3 gives 833, while 100 x
    // 2 x 150 / 72 = 416.7 gives 417.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", resolution " << c.resolution);
        SnapshotUtilsEx snapshot(Page(0), c.scale, c.scale, c.resolution, 72.0, 0.0);
        // The size is settled by the constructor, so it can be read before anything is drawn.
        EXPECT_EQ(snapshot.GetWidth(), c.width);
        EXPECT_EQ(snapshot.GetHeight(), c.height);
        ASSERT_EQ(snapshot.Draw(0x1200, true, 3.0, 1, 0), kSuccess);
        std::vector<uint8_t> bytes;
        ASSERT_EQ(Export(snapshot, &bytes, 2), kSuccess);
        const DecodedJPEG image = DecodeJPEG(bytes);
        ASSERT_TRUE(image.IsValid());
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        // The file records the resolution alone, not the scale: scale 2 at 72 doubles the pixels
        // but still says 72.
        EXPECT_EQ(image.dotsPerInch, static_cast<int32_t>(c.resolution));
    }
}

TEST_F(HostSnapshot, APageIsWhiteWithItsFramesAsOutlinesAndItsTextLinesAsBoxes) {
    ASSERT_TRUE(builder.Rectangle(0, PMRect(50, 20, 150, 80)).ExistsInDB());
    ASSERT_TRUE(builder.Rectangle(0, PMRect(160, 20, 190, 50), "Hidden").ExistsInDB());
    docfixture::TextBuilder text(builder);
    // The line's box starts at the frame's corner (5, 5) and spans x 5 to 29 and y 5 to 14.6, so
    // (15, 12) lies in it and (40, 12) is past it yet still within the frame.
    ASSERT_TRUE(text.TextFrame(0, PMRect(5, 5, 45, 95), "AAAA").ExistsInDB()) << text.GetLastError();
    // At scale 4 a point is four pixels; sample the middle of each part.
    const DecodedJPEG image = PageImage(0, 4.0);
    ASSERT_TRUE(image.IsValid());
    ASSERT_EQ(image.width, 800);
    ASSERT_EQ(image.height, 400);
    struct Sample {
        const char* what;
        PMReal x, y;  // page points
        int32_t grey;
    };
    const Sample samples[] = {
        {"page", 100, 10, kWhite},
        {"frame's left edge", 50.5, 50, kBlack},
        {"frame's bottom edge", 100, 79.5, kBlack},
        {"inside the frame", 100, 50, kWhite},
        {"just outside the frame", 48.5, 50, kWhite},
        {"frame on a hidden layer", 160.5, 30, kWhite},
        // "AAAA" at 12 points: 24 points of advances, ascent 9.6 above the baseline.
        {"first text line", 15, 12, Grey(SnapshotRenderer::kTextLineGrey)},
        {"after the line's advances", 40, 12, kWhite},
        {"below the line", 15, 30, kWhite},
    };
    // GreyAt takes whole pixels: 50.5 points becomes pixel 202, two pixels inside the frame's left
    // edge at pixel 200.
    for (const Sample& s : samples)
        EXPECT_NEAR(image.GreyAt(static_cast<int32_t>(s.x * 4), static_cast<int32_t>(s.y * 4)), s.grey, kTolerance)
            << s.what;
}

TEST_F(HostSnapshot, AnAreaOfASpreadCoversBothPagesTheMasterItemsAndThePasteboard) {
    // A frame on the master page that right-hand pages show.
    Database* db = builder.GetDataBase();
    const UID master = Query<IMasterPage>(db, builder.GetPage(0))->GetMasterSpreadUID();
    InterfacePtr<ISpread> masterSpread = Query<ISpread>(db, master);
    ASSERT_TRUE(masterSpread);
    // The last page of the master spread is its right-hand one. Its bounds are needed because
    // items are placed in spread coordinates, not page coordinates.
    const PMRect rightMaster =
        SpreadLayout::GetPageBoundsInSpread(db, masterSpread->GetNthPageUID(masterSpread->GetNumPages() - 1));
    NewPageItemCmdData data;
    data.parent = UIDRef(db, masterSpread->GetSpreadLayerUID(builder.GetLayer("Layer 1")));
    // Moves the page-relative rectangle onto the right master page. On the document's right page
    // it covers x 150 to 190 and y 10 to 40, so the sample at (150.5, 25) meets its left edge.
    data.bounds = PMRect(150, 60, 190, 90).Offset(rightMaster.Left(), rightMaster.Top());
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData>(cmd, IID_INEWPAGEITEMCMDDATA)->Set(data);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);

    ASSERT_TRUE(builder.Rectangle(1, PMRect(20, 20, 60, 60)).ExistsInDB());  // left page
    ASSERT_TRUE(builder.Rectangle(2, PMRect(10, 10, 50, 50)).ExistsInDB());  // right page
    // The spread's inner coordinates: the spine at x = 0, the pages' centre at y = 0.
    SnapshotUtilsEx snapshot(PMRect(-220, -60, 220, 60), PMMatrix(), UIDRef(db, builder.GetSpread(1)), 1.0, 1.0, 144,
                             144, 1.0, 1, false, false);
    // 440 x 120 points at 144 per inch are two pixels per point.
    ASSERT_EQ(snapshot.GetWidth(), 880);
    ASSERT_EQ(snapshot.GetHeight(), 240);
    ASSERT_EQ(snapshot.Draw(builder.GetPage(1), 0x1200, true, 3.0, 1, 0, nullptr, nullptr, 0), kSuccess);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Export(snapshot, &bytes), kSuccess);
    const DecodedJPEG image = DecodeJPEG(bytes);
    ASSERT_TRUE(image.IsValid());
    // Two pixels per point, from (-220, -60); the pages span x -200 to 200, y -50 to 50.
    auto at = [&](PMReal x, PMReal y) {
        // Shifts the area's corner to pixel (0, 0) before scaling: (10.5, -20) becomes pixel (461,
        // 80).
        return image.GreyAt(static_cast<int32_t>((x + 220) * 2), static_cast<int32_t>((y + 60) * 2));
    };
    EXPECT_NEAR(at(-210, 0), Grey(SnapshotRenderer::kPasteboardGrey), kTolerance) << "pasteboard";
    EXPECT_NEAR(at(0, -55), Grey(SnapshotRenderer::kPasteboardGrey), kTolerance) << "pasteboard above";
    EXPECT_NEAR(at(-100, 0), kWhite, kTolerance) << "left page";
    EXPECT_NEAR(at(-180 + 0.5, -10), kBlack, kTolerance) << "left page's frame";
    EXPECT_NEAR(at(10 + 0.5, -20), kBlack, kTolerance) << "right page's frame";
    EXPECT_NEAR(at(150 + 0.5, 25), kBlack, kTolerance) << "master frame on the right page";
    // The same place on the left page as the master frame's left edge on the right page: -200 +
    // 150 = -50.
    EXPECT_NEAR(at(-50 + 0.5, 25), kWhite, kTolerance) << "no master frame on the left page";
}

TEST_F(HostSnapshot, InjectedFailuresTakeTheNextDrawAndTheNextExportOnly) {
    ASSERT_TRUE(builder.Rectangle(0, PMRect(50, 20, 150, 80)).ExistsInDB());
    std::vector<uint8_t> good;
    {
        SnapshotUtilsEx snapshot(Page(0), 1.0, 1.0, 72, 72, 0.0);
        ASSERT_EQ(snapshot.Draw(0x1200, true, 3.0, 1, 0), kSuccess);
        ASSERT_EQ(Export(snapshot, &good), kSuccess);
    }
    ASSERT_TRUE(DecodeJPEG(good).IsValid());
    // Success is refused as a code to fail with, and nothing is left pending.
    EXPECT_FALSE(SnapshotUtilsEx::FailNextExport(kSuccess));
    // Both failures are pending at once, and the export's is set first, which shows that each
    // waits for its own kind of call.
    ASSERT_TRUE(SnapshotUtilsEx::FailNextExport(0x5001));
    ASSERT_TRUE(SnapshotUtilsEx::FailNextDraw(0x5002));

    SnapshotUtilsEx snapshot(Page(0), 1.0, 1.0, 72, 72, 0.0);
    // The failed draw painted nothing: the image stays white.
    EXPECT_EQ(snapshot.Draw(0x1200, true, 3.0, 1, 0), 0x5002);
    std::vector<uint8_t> partial;
    EXPECT_EQ(Export(snapshot, &partial), 0x5001);
    EXPECT_FALSE(DecodeJPEG(partial).IsValid());
    std::vector<uint8_t> blank;
    // No new Draw comes in between, so this shows that the export failure was used up and what
    // image the failed draw left.
    ASSERT_EQ(Export(snapshot, &blank), kSuccess);
    const DecodedJPEG undrawn = DecodeJPEG(blank);
    ASSERT_TRUE(undrawn.IsValid());
    // Pixel (50, 50) lies on the rectangle's left edge, so it would be black had the draw painted
    // anything.
    EXPECT_NEAR(undrawn.GreyAt(50, 50), kWhite, kTolerance);
    // The failed export wrote the first half of what the image gives.
    ASSERT_EQ(partial.size(), blank.size() / 2);
    // The sizes must be asserted first, since this comparison has no end bound for the second
    // range.
    EXPECT_TRUE(std::equal(partial.begin(), partial.end(), blank.begin()));

    ASSERT_EQ(snapshot.Draw(0x1200, true, 3.0, 1, 0), kSuccess);
    std::vector<uint8_t> again;
    ASSERT_EQ(Export(snapshot, &again), kSuccess);
    // Byte equality shows that a snapshot can be drawn again after a failure with no trace of it,
    // and that equal images encode equally.
    EXPECT_EQ(again, good);
}

TEST_F(HostSnapshot, NoObjectAnEmptyAreaOrAnImageTooLargeGiveNoImage) {
    std::vector<uint8_t> bytes;
    SnapshotUtilsEx missing(UIDRef(builder.GetDataBase(), UID(999999)), 1.0, 1.0, 72, 72, 0.0);
    EXPECT_EQ(missing.Draw(0x1200, true, 3.0, 1, 0), kSnapshotAreaError);
    EXPECT_EQ(Export(missing, &bytes), kSnapshotAreaError);
    // Left equals right, so the area is 40 points high but has no width.
    SnapshotUtilsEx empty(PMRect(10, 10, 10, 50), PMMatrix(), UIDRef(builder.GetDataBase(), builder.GetSpread(0)), 1.0,
                          1.0, 72, 72, 1.0);
    EXPECT_EQ(empty.Draw(0x1200, true, 3.0, 1, 0), kSnapshotAreaError);
    // The constructor that takes an area expects a spread; a page, though it exists, is refused
    // with the same error as a missing object.
    SnapshotUtilsEx notASpread(PMRect(0, 0, 10, 10), PMMatrix(), Page(0), 1.0, 1.0, 72, 72, 1.0);
    EXPECT_EQ(notASpread.Draw(0x1200, true, 3.0, 1, 0), kSnapshotAreaError);
    // This would be about 666,667 x 333,333 pixels. The width reads 0, and Draw and Export both
    // report the size error.
    SnapshotUtilsEx huge(Page(0), 100.0, 100.0, 2400, 72, 0.0);
    EXPECT_EQ(huge.GetWidth(), 0);
    EXPECT_EQ(huge.Draw(0x1200, true, 3.0, 1, 0), kSnapshotSizeError);
    EXPECT_EQ(Export(huge, &bytes), kSnapshotSizeError);
    // Both refused exports were given this vector and wrote nothing, unlike an injected failure,
    // which leaves half the data.
    EXPECT_TRUE(bytes.empty());
}
}  // namespace

}  // namespace snapshottest
