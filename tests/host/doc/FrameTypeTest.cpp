/*
 * Checks the code by which a page item tells what kind of frame it is. One test builds an item of
 * each kind and compares the codes in a table; the other changes a frame's content, undoes the
 * change, and then saves and reopens a line. Both read the code afresh through TypeOf, since it is
 * expected to follow the item's current content and path.
 */
#include "tests/host/doc/DocTestSupport.h"

#include "host/doc/IFrameType.h"
#include "host/doc/IPathGeometry.h"
#include "host/doc/IPathUtils.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/QueryUtils.h"
#include "host/doc/testsupport/TestImages.h"

namespace frametypetest {

using namespace doctests;

namespace {
// Starts each test with a built one-page document, so items can be added straight away.
class HostDocFrameType : public DocFixture {
protected:
    void SetUp() override { ASSERT_TRUE(builder.Pages(1).Build().GetDataBase()) << builder.GetLastError(); }
    // An item without the interface gives -1, so a wrong item shows as a mismatch in the check and
    // not as a call on a null pointer.
    static int32_t TypeOf(const UIDRef& item) {
        InterfacePtr<IFrameType> type = Query<IFrameType>(item);
        return type ? type->GetFrameType() : -1;
    }
};

TEST_F(HostDocFrameType, EveryKindOfPageItemHasItsCode) {
    ASSERT_TRUE(docfixture::WritePNG(env.Path("a.png"), 10, 10));
    const UIDRef image = builder.ImageFrame(0, PMRect(0, 200, 50, 250), env.Path("a.png"));
    const UIDRef line = builder.Line(0, PMRect(10, 300, 110, 300));
    const struct {
        const char* what;
        UIDRef item;
        int32_t type;
    } cases[] = {
        {"empty rectangle", builder.Rectangle(0, PMRect(10, 10, 60, 60)), IFrameType::kUnassignedFrame},
        {"empty oval", builder.Oval(0, PMRect(100, 10, 160, 60)), IFrameType::kUnassignedFrame},
        {"frame with a graphic", image, IFrameType::kGraphicFrame},
        {"the graphic itself", UIDRef(DB(), DocAccess::GetChildren(DB(), image.GetUID()).at(0)), IFrameType::kOtherType},
        {"text frame", builder.TextFrame(0, PMRect(10, 100, 110, 150)), IFrameType::kTextFrame},
        {"group", builder.Group({builder.Rectangle(0, PMRect(0, 400, 5, 405)), builder.Oval(0, PMRect(10, 400, 15, 405))}),
         IFrameType::kGroup},
        {"button", builder.Button({builder.Rectangle(0, PMRect(0, 500, 5, 505))}), IFrameType::kInteractive},
        {"multi-state object", builder.MultiState({builder.Rectangle(0, PMRect(0, 600, 5, 605))}),
         IFrameType::kInteractive},
        {"line", line, IFrameType::kLine},
    };
    for (const auto& c : cases) {
        // The builder reports a failure through a reference without a database, so this is checked
        // before the item is asked for its type.
        ASSERT_TRUE(c.item.GetDataBase()) << c.what << ": " << builder.GetLastError();
        EXPECT_EQ(TypeOf(c.item), c.type) << c.what;
    }
    // The codes are the numbers plug-ins compare with.
    EXPECT_EQ(IFrameType::kUnassignedFrame, 1);
    EXPECT_EQ(IFrameType::kLine, 6);
    EXPECT_EQ(QueryUtils<IPathUtils>()->ClassifyPath(line), IPathUtils::kLinePath);
    ASSERT_EQ(Query<IPathGeometry>(line)->GetVertices().size(), 2u);
    // Vertices are in the line's own space, which starts at its first point: from 10 to 110 across
    // and 300 to 300 down gives (100, 0). The dump below shows the page positions instead.
    EXPECT_EQ(Query<IPathGeometry>(line)->GetVertices()[1], PMPoint(100, 0));
    EXPECT_NE(Dump().find("line [10 300 110 300]"), std::string::npos) << Dump();
}

TEST_F(HostDocFrameType, TheCodeFollowsTheContentAndTheSavedPath) {
    ASSERT_TRUE(docfixture::WritePNG(env.Path("a.png"), 10, 10));
    const UIDRef frame = builder.Rectangle(0, PMRect(10, 10, 60, 60));
    const UIDRef line = builder.Line(0, PMRect(10, 100, 60, 140));
    ASSERT_EQ(TypeOf(frame), IFrameType::kUnassignedFrame);
    UIDList image;
    ASSERT_EQ(Run(kImportCmdBoss, UIDList(), With<IImportCmdData>(ImportCmdData{builder.GetDocument(), IDFile(env.Path("a.png"))}),
                  &image),
              kSuccess);
    // The import alone leaves the frame as it was; placing the graphic in it is what changes its
    // code. Undo takes back this last command, so the frame must be empty again.
    ASSERT_EQ(Run(kPlaceItemInGraphicFrameCmdBoss, image, With<IPlacePIData>(PlacePIData{frame, PMPoint(), PMPoint()})),
              kSuccess);
    EXPECT_EQ(TypeOf(frame), IFrameType::kGraphicFrame);
    ASSERT_TRUE(Processor().Undo(DB()));
    EXPECT_EQ(TypeOf(frame), IFrameType::kUnassignedFrame);
    // A line stays a line in its file.
    const IDFile file(env.Path("lines.kdoc"));
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(builder.GetDocument(), file), kSuccess);
    ASSERT_EQ(LayoutHelper::CloseDocument(builder.GetDocument()), kSuccess);
    const UIDRef opened = LayoutHelper::OpenDocument(file);
    ASSERT_TRUE(opened.GetDataBase());
    // UIDs are kept in the file, so the line is found in the new database by its old UID; the old
    // reference itself belongs to the closed database.
    EXPECT_EQ(TypeOf(UIDRef(opened.GetDataBase(), line.GetUID())), IFrameType::kLine);
}
}  // namespace

}  // namespace frametypetest
