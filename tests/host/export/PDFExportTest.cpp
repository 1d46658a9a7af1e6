/*
 * Exports pages of a small document to PDF and checks the file from outside: its page count, size
 * and version, the text and fonts, the images, the drawing operators and the grey of rendered
 * pixels. The fixture builds the document and a temporary folder; a test adds frames, calls Export
 * or fills in the command from MakeExport itself, and reads the file at pdf. Page indexes count
 * from 0 in the document, while PDF pages count from 1 within the export. Other tests cover the
 * preferences and presets kept in the session's workspace and the exports that must be refused.
 */
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/core/IPMStream.h"
#include "host/db/MemoryXferBytes.h"
#include "host/db/StreamUtil.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/IGeometry.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TestImages.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "host/export/ExportClasses.h"
#include "host/export/ExportErrors.h"
#include "host/export/IOutputPages.h"
#include "host/export/IPDFExportPrefs.h"
#include "host/export/IPDFPresetList.h"
#include "host/export/IPDFSecurityPrefs.h"
#include "host/export/ISysFileData.h"
#include "host/export/IUIFlagData.h"
#include "host/export/SnapshotUtilsEx.h"
#include "host/export/testsupport/DecodedJPEG.h"
#include "host/export/testsupport/PdfTools.h"
#include "host/session/ISession.h"
#include "host/session/IWorkspace.h"
#include "host/session/Session.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/TextAttributes.h"
#include "host/text/TextIDs.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace pdfexporttest {

namespace {
// Pages of 200 x 100 points, the first on a spread of its own, then spreads of two; a
// folder of the case's own for the files.
class HostPdfExport : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterExportClasses(env.GetSession().GetObjectModel());
        // The layer named Hidden is created invisible; tests put items on it that must not print.
        ASSERT_TRUE(builder.Pages(3).Facing().PageSize(200, 100).Layer("Hidden", false).Build().GetDataBase())
            << builder.GetLastError();
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/karn-pdf-export-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        pdf = folder + "/out.pdf";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The export command prepared for the pages (by index), not yet processed.
    InterfacePtr<ICommand> MakeExport(const std::vector<int32_t>& pageIndexes, const std::string& target) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPDFExportCmdBoss));
        if (!cmd)
            return cmd;
        InterfacePtr<ISysFileData>(cmd.get(), IID_ISYSFILEDATA)->Set(IDFile(target));
        InterfacePtr<IUIFlagData>(cmd.get(), IID_IUIFLAGDATA)->Set(0);
        InterfacePtr<IOutputPages> pages(cmd.get(), IID_IOUTPUTPAGES);
        // Page UIDs mean something just within a database, so the pages object is tied to it
        // before UIDs are appended. With no indexes the list stays empty, which the export
        // refuses.
        pages->InitializeFrom(builder.GetDataBase());
        for (int32_t index : pageIndexes)
            pages->AppendOutputPage(builder.GetPage(index));
        // The name turns into the PDF's title when the preferences ask for it, and is left out
        // otherwise.
        pages->SetName(PMString("Catalogue.indd"));
        return cmd;
    }

    // Repeated calls write to the same path. The global error code is reset once the result has
    // been taken, so a failed export does not carry over into later commands.
    ErrorCode Export(const std::vector<int32_t>& pageIndexes) {
        InterfacePtr<ICommand> cmd = MakeExport(pageIndexes, pdf);
        const ErrorCode code = cmd ? CmdUtils::ProcessCommand(cmd.get()) : kFailure;
        ErrorUtils::ResetGlobalErrorCode();
        return code;
    }

    // Declared before the builder, so the session is set up first and outlives it.
    docfixture::TextSession env;
    docfixture::DocumentBuilder builder;
    std::string folder;
    std::string pdf;
};

TEST_F(HostPdfExport, EveryOutputPageIsAPdfPageAtItsSize) {
    ASSERT_EQ(Export({0, 1, 2}), kSuccess);
    EXPECT_EQ(exportfixture::PdfInfoField(pdf, "Pages"), "3");
    EXPECT_EQ(exportfixture::PdfInfoField(pdf, "Page size"), "200 x 100 pts");
    EXPECT_EQ(exportfixture::PdfInfoField(pdf, "PDF version"), "1.4");
    EXPECT_EQ(exportfixture::PdfInfoField(pdf, "Title"), "");

    // Exporting again to the same path must replace the file: the count drops from 3 to 1.
    ASSERT_EQ(Export({2}), kSuccess);
    EXPECT_EQ(exportfixture::PdfInfoField(pdf, "Pages"), "1");
}

