/*
 * Feeds damaged document data to the host and checks that it is refused or handled to the end. One
 * test saves a built document, rewrites its text with shortened slots and opens both files. The
 * other swaps stored object images in the open database, then asks bounds, descendants, root,
 * spread and dumps before deleting. Both build valid content through the fixture's builder first,
 * since the damage is made from what that content stored.
 */
#include "tests/host/doc/DocTestSupport.h"

#include "host/doc/DocumentImplIDs.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/LayoutHelper.h"
#include "host/cmd/ErrorUtils.h"
#include "host/doc/testsupport/TestImages.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace robustnesstest {

using namespace doctests;

namespace {
class HostDocRobustness : public DocFixture {};

// A document whose slots are cut is refused whole rather than opened half read, while the
// same document undamaged opens.
TEST_F(HostDocRobustness, ADocumentWithCutSlotsIsRefused) {
    ASSERT_TRUE(docfixture::WritePNG(env.Path("a.png"), 8, 8));
    ASSERT_TRUE(builder.Pages(3).Facing().Layer("Text").Section(1, 4, "X").Build().GetDataBase());
    builder.Group({builder.TextFrame(0, PMRect(0, 0, 50, 50)), builder.Oval(0, PMRect(60, 0, 90, 30))});
    builder.ImageFrame(1, PMRect(0, 0, 50, 50), env.Path("a.png"));
    builder.MultiState({builder.Rectangle(2, PMRect(0, 0, 20, 20))});
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(builder.GetDocument(), IDFile(env.Path("whole.kdoc"))), kSuccess);
    std::ifstream in(env.Path("whole.kdoc"));
    std::stringstream content;
    content << in.rdbuf();
    // The regex iterators and their matches point into this string, so it must stay alive and
    // unchanged until the last piece is appended.
    const std::string xml = content.str();
    // Every slot loses the second half of its bytes.
    std::string cut;
    const std::regex slot("(<slot impl=\"0x[0-9a-f]+\">)([0-9a-f]*)(</slot>)");
    auto last = xml.cbegin();
    for (std::sregex_iterator it(xml.begin(), xml.end(), slot), end; it != end; ++it) {
        cut.append(last, (*it)[0].first);
        const std::string bytes = (*it)[2].str();
        // Two hex digits make a byte, so dividing by 4 before doubling keeps the count even: 20
        // digits leave 10, and 6 leave 2. The slots stay readable as hex and are only too short.
        cut += (*it)[1].str() + bytes.substr(0, bytes.size() / 4 * 2) + (*it)[3].str();
        last = (*it)[0].second;
    }
    cut.append(last, xml.cend());
    std::ofstream(env.Path("cut.kdoc")) << cut;
    const UIDRef whole = LayoutHelper::OpenDocument(IDFile(env.Path("whole.kdoc")));
    ASSERT_TRUE(whole.GetDataBase()) << ErrorUtils::GetGlobalErrorString().GetUTF8String();
    EXPECT_FALSE(Dump(whole.GetDataBase(), {nullptr, true}).empty());
    EXPECT_FALSE(LayoutHelper::OpenDocument(IDFile(env.Path("cut.kdoc"))).GetDataBase());
}

// A damaged hierarchy that runs in a circle answers with empty bounds and goes as a whole.
TEST_F(HostDocRobustness, AHierarchyInACircleEnds) {
    ASSERT_TRUE(builder.Pages(1).Build().GetDataBase());
    const UIDRef rect = builder.Rectangle(0, PMRect(0, 0, 10, 10));
    const UIDRef inner = builder.Group({rect});
    const UIDRef outer = builder.Group({inner});
    // The model refuses to make the circle ...
    Query<IHierarchy>(inner)->AddChild(outer.GetUID(), -1);
    ASSERT_NE(DocAccess::GetParent(DB(), outer.GetUID()), inner.GetUID());
    // ... which damaged data can hold: the outer group's parent is the inner group, which
    // holds it (hierarchy data: parent, child count, children).
    auto hierarchy = [](UID parent, std::vector<UID> children) {
        std::vector<uint8_t> bytes;
        // Writes the most significant byte first: 0x01020304 becomes 01 02 03 04.
        auto put = [&bytes](uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(static_cast<uint8_t>(v >> shift));
        };
        put(parent.Get());
        put(static_cast<uint32_t>(children.size()));
        for (UID child : children)
            put(child.Get());
        return bytes;
    };
    std::optional<ObjectImage> innerImage = DB()->GetImage(inner.GetUID());
    std::optional<ObjectImage> outerImage = DB()->GetImage(outer.GetUID());
    for (StoredSlot& slot : innerImage->slots)
        if (slot.impl == kHierarchyImpl)
            slot.bytes = hierarchy(outer.GetUID(), {rect.GetUID(), outer.GetUID()});
    for (StoredSlot& slot : outerImage->slots)
        if (slot.impl == kHierarchyImpl)
            slot.bytes = hierarchy(inner.GetUID(), {inner.GetUID()});
    // Both images go in with one call, as the circle needs both halves; the root stays the same.
    DB()->ApplyImages({{inner.GetUID(), innerImage}, {outer.GetUID(), outerImage}}, DB()->GetRootUID());
    // These two checks prove that the handmade bytes were read as a circle; without them the rest
    // could pass on a sound tree.
    ASSERT_EQ(DocAccess::GetParent(DB(), outer.GetUID()), inner.GetUID());
    ASSERT_EQ(DocAccess::GetParent(DB(), inner.GetUID()), outer.GetUID());
    // The rectangle spans 0 to 10, so going round the circle must add nothing to the width.
    EXPECT_EQ(Query<IGeometry>(outer)->GetPathBoundingBox().Width(), 10);
    UIDList all(DB());
    Query<IHierarchy>(outer)->GetDescendants(&all, IID_IUNKNOWN);
    // Only a lower bound, so the exact length of the list is left open.
    EXPECT_GE(all.Length(), 3);
    EXPECT_TRUE(Query<IHierarchy>(outer)->GetRootUID().IsValid());
    // The parents lead only from one group to the other, so no spread can be reached.
    EXPECT_FALSE(DocAccess::GetSpreadOf(DB(), outer.GetUID()).IsValid());
    EXPECT_EQ(docfixture::DumpItem(DB(), outer.GetUID(), 0, 0).empty(), false);
    EXPECT_FALSE(Dump().empty());
    ASSERT_EQ(Run(kDeleteCmdBoss, UIDList(outer)), kSuccess);
    EXPECT_FALSE(DB()->GetObject(inner.GetUID()));
}
}  // namespace

}  // namespace robustnesstest
