/*
 * Checks how image files come into a document and how the link between a graphic and its file is
 * kept up. Images of known size are written to disk, imported or placed, and then asked for their
 * bounds, link and file state. A graphic and its link name each other by UID, and the tests follow
 * that pair through relinking, copying to another document and deletion. They also check that a
 * file that is missing or no image changes nothing on import, and what relinking does with such
 * files.
 */
#include "tests/host/doc/DocTestSupport.h"

#include "host/cmd/IStringData.h"
#include "host/doc/IDataLink.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IGeometryUtils.h"
#include "host/doc/ILink.h"
#include "host/doc/ILinkManager.h"
#include "host/doc/ILinkUtils.h"
#include "host/doc/IRelinkUtils.h"
#include "host/doc/ImageFile.h"
#include "host/doc/QueryUtils.h"
#include "host/doc/testsupport/TestImages.h"
#include "host/session/SessionIDs.h"

#include <filesystem>
#include <fstream>

namespace imagetest {

using namespace doctests;

namespace {
class HostDocImages : public DocFixture {
protected:
    void SetUp() override { ASSERT_TRUE(builder.Pages(2).Build().GetDataBase()); }
    // Imports without placing, so the graphic has no frame. The reference is empty on failure; a
    // caller that expects a failure passes a pointer to learn the code.
    UIDRef Import(const std::string& path, ErrorCode* code = nullptr) {
        UIDList image;
        const ErrorCode result = Run(kImportCmdBoss, UIDList(),
                                     With<IImportCmdData>(ImportCmdData{builder.GetDocument(), IDFile(path)}), &image);
        if (code)
            *code = result;
        return result == kSuccess ? image.GetRef(0) : UIDRef();
    }
    // Takes the first child of the frame as its graphic. It has to be asked again after relinking
    // to another format, which puts a new graphic into the frame.
    UIDRef Content(const UIDRef& frame) { return UIDRef(DB(), DocAccess::GetChildren(DB(), frame.GetUID()).at(0)); }
    UIDRef LinkOf(const UIDRef& image) { return UIDRef(DB(), QueryUtils<ILinkUtils>()->GetLinkOfItem(image)); }
};

struct ImageCase {
    const char* file;
    bool png;
    uint32_t width;
    uint32_t height;
};

// Joins the fixture with the table of files, so each file runs as a test of its own, with its own
// document.
class HostDocImageSizes : public HostDocImages, public ::testing::WithParamInterface<ImageCase> {};

// The native size is the pixel size at 72 dots per inch.
TEST_P(HostDocImageSizes, APlacedImageTakesItsNativeSizeFromTheHeader) {
    const ImageCase c = GetParam();
    const std::string path = env.Path(c.file);
    ASSERT_TRUE(c.png ? docfixture::WritePNG(path, c.width, c.height) : docfixture::WriteJPEG(path, c.width, c.height));
    ImageFile::Info info;
    // Reading the header directly first tells a fault in the reader apart from one in placing.
    ASSERT_EQ(ImageFile::ReadInfo(IDFile(path), &info), ImageFile::Status::kOK);
    EXPECT_EQ(info.format, c.png ? ImageFile::Format::kPNG : ImageFile::Format::kJPEG);
    const UIDRef frame = builder.ImageFrame(1, PMRect(100, 100, 400, 400), path);
    ASSERT_TRUE(frame.GetDataBase()) << builder.GetLastError();
    const UIDRef image = Content(frame);
    EXPECT_EQ(Query<IGeometry>(image)->GetPathBoundingBox(), PMRect(0, 0, c.width, c.height));
    const PMRect frameBounds = QueryUtils<IGeometryUtils>()->GetPasteboardBounds(frame);
    // The graphic sits at the frame's top-left at full size and is not fitted to the frame:
    // wide.png covers 120 by 45 points of a frame of 300 by 300.
    EXPECT_EQ(QueryUtils<IGeometryUtils>()->GetPasteboardBounds(image),
              PMRect(frameBounds.Left(), frameBounds.Top(), frameBounds.Left() + c.width, frameBounds.Top() + c.height));
}

// Lets the test output name the file; GoogleTest finds this function by the type of its argument.
void PrintTo(const ImageCase& c, std::ostream* os) {
    *os << c.file;
}

INSTANTIATE_TEST_SUITE_P(Files, HostDocImageSizes,
                         ::testing::Values(ImageCase{"wide.png", true, 120, 45}, ImageCase{"tall.png", true, 7, 300},
                                           ImageCase{"photo.jpg", false, 64, 48}, ImageCase{"tiny.jpeg", false, 1, 1}),
                         [](const auto& info) { return std::string(info.param.png ? "png" : "jpeg") + std::to_string(info.index); });

TEST_F(HostDocImages, LinksKeepTheirFileAndTellWhetherItExists) {
    ASSERT_TRUE(docfixture::WritePNG(env.Path("a.png"), 10, 10));
    const UIDRef image = Import(env.Path("a.png"));
    const UIDRef link = LinkOf(image);
    InterfacePtr<ILinkUtils> links = QueryUtils<ILinkUtils>();
    EXPECT_EQ(links->GetLinkFile(link), IDFile(env.Path("a.png")));
    EXPECT_TRUE(links->LinkFileExists(link));
    EXPECT_EQ(Query<ILink>(link)->GetObjectUID(), image.GetUID());
    UIDList found(DB());
    // The answer comes as a count and, if a list is given, also as the UIDs.
    EXPECT_EQ(Query<ILinkManager>(builder.GetDocument())->QueryLinksByObjectUID(image.GetUID(), &found), 1);
    EXPECT_EQ(found.At(0), link.GetUID());
    // The link must not depend on the file being there: once it is gone the state changes, but the
    // path stays, so the user can still be told what is missing.
    std::filesystem::remove(env.Path("a.png"));
    EXPECT_FALSE(links->LinkFileExists(link));
    EXPECT_EQ(Query<ILink>(link)->GetLocation().GetUTF8String(), env.Path("a.png"));
}

// The links of an object are kept between questions: each change of a link must show in the next answer.
TEST_F(HostDocImages, TheLinksOfAnObjectFollowTheLinksChanges) {
    ASSERT_TRUE(docfixture::WritePNG(env.Path("a.png"), 10, 10));
    ASSERT_TRUE(docfixture::WriteJPEG(env.Path("b.jpg"), 30, 20));
    const UIDRef first = Content(builder.ImageFrame(0, PMRect(0, 0, 100, 100), env.Path("a.png")));
    InterfacePtr<ILinkManager> manager = Query<ILinkManager>(builder.GetDocument());
    // Asks for the count alone, without a list to fill.
    const auto linksOf = [&](const UIDRef& object) { return manager->QueryLinksByObjectUID(object.GetUID(), nullptr); };
    // This first question matters: it causes an answer to be kept, so the questions below would
    // show one that had gone out of date.
    EXPECT_EQ(linksOf(first), 1);

    const UIDRef second = Content(builder.ImageFrame(1, PMRect(0, 0, 100, 100), env.Path("a.png")));
    EXPECT_EQ(linksOf(second), 1) << "a link added after the last question";

    const UIDRef link = LinkOf(first);
    ASSERT_EQ(QueryUtils<IRelinkUtils>()->RelinkLink(link, IDFile(env.Path("b.jpg"))), kSuccess);
    const UIDRef relinked = UIDRef(DB(), Query<ILink>(link)->GetObjectUID());
    // A PNG replaced by a JPEG gives a graphic with a new UID, so both the old and the new object
    // need a correct answer: no link for the old, one for the new.
    ASSERT_NE(relinked.GetUID(), first.GetUID());
    EXPECT_EQ(linksOf(first), 0) << "the link moved to the new graphic";
    UIDList found(DB());
    EXPECT_EQ(manager->QueryLinksByObjectUID(relinked.GetUID(), &found), 1);
    ASSERT_EQ(found.Length(), 1);
    EXPECT_EQ(found.At(0), link.GetUID());
    EXPECT_EQ(linksOf(second), 1);
}

// Relinks three times in a row: to an image of another format, to a path without a file, and to a
// file that is no image. Each step starts from the state the one before it left.
TEST_F(HostDocImages, RelinkingChangesThePathAndTheNativeSize) {
    ASSERT_TRUE(docfixture::WritePNG(env.Path("a.png"), 10, 10));
    ASSERT_TRUE(docfixture::WriteJPEG(env.Path("b.jpg"), 30, 20));
    const UIDRef frame = builder.ImageFrame(0, PMRect(0, 0, 100, 100), env.Path("a.png"));
    const UIDRef image = Content(frame);
    const UIDRef link = LinkOf(image);
    // Placing the image has left signals of its own; without the clearing they would be counted
    // with those of the relinking.
    GetSession().ClearRecords();
    InterfacePtr<IRelinkUtils> relink = QueryUtils<IRelinkUtils>();
    ASSERT_EQ(relink->RelinkLink(link, IDFile(env.Path("b.jpg"))), kSuccess);
    EXPECT_EQ(Query<ILink>(link)->GetFile(), IDFile(env.Path("b.jpg")));
    // Another format is a new graphic in the frame (see the plug-in data tests).
    const UIDRef relinked = Content(frame);
    EXPECT_EQ(Query<ILink>(link)->GetObjectUID(), relinked.GetUID());
    EXPECT_EQ(Query<IGeometry>(relinked)->GetPathBoundingBox(), PMRect(0, 0, 30, 20));
    const std::vector<SignalRecord>& signals = GetSession().GetSignals();
    // Replacing the graphic takes more than changing a path, but the responders see one update,
    // with one signal before and one after.
    ASSERT_EQ(signals.size(), 2u);
    EXPECT_EQ(signals[0].service, kBeforeUpdateLinkSignalResponderService);
    EXPECT_EQ(signals[1].service, kAfterUpdateLinkSignalResponderService);
    EXPECT_EQ(signals[1].commandClass, kRelinkCmdBoss);
    // A file that is not there yet only changes the path.
    ASSERT_EQ(relink->RelinkLink(link, IDFile(env.Path("later.png"))), kSuccess);
    // With no file to read, the graphic and its size of 30 by 20 stay as they were; just the dump
    // tells that the file is missing.
    EXPECT_EQ(Query<IGeometry>(relinked)->GetPathBoundingBox(), PMRect(0, 0, 30, 20));
    EXPECT_NE(docfixture::DumpPage(DB(), 0).find("link=later.png (missing)"), std::string::npos);
    // A file that is no image is refused.
    std::ofstream(env.Path("notes.txt")) << "text";
    EXPECT_EQ(relink->RelinkLink(link, IDFile(env.Path("notes.txt"))), kImageFormatError);
    // The refusal was expected, and its code is cleared so that it does not stay set as the
    // session's error.
    ErrorUtils::ResetGlobalErrorCode();
    EXPECT_EQ(Query<ILink>(link)->GetFile(), IDFile(env.Path("later.png")));
}

TEST_F(HostDocImages, FilesThatAreNoImagesAreNotImported) {
    std::ofstream(env.Path("notes.txt")) << "text, not pixels";
    ASSERT_TRUE(docfixture::WritePNG(env.Path("whole.png"), 50, 50));
    std::ifstream in(env.Path("whole.png"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // In a PNG the signature takes 8 bytes, the head of the first chunk 8 and the width 4, so 20
    // bytes end just before the height.
    std::ofstream(env.Path("cut.png"), std::ios::binary) << bytes.substr(0, 20);
    // These four bytes begin as a JPEG does but end before the part that holds the size.
    std::ofstream(env.Path("cut.jpg"), std::ios::binary) << std::string("\xFF\xD8\xFF\xE0", 4);
    const struct {
        const char* file;
        ErrorCode code;
    } cases[] = {{"notes.txt", kImageFormatError},
                 {"cut.png", kImageFormatError},
                 {"cut.jpg", kImageFormatError},
                 {"absent.png", kFileReadError}};
    // Counted before the failed imports, so that a graphic or link left behind by one of them
    // would show in the total at the end.
    const size_t objects = DB()->GetObjectCount();
    for (const auto& c : cases) {
        ErrorCode code = kSuccess;
        EXPECT_FALSE(Import(env.Path(c.file), &code).GetDataBase()) << c.file;
        EXPECT_EQ(code, c.code) << c.file;
    }
    EXPECT_EQ(DB()->GetObjectCount(), objects);
}

TEST_F(HostDocImages, ALinkGoesWithItsGraphicAndIsCopiedWithIt) {
    ASSERT_TRUE(docfixture::WritePNG(env.Path("a.png"), 10, 10));
    const UIDRef frame = builder.ImageFrame(0, PMRect(0, 0, 100, 100), env.Path("a.png"));
    DocumentBuilder other;
    ASSERT_TRUE(other.Pages(1).Build().GetDataBase());
    UIDList copies;
    // The target layer belongs to the other document, so the link has to be made anew there; a
    // copied UID would point into the wrong database.
    ASSERT_EQ(Run(kCopyCmdBoss, UIDList(),
                  With<ICopyCmdData>(CopyCmdData{UIDList(frame), other.GetSpreadLayer(0), {}, {}}), &copies),
              kSuccess);
    InterfacePtr<ILinkManager> otherLinks = Query<ILinkManager>(other.GetDocument());
    ASSERT_EQ(otherLinks->GetLinkCount(), 1);
    const UIDRef copiedImage(copies.GetDataBase(), DocAccess::GetChildren(copies.GetDataBase(), copies.At(0)).at(0));
    // Both directions are checked, from the link to its object and from the graphic to its link,
    // as copying has to translate each of them to the new UIDs.
    EXPECT_EQ(Query<ILink>(other.GetDataBase(), otherLinks->GetNthLinkUID(0))->GetObjectUID(), copiedImage.GetUID());
    EXPECT_EQ(Query<IDataLink>(copiedImage)->GetLinkUID(), otherLinks->GetNthLinkUID(0));
    // Deleting the frame takes its graphic's link out of the document.
    ASSERT_EQ(Run(kDeleteCmdBoss, UIDList(frame)), kSuccess);
    // The copy in the other document has its own link and is not counted here; this document held
    // just the one that went with the frame.
    EXPECT_EQ(Query<ILinkManager>(builder.GetDocument())->GetLinkCount(), 0);
}
}  // namespace

}  // namespace imagetest