// A frame without a fill or stroke of its own prints nothing; a filled one prints its fill
// where the snapshot draws the frame.
TEST_F(HostPdfExport, FramesPrintTheirOwnFillOnlyWhereTheSnapshotDrawsThem) {
    ASSERT_TRUE(builder.Rectangle(0, PMRect(50, 20, 150, 80)).ExistsInDB());
    const UIDRef filled = builder.Rectangle(0, PMRect(10, 20, 40, 80));
    ASSERT_TRUE(builder.Fill(filled, "Black", 50)) << builder.GetLastError();
    ASSERT_TRUE(builder.Rectangle(0, PMRect(160, 20, 190, 50), "Hidden").ExistsInDB());
    ASSERT_EQ(Export({0}), kSuccess);

    // Four pixels a point in both.
    const exportfixture::RenderedPdfPage page = exportfixture::RenderPdfPage(pdf, 1, 288, folder);
    ASSERT_TRUE(page.IsValid());
    // 200 x 100 points at 288 dots an inch are 200 * 288 / 72 = 800 pixels by 400. The snapshot is
    // scaled by 4 as well, so one pair of coordinates serves both pictures.
    ASSERT_EQ(page.width, 800);
    ASSERT_EQ(page.height, 400);
    SnapshotUtilsEx snapshot(UIDRef(builder.GetDataBase(), builder.GetPage(0)), 4.0, 4.0, 72, 72.0, 0.0, 1, false,
                             false);
    ASSERT_EQ(snapshot.Draw(0x1200, true, 3.0, 1, 0, nullptr, nullptr, 0), kSuccess);
    std::vector<uint8_t> bytes;
    {
        MemoryXferBytes sink(&bytes);
        InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(&sink, 0, 1));
        ASSERT_EQ(snapshot.ExportImageToJPEG(stream.get(), 0, 3, false), kSuccess);
    }
    const exportfixture::DecodedJPEG image = exportfixture::DecodeJPEG(bytes);
    ASSERT_TRUE(image.IsValid());

    struct Sample {
        const char* what;
        PMReal x, y;  // page points
        int32_t printed;
        int32_t snapshot;
    };
    // The edge samples lie half a point inside the unfilled frame: the snapshot draws its outline
    // black there while the PDF leaves paper. A half tint of black prints as about 255 / 2 = 128.
    const Sample samples[] = {
        {"page", 100, 10, 255, 255},
        {"frame's left edge", 50.5, 50, 255, 0},
        {"frame's top edge", 100, 20.5, 255, 0},
        {"frame's bottom edge", 100, 79.5, 255, 0},
        {"inside the frame", 100, 50, 255, 255},
        {"inside the frame filled black at half tint, which a snapshot leaves out", 25, 50, 128, 255},
        {"just outside the frame", 48.5, 50, 255, 255},
        {"frame on a hidden layer", 160.5, 30, 255, 255},
    };
    for (const Sample& s : samples) {
        const int32_t x = static_cast<int32_t>(s.x * 4), y = static_cast<int32_t>(s.y * 4);
        // The snapshot gets twice the tolerance, as JPEG is lossy and blurs values near hard
        // edges.
        EXPECT_NEAR(page.GreyAt(x, y), s.printed, 12) << s.what;
        EXPECT_NEAR(image.GreyAt(x, y), s.snapshot, 24) << s.what << " in the snapshot";
    }
}

