/*
 * Checks helpers that stand between the program and the host: paragraph style look-up, opening and
 * deleting files, and moving geometry between coordinate spaces. The style tests build a document
 * with one style at the top and one in a group, then compare the UIDs found with those the builder
 * returned. The file tests work in the fixture's home folder, the geometry tests compare with the
 * matrices of a real frame. Null and empty input is passed as well, and must give an invalid UID,
 * a null pointer, an empty path or an unchanged rectangle.
 */
#include "indesign/common/inKARNCompatUtils.h"

#include "host/core/IDFile.h"
#include "host/core/InterfacePtr.h"
#include "host/core/PMString.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocumentClasses.h"
#include "host/doc/ITransform.h"
#include "host/doc/PMMatrix.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/layout/LayoutClasses.h"
#include "host/session/IWorkspace.h"
#include "host/text/TextClasses.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>

namespace inkarncompatutilstest {

using logictest::LogicHostFixture;
namespace fs = std::filesystem;

namespace {

// Adds a document and the UIDs of its two styles to the host fixture. body and price are set by
// styledDocument(), so a test must call that before comparing with them.
class inKARNCompatUtilsTest : public LogicHostFixture {
protected:
    // The document, text and layout classes are registered with the session's object model before
    // a test builds its document from them.
    inKARNCompatUtilsTest() {
        RegisterDocumentClasses(session->GetObjectModel());
        RegisterTextClasses(session->GetObjectModel());
        RegisterLayoutClasses(session->GetObjectModel());
    }

    // A document with a style at the top and one in a group; the workspace of its styles.
    InterfacePtr<IWorkspace> styledDocument() {
        document.Build();
        docfixture::TextBuilder text(document);
        body = text.ParagraphStyle("Body").GetUID();
        price = text.ParagraphStyle("Price", 0, "", "Catalog").GetUID();
        // An EXPECT and not an ASSERT, because an ASSERT cannot be used in a function that returns
        // a value. Callers therefore check the workspace themselves.
        EXPECT_TRUE(body.IsValid() && price.IsValid()) << text.GetLastError();
        return InterfacePtr<IWorkspace>(DocAccess::GetDocWorkspace(document.GetDataBase()), IID_IWORKSPACE);
    }

    docfixture::DocumentBuilder document;
    UID body;
    UID price;
};

// A folder path of exactly the length that names the real folder: "./" parts after it.
std::string paddedFolder(const fs::path& folder, std::size_t length) {
    // Appends "/." while two more characters fit, and a single "/" if one is left over. A folder
    // of 21 characters padded to 4080 takes 2029 pairs, which makes 4079, and then the slash. A
    // folder already longer than the length comes back unpadded.
    std::string path = folder.string();
    while (path.size() + 2 <= length) path += "/.";
    if (path.size() < length) path += "/";
    return path;
}

}  // namespace

// Names are compared with regard to case, and a group may be joined to its style by the character
// U+E00B or by a colon. A group alone, or a group with nothing after the colon, finds nothing.
TEST_F(inKARNCompatUtilsTest, AParagraphStyleIsFoundByNameByGroupPathAndByTheColonForm) {
    InterfacePtr<IWorkspace> workspace = styledDocument();
    ASSERT_TRUE(workspace);
    const struct {
        PMString name;
        UID expected;
    } cases[] = {
        {PMString("Body"), body},
        {PMString(u"Catalog\uE00BPrice", false), price},
        {PMString("Catalog:Price"), price},
        {PMString("Price"), price},  // a style's own name, whatever its group
        {PMString("catalog:price"), kInvalidUID},
        {PMString("Catalog"), kInvalidUID},  // a group is no style
        {PMString("Catalog:"), kInvalidUID},
        {PMString("Missing"), kInvalidUID},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inKARNCompatUtils::getParaStyleUID(workspace.get(), c.name), c.expected) << c.name.GetUTF8String();
    }
}