// A small page as a designer prints it: the text of every run with its face, the placed image
// once at its placed size, and not one stroke, as no frame has one.
TEST_F(HostPdfExport, APagePrintsItsTextRunsWithTheirFacesItsImageAndNoStrokes) {
    ASSERT_TRUE(docfixture::WritePNG(folder + "/boot.png", 40, 20));
    const UIDRef image = builder.ImageFrame(1, PMRect(110, 72, 190, 98), folder + "/boot.png");
    ASSERT_TRUE(image.ExistsInDB()) << builder.GetLastError();
    docfixture::TextBuilder text(builder);
    // The composer gives each character 6 points at 12: 30 of them to a line of 180, four
    // lines of 14.4 points in all.
    const std::string words = "Mesh upper, rock plate and a cushioned midsole for long days";
    // The return character ends a paragraph. Four lines of 14.4 points need 57.6, which fits the
    // frame's height of 60.
    const UIDRef frame = text.TextFrame(1, PMRect(10, 10, 190, 70), "Trail shoe\r" + words);
    ASSERT_TRUE(frame.ExistsInDB()) << text.GetLastError();
    const UIDRef story = text.Story(frame);
    InterfacePtr<ITextModelCmds> commands(Query<ITextModel>(story), IID_ITEXTMODELCMDS);
    ASSERT_TRUE(commands);
    // The heading with its return is 11 characters and the words up to "rock" are 12, so the run
    // starts at index 23; its 10 characters are exactly "rock plate".
    const TextIndex italic = static_cast<TextIndex>(std::string("Trail shoe\rMesh upper, ").size());
    InterfacePtr<ICommand> face(commands->ApplyCmd(italic, 10, TextAttributes({{kTextAttrFontStyleBoss, 1}}),
                                                   kCharAttrStrandBoss));
    ASSERT_EQ(CmdUtils::ProcessCommand(face.get()), kSuccess);
    ASSERT_EQ(Export({1}), kSuccess);

    std::string shown = exportfixture::PdfText(pdf, 1);
    // The extracted text breaks where the lines wrap, between "a" and "cushioned" and between
    // "long" and "days"; with blanks there the parts can be found whole.
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    for (const char* part : {"Trail shoe", "Mesh upper,", "rock plate", "and a cushioned", "midsole for long days"})
        EXPECT_NE(shown.find(part), std::string::npos) << part << " in: " << shown;

    const std::string fonts = exportfixture::RunTool({"pdffonts", pdf}).out;
    EXPECT_NE(fonts.find("DejaVuSansCondensed-Oblique"), std::string::npos) << fonts;
    // The trailing blank keeps the oblique face from matching, so the upright one must be listed
    // itself.
    EXPECT_NE(fonts.find("DejaVuSansCondensed "), std::string::npos) << fonts;

    // pdfimages lists the image with its pixels, and a mask when it has one.
    const std::string images = exportfixture::RunTool({"pdfimages", "-list", pdf}).out;
    std::istringstream lines(images);
    int placed = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string page, number, type, width, height;
        // Checking the type skips the heading rows and a mask, which is listed with another type.
        if (fields >> page >> number >> type >> width >> height && type == "image") {
            ++placed;
            EXPECT_EQ(width + "x" + height, "40x20") << line;
        }
    }
    EXPECT_EQ(placed, 1) << images;

    // The image covers its placed size: a pixel near its bottom-right corner is not paper.
    const exportfixture::RenderedPdfPage page = exportfixture::RenderPdfPage(pdf, 1, 72, folder);
    ASSERT_TRUE(page.IsValid());
    // At 72 dots an inch a pixel is a point. The image keeps one point a pixel from the frame's
    // corner at (110, 72), so it ends at (150, 92): the first sample is inside it, the second
    // still in the frame but past it.
    EXPECT_LT(page.GreyAt(140, 85), 250) << "inside the image";
    EXPECT_EQ(page.GreyAt(170, 95), 255) << "inside the frame beside the image";

    const std::vector<std::string> drawing = exportfixture::PdfDrawingWords(pdf);
    // An empty list would pass the loop below without proving anything.
    ASSERT_FALSE(drawing.empty());
    // The PDF operators that stroke a path, with or without closing or filling it.
    for (const char* stroke : {"S", "s", "B", "B*", "b", "b*"})
        EXPECT_EQ(std::count(drawing.begin(), drawing.end(), stroke), 0) << "stroke operator " << stroke;
}