TEST_F(inKARNCompatUtilsTest, TheLookUpTracesItsWay) {
    InterfacePtr<IWorkspace> workspace = styledDocument();
    // Reset after the document is built, so that the log holds the trace of the look-up and not
    // that of the set-up.
    dtpLog::resetInstance();
    inKARNCompatUtils::getParaStyleUID(workspace.get(), PMString("Catalog:Price"));
    const std::string logged = renderCachedLogMessages();
    EXPECT_NE(logged.find("Searching for Catalog:Price"), std::string::npos) << logged;
    // Body is at the top, so its path equals its name. The look-up passes over it before it finds
    // the style in the group.
    EXPECT_NE(logged.find("doesn't match style name Body, path Body"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Match found for style after replacing InDesign Style Group path separator: "
                          "Catalog:Price"),
              std::string::npos)
        << logged;
}

TEST_F(inKARNCompatUtilsTest, WithoutStylesThereIsNoStyle) {
    InterfacePtr<IWorkspace> workspace = styledDocument();
    // The default style is also found by its bracketed name, so both functions must return the
    // same UID.
    const UID basic = inKARNCompatUtils::getDefaultParaStyleUID(workspace.get());
    EXPECT_TRUE(basic.IsValid());
    EXPECT_EQ(inKARNCompatUtils::getParaStyleUID(workspace.get(), PMString("[Basic Paragraph]")), basic);

    dtpLog::resetInstance();
    // Without a workspace both functions return the invalid UID and log which interface they could
    // not get.
    EXPECT_EQ(inKARNCompatUtils::getParaStyleUID(nullptr, PMString("Body")), kInvalidUID);
    EXPECT_EQ(inKARNCompatUtils::getDefaultParaStyleUID(nullptr), kInvalidUID);
    const std::string logged = renderCachedLogMessages();
    EXPECT_NE(logged.find(", getParaStyleUID, paraStyleGroupManager"), std::string::npos) << logged;
    EXPECT_NE(logged.find(", getDefaultParaStyleUID, paraStyleNameTable"), std::string::npos) << logged;
}

TEST_F(inKARNCompatUtilsTest, APathThatDoesNotFitOpensNothingRatherThanAnotherFile) {
    const fs::path folder = home / "files";
    fs::create_directories(folder);

    // With a separator and the 8 characters of name.txt this path has at most 4089 characters. The
    // one padded to 4090 below has at least 4098, so the limit lies between the two.
    std::FILE* fits = inKARNCompatUtils::fopen(IDFile(paddedFolder(folder, 4080)), "w", "name.txt");
    ASSERT_NE(fits, nullptr);
    std::fclose(fits);
    EXPECT_TRUE(fs::exists(folder / "name.txt"));

    // Cut to the limit, the path would end in ".../nam".
    EXPECT_EQ(inKARNCompatUtils::fopen(IDFile(paddedFolder(folder, 4090)), "w", "name.txt"), nullptr);
    EXPECT_FALSE(fs::exists(folder / "nam"));
    EXPECT_FALSE(fs::exists(folder / "na"));

    // With a null name the first argument is taken as the file itself and not as a folder.
    std::FILE* itself = inKARNCompatUtils::fopen(IDFile((folder / "name.txt").string()), "r", nullptr);
    ASSERT_NE(itself, nullptr);
    std::fclose(itself);
    // An empty file gives no stream, and neither does a missing one opened for reading.
    EXPECT_EQ(inKARNCompatUtils::fopen(IDFile(), "r", "name.txt"), nullptr);
    EXPECT_EQ(inKARNCompatUtils::fopen(IDFile(folder.string()), "r", "missing.txt"), nullptr);
}