// An image stretched to a frame of other proportions prints over the whole frame and no
// further: a square image in a wide frame, and a wide image in a square frame.
TEST_F(HostPdfExport, AnImageStretchedToAFrameOfOtherProportionsPrintsAtTheFramesSize) {
    struct Case {
        const char* what;
        uint32_t width, height;  // pixels
        int32_t page;
        PMRect frame;
    };
    // Neither image has its frame's proportions: 20 x 20 goes into 160 x 40, and 40 x 20 into 80 x
    // 80.
    const Case cases[] = {{"square image, wide frame", 20, 20, 1, PMRect(20, 20, 180, 60)},
                          {"wide image, square frame", 40, 20, 2, PMRect(60, 10, 140, 90)}};
    for (const Case& c : cases) {
        const std::string file = folder + "/" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png";
        ASSERT_TRUE(docfixture::WritePNG(file, c.width, c.height));
        const UIDRef frame = builder.ImageFrame(c.page, c.frame, file);
        ASSERT_TRUE(frame.ExistsInDB()) << builder.GetLastError();
        const std::vector<UID> content = DocAccess::GetChildren(frame.GetDataBase(), frame.GetUID());
        ASSERT_EQ(content.size(), 1u) << c.what;
        // The image takes the frame's inner bounds, as fitting content to its frame does.
        InterfacePtr<ICommand> stretch(CmdUtils::CreateCommand(kSetBoundingBoxCmdBoss));
        ASSERT_TRUE(stretch);
        BoundsData bounds;
        // The frame's bounds are in its own coordinates, which are the parent space of the image
        // inside it, so they can be given to the image unchanged.
        bounds.space = kParentSpace;
        bounds.bounds = {Query<IGeometry>(frame)->GetPathBoundingBox()};
        InterfacePtr<IBoundsData>(stretch.get(), IID_IBOUNDSDATA)->Set(bounds);
        stretch->SetItemList(UIDList(UIDRef(frame.GetDataBase(), content.front())));
        ASSERT_EQ(CmdUtils::ProcessCommand(stretch.get()), kSuccess) << c.what;
    }
    ASSERT_EQ(Export({1, 2}), kSuccess);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Pages 1 and 2 were exported: the page index is the number of its PDF page.
        const exportfixture::RenderedPdfPage page = exportfixture::RenderPdfPage(pdf, c.page, 72, folder);
        ASSERT_TRUE(page.IsValid());
        const PMRect& f = c.frame;
        // Three points in from each corner the image is printed; three points out, the paper.
        const auto grey = [&page](PMReal x, PMReal y) {
            return page.GreyAt(static_cast<int32_t>(x), static_cast<int32_t>(y));
        };
        // For the first frame the points are (23, 23), (177, 23), (23, 57) and (177, 57). An image
        // left at 20 x 20 points in the frame's top-left corner would miss the last three.
        for (const auto& [x, y] : {std::pair{f.Left() + 3, f.Top() + 3}, std::pair{f.Right() - 3, f.Top() + 3},
                                   std::pair{f.Left() + 3, f.Bottom() - 3}, std::pair{f.Right() - 3, f.Bottom() - 3}})
            EXPECT_LT(grey(x, y), 250) << "inside at " << x << "," << y;
        for (const auto& [x, y] : {std::pair{f.Right() + 3, f.Top() + 3}, std::pair{f.Left() + 3, f.Bottom() + 3}})
            EXPECT_EQ(grey(x, y), 255) << "outside at " << x << "," << y;
    }
}

TEST_F(HostPdfExport, ComposedTextIsTextOnItsOwnPageOnly) {
    docfixture::TextBuilder text(builder);
    ASSERT_TRUE(text.TextFrame(1, PMRect(5, 5, 195, 95), "Left page words").ExistsInDB()) << text.GetLastError();
    ASSERT_TRUE(text.TextFrame(2, PMRect(5, 5, 195, 95), "Right page words").ExistsInDB()) << text.GetLastError();
    // Lies over the visible frame on the same page, so it is the layer's visibility that has to
    // keep it out.
    ASSERT_TRUE(text.TextFrame(2, PMRect(5, 50, 195, 95), "Secret", 1, PMRect(), "Hidden").ExistsInDB()) << text.GetLastError();
    ASSERT_EQ(Export({0, 1, 2}), kSuccess);

    // Pages 2 and 3 share a spread: each shows its own frame only.
    const std::string second = exportfixture::PdfText(pdf, 2);
    const std::string third = exportfixture::PdfText(pdf, 3);
    EXPECT_NE(second.find("Left page words"), std::string::npos) << second;
    EXPECT_EQ(second.find("Right"), std::string::npos) << second;
    EXPECT_NE(third.find("Right page words"), std::string::npos) << third;
    EXPECT_EQ(third.find("Left"), std::string::npos) << third;
    EXPECT_EQ(third.find("Secret"), std::string::npos) << "text on a hidden layer: " << third;
    EXPECT_EQ(exportfixture::PdfText(pdf, 1).find("words"), std::string::npos);
}

// Every composed line shows its own characters: a later line's text does not start where an
// earlier line's offset would put it.
TEST_F(HostPdfExport, EveryLineOfAWrappedStoryShowsItsOwnWords) {
    docfixture::TextBuilder text(builder);
    // The frame is 55 points wide. At 6 points a character that holds nine, so two words of five
    // with a blank do not fit and the story takes six lines, one a word: 6 * 14.4 = 86.4 of the 90
    // points.
    ASSERT_TRUE(text.TextFrame(1, PMRect(5, 5, 60, 95), "alpha bravo delta gamma omega sigma").ExistsInDB())
        << text.GetLastError();
    ASSERT_EQ(Export({1}), kSuccess);

    std::string words = exportfixture::PdfText(pdf, 1);
    std::replace(words.begin(), words.end(), '\n', ' ');
    for (const char* word : {"alpha", "bravo", "delta", "gamma", "omega", "sigma"})
        EXPECT_NE(words.find(word), std::string::npos) << word << " in: " << words;
}