TEST_F(inKARNCompatUtilsTest, FilesArePathsAndCanBeDeleted) {
    const fs::path file = home / "doomed.indd";
    logictest::writeFile(file, "x");
    EXPECT_EQ(inKARNCompatUtils::idFileToPath(IDFile(file.string())).GetUTF8String(), file.string());
    EXPECT_TRUE(inKARNCompatUtils::idFileToPath(IDFile()).IsEmpty());
    // The slash and 4095 letters make 4096 characters. That is too long, and the result is empty
    // rather than a shortened path.
    EXPECT_TRUE(inKARNCompatUtils::idFileToPath(IDFile("/" + std::string(4095, 'x'))).IsEmpty());
    EXPECT_EQ(inKARNCompatUtils::pathToIDFile(PMString(file.string().c_str())).GetPath(), file.string());

    EXPECT_TRUE(inKARNCompatUtils::deleteFile(dtpKARNStringUtils::fromUTF8(file.string())));
    EXPECT_FALSE(fs::exists(file));
    // The file is already gone, so a second delete reports failure.
    EXPECT_FALSE(inKARNCompatUtils::deleteFile(dtpKARNStringUtils::fromUTF8(file.string())));
}

TEST_F(inKARNCompatUtilsTest, RectanglesAndPointsMoveBetweenAnItemsSpaces) {
    document.Pages(2).Facing().Build();
    const UIDRef frame = document.Rectangle(1, PMRect(10, 20, 110, 70));
    InterfacePtr<ITransform> transform(frame, IID_ITRANSFORM);
    ASSERT_TRUE(transform);
    // The frame's own matrix gives the expected values, so the test does not depend on where the
    // page lies on the pasteboard.
    const PMMatrix toPasteboard = transform->GetInnerToPasteboardMatrix();
    const PMRect inner(0, 0, 100, 50);

    // The helpers change the rectangle or point in place, so each check works on a copy and inner
    // stays as the reference.
    PMRect rect = inner;
    inKARNCompatUtils::InnerToPasteboard(transform.get(), &rect);
    EXPECT_EQ(rect, toPasteboard.TransformBounds(inner));
    const PMRect onPasteboard = rect;
    inKARNCompatUtils::PasteboardToInner(transform.get(), &rect);
    EXPECT_EQ(rect, inner);

    PMPoint point{5, 5};
    inKARNCompatUtils::InnerToPasteboard(transform.get(), &point);
    EXPECT_EQ(point, toPasteboard.Transform(PMPoint{5, 5}));
    inKARNCompatUtils::PasteboardToInner(transform.get(), &point);
    EXPECT_EQ(point, (PMPoint{5, 5}));

    PMRect inParent = inner;
    inKARNCompatUtils::InnerToParent(transform.get(), &inParent);
    EXPECT_EQ(inParent, transform->GetInnerToParentMatrix().TransformBounds(inner));
    // Reaches the parent space by a second route. Going from the pasteboard to the parent must
    // give the same rectangle as going there straight from the inner space.
    rect = onPasteboard;
    inKARNCompatUtils::PasteboardToParent(transform.get(), &rect);
    EXPECT_EQ(rect, inParent);

    PMRect untouched = inner;
    // Without a transform the rectangle is left as it was.
    inKARNCompatUtils::InnerToPasteboard(nullptr, &untouched);
    EXPECT_EQ(untouched, inner);
}

// Pins the values the helpers return, so that a change in one of them is noticed here. There is no
// fixture and so no session, which is why the last check expects a null pointer.
TEST(inKARNCompatUtilsConstants, TheHostsNumbersStandForTheirConcepts) {
    EXPECT_EQ(inKARNCompatUtils::getInnerCoordinateSpace(), kInnerSpace);
    EXPECT_EQ(inKARNCompatUtils::getPasteboardCoordinateSpace(), kPasteboardSpace);
    EXPECT_EQ(inKARNCompatUtils::getPathBoundsKind(), 1);
    EXPECT_EQ(inKARNCompatUtils::getPageItemContentType(), 1);
    EXPECT_EQ(inKARNCompatUtils::getTextColorID(), 55);
    EXPECT_EQ(inKARNCompatUtils::getCurrentISession(), nullptr);
}

}  // namespace inkarncompatutilstest