TEST_F(HostPdfExport, ThePreferencesGiveTheVersionAndTheTitle) {
    InterfacePtr<ICommand> cmd = MakeExport({0}, pdf);
    ASSERT_TRUE(cmd);
    // The preferences sit on the command itself and must be set before it is processed; 15 becomes
    // version 1.5, and the title is the name MakeExport gave.
    InterfacePtr<IPDFExportPrefs> prefs(cmd.get(), IID_IPDFEXPORTPREFS);
    ASSERT_TRUE(prefs);
    prefs->SetPDFVersion(15);
    prefs->SetDocumentTitle(1);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    EXPECT_EQ(exportfixture::PdfInfoField(pdf, "PDF version"), "1.5");
    EXPECT_EQ(exportfixture::PdfInfoField(pdf, "Title"), "Catalogue.indd");
}

TEST_F(HostPdfExport, TheSessionWorkspaceHoldsPreferencesAndPresets) {
    InterfacePtr<IWorkspace> workspace(env.GetSession().GetISession()->QueryWorkspace());
    ASSERT_TRUE(workspace);
    InterfacePtr<IPDFPresetList> presets(workspace.get(), IID_IPDFPRESETLIST);
    InterfacePtr<IPDFExportPrefs> prefs(workspace.get(), IID_IPDFEXPORTPREFS);
    InterfacePtr<IPDFSecurityPrefs> security(workspace.get(), IID_IPDFSECURITYPREFS);
    ASSERT_TRUE(presets && prefs && security);
    EXPECT_EQ(presets->FindPreset(PMString("Print")), -1);
    presets->AddPreset(PMString("Print"), PDFExportSettings{15, 0});
    presets->AddPreset(PMString("Screen"), PDFExportSettings{14, 1});
    // Adding a name again replaces its settings and keeps its place: the count stays 2, and Print
    // stays at index 0 but now has {15, 1}.
    presets->AddPreset(PMString("Print"), PDFExportSettings{15, 1});
    ASSERT_EQ(presets->GetNumPresets(), 2);
    const int32_t print = presets->FindPreset(PMString("Print"));
    ASSERT_EQ(print, 0);
    PDFExportSettings settings;
    ASSERT_TRUE(presets->GetPresetSettings(print, settings));
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(settings, (PDFExportSettings{15, 1}));
    // Two presets have indexes 0 and 1, so 2 is just past the end and is refused.
    EXPECT_FALSE(presets->GetPresetSettings(2, settings));
    EXPECT_EQ(presets->FindPreset(PMString("print")), -1) << "names are matched exactly";
}

TEST_F(HostPdfExport, AnExportThatCannotBeWrittenIsNotProcessed) {
    struct Case {
        const char* what;
        std::vector<int32_t> pages;
        std::string target;
        bool security;
        ErrorCode code;
    };
    const Case cases[] = {
        {"no pages", {}, "out.pdf", false, kPDFNoPagesError},
        {"no target file", {0}, "", false, kPDFTargetFileError},
        {"a folder that does not exist", {0}, "missing/out.pdf", false, kPDFTargetFileError},
        {"security asked for", {0}, "out.pdf", true, kPDFSecurityUnsupported},
    };
    for (const Case& c : cases) {
        // An empty target has to stay empty; joined with the folder it would name a directory and
        // not a missing target.
        const std::string target = c.target.empty() ? std::string() : folder + "/" + c.target;
        InterfacePtr<ICommand> cmd = MakeExport(c.pages, target);
        ASSERT_TRUE(cmd) << c.what;
        InterfacePtr<IPDFSecurityPrefs>(cmd.get(), IID_IPDFSECURITYPREFS)->SetUseSecurity(c.security);
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), c.code) << c.what;
        ErrorUtils::ResetGlobalErrorCode();
        // The refusal must come before a file is started, so not even an empty one may be left.
        EXPECT_FALSE(std::filesystem::exists(folder + "/out.pdf")) << c.what;
    }
}
}  // namespace

}  // namespace pdfexporttest
